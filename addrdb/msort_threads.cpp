// The threaded merge of a large sort's runs (see msort_threads.h): ranges cut
// at sampled keys, one thread merging each range into its place in the output.
#include "addrdb/msort_threads.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <thread>

#include "addrdb/keyed_sort.h"
#include "addrdb/loser_tree.h"
#include "addrdb/msort_internal.h"

namespace {

constexpr unsigned MAX_MERGE_THREADS = 4;
constexpr uint32_t SAMPLES_PER_RUN = 32;

// One handle on each run file, shared by every thread (positioned reads).
using RunHandles = std::vector<int>;

// Reads record `index` of a run.
bool read_record(const RangeMerge& m, const RunHandles& handles, const RunSlice& run, uint32_t index, char* record) {
    return msort_read_at_full(handles[run.file], run.start + static_cast<int32_t>(index * m.record_size), record,
                              m.record_size);
}

// Records sampled evenly from every run, sorted: the range bounds are taken
// from them.
bool sorted_samples(const RangeMerge& m, const RunHandles& handles, std::vector<char>& samples,
                    std::vector<const char*>& order) {
    const uint16_t rs = m.record_size;
    for (const RunSlice& run : m.runs) {
        for (uint32_t k = 0; k < SAMPLES_PER_RUN && k < run.count; ++k) {
            uint32_t index = static_cast<uint32_t>(static_cast<uint64_t>(run.count) * k / SAMPLES_PER_RUN);
            samples.resize(samples.size() + rs);
            if (!read_record(m, handles, run, index, &samples[samples.size() - rs])) return false;
        }
    }
    for (std::size_t at = 0; at < samples.size(); at += rs) order.push_back(&samples[at]);
    std::stable_sort(order.begin(), order.end(), [&m](const char* a, const char* b) { return m.cmp(a, b) < 0; });
    return true;
}

// The first record of the run, from index `from` on, that sorts after
// bound: every record equal to a bound stays in the range below it, so
// equal records of different runs meet in one range.
bool first_after(const RangeMerge& m, const RunHandles& handles, const RunSlice& run, uint32_t from,
                 const char* bound, char* scratch, uint32_t& found) {
    uint32_t low = from, high = run.count;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        if (!read_record(m, handles, run, mid, scratch)) return false;
        if (m.cmp(scratch, bound) <= 0) low = mid + 1;
        else high = mid;
    }
    found = low;
    return true;
}

// One range's part of one run.
struct Part {
    int handle;        // on its run's file
    int32_t at;        // byte offset of the next record to read
    uint32_t left;     // records not read yet
    char* buffer;      // read-ahead
    uint32_t buffered;
    uint32_t next;
};

struct Range {
    std::vector<Part> parts;   // in run order
    int32_t out_at = 0;        // where its records go in the output
    char* room = nullptr;
    std::size_t room_size = 0;
    bool ok = false;
};

// The part's next record as a head (no record once it has no more), reading
// ahead when its buffer is used up.
bool next_head(const RangeMerge& m, Part& p, uint32_t capacity, KeyedRecord& head) {
    const uint16_t rs = m.record_size;
    if (p.next >= p.buffered) {
        head = msort_keyed(m.key, nullptr);
        if (p.left == 0) return true;
        uint32_t take = std::min(capacity, p.left);
        if (!msort_read_at_full(p.handle, p.at, p.buffer, take * rs)) return false;
        p.at += static_cast<int32_t>(take * rs);
        p.left -= take;
        p.buffered = take;
        p.next = 0;
    }
    head = msort_keyed(m.key, p.buffer + static_cast<std::size_t>(p.next) * rs);
    return true;
}

// Writes a merged block at its place and starts it on its way to the disk.
bool write_block_at(int out_fd, int32_t at, const char* block, uint32_t size) {
    if (!msort_write_at_full(out_fd, at, block, size)) return false;
    if (msort_io().start_commit) msort_io().start_commit(out_fd);
    return true;
}

