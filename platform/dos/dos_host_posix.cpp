// POSIX host calls of the DOS file services: file handles, status,
// directories, renames, file identity and free space.
#include "platform/dos/dos_host.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/volname.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace doshost {

namespace {

void fill_entry(const struct stat& st, Entry& out) {
    out.is_dir = S_ISDIR(st.st_mode);
    // Only the owner's write bit counts: mode 0464 is read-only here although the group may write.
    // finish_open refuses writing by the same bit, so status and open agree.
    out.readonly = (st.st_mode & S_IWUSR) == 0;
    out.hidden = false;
    out.size = out.is_dir ? 0 : static_cast<uint64_t>(st.st_size);
    out.mtime = st.st_mtime;
}

// errno must still hold the failed call's value here. Callers that want another DOS error put a
// different errno in place first. The false lets them return the call directly.
bool fail_errno() {
    set_error_from_host();
    return false;
}

}  // namespace

// An empty dir gives the bare name, which stays relative, and a dir that ends in a slash gets no
// second one: "a/" and "b" give "a/b".
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string host_form(const std::string& dos_host_path) { return dos_host_path; }

// The host takes names as bytes, as the programs give them.
std::string host_text(const std::string& local) { return local; }
std::string local_text(const std::string& host) { return host; }

bool unc_fallback(const std::string&, const std::string&, const std::string&, std::string&) {
    dos_set_last_error(DOS_ERR_PATH_NOT_FOUND);
    return false;
}

bool local_drive_exists(char) { return false; }

// Follows links, so the entry describes what the path leads to while out.name is the path's own
// last part. is_link is not set here; probe_path and list_dir set it.
bool stat_path(const std::string& path, Entry& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail_errno();
    size_t slash = path.find_last_of('/');
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    fill_entry(st, out);
    return true;
}

bool is_link(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Follows links only at the path's end, one at a time; links among its directories stay as
// written. A last name that does not exist is a success too: out then says where a file made
// through the link would stand.
bool link_target(const std::string& path, std::string& out) {
    constexpr int kMostLinks = 40;   // as many as the host follows before it gives up
    out = path;
    for (int links = 0; links < kMostLinks; ++links) {
        struct stat st;
        if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[4096];
        ssize_t n = ::readlink(out.c_str(), target, sizeof target);
        if (n < 0) return fail_errno();
        // readlink cuts a long target without saying so and adds no ending zero, so a full buffer
        // cannot be told from a cut one and is refused.
        if (n == 0 || static_cast<size_t>(n) >= sizeof target) {
            errno = ENAMETOOLONG;
            return fail_errno();
        }
        std::string next(target, static_cast<size_t>(n));
        const size_t slash = out.find_last_of('/');
        // A relative target counts from the link's own directory: "/v/a" holding "b/c" leads to
        // "/v/b/c". An absolute target replaces the whole path.
        if (next[0] != '/' && slash != std::string::npos) next = out.substr(0, slash + 1) + next;
        out = next;
    }
    errno = ELOOP;
    return fail_errno();
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool list_dir(const std::string& dir, std::vector<Entry>& out) {
    out.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) {
        if (errno == ENOENT) errno = ENOTDIR;   // the directory itself is missing: path not found
        return fail_errno();
    }
    while (struct dirent* e = ::readdir(d)) {
        // Leaves out "." and "..", and with them every host name that begins with a dot.
        if (e->d_name[0] == '.') continue;
        const std::string path = join(dir.empty() ? "." : dir, e->d_name);
        struct stat st;
        // A link to nothing, or an entry deleted since it was read, is left out and does not fail
        // the listing.
        if (::stat(path.c_str(), &st) != 0) continue;
        Entry entry;
        entry.name = e->d_name;
        fill_entry(st, entry);
        // The stat above followed the link, so its mode cannot show one; this takes a second look
        // at the name itself.
        entry.is_link = is_link(path);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    return true;
}

// The exact name costs one stat; only when that fails is the whole directory read. The result is
// the name as the host spells it, or empty when none matches.
std::string find_name_nocase(const std::string& dir, const std::string& name) {
    struct stat st;
    const std::string host_name = cp437_host_name(name);
    if (::stat(join(dir, host_name).c_str(), &st) == 0) return host_name;
    return match_name_nocase(dir, name);
}

// Looks at the name itself, so a link to nothing is found here though stat_path fails on it. Only
// ENOENT means absent; other errors, such as a file where a directory belongs, give PROBE_FAILED.
// The DOS error is not set.
int probe_path(const std::string& path, Entry& out) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? PROBE_ABSENT : PROBE_FAILED;
    size_t slash = path.find_last_of('/');
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    fill_entry(st, out);
    out.is_link = S_ISLNK(st.st_mode);
    return PROBE_FOUND;
}

namespace {

// Several host names may differ only in case: the smallest is taken, so that
// every lookup picks the same one.
void keep_match(const char* entry, const std::string& name, std::string& found) {
    if (!nwsim::volume_names_equal(cp437_name_of_host(entry).c_str(), name.c_str())) return;
    // Makes the result independent of the order in which the host lists names: of "abc" and "ABC"
    // the second is kept, as 'A' (65) sorts before 'a' (97).
    if (found.empty() || found.compare(entry) > 0) found = entry;
}

}  // namespace

std::string match_name_nocase(const std::string& dir, const std::string& name) {
    std::string found;
#ifdef __linux__
    // The directory's entries read straight from its descriptor: a listing
    // costs an open, the reads and a close, nothing more.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::string();
    // The records are read in place through a dirent64 pointer, so the buffer needs that type's
    // alignment.
    alignas(struct dirent64) char buffer[16384];
    for (;;) {
        ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the directory. An error other than EINTR ends the scan too, with the
        // best match so far.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
            keep_match(e->d_name, name, found);
            // Records differ in length with their names, so each one tells where the next begins.
            at += e->d_reclen;
        }
    }
    ::close(fd);
#else
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::string();
    while (struct dirent* e = ::readdir(d)) keep_match(e->d_name, name, found);
    ::closedir(d);
#endif
    return found;
}

