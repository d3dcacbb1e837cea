// Object IDs: the counter that hands them out, and the index from an NDS
// object's ID to its name. An ID is handed out only when no object holds it,
// and an index entry leads only to the object whose record carries its ID.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/netware/bindery_index.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

namespace nwsim {

namespace {

namespace fs = std::filesystem;

// IDs are taken from the shared counter in blocks, so that making many
// objects does not rewrite the counter file each time (replacing a file that
// was just written makes the file system flush it).
constexpr uint32_t kIdBlock = 64;
constexpr uint32_t kFirstId = 0x01000001;
constexpr uint32_t kIdsSpent = 0xFFFFFFFFu;  // the counter once every ID is handed out
uint32_t block_next = 0;
uint32_t block_limit = 0;

std::string id_entry(uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "ids/%08X", id);
    return name;
}

// The counter: the next ID to hand out. A network that has handed out no
// ID yet has none (the root object takes the first). A counter that is not
// an ID, or missing while objects have IDs, is damaged: no ID is handed out
// from it, as a guess could hand out one in use.
bool read_counter(uint32_t& next) {
    std::string text;
    if (!nwhost::read_record(store_path("next-id"), text)) {
        if (errno != ENOENT) {
            store_report_unreadable("next-id", errno);
            return false;
        }
        if (nwhost::record_exists(store_path("ids")) || nwhost::record_exists(store_path("nds.json"))) {
            store_report_damaged("next-id", "missing while objects have IDs");
            return false;
        }
        next = kFirstId;
        return true;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    uint32_t value = 0;
    if (text == "FFFFFFFF") value = kIdsSpent;
    else if (!store_parse_id(text, value)) {
        store_report_damaged("next-id", "not an object ID (1 to 8 hex digits, neither 0 nor FFFFFFFF)");
        return false;
    }
    next = value;
    return true;
}

}  // namespace

bool store_counter_sound() {
    uint32_t next = 0;
    return read_counter(next);
}

namespace {

bool write_counter(uint32_t next) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X\n", next);
    return nwhost::write_file_atomic(store_path("next-id"), hex);
}

// The record paths of the NDS objects ("nds.json", "nds/.../<key>.json"),
// by their names alone; a record being replaced may stand for a moment
// under its kept name only. Links to directories are not followed; listed
// is false when a directory could not be listed (named on stderr).
std::set<std::string> object_record_paths(bool& listed) {
    std::set<std::string> paths;
    if (nwhost::record_exists(store_path("nds.json"))) paths.insert("nds.json");
    std::error_code ec;
    std::string root = store_path("nds");
    fs::recursive_directory_iterator it(root, ec), end;
    listed = !ec || ec == std::errc::no_such_file_or_directory;
    for (; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() > 10 && file.compare(file.size() - 10, 10, ".json.prev") == 0) file.resize(file.size() - 5);
        if (file.size() < 6 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
        std::string below = it->path().parent_path().string();
        below.erase(0, std::min(below.size(), root.size()));
        // Windows joins the names it lists with '\'; record paths use '/' (keys hold neither).
        std::replace(below.begin(), below.end(), '\\', '/');
        paths.insert("nds" + below + "/" + file);
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
        store_report_damaged("nds", "cannot be listed whole (" + ec.message() + ")");
        listed = false;
    }
    return paths;
}

// How many entries the index holds by their names (8 hex digits).
size_t entry_count() {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(store_path("ids"), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() == 13 && name.compare(8, 5, ".prev") == 0) name.resize(8);  // being replaced
        if (name.size() == 8 && name.find_first_not_of("0123456789ABCDEF") == std::string::npos) names.insert(name);
    }
    return names.size();
}

// Whether the index has an entry for each record: a directory of its own
// (no link to another's) with as many entries as there are records, told
// from names alone. More entries than records are left by writers that died
// between entry and record, and are cleared as well.
bool index_whole(const std::set<std::string>& records) {
    std::error_code ec;
    if (records.empty()) return true;  // no object yet: the first one writes its entry
    if (!fs::is_directory(fs::symlink_status(store_path("ids"), ec))) return false;
    return entry_count() == records.size();
}

