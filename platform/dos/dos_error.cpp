// The DOS error of the last failed call, the host errno to DOS error table,
// and fault injection for tests (dos_fault_set, DOSFS_FAULTS).
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Each thread has its own last error, as each caller asks about its own call.
thread_local int g_last_error = DOS_ERR_NONE;
thread_local bool g_race_due = false;

struct Fault {
    bool active = false;
    int nth = 0;      // 0: every call
    int seen = 0;
    int error = DOS_ERR_ACCESS_DENIED;
};

// The injected faults are counted across threads: a sort merges on several.
std::recursive_mutex g_fault_mutex;  // the environment setting is read under it
Fault g_faults[static_cast<int>(DosCall::Count)];
bool g_env_read = false;

const char* const kCallNames[] = {"open", "read", "write", "close", "mkdir", "rmdir",
                                  "unlink", "rename", "find", "stat"};
static_assert(sizeof(kCallNames) / sizeof(kCallNames[0]) == static_cast<size_t>(DosCall::Count));

void read_env_faults() {
    g_env_read = true;
    if (const char* env = std::getenv("DOSFS_FAULTS")) dos_fault_from_text(env);
}

}  // namespace

int dos_last_error() { return g_last_error; }
void dos_set_last_error(int code) { g_last_error = code; }

void dos_fault_set(DosCall call, int nth, int dos_error) {
    std::lock_guard<std::recursive_mutex> lock(g_fault_mutex);
    Fault& f = g_faults[static_cast<int>(call)];
    f.active = true;
    f.nth = nth;
    f.seen = 0;
    f.error = dos_error;
    g_env_read = true;   // a test's own setting wins over the environment
}

int dos_fault_from_text(const char* text) {
    std::string spec(text ? text : "");
    int taken = 0;
    size_t start = 0;
    while (start < spec.size()) {
        size_t end = spec.find(',', start);
        if (end == std::string::npos) end = spec.size();
        std::string item = spec.substr(start, end - start);
        start = end + 1;
        size_t c1 = item.find(':');
        size_t c2 = c1 == std::string::npos ? c1 : item.find(':', c1 + 1);
        if (c2 == std::string::npos) continue;
        std::string name = item.substr(0, c1);
        std::string nth_text = item.substr(c1 + 1, c2 - c1 - 1);
        std::string error_text = item.substr(c2 + 1);
        if (nth_text.empty() || error_text.empty() ||
            nth_text.find_first_not_of("0123456789") != std::string::npos ||
            (error_text.find_first_not_of("0123456789") != std::string::npos && error_text != "kill" &&
             error_text != "term" && error_text != "race") ||
            nth_text.size() > 9 || error_text.size() > 9)
            continue;
        int nth = std::atoi(nth_text.c_str());
        int error = std::atoi(error_text.c_str());
        if (error_text == "kill") error = DOS_FAULT_KILL;
        if (error_text == "term") error = DOS_FAULT_TERM;
        if (error_text == "race") error = DOS_FAULT_RACE;
        for (int i = 0; i < static_cast<int>(DosCall::Count); ++i) {
            if (name == kCallNames[i] && error != 0) {
                dos_fault_set(static_cast<DosCall>(i), nth, error);
                ++taken;
            }
        }
    }
    return taken;
}

void dos_fault_clear() {
    std::lock_guard<std::recursive_mutex> lock(g_fault_mutex);
    for (Fault& f : g_faults) f = Fault{};
    g_env_read = true;
}

bool dos_fault_hit(DosCall call) {
    int error;
    {
        std::lock_guard<std::recursive_mutex> lock(g_fault_mutex);
        if (!g_env_read) read_env_faults();
        Fault& f = g_faults[static_cast<int>(call)];
        if (!f.active) return false;
        ++f.seen;
        if (f.nth != 0 && f.seen != f.nth) return false;
        if (f.nth != 0) f.active = false;
        error = f.error;
    }
    if (error == DOS_FAULT_KILL) {  // a crash at this very call
#ifdef SIGKILL
        std::raise(SIGKILL);
#endif
        std::_Exit(137);
    }
    if (error == DOS_FAULT_TERM) std::raise(SIGTERM);  // an interrupt at this very call
    if (error == DOS_FAULT_RACE) {  // the call goes on: another program is about to win it
        g_race_due = call == DosCall::Mkdir;
        return false;
    }
    g_last_error = error;
    return true;
}

bool dos_fault_race_due() {
    const bool due = g_race_due;
    g_race_due = false;
    return due;
}

int dos_error_from_errno(int err) {
    switch (err) {
    case 0: return DOS_ERR_NONE;
    case ENOENT: return DOS_ERR_FILE_NOT_FOUND;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return DOS_ERR_PATH_NOT_FOUND;
    case EMFILE: case ENFILE: return DOS_ERR_TOO_MANY_OPEN_FILES;
    case EBADF: return DOS_ERR_INVALID_HANDLE;
    case ENOMEM: return DOS_ERR_NOT_ENOUGH_MEMORY;
    case EXDEV: return DOS_ERR_NOT_SAME_DEVICE;
    case EEXIST: return DOS_ERR_FILE_EXISTS;
    case ENOSPC: return DOS_ERR_DISK_FULL;
    case EBUSY: return DOS_ERR_CURRENT_DIRECTORY;
    case EIO: return DOS_ERR_WRITE_FAULT;
    default: return DOS_ERR_ACCESS_DENIED;   // EACCES, EPERM, EISDIR, EROFS, ENOTEMPTY, ...
    }
}

// Host routines that read only what every host has (errno, the environment).
namespace doshost {

void set_error_from_host() { dos_set_last_error(dos_error_from_errno(errno)); }

std::string network_dir() {
    const char* env = std::getenv("NWNET");
    return env ? host_text(env) : std::string();
}

}  // namespace doshost
