// What a whole-file replace keeps of the file it replaces, on POSIX hosts:
// its permission bits, and its owner and group where the process may set
// them, as editors keep them when they save.
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doshost {

namespace {

// The new file is opened, no link followed, and changed through its
// descriptor: a link put at its name meanwhile is not what is changed.
int open_new_file(int dir_fd, const char* name) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir_fd, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) fd = ::openat(dir_fd, name, O_WRONLY | flags);
    return fd;
}

bool keep_access_at(int from_fd, const char* from, int to_fd, const char* to) {
    struct stat old_file, new_file;
    // Gone meanwhile, or something else put there: nothing to keep.
    if (::fstatat(to_fd, to, &old_file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old_file.st_mode)) return true;
    if (::fstatat(from_fd, from, &new_file, AT_SYMLINK_NOFOLLOW) != 0) {
        set_error_from_host();
        return false;
    }
    mode_t mode = old_file.st_mode & 07777;
    if ((new_file.st_mode & 07777) == mode && new_file.st_uid == old_file.st_uid &&
        new_file.st_gid == old_file.st_gid)
        return true;
    const int fd = open_new_file(from_fd, from);
    if (fd < 0) {
        set_error_from_host();
        return false;
    }
    // Only the superuser may give a file away; a group the process is in
    // may be kept without it. A refusal leaves the new file the process's.
    if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old_file.st_gid);
    struct stat now;
    const bool got = ::fstat(fd, &now) == 0;
    // The group could not be kept: it gets no more than everyone else.
    if (got && now.st_gid != old_file.st_gid) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | ((mode & S_IRWXO) << 3);
    // A change of owner clears the set-user and set-group bits: the bits come after it.
    const bool kept = got && ::fchmod(fd, mode) == 0;
    if (!kept) set_error_from_host();
    ::close(fd);
    return kept;
}

}  // namespace

bool keep_access(const std::string& from, const std::string& to) {
    return keep_access_at(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

bool keep_access_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to) {
    // In the held directories where they are held, else by the whole paths.
    const bool from_held = from_dir.fd >= 0 && !from.empty();
    const bool to_held = to_dir.fd >= 0 && !to.empty();
    const std::string from_name = from_held ? from : path_in(from_dir, from);
    const std::string to_name = to_held ? to : path_in(to_dir, to);
    return keep_access_at(from_held ? from_dir.fd : AT_FDCWD, from_name.c_str(), to_held ? to_dir.fd : AT_FDCWD,
                          to_name.c_str());
}

}  // namespace doshost
