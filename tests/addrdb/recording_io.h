// File services for the merge sort that pass through to the default ones,
// record what the sort did (run files made, bytes written to each, opens)
// and fail chosen calls.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "addrdb/msort.h"

struct RecordingIo {
    // What happened.
    std::vector<std::string> created;       // names of files created, in order
    std::map<int, std::string> handle_name; // open handles of created or opened files
    std::map<std::string, uint64_t> bytes_written;  // per created file
    std::map<std::string, std::vector<uint64_t>> write_sizes;  // per created file, each write
    int open_reads = 0;
    int open_handles = 0;                   // handles of temporary files open now
    int max_open_handles = 0;
    // What to fail.
    int fail_create_at = 0;        // the Nth create fails (1-based), 0 none
    int handle_limit = 0;          // more temporary files open than this fail, 0 none
    int fail_output_write_after = -1;  // writes to the last created file fail after this many, -1 never
    int fail_target_write_after = -1;  // writes to other handles (the sorted file) fail after this many
    int alloc_fail_above = 0;      // allocations larger than this fail, 0 none
    std::map<std::string, std::string> env;  // what get_env answers; missing names are unset

    static RecordingIo* current;
    static const MsortIo table;

    RecordingIo() { current = this; msort_set_io(&table); msort_reset_names(); }
    ~RecordingIo() { msort_set_io(nullptr); current = nullptr; }
};
