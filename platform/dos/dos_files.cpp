// Handles, file status, attributes, directories and renames over DOS paths:
// each call resolves its path, honours injected faults and calls the host.
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_place.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

bool resolve_for(DosCall call, const char* path, std::string& host) {
    if (dos_fault_hit(call)) return false;
    return dos_resolve(path, host);
}

// Resolves the path and gives the status of what it names, taken from the
// look the resolution made on its way when there was one.
bool resolve_stat(DosCall call, const char* path, std::string& host, doshost::Entry& e) {
    if (dos_fault_hit(call)) return false;
    doshost::Seen seen;
    if (!doshost::resolve_status(path, host, e, seen)) return false;
    if (seen == doshost::Seen::Present) return true;
    if (seen == doshost::Seen::Absent) {
        dos_set_last_error(DOS_ERR_FILE_NOT_FOUND);
        return false;
    }
    return doshost::stat_path(host, e);
}

uint8_t attrib_of(const doshost::Entry& e) {
    uint8_t a = e.is_dir ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
    if (e.readonly) a |= DOS_ATTR_READONLY;
    if (e.hidden) a |= DOS_ATTR_HIDDEN;
    return a;
}

uint32_t size32(uint64_t size) {
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(size);
}

}  // namespace

namespace {

// What dos_open found for each handle it gave: the host path, so that calls
// on the open handle (tracking it as a work file) need not find it again.
struct HandleRecord {
    std::string dos_path;
    std::string host;
};
std::mutex g_handles_mutex;   // threads open and close files of their own
std::unordered_map<int, HandleRecord>& handle_records() {
    static std::unordered_map<int, HandleRecord> records;
    return records;
}

}  // namespace

void doshost::remember_handle(int handle, const char* path, const std::string& host) {
    std::lock_guard<std::mutex> lock(g_handles_mutex);
    handle_records()[handle] = HandleRecord{path, host};
}

void doshost::forget_handle(int handle) {
    std::lock_guard<std::mutex> lock(g_handles_mutex);
    handle_records().erase(handle);
}

bool doshost::handle_host_path(int handle, const char* path, std::string& host) {
    std::lock_guard<std::mutex> lock(g_handles_mutex);
    auto it = handle_records().find(handle);
    if (it == handle_records().end() || it->second.dos_path != path) return false;
    host = it->second.host;
    return true;
}

int dos_open(const char* path, unsigned flags) {
    if (dos_fault_hit(DosCall::Open)) return -1;
    // A file made here must not stand beside one of its name in another
    // case: the listing comes first. Else the name is opened as given, and
    // a listing looks for it in another case only when it is not there.
    const bool create = (flags & DOS_OPEN_CREATE) != 0;
    doshost::Place place;
    if (!doshost::resolve_place(path, create ? doshost::Look::Listing : doshost::Look::Open, place)) return -1;
    int handle;
    if (!place.on_volume) {
        handle = doshost::open_file(place.host, flags);
    } else {
        handle = doshost::open_in(*place.dir, place.name, flags);
        if (handle < 0 && !create && place.dir_exists && !place.name.empty() &&
            dos_last_error() == DOS_ERR_FILE_NOT_FOUND) {
            bool found = false;
            if (!doshost::match_listed(place, found)) return -1;
            if (!found) return -1;
            handle = doshost::open_in(*place.dir, place.name, flags);
            place.host = doshost::path_in(*place.dir, place.name);
        }
    }
    if (handle >= 0) doshost::remember_handle(handle, path, place.host);
    return handle;
}

int dos_close(int handle) {
    doshost::forget_handle(handle);
    doshost::end_background_commit(handle);
    if (dos_fault_hit(DosCall::Close)) {
        doshost::close_file(handle);   // the handle is gone either way, as on DOS
        return -1;
    }
    return doshost::close_file(handle);
}

int32_t dos_read(int handle, void* buffer, uint32_t count) {
    if (dos_fault_hit(DosCall::Read)) return -1;
    return doshost::read_file(handle, buffer, count);
}

int32_t dos_read_at(int handle, int32_t offset, void* buffer, uint32_t count) {
    if (offset < 0) {
        dos_set_last_error(DOS_ERR_INVALID_FUNCTION);
        return -1;
    }
    if (dos_fault_hit(DosCall::Read)) return -1;
    return doshost::read_file_at(handle, offset, buffer, count);
}

