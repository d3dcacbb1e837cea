// Bindery calls and the bindery records behind them.
#include "platform/netware/bindery.h"
#include "platform/netware/bindery_index.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/netware/connections.h"
#include "platform/netware/internal.h"
#include "platform/netware/wildcard.h"

using namespace nwsim;

namespace nwsim {

namespace {

namespace fs = std::filesystem;

// The type is written as four upper-case hex digits, the one form type_of_dir accepts: type 1
// gives "0001", type 0x4B gives "004B". A change here must be made there as well, or the listing
// passes the directory over.
std::string type_dir(const std::string& server, uint16_t type) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", type);
    return "bindery/" + store_key(server) + "/" + hex;
}

// The result is relative to the store, and it is also the text the ID index holds. indexed_object
// and checked_id compare such paths as plain strings, so a path put together in another way would
// read as damage.
std::string record_path(const std::string& server, const std::string& name, uint16_t type) {
    return type_dir(server, type) + "/" + store_key(name) + ".json";
}

// 0 stands for "no ID": a missing field, a value that is not text and text without hex digits all
// give it. The text "2A" gives 42.
uint32_t id_value(const Json& text) {
    return text.is_string() ? static_cast<uint32_t>(std::strtoul(text.get<std::string>().c_str(), nullptr, 16)) : 0;
}

bool match_wild(const char* pattern, const char* text) {
    return wild_match(pattern, text, WildQuestion::AnyOne);
}

// NW_MAX_OBJECT_NAME_LEN counts the terminating zero (copy_name uses it as a buffer size), so a
// name of that very length is refused. false covers a missing record and a damaged one alike;
// load_failure tells them apart.
bool load_object(const std::string& server, const std::string& name, uint16_t type, Json& out) {
    if (name.empty() || name.size() >= NW_MAX_OBJECT_NAME_LEN) return false;
    return store_read_json(record_path(server, name, type), out) && out.is_object();
}

// Why an object could not be loaded: missing, or its record is damaged.
NWCCODE load_failure(const std::string& server, const std::string& name, uint16_t type) {
    // The length test is the one load_object makes, so a name that can have no record is reported
    // as no such object without a look at the store.
    bool exists = !name.empty() && name.size() < NW_MAX_OBJECT_NAME_LEN &&
                  nwhost::record_exists(store_path(record_path(server, name, type)));
    return exists ? NWE_FAILURE : NWE_NO_SUCH_OBJECT;
}

// The type a type directory's name (4 hex digits) stands for.
bool type_of_dir(const std::string& dir, uint16_t& type) {
    // Lower-case letters are refused too, since type_dir writes none.
    if (dir.size() != 4) return false;
    type = 0;
    for (char c : dir) {
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        // Builds the number digit by digit from the left: for "004B" type goes 0, 0, 4, 0x4B.
        type = static_cast<uint16_t>(type << 4 | digit);
    }
    return true;
}

// The object an ID's index entry names, with its record: 0,
// NWE_NO_SUCH_OBJECT (no entry, or one whose record its writer never
// wrote), or NWE_FAILURE when the entry or the record is damaged (named on
// stderr): an entry leading to a record that carries another ID, or a
// record whose name or type is not the one its place is for.
uint16_t indexed_object(const std::string& server, uint32_t id, BinderyObject& out, Json& record) {
    std::string path;
    IndexEntry entry = bindery_index_get(server, id, path);
    if (entry != IndexEntry::Found) return entry == IndexEntry::Missing ? NWE_NO_SUCH_OBJECT : NWE_FAILURE;
    // A path that cannot be read is damage only when something stands there; an entry with nothing
    // behind it counts as no object.
    if (!store_read_json(path, record) || !record.is_object())
        return nwhost::record_exists(store_path(path)) ? NWE_FAILURE : NWE_NO_SUCH_OBJECT;
    // A record without an ID gives 0 here. That is no reason to remake the index, because such a
    // record cannot say which entry it belongs to; it goes on to the damage report below.
    uint32_t carried = id_value(record["id"]);
    if (carried != id && carried != 0) {
        // A sound record of another ID: the entry is wrong, and the records
        // are the truth. The index is made again from them, and looked at once more.
        if (bindery_index_remake(server)) {
            store_report_index_mended(bindery_index_entry(server, id), "names " + path + ", which carries another ID");
            return indexed_object(server, id, out, record);
        }
    }
    if (carried != id) {
        // The entry leads to an object that has an entry of its own, or the
        // record's ID was changed.
        std::string back;
        // Settles which side to blame. Say the entry for ID 5 names a record that carries 7: if
        // the entry for 7 names the same record, that record and its entry agree and the entry for
        // 5 is reported; otherwise the record is.
        if (bindery_index_get(server, carried, back) == IndexEntry::Found && back == path)
            store_report_damaged(bindery_index_entry(server, id), "names " + path + ", which carries another ID");
        else
            store_report_damaged(path, "\"id\" is not the ID the bindery's index has for it");
        return NWE_FAILURE;
    }
    std::string name = record.value("name", "");
    uint16_t type = record.value("type", uint16_t{0});
    // The path is built again from the record's own name and type and must come out as the path
    // that led here. This catches a record file that was copied or moved to another object's
    // place.
    if (name.empty() || name.size() >= NW_MAX_OBJECT_NAME_LEN || record_path(server, name, type) != path) {
        store_report_damaged(path, "\"name\" or \"type\" is not the object its place is for");
        return NWE_FAILURE;
    }
    // out is filled only once every test has passed, so a failing call leaves it as it was; record
    // may already hold what was read.
    out.name = name;
    out.type = type;
    out.id = id;
    out.path = path;
    return 0;
}

// The ID a record loaded by name carries, when the index leads it back to
// that record; one the index gives another object is damaged.
bool checked_id(const std::string& server, const std::string& path, const Json& record, uint32_t& id) {
    uint32_t carried = id_value(record.value("id", Json()));
    std::string back;
    // Asks the index anew at each call, so the call after a remake sees the remade entries and not
    // the earlier answer.
    auto leads_back = [&] { return bindery_index_get(server, carried, back) == IndexEntry::Found && back == path; };
    if (carried != 0 && !leads_back() && bindery_index_remake(server) && leads_back()) {
        // Its entry was wrong (swapped or copied): made again from the records.
        store_report_index_mended(bindery_index_entry(server, carried),
                                  "did not lead to " + path + ", which carries its ID");
        id = carried;
        return true;
    }
    // Reached when the entry was right from the start, or when no remake put it right. The first
    // case passes this test; in the others id stays untouched and the caller gets false.
    if (carried == 0 || !leads_back()) {
        store_report_damaged(path, "\"id\" is not the ID the bindery's index has for it");
        return false;
    }
    id = carried;
    return true;
}

// Looks for the server among the names under "access" in the workstation's record; the first match
// that holds a number decides. Without one the connection has supervisor level for both reading
// and writing. The record is loaded again at each call, so a changed level applies to the next
// test.
uint8_t access_level(NWCONN_HANDLE conn) {
    Json workstation;
    std::string server = connection_server(conn);
    if (workstation_load(workstation) && workstation.contains("access")) {
        for (auto it = workstation["access"].begin(); it != workstation["access"].end(); ++it)
            if (names_equal(it.key(), server) && it.value().is_number()) return it.value().get<uint8_t>();
    }
    return BS_SUPER_READ | BS_SUPER_WRITE;
}

// An object's or property's security byte (0x31, the usual one, where a
// record has none).
uint8_t security_of(const Json& entry) { return entry.value("security", uint8_t{0x31}); }

// Read security is the low half of a security byte, write security the high
// half; the connection's access level must reach the half that applies.
bool level_reaches_read(NWCONN_HANDLE conn, const Json& entry) {
    // The halves are compared as numbers, so a higher level reaches all that a lower one does.
    // With security 0x31, reading needs 1 and writing needs 3: a level of 0x22 may read, but falls
    // short for writing.
    return (access_level(conn) & 0x0F) >= (security_of(entry) & 0x0F);
}

// out may be null; otherwise it must have room for NW_MAX_OBJECT_NAME_LEN bytes. The text is cut
// to fit and is zero-terminated.
void copy_name(char* out, const std::string& name) {
    if (out) std::snprintf(out, NW_MAX_OBJECT_NAME_LEN, "%s", name.c_str());
}

}  // namespace

