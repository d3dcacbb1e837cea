// Finding and clearing the temporary files of killed store writers (see
// dead_temps.h); the host says whether a process has ended.
#include "platform/netware/dead_temps.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/netware/host.h"

namespace nwhost {

long temp_writer_pid(const std::string& name) {
    // "<record>.tmp<pid>" of a record writer, "<value>.tmp<pid>.<n>" of a
    // stream writer (one process may write several values at once).
    size_t at = name.rfind(".tmp");
    if (at == std::string::npos) return 0;
    size_t end = name.size();
    size_t dot = name.find('.', at + 4);
    if (dot != std::string::npos) {
        if (dot + 1 >= name.size()) return 0;
        for (size_t i = dot + 1; i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return 0;
        end = dot;
    }
    if (at + 4 >= end) return 0;
    long pid = 0;
    for (size_t i = at + 4; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

void clear_dead_temps(const std::string& dir) {
    static std::set<std::string> cleared;
    if (!lock_held_here() || !cleared.insert(dir).second) return;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        long pid = temp_writer_pid(it->path().filename().string());
        if (pid > 0 && pid != process_id() && process_ended(pid)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace nwhost
