// Cutting a large sort's records into sorted runs on several threads. Each
// thread takes the next run's records by positioned reads of the sources,
// sorts them and appends them to a run file of its own: writes to one file
// do not run side by side on every host, writes to several files do.
#pragma once

#include <cstdint>
#include <vector>

#include "addrdb/msort.h"
#include "addrdb/msort_internal.h"

struct ParallelCut {
    const std::vector<MsortSource>* sources;  // taken in order, counts resolved
    uint32_t count;            // records of the sources together
    uint32_t max_per_run;      // run i holds records [i * max_per_run, ...)
    uint16_t record_size;
    RecordComparator cmp;
    MsortKeyFn key;            // may be NULL
    char* work;                // the first thread's work buffer, of work_size bytes
    uint32_t work_size;        // each further thread allocates one of its own
    SortScratch* scratch;      // the first thread's scratch
};

// Cuts the records into runs on up to `threads` threads. Each run file made
// is added to `files` as soon as it exists (created in temp_dir, tracked
// for removal on signals; closed when the cut ends), so that the caller
// removes them whether the cut succeeds or not. `runs` receives the runs in
// record order: equal records go to the earlier run.
// 1 cut; 0 failed; -1 not tried (no positioned reads, one thread, one run).
int msort_cut_parallel(const ParallelCut& cut, const char* temp_dir, unsigned threads, std::vector<Subfile>& files,
                       std::vector<RunSlice>& runs);
