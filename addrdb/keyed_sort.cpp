// Radix sort on the 16 key bytes, least significant first (each pass is
// stable, so the whole is), then the comparator among equal keys. Sorting
// by comparisons costs a mispredicted branch at nearly every step on random
// keys; a radix pass costs a count and a move per record.
#include "addrdb/keyed_sort.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using ByteCounts = std::array<std::array<uint32_t, 256>, 16>;

// Byte `digit` of a key, 0 the least significant.
inline unsigned key_byte(const KeyedRecord& r, unsigned digit) {
    return static_cast<unsigned>((digit < 8 ? r.key[1] >> (8 * digit) : r.key[0] >> (8 * (digit - 8))) & 0xFF);
}

void count_bytes(const std::vector<KeyedRecord>& records, ByteCounts& counts) {
    for (auto& c : counts) c.fill(0);
    for (const KeyedRecord& r : records) {
        for (unsigned half = 0; half < 2; ++half) {
            uint64_t k = r.key[1 - half];
            for (unsigned b = 0; b < 8; ++b) ++counts[8 * half + b][(k >> (8 * b)) & 0xFF];
        }
    }
}

// Orders runs of records with equal keys by the comparator; insertion keeps
// equal records in their order, and such runs are short.
void order_equal_keys(std::vector<KeyedRecord>& records, RecordComparator cmp) {
    const std::size_t n = records.size();
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start + 1;
        while (end < n && records[end].key[0] == records[start].key[0] && records[end].key[1] == records[start].key[1])
            ++end;
        if (end - start > 16) {
            std::stable_sort(records.begin() + static_cast<std::ptrdiff_t>(start),
                             records.begin() + static_cast<std::ptrdiff_t>(end),
                             [cmp](const KeyedRecord& a, const KeyedRecord& b) { return cmp(a.record, b.record) < 0; });
        } else {
            for (std::size_t i = start + 1; i < end; ++i) {
                KeyedRecord moving = records[i];
                std::size_t j = i;
                for (; j > start && cmp(moving.record, records[j - 1].record) < 0; --j) records[j] = records[j - 1];
                records[j] = moving;
            }
        }
        start = end;
    }
}

}  // namespace

void keyed_sort(std::vector<KeyedRecord>& records, std::vector<KeyedRecord>& spare, RecordComparator cmp,
                bool have_keys) {
    const std::size_t n = records.size();
    if (n < 2) return;
    if (have_keys && n > 64) {
        ByteCounts counts;
        count_bytes(records, counts);
        spare.resize(n);
        KeyedRecord* from = records.data();
        KeyedRecord* to = spare.data();
        for (unsigned digit = 0; digit < 16; ++digit) {
            std::array<uint32_t, 256>& c = counts[digit];
            if (c[key_byte(from[0], digit)] == n) continue;  // every record has this byte: nothing to move
            uint32_t at = 0;
            for (uint32_t& slot : c) {
                uint32_t here = slot;
                slot = at;
                at += here;
            }
            for (std::size_t i = 0; i < n; ++i) to[c[key_byte(from[i], digit)]++] = from[i];
            std::swap(from, to);
        }
        if (from != records.data()) std::memcpy(records.data(), from, n * sizeof(KeyedRecord));
    } else if (have_keys) {
        std::stable_sort(records.begin(), records.end(), [](const KeyedRecord& a, const KeyedRecord& b) {
            return a.key[0] != b.key[0] ? a.key[0] < b.key[0] : a.key[1] < b.key[1];
        });
    }
    order_equal_keys(records, cmp);
}