// O_TRUNC is passed only with O_EXCL. For a file that may already exist, finish_open cuts it after
// its checks, so a refused open leaves the contents whole.
int host_open_flags(unsigned dos_flags) {
    // Never waits in the open: a FIFO would block until another end came.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const unsigned access = dos_flags & DOS_OPEN_ACCESS_MASK;
    flags |= access == DOS_OPEN_WRITE ? O_WRONLY : access == DOS_OPEN_READWRITE ? O_RDWR : O_RDONLY;
    if (dos_flags & DOS_OPEN_CREATE) flags |= O_CREAT;
    if (dos_flags & DOS_OPEN_EXCLUSIVE) flags |= O_EXCL;
    if (dos_flags & DOS_OPEN_APPEND) flags |= O_APPEND;
    // A file made exclusively is new and writable: it is cut at once.
    if ((dos_flags & DOS_OPEN_TRUNCATE) && (flags & O_EXCL)) flags |= O_TRUNC;
    return flags;
}

// Takes over fd: it is returned on success and closed on failure. flags must be those it was
// opened with, since they decide which checks apply.
int finish_open(int fd, int flags, unsigned dos_flags) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    struct stat st;
    // Zero is success, -1 means the reason is in errno, and a positive value is the DOS code
    // itself.
    int error = 0;
    if (writing && (flags & O_EXCL)) {
        // made just now: new, regular and writable
    } else if (::fstat(fd, &st) != 0) {
        error = -1;
    } else if (!S_ISREG(st.st_mode) || (writing && (st.st_mode & S_IWUSR) == 0)) {
        // Only a regular file is a file: a FIFO, a device or a socket would
        // read for ever or not at all.
        error = DOS_ERR_ACCESS_DENIED;
    } else if (writing && (dos_flags & DOS_OPEN_TRUNCATE) && ::ftruncate(fd, 0) != 0) {
        error = -1;
    }
    // A regular file reads and writes the same without the open's O_NONBLOCK.
    if (error == 0 && (flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = -1;
    if (error == 0) return fd;
    // Read before the close below, which could change errno.
    if (error < 0) set_error_from_host();
    ::close(fd);
    if (error > 0) dos_set_last_error(error);
    return -1;
}

int open_file(const std::string& path, unsigned dos_flags) {
    const int flags = host_open_flags(dos_flags);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        set_error_from_host();
        return -1;
    }
    return finish_open(fd, flags, dos_flags);
}

int close_file(int handle) {
    if (::close(handle) != 0) {
        set_error_from_host();
        return -1;
    }
    return 0;
}

// Reads once through read_some(bytes), again when a signal interrupted it.
template <class ReadSome>
int32_t read_once(uint32_t count, ReadSome read_some) {
    for (;;) {
        // The cap keeps the result within int32_t, where a negative value means failure: a count
        // of 0x80000000 asks for 0x7FFFFFFF bytes.
        ssize_t n = read_some(std::min<uint32_t>(count, 0x7FFFFFFF));
        if (n >= 0) return static_cast<int32_t>(n);
        if (errno == EINTR) continue;
        set_error_from_host();
        if (errno == EIO) dos_set_last_error(DOS_ERR_READ_FAULT);
        return -1;
    }
}

