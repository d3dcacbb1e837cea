// What the merge sort's own files share: the file services in use, whole
// reads and writes through them, and the record helpers of the inner loops.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "addrdb/keyed_sort.h"
#include "addrdb/msort.h"

// The output block of a merge: records are written a megabyte at a time.
constexpr uint32_t MSORT_WRITE_BLOCK = 1u << 20;

// The file services installed (msort_set_io), else the default ones.
const MsortIo& msort_io();

// Calls transfer(at, left), which reads or writes up to `left` bytes at
// `at` and says how many it did, until all `size` bytes are done. False
// when a call fails or does nothing (an early end of file, a full disk).
template <class Byte, class Transfer>
bool msort_whole(Byte* buffer, uint32_t size, Transfer transfer) {
    while (size > 0) {
        int32_t done = transfer(buffer, size);
        if (done <= 0) return false;
        buffer += done;
        size -= static_cast<uint32_t>(done);
    }
    return true;
}

// Reads exactly size bytes; false on an error or an early end of file.
bool msort_read_full(int handle, void* buffer, uint32_t size);
// Writes exactly size bytes; false when the file took fewer.
bool msort_write_full(int handle, const void* buffer, uint32_t size);

// Copies one record. Records are short and many: whole 32-byte pieces
// copied inline (the last one overlapping when the size is not a multiple)
// beat a library call per record.
inline void msort_copy_record(char* to, const char* from, uint16_t size) {
    if (size < 32) {
        std::memcpy(to, from, size);
        return;
    }
    uint16_t at = 0;
    for (; at + 32 <= size; at += 32) std::memcpy(to + at, from + at, 32);
    if (at < size) std::memcpy(to + size - 32, from + size - 32, 32);
}

// A record's folded key, or zero without a key function.
inline void msort_make_key(MsortKeyFn key, const char* record, uint64_t out[2]) {
    if (key) {
        key(record, out);
    } else {
        out[0] = 0;
        out[1] = 0;
    }
}

// A record with its key, as a merge's head; no record (NULL) stands for a
// source with no more.
inline KeyedRecord msort_keyed(MsortKeyFn key, const char* record) {
    KeyedRecord k{{0, 0}, record};
    if (record) msort_make_key(key, record, k.key);
    return k;
}

// Room the sorting of runs reuses from run to run: a run's order, the key
// sort's working room and one write block.
struct SortScratch {
    std::vector<KeyedRecord> order;
    std::vector<KeyedRecord> spare;
    std::vector<char> block;
};

// One run: which of the sort's run files holds it, the byte offset of its
// first record there, and its records.
struct RunSlice {
    uint16_t file;
    int32_t start;
    uint32_t count;
};

// Writes exactly size bytes at a byte offset (the services' write_at).
bool msort_write_at_full(int handle, int32_t at, const void* buffer, uint32_t size);
// Reads exactly size bytes at a byte offset (the services' read_at); false
// on an error or an early end of file.
bool msort_read_at_full(int handle, int32_t at, void* buffer, uint32_t size);

// Sorts n records and writes them to fd in order, a write block at a time.
// Each record's key is folded once; the keys and addresses are sorted in
// the scratch's order, and equal records keep the order they came in.
// False when a write fails.
inline bool msort_write_sorted(int fd, const char* records, uint32_t n, uint16_t record_size, RecordComparator cmp,
                               MsortKeyFn key, SortScratch& scratch) {
    std::vector<KeyedRecord>& order = scratch.order;
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = msort_keyed(key, records + static_cast<std::size_t>(i) * record_size);
    keyed_sort(order, scratch.spare, cmp, key != nullptr);

    std::vector<char>& block = scratch.block;
    const uint32_t block_records = std::max<uint32_t>(1, std::min<uint32_t>(n, MSORT_WRITE_BLOCK / record_size));
    if (block.size() < static_cast<std::size_t>(block_records) * record_size)
        block.resize(static_cast<std::size_t>(block_records) * record_size);
    for (uint32_t done = 0; done < n;) {
        uint32_t take = std::min(block_records, n - done);
        for (uint32_t i = 0; i < take; ++i) {
            // The records lie in their buffer in their old order: ask for
            // the coming ones early.
            if (done + i + 8 < n) __builtin_prefetch(order[done + i + 8].record);
            msort_copy_record(block.data() + static_cast<std::size_t>(i) * record_size, order[done + i].record,
                              record_size);
        }
        if (!msort_write_full(fd, block.data(), take * record_size)) return false;
        done += take;
    }
    return true;
}
