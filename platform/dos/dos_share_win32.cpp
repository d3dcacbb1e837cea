// Locks, commits and work-file holds over Windows host files. Windows refuses
// to rename over an open file, so a handle always names the file it was
// opened on.
#include "platform/dos/dos_share.h"

#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/codepage/host_utf16.h"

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

namespace {

// A work file's hold is a second handle on it, open for reading and sharing
// reading and writing but not deletion: the program's own opens (which share
// reading and writing) go on working, while a deletion by any program fails
// with a sharing violation until the hold closes, and a killed program's
// holds close with it. The maker's own rename or removal of the file drops
// the hold first (drop_hold_of).
struct Hold {
    HANDLE handle = nullptr;
    std::string path;  // empty: a free slot
};
std::mutex g_holds_mutex;
std::vector<Hold> g_holds;

HANDLE open_hold(const std::string& path) {
    return CreateFileW(utf16_of(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The host's number of the file a handle is open on, unique within its
// volume (0 when it cannot be had). Asked of the native call because the
// Win32 ones that give it also look up the volume's serial number, which
// under Wine is a round trip through its mount manager, dearer than the
// whole rest of a work file's making.
ULONGLONG file_index(HANDLE handle) {
    using Query = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
    static const Query query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION info{};
    if (query == nullptr || query(handle, &io, &info, sizeof info, FileInternalInformation) < 0) return 0;
    return static_cast<ULONGLONG>(info.IndexNumber.QuadPart);
}

// Both handles were opened on one path, a moment apart: they lie on one
// volume, and name one file when its number is the same.
bool handles_share_file(HANDLE a, HANDLE b) {
    const ULONGLONG index = file_index(a);
    return index != 0 && index == file_index(b);
}

}  // namespace

int doshost::hold_work_file(int handle, const std::string& path) {
    HANDLE own = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (own == INVALID_HANDLE_VALUE) return HOLD_NONE;
    HANDLE h = open_hold(path);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? HOLD_GONE : HOLD_NONE;
    }
    if (!handles_share_file(own, h)) {
        CloseHandle(h);
        return HOLD_GONE;
    }
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    size_t at = 0;
    while (at < g_holds.size() && !g_holds[at].path.empty()) ++at;
    if (at == g_holds.size()) g_holds.emplace_back();
    g_holds[at].handle = h;
    g_holds[at].path = path;
    return static_cast<int>(at);
}

void doshost::release_hold(int hold) {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    if (hold < 0 || static_cast<size_t>(hold) >= g_holds.size()) return;
    if (g_holds[hold].handle) CloseHandle(g_holds[hold].handle);
    g_holds[hold] = Hold();
}

int doshost::drop_hold_of(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    for (size_t at = 0; at < g_holds.size(); ++at) {
        Hold& hold = g_holds[at];
        if (hold.handle && _stricmp(hold.path.c_str(), path.c_str()) == 0) {
            CloseHandle(hold.handle);
            hold.handle = nullptr;
            return static_cast<int>(at);
        }
    }
    return -1;
}

void doshost::retake_hold(int dropped) {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    if (dropped < 0 || static_cast<size_t>(dropped) >= g_holds.size()) return;
    Hold& hold = g_holds[dropped];
    if (hold.handle || hold.path.empty()) return;
    HANDLE h = open_hold(hold.path);
    hold.handle = h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// A live program's work file refuses deletion (its hold, or its own open
// handle, does not share it); a killed program's does not.
bool doshost::remove_unheld(const std::string& path) { return DeleteFileW(utf16_of(path).c_str()) != 0; }