// Makes the index again from the records, whole. Not while a record cannot
// be read: an index without that object would drop its ID for good.
bool index_rebuild(const std::set<std::string>& records) {
    std::string index = store_path("ids"), building = index + ".new";
    nwhost::remove_tree(building);
    if (!nwhost::make_dirs(building)) return false;
    IdClaims claims;
    for (const auto& relative : records) {
        ObjectRecord record;
        int32_t rc = object_load_path(relative, record);
        if (rc == ERR_NO_SUCH_ENTRY) continue;
        if (rc != 0) {
            store_report_damaged(relative, "\"dn\" is not the full name of an object");  // said once, if not yet
            nwhost::remove_tree(building);
            return false;
        }
        uint32_t id = 0;
        const Json& text = record.json.contains("id") ? record.json["id"] : Json();
        if (!text.is_string() || !store_parse_id(text.get<std::string>(), id)) continue;  // holds no ID
        std::string entry = building + "/" + id_entry(id).substr(4);
        if (!store_claim_id(claims, id, relative) ||
            !nwhost::write_file_atomic(entry, dn_format(record.dn, false) + "\n")) {
            nwhost::remove_tree(building);
            return false;
        }
    }
    return store_put_index(building, index);
}

// Makes the index again from the records when it does not hold each of
// them, once per process; under the store lock, as writers change both.
bool index_ready() {
    std::string index = store_path("ids");
    if (store_whole_indexes().count(index)) return true;
    bool listed = true;
    if (!index_whole(object_record_paths(listed))) {
        StoreLockGuard lock;
        if (!lock.held()) return false;
        std::set<std::string> records = object_record_paths(listed);
        if (!listed) return false;
        if (!index_whole(records) && !index_rebuild(records)) return false;
    }
    store_whole_indexes().insert(index);
    return true;
}

// Whether no object holds an ID of [from, to): neither an NDS object (its
// index entry) nor a bindery object of any server.
bool ids_free(uint32_t from, uint32_t to) {
    if (!index_ready()) return false;  // not known to be free: taken as held
    for (uint32_t id = from; id < to; ++id)
        if (nwhost::record_exists(store_path(id_entry(id)))) return false;
    return !bindery_index_any_in(from, to);
}

// The highest ID any object holds (0: none).
uint32_t highest_id_in_use() {
    uint32_t highest = bindery_index_highest();
    std::error_code ec;
    for (fs::directory_iterator it(store_path("ids"), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() == 13 && name.compare(8, 5, ".prev") == 0) name.resize(8);  // being replaced
        uint32_t id = 0;
        if (name.size() == 8 && store_parse_id(name, id)) highest = std::max(highest, id);
    }
    return highest;
}

uint32_t block_end(uint32_t next) { return next < kIdsSpent - kIdBlock ? next + kIdBlock : kIdsSpent; }

// Whether an entry's text is a typed full name as writers write it.
bool entry_name(const std::string& text, Dn& dn) {
    if (!dn_parse_full(text, dn) || dn_format(dn, false) != text) return false;
    for (const auto& part : dn)
        if (part.type.empty()) return false;
    return true;
}

}  // namespace

void store_report_shared_id(const std::string& relative) {
    store_report_damaged(relative, "\"id\" is another object's ID too");
}

bool store_claim_id(IdClaims& claims, uint32_t id, const std::string& relative) {
    if (claims.emplace(id, relative).second) return true;
    store_report_shared_id(relative);
    return false;
}

uint32_t store_allocate_id() {
    if (block_next != 0 && block_next < block_limit) return block_next++;
    StoreLockGuard lock;
    if (!lock.held()) return 0;
    uint32_t next = 0;
    if (!read_counter(next) || next == kIdsSpent) return 0;
    if (!ids_free(next, block_end(next))) {
        // The counter was set back (by hand, or from an older copy of the
        // network): it goes on past the highest ID in use.
        uint32_t highest = highest_id_in_use();
        next = std::max(next, highest >= kIdsSpent - 1 ? kIdsSpent : highest + 1);
        if (next == kIdsSpent) {
            write_counter(kIdsSpent);
            return 0;
        }
        if (!ids_free(next, block_end(next))) return 0;
    }
    uint32_t limit = block_end(next);
    if (!write_counter(limit)) return 0;
    block_next = next + 1;
    block_limit = limit;
    return next;
}

bool store_reserve_id(uint32_t id) {
    if (!store_id_usable(id)) return false;
    StoreLockGuard lock;
    if (!lock.held()) return false;
    if (id >= block_next && id < block_limit) block_next = block_limit = 0;  // the block is spoilt: take a new one
    uint32_t next = 0;
    if (!read_counter(next)) return false;
    if (id < next) return true;
    return write_counter(id + 1);
}