bool merge_range(const RangeMerge& m, Range& r, int out_fd) {
    const uint16_t rs = m.record_size;
    if (r.parts.empty()) return true;
    const uint32_t capacity = static_cast<uint32_t>(r.room_size / rs / r.parts.size());
    if (capacity == 0) return false;
    std::vector<KeyedRecord> heads(r.parts.size());
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
        r.parts[i].buffer = r.room + i * capacity * rs;
        if (!next_head(m, r.parts[i], capacity, heads[i])) return false;
    }
    LoserTree tree(std::move(heads), m.cmp);
    const uint32_t block_records = std::max<uint32_t>(1, MSORT_WRITE_BLOCK / rs);
    std::vector<char> block(static_cast<std::size_t>(block_records) * rs);
    uint32_t pending = 0;
    int32_t out_at = r.out_at;
    for (std::size_t i; (i = tree.champion()) != LoserTree::NONE;) {
        msort_copy_record(block.data() + static_cast<std::size_t>(pending) * rs, tree.champion_record(), rs);
        if (++pending == block_records) {
            if (!write_block_at(out_fd, out_at, block.data(), pending * rs)) return false;
            out_at += static_cast<int32_t>(pending * rs);
            pending = 0;
        }
        ++r.parts[i].next;
        KeyedRecord head;
        if (!next_head(m, r.parts[i], capacity, head)) return false;
        tree.replace_champion(head);
    }
    return pending == 0 || write_block_at(out_fd, out_at, block.data(), pending * rs);
}

// Cuts the runs into `count` ranges: each run's first index of each range.
bool cut_ranges(const RangeMerge& m, const RunHandles& handles, unsigned count,
                std::vector<std::vector<uint32_t>>& cuts) {
    std::vector<char> samples;
    std::vector<const char*> order;
    if (!sorted_samples(m, handles, samples, order) || order.empty()) return false;
    std::vector<char> scratch(m.record_size);
    cuts.assign(m.runs.size(), std::vector<uint32_t>(count + 1, 0));
    for (std::size_t r = 0; r < m.runs.size(); ++r) {
        cuts[r][count] = m.runs[r].count;
        for (unsigned j = 1; j < count; ++j) {
            const char* bound = order[order.size() * j / count];
            if (!first_after(m, handles, m.runs[r], cuts[r][j - 1], bound, scratch.data(), cuts[r][j]))
                return false;
        }
    }
    return true;
}

void close_handles(RunHandles& handles) {
    for (int handle : handles)
        if (handle >= 0) msort_io().close(handle);
    handles.clear();
}

// Opens every run file once; false (none left open) when one fails.
bool open_handles(const RangeMerge& m, RunHandles& handles) {
    for (const char* path : m.run_files) {
        handles.push_back(msort_io().open_read(path));
        if (handles.back() < 0) {
            close_handles(handles);
            return false;
        }
    }
    return true;
}

}  // namespace

unsigned msort_threads() {
    unsigned cores = std::thread::hardware_concurrency();
    return std::max(1u, std::min(cores, MAX_MERGE_THREADS));
}

int msort_merge_ranges(const RangeMerge& m, int out_fd, unsigned threads) {
    const MsortIo& io = msort_io();
    if (threads < 2 || m.runs.size() < 2 || !io.write_at || !io.read_at || m.record_size == 0) return -1;
    int32_t out_start = io.seek(out_fd, 0, SEEK_CUR);
    RunHandles handles;
    if (out_start < 0 || !open_handles(m, handles)) return -1;
    std::vector<std::vector<uint32_t>> cuts;
    if (!cut_ranges(m, handles, threads, cuts)) {
        close_handles(handles);
        return 0;
    }

    std::vector<Range> ranges(threads);
    int64_t out_at = out_start;
    for (unsigned j = 0; j < threads; ++j) {
        Range& r = ranges[j];
        r.out_at = static_cast<int32_t>(out_at);
        for (std::size_t i = 0; i < m.runs.size(); ++i) {
            uint32_t first = cuts[i][j], end = cuts[i][j + 1];
            if (end == first) continue;
            r.parts.push_back(Part{handles[m.runs[i].file], m.runs[i].start + static_cast<int32_t>(first * m.record_size),
                                   end - first, nullptr, 0, 0});
            out_at += static_cast<int64_t>(end - first) * m.record_size;
        }
        r.room = m.room + m.room_size / threads * j;
        r.room_size = m.room_size / threads;
    }
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < threads; ++j) {
        Range& r = ranges[j];
        try {
            workers.emplace_back([&m, &r, out_fd] { r.ok = merge_range(m, r, out_fd); });
        } catch (const std::system_error&) {
            r.ok = merge_range(m, r, out_fd);  // no thread to spare: this one merges it
        }
    }
    for (std::thread& t : workers) t.join();
    close_handles(handles);
    bool all = std::all_of(ranges.begin(), ranges.end(), [](const Range& r) { return r.ok; });
    if (!all || io.seek(out_fd, static_cast<int32_t>(out_at), SEEK_SET) != out_at) return 0;
    return 1;
}
