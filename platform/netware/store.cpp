// Paths, records, IDs and the lock of the network store.
#include "platform/netware/store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/netware/connections.h"
#include "platform/netware/namecase.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/shown_text.h"
#include "platform/netware/volpath.h"

namespace nwsim {

namespace fs = std::filesystem;

std::string store_root() {
    const char* dir = std::getenv("NWNET");
    return dir ? std::string(dir) : std::string();
}

namespace {
// The record of the network this process is making, written last.
Json making_record;
bool making = false;
}  // namespace

bool store_present() {
    std::string root = store_root();
    if (root.empty()) return false;
    if (making) return true;
    return nwhost::record_exists(root + "/network.json");
}

void store_begin_making(const Json& network) {
    making_record = network;
    making = true;
}

bool store_making() { return making; }

void store_cancel_making() { making = false; }

bool store_finish_making() {
    if (!making) return true;
    if (!store_write_json("network.json", making_record)) return false;
    making = false;
    return true;
}

std::string store_path(const std::string& relative) { return store_root() + "/" + relative; }

namespace {

// Texts of the system are bytes in the workstation's code page, JSON texts
// are UTF-8: each byte is kept as the character of that number (Latin-1) in
// the file, so every byte comes back as it was and the files stay readable.
bool has_high_bytes(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

std::string bytes_to_utf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_bytes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            // A character beyond one byte (edited in by hand): skip its continuation bytes.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
            out += '?';
        }
    }
    return out;
}

Json convert_texts(const Json& value, std::string (*convert)(const std::string&)) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return has_high_bytes(text) ? Json(convert(text)) : value;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(convert_texts(item, convert));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[has_high_bytes(it.key()) ? convert(it.key()) : it.key()] = convert_texts(it.value(), convert);
        return out;
    }
    return value;
}

// Records nest a few levels; deeper nesting is no record of ours and is
// refused before parsing, which (like freeing) recurses per level.
constexpr int kMaxRecordDepth = 32;

bool nesting_within(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

namespace {

std::set<std::string> reported_damage;  // host paths already named

}  // namespace

// Says once per file on stderr that a record is damaged.
void store_report_damaged(const std::string& relative, const std::string& problem) {
    std::set<std::string>& reported = reported_damage;
    std::string path = store_path(relative);
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "NWNET: damaged record %s: %s\n", shown_text(path, 400).c_str(),
                 shown_text(problem).c_str());
}

void store_report_index_mended(const std::string& relative, const std::string& problem) {
    static std::set<std::string> reported;
    std::string path = store_path(relative);
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "NWNET: damaged index entry %s: %s; the index is made again from the records\n",
                 shown_text(path, 400).c_str(), shown_text(problem).c_str());
}

bool store_damage_named() { return !reported_damage.empty(); }

void store_report_unreadable(const std::string& relative, int error) {
    switch (error) {
    case ENOENT: return;
    case EISDIR: store_report_damaged(relative, "a directory stands where the record should be"); return;
    case ENODEV: store_report_damaged(relative, "not a regular file (a FIFO, a device or a socket)"); return;
    case EFBIG:
        store_report_damaged(relative, "larger than any record (over " + std::to_string(nwhost::kMaxRecordBytes) + " bytes)");
        return;
    case ELOOP: store_report_damaged(relative, "a loop of links"); return;
    default: store_report_damaged(relative, std::string("cannot be read (") + std::strerror(error) + ")"); return;
    }
}

bool store_read_json(const std::string& relative, Json& out) {
    std::string text;
    bool read = nwhost::read_record(store_path(relative), text);
    if (!read && errno == ENOENT && !nwhost::lock_held_here()) {
        // Back-to-back replacements by another program can hide a record
        // from a lock-free look; writers hold the lock, so one more look
        // under it is certain.
        StoreLockGuard lock;
        read = nwhost::read_record(store_path(relative), text);
    }
    if (!read) {
        // Anything but a missing file (a directory, a FIFO, a file too
        // large to be a record) is a damaged record, not a missing one.
        if (errno == ENOENT) return false;
        store_report_unreadable(relative, errno);
        errno = EINVAL;
        return false;
    }
    std::string problem;
    if (!nesting_within(text, kMaxRecordDepth)) {
        problem = "nested too deeply";
    } else {
        out = Json::parse(text, nullptr, false);
        if (out.is_discarded()) problem = "not JSON";
    }
    if (problem.empty() && has_high_bytes(text)) out = convert_texts(out, utf8_to_bytes);
    if (problem.empty() && store_shape_ok(relative, out, problem)) return true;
    store_report_damaged(relative, problem);
    out = Json::object();  // callers that go on with defaults find none of the damaged fields
    errno = EINVAL;
    return false;
}

