// NWAddTrustee, NWAddTrusteeToDirectory and NWScanForTrustees over
// per-directory trustee lists.
#include "platform/netware/trustees.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/netware/bindery.h"
#include "platform/netware/connections.h"
#include "platform/netware/host.h"
#include "platform/netware/internal.h"

using namespace nwsim;

namespace nwsim {

namespace {

namespace fs = std::filesystem;

// Directory of the list, and the key of the entry in it.
void list_location(const VolumePath& target, std::string& dir, std::string& key) {
    // Example: the file "public/readme.txt" gives a directory ending in "/public" and the key
    // "README.TXT", while the directory "public" gives the same directory and the key ".". A
    // folder's own trustees and those of its files therefore share one list.
    std::string relative = target.relative;
    if (target.is_dir) {
        key.assign(1, '.');
    } else {
        size_t slash = relative.rfind('/');
        // The file name is put in upper case so that different spellings of it reach the same
        // entry. Reading and writing both come through here, which keeps the keys alike.
        key = upper(slash == std::string::npos ? relative : relative.substr(slash + 1));
        relative = slash == std::string::npos ? "" : relative.substr(0, slash);
    }
    dir = "trustees/";
    dir += store_key(target.server);
    dir += '/';
    dir += store_key(target.volume);
    // For the volume's root, or a file directly in it, relative is empty by now. Nothing is added
    // then, which avoids a path with a stray slash at the end.
    if (!relative.empty()) dir += "/" + relative;
}

// The name the trustee ID stands for, for people reading the list: the
// object the index leads to, when its record carries the ID.
bool trustee_name(const std::string& server, uint32_t id, std::string& name) {
    // The ID index is asked first and the bindery of the given server second, so an ID found in
    // both gets the directory name. False means neither knows the ID, and trustee_set then refuses
    // it.
    ObjectRecord record;
    if (id_index_find(id, record) == 0) {
        name = dn_format(record.dn, true);
        return true;
    }
    BinderyObject object;
    if (bindery_find_id(server, id, object)) {
        name = object.name + " (bindery)";
        return true;
    }
    return false;
}

}  // namespace

std::string trustee_file(const VolumePath& target) {
    std::string dir, key;
    list_location(target, dir, key);
    return dir + "/#trustees.json";
}

// Gives the whole list of the directory, not just the target's entry. On failure entries keeps its
// old content.
bool trustee_list(const VolumePath& target, Json& entries) {
    Json list;
    if (!store_read_json(trustee_file(target), list) || !list.is_object()) return false;
    entries = list;
    return true;
}

// The change is a read, an edit and a write of the whole list file. An ID that stands for no
// object is turned away before the lock is taken or the file is touched.
uint16_t trustee_set(const VolumePath& target, uint32_t id, uint16_t rights) {
    std::string name;
    if (!trustee_name(target.server, id, name)) return NWE_NO_SUCH_OBJECT;
    std::string dir, key;
    list_location(target, dir, key);
    // Entries are matched by comparing texts, so the ID must have one fixed form: eight upper-case
    // digits with leading zeros, 0x1A2B becoming "00001A2B".
    char id_hex[16];
    std::snprintf(id_hex, sizeof id_hex, "%08X", id);
    // Held from the read to the write; otherwise two callers could start from the same list and
    // the later write would lose the other's trustee.
    StoreLockGuard lock;
    if (!lock.held()) return NWE_FAILURE;
    Json list;
    if (!store_read_json(dir + "/#trustees.json", list) || !list.is_object()) {
        // A damaged list is left for a person to mend, not replaced; only a
        // missing one (the read says so: no second look) starts empty.
        if (errno != ENOENT) return NWE_FAILURE;
        list = Json::object();
    }
    // Indexing with a new key creates a null value, which the next line turns into an empty list.
    Json& entries = list[key];
    if (!entries.is_array()) entries = Json::array();
    bool replaced = false;
    // The loop does not stop at the first match, so duplicates of an ID all get the same mask. A
    // mask of 0 is stored like any other and does not remove the entry. The name is refreshed too,
    // as the object may have been renamed since.
    for (auto& entry : entries)
        if (entry.value("id", "") == id_hex) {
            entry["rights"] = rights;
            entry["name"] = name;
            replaced = true;
        }
    if (!replaced) entries.push_back({{"id", id_hex}, {"name", name}, {"rights", rights}});
    return store_write_json(dir + "/#trustees.json", list) ? 0 : NWE_FAILURE;
}

bool trustees_move_id(uint32_t from, uint32_t to) {
    const std::string from_hex = store_id_text(from), to_hex = store_id_text(to);
    // Changed lists are gathered in memory and written after the last one has been read, so a
    // failed read leaves the store as it was. That holds for reading alone: a failed write stops
    // the final loop with the lists before it already saved.
    std::vector<std::pair<std::string, Json>> changed;
    std::error_code ec;
    std::vector<std::string> dirs{"trustees"};
    // The lists lie where the volumes' entries are named: UTF-8 host names.
    const fs::path root = nwhost::fs_path(store_path("trustees"));
    // The error_code forms report a failure instead of throwing. If "trustees" does not exist, the
    // loop does not run, and the single read that follows finds nothing to change.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code step;
        // Links to directories are left out.
        if (it->is_directory(step) && !it->is_symlink(step)) {
            std::string relative = nwhost::fs_text(fs::relative(it->path(), root, step));
            // On Windows the relative path comes with backslashes, while store paths use "/".
            std::replace(relative.begin(), relative.end(), '\\', '/');
            dirs.push_back(dirs[0] + "/" + relative);
        }
        if (step) return false;
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return false;  // a list could be missed
    for (const auto& dir : dirs) {
        std::string file = dir + "/#trustees.json";
        Json list;
        if (!store_read_json(file, list) || !list.is_object()) {
            // Most directories need not have a list of their own, so a missing file is passed
            // over; another read error ends the call.
            if (errno == ENOENT) continue;
            return false;
        }
        bool moved = false;
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            if (!entry.value().is_array()) continue;
            Json kept = Json::array();
            bool has_from = false;
            // A first pass looks for the old ID. Without it the list must stay untouched, or an
            // entry of the new ID would be dropped with nothing to take its place.
            for (const auto& t : entry.value()) has_from = has_from || t.value("id", "") == from_hex;
            if (!has_from) continue;
            // Example: moving A to B in a list with A (rights 3), B (rights 1) and C leaves B
            // (rights 3) and C. The old B is skipped and A takes its ID, keeping its own rights
            // and name.
            for (auto t : entry.value()) {
                if (t.value("id", "") == to_hex) continue;
                if (t.value("id", "") == from_hex) t["id"] = to_hex;
                kept.push_back(t);
            }
            entry.value() = kept;
            moved = true;
        }
        if (moved) changed.emplace_back(file, list);
    }
    for (const auto& [file, list] : changed)
        if (!store_write_json(file, list)) return false;
    return true;
}

}  // namespace nwsim

