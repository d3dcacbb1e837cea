// Locks, commits and access rights over POSIX host files. The lock is an
// advisory whole-file lock (flock), which goes with the open file's close.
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
