// The threaded cut of a large sort into runs (see msort_cut.h): each thread
// reads its share of the records, sorts them and appends them to its own run
// file.
#include "addrdb/msort_cut.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Reads records [first, first + n) of the sources, taken in order, into
// buffer.
bool read_records_at(const std::vector<MsortSource>& sources, uint64_t first, uint32_t n, uint16_t record_size,
                     char* buffer) {
    for (const MsortSource& s : sources) {
        if (n == 0) break;
        if (first >= s.count) {
            first -= s.count;
            continue;
        }
        uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(n, s.count - first));
        uint64_t at = static_cast<uint64_t>(s.offset) + first * record_size;
        uint32_t bytes = take * record_size;
        if (at + bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        if (!msort_read_at_full(s.fd, static_cast<int32_t>(at), buffer, bytes)) return false;
        buffer += bytes;
        n -= take;
        first = 0;
    }
    return n == 0;
}

// One thread's share of the cut: its run file, work buffer and scratch.
struct Cutter {
    uint16_t file = 0;         // index of its run file
    int fd = -1;
    char* work = nullptr;
    SortScratch* scratch = nullptr;
    int32_t written = 0;       // bytes in its run file
};

// Takes runs until none is left or a thread failed.
void cut_runs(const ParallelCut& c, Cutter& w, std::atomic<uint32_t>& next, std::atomic<bool>& failed,
              std::vector<RunSlice>& runs) {
    const uint16_t rs = c.record_size;
    const uint32_t run_count = static_cast<uint32_t>(runs.size());
    for (uint32_t r; !failed.load() && (r = next.fetch_add(1)) < run_count;) {
        uint32_t n = std::min(c.max_per_run, c.count - r * c.max_per_run);
        if (!read_records_at(*c.sources, static_cast<uint64_t>(r) * c.max_per_run, n, rs, w.work) ||
            !msort_write_sorted(w.fd, w.work, n, rs, c.cmp, c.key, *w.scratch)) {
            failed.store(true);
            return;
        }
        runs[r] = RunSlice{w.file, w.written, n};
        w.written += static_cast<int32_t>(n * rs);
    }
}

}  // namespace

int msort_cut_parallel(const ParallelCut& c, const char* temp_dir, unsigned threads, std::vector<Subfile>& files,
                       std::vector<RunSlice>& runs) {
    const MsortIo& io = msort_io();
    if (!io.read_at || c.max_per_run == 0 || c.count <= c.max_per_run) return -1;
    const uint32_t run_count = (c.count - 1) / c.max_per_run + 1;
    threads = std::min(threads, run_count);
    if (threads < 2) return -1;

    // Every thread but the first brings a work buffer of its own; one that
    // memory does not lend leaves its runs to the others.
    std::vector<Cutter> cutters(1);
    cutters[0].work = c.work;
    cutters[0].scratch = c.scratch;
    std::vector<std::unique_ptr<SortScratch>> scratches;
    for (unsigned t = 1; t < threads; ++t) {
        char* work = static_cast<char*>(io.alloc(c.work_size));
        if (!work) break;
        scratches.push_back(std::make_unique<SortScratch>());
        cutters.emplace_back();
        cutters.back().work = work;
        cutters.back().scratch = scratches.back().get();
    }
    auto release_buffers = [&] {
        for (std::size_t t = 1; t < cutters.size(); ++t) io.release(cutters[t].work);
    };
    for (std::size_t t = 0; t < cutters.size(); ++t) {
        Subfile file;
        if (!msort_create_subfile(&file, temp_dir)) {
            release_buffers();
            return 0;
        }
        files.push_back(file);
        cutters[t].file = static_cast<uint16_t>(files.size() - 1);
        cutters[t].fd = file.fd;
    }

    runs.assign(run_count, RunSlice{0, 0, 0});
    std::atomic<uint32_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < cutters.size(); ++t) {
        try {
            helpers.emplace_back(cut_runs, std::cref(c), std::ref(cutters[t]), std::ref(next), std::ref(failed),
                                 std::ref(runs));
        } catch (const std::system_error&) {
            break;  // no thread to spare: the threads started take its runs
        }
    }
    cut_runs(c, cutters[0], next, failed, runs);
    for (std::thread& t : helpers) t.join();
    release_buffers();
    // The merge opens the run files again.
    for (Cutter& w : cutters) {
        Subfile& file = files[w.file];
        io.close(file.fd);
        file.fd = -1;
        file.is_open = 0;
    }
    return failed.load() ? 0 : 1;
}
