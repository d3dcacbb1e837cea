// Pass-through file services for the sort tests (see recording_io.h).
#include "recording_io.h"

#include <cstdlib>

// The services that count or fail calls reach the live RecordingIo through this pointer, check
// whether a failure is due, then forward to the default services and record the outcome.
// handle_name links them: open_read and create_new enter a handle, close drops it, and write takes
// a handle it does not find there for the sorted file. A RecordingIo must therefore exist for as
// long as a sort uses the table.
RecordingIo* RecordingIo::current = nullptr;

namespace {

const MsortIo& base() { return *msort_default_io(); }
RecordingIo& rec() { return *RecordingIo::current; }

int open_read(const char* path) {
    RecordingIo& r = rec();
    if (r.handle_limit && r.open_handles >= r.handle_limit) return -1;
    int h = base().open_read(path);
    if (h >= 0) {
        ++r.open_reads;
        r.handle_name[h] = path;
        r.max_open_handles = std::max(r.max_open_handles, ++r.open_handles);
    }
    return h;
}

int create_new(const char* path) {
    RecordingIo& r = rec();
    // Only successful creates are counted, so with fail_create_at 3 the call made after two files
    // exist fails. The field is then cleared, because created has not grown and a retry would
    // otherwise fail again under the same number.
    if (r.fail_create_at && static_cast<int>(r.created.size()) + 1 == r.fail_create_at) {
        r.fail_create_at = 0;
        return -1;
    }
    if (r.handle_limit && r.open_handles >= r.handle_limit) return -1;
    int h = base().create_new(path);
    if (h >= 0) {
        r.created.push_back(path);
        r.handle_name[h] = path;
        r.max_open_handles = std::max(r.max_open_handles, ++r.open_handles);
    }
    return h;
}

int32_t write(int handle, const void* buffer, uint32_t size) {
    RecordingIo& r = rec();
    auto it = r.handle_name.find(handle);
    if (it == r.handle_name.end()) {
        // With 2 here two writes pass and the third fails; the counter stays at 0, so later ones
        // fail too. A negative value never fails.
        if (r.fail_target_write_after == 0) return -1;
        if (r.fail_target_write_after > 0) --r.fail_target_write_after;
    } else {
        if (!r.created.empty() && it->second == r.created.back() && r.fail_output_write_after >= 0) {
            if (r.fail_output_write_after == 0) return -1;
            --r.fail_output_write_after;
        }
    }
    int32_t put = base().write(handle, buffer, size);
    // Failed and empty writes leave no record, and a short write counts only the bytes put.
    if (put > 0 && it != r.handle_name.end()) {
        r.bytes_written[it->second] += static_cast<uint64_t>(put);
        r.write_sizes[it->second].push_back(static_cast<uint64_t>(put));
    }
    return put;
}

int close(int handle) {
    RecordingIo& r = rec();
    // Closing a handle that was not entered here, such as the sorted file's, must not lower the
    // count of temporary files.
    if (r.handle_name.erase(handle)) --r.open_handles;
    return base().close(handle);
}

const char* get_env(const char* name) {
    auto it = rec().env.find(name);
    return it == rec().env.end() ? nullptr : it->second.c_str();
}

void* alloc(std::size_t size) {
    RecordingIo& r = rec();
    if (r.alloc_fail_above && size > static_cast<std::size_t>(r.alloc_fail_above)) return nullptr;
    return base().alloc(size);
}

int32_t read(int h, void* b, uint32_t n) { return base().read(h, b, n); }
int32_t seek(int h, int32_t o, int w) { return base().seek(h, o, w); }
int remove_file(const char* p) { return base().remove(p); }
void release(void* b) { base().release(b); }
uint32_t raise_limit(uint32_t wanted) { return base().raise_handle_limit(wanted); }
void start_commit(int h) { base().start_commit(h); }

}  // namespace

// Entries match MsortIo's members by position, so their order must follow that struct. The
// recorder's maps and counters have no lock.
const MsortIo RecordingIo::table = {open_read, create_new, read,    write,   seek,       close,
                                    remove_file, get_env,  alloc,   release, raise_limit,
                                    start_commit, nullptr,   nullptr};  // not for threads: sorts on one
