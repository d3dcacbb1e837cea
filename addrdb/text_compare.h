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

// The first 16 folded bytes of a text field as a 128-bit number (the first
// byte highest), zero from its NUL on: two fields whose keys differ compare
// as addrdb_compare_folded compares them.
inline void addrdb_folded_key(const char* field, std::size_t width, uint64_t key[2]) {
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