// The calls carry object types with the two bytes exchanged: 0x0100 from a caller is type 1 in the
// records. Swapping twice gives the value back, so the same function serves for types handed out.
uint16_t bindery_type_from_call(uint16_t call_type) {
    return static_cast<uint16_t>((call_type >> 8) | (call_type << 8));
}

// Drops the completeness flag: a caller that must know whether damaged records were left out has
// to use bindery_objects_in.
std::vector<BinderyObject> bindery_objects(const std::string& server) {
    bool complete = true;
    return bindery_objects_in("bindery/" + store_key(server), complete);
}

namespace {

// The record paths of a bindery's objects ("bindery/<key>/<type>/<name>.json"),
// by their names alone: a record being replaced may stand for a moment under
// its kept name only. listed is false when a directory could not be listed
// (named on stderr).
std::vector<std::string> record_paths_in(const std::string& server_dir, bool& listed) {
    std::vector<std::string> paths;
    std::error_code ec;
    listed = true;
    // A directory that is not there counts as empty, since a server without objects need not have
    // one. Other errors clear listed, and what was gathered up to then is still returned.
    auto failed = [&](const std::string& dir, const std::error_code& error) {
        if (!error || error == std::errc::no_such_file_or_directory) return;
        store_report_damaged(dir, "cannot be listed whole (" + error.message() + ")");
        listed = false;
    };
    fs::directory_iterator it(store_path(server_dir), ec), end;
    // The error-code forms keep a failing directory read from throwing; the loop ends on the
    // error, which is then reported after it.
    for (; !ec && it != end; it.increment(ec)) {
        std::string dir = it->path().filename().string();
        uint16_t type = 0;
        std::error_code kind;
        if (!type_of_dir(dir, type) || !it->is_directory(kind)) continue;  // the ID index is no type
        std::vector<std::string> files;
        std::error_code in_ec;
        for (fs::directory_iterator in(it->path(), in_ec), end_in; !in_ec && in != end_in; in.increment(in_ec)) {
            std::string file = in->path().filename().string();
            // The kept name is cut back to the record's own: "BOB.json.prev" loses five characters
            // and becomes "BOB.json". The length test asks for at least one character before the
            // ending.
            if (file.size() > 10 && file.compare(file.size() - 10, 10, ".json.prev") == 0) file.resize(file.size() - 5);
            if (file.size() >= 6 && file.compare(file.size() - 5, 5, ".json") == 0) files.push_back(file);
        }
        failed(server_dir + "/" + dir, in_ec);
        // A record may stand under both names at once and must count once. unique drops only
        // neighbours that are equal, so the sort has to come first.
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
        for (const auto& file : files) paths.push_back(server_dir + "/" + dir + "/" + file);
    }
    failed(server_dir, ec);
    return paths;
}

}  // namespace