int32_t dos_write(int handle, const void* buffer, uint32_t count) {
    if (dos_fault_hit(DosCall::Write)) return -1;
    return doshost::write_file(handle, buffer, count);
}

int32_t dos_write_at(int handle, int32_t offset, const void* buffer, uint32_t count) {
    if (offset < 0) {
        dos_set_last_error(DOS_ERR_INVALID_FUNCTION);
        return -1;
    }
    if (dos_fault_hit(DosCall::Write)) return -1;
    return doshost::write_file_at(handle, offset, buffer, count);
}

int32_t dos_seek(int handle, int32_t offset, int whence) {
    int64_t r = doshost::seek_file(handle, offset, whence);
    if (r > std::numeric_limits<int32_t>::max()) {
        dos_set_last_error(DOS_ERR_INVALID_FUNCTION);
        return -1;
    }
    return static_cast<int32_t>(r);
}

int32_t dos_handle_length(int handle) {
    doshost::Entry e;
    if (!doshost::handle_status(handle, e)) return -1;
    return e.size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(e.size);
}

int dos_get_ftime(int handle, uint16_t* date, uint16_t* time) {
    doshost::Entry e;
    if (!doshost::handle_status(handle, e)) return -1;
    dos_time_to_words(e.mtime, date, time);
    return 0;
}

int dos_set_ftime(int handle, uint16_t date, uint16_t time) {
    std::time_t t = dos_words_to_time(date, time);
    if (t == static_cast<std::time_t>(-1)) {
        dos_set_last_error(DOS_ERR_INVALID_FUNCTION);
        return -1;
    }
    return doshost::set_handle_mtime(handle, t) ? 0 : -1;
}

int dos_stat(const char* path, DosFileInfo* info) {
    std::string host;
    doshost::Entry e;
    if (!resolve_stat(DosCall::Stat, path, host, e)) return -1;
    info->attrib = attrib_of(e);
    dos_time_to_words(e.mtime, &info->date, &info->time);
    info->size = size32(e.size);
    info->mtime = e.mtime;
    return 0;
}

int dos_get_attributes(const char* path, uint8_t* attrib) {
    DosFileInfo info;
    if (dos_stat(path, &info) != 0) return -1;
    *attrib = info.attrib;
    return 0;
}

int dos_set_attributes(const char* path, uint8_t attrib) {
    std::string host;
    if (!resolve_for(DosCall::Stat, path, host)) return -1;
    return doshost::set_readonly(host, (attrib & DOS_ATTR_READONLY) != 0) ? 0 : -1;
}

