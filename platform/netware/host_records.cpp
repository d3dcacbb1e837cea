// Reading records that write_file_atomic replaces, on every host.
#include <cerrno>
#include <string>

#include "platform/netware/host.h"
#include "platform/netware/host_primitives.h"

namespace nwhost {

// A replacement in progress frees the name only between two renames, with
// the old content beside it; once that is removed the new content is in
// place. So a missing name, then missing old content, means a third look
// settles it, unless this process holds the store lock, which every writer
// holds: then no replacement runs and two looks settle it.
bool read_record(const std::string& path, std::string& out) {
    if (read_record_file(path, out)) return true;
    if (errno != ENOENT) return false;
    if (read_record_file(kept_record_path(path), out)) return true;
    if (errno != ENOENT || lock_held_here()) return false;
    return read_record_file(path, out);
}

bool record_exists(const std::string& path) {
    if (anything_at(path)) return true;
    if (errno != ENOENT) return false;
    if (anything_at(kept_record_path(path))) return true;
    if (errno != ENOENT || lock_held_here()) return false;
    return anything_at(path);
}

}  // namespace nwhost