std::string store_network_problem() {
    std::string root = store_root();
    if (root.empty()) return "NWNET is not set: no network";
    Json network;
    if (making) return "";
    if (!store_present() || !store_read_json("network.json", network))
        return "NWNET: " + shown_text(root, 400) + " is not a network made by nwnet";
    return "";
}

bool store_write_json(const std::string& relative, const Json& value) {
    std::string text = convert_texts(value, bytes_to_utf8).dump(2, ' ', false, Json::error_handler_t::replace);
    return nwhost::write_file_atomic(store_path(relative), text + "\n");
}

namespace {

struct CachedRecord {
    nwhost::FileStamp stamp;
    Json json;
};

std::map<std::string, CachedRecord>& cached_records() {
    static std::map<std::string, CachedRecord> cache;
    return cache;
}

}  // namespace

void store_forget_cached() { cached_records().clear(); }

void store_forget_memory() {
    store_forget_ids();
    store_forget_indexes();
    store_forget_cached();
    dir_listings_forget();
    connections_reset();
}

bool store_read_json_cached(const std::string& relative, Json& out) {
    std::map<std::string, CachedRecord>& cache = cached_records();
    std::string path = store_path(relative);
    nwhost::FileStamp before;
    if (!nwhost::file_stamp(path, before)) {
        cache.erase(path);
        return store_read_json(relative, out);
    }
    auto found = cache.find(path);
    if (found != cache.end() && found->second.stamp == before) {
        out = found->second.json;
        return true;
    }
    if (!store_read_json(relative, out)) return false;
    // Kept only when the file did not change while it was read.
    nwhost::FileStamp after;
    if (nwhost::file_stamp(path, after) && after == before) cache[path] = CachedRecord{before, out};
    return true;
}

StoreLockGuard::StoreLockGuard() : lock_(store_path(".lock")) {}

namespace {

// Upper case (ASCII letters, or also the code page's with name_upper), with
// every character outside ASCII letters, digits and a few safe marks written %XX.
std::string file_key(const std::string& value, unsigned char (*fold)(unsigned char)) {
    static const char kSafe[] = " -_$&()+,;=@[]!~'#";
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = fold(static_cast<unsigned char>(value[i]));
        bool edge_blank = c == ' ' && (i == 0 || i + 1 == value.size());
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c != 0 && std::strchr(kSafe, c) && !edge_blank) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

unsigned char ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

}  // namespace

std::string store_key(const std::string& value) { return file_key(value, name_upper); }

std::string store_attr_key(const std::string& attr) { return file_key(attr, ascii_upper); }

namespace {

std::string ancestors_dir(const Dn& dn, size_t from) {
    std::string path = "nds";
    for (size_t i = dn.size(); i-- > from;) {
        path += '/';
        path += store_key(dn[i].value);
    }
    return path;
}

}  // namespace

std::string object_record_path(const Dn& dn) {
    if (dn.empty()) return "nds.json";
    return ancestors_dir(dn, 1) + "/" + store_key(dn[0].value) + ".json";
}

std::string object_children_dir(const Dn& dn) { return ancestors_dir(dn, 0); }

std::string object_streams_dir(const Dn& dn) {
    std::string path = "streams";
    for (size_t i = dn.size(); i-- > 0;) {
        path += '/';
        path += store_key(dn[i].value);
    }
    return path;
}