void store_forget_ids() { block_next = block_limit = 0; }

void store_forget_indexes() {
    store_whole_indexes().clear();
    store_remade_indexes().clear();
}

bool id_index_set(uint32_t id, const Dn& dn) {
    return nwhost::write_file_atomic(store_path(id_entry(id)), dn_format(dn, false) + "\n");
}

namespace {

// Makes the NDS index again from the records, under the store lock, once
// per process: an entry that leads to a sound record of another ID is index
// damage. False when it was made again already or cannot be made.
bool index_remake() {
    if (!store_remade_indexes().insert(store_path("ids")).second) return false;
    StoreLockGuard lock;
    if (!lock.held()) return false;
    bool listed = true;
    std::set<std::string> records = object_record_paths(listed);
    if (!listed || !index_rebuild(records)) return false;
    store_whole_indexes().insert(store_path("ids"));
    return true;
}

}  // namespace

int32_t id_index_find(uint32_t id, ObjectRecord& out) {
    if (!index_ready()) return ERR_STORE_FAILURE;
    std::string entry = id_entry(id);
    std::string text;
    if (!nwhost::read_record(store_path(entry), text)) {
        if (errno == ENOENT) return ERR_NO_SUCH_ENTRY;
        store_report_unreadable(entry, errno);
        return ERR_STORE_FAILURE;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    Dn dn;
    if (!entry_name(text, dn)) {
        store_report_damaged(entry, "not a typed full name");
        return ERR_STORE_FAILURE;
    }
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc == ERR_NO_SUCH_ENTRY && !dn.empty() && !nwhost::record_exists(store_path(object_record_path(dn)))) {
        // A writer that died between the entry and the record left an entry
        // for an object under one that is there; any other names no object.
        Dn parent(dn.begin() + 1, dn.end());
        if (nwhost::record_exists(store_path(object_record_path(parent)))) return ERR_NO_SUCH_ENTRY;
        store_report_damaged(entry, "names " + text + ", which is not in the tree");
        return ERR_STORE_FAILURE;
    }
    if (rc == ERR_NO_SUCH_ENTRY) {
        store_report_damaged(entry, "names " + text + ", whose record is another object's");
        return ERR_STORE_FAILURE;
    }
    if (rc != 0) return rc;
    uint32_t carried = 0;
    const Json& carried_text = record.json.contains("id") ? record.json["id"] : Json();
    const bool carries = carried_text.is_string() && store_parse_id(carried_text.get<std::string>(), carried);
    if (carries && carried != id) {
        // A sound record of another ID: the entry is wrong, and the records
        // are the truth. The index is made again from them, and looked at once more.
        if (index_remake()) {
            store_report_index_mended(entry, "names " + text + ", which carries another ID");
            return id_index_find(id, out);
        }
    }
    if (!carries || carried != id) {
        store_report_damaged(entry, "names " + text + ", whose record does not carry this ID");
        return ERR_STORE_FAILURE;
    }
    out = std::move(record);
    return 0;
}

int32_t object_id_checked(const ObjectRecord& record, uint32_t& id) {
    uint32_t carried = 0;
    const Json& carried_text = record.json.contains("id") ? record.json["id"] : Json();
    if (!carried_text.is_string() || !store_parse_id(carried_text.get<std::string>(), carried)) return ERR_NO_SUCH_ENTRY;
    if (!index_ready()) return ERR_STORE_FAILURE;
    std::string text;
    bool read = nwhost::read_record(store_path(id_entry(carried)), text);
    if (!read && errno != ENOENT) {
        // The entry is there but is no file of an entry's kind: it is the damage.
        store_report_unreadable(id_entry(carried), errno);
        return ERR_STORE_FAILURE;
    }
    if (read && !text.empty() && text.back() == '\n') text.pop_back();
    if ((!read || text != dn_format(record.dn, false)) && index_remake()) {
        // Its entry was wrong (swapped or copied): made again from the records.
        read = nwhost::read_record(store_path(id_entry(carried)), text);
        if (read && !text.empty() && text.back() == '\n') text.pop_back();
        if (read && text == dn_format(record.dn, false))
            store_report_index_mended(id_entry(carried), "did not lead to " + text + ", which carries its ID");
    }
    if (!read || text != dn_format(record.dn, false)) {
        store_report_damaged(object_record_path(record.dn), "\"id\" is not the ID the index has for it");
        return ERR_STORE_FAILURE;
    }
    id = carried;
    return 0;
}

}  // namespace nwsim
