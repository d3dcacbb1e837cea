// Checks every builder makes before it writes its output: the output is not
// the input itself, and the records fit what one output file can hold.
#pragma once

#include <cstdint>

// The largest file a builder writes: every offset in it fits the signed
// 32-bit offsets of the DOS file services.
constexpr int64_t ADDRDB_MAX_FILE_SIZE = 2147483647;

// Whole records of record_size that fit one such file after its header.
constexpr int64_t addrdb_max_records(uint16_t header_size, uint16_t record_size) {
    return (ADDRDB_MAX_FILE_SIZE - header_size) / record_size;
}

// True when old_records and new_records together are at most max_records;
// else says why, naming the file (name) and what it is (kind, "a synonym
// database") and what became of it (outcome, "nothing was added to it.").
bool addrdb_records_fit(int64_t old_records, int64_t new_records, int64_t max_records, const char* name,
                        const char* kind, const char* outcome);

// True when output names the source file itself, by the files' identity
// (through links and other spellings of one path), and says so, naming
// what the output is (kind, "alias file").
bool addrdb_output_is_source(const char* source, const char* output, const char* kind);
