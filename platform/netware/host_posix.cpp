// POSIX host services for the network store: atomic replacement by rename,
// flock on one lock file, and file descriptors for stream attributes.
#include "platform/netware/host.h"
#include "platform/netware/dead_temps.h"
#include "platform/netware/host_primitives.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nwhost {

std::filesystem::path fs_path(const std::string& host) { return std::filesystem::path(host); }
std::string fs_text(const std::filesystem::path& path) { return path.string(); }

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

// The lock files this process has opened, by path, kept open between locks
// (one network or several, as tests use). Each is closed in a forked child:
// flock belongs to the open file, which a child would share with its parent,
// and the two would no longer exclude each other.
std::map<std::string, int>& lock_files() {
    static std::map<std::string, int> files;
    return files;
}

// This process's id, asked once; a forked child asks again.
long own_pid = 0;

void forget_after_fork() {
    own_pid = 0;
    for (auto& entry : lock_files()) ::close(entry.second);
    lock_files().clear();
    lock_fd = -1;
}

void watch_forks() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    ::pthread_atfork(nullptr, nullptr, forget_after_fork);
}

// The open lock file of path, opened when this process has none yet.
int lock_file(const std::string& path) {
    watch_forks();
    auto found = lock_files().find(path);
    if (found != lock_files().end()) return found->second;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) lock_files()[path] = fd;
    return fd;
}

void drop_lock_file(const std::string& path) {
    auto found = lock_files().find(path);
    if (found == lock_files().end()) return;
    ::close(found->second);
    lock_files().erase(found);
}

// Reads a whole file, whatever it is (files given on a command line).
bool read_whole(const std::string& path, std::string& out) {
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
    }
    ::close(fd);
    return true;
}

// Opens a store file to read without waiting (a FIFO would block until a
// writer came) and keeps it only when it is a regular file; errno EISDIR
// or ENODEV when it is not. A regular file reads the same without
// O_NONBLOCK, so the flag is taken off again for handles given out.
int open_regular(const std::string& path, struct stat& info, int flags = 0) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0) {
        if (errno == ENXIO) errno = ENODEV;  // a socket (or a device without a driver) will not open
        return -1;
    }
    int error = 0;
    if (::fstat(fd, &info) != 0) error = errno;
    else if (S_ISDIR(info.st_mode)) error = EISDIR;
    else if (!S_ISREG(info.st_mode)) error = ENODEV;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

// Reads a whole store file of at most kMaxRecordBytes. Records are replaced
// whole, never grown in place, so a read that comes back short ends the
// file; one that grew past the bound while read is refused all the same.
bool read_bounded(const std::string& path, std::string& out, int flags = 0) {
    struct stat info;
    int fd = open_regular(path, info, flags);
    if (fd < 0) return false;
    int error = 0;
    out.clear();
    if (static_cast<uint64_t>(info.st_size) > kMaxRecordBytes) {
        error = EFBIG;
    } else {
        char buffer[16384];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0) break;
            if (out.size() + static_cast<size_t>(got) > kMaxRecordBytes) {
                error = EFBIG;
                break;
            }
            out.append(buffer, static_cast<size_t>(got));
            if (static_cast<size_t>(got) < sizeof buffer) break;
        }
    }
    ::close(fd);
    if (error == 0) return true;
    out.clear();
    errno = error;
    return false;
}

}  // namespace

bool read_file(const std::string& path, std::string& out) { return read_whole(path, out); }

