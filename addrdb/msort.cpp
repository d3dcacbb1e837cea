// External merge sort: in-memory sort for records that fit the work buffer,
// otherwise sorted runs, one after another in a temporary run file (one per
// thread that cuts them, for a large sort), merged
// into the output. The inputs are only read: msort_sort_to writes a separate
// output, and the in-place msort_sort_file merges into a temporary file that
// it copies back only once the merge is complete.
#include "addrdb/msort.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "addrdb/keyed_sort.h"
#include "addrdb/loser_tree.h"
#include "addrdb/msort_cut.h"
#include "addrdb/msort_internal.h"
#include "addrdb/msort_threads.h"
#include "core/list.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

namespace {

const MsortIo* g_io = nullptr;
uint32_t g_random_state = 1;
bool g_random_seeded = false;

// Read-ahead for all runs together during the merge, and the output block.
// Every page of memory the sort touches first costs a fault, so the budget
// stays small; larger runs (see MSORT_LARGE_BUFFER_SIZE) keep the reads few.
constexpr uint32_t MERGE_READ_BUDGET = 2u << 20;

const MsortIo& io() { return msort_io(); }
bool read_full(int handle, void* buffer, uint32_t size) { return msort_read_full(handle, buffer, size); }
bool write_full(int handle, const void* buffer, uint32_t size) { return msort_write_full(handle, buffer, size); }

// Reads up to size bytes, stopping early only at the end of the file.
int32_t read_some(int handle, void* buffer, uint32_t size) {
    char* at = static_cast<char*>(buffer);
    uint32_t total = 0;
    while (total < size) {
        int32_t got = io().read(handle, at + total, size - total);
        if (got < 0) return -1;
        if (got == 0) break;
        total += static_cast<uint32_t>(got);
    }
    return static_cast<int32_t>(total);
}

Subfile* subfile_of(ListNode* node) { return static_cast<Subfile*>(node->data); }

// Everything one sort holds, released once by sort_fail or at the end.
struct SortState {
    uint16_t record_size = 0;
    RecordComparator cmp = nullptr;
    MsortKeyFn key = nullptr;
    char* work = nullptr;
    uint32_t work_size = 0;
    bool read_ahead_in_work = false;  // the runs' read-ahead is carved from work
    SortScratch scratch;
    ListHeader runs{};
    std::vector<Subfile> run_files;  // the files that hold the runs, each made and not yet removed
    Subfile output{};         // msort_sort_file's merged output
    bool output_live = false;
};

// The records of the sources read one after another.
struct SourceChain {
    std::vector<MsortSource> sources;  // counts resolved
    std::size_t current = 0;
    uint32_t left_in_current = 0;
    bool positioned = false;
};

// Reads n records of the chain into buffer.
bool chain_read(SourceChain& chain, char* buffer, uint32_t n, uint16_t record_size) {
    while (n > 0) {
        if (chain.current >= chain.sources.size()) return false;
        const MsortSource& s = chain.sources[chain.current];
        if (!chain.positioned) {
            if (io().seek(s.fd, s.offset, SEEK_SET) != s.offset) return false;
            chain.left_in_current = s.count;
            chain.positioned = true;
        }
        uint32_t take = std::min(n, chain.left_in_current);
        if (take > 0 && !read_full(s.fd, buffer, take * record_size)) return false;
        buffer += static_cast<std::size_t>(take) * record_size;
        n -= take;
        chain.left_in_current -= take;
        if (chain.left_in_current == 0) {
            ++chain.current;
            chain.positioned = false;
        }
    }
    return true;
}

// Gives back what one run holds: its handle (a borrowed run's belongs to
// its owner) and its read-ahead, unless that lies in the shared work buffer.
// The run file itself goes with the sort.
void subfile_discard(Subfile* s, bool release_buffer = true) {
    if (!s->borrowed && s->is_open && s->fd >= 0) io().close(s->fd);
    s->is_open = 0;
    s->fd = -1;
    if (s->buffer && release_buffer) io().release(s->buffer);
    s->buffer = nullptr;
    s->record = nullptr;
}

// Closes and deletes a temporary file of the sort's own (the run file or
// msort_sort_file's merged output).
void temp_file_discard(Subfile* s) {
    subfile_discard(s);
    io().remove(s->name);
    dos_temp_forget(s->temp_token);
    s->temp_token = -1;
}

void discard_run_files(SortState& st) {
    for (Subfile& file : st.run_files) temp_file_discard(&file);
    st.run_files.clear();
}

// Releases every resource still held and deletes every temporary file; the
// sources have not been written at any point where this runs.
int sort_fail(SortState& st) {
    if (st.work) io().release(st.work);
    st.work = nullptr;
    for (ListNode* node = st.runs.head; node; node = node->next)
        subfile_discard(subfile_of(node), !st.read_ahead_in_work);
    list_clear(&st.runs);
    discard_run_files(st);
    if (st.output_live) temp_file_discard(&st.output);
    st.output_live = false;
    return 0;
}

// Sorts the records in the work buffer and writes them to out_fd, at its
// position, or at out_offset when that is 0 or more.
int sort_in_memory(SortState& st, SourceChain& chain, uint32_t count, int out_fd, int32_t out_offset) {
    bool ok = chain_read(chain, st.work, count, st.record_size) &&
              (out_offset < 0 || io().seek(out_fd, out_offset, SEEK_SET) == out_offset) &&
              msort_write_sorted(out_fd, st.work, count, st.record_size, st.cmp, st.key, st.scratch);
    io().release(st.work);
    st.work = nullptr;
    list_clear(&st.runs);
    return ok ? 1 : 0;
}

// Lists a run: n records from byte `start` of run file `file`.
bool add_run(SortState& st, const RunSlice& slice) {
    Subfile run{};
    std::memcpy(run.name, st.run_files[slice.file].name, sizeof run.name);
    run.fd = -1;
    run.temp_token = -1;
    run.ordinal = static_cast<uint32_t>(st.runs.count);
    run.start = slice.start;
    run.limit = slice.count;
    return list_append(&st.runs, &run) != 0;
}

// Cuts a large sort's runs on several threads, each into a run file of its
// own. 1 done, 0 failed, -1 not tried: cut them on this thread.
int cut_in_parallel(SortState& st, SourceChain& chain, uint32_t count, uint32_t max_per_run, const char* temp_dir) {
    if (count <= MSORT_MAX_COUNT) return -1;
    ParallelCut cut{&chain.sources, count, max_per_run, st.record_size, st.cmp, st.key, st.work, st.work_size,
                    &st.scratch};
    std::vector<RunSlice> slices;
    int done = msort_cut_parallel(cut, temp_dir, msort_threads(), st.run_files, slices);
    if (done != 1) return done;
    for (const RunSlice& slice : slices)
        if (!add_run(st, slice)) return 0;
    return 1;
}

// Cuts the records into consecutive sorted runs, in file order, written one
// after another to one run file (a run of the 65520-byte buffer in one write);
// a large sort on several threads, into one run file each.
bool make_runs(SortState& st, SourceChain& chain, uint32_t count, uint32_t max_per_run, const char* temp_dir) {
    if (static_cast<uint64_t>(count) * st.record_size > static_cast<uint64_t>(INT32_MAX)) return false;
    int parallel = cut_in_parallel(st, chain, count, max_per_run, temp_dir);
    if (parallel >= 0) return parallel == 1;
    Subfile file;
    if (!msort_create_subfile(&file, temp_dir)) return false;
    st.run_files.push_back(file);
    Subfile& run_file = st.run_files.back();
    for (uint32_t first = 0; first < count; first += max_per_run) {
        uint32_t n = std::min(count - first, max_per_run);
        if (!chain_read(chain, st.work, n, st.record_size)) return false;
        if (!msort_write_sorted(run_file.fd, st.work, n, st.record_size, st.cmp, st.key, st.scratch)) return false;
        if (!add_run(st, RunSlice{0, static_cast<int32_t>(first * st.record_size), n})) return false;
    }
    // The merge opens the file again for each run.
    io().close(run_file.fd);
    run_file.fd = -1;
    run_file.is_open = 0;
    return true;
}

// Refills a run's read-ahead from its file position. Returns the records
// read (0 at the end of the run), or -1 on failure.
int32_t refill(Subfile* s, uint16_t record_size) {
    uint32_t want = std::min(s->capacity, s->limit - s->records_read);
    if (want > 0 && !s->is_open) {
        s->fd = io().open_read(s->name);
        if (s->fd < 0) return -1;
        int32_t at = s->start + static_cast<int32_t>(s->records_read * record_size);
        if (io().seek(s->fd, at, SEEK_SET) != at) {
            io().close(s->fd);
            s->fd = -1;
            return -1;
        }
    }
    int32_t got = want ? read_some(s->fd, s->buffer, want * record_size) : 0;
    if (want > 0 && !s->is_open) {
        io().close(s->fd);
        s->fd = -1;
    }
    if (got < 0 || got != static_cast<int32_t>(want * record_size)) return -1;
    uint32_t n = static_cast<uint32_t>(got) / record_size;
    s->buffered = n;
    s->next = 0;
    s->records_read += n;
    s->record = n ? s->buffer : nullptr;
    return static_cast<int32_t>(n);
}

// Opens every run in the order made and reads its first records. When the
// system lends no more handles, the previous run gives its handle back and
// from then on every later run is opened for each refill only.
bool prime_runs(SortState& st, uint32_t max_per_run) {
    uint32_t runs = static_cast<uint32_t>(st.runs.count);
    io().raise_handle_limit(runs + 16);
    uint32_t budget = std::max(MERGE_READ_BUDGET, st.work_size);
    uint32_t capacity = std::max<uint32_t>(1, std::min(max_per_run, budget / st.record_size / runs));
    // The work buffer, done with, holds the read-ahead when it is large
    // enough: memory touched again costs no new page faults.
    const std::size_t run_bytes = static_cast<std::size_t>(capacity) * st.record_size;
    st.read_ahead_in_work = st.work && run_bytes * runs <= st.work_size;
    if (!st.read_ahead_in_work && st.work) {
        io().release(st.work);
        st.work = nullptr;
    }
    bool handle_poor = false;
    Subfile* previous = nullptr;
    std::size_t index = 0;
    for (ListNode* node = st.runs.head; node; node = node->next, ++index) {
        Subfile* s = subfile_of(node);
        s->capacity = capacity;
        s->buffer = st.read_ahead_in_work ? st.work + index * run_bytes : static_cast<char*>(io().alloc(run_bytes));
        if (!s->buffer) return false;
        if (s->borrowed) {  // positioned at its first record, and held open by its owner
            if (refill(s, st.record_size) <= 0) return false;
            continue;
        }
        s->fd = io().open_read(s->name);
        if (s->fd < 0) {
            if (!previous) return false;
            if (previous->is_open) {
                io().close(previous->fd);
                previous->fd = -1;
                previous->is_open = 0;
            }
            s->fd = io().open_read(s->name);
            if (s->fd < 0) return false;
            handle_poor = true;
        }
        s->is_open = 1;  // lets refill read through the handle just opened
        if ((s->start != 0 && io().seek(s->fd, s->start, SEEK_SET) != s->start) || refill(s, st.record_size) <= 0)
            return false;
        if (handle_poor) {
            io().close(s->fd);
            s->fd = -1;
            s->is_open = 0;
        }
        previous = s;
    }
    return true;
}

enum class Merged { Done, Failed, Unsorted };

// Merges the runs into out_fd. For a caller's output (commit_early) the
// disk writes of each block start at once, so the caller's commit at the
// end finds little left to write.
Merged merge_runs(SortState& st, int out_fd, bool commit_early) {
    std::vector<ListNode*> nodes;
    std::vector<KeyedRecord> heads;
    for (ListNode* node = st.runs.head; node; node = node->next) {
        nodes.push_back(node);
        heads.push_back(msort_keyed(st.key, subfile_of(node)->record));
    }
    LoserTree tree(std::move(heads), st.cmp);
    const uint16_t rs = st.record_size;
    uint32_t block_records = std::max<uint32_t>(1, MSORT_WRITE_BLOCK / rs);
    std::vector<char>& out = st.scratch.block;  // the runs' write block, used again
    if (out.size() < static_cast<std::size_t>(block_records) * rs) out.resize(static_cast<std::size_t>(block_records) * rs);
    uint32_t pending = 0;
    std::vector<char> previous(rs);  // a borrowed run's last record, to check its order
    for (std::size_t run; (run = tree.champion()) != LoserTree::NONE;) {
        ListNode* node = nodes[run];
        Subfile* s = subfile_of(node);
        msort_copy_record(out.data() + static_cast<std::size_t>(pending) * rs, s->record, rs);
        if (s->borrowed) std::memcpy(previous.data(), s->record, rs);
        if (++pending == block_records) {
            if (!write_full(out_fd, out.data(), pending * rs)) return Merged::Failed;
            if (commit_early && io().start_commit) io().start_commit(out_fd);
            pending = 0;
        }
        int32_t got = 1;
        if (++s->next < s->buffered) {
            s->record = s->buffer + static_cast<std::size_t>(s->next) * rs;
        } else {
            got = refill(s, rs);
            if (got < 0) return Merged::Failed;
        }
        if (got > 0 && s->borrowed && st.cmp(previous.data(), s->record) > 0) return Merged::Unsorted;
        tree.replace_champion(msort_keyed(st.key, got > 0 ? s->record : nullptr));
        if (got == 0) {
            subfile_discard(s, !st.read_ahead_in_work);
            list_remove(&st.runs, node);
        }
    }
    return pending == 0 || write_full(out_fd, out.data(), pending * rs) ? Merged::Done : Merged::Failed;
}

// Copies the complete merged output over the records. Should this fail, the
// merged file stays in the temporary directory: it then holds the only
// complete copy of the records.
bool copy_back(SortState& st, int fd, int32_t offset) {
    if (io().seek(st.output.fd, 0, SEEK_SET) != 0 || io().seek(fd, offset, SEEK_SET) != offset) return false;
    std::vector<char> block(MSORT_WRITE_BLOCK);
    for (;;) {
        int32_t got = read_some(st.output.fd, block.data(), MSORT_WRITE_BLOCK);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_full(fd, block.data(), static_cast<uint32_t>(got))) return false;
    }
}

}  // namespace

