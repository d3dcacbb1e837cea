// Win32 host calls of the DOS file services: file handles through the C run
// time, directory listing, identity, renames and free space through Win32.
// Without a network directory, volume paths go to Windows as UNC paths.
// Host paths are UTF-8 texts here (a volume's entries are named so on the
// host) and reach Windows through the wide calls.
#include "platform/dos/dos_host.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/codepage/cp437_unicode.h"
#include "platform/codepage/host_utf16.h"
#include "platform/netware/volname.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// Win32 error codes below 90 are the DOS codes themselves; the later codes
// that mean what a DOS code means are given that code, the others access
// denied.
int dos_error_from_win32(unsigned long error) {
    if (error > 0 && error < 90) return static_cast<int>(error);
    switch (error) {
    case ERROR_DISK_FULL: return DOS_ERR_DISK_FULL;
    case ERROR_ALREADY_EXISTS: return DOS_ERR_FILE_EXISTS;
    case ERROR_INVALID_NAME:           // a malformed name, as the layer's own paths
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:   // a name too long
    case ERROR_DIRECTORY:              // a file where a directory belongs
    case ERROR_CANT_RESOLVE_FILENAME:  // links in a loop
        return DOS_ERR_PATH_NOT_FOUND;
    default: return DOS_ERR_ACCESS_DENIED;   // ERROR_DIR_NOT_EMPTY too, as on DOS
    }
}