bool make_dirs(const std::string& path) {
    // The directory itself first: most often only it is missing, and its
    // parents are made only when the kernel says one is (ENOENT).
    bool made = ::mkdir(path.c_str(), 0777) == 0;
    if (!made && errno == ENOENT) {
        size_t slash = path.find_last_of('/');
        made = slash != std::string::npos && slash > 0 && make_dirs(path.substr(0, slash)) &&
               ::mkdir(path.c_str(), 0777) == 0;
    }
    if (made) {
        journal_dir_made(path);
        return true;
    }
    // Made meanwhile by another program, or something else in its place.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replace_whole(const std::string& path, const std::string& bytes) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    std::string temp = path + ".tmp" + std::to_string(process_id());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A directory made here holds no leftovers of other writers.
    bool new_dir = false;
    if (fd < 0 && errno == ENOENT && !dir.empty()) {
        if (!make_dirs(dir)) return false;
        new_dir = true;
        mark_temps_cleared(dir);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) return false;
    if (!dir.empty() && !new_dir) clear_dead_temps(dir);
    bool ok = write_all(fd, bytes.data(), bytes.size());
    if (ok && sync_wanted()) ok = ::fdatasync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    std::string kept = kept_record_path(path);
#ifdef RENAME_EXCHANGE
    // Renaming over an existing file makes ext4 force the new file's data
    // out first, which costs far more than the write itself. Exchanging the
    // two names does not: the record's name never stands free, and the
    // temporary name then holds the old content, which is removed.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        if (::unlink(temp.c_str()) == 0) return true;
        if (errno != EISDIR) return true;  // the old content stays as a leftover, cleared later
        // A directory stood in the record's place: a damaged record, left
        // for a person to mend, not replaced.
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
        ::unlink(temp.c_str());
        errno = EISDIR;
        return false;
    }
    if (errno == ENOENT) {
        // No record yet: the name is free, and nothing is renamed over.
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            int error = errno;
            ::unlink(temp.c_str());
            errno = error;
            return false;
        }
        if (!new_dir) ::unlink(kept.c_str());  // old content left by a writer that died half-way
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EPERM) {
        int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
#endif
    // No exchange on this file system: the old record is first moved aside
    // to "<path>.prev" (a new name), the new one takes the free name, and
    // the old one is removed. Readers that find the name free read the kept
    // old content (read_record); a writer that dies between the two renames
    // leaves that old content, which the next write or read still finds.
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

bool read_record_file(const std::string& path, std::string& out) { return read_bounded(path, out); }

bool read_file_here(const std::string& path, std::string& out) { return read_bounded(path, out, O_NOFOLLOW); }

bool anything_at(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return true;
    // A loop of links leads nowhere, but stands there all the same: a
    // damaged record, not a missing one.
    return errno == ELOOP;
}

StoreLock::StoreLock(const std::string& lock_path) {
    if (lock_depth > 0) {
        ++lock_depth;
        held_ = true;
        return;
    }
    // The lock file stays open between locks. One removed meanwhile (the
    // network was made afresh) locks nothing any more: the file open there
    // now is taken instead.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = lock_file(lock_path);
        if (fd < 0) return;
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat info;
        if (locked == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            lock_fd = fd;
            lock_depth = 1;
            held_ = true;
            return;
        }
        if (locked == 0) ::flock(fd, LOCK_UN);
        drop_lock_file(lock_path);
        if (locked != 0) return;
    }
}

bool lock_held_here() { return lock_depth > 0; }

StoreLock::~StoreLock() {
    if (!held_) return;
    if (--lock_depth == 0) {
        if (lock_fd >= 0) ::flock(lock_fd, LOCK_UN);
        lock_fd = -1;
    }
}

int open_file(const std::string& path, bool write) {
    if (!write) {
        struct stat info;
        return open_regular(path, info);
    }
    OldContent old;
    if (journal_recording() && !journal_capture(path, false, old)) return -1;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0 && journal_recording()) journal_wrote(path, std::move(old));
    return fd;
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

bool rename_file(const std::string& from, const std::string& to) {
    if (!journal_recording()) return ::rename(from.c_str(), to.c_str()) == 0;
    OldContent old;
    if (!journal_capture(to, false, old) || ::rename(from.c_str(), to.c_str()) != 0) return false;
    journal_renamed(from, to, std::move(old));
    return true;
}

bool remove_file(const std::string& path) {
    if (!journal_recording()) return ::unlink(path.c_str()) == 0;
    OldContent old;
    if (!journal_capture(path, false, old) || ::unlink(path.c_str()) != 0) return false;
    journal_wrote(path, std::move(old));
    return true;
}

long process_id() {
    watch_forks();
    if (own_pid == 0) own_pid = static_cast<long>(::getpid());
    return own_pid;
}

bool process_ended(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace nwhost