void msort_set_io(const MsortIo* replacement) { g_io = replacement; }

const MsortIo& msort_io() { return g_io ? *g_io : *msort_default_io(); }

bool msort_read_full(int handle, void* buffer, uint32_t size) {
    return msort_whole(static_cast<char*>(buffer), size,
                       [handle](char* at, uint32_t left) { return msort_io().read(handle, at, left); });
}

bool msort_write_full(int handle, const void* buffer, uint32_t size) {
    return msort_whole(static_cast<const char*>(buffer), size,
                       [handle](const char* at, uint32_t left) { return msort_io().write(handle, at, left); });
}

bool msort_read_at_full(int handle, int32_t at, void* buffer, uint32_t size) {
    char* first = static_cast<char*>(buffer);
    return msort_whole(first, size, [handle, at, first](char* to, uint32_t left) {
        return msort_io().read_at(handle, at + static_cast<int32_t>(to - first), to, left);
    });
}

bool msort_write_at_full(int handle, int32_t at, const void* buffer, uint32_t size) {
    const char* first = static_cast<const char*>(buffer);
    return msort_whole(first, size, [handle, at, first](const char* from, uint32_t left) {
        return msort_io().write_at(handle, at + static_cast<int32_t>(from - first), from, left);
    });
}

uint16_t msort_random15() {
    if (!g_random_seeded) {
        g_random_seeded = true;
        std::random_device entropy;
        g_random_state = entropy() ^ static_cast<uint32_t>(dos_time_now());
    }
    g_random_state = g_random_state * 1103515245u + 12345u;
    return static_cast<uint16_t>((g_random_state >> 16) & 0x7FFF);
}

