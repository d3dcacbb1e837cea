// Merging a large sort's runs on several threads: the keys are cut into
// ranges at records sampled from every run, each thread merges one range's
// records from all runs and writes them at that range's place in the output
// (the file services' positioned write, write_at). The threads read the run
// files through shared handles (read_at). Writes to one file do not run side
// by side on every host; the comparisons of the merge do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "addrdb/msort.h"
#include "addrdb/msort_internal.h"

struct RangeMerge {
    std::vector<const char*> run_files;  // paths of the files that hold the runs
    std::vector<RunSlice> runs;    // in the order made: equal records go to the earlier
    uint16_t record_size;
    RecordComparator cmp;
    MsortKeyFn key;                // may be NULL
    char* room;                    // read-ahead room, shared out among the threads
    std::size_t room_size;
};

// Merges into out_fd from its position, and leaves it after the records.
// Each block written is started on its way to the disk (start_commit): the
// output is the caller's, who commits it.
// 1 merged; 0 failed (the output then holds an unspecified part); -1 not
// tried (fewer than two threads or runs, no positioned reads or writes, no
// handles to spare): the caller merges on one thread.
int msort_merge_ranges(const RangeMerge& merge, int out_fd, unsigned threads);

// The threads a sort may use on this machine (1: one).
unsigned msort_threads();