int dos_mkdir(const char* path) {
    if (dos_fault_hit(DosCall::Mkdir)) return -1;
    const bool race = dos_fault_race_due();
    // The listing finds the name in any case: one there, link or not, is
    // not made again.
    doshost::Place place;
    if (!doshost::resolve_place(path, doshost::Look::Listing, place)) return -1;
    if (!place.on_volume) {
        if (race) doshost::make_dir(place.host);
        return doshost::make_dir(place.host) ? 0 : -1;
    }
    if (place.seen == doshost::Seen::Present) {   // DOS: making an existing name is access denied
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    if (race) doshost::make_dir_in(*place.dir, place.name);
    return doshost::make_dir_in(*place.dir, place.name) ? 0 : -1;
}

int dos_rmdir(const char* path) {
    std::string host;
    if (!resolve_for(DosCall::Rmdir, path, host)) return -1;
    return doshost::remove_dir(host) ? 0 : -1;
}

int dos_unlink(const char* path) {
    std::string host;
    doshost::Entry e;
    if (!resolve_stat(DosCall::Unlink, path, host, e)) return -1;
    if (e.is_dir || e.readonly) {   // DOS deletes neither directories nor read-only files
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    return doshost::remove_file(host) ? 0 : -1;
}

namespace {

// Both paths resolved, on one volume; false with the DOS error otherwise.
// Names in one directory (a file renamed beside itself) share one listing.
bool resolve_pair(const char* old_path, const char* new_path, doshost::Place& from, doshost::Place& to) {
    if (dos_fault_hit(DosCall::Rename)) return false;
    std::string key_old, key_new;
    if (!dos_volume_key(old_path, key_old) || !dos_volume_key(new_path, key_new)) return false;
    if (key_old != key_new) {
        dos_set_last_error(DOS_ERR_NOT_SAME_DEVICE);
        return false;
    }
    return doshost::resolve_place(old_path, doshost::Look::Listing, from) &&
           doshost::resolve_place(new_path, doshost::Look::Listing, to, &from);
}

// DOS replaces no read-only file, whoever asks (the host's rename lets
// anyone with the directory's rights do so, Wine's superuser too), and a
// whole-file replace only ever replaces a regular file: a directory, FIFO,
// device or socket standing at the name stays, refused with access denied.
// On a host path a link at the name is followed, and the file it leads to
// is what is replaced (to.host becomes its path), the link kept, also when
// that file is not there yet (a host may hide such a link from the look);
// on a volume a link was refused while resolving. exists tells whether a
// file stands there to be replaced. false with the DOS error.
bool replaceable(doshost::Place& to, bool& exists) {
    exists = false;
    doshost::Entry e;
    int seen = to.on_volume ? doshost::probe_in(*to.dir, to.name, e) : doshost::probe_path(to.host, e);
    if (!to.on_volume && (seen == doshost::PROBE_ABSENT || (seen == doshost::PROBE_FOUND && e.is_link))) {
        std::string target;
        if (!doshost::link_target(to.host, target)) return false;
        if (target != to.host) {
            to.host = target;
            seen = doshost::probe_path(to.host, e);
        }
    }
    if (seen != doshost::PROBE_FOUND) return true;
    exists = true;
    if (e.readonly || e.is_link || !doshost::is_regular_file(to.host)) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// The new file takes over what the host keeps of the file it replaces
// (its access, its owner), so that a file saved anew is as open to others
// as it was: no more, no less.
bool keep_access(const doshost::Place& from, const doshost::Place& to) {
    if (from.on_volume && to.on_volume) return doshost::keep_access_in(*from.dir, from.name, *to.dir, to.name);
    return doshost::keep_access(from.host, to.host);
}

int rename_places(const char* old_path, const char* new_path, bool replace) {
    doshost::Place from, to;
    if (!resolve_pair(old_path, new_path, from, to)) return -1;
    bool exists = false;
    if (replace && !replaceable(to, exists)) return -1;
    if (exists && !keep_access(from, to)) return -1;
    if (!from.on_volume || !to.on_volume)
        return (replace ? doshost::rename_replace(from.host, to.host) : doshost::rename_noreplace(from.host, to.host))
                   ? 0
                   : -1;
    return doshost::rename_in(*from.dir, from.name, *to.dir, to.name, replace) ? 0 : -1;
}

}  // namespace

int dos_rename(const char* old_path, const char* new_path) { return rename_places(old_path, new_path, false); }

int dos_replace(const char* old_path, const char* new_path) { return rename_places(old_path, new_path, true); }

int dos_same_file(const char* a, const char* b) {
    std::string ha, hb;
    if (!dos_resolve(a, ha) || !dos_resolve(b, hb)) return 0;
    return doshost::same_file(ha, hb) == 1 ? 1 : 0;
}

int dos_link_target(const char* path, std::string& out) {
    DosParsedPath parsed;
    if (!dos_parse_path(path, parsed)) return -1;
    out = path;
    if (parsed.kind != DosPathKind::Host) return 0;
    const std::string host = doshost::host_form(parsed.host);
    std::string target;
    if (!doshost::link_target(host, target)) return -1;
    if (target == host) return 0;
    // The target is a host path; read as a DOS path text it must stay one
    // (a name with a colon would read as a drive or a volume).
    DosParsedPath reread;
    if (!dos_parse_path(target.c_str(), reread) || reread.kind != DosPathKind::Host) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    out = target;
    return 0;
}

bool doshost::fopen_target(const char* path, const char* mode, std::string& host) {
    if (!mode || !*mode || !std::strchr("rwa", mode[0])) {
        dos_set_last_error(DOS_ERR_INVALID_FUNCTION);
        return false;
    }
    if (dos_fault_hit(DosCall::Open)) return false;
    doshost::Entry e;
    doshost::Seen seen;
    if (!doshost::resolve_status(path, host, e, seen)) return false;
    const bool is_dir = seen == doshost::Seen::Unknown ? doshost::is_directory(host)
                                                        : seen == doshost::Seen::Present && e.is_dir;
    if (is_dir) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return false;
    }
    return true;
}
