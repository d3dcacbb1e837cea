#include "platform/netware/bindery_index.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/netware/bindery.h"
#include "platform/netware/store.h"

namespace nwsim {

namespace {

namespace fs = std::filesystem;

std::string server_dir(const std::string& server) { return "bindery/" + store_key(server); }

std::string hex_text(uint32_t value, int digits) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%0*X", digits, value);
    return hex;
}

// The index's directory levels: by the top 16 bits, then the next 8.
std::string top_dir(const std::string& index, uint32_t top) { return index + "/" + hex_text(top, 4); }
std::string leaf_dir(const std::string& index, uint32_t id) {
    return top_dir(index, id >> 16) + "/" + hex_text((id >> 8) & 0xFF, 2);
}
std::string entry_path(const std::string& index, uint32_t id) { return leaf_dir(index, id) + "/" + hex_text(id, 8); }

bool parse_hex_name(const std::string& name, size_t digits, uint32_t& value) {
    if (name.size() != digits) return false;
    value = 0;
    for (char c : name) {
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// The names of a directory that are hex numbers of so many digits, from
// `lowest` on, in order (a writer's temporary files are no such names).
std::vector<uint32_t> numbers_in(const std::string& dir, size_t digits, uint32_t lowest) {
    std::vector<uint32_t> out;
    std::error_code ec;
    for (fs::directory_iterator it(store_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
        uint32_t value = 0;
        std::string name = it->path().filename().string();
        // A record being replaced may stand for a moment under its kept name only.
        if (name.size() == digits + 5 && name.compare(digits, 5, ".prev") == 0) name.resize(digits);
        if (parse_hex_name(name, digits, value) && value >= lowest) out.push_back(value);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string index_dir(const std::string& server) { return server_dir(server) + "/ids"; }

bool index_ready_in(const std::string& dir);

// The index directories of every server's bindery, each made first where
// it is missing, so that no object's ID goes unseen; false when one cannot
// be made (a record there is damaged, or the store cannot be written).
bool all_index_dirs(std::vector<std::string>& out) {
    out.clear();
    std::error_code ec;
    for (fs::directory_iterator it(store_path("bindery"), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_directory(kind)) continue;  // no server's bindery
        std::string dir = "bindery/" + it->path().filename().string();
        if (!index_ready_in(dir)) return false;
        out.push_back(dir + "/ids");
    }
    return true;
}

}  // namespace

bool bindery_index_set(const std::string& server, uint32_t id, const std::string& record_path) {
    std::string below = record_path.substr(std::min(record_path.size(), server_dir(server).size() + 1));
    return nwhost::write_file_atomic(store_path(entry_path(index_dir(server), id)), below + "\n");
}

std::string bindery_index_entry(const std::string& server, uint32_t id) {
    return entry_path(index_dir(server), id);
}

namespace {

// What writers put in an entry: "<type, 4 hex digits>/<key>.json" (keys
// hold no '.', '/' or backslash, so the path stays in the server's directory).
bool is_record_path(const std::string& text) {
    uint32_t type = 0;
    if (text.size() < 11 || text[4] != '/' || !parse_hex_name(text.substr(0, 4), 4, type)) return false;
    if (text.compare(text.size() - 5, 5, ".json") != 0) return false;
    for (size_t i = 5; i + 5 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F || c == '.' || c == '/' || c == '\\') return false;
    }
    return true;
}

}  // namespace

IndexEntry bindery_index_get(const std::string& server, uint32_t id, std::string& record_path) {
    std::string entry = bindery_index_entry(server, id);
    std::string text;
    if (!nwhost::read_record(store_path(entry), text)) {
        if (errno == ENOENT) return IndexEntry::Missing;
        store_report_unreadable(entry, errno);
        return IndexEntry::Damaged;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!is_record_path(text)) {
        store_report_damaged(entry, "not a record path of the server (\"0001/NAME.json\")");
        return IndexEntry::Damaged;
    }
    record_path = server_dir(server) + "/" + text;
    return IndexEntry::Found;
}

bool bindery_index_next(const std::string& server, uint64_t lowest, uint32_t& id) {
    if (lowest > 0xFFFFFFFFull) return false;
    std::string index = index_dir(server);
    uint32_t low = static_cast<uint32_t>(lowest);
    // IDs are handed out in order, so the next one is most often the very next number.
    if (nwhost::record_exists(store_path(entry_path(index, low)))) {
        id = low;
        return true;
    }
    // Then the rest of its own leaf, then the leaves after it.
    for (uint32_t found : numbers_in(leaf_dir(index, low), 8, low))
        if ((found >> 8) == (low >> 8)) {
            id = found;
            return true;
        }
    for (uint32_t top : numbers_in(index, 4, low >> 16)) {
        uint32_t from_middle = top == (low >> 16) ? ((low >> 8) & 0xFF) + 1 : 0;
        if (from_middle > 0xFF) continue;
        for (uint32_t middle : numbers_in(top_dir(index, top), 2, from_middle)) {
            uint32_t prefix = top << 16 | middle << 8;
            for (uint32_t found : numbers_in(top_dir(index, top) + "/" + hex_text(middle, 2), 8, prefix))
                if ((found >> 8) == (prefix >> 8)) {
                    id = found;
                    return true;
                }
        }
    }
    return false;
}

namespace {

// How many entries an index holds where lookups find them.
size_t entry_count(const std::string& index) {
    size_t count = 0;
    for (uint32_t top : numbers_in(index, 4, 0))
        for (uint32_t middle : numbers_in(top_dir(index, top), 2, 0)) {
            uint32_t prefix = top << 16 | middle << 8;
            for (uint32_t id : numbers_in(top_dir(index, top) + "/" + hex_text(middle, 2), 8, prefix))
                if ((id >> 8) == (prefix >> 8)) ++count;
        }
    return count;
}

// Whether the index of the bindery in dir has an entry for each record: a
// directory of its own (no link to another's) with as many entries as there
// are records. Names alone are counted, so that this costs a listing of each
// directory, not a read of each file. More entries than records are left by
// writers that died between entry and record, and are cleared as well.
bool index_whole(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(store_path(dir + "/ids"), ec))) return false;
    bool listed = true;
    return entry_count(dir + "/ids") == bindery_record_count_in(dir, listed) && listed;
}

// Makes the index of the bindery in dir ("bindery/<key>") again from its
// records. One with a damaged record is not made: an index without that
// object would drop it for good, from scans and from the check of IDs in use.
bool index_rebuild(const std::string& dir) {
    std::string index = store_path(dir + "/ids");
    bool complete = true;
    std::vector<BinderyObject> objects = bindery_objects_in(dir, complete);
    if (!complete) return false;
    // Built beside and put in place whole, so that a build cut short leaves no half index.
    std::string building = index + ".new";
    nwhost::remove_tree(building);
    if (!nwhost::make_dirs(building)) return false;
    IdClaims claims;
    for (const auto& object : objects) {
        std::string entry = building + entry_path("", object.id);
        std::string below = object.path.substr(std::min(object.path.size(), dir.size() + 1));
        if (!store_claim_id(claims, object.id, object.path)) {
            nwhost::remove_tree(building);
            return false;
        }
        if (!nwhost::write_file_atomic(entry, below + "\n")) return false;
    }
    return store_put_index(building, index);
}

// Makes the index of the bindery in dir from its records when it does not
// hold each of them; under the store lock, as writers change both.
bool index_ready_in(const std::string& dir) {
    std::string index = store_path(dir + "/ids");
    if (store_whole_indexes().count(index)) return true;
    std::error_code ec;
    if (!fs::exists(store_path(dir), ec)) return true;  // no object yet: the first one makes it
    if (!index_whole(dir)) {
        StoreLockGuard lock;
        if (!lock.held()) return false;
        if (!index_whole(dir) && !index_rebuild(dir)) return false;
    }
    store_whole_indexes().insert(index);
    return true;
}

}  // namespace

bool bindery_index_ready(const std::string& server) { return index_ready_in(server_dir(server)); }

bool bindery_index_remake(const std::string& server) {
    const std::string dir = server_dir(server);
    if (!store_remade_indexes().insert(store_path(dir + "/ids")).second) return false;
    StoreLockGuard lock;
    if (!lock.held() || !index_rebuild(dir)) return false;
    store_whole_indexes().insert(store_path(dir + "/ids"));
    return true;
}

}  // namespace nwsim

namespace nwsim {

bool bindery_index_any_in(uint32_t from, uint32_t to) {
    if (from >= to) return false;
    std::vector<std::string> indexes;
    if (!all_index_dirs(indexes)) return true;  // not known to be free: taken as held
    for (const auto& index : indexes)
        // The range lies in at most two leaves: one listing each.
        for (uint32_t leaf : {from >> 8, (to - 1) >> 8}) {
            for (uint32_t id : numbers_in(leaf_dir(index, leaf << 8), 8, from))
                if ((id >> 8) == leaf && id < to) return true;
            if ((from >> 8) == ((to - 1) >> 8)) break;
        }
    return false;
}

uint32_t bindery_index_highest() {
    uint32_t highest = 0;
    std::vector<std::string> indexes;
    all_index_dirs(indexes);
    for (const auto& index : indexes) {
        // From the highest directory down to the first that holds an entry.
        std::vector<uint32_t> tops = numbers_in(index, 4, 0);
        bool found = false;
        for (auto top = tops.rbegin(); !found && top != tops.rend(); ++top) {
            std::vector<uint32_t> middles = numbers_in(top_dir(index, *top), 2, 0);
            for (auto middle = middles.rbegin(); !found && middle != middles.rend(); ++middle) {
                uint32_t prefix = *top << 16 | *middle << 8;
                std::vector<uint32_t> ids = numbers_in(top_dir(index, *top) + "/" + hex_text(*middle, 2), 8, prefix);
                for (auto id = ids.rbegin(); !found && id != ids.rend(); ++id)
                    if ((*id >> 8) == (prefix >> 8)) {
                        highest = std::max(highest, *id);
                        found = true;
                    }
            }
        }
    }
    return highest;
}

}  // namespace nwsim