// Counts by file names without opening a record, so damaged records are counted too, unlike in
// bindery_objects_in.
size_t bindery_record_count_in(const std::string& server_dir, bool& listed) {
    return record_paths_in(server_dir, listed).size();
}

std::vector<BinderyObject> bindery_objects_in(const std::string& server_dir, bool& complete) {
    std::vector<BinderyObject> objects;
    for (const auto& relative : record_paths_in(server_dir, complete)) {
        Json record;
        if (!store_read_json(relative, record) || !record.is_object()) {
            if (errno != ENOENT) complete = false;  // damaged (named on stderr), not removed meanwhile
            continue;
        }
        // Takes the fields as the record gives them, with "" or 0 where one is missing. Neither
        // the place of the record nor the index is checked here, as indexed_object does; that
        // leaves the records usable as a source when the index itself is in doubt.
        BinderyObject object;
        object.name = record.value("name", "");
        object.type = record.value("type", uint16_t{0});
        object.id = id_value(record["id"]);
        object.path = relative;
        objects.push_back(object);
    }
    // Objects with the same ID, such as several with 0, come in no fixed order among themselves.
    std::sort(objects.begin(), objects.end(),
              [](const BinderyObject& a, const BinderyObject& b) { return a.id < b.id; });
    return objects;
}

