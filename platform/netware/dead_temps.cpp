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

namespace {

std::set<std::string>& cleared_dirs() {
    static std::set<std::string> cleared;
    return cleared;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void clear_dead_temps(const std::string& dir) {
    if (!lock_held_here() || !cleared_dirs().insert(dir).second) return;
    std::error_code ec;
    const std::filesystem::path listed = fs_path(dir);
    for (std::filesystem::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = fs_text(it->path().filename());
        long pid = temp_writer_pid(name);
        std::error_code ignored;
        if (pid > 0 && pid != process_id() && process_ended(pid)) {
            std::filesystem::remove(it->path(), ignored);
        } else if (ends_with(name, ".prev") && it->is_regular_file(ignored)) {
            // Old content kept beside its record by a writer that died
            // before removing it; one without its record is still read.
            std::string record = fs_text(it->path());
            record.resize(record.size() - 5);
            if (kept_record_path(record) == fs_text(it->path()) &&
                std::filesystem::is_regular_file(fs_path(record), ignored))
                std::filesystem::remove(it->path(), ignored);
        }
    }
}

void mark_temps_cleared(const std::string& dir) { cleared_dirs().insert(dir); }

void forget_temps_cleared() { cleared_dirs().clear(); }

}  // namespace nwhost