namespace {

// Common body of the two NWAddTrustee calls. The call name selects the fault to inject, which is
// tried before the arguments are checked, so a forced code wins even with a bad path or
// connection.
NWCCODE add_trustee(const char* call, NWCONN_HANDLE conn, const char* path, nuint32 id, nuint16 rights,
                    bool directory_only) {
    int64_t forced = 0;
    if (fault_hit(call, forced, {path ? path : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    if (!path) return NWE_INVALID_PATH;
    VolumePath target;
    if (!volume_path_resolve(server, path, target)) return NWE_INVALID_PATH;
    if (directory_only && !target.is_dir) return NWE_INVALID_PATH;
    // IDs cross the API with their bytes swapped; the store works with the swapped-back form.
    // NWScanForTrustees does the reverse on the way out.
    return trustee_set(target, NWLongSwap(id), rights);
}

}  // namespace

NWCCODE NWAddTrusteeToDirectory(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path, nuint32 trusteeID,
                                nuint8 rightsMask) {
    (void)dirHandle;
    // The 8-bit mask widens to 16 bits, and true makes a path that leads to a file fail with
    // NWE_INVALID_PATH.
    return add_trustee("NWAddTrusteeToDirectory", conn, path, trusteeID, rightsMask, true);
}

NWCCODE NWAddTrustee(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path, nuint32 objID, nuint16 rightsMask) {
    (void)dirHandle;
    return add_trustee("NWAddTrustee", conn, path, objID, rightsMask, false);
}

// iterHandle is the index of the next entry to return, so a scan begins with 0 and hands back the
// value unchanged between calls. With three entries that fit one batch, the first call leaves 3
// there, and the next finds 3 >= 3 and ends with NWE_NO_MORE_TRUSTEES.
NWCCODE NWScanForTrustees(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path, pnuint32 iterHandle,
                          pnuint16 count, TRUSTEE_INFO* trustees) {
    (void)dirHandle;
    if (!iterHandle || !count || !trustees) return NWE_FAILURE;
    *count = 0;
    int64_t forced = 0;
    if (fault_hit("NWScanForTrustees", forced, {path ? path : ""})) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    VolumePath target;
    if (!path || !volume_path_resolve(server, path, target)) return NWE_INVALID_PATH;
    std::string dir, key;
    list_location(target, dir, key);
    Json list;
    if (!store_read_json(dir + "/#trustees.json", list) || !list.is_object()) {
        // No list: nobody holds rights in that directory.
        return errno == ENOENT ? NWE_NO_MORE_TRUSTEES : NWE_FAILURE;
    }
    // Points into list, which must stay alive and unchanged while the entries are copied. A target
    // without an entry counts as zero trustees and ends the scan at once.
    const Json* entries = list.contains(key) && list[key].is_array() ? &list[key] : nullptr;
    const size_t total = entries ? entries->size() : 0;
    size_t at = *iterHandle;
    if (at >= total) return NWE_NO_MORE_TRUSTEES;
    for (; at < total && *count < NW_TRUSTEES_PER_SCAN; ++at) {
        const Json& entry = (*entries)[at];
        unsigned int id = 0;
        // An entry whose ID cannot be read fails the call. iterHandle is written after the loop,
        // so the caller's position does not move in that case.
        if (!entry.is_object() || std::sscanf(entry.value("id", "").c_str(), "%8X", &id) != 1) return NWE_FAILURE;
        trustees[*count].objectID = NWLongSwap(id);
        trustees[*count].objectRights = static_cast<nuint16>(entry.value("rights", 0));
        ++*count;
    }
    *iterHandle = static_cast<nuint32>(at);
    return 0;
}