void msort_reset_names() {
    g_random_state = 1;
    g_random_seeded = true;
}

const char* msort_temp_dir(const char* temp_dir) {
    const char* dir = temp_dir;
    if (!dir || !*dir) dir = io().get_env("TMP");
    if (!dir || !*dir) dir = io().get_env("TEMP");
    return dir ? dir : "";
}

int msort_make_temp_name(char* out, const char* temp_dir) {
    const char* dir = msort_temp_dir(temp_dir);
    std::size_t len = std::strlen(dir);
    const char* separator = "";
    if (len > 0 && !std::strchr("\\/:", dir[len - 1])) separator = "\\";
    unsigned first = msort_random15();
    unsigned second = msort_random15();
    int written = std::snprintf(out, MSORT_NAME_SIZE, "%s%s%04x%04x.$$$", dir, separator, first, second);
    return written >= 0 && static_cast<std::size_t>(written) < MSORT_NAME_SIZE;
}

int msort_create_subfile(Subfile* subfile, const char* temp_dir) {
    std::memset(subfile, 0, sizeof *subfile);
    subfile->fd = -1;
    subfile->temp_token = -1;
    for (int attempt = 0; attempt < MSORT_NAME_TRIES; ++attempt) {
        if (!msort_make_temp_name(subfile->name, temp_dir)) {
            std::printf("\nGODREN: Temporary directory '%s' is too long for run files: at most %u characters\n",
                        msort_temp_dir(temp_dir), static_cast<unsigned>(MSORT_TEMP_DIR_MAX));
            subfile->name[0] = '\0';
            subfile->temp_token = -1;
            return 0;
        }
        subfile->fd = io().create_new(subfile->name);
        if (subfile->fd >= 0) {
            subfile->temp_token = dos_temp_track(subfile->name, subfile->fd);
            if (subfile->temp_token < 0 && dos_last_error() == DOS_ERR_FILE_NOT_FOUND) {
                io().close(subfile->fd);  // cleared as a leftover the moment it was made: draw again
                subfile->fd = -1;
                continue;
            }
            subfile->is_open = 1;
            return 1;
        }
        // Only a name that is taken is worth another draw; a missing or
        // unwritable directory fails on the first name.
        int existing = io().open_read(subfile->name);
        if (existing < 0) break;
        io().close(existing);
    }
    // Message text shared by every builder.
    std::printf("\nGODREN: Failed creating subfile '%s'\n", subfile->name);
    subfile->fd = -1;
    subfile->is_open = 0;
    subfile->name[0] = '\0';
    subfile->temp_token = -1;
    return 0;
}

