// Locks and commits over Windows host files. Windows refuses to rename over
// an open file, so a handle always names the file it was opened on, and a
// replacing file keeps the rights of the directory it is made in.
#include "platform/dos/dos_share.h"

#include <fcntl.h>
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

// A work file is held by a second handle, shared for deletion so that its
// program can still rename or remove it, with a one-byte lock far past any
// data, which the handle's close (or the program's end) gives up.
namespace {

constexpr DWORD kHoldOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kHoldOffset = 0xFFFFFFFE;

bool lock_hold_byte(HANDLE h) {
    OVERLAPPED at = {};
    at.Offset = kHoldOffset;
    at.OffsetHigh = kHoldOffsetHigh;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

HANDLE open_shared(const std::string& path, DWORD access) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool same_identity(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace

int doshost::hold_work_file(int handle, const std::string& path) {
    HANDLE data = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    HANDLE hold = open_shared(path, GENERIC_READ);
    if (hold == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? HOLD_GONE : HOLD_NONE;
    }
    if (!lock_hold_byte(hold) || data == INVALID_HANDLE_VALUE || !same_identity(hold, data)) {
        CloseHandle(hold);
        return HOLD_GONE;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(hold), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(hold);
        return HOLD_NONE;
    }
    return fd;
}

void doshost::release_hold(int hold) {
    if (hold >= 0) _close(hold);
}

bool doshost::remove_unheld(const std::string& path) {
    // A program that has the file open through its own handle shares no
    // deletion: the open fails, and the file stays.
    HANDLE h = open_shared(path, GENERIC_READ | DELETE);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool removed = lock_hold_byte(h) && DeleteFileA(path.c_str());
    CloseHandle(h);
    return removed;
}
