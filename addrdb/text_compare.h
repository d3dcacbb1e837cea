// The case-insensitive text comparison shared by the synonym database and the
// alias file: only a-z fold to A-Z, bytes compare as unsigned values. Readers
// of both files search them in this order, so it must not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Compares two NUL-terminated texts held in fields of `width` bytes; a field
// without a NUL ends at its width, so a damaged record never reads past it.
// Inline: the merge sort spends most of its time here.
inline int16_t addrdb_compare_folded(const char* a, const char* b, std::size_t width) {
    std::size_t i = 0;
    // Eight bytes at a time while they are equal and hold no NUL: equal
    // bytes stay equal after folding.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (; i + 8 <= width; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y || ((x - ones) & ~x & highs) != 0) break;
    }
    for (; i < width; ++i) {
        unsigned ca = static_cast<unsigned char>(a[i]);
        unsigned cb = static_cast<unsigned char>(b[i]);
        if (ca - 'a' < 26u) ca -= 'a' - 'A';
        if (cb - 'a' < 26u) cb -= 'a' - 'A';
        if (ca != cb || ca == 0) return static_cast<int16_t>(static_cast<int>(ca) - static_cast<int>(cb));
    }
    return 0;
}

// Eight bytes of a field (the first in the lowest byte) a-z folded, zero
// from the first NUL on; `ended` set when a NUL was found. Whole words at
// once: the sort folds every record's key.
inline uint64_t addrdb_fold_word(uint64_t x, bool& ended) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t zero = (x - ones) & ~x & highs;  // exact for the lowest NUL
    if (zero != 0) {
        uint64_t first = zero & (0 - zero);   // its high bit
        x &= (first >> 7) - 1;                // the bytes below it
        ended = true;
    }
    uint64_t low7 = x & ~highs;
    uint64_t from_a = low7 + ones * (0x80 - 'a');      // high bit: byte >= 'a'
    uint64_t past_z = low7 + ones * (0x80 - 'z' - 1);  // high bit: byte > 'z'
    uint64_t lower = from_a & ~past_z & ~x & highs;
    return x ^ (lower >> 2);  // a-z lose their 0x20 bit
}

inline uint64_t addrdb_big_endian_word(uint64_t x) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= ((x >> (8 * i)) & 0xff) << (56 - 8 * i);
    return r;
}

// The first 16 folded bytes of a text field as a 128-bit number (the first
// byte highest), zero from its NUL on: two fields whose keys differ compare
// as addrdb_compare_folded compares them.
inline void addrdb_folded_key(const char* field, std::size_t width, uint64_t key[2]) {
    // Whole words where a word read from memory holds the first byte lowest
    // (little-endian hosts, which the NUL search below relies on).
    const unsigned char probe[2] = {1, 0};
    uint16_t order;
    std::memcpy(&order, probe, 2);
    if (width >= 16 && order == 1) {
        uint64_t word[2];
        std::memcpy(word, field, 16);
        bool ended = false;
        uint64_t first = addrdb_fold_word(word[0], ended);
        uint64_t second = ended ? 0 : addrdb_fold_word(word[1], ended);
        key[0] = addrdb_big_endian_word(first);
        key[1] = addrdb_big_endian_word(second);
        return;
    }
    uint64_t half[2] = {0, 0};
    std::size_t n = width < 16 ? width : 16;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned c = static_cast<unsigned char>(field[i]);
        if (c == 0) break;
        if (c - 'a' < 26u) c -= 'a' - 'A';
        half[i / 8] |= static_cast<uint64_t>(c) << (56 - 8 * (i % 8));
    }
    key[0] = half[0];
    key[1] = half[1];
}

// True when text begins with prefix, a-z folded (prefix in upper case).
inline bool addrdb_starts_folded(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        char c = (*text >= 'a' && *text <= 'z') ? static_cast<char>(*text - ('a' - 'A')) : *text;
        if (c != *prefix) return false;
    }
    return true;
}

// True when two NUL-terminated texts are equal, a-z folded.
inline bool addrdb_equals_folded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - ('a' - 'A')) : *a;
        char cb = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - ('a' - 'A')) : *b;
        if (ca != cb) return false;
        if (!ca) return true;
    }
}