// false means a missing object, a damaged one or an index that is not ready; a caller that has to
// tell these apart cannot use this.
bool bindery_find_id(const std::string& server, uint32_t id, BinderyObject& out) {
    Json record;
    return bindery_index_ready(server) && indexed_object(server, id, out, record) == 0;
}

namespace {

// The name is free in the server's bindery: 0, NWE_OBJECT_ALREADY_EXISTS or
// NWE_FAILURE (a bad name, a record there that cannot be read).
uint16_t name_free(const std::string& server, const std::string& name, uint16_t type) {
    if (name.empty() || name.size() >= NW_MAX_OBJECT_NAME_LEN) return NWE_FAILURE;
    if (!bindery_index_ready(server)) return NWE_FAILURE;
    Json existing;
    // The order matters: a record that loads is an existing object, while one that is there but
    // does not load must not be overwritten by a new object, so it gives a failure and not a free
    // name.
    if (load_object(server, name, type, existing)) return NWE_OBJECT_ALREADY_EXISTS;
    if (nwhost::record_exists(store_path(record_path(server, name, type)))) return NWE_FAILURE;  // damaged
    return 0;
}

// An ID belongs to one object: the bindery's own, or the NDS object it is.
uint16_t id_free(const std::string& server, uint32_t id, const Dn* nds) {
    ObjectRecord holder;
    int32_t held = id_index_find(id, holder);
    if (held == ERR_STORE_FAILURE) return NWE_FAILURE;
    // An NDS object holding the ID is a conflict unless it is the very object being bound, judged
    // by its formatted name. With nds null, any NDS holder blocks the ID.
    if (held == 0 && (!nds || dn_format(holder.dn, false) != dn_format(*nds, false))) return NWE_OBJECT_ALREADY_EXISTS;
    BinderyObject holder_object;
    Json holder_record;
    uint16_t bound = indexed_object(server, id, holder_object, holder_record);
    if (bound == 0) return NWE_OBJECT_ALREADY_EXISTS;
    // An index entry whose record is missing leaves the ID free, so one left by a create that
    // failed between its two writes does not block the ID.
    return bound == NWE_NO_SUCH_OBJECT ? 0 : NWE_FAILURE;
}

}  // namespace

// Makes the tests of bindery_create ahead of time. With id 0 only the name is tested, since the ID
// is yet to be allocated. The answer holds only while the store stays locked; a caller that acts
// on it later must expect bindery_create to refuse after all.
uint16_t bindery_check_create(const std::string& server, const std::string& name, uint16_t type, uint32_t id,
                              const Dn* nds) {
    StoreLockGuard lock;
    if (!lock.held()) return NWE_FAILURE;
    uint16_t rc = name_free(server, name, type);
    return rc != 0 || id == 0 ? rc : id_free(server, id, nds);
}

