// Windows host services for the network store: atomic replacement with
// MoveFileEx (never over an existing file), LockFileEx on one lock file, and C run-time descriptors over
// handles that share delete access, so that a value can be replaced while a
// reader has it open, as on POSIX. Paths are UTF-8 texts (the store's
// trustee lists lie where its volumes' entries are named so) and reach
// Windows through the wide calls.
#include "platform/netware/host.h"
#include "platform/netware/dead_temps.h"
#include "platform/netware/host_primitives.h"
#include "platform/codepage/host_utf16.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

namespace nwhost {

std::filesystem::path fs_path(const std::string& host) { return std::filesystem::path(utf16_of(host)); }
std::string fs_text(const std::filesystem::path& path) { return utf8_of(path.c_str()); }

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool sync_wanted() {
    const char* value = std::getenv("NWNET_SYNC");
    return value && value[0] == '1';
}

bool write_all(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(file, data, chunk, &put, nullptr) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

// Lock nesting within this process: only the outermost StoreLock takes and
// releases the lock.
HANDLE lock_file = INVALID_HANDLE_VALUE;
int lock_depth = 0;

}  // namespace

namespace {

// Opens a file to read. Callers tell a missing file from one that cannot
// be read by errno, as on POSIX.
HANDLE open_to_read(const std::string& path) {
    HANDLE file = CreateFileW(utf16_of(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DWORD attributes = GetFileAttributesW(utf16_of(path).c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) errno = ENOENT;
        else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EISDIR;
        else errno = EIO;
    }
    return file;
}

// Opens a store file to read and keeps it only when it is a file on disk
// (a FIFO or a device reads as a pipe or a character device): errno ENODEV
// when it is not.
HANDLE open_regular(const std::string& path) {
    HANDLE file = open_to_read(path);
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) == FILE_TYPE_DISK) return file;
    CloseHandle(file);
    errno = ENODEV;
    return INVALID_HANDLE_VALUE;
}

// Reads an open file to its end, or up to limit bytes (false with errno
// EFBIG beyond them).
bool read_open_file(HANDLE file, std::string& out, uint64_t limit) {
    out.clear();
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            errno = EIO;
            return false;
        }
        if (got == 0) return true;
        if (out.size() + got > limit) {
            out.clear();
            errno = EFBIG;
            return false;
        }
        out.append(buffer, got);
    }
}

}  // namespace

bool read_file(const std::string& path, std::string& out) {
    HANDLE file = open_to_read(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = read_open_file(file, out, UINT64_MAX);
    int error = errno;
    CloseHandle(file);
    errno = error;
    return ok;
}

bool make_dirs(const std::string& path) {
    // Parent by parent, so that each directory made is noted in an open journal.
    std::error_code ec;
    const std::filesystem::path dir = fs_path(path);
    if (std::filesystem::is_directory(dir, ec)) return true;
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !make_dirs(fs_text(parent))) return false;
    if (std::filesystem::create_directory(dir, ec)) journal_dir_made(path);
    return std::filesystem::is_directory(dir, ec);
}