int32_t read_file(int handle, void* buffer, uint32_t count) {
    return read_once(count, [handle, buffer](uint32_t bytes) { return ::read(handle, buffer, bytes); });
}

// pread leaves the handle's own position alone, so a read_file after it goes on where it was.
int32_t read_file_at(int handle, int64_t offset, void* buffer, uint32_t count) {
    return read_once(count, [handle, offset, buffer](uint32_t bytes) {
        return ::pread(handle, buffer, bytes, static_cast<off_t>(offset));
    });
}


// Writes count bytes through write_some(from, bytes, done), which writes
// at `done` bytes into the file's part; a short write after some bytes is
// reported as the bytes written, as DOS does.
template <class WriteSome>
int32_t write_all(const void* buffer, uint32_t count, WriteSome write_some) {
    const char* p = static_cast<const char*>(buffer);
    uint32_t done = 0;
    count = std::min<uint32_t>(count, 0x7FFFFFFF);
    while (done < count) {
        ssize_t n = write_some(p + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // If 600 of 1000 bytes were written before the disk filled, 600 is returned and no
            // error is set; a failure on the first write gives -1.
            if (done > 0) break;   // the caller sees fewer bytes
            set_error_from_host();
            return -1;
        }
        // No progress and no error: trying again could loop for ever.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t write_file(int handle, const void* buffer, uint32_t count) {
    return write_all(buffer, count,
                     [handle](const char* from, uint32_t bytes, uint32_t) { return ::write(handle, from, bytes); });
}

int32_t write_file_at(int handle, int64_t offset, const void* buffer, uint32_t count) {
    return write_all(buffer, count, [handle, offset](const char* from, uint32_t bytes, uint32_t done) {
        // Each further piece must move on by what is already written: at offset 100 with 40 bytes
        // done, the next goes to 140.
        return ::pwrite(handle, from, bytes, static_cast<off_t>(offset + done));
    });
}

int64_t seek_file(int handle, int64_t offset, int whence) {
    int w = whence == DOS_SEEK_CUR ? SEEK_CUR : whence == DOS_SEEK_END ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(handle, static_cast<off_t>(offset), w);
    if (r < 0) {
        set_error_from_host();
        return -1;
    }
    return static_cast<int64_t>(r);
}

bool handle_status(int handle, Entry& out) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return fail_errno();
    fill_entry(st, out);
    return true;
}

// UTIME_OMIT keeps the access time as it is; only the modification time changes, to a whole
// second.
bool set_handle_mtime(int handle, std::time_t t) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
    if (::futimens(handle, times) != 0) return fail_errno();
    return true;
}

bool make_dir(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) {
        if (errno == EEXIST) errno = EACCES;   // DOS: making an existing name is access denied
        return fail_errno();
    }
    return true;
}

bool remove_dir(const std::string& path) {
    if (::rmdir(path.c_str()) != 0) return fail_errno();
    return true;
}

bool remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return fail_errno();
    return true;
}

void remove_now(const char* path) { ::unlink(path); }

bool rename_noreplace(const std::string& from, const std::string& to) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return fail_errno();
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return fail_errno();
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno();
    return true;
}

// An existing file at the new name is replaced in one step, so the name never goes missing between
// the two.
bool rename_replace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno();
    return true;
}

bool set_readonly(const std::string& path, bool readonly) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail_errno();
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
    // type.
    mode_t mode = st.st_mode & 07777;
    // Going back gives write permission to the owner alone: 0664 becomes 0444 when made read-only
    // and 0644 when made writable again.
    mode = readonly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (::chmod(path.c_str(), mode) != 0) return fail_errno();
    return true;
}

// Gives 1 for the same file, 0 for different ones and -1 when either cannot be looked at, so the
// result is no plain truth value. Links are followed: a link and its target are the same file.
int same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return -1;
    // Inode numbers are unique only within one file system, so the device must match too.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}

bool disk_space(const std::string& path, uint64_t& free_bytes, uint64_t& total_bytes) {
    struct statvfs vfs;
    if (::statvfs(path.empty() ? "." : path.c_str(), &vfs) != 0) return fail_errno();
    // f_bavail counts the blocks open to ordinary users, without the reserved ones. The cast makes
    // the product 64 bits wide: 1000 blocks of 4096 bytes give 4096000.
    free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return true;
}

}  // namespace doshost