namespace doshost {

namespace {

constexpr uint64_t kEpochDifference = 116444736000000000ULL;   // 1601 to 1970 in 100 ns

std::time_t to_time(const FILETIME& ft) {
    uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    if (v < kEpochDifference) return 0;
    return static_cast<std::time_t>((v - kEpochDifference) / 10000000ULL);
}

FILETIME to_filetime(std::time_t t) {
    uint64_t v = static_cast<uint64_t>(t) * 10000000ULL + kEpochDifference;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

void set_win32_error() { dos_set_last_error(dos_error_from_win32(GetLastError())); }

bool fail_win32() {
    set_win32_error();
    return false;
}

void fill_from_attributes(DWORD attrs, uint64_t size, const FILETIME& written, Entry& out) {
    out.is_dir = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.readonly = (attrs & FILE_ATTRIBUTE_READONLY) != 0;
    out.hidden = (attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    out.size = out.is_dir ? 0 : size;
    out.mtime = to_time(written);
}

}  // namespace

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    char last = dir.back();
    if (last == '\\' || last == '/' || last == ':') return dir + name;
    return dir + "\\" + name;
}

std::string host_form(const std::string& dos_host_path) {
    std::string out = host_text(dos_host_path);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// A program's own texts are in the ANSI code page.
std::string host_text(const std::string& local) { return utf8_of_ansi(local); }
std::string local_text(const std::string& host) { return ansi_of_utf8(host); }

bool unc_fallback(const std::string& server, const std::string& volume, const std::string& components,
                  std::string& out) {
    out = "\\\\" + server + "\\" + volume;
    if (!components.empty()) out += "\\" + cp437_host_name(components);
    return true;
}

bool local_drive_exists(char letter) {
    if (letter < 'A' || letter > 'Z') return false;
    return (GetLogicalDrives() >> (letter - 'A')) & 1;
}

bool stat_path(const std::string& path, Entry& out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(utf16_of(path).c_str(), GetFileExInfoStandard, &data)) return fail_win32();
    size_t slash = path.find_last_of("\\/");
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    fill_from_attributes(data.dwFileAttributes, size, data.ftLastWriteTime, out);
    return true;
}

// The path Windows reaches when it opens `path`, links followed, without a
// trailing separator; empty when it cannot tell.
static std::string final_path(const std::string& path) {
    HANDLE h = CreateFileW(utf16_of(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    wchar_t buffer[4 * MAX_PATH];
    DWORD n = GetFinalPathNameByHandleW(h, buffer, 4 * MAX_PATH, FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n == 0 || n >= 4 * MAX_PATH) return std::string();
    std::string reached = utf8_of(buffer, static_cast<int>(n));
    while (!reached.empty() && reached.back() == '\\') reached.pop_back();
    return reached;
}

// Whether two host paths are one without regard to case, as Windows
// compares names (for every letter, not only ASCII ones).
static bool same_path(const char* a, const char* b) {
    return CompareStringOrdinal(utf16_of(a).c_str(), -1, utf16_of(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The path without the "\\?\" that final paths begin with.
static const char* without_long_prefix(const std::string& path) {
    return path.rfind("\\\\?\\", 0) == 0 ? path.c_str() + 4 : path.c_str();
}

// Wine shows a link to a directory as a reparse point, but a link to a file
// as the file it leads to: such a file is found elsewhere than in its own
// directory (which Windows reaches as the final path of dir) under its own
// name. A file found at the very path asked for, dir as given, passed no
// link on the way, and the directory's final path is not needed (each costs
// Wine a walk up the host's path). A host that cannot say where a file lies
// (no final names) is taken at its word. reached_dir is the directory's
// final path once one look needed it, for the next look in the same listing.
static bool is_file_link(const std::string& dir, const std::string& name, const std::string& path,
                         std::string& reached_dir) {
    const std::string file = final_path(path);
    if (file.empty()) return false;
    std::string asked = dir + "\\" + name;
    for (char& c : asked)
        if (c == '/') c = '\\';
    if (same_path(without_long_prefix(file), without_long_prefix(asked))) return false;
    if (reached_dir.empty()) reached_dir = final_path(dir);
    if (reached_dir.empty()) return false;
    return !same_path(file.c_str(), (reached_dir + "\\" + name).c_str());
}

static bool is_file_link(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    std::string dir = path.substr(0, slash);
    if (dir.size() == 2 && dir[1] == ':') dir += '\\';
    std::string reached_dir;
    return is_file_link(dir, path.substr(slash + 1), path, reached_dir);
}

// Wine hides a link that leads to nothing: no look sees it, yet no file can
// be made at its name (the host's exclusive create follows no link). Opened
// to be made, it makes the file it leads to, whose final path says where
// that is; the file is deleted again at once. out is path when nothing
// stands there at all (a file made to find that out goes on its close);
// false with the DOS error when the file a hidden link leads to cannot be
// made (its directory is missing).
static bool hidden_link_target(const std::string& path, std::string& out) {
    out = path;
    const std::wstring wide = utf16_of(path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
        return true;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(wide.c_str(), DELETE, kShareAll, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return true;
    h = CreateFileW(wide.c_str(), DELETE, kShareAll, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail_win32();
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;   // else it came meanwhile, and stays
    wchar_t buffer[4 * MAX_PATH];
    const DWORD n = GetFinalPathNameByHandleW(h, buffer, 4 * MAX_PATH, FILE_NAME_NORMALIZED);
    if (made) {
        FILE_DISPOSITION_INFO gone = {TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    CloseHandle(h);
    if (n == 0 || n >= 4 * MAX_PATH) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return false;
    }
    out = without_long_prefix(utf8_of(buffer, static_cast<int>(n)));
    return true;
}

// Windows follows the links itself: a link that leads to a file gives that
// file's final path; one that leads nowhere gives the file it would make.
bool link_target(const std::string& path, std::string& out) {
    out = path;
    if (!is_link(path)) return hidden_link_target(path, out);
    const std::string reached = final_path(path);
    if (!reached.empty()) out = without_long_prefix(reached);
    return true;
}

bool is_link(const std::string& path) {
    DWORD attributes = GetFileAttributesW(utf16_of(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && is_file_link(path);
}

bool is_directory(const std::string& path) {
    DWORD attrs = GetFileAttributesW(utf16_of(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Only a file on disk is a regular file: Wine shows a host FIFO or socket as
// a pipe and a character device as a character file. The handle is opened
// for no access, which reads and writes nothing and so never waits.
bool is_regular_file(const std::string& path) {
    const DWORD attrs = GetFileAttributesW(utf16_of(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
    HANDLE h = CreateFileW(utf16_of(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

bool list_dir(const std::string& dir, std::vector<Entry>& out) {
    out.clear();
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(utf16_of(join(dir.empty() ? "." : dir, "*")).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND) return true;   // an empty directory
        dos_set_last_error(DOS_ERR_PATH_NOT_FOUND);
        return false;
    }
    const std::string listed = dir.empty() ? "." : dir;
    std::string reached_dir;
    do {
        if (fd.cFileName[0] == L'.') continue;
        Entry entry;
        entry.name = utf8_of(fd.cFileName);
        uint64_t size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        fill_from_attributes(fd.dwFileAttributes, size, fd.ftLastWriteTime, entry);
        entry.is_link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                        (!entry.is_dir && is_file_link(listed, entry.name, join(listed, entry.name), reached_dir));
        out.push_back(std::move(entry));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return true;
}

std::string find_name_nocase(const std::string& dir, const std::string& name) {
    // Windows matches names without regard to case itself, by its own rules.
    const std::string host_name = cp437_host_name(name);
    if (GetFileAttributesW(utf16_of(join(dir, host_name)).c_str()) != INVALID_FILE_ATTRIBUTES) return host_name;
    return match_name_nocase(dir, name);
}

int probe_path(const std::string& path, Entry& out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(utf16_of(path).c_str(), GetFileExInfoStandard, &data))
        return GetLastError() == ERROR_FILE_NOT_FOUND ? PROBE_ABSENT : PROBE_FAILED;
    size_t slash = path.find_last_of("\\/");
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    fill_from_attributes(data.dwFileAttributes, size, data.ftLastWriteTime, out);
    out.is_link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                  ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && is_file_link(path));
    return PROBE_FOUND;
}

// Windows matches names without regard to case by its own rules, the
// server by code page 437's: a name Windows did not find may still stand
// there in a case the code page pairs (à with A). Several host names may
// match: the smallest is taken, so that every lookup picks the same one.
std::string match_name_nocase(const std::string& dir, const std::string& name) {
    std::string found;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(utf16_of(join(dir.empty() ? "." : dir, "*")).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        const std::string entry = utf8_of(fd.cFileName);
        if (entry == "." || entry == ".." || !nwsim::volume_names_equal(cp437_name_of_host(entry).c_str(), name.c_str()))
            continue;
        if (found.empty() || found.compare(entry) > 0) found = entry;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

// Opens a file, creating it when there is none. Wine hides a link that
// leads to nothing, and creating a file through one would make the file it
// leads to, wherever that is: a new file is made only where nothing at all
// stands; a name that exists but cannot be opened is such a link.
static int open_or_create(const std::string& path, int flags) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = _wopen(utf16_of(path).c_str(), flags | _O_EXCL, _S_IREAD | _S_IWRITE);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
        fd = _wopen(utf16_of(path).c_str(), flags & ~_O_CREAT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) return fd;
        if (errno != ENOENT) break;
        if (attempt > 0) {  // it stands, yet leads nowhere
            dos_set_last_error(DOS_ERR_ACCESS_DENIED);
            return -1;
        }
        // Gone between the two calls, or a link to nothing: once more.
    }
    set_error_from_host();
    return -1;
}

int open_file(const std::string& path, unsigned dos_flags) {
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (dos_flags & DOS_OPEN_ACCESS_MASK) {
    case DOS_OPEN_WRITE: flags |= _O_WRONLY; break;
    case DOS_OPEN_READWRITE: flags |= _O_RDWR; break;
    default: flags |= _O_RDONLY; break;
    }
    if (dos_flags & DOS_OPEN_CREATE) flags |= _O_CREAT;
    if (dos_flags & DOS_OPEN_TRUNCATE) flags |= _O_TRUNC;
    if (dos_flags & DOS_OPEN_EXCLUSIVE) flags |= _O_EXCL;
    if (dos_flags & DOS_OPEN_APPEND) flags |= _O_APPEND;
    // DOS opens no directory as a file, and no read-only file for writing,
    // whoever asks (Wine lets its superuser write one).
    const DWORD attrs = GetFileAttributesW(utf16_of(path).c_str());
    const bool writing = (flags & (_O_WRONLY | _O_RDWR)) != 0;
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        ((attrs & FILE_ATTRIBUTE_DIRECTORY) || (writing && (attrs & FILE_ATTRIBUTE_READONLY)))) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    int fd;
    if ((flags & _O_CREAT) && !(flags & _O_EXCL)) {
        fd = open_or_create(path, flags);
    } else {
        fd = _wopen(utf16_of(path).c_str(), flags, _S_IREAD | _S_IWRITE);
        if (fd < 0) set_error_from_host();
    }
    // Only a file on disk is a file: a pipe (a host FIFO or socket) or a
    // character device would read for ever or not at all.
    if (fd >= 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        _close(fd);
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

int close_file(int handle) {
    if (_close(handle) != 0) {
        set_error_from_host();
        return -1;
    }
    return 0;
}

int32_t read_file(int handle, void* buffer, uint32_t count) {
    int n = _read(handle, buffer, count > 0x7FFFFFFF ? 0x7FFFFFFF : count);
    if (n < 0) set_error_from_host();
    return n;
}

// A transfer at `offset` through transfer(h, bytes, done, at). Windows moves
// a handle's file pointer even for a transfer at a given offset, so the
// pointer is put back after it; positioned transfers take turns, or one
// thread could put back a pointer another had just moved.
template <class Transfer>
int32_t transfer_at(int handle, int64_t offset, uint32_t count, Transfer transfer) {
    static std::mutex turns;
    std::lock_guard<std::mutex> lock(turns);
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    LARGE_INTEGER zero = {}, position = {};
    if (h == INVALID_HANDLE_VALUE || !SetFilePointerEx(h, zero, &position, FILE_CURRENT)) {
        dos_set_last_error(DOS_ERR_INVALID_HANDLE);
        return -1;
    }
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    BOOL ok = transfer(h, count > 0x7FFFFFFF ? 0x7FFFFFFF : count, &done, &at);
    DWORD error = ok ? 0 : GetLastError();
    SetFilePointerEx(h, position, nullptr, FILE_BEGIN);
    if (ok || error == ERROR_HANDLE_EOF) return static_cast<int32_t>(done);  // a read at the end reads 0
    SetLastError(error);
    set_win32_error();
    return -1;
}

int32_t read_file_at(int handle, int64_t offset, void* buffer, uint32_t count) {
    return transfer_at(handle, offset, count, [buffer](HANDLE h, DWORD bytes, DWORD* done, OVERLAPPED* at) {
        return ReadFile(h, buffer, bytes, done, at);
    });
}

int32_t write_file_at(int handle, int64_t offset, const void* buffer, uint32_t count) {
    return transfer_at(handle, offset, count, [buffer](HANDLE h, DWORD bytes, DWORD* done, OVERLAPPED* at) {
        return WriteFile(h, buffer, bytes, done, at);
    });
}

int32_t write_file(int handle, const void* buffer, uint32_t count) {
    int n = _write(handle, buffer, count > 0x7FFFFFFF ? 0x7FFFFFFF : count);
    if (n < 0) set_error_from_host();
    return n;
}

int64_t seek_file(int handle, int64_t offset, int whence) {
    int w = whence == DOS_SEEK_CUR ? SEEK_CUR : whence == DOS_SEEK_END ? SEEK_END : SEEK_SET;
    int64_t r = _lseeki64(handle, offset, w);
    if (r < 0) set_error_from_host();
    return r;
}

bool handle_status(int handle, Entry& out) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return fail_win32();
    uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    fill_from_attributes(info.dwFileAttributes, size, info.ftLastWriteTime, out);
    return true;
}

bool set_handle_mtime(int handle, std::time_t t) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    FILETIME ft = to_filetime(t);
    if (h == INVALID_HANDLE_VALUE || !SetFileTime(h, nullptr, nullptr, &ft)) return fail_win32();
    return true;
}

bool make_dir(const std::string& path) {
    if (!CreateDirectoryW(utf16_of(path).c_str(), nullptr)) {
        if (GetLastError() == ERROR_ALREADY_EXISTS) {   // DOS: making an existing name is access denied
            dos_set_last_error(DOS_ERR_ACCESS_DENIED);
            return false;
        }
        return fail_win32();
    }
    return true;
}

bool remove_dir(const std::string& path) {
    if (!RemoveDirectoryW(utf16_of(path).c_str())) return fail_win32();
    return true;
}

// A work file's hold refuses deletion, the program's own too: its removal
// and rename let the hold go first, and take it again when they fail.
static bool fail_held(int dropped) {
    const DWORD error = GetLastError();
    retake_hold(dropped);
    SetLastError(error);
    return fail_win32();
}

bool remove_file(const std::string& path) {
    const int dropped = drop_hold_of(path);
    if (!DeleteFileW(utf16_of(path).c_str())) return fail_held(dropped);
    return true;
}

void remove_now(const char* path) { _wremove(utf16_of(path).c_str()); }

bool rename_noreplace(const std::string& from, const std::string& to) {
    const int dropped = drop_hold_of(from);
    if (!MoveFileExW(utf16_of(from).c_str(), utf16_of(to).c_str(), 0)) return fail_held(dropped);
    return true;
}

bool rename_replace(const std::string& from, const std::string& to) {
    const int dropped = drop_hold_of(from);
    if (!MoveFileExW(utf16_of(from).c_str(), utf16_of(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return fail_held(dropped);
    return true;
}

bool set_readonly(const std::string& path, bool readonly) {
    DWORD attrs = GetFileAttributesW(utf16_of(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return fail_win32();
    attrs = readonly ? (attrs | FILE_ATTRIBUTE_READONLY) : (attrs & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!SetFileAttributesW(utf16_of(path).c_str(), attrs)) return fail_win32();
    return true;
}

int same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    for (int i = 0; i < 2; ++i) {
        const std::string& p = i == 0 ? a : b;
        HANDLE h = CreateFileW(utf16_of(p).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return -1;
        BOOL ok = GetFileInformationByHandle(h, i == 0 ? &ia : &ib);
        CloseHandle(h);
        if (!ok) return -1;
    }
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
                   ia.nFileIndexLow == ib.nFileIndexLow
               ? 1
               : 0;
}

bool disk_space(const std::string& path, uint64_t& free_bytes, uint64_t& total_bytes) {
    ULARGE_INTEGER avail, total, all_free;
    if (!GetDiskFreeSpaceExW(utf16_of(path.empty() ? "." : path).c_str(), &avail, &total, &all_free)) return fail_win32();
    free_bytes = avail.QuadPart;
    total_bytes = total.QuadPart;
    return true;
}

}  // namespace doshost