namespace {

HANDLE create_temp(const std::string& temp) {
    return CreateFileW(utf16_of(temp).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool replace_whole(const std::string& path, const std::string& bytes) {
    std::filesystem::path target = fs_path(path);
    if (target.has_parent_path()) clear_dead_temps(fs_text(target.parent_path()));
    // A directory in a record's place is a damaged record, left for a person to mend.
    const DWORD standing = GetFileAttributesW(utf16_of(path).c_str());
    if (standing != INVALID_FILE_ATTRIBUTES && (standing & FILE_ATTRIBUTE_DIRECTORY)) return false;
    std::string temp = path + ".tmp" + std::to_string(process_id());
    HANDLE file = create_temp(temp);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND && target.has_parent_path()) {
        if (!make_dirs(fs_text(target.parent_path()))) return false;
        file = create_temp(temp);
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = write_all(file, bytes.data(), bytes.size());
    if (ok && sync_wanted()) ok = FlushFileBuffers(file) != 0;
    if (!CloseHandle(file)) ok = false;
    if (!ok) {
        DeleteFileW(utf16_of(temp).c_str());
        return false;
    }
    // Moving a file over an existing one makes the host's file system (ext4
    // under Wine) force the new file's data out first, which costs far more
    // than the write itself. So the old record is first moved aside to
    // "<path>.prev" (a new name), the new one takes the free name, and the
    // old one is removed. Readers that find the name free read the kept old
    // content (read_record); a writer that dies between the two moves
    // leaves that old content, which the next write or read still finds.
    const std::string kept = kept_record_path(path);
    const bool moved_aside = MoveFileExW(utf16_of(path).c_str(), utf16_of(kept).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!MoveFileExW(utf16_of(temp).c_str(), utf16_of(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        if (moved_aside) MoveFileExW(utf16_of(kept).c_str(), utf16_of(path).c_str(), 0);
        DeleteFileW(utf16_of(temp).c_str());
        return false;
    }
    DeleteFileW(utf16_of(kept).c_str());  // also clears old content left by a writer that died
    return true;
}

std::string kept_record_path(const std::string& path) { return path + ".prev"; }

bool read_record_file(const std::string& path, std::string& out) {
    HANDLE file = open_regular(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = false;
    if (!GetFileSizeEx(file, &size)) errno = EIO;
    else if (static_cast<uint64_t>(size.QuadPart) > kMaxRecordBytes) errno = EFBIG;
    else ok = read_open_file(file, out, kMaxRecordBytes);
    int error = errno;
    CloseHandle(file);
    errno = error;
    return ok;
}

// The store's files under Wine are the host's; a link there reads as its target.
bool read_file_here(const std::string& path, std::string& out) { return read_record_file(path, out); }

bool file_stamp(const std::string& path, FileStamp& out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(utf16_of(path).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    out.identity = 0;
    out.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    out.modified_ns = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime) * 100;
    out.changed_ns = static_cast<int64_t>((static_cast<uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
                                          data.ftCreationTime.dwLowDateTime) * 100;
    return true;
}

bool anything_at(const std::string& path) {
    if (GetFileAttributesW(utf16_of(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return false;
}

StoreLock::StoreLock(const std::string& lock_path) {
    if (lock_depth > 0) {
        ++lock_depth;
        held_ = true;
        return;
    }
    HANDLE file = CreateFileW(utf16_of(lock_path).c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return;
    }
    lock_file = file;
    lock_depth = 1;
    held_ = true;
}

bool lock_held_here() { return lock_depth > 0; }

StoreLock::~StoreLock() {
    if (!held_) return;
    if (--lock_depth == 0) {
        OVERLAPPED whole{};
        UnlockFileEx(lock_file, 0, MAXDWORD, MAXDWORD, &whole);
        CloseHandle(lock_file);
        lock_file = INVALID_HANDLE_VALUE;
    }
}

int open_file(const std::string& path, bool write) {
    OldContent old;
    if (write && journal_recording() && !journal_capture(path, false, old)) return -1;
    HANDLE file = write ? CreateFileW(utf16_of(path).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)
                        : open_regular(path);
    if (file == INVALID_HANDLE_VALUE) return -1;
    if (write && journal_recording()) journal_wrote(path, std::move(old));
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
}

int64_t read_handle(int handle, void* buffer, uint32_t count) {
    return _read(handle, buffer, count > 0x7FFFFFFF ? 0x7FFFFFFFu : count);
}

int64_t write_handle(int handle, const void* buffer, uint32_t count) {
    const char* data = static_cast<const char*>(buffer);
    uint32_t left = count;
    while (left > 0) {
        int put = _write(handle, data, left > 0x7FFFFFFF ? 0x7FFFFFFFu : left);
        if (put <= 0) return -1;
        data += put;
        left -= static_cast<uint32_t>(put);
    }
    return count;
}

int close_handle(int handle) { return _close(handle); }

bool rename_file(const std::string& from, const std::string& to) {
    const std::wstring from_w = utf16_of(from), to_w = utf16_of(to);
    if (!journal_recording()) return MoveFileExW(from_w.c_str(), to_w.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    OldContent old;
    if (!journal_capture(to, false, old) || !MoveFileExW(from_w.c_str(), to_w.c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    journal_renamed(from, to, std::move(old));
    return true;
}

bool remove_file(const std::string& path) {
    if (!journal_recording()) return DeleteFileW(utf16_of(path).c_str()) != 0;
    OldContent old;
    if (!journal_capture(path, false, old) || !DeleteFileW(utf16_of(path).c_str())) return false;
    journal_wrote(path, std::move(old));
    return true;
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

bool process_ended(long pid) {
    if (pid <= 0) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process) {
        CloseHandle(process);
        return false;
    }
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace nwhost