uint16_t bindery_create(const std::string& server, const std::string& name, uint16_t type, uint32_t id, const Dn* nds,
                        uint32_t* id_out) {
    // Held from the checks to the last write, so that no other program takes the name or ID in
    // between. bindery_check_create takes the lock again inside this one, so the guard has to
    // allow nesting.
    StoreLockGuard lock;
    if (!lock.held()) return NWE_FAILURE;
    // A given ID is checked before the counter is moved past it: a refusal changes nothing.
    if (uint16_t rc = bindery_check_create(server, name, type, id, nds); rc != 0) return rc;
    const bool given = id != 0;
    if (!given) id = store_allocate_id();
    else if (!store_reserve_id(id)) return NWE_FAILURE;
    if (id == 0) return NWE_FAILURE;
    // An ID from the counter is tested against the objects too, as the counter may lag behind IDs
    // already in use. A given ID had this test above. A refusal here does not give the allocated
    // number back.
    if (uint16_t rc = given ? 0 : id_free(server, id, nds); rc != 0) return rc;
    // The name goes in as name_key forms it, which is also how NWScanObject prepares its pattern;
    // a name stored in another form could be missed by a scan.
    Json record = {{"name", name_key(name)}, {"type", type}, {"id", store_id_text(id)}, {"security", 0x31},
                   {"properties", Json::object()}};
    if (nds) record["nds"] = dn_format(*nds, false);
    // The index first: an entry without its record reads as no object.
    std::string path = record_path(server, name, type);
    // The path written to the index and the one the record is stored under must be the same
    // string, hence the single variable.
    if (!bindery_index_set(server, id, path) || !store_write_json(path, record)) return NWE_FAILURE;
    if (id_out) *id_out = id;
    return 0;
}

// Replaces the property whole, value and security, even when a set stood under that name, whose
// members are then lost. The lock spans the load and the write, so another program's change to the
// same record is not overwritten. No access level is tested here.
uint16_t bindery_set_item(const std::string& server, const std::string& name, uint16_t type,
                          const std::string& property, const std::string& bytes, uint8_t security) {
    StoreLockGuard lock;
    Json record;
    if (!lock.held()) return NWE_FAILURE;
    if (!load_object(server, name, type, record)) return NWE_NO_SUCH_OBJECT;
    std::string hex;
    // The byte must be unsigned: a negative char would be widened with its sign, and 0xE9 would
    // print as FFFFFFE9. The bytes "AB" are stored as "4142", which NWReadPropertyValue turns
    // back.
    for (unsigned char c : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", c);
        hex += pair;
    }
    record["properties"][upper(property)] = {{"set", false}, {"security", security}, {"value", hex}};
    return store_write_json(record_path(server, name, type), record) ? 0 : NWE_FAILURE;
}

uint16_t bindery_create_set(const std::string& server, const std::string& name, uint16_t type,
                            const std::string& property, uint8_t security) {
    StoreLockGuard lock;
    Json record;
    if (!lock.held()) return NWE_FAILURE;
    if (!load_object(server, name, type, record)) return NWE_NO_SUCH_OBJECT;
    // A property already there is kept as it is, members and security included, and the call still
    // succeeds. If it is an item and not a set, bindery_add_member later answers
    // NWE_PROPERTY_NOT_SET.
    if (!record["properties"].contains(upper(property)))
        record["properties"][upper(property)] = {{"set", true}, {"security", security}, {"members", Json::array()}};
    return store_write_json(record_path(server, name, type), record) ? 0 : NWE_FAILURE;
}

uint16_t bindery_add_member(const std::string& server, const std::string& name, uint16_t type,
                            const std::string& property, const std::string& member, uint16_t member_type) {
    StoreLockGuard lock;
    if (!lock.held() || !bindery_index_ready(server)) return NWE_FAILURE;
    Json record, member_record;
    if (!load_object(server, name, type, record)) return NWE_NO_SUCH_OBJECT;
    if (!load_object(server, member, member_type, member_record)) return NWE_NO_SUCH_OBJECT;
    uint32_t member_id = 0;
    // A set keeps only the members' IDs, never their names. The ID is therefore checked against
    // the index first, as a wrong one would make some other object the member.
    if (!checked_id(server, record_path(server, member, member_type), member_record, member_id)) return NWE_FAILURE;
    std::string key = upper(property);
    if (!record["properties"].contains(key)) return NWE_NO_SUCH_PROPERTY;
    // A reference into record, not a copy: the member added through it is what the write at the
    // end stores.
    Json& prop = record["properties"][key];
    if (!prop.value("set", false)) return NWE_PROPERTY_NOT_SET;
    std::string id = store_id_text(member_id);
    // Compared as numbers, so the same ID written with other letter case or leading zeros still
    // counts as a duplicate.
    for (const auto& m : prop["members"])
        if (id_value(m) == member_id) return NWE_MEMBER_ALREADY_EXISTS;
    prop["members"].push_back(id);
    return store_write_json(record_path(server, name, type), record) ? 0 : NWE_FAILURE;
}

