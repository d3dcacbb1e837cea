// Locks, commits, access rights and work-file holds over POSIX host files.
// The lock is an advisory whole-file lock (flock), which goes with the open
// file's close; a hold is such a lock on a duplicate of the work file's handle.
#include "platform/dos/dos_share.h"

#include <aio.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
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

namespace {

// Data syncs running in the background while the program goes on writing
// (aio_fsync): a large file's commit then finds most of its data on the disk
// already. One per handle; a few handles at most commit this way at a time.
struct BackgroundSync {
    int handle = -1;
    struct aiocb request;
};
BackgroundSync g_syncs[4];
std::mutex g_syncs_mutex;  // threads writing parts of one file start its syncs

BackgroundSync* find_sync(int handle) {
    for (BackgroundSync& s : g_syncs)
        if (s.handle == handle) return &s;
    return nullptr;
}

bool sync_running(BackgroundSync& s) { return ::aio_error(&s.request) == EINPROGRESS; }

// Waits for the handle's background sync, if any, and lets its slot go. Its
// result does not matter: the commit that follows syncs again and reports.
void finish_sync(int handle) {
    std::lock_guard<std::mutex> lock(g_syncs_mutex);
    BackgroundSync* s = find_sync(handle);
    if (!s) return;
    const struct aiocb* list[1] = {&s->request};
    while (sync_running(*s)) ::aio_suspend(list, 1, nullptr);
    (void)::aio_return(&s->request);
    s->handle = -1;
}

}  // namespace

void doshost::end_background_commit(int handle) { finish_sync(handle); }

int dos_commit(int handle) {
    finish_sync(handle);
    if (::fsync(handle) == 0) return 0;
    doshost::set_error_from_host();
    return -1;
}

void dos_start_commit(int handle) {
    std::lock_guard<std::mutex> lock(g_syncs_mutex);
    BackgroundSync* s = find_sync(handle);
    if (s && sync_running(*s)) return;  // the next one starts when it is done
    if (s) {
        (void)::aio_return(&s->request);
        s->handle = -1;
    } else {
        s = find_sync(-1);
        if (!s) return;  // a hint only
    }
    std::memset(&s->request, 0, sizeof s->request);
    s->request.aio_fildes = handle;
    s->request.aio_sigevent.sigev_notify = SIGEV_NONE;
    if (::aio_fsync(O_DSYNC, &s->request) == 0) s->handle = handle;
}

namespace {

bool names_same_file(int fd, const std::string& path) {
    struct stat by_handle, by_path;
    return ::fstat(fd, &by_handle) == 0 && ::lstat(path.c_str(), &by_path) == 0 &&
           by_handle.st_dev == by_path.st_dev && by_handle.st_ino == by_path.st_ino;
}

}  // namespace

int doshost::hold_work_file(int handle, const std::string& path) {
    int hold = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (hold < 0) return HOLD_NONE;
    // A clearer that holds the file now is about to remove it; one that took
    // it before our lock has removed the name already.
    if (::flock(hold, LOCK_EX | LOCK_NB) != 0 || !names_same_file(hold, path)) {
        ::close(hold);
        return HOLD_GONE;
    }
    return hold;
}

void doshost::release_hold(int hold) {
    if (hold >= 0) ::close(hold);
}

bool doshost::remove_unheld(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // A read-only file is no leftover to clear: DOS removes none.
    bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0 &&
                   ::flock(fd, LOCK_EX | LOCK_NB) == 0 && names_same_file(fd, path) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A lock does not keep the file from its maker's rename or removal.
int doshost::drop_hold_of(const std::string&) { return -1; }
void doshost::retake_hold(int) {}