namespace {

// The work buffer, as large as memory lends up to first_size; 0 when
// no buffer or a record too large for two per buffer.
uint32_t take_work_buffer(SortState& st, uint32_t first_size) {
    uint32_t size = first_size;
    if (st.work) size = st.work_size;  // kept from a first attempt at the same records
    while (!st.work && size > MSORT_MIN_BUFFER_SIZE) {
        st.work = static_cast<char*>(io().alloc(size));
        st.work_size = size;
        if (st.work) break;
        size /= 2;
    }
    if (!st.work || size / st.record_size < 2) return 0;
    return size / st.record_size - 1;  // one record fewer than the buffer holds
}

// Releases what a sort that succeeded still holds; its run file goes.
int sort_done(SortState& st) {
    list_clear(&st.runs);
    if (st.work) io().release(st.work);
    st.work = nullptr;
    discard_run_files(st);
    return 1;
}

// Merges the runs on several threads, one range of keys each, when the
// run files hold them all (no caller's file among them). As
// msort_merge_ranges: 1, 0, or -1 to merge on one thread.
int merge_in_ranges(SortState& st, int out_fd) {
    if (st.run_files.empty() || !st.work) return -1;
    RangeMerge merge{{}, {}, st.record_size, st.cmp, st.key, st.work, st.work_size};
    for (const Subfile& file : st.run_files) merge.run_files.push_back(file.name);
    for (ListNode* node = st.runs.head; node; node = node->next) {
        const Subfile* s = subfile_of(node);
        if (s->borrowed) return -1;
        auto file = std::find_if(st.run_files.begin(), st.run_files.end(),
                                 [s](const Subfile& f) { return std::strcmp(f.name, s->name) == 0; });
        merge.runs.push_back(RunSlice{static_cast<uint16_t>(file - st.run_files.begin()), s->start, s->limit});
    }
    return msort_merge_ranges(merge, out_fd, msort_threads());
}

// The sort proper. out_fd -1: the output is msort_sort_file's, made in the
// temporary directory after the runs, or written over the single source in
// place when the records fit the buffer.
int sort_chain(SortState& st, SourceChain& chain, const char* temp_dir, int out_fd, uint32_t buffer_size) {
    list_init(&st.runs, sizeof(Subfile), LIST_MODE_COPY, 0);
    uint64_t total = 0;
    for (MsortSource& s : chain.sources) total += s.count;
    if (total > UINT32_MAX / st.record_size) return sort_fail(st);
    uint32_t count = static_cast<uint32_t>(total);
    // Beyond the 16-bit record count a larger buffer cuts longer runs: a
    // merge of thousands of short runs spends its time refilling them.
    uint32_t max_per_run = take_work_buffer(st, count > MSORT_MAX_COUNT ? MSORT_LARGE_BUFFER_SIZE : buffer_size);
    if (max_per_run == 0) return sort_fail(st);
    if (count < max_per_run)
        return sort_in_memory(st, chain, count, out_fd >= 0 ? out_fd : chain.sources[0].fd,
                              out_fd >= 0 ? -1 : chain.sources[0].offset);

    // Sorted sources are runs already, ahead of the runs cut from the others.
    SourceChain unsorted;
    uint32_t to_cut = 0;
    for (const MsortSource& s : chain.sources) {
        if (!s.sorted || out_fd < 0) {
            unsorted.sources.push_back(s);
            to_cut += s.count;
            continue;
        }
        if (s.count == 0) continue;
        Subfile borrowed{};
        borrowed.fd = s.fd;
        borrowed.is_open = 1;
        borrowed.borrowed = 1;
        borrowed.limit = s.count;
        borrowed.temp_token = -1;
        borrowed.ordinal = static_cast<uint32_t>(st.runs.count);
        if (io().seek(s.fd, s.offset, SEEK_SET) != s.offset || !list_append(&st.runs, &borrowed))
            return sort_fail(st);
    }
    // The run list counts in 16 bits.
    if (to_cut > 0 && (to_cut - 1) / max_per_run + 1 + st.runs.count > static_cast<uint32_t>(INT16_MAX))
        return sort_fail(st);
    if (to_cut > 0 && !make_runs(st, unsorted, to_cut, max_per_run, temp_dir)) return sort_fail(st);

    const bool callers_output = out_fd >= 0;
    if (callers_output && count > MSORT_MAX_COUNT) {
        int ranged = merge_in_ranges(st, out_fd);
        if (ranged == 1) return sort_done(st);
        if (ranged == 0) return sort_fail(st);
    }
    if (out_fd < 0) {
        if (!msort_create_subfile(&st.output, temp_dir)) return sort_fail(st);
        st.output_live = true;
        out_fd = st.output.fd;
    }
    if (!prime_runs(st, max_per_run)) return sort_fail(st);
    Merged merged = merge_runs(st, out_fd, callers_output);
    if (merged == Merged::Unsorted) {
        // The caller starts over with the same records: the work buffer is
        // kept for it.
        char* work = st.work;
        st.work = nullptr;
        sort_fail(st);
        st.work = work;
        return -1;
    }
    if (merged != Merged::Done) return sort_fail(st);
    return sort_done(st);
}

bool resolve_sources(const MsortSource* sources, int source_count, uint16_t record_size, SourceChain& chain) {
    for (int i = 0; i < source_count; ++i) {
        int64_t n = msort_source_records(sources[i], record_size);
        if (n < 0) return false;
        MsortSource s = sources[i];
        s.count = static_cast<uint32_t>(n);
        chain.sources.push_back(s);
    }
    return true;
}

}  // namespace

