// nwnet dump.
#include "platform/netware/nwnet_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/bindery.h"
#include "platform/netware/connections.h"
#include "platform/netware/host.h"
#include "platform/netware/internal.h"
#include "platform/netware/nwnet_check.h"
#include "platform/netware/schema.h"
#include "platform/netware/shown_text.h"

using namespace nwsim;

namespace nwnet {

namespace {

namespace fs = std::filesystem;

// Every text of the network is shown escaped and cut (shown_text).
std::string show(const std::string& text, size_t limit = 256) { return shown_text(text, limit); }
// Paths get more room than the 256 of other texts, as a deep directory would otherwise be cut.
constexpr size_t kPathLimit = 1024;
// Two hex digits for each of 255 * 128 = 32640 bytes, so 65280 characters: the longest value
// build_bindery_item's callers may store is shown uncut.
constexpr size_t kItemLimit = 2 * 255 * 128;  // an item's every segment in hex

// A stored name that does not parse is shown as it stands, so a damaged value is still visible in
// the dump.
std::string typeless(const std::string& stored) {
    Dn dn;
    return show(dn_parse_full(stored, dn) ? dn_format(dn, true) : stored);
}

// Each letter's index is its bit number, so the order of the string must not change. 0xFB has bits
// 0, 1 and 3 to 7 set and gives [RWCEAFM]; 0x1FF adds bit 8 and gives [RWCEAFMS]; 0 gives [].
std::string rights_text(unsigned rights) {
    static const char letters[] = "RWOCEAFMS";  // bit order 0x01 .. 0x100; 0x04 is unused
    std::string out = "[";
    for (int bit = 0; bit < 9; ++bit) {
        // The letter at index 2 only fills the place of the unused bit, keeping the later letters
        // in step.
        if (bit == 2) continue;
        if (rights & (1u << bit)) out += letters[bit];
    }
    return out + "]";
}

// The syntax decides what shape the JSON value has: a plain string for a name, an object with
// fields for an address, a path or an ACL entry. Absent fields of those objects are shown as empty
// or 0.
std::string value_line(uint32_t syntax, const Json& value) {
    switch (syntax) {
    case SYN_DIST_NAME:
        return typeless(value.get<std::string>());
    case SYN_EMAIL_ADDRESS:
        return std::string("type ").append(std::to_string(value.value("type", 0u))).append(", ").append(show(value.value("address", "")));
    case SYN_PATH:
        return typeless(value.value("volume", "")) + " : " + show(value.value("path", ""));
    case SYN_OBJECT_ACL:
        return std::string(1, '"')
            .append(show(value.value("attribute", "")))
            .append("\" for ")
            .append(typeless(value.value("subject", "")))
            .append(", privileges ")
            .append(std::to_string(value.value("privileges", 0u)));
    // Other syntaxes need no layout of their own: a string is shown as it is, and anything else,
    // such as a number or a boolean, as its JSON text.
    default:
        return show(value.is_string() ? value.get<std::string>() : value.dump());
    }
}

// The ID a record carries; false when it carries none.
bool carried_id(const Json& record, uint32_t& id) {
    // The record is const, so the key is tested before it is indexed. When it is absent an empty
    // Json takes its place, which is not a string and so makes the function return false.
    const Json& text = record.contains("id") ? record["id"] : Json();
    return text.is_string() && store_parse_id(text.get<std::string>(), id);
}

// Shows an object and those below it; the IDs their records carry are
// claimed in ids, so that two records of one ID are named.
void dump_object(std::ostream& out, const ObjectRecord& record, const std::string& path, int depth, IdClaims& ids) {
    // The claim is made before the children are visited, so when two records share an ID it is the
    // one met later in the walk that finds it taken.
    uint32_t id = 0;
    if (carried_id(record.json, id)) store_claim_id(ids, id, path);
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // The object's own name is the first part of its dn, and the containers follow it. [Root] has
    // no parts, so the range must be empty there instead of reaching past the end.
    Dn leaf(record.dn.begin(), record.dn.begin() + (record.dn.empty() ? 0 : 1));
    out << indent << (record.dn.empty() ? "[Root]" : show(dn_format(leaf, false))) << "  ("
        << show(record.json.value("class", "")) << ", id " << show(record.json.value("id", "")) << ")\n";
    for (auto it = record.json["attributes"].begin(); it != record.json["attributes"].end(); ++it) {
        // An attribute the schema does not know is treated as plain text, so its values are still
        // shown through the default case of value_line.
        AttrDef def;
        if (!schema_find_attr(it.key(), def)) def = AttrDef{it.key(), SYN_CI_STRING, false};
        for (const auto& value : it.value()) {
            out << indent << "    " << show(it.key()) << ": ";
            if (def.syntax == SYN_STREAM) {
                // Its size, from the file's stamp: nothing is read, so a
                // FIFO or a device in the value's place holds nothing up.
                std::string value_file = object_streams_dir(record.dn) + "/" + store_attr_key(def.name);
                nwhost::FileStamp stamp;
                if (!nwhost::file_stamp(store_path(value_file), stamp)) {
                    // No regular file there: opening it says what stands there instead.
                    int fd = nwhost::open_file(store_path(value_file), false);
                    if (fd >= 0) nwhost::close_handle(fd);
                    else store_report_unreadable(value_file, errno);
                }
                out << "stream of " << stamp.size << " bytes\n";
            } else {
                out << value_line(def.syntax, value) << "\n";
            }
        }
    }
    // Children are loaded by record path and shown one level deeper, two more spaces each time. A
    // child that does not load is left out together with what lies below it.
    for (const auto& path : object_child_paths(record.dn)) {
        ObjectRecord child;
        if (object_load_path(path, child) == 0) dump_object(out, child, path, depth + 1, ids);
    }
}

// The directory iterator gives no fixed order, so the names are sorted to make two dumps of one
// network comparable. A missing directory gives an empty list, and an error during the walk ends
// it with the names read so far.
std::vector<std::string> sorted_entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(nwhost::fs_path(dir), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(nwhost::fs_text(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a bindery record is the NDS object whose record is nds_path.
bool is_nds_object(const Json& record, const std::string& nds_path) {
    // The two are compared by record path, not by the text of the name. A name that parses to
    // [Root] is not accepted as a bindery object's counterpart.
    Dn dn;
    return record.contains("nds") && record["nds"].is_string() && dn_parse_full(record["nds"].get<std::string>(), dn) &&
           !dn.empty() && object_record_path(dn) == nds_path;
}

// Shows a server's bindery. Two of its objects carrying one ID are named,
// as is one carrying an NDS object's ID without being that object (nds:
// the NDS records' claims).
void dump_bindery(std::ostream& out, const std::string& server, const IdClaims& nds) {
    auto objects = bindery_objects(server);
    if (objects.empty()) return;
    // The claims are kept for one server at a time, so the same ID on two servers is not reported.
    IdClaims ids;
    out << "  Bindery:\n";
    static const char* type_names[] = {"?", "user", "group", "print queue", "file server"};
    for (const auto& object : objects) {
        Json record;
        if (!store_read_json(object.path, record)) continue;
        // An ID held in the NDS tree is in order only when the bindery record's nds names that
        // very object; then, as with an ID unknown to NDS, it is claimed among this server's own
        // objects.
        auto held = nds.find(object.id);
        if (held != nds.end() && !is_nds_object(record, held->second)) store_report_shared_id(object.path);
        else store_claim_id(ids, object.id, object.path);
        char id[16];
        std::snprintf(id, sizeof id, "%08X", object.id);
        // Types 0 to 4 have names in the table; a higher one is shown by number, so type 7 reads
        // "type 7".
        out << "    " << id << "  " << (object.type < 5 ? type_names[object.type] : "type " + std::to_string(object.type))
            << " " << show(object.name);
        if (record.contains("nds")) out << "  = NDS " << typeless(record["nds"].get<std::string>());
        out << "\n";
        for (auto it = record["properties"].begin(); it != record["properties"].end(); ++it) {
            const Json& prop = it.value();
            out << "        " << show(it.key()) << " ";
            if (prop.value("set", false)) {
                out << "set:";
                for (const auto& member : prop["members"]) {
                    BinderyObject m;
                    // Members are stored as hex ID texts. One whose object is found on this server
                    // is shown by name, and one left without its object by its ID text.
                    uint32_t mid = static_cast<uint32_t>(std::strtoul(member.get<std::string>().c_str(), nullptr, 16));
                    out << " " << show(bindery_find_id(server, mid, m) ? m.name : member.get<std::string>());
                }
                out << "\n";
            } else {
                out << "item: " << show(prop.value("value", ""), kItemLimit) << "\n";
            }
        }
    }
}

// The trustee lists lie in a directory tree that mirrors the volumes, one #trustees.json in each
// directory that has a list. The path shown for an entry is built back from where its list lies.
void dump_trustees(std::ostream& out, const std::string& server) {
    std::string root = store_path("trustees/" + store_key(server));
    std::error_code ec;
    if (!fs::exists(root, ec)) return;
    out << "  Trustees:\n";
    std::vector<std::string> lines;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != "#trustees.json") continue;
        std::string relative = fs::relative(it->path().parent_path(), root, ec).generic_string();
        Json list;
        // The store reads records by a path relative to its own root, so the path found by the
        // walk is turned into that form.
        std::string record = fs::relative(it->path(), store_root(), ec).generic_string();
        if (!store_read_json(record, list) || !list.is_object()) continue;
        // The first part is the volume and the rest the directory: "SYS/USERS" gives SYS and
        // USERS, and "SYS" alone gives SYS with an empty directory.
        std::string volume = relative.substr(0, relative.find('/'));
        std::string dir = relative.find('/') == std::string::npos ? "" : relative.substr(relative.find('/') + 1);
        std::replace(dir.begin(), dir.end(), '/', '\\');
        dir = cp437_name_of_host(dir);   // lists lie where the entries' host names say
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            std::string path = volume + ":" + dir;
            // The key "." is the directory the list lies in; other keys name entries in it. With
            // volume SYS and directory USERS, "." shows as SYS:USERS and JOE as SYS:USERS\JOE. At
            // the volume's root no backslash is put between.
            if (entry.key() != ".") path += (dir.empty() ? "" : "\\") + cp437_name_of_host(entry.key());
            for (const auto& t : entry.value())
                lines.push_back("    " + show(path, kPathLimit) + "  " + show(t.value("name", "")) + " " + rights_text(t.value("rights", 0u)));
        }
    }
    // The lines are gathered first and sorted here because the recursive walk gives no fixed
    // order.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) out << line << "\n";
}

// Two paths are carried side by side: the host path that opens the entries, and the path shown,
// made of the names the programs see.
void dump_files(std::ostream& out, const std::string& server, const std::string& volume) {
    std::string root = volume_host_dir(server, volume);
    // A std::function, because the lambda has to call itself by name for the directories below.
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& dir, const std::string& shown) {
        for (const auto& name : sorted_entries(dir)) {
            std::string path = dir + "/" + name;
            // Shown by the code page 437 name the programs see.
            const std::string dos_name = cp437_name_of_host(name);
            std::string display = shown.empty() ? dos_name : shown + "\\" + dos_name;
            std::error_code ec;
            const fs::path entry = nwhost::fs_path(path);
            // This test comes before is_directory, which looks through a link at its target and
            // would send the walk there.
            if (fs::is_symlink(fs::symlink_status(entry, ec))) {  // never followed: it may lead out, or round
                out << "      " << show(display, kPathLimit) << "  (symbolic link, not followed)\n";
            } else if (fs::is_directory(entry, ec)) {
                out << "      " << show(display, kPathLimit) << "\\\n";
                walk(path, display);
            } else {
                out << "      " << show(display, kPathLimit) << "  (" << fs::file_size(entry, ec) << " bytes)\n";
            }
        }
    };
    out << "    " << show(volume) << ":\n";
    walk(root, "");
}

}  // namespace

