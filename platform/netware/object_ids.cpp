// Object IDs: the counter that hands them out, and the index from an NDS
// object's ID to its name. An ID is handed out only when no object holds it,
// and an index entry leads only to the object whose record carries its ID.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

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

bool write_counter(uint32_t next) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X\n", next);
    return nwhost::write_file_atomic(store_path("next-id"), hex);
}

// Whether no object holds an ID of [from, to): neither an NDS object (its
// index entry) nor a bindery object of any server.
bool ids_free(uint32_t from, uint32_t to) {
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

bool id_index_set(uint32_t id, const Dn& dn) {
    return nwhost::write_file_atomic(store_path(id_entry(id)), dn_format(dn, false) + "\n");
}

int32_t id_index_find(uint32_t id, ObjectRecord& out) {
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
    if (!carried_text.is_string() || !store_parse_id(carried_text.get<std::string>(), carried) || carried != id) {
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
    std::string text;
    bool read = nwhost::read_record(store_path(id_entry(carried)), text);
    if (!read && errno != ENOENT) {
        // The entry is there but is no file of an entry's kind: it is the damage.
        store_report_unreadable(id_entry(carried), errno);
        return ERR_STORE_FAILURE;
    }
    if (read && !text.empty() && text.back() == '\n') text.pop_back();
    if (!read || text != dn_format(record.dn, false)) {
        store_report_damaged(object_record_path(record.dn), "\"id\" is not the ID the index has for it");
        return ERR_STORE_FAILURE;
    }
    id = carried;
    return 0;
}

}  // namespace nwsim
