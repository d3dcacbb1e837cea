// Locks and commits over Windows host files. Windows refuses to rename over
// an open file, so a handle always names the file it was opened on, and a
// replacing file keeps the rights of the directory it is made in.
#include "platform/dos/dos_share.h"

#include <io.h>
#include <windows.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"

int dos_lock(int handle, int wait) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    OVERLAPPED at = {};
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (h != INVALID_HANDLE_VALUE && LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at)) return 0;
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING)
        dos_set_last_error(DOS_ERR_LOCK_VIOLATION);
    else doshost::set_error_from_host();
    return -1;
}

int dos_handle_names(int handle, const char* path) {
    (void)handle;
    DosFileInfo info;
    return dos_stat(path, &info) == 0 ? 1 : 0;
}

int dos_commit(int handle) {
    if (_commit(handle) == 0) return 0;
    doshost::set_error_from_host();
    return -1;
}

// Windows writes a file's data behind its own back; _commit waits for the rest.
void dos_start_commit(int handle) { (void)handle; }
void doshost::end_background_commit(int handle) { (void)handle; }

int dos_copy_access(const char* from, const char* to) {
    (void)from;
    (void)to;
    return 0;
}

// Work files are not held on Windows hosts, and no file is taken for a
// killed program's leftover: a program's open handle keeps its file from
// removal there, but between its closes and reopens nothing would.
int doshost::hold_work_file(int, const std::string&) { return HOLD_NONE; }
void doshost::release_hold(int) {}
bool doshost::remove_unheld(const std::string&) { return false; }
