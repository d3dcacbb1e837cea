// Locks, commits and access rights over POSIX host files. The lock is an
// advisory whole-file lock (flock), which goes with the open file's close.
#include "platform/dos/dos_share.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"

int dos_lock(int handle, int wait) {
    for (;;) {
        if (::flock(handle, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) dos_set_last_error(DOS_ERR_LOCK_VIOLATION);
        else doshost::set_error_from_host();
        return -1;
    }
}

int dos_handle_names(int handle, const char* path) {
    std::string host;
    if (!dos_resolve(path, host)) return 0;
    struct stat by_handle, by_path;
    if (::fstat(handle, &by_handle) != 0 || ::stat(host.c_str(), &by_path) != 0) return 0;
    return by_handle.st_dev == by_path.st_dev && by_handle.st_ino == by_path.st_ino ? 1 : 0;
}

int dos_commit(int handle) {
    if (::fsync(handle) == 0) return 0;
    doshost::set_error_from_host();
    return -1;
}

void dos_start_commit(int handle) {
#ifdef __linux__
    // Queues the dirty pages for writing and returns; pages already being
    // written are left alone. A failure here shows again in dos_commit.
    (void)::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
#endif
}

int dos_copy_access(const char* from, const char* to) {
    std::string host_from, host_to;
    if (!dos_resolve(from, host_from) || !dos_resolve(to, host_to)) return -1;
    struct stat st;
    if (::stat(host_from.c_str(), &st) != 0 || ::chmod(host_to.c_str(), st.st_mode & 07777) != 0) {
        doshost::set_error_from_host();
        return -1;
    }
    return 0;
}