int64_t msort_source_records(const MsortSource& source, uint16_t record_size) {
    if (record_size == 0 || source.offset < 0) return -1;
    if (source.count != 0) return source.count;
    int32_t end = io().seek(source.fd, 0, SEEK_END);
    if (end < 0) return -1;
    return end > source.offset ? (end - source.offset) / record_size : 0;
}

int msort_sort_to(const MsortSource* sources, int source_count, uint16_t record_size, RecordComparator cmp,
                  MsortKeyFn key, const char* temp_dir, int out_fd) {
    if (record_size == 0 || !cmp || out_fd < 0 || source_count < 0) return 0;
    SortState st;
    st.record_size = record_size;
    st.cmp = cmp;
    st.key = key;
    SourceChain chain;
    if (!resolve_sources(sources, source_count, record_size, chain)) return 0;
    int32_t out_start = io().seek(out_fd, 0, SEEK_CUR);
    if (out_start < 0) return 0;
    int result = sort_chain(st, chain, temp_dir, out_fd, MSORT_BUFFER_SIZE);
    if (result >= 0) return result;
    // A source said to be sorted was not: cut every source into runs. The
    // output is written again from the same place, to the same length.
    for (MsortSource& s : chain.sources) s.sorted = 0;
    SortState again;
    again.record_size = record_size;
    again.cmp = cmp;
    again.key = key;
    again.work = st.work;  // memory already touched, spared new page faults
    again.work_size = st.work_size;
    again.scratch = std::move(st.scratch);
    st.work = nullptr;
    if (io().seek(out_fd, out_start, SEEK_SET) != out_start) {
        if (again.work) io().release(again.work);
        return 0;
    }
    return sort_chain(again, chain, temp_dir, out_fd, MSORT_BUFFER_SIZE) == 1 ? 1 : 0;
}

int msort_sort_file(int fd, int32_t offset, uint16_t record_size, uint32_t count, RecordComparator cmp,
                    const char* temp_dir) {
    if (record_size == 0 || !cmp || offset < 0) return 0;
    SortState st;
    st.record_size = record_size;
    st.cmp = cmp;
    SourceChain chain;
    MsortSource source{fd, offset, count, 0};
    if (!resolve_sources(&source, 1, record_size, chain)) return 0;
    if (!sort_chain(st, chain, temp_dir, -1, MSORT_BUFFER_SIZE)) return 0;
    if (!st.output_live) return 1;  // sorted in memory, in place
    if (!copy_back(st, fd, offset)) {
        io().close(st.output.fd);
        // Keep the merged records, and say where they are.
        dos_temp_forget(st.output.temp_token);
        st.output_live = false;
        std::printf("\nGODREN: Sorted records kept in '%s'\n", st.output.name);
        return 0;
    }
    io().close(st.output.fd);
    st.output.is_open = 0;
    temp_file_discard(&st.output);
    return 1;
}
