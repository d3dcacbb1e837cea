// Ordering records by their folded keys: the sort's in-memory step. Each
// record's 128-bit key is folded once; records are ordered by key, and
// records whose keys are equal by the comparator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "addrdb/msort.h"

// A record and its key (key[0] the high half).
struct KeyedRecord {
    uint64_t key[2];
    const char* record;
};

// True when a sorts before b: by key, then by cmp.
inline bool keyed_before(const KeyedRecord& a, const KeyedRecord& b, RecordComparator cmp) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
    return cmp(a.record, b.record) < 0;
}

// Sorts the records by key and then by cmp. Records that compare equal keep
// their order (the sort is stable). `spare` is working room, reused from
// call to call. Without keys (all zero) the comparator orders everything.
void keyed_sort(std::vector<KeyedRecord>& records, std::vector<KeyedRecord>& spare, RecordComparator cmp,
                bool have_keys);
