// The journal of a change made of many writes (host.h): each write is
// recorded as the host's calls make it, with what it replaced, so that the
// writes can be undone in reverse order. The same on every host.
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/netware/dead_temps.h"
#include "platform/netware/host.h"
#include "platform/netware/host_primitives.h"

namespace nwhost {

namespace {

namespace fs = std::filesystem;

enum class ChangeKind { Wrote, MadeDir, Renamed, SetAside };

struct Change {
    ChangeKind kind;
    std::string path;   // the name changed: the file, the directory made, the name renamed to, the tree removed
    std::string other;  // Renamed: the name it had; SetAside: the name it stands under meanwhile
    OldContent old;     // Wrote, Renamed: what stood at path before
};

bool recording = false;
std::vector<Change> changes;
unsigned set_aside_count = 0;

// Puts back what stood at path: the old bytes whole, or nothing.
bool put_back(const std::string& path, const OldContent& old) {
    std::error_code ec;
    if (!old.present || old.kept) {
        fs::remove(path, ec);
        if (ec) return false;
    }
    if (!old.present) return true;
    return write_file_atomic(old.kept ? kept_record_path(path) : path, old.bytes);
}

bool undo(const Change& change) {
    std::error_code ec;
    switch (change.kind) {
    case ChangeKind::Wrote:
        return put_back(change.path, change.old);
    case ChangeKind::MadeDir:
        // Only when empty again: what else stands in it was not made by the change.
        if (fs::is_directory(fs::symlink_status(change.path, ec)) && fs::is_empty(change.path, ec))
            fs::remove(change.path, ec);
        return true;
    case ChangeKind::Renamed:
        return rename_file(change.path, change.other) && put_back(change.path, change.old);
    case ChangeKind::SetAside:
        fs::rename(change.other, change.path, ec);
        return !ec;
    }
    return false;
}

}  // namespace

bool journal_recording() { return recording; }

bool journal_capture(const std::string& path, bool with_kept, OldContent& out) {
    out = OldContent{};
    if (read_file_here(path, out.bytes)) {
        out.present = true;
        return true;
    }
    if (errno != ENOENT) return false;
    if (!with_kept) return true;
    if (read_file_here(kept_record_path(path), out.bytes)) {
        out.present = out.kept = true;
        return true;
    }
    return errno == ENOENT;
}

void journal_wrote(const std::string& path, OldContent old) {
    changes.push_back({ChangeKind::Wrote, path, "", std::move(old)});
}

void journal_renamed(const std::string& from, const std::string& to, OldContent old) {
    changes.push_back({ChangeKind::Renamed, to, from, std::move(old)});
}

void journal_dir_made(const std::string& path) {
    if (recording) changes.push_back({ChangeKind::MadeDir, path, "", {}});
}

bool remove_tree(const std::string& path) {
    std::error_code ec;
    if (!recording) {
        fs::remove_all(path, ec);
        return !ec;
    }
    if (!fs::exists(fs::symlink_status(path, ec))) return !ec;
    // Moved aside under a name of this process, and removed once the change is kept.
    const std::string aside =
        path + ".undo" + std::to_string(process_id()) + "." + std::to_string(++set_aside_count);
    fs::rename(path, aside, ec);
    if (ec) return false;
    changes.push_back({ChangeKind::SetAside, path, aside, {}});
    return true;
}

void journal_begin() {
    changes.clear();
    recording = true;
}

void journal_commit() {
    recording = false;
    std::error_code ec;
    for (const Change& change : changes)
        if (change.kind == ChangeKind::SetAside) fs::remove_all(change.other, ec);
    changes.clear();
}

bool journal_roll_back() {
    recording = false;
    std::vector<Change> done;
    done.swap(changes);
    bool whole = true;
    for (auto change = done.rbegin(); change != done.rend(); ++change)
        if (!undo(*change)) whole = false;
    // Directories this process found free of leftovers may be gone now.
    forget_temps_cleared();
    return whole;
}

bool write_file_atomic(const std::string& path, const std::string& bytes) {
    if (!journal_recording()) return replace_whole(path, bytes);
    OldContent old;
    if (!journal_capture(path, true, old) || !replace_whole(path, bytes)) return false;
    journal_wrote(path, std::move(old));
    return true;
}

}  // namespace nwhost