// 0 stands for an empty set, but also for a missing object or property, an item property and a
// damaged member list. The count is read without the lock, so it is only that of the moment.
size_t bindery_set_size(const std::string& server, const std::string& name, uint16_t type,
                        const std::string& property) {
    Json record;
    if (!load_object(server, name, type, record)) return 0;
    const Json prop = record["properties"].is_object() ? record["properties"].value(upper(property), Json()) : Json();
    return prop.is_object() && prop.value("set", false) && prop["members"].is_array() ? prop["members"].size() : 0;
}

// The login name is first looked for as a bindery object of type 1, then the workstation's user as
// an NDS object. A bindery record that is found decides: if its ID does not hold up the result is
// 0, and the NDS object is not tried.
uint32_t bindery_login_id(const std::string& server) {
    std::string name = login_name();
    Json record;
    uint32_t id = 0;
    if (load_object(server, name, 1, record))
        return bindery_index_ready(server) && checked_id(server, record_path(server, name, 1), record, id) ? id : 0;
    Json workstation;
    Dn user;
    ObjectRecord nds;
    if (workstation_load(workstation) && dn_parse_full(workstation.value("user", ""), user) && object_load(user, nds) == 0 &&
        object_id_checked(nds, id) == 0)
        return id;
    // Returned as a plain 0 and not as id, which a failed check may have left with some value.
    return 0;
}

}  // namespace nwsim