// The NDS tree is walked before the servers because it fills nds_ids, against which each bindery
// is then checked.
bool dump_network(std::ostream& out) {
    // A network without its network.json still counts as there when others of its files are, so a
    // damaged one can be looked at.
    if (!store_present() && !store_files_present()) return false;
    // Damaged records are named by their reads; what they hold is shown as empty.
    Json network, workstation;
    if (!store_read_json("network.json", network) || !network.is_object()) network = Json::object();
    if (!workstation_load(workstation)) workstation = Json::object();
    out << "Network " << show(network.value("tree", "")) << " in " << shown_text(store_root(), 400) << "\n\n";
    out << "Workstation\n";
    out << "  name context: " << typeless(workstation.value("name_context", "[Root]")) << "\n";
    out << "  user: " << typeless(workstation.value("user", "")) << "\n";
    out << "  default server: " << show(workstation.value("default_server", "")) << "\n";
    if (workstation.contains("drives"))
        for (auto it = workstation["drives"].begin(); it != workstation["drives"].end(); ++it)
            out << "  drive " << show(it.key()) << ": " << show(it.value().get<std::string>()) << "\n";
    if (workstation.contains("access"))
        for (auto it = workstation["access"].begin(); it != workstation["access"].end(); ++it) {
            char level[8];
            std::snprintf(level, sizeof level, "0x%02X", it.value().get<unsigned>());
            out << "  bindery access on " << show(it.key()) << ": " << level << "\n";
        }

    out << "\nNDS tree\n";
    ObjectRecord root;
    IdClaims nds_ids;
    // When [Root] does not load, the tree is left out and nds_ids stays empty, so the bindery
    // objects are then checked only against each other.
    if (object_load(Dn{}, root) == 0) dump_object(out, root, object_record_path(Dn{}), 1, nds_ids);

    auto attrs = schema_defined_attrs();
    auto classes = schema_defined_classes();
    if (!attrs.empty() || !classes.empty()) {
        out << "\nSchema additions\n";
        for (const auto& a : attrs)
            out << "  attribute \"" << show(a.name) << "\" syntax " << a.syntax << (a.single_valued ? " single-valued" : "") << "\n";
        for (const auto& c : classes) out << "  class \"" << show(c.name) << "\" below \"" << show(c.super_class) << "\"\n";
    }

    out << "\nServers\n";
    for (const auto& file : sorted_entries(store_path("servers"))) {
        Json server;
        // A server whose record does not read is passed over with its bindery, trustees and files,
        // since the record supplies the name and the volumes these are found by.
        if (!store_read_json("servers/" + file, server)) continue;
        std::string name = server.value("name", "");
        out << "  " << show(name);
        if (!server.value("nds", "").empty()) out << "  (NDS " << show(server.value("nds", "")) << ")";
        out << "\n";
        for (auto it = server["volumes"].begin(); it != server["volumes"].end(); ++it) {
            out << "  Volume " << show(it.key());
            // The value beside a volume is its NDS name, which is empty for a volume without an
            // NDS object.
            if (!it.value().get<std::string>().empty()) out << "  (NDS " << typeless(it.value().get<std::string>()) << ")";
            out << "\n";
        }
        dump_bindery(out, name, nds_ids);
        dump_trustees(out, name);
        out << "  Files:\n";
        // The volumes are gone through a second time so that the file listings, the longest part,
        // come after the bindery and the trustees.
        for (auto it = server["volumes"].begin(); it != server["volumes"].end(); ++it) dump_files(out, name, it.key());
    }
    return true;
}

}  // namespace nwnet
