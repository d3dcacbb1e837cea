// The directory one DOS call works in, on Windows: reached by its path (the
// host's own calls take paths), so every call here is the path call of the
// name in the directory.
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/codepage/cp437_unicode.h"

namespace doshost {

Dir::~Dir() = default;

bool open_dir_beneath(const std::string&, const std::vector<std::string>&, size_t, Dir&) { return false; }

void hold_dir(const std::string& path, Dir& out) {
    out.path = path;
    out.listed = false;
    out.names.clear();
}

std::string path_in(const Dir& dir, const std::string& name) {
    if (name.empty()) return dir.path;
    return join(dir.path, name);
}

int probe_in(const Dir& dir, const std::string& name, Entry& out) { return probe_path(path_in(dir, name), out); }

bool match_in(Dir& dir, const std::string& name, std::string& found, bool& is_link) {
    // Windows finds the name in its own cases; a listing finds it in those
    // code page 437 pairs that Windows does not.
    Entry e;
    found = cp437_host_name(name);
    if (probe_in(dir, found, e) != PROBE_FOUND) {
        found = match_name_nocase(dir.path, name);
        if (found.empty() || probe_in(dir, found, e) != PROBE_FOUND) return false;
    }
    is_link = e.is_link;
    return true;
}

int open_in(const Dir& dir, const std::string& name, unsigned dos_flags) {
    // Windows opens through a link: the name is looked at first.
    Entry e;
    if (!name.empty() && probe_in(dir, name, e) == PROBE_FOUND && e.is_link) {
        dos_set_last_error(DOS_ERR_ACCESS_DENIED);
        return -1;
    }
    return open_file(path_in(dir, name), dos_flags);
}

bool make_dir_in(const Dir& dir, const std::string& name) { return make_dir(path_in(dir, name)); }

bool rename_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to, bool replace) {
    return replace ? rename_replace(path_in(from_dir, from), path_in(to_dir, to))
                   : rename_noreplace(path_in(from_dir, from), path_in(to_dir, to));
}

bool list_in(const Dir& dir, std::vector<Entry>& out, bool (*want)(const char* name, const void* context),
             const void* context) {
    if (!list_dir(dir.path, out)) return false;
    if (!want) return true;
    std::vector<Entry> kept;
    for (Entry& e : out)
        if (want(e.name.c_str(), context)) kept.push_back(std::move(e));
    out = std::move(kept);
    return true;
}

}  // namespace doshost