NWCCODE NWScanObject(NWCONN_HANDLE conn, const char* searchName, nuint16 searchType, pnuint32 objID, pnstr8 objName,
                     pnuint16 objType, pnuint8 hasPropertiesFlag, pnuint8 objFlags, pnuint8 objSecurity) {
    int64_t forced = 0;
    // A forced result comes before the arguments are tested, so the name may still be null here
    // and is replaced by an empty one.
    if (fault_hit("NWScanObject", forced, {searchName ? searchName : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    // objID carries the scan's position in and the found ID out, so it cannot be left out as the
    // other outputs can.
    if (!searchName || !objID) return NWE_NO_SUCH_OBJECT;
    // FFFFFFFF starts the scan; each call goes on after the ID it was given.
    uint64_t lowest = *objID == 0xFFFFFFFFu ? 0 : uint64_t{NWLongSwap(*objID)} + 1;
    // 0xFFFF means any type from here on; the wild type is tested before the byte swap, which is
    // for real types.
    uint16_t wanted = searchType == OT_WILD ? 0xFFFF : bindery_type_from_call(searchType);
    // The workstation upper-cases the name before it reaches the server, as
    // the names in the bindery are.
    const std::string pattern = name_key(searchName);
    if (!bindery_index_ready(server)) return NWE_FAILURE;
    uint32_t id = 0;
    // lowest has 64 bits so that going on after ID FFFFFFFF gives 100000000 and ends the scan,
    // where 32 bits would wrap to 0 and start it over. A caller given ID 5 as 05000000 hands that
    // back, and the scan goes on at 6.
    for (; bindery_index_next(server, lowest, id); lowest = uint64_t{id} + 1) {
        BinderyObject object;
        Json record;
        uint16_t rc = indexed_object(server, id, object, record);
        // bindery_create writes the entry before the record, so an entry without a record is
        // normal and is stepped over.
        if (rc == NWE_NO_SUCH_OBJECT) continue;
        // A damaged entry or record ends the scan: a scan without the object would look complete.
        if (rc != 0) return rc;
        if (wanted != 0xFFFF && object.type != wanted) continue;
        if (!match_wild(pattern.c_str(), object.name.c_str())) continue;
        // Objects above the connection's read level are not shown.
        if (!level_reaches_read(conn, record)) continue;
        *objID = NWLongSwap(object.id);
        // The outputs are written only for an object that passed all tests; on an error or at the
        // end of the scan the caller's ID and buffers keep their contents.
        copy_name(objName, object.name);
        if (objType) *objType = bindery_type_from_call(object.type);
        if (hasPropertiesFlag) *hasPropertiesFlag = record["properties"].empty() ? 0 : 0xFF;
        if (objFlags) *objFlags = BF_STATIC;
        if (objSecurity) *objSecurity = security_of(record);
        return 0;
    }
    // Also the regular end of a scan: callers loop until they get this code.
    return NWE_NO_SUCH_OBJECT;
}

NWCCODE NWScanProperty(NWCONN_HANDLE conn, const char* objName, nuint16 objType, const char* searchPropertyName,
                       pnuint32 iterHandle, pnstr8 propertyName, pnuint8 propertyFlags, pnuint8 propertySecurity,
                       pnuint8 valueAvailable, pnuint8 moreFlag) {
    int64_t forced = 0;
    if (fault_hit("NWScanProperty", forced, {objName ? objName : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    if (!objName || !searchPropertyName || !iterHandle) return NWE_NO_SUCH_OBJECT;
    Json record;
    if (!load_object(server, objName, bindery_type_from_call(objType), record))
        return load_failure(server, objName, bindery_type_from_call(objType));
    // An object above the connection's read level is reported as absent, in line with
    // NWScanObject, which does not show it.
    if (!level_reaches_read(conn, record)) return NWE_NO_SUCH_OBJECT;
    uint32_t index = 0;
    // The handle is a position in the list of property names, kept as the one to look at next:
    // after a match at position 2 it is 3. It fits only as long as the object's properties stay
    // the same between calls.
    uint32_t start = *iterHandle == 0xFFFFFFFFu ? 0 : *iterHandle;
    const Json& props = record["properties"];
    std::vector<std::string> names;
    for (auto it = props.begin(); it != props.end(); ++it) names.push_back(it.key());
    // Properties above the connection's read level are passed over.
    auto readable = [&](const std::string& name) {
        return level_reaches_read(conn, props[name]);
    };
    for (index = start; index < names.size(); ++index) {
        if (!match_wild(searchPropertyName, names[index].c_str()) || !readable(names[index])) continue;
        const Json& prop = props[names[index]];
        bool is_set = prop.value("set", false);
        bool has_value = is_set ? !prop["members"].empty() : !prop.value("value", "").empty();
        if (propertyName) std::snprintf(propertyName, NW_MAX_PROPERTY_NAME_LEN, "%s", names[index].c_str());
        if (propertyFlags) *propertyFlags = is_set ? BF_SET : BF_ITEM;
        if (propertySecurity) *propertySecurity = security_of(prop);
        if (valueAvailable) *valueAvailable = has_value ? 0xFF : 0;
        bool more = false;
        // Looks ahead with the same two tests as the outer loop, so that a property which the next
        // call would pass over does not set the flag.
        for (uint32_t next = index + 1; next < names.size(); ++next)
            if (match_wild(searchPropertyName, names[next].c_str()) && readable(names[next])) more = true;
        if (moreFlag) *moreFlag = more ? 0xFF : 0;
        *iterHandle = index + 1;
        return 0;
    }
    return NWE_NO_SUCH_PROPERTY;
}

NWCCODE NWReadPropertyValue(NWCONN_HANDLE conn, const char* objName, nuint16 objType, const char* propertyName,
                            nuint8 segmentNumber, pnuint8 segmentData, pnuint8 moreSegments, pnuint8 flags) {
    int64_t forced = 0;
    if (fault_hit("NWReadPropertyValue", forced, {objName ? objName : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    if (!objName || !propertyName || !segmentData) return NWE_NO_SUCH_OBJECT;
    Json record;
    if (!load_object(server, objName, bindery_type_from_call(objType), record))
        return load_failure(server, objName, bindery_type_from_call(objType));
    if (!level_reaches_read(conn, record)) return NWE_NO_SUCH_OBJECT;
    std::string key = upper(propertyName);
    if (!record["properties"].contains(key)) return NWE_NO_SUCH_PROPERTY;
    const Json& prop = record["properties"][key];
    // Unlike an object, a property above the read level is not hidden: the caller learns that it
    // exists but may not be read.
    if (!level_reaches_read(conn, prop)) return NWE_NO_PROPERTY_READ_PRIVILEGE;
    std::string bytes;
    bool is_set = prop.value("set", false);
    if (is_set) {
        for (const auto& member : prop["members"]) {
            uint32_t id = id_value(member);
            // A member goes out as four bytes, highest first: ID 0100002A becomes 01 00 00 2A.
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((id >> shift) & 0xFF);
        }
    } else {
        std::string hex = prop.value("value", "");
        // Two digits make a byte; an odd digit at the end is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    }
    // Rounds up, so a last part that is not full gets a segment: with segments of 128 bytes, 128
    // bytes make one and 129 make two. An empty value still has one, so that reading segment 1
    // succeeds and gives zeros.
    size_t segments = bytes.empty() ? 1 : (bytes.size() + NW_SEGMENT_SIZE - 1) / NW_SEGMENT_SIZE;
    if (segmentNumber == 0 || segmentNumber > segments) return NWE_NO_SUCH_SEGMENT;
    // segmentData must have room for a whole segment however short the value is. Clearing it first
    // leaves zeros after the last byte, which in a set read as ID 0 and so mark the end of the
    // members.
    std::memset(segmentData, 0, NW_SEGMENT_SIZE);
    size_t from = (segmentNumber - 1) * NW_SEGMENT_SIZE;
    if (from < bytes.size()) std::memcpy(segmentData, bytes.data() + from, std::min<size_t>(NW_SEGMENT_SIZE, bytes.size() - from));
    if (moreSegments) *moreSegments = segmentNumber < segments ? 0xFF : 0;
    if (flags) *flags = is_set ? BF_SET : BF_ITEM;
    return 0;
}

NWCCODE NWAddObjectToSet(NWCONN_HANDLE conn, const char* objName, nuint16 objType, const char* propertyName,
                         const char* memberName, nuint16 memberType) {
    int64_t forced = 0;
    if (fault_hit("NWAddObjectToSet", forced, {objName ? objName : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    if (!objName || !propertyName || !memberName) return NWE_NO_SUCH_OBJECT;
    Json record;
    uint16_t type = bindery_type_from_call(objType);
    if (!load_object(server, objName, type, record)) return load_failure(server, objName, type);
    std::string key = upper(propertyName);
    // A missing property is let through, as bindery_add_member reports it with its own code.
    if (record["properties"].contains(key)) {
        uint8_t security = security_of(record["properties"][key]);
        // The write halves are compared in place, without shifting: 0x20 against 0x30 is refused.
        // The test belongs here because bindery_add_member makes none; it loads the record again
        // under the lock.
        if ((access_level(conn) & 0xF0) < (security & 0xF0)) return NWE_NO_PROPERTY_WRITE_PRIVILEGE;
    }
    return bindery_add_member(server, objName, type, propertyName, memberName, bindery_type_from_call(memberType));
}

NWCCODE NWGetBinderyAccessLevel(NWCONN_HANDLE conn, pnuint8 accessLevel, pnuint32 objID) {
    int64_t forced = 0;
    if (fault_hit("NWGetBinderyAccessLevel", forced)) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    if (accessLevel) *accessLevel = access_level(conn);
    // When no login object is found the ID handed out is 0, and the call still succeeds.
    if (objID) *objID = NWLongSwap(bindery_login_id(server));
    return 0;
}
