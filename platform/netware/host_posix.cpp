// POSIX host services for the network store: atomic replacement by rename,
// flock on one lock file, and file descriptors for stream attributes.
#include "platform/netware/host.h"
#include "platform/netware/dead_temps.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nwhost {

namespace {

bool sync_wanted() {
    const char* value = std::getenv("NWNET_SYNC");
    return value && value[0] == '1';
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Lock nesting within this process: flock is per open file, so only the
// outermost StoreLock takes and releases it.
int lock_fd = -1;
int lock_depth = 0;

// Reads a whole file. A read of a regular file comes back short only at its
// end; store records are replaced whole, never grown in place, so for them
// (short_is_end) a short read ends the file without one more read to see it.
bool read_whole(const std::string& path, std::string& out, bool short_is_end) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0) break;
        out.append(buffer, static_cast<size_t>(got));
        if (short_is_end && static_cast<size_t>(got) < sizeof buffer) break;
    }
    ::close(fd);
    return true;
}

}  // namespace

bool read_file(const std::string& path, std::string& out) { return read_whole(path, out, false); }

bool make_dirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

bool write_file_atomic(const std::string& path, const std::string& bytes) {
    std::filesystem::path target_path(path);
    if (target_path.has_parent_path()) clear_dead_temps(target_path.parent_path().string());
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        std::filesystem::path target(path);
        if (target.has_parent_path() && !make_dirs(target.parent_path().string())) return false;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes.data(), bytes.size());
    if (ok && sync_wanted()) ok = ::fdatasync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Renaming over an existing file makes ext4 force the new file's data
    // out first, which costs far more than the write itself. So the old
    // record is first moved aside to "<path>.prev" (a new name), the new one
    // takes the free name, and the old one is removed. Readers that find the
    // name free read the kept old content (read_record); a writer that dies
    // between the two renames leaves that old content, which the next write
    // or read still finds.
    std::string kept = kept_record_path(path);
    bool moved_aside = ::rename(path.c_str(), kept.c_str()) == 0;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        if (moved_aside) ::rename(kept.c_str(), path.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    ::unlink(kept.c_str());  // also clears old content left by a writer that died
    return true;
}

std::string kept_record_path(const std::string& path) { return path + ".prev"; }

bool file_stamp(const std::string& path, FileStamp& out) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.identity = static_cast<uint64_t>(info.st_ino);
    out.size = static_cast<uint64_t>(info.st_size);
    out.modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    out.changed_ns = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return true;
}

bool read_record(const std::string& path, std::string& out) {
    // A replacement in progress frees the name only between two renames,
    // with the old content beside it; once that is removed the new content
    // is in place. So a missing name, then missing old content, means a
    // third look settles it.
    if (read_whole(path, out, true)) return true;
    if (errno != ENOENT) return false;
    if (read_whole(kept_record_path(path), out, true)) return true;
    if (errno != ENOENT) return false;
    return read_whole(path, out, true);
}

bool record_exists(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return true;
    if (errno != ENOENT) return false;
    if (::stat(kept_record_path(path).c_str(), &info) == 0) return true;
    if (errno != ENOENT) return false;
    return ::stat(path.c_str(), &info) == 0;
}

StoreLock::StoreLock(const std::string& lock_path) {
    if (lock_depth > 0) {
        ++lock_depth;
        held_ = true;
        return;
    }
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return;
        }
    }
    lock_fd = fd;
    lock_depth = 1;
    held_ = true;
}

bool lock_held_here() { return lock_depth > 0; }

StoreLock::~StoreLock() {
    if (!held_) return;
    if (--lock_depth == 0) {
        ::flock(lock_fd, LOCK_UN);
        ::close(lock_fd);
        lock_fd = -1;
    }
}

int open_file(const std::string& path, bool write) {
    int flags = write ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY;
    return ::open(path.c_str(), flags | O_CLOEXEC, 0644);
}

int64_t read_handle(int handle, void* buffer, uint32_t count) {
    for (;;) {
        ssize_t got = ::read(handle, buffer, count);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

int64_t write_handle(int handle, const void* buffer, uint32_t count) {
    return write_all(handle, static_cast<const char*>(buffer), count) ? count : -1;
}

int close_handle(int handle) { return ::close(handle); }

bool rename_file(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

long process_id() { return static_cast<long>(::getpid()); }

bool process_ended(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace nwhost