int32_t object_load_path(const std::string& relative, ObjectRecord& out) {
    Json json;
    if (!store_read_json(relative, json) || !json.is_object()) {
        if (nwhost::record_exists(store_path(relative))) return ERR_STORE_FAILURE;
        // A container's objects without the container's record: damage, or
        // every scan would pass them by as if they were not there.
        std::error_code ec;
        const std::string children = relative.substr(0, relative.size() - 5);
        if (relative.rfind("nds/", 0) == 0 && fs::is_directory(fs::symlink_status(store_path(children), ec))) {
            store_report_damaged(relative, "missing while the objects it holds are there");
            return ERR_STORE_FAILURE;
        }
        return ERR_NO_SUCH_ENTRY;
    }
    Dn stored;
    if (!dn_parse_full(json.value("dn", std::string()), stored)) return ERR_STORE_FAILURE;
    // A record names the object its place in the tree is for; one that
    // names another would make the tree a loop.
    if (object_record_path(stored) != relative) {
        store_report_damaged(relative, "\"dn\" names another object than its place");
        return ERR_STORE_FAILURE;
    }
    if (!json.contains("attributes") || !json["attributes"].is_object()) json["attributes"] = Json::object();
    out.dn = stored;
    out.json = std::move(json);
    return 0;
}

int32_t object_load(const Dn& name, ObjectRecord& out) {
    ObjectRecord record;
    int32_t rc = object_load_path(object_record_path(name), record);
    if (rc != 0) return rc;
    if (record.dn.size() != name.size()) return ERR_STORE_FAILURE;
    for (size_t i = 0; i < name.size(); ++i)
        if (!dn_part_matches(name[i], record.dn[i])) return ERR_NO_SUCH_ENTRY;
    out = std::move(record);
    return 0;
}

bool object_save(ObjectRecord& record) {
    record.json["dn"] = dn_format(record.dn, false);
    record.json["modified"] = nwhost::now_seconds();
    return store_write_json(object_record_path(record.dn), record.json);
}

std::vector<std::string> object_child_keys(const Dn& dn) {
    std::vector<std::string> keys;
    std::error_code ec;
    fs::directory_iterator it(store_path(object_children_dir(dn)), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0)
            keys.push_back(file.substr(0, file.size() - 5));
        else if (file.size() > 10 && file.compare(file.size() - 10, 10, ".json.prev") == 0)
            keys.push_back(file.substr(0, file.size() - 10));  // a record being replaced
        else if (it->is_directory(ec))   // the listing's own type: no look of its own
            keys.push_back(file);        // the objects of a container, whose record a load then checks
        ec.clear();
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<std::string> object_child_paths(const Dn& dn) {
    std::vector<std::string> paths;
    std::string dir = object_children_dir(dn);
    for (const auto& key : object_child_keys(dn)) paths.push_back(dir + "/" + key + ".json");
    return paths;
}

uint32_t object_child_count(const Dn& dn) { return static_cast<uint32_t>(object_child_keys(dn).size()); }

bool store_id_usable(uint32_t id) { return id != 0 && id != 0xFFFFFFFFu; }

bool store_parse_id(const std::string& text, uint32_t& id) {
    if (text.empty() || text.size() > 8) return false;
    uint32_t value = 0;
    for (char c : text) {
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                                                               : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    if (!store_id_usable(value)) return false;
    id = value;
    return true;
}

bool workstation_load(Json& out) { return store_read_json("workstation.json", out) && out.is_object(); }

bool workstation_save(const Json& value) { return store_write_json("workstation.json", value); }

std::string store_id_text(uint32_t id) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", id);
    return hex;
}

std::set<std::string>& store_whole_indexes() {
    static std::set<std::string> whole;
    return whole;
}

std::set<std::string>& store_remade_indexes() {
    static std::set<std::string> remade;
    return remade;
}

bool store_put_index(const std::string& building, const std::string& index) {
    std::string old = index + ".old";
    nwhost::remove_tree(old);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(index, ec)) && !nwhost::rename_file(index, old)) return false;
    if (!nwhost::rename_file(building, index)) return false;
    nwhost::remove_tree(old);
    return true;
}

}  // namespace nwsim
