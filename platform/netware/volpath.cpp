// NetWare paths onto volume directories.
#include "platform/netware/volpath.h"

#include <filesystem>
#include <map>
#include <vector>

#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/connections.h"
#include "platform/netware/host.h"
#include "platform/netware/names.h"
#include "platform/netware/volname.h"

namespace nwsim {

namespace {

namespace fs = std::filesystem;

struct Listing {
    fs::file_time_type stamp;
    uintmax_t links = 0;
    std::map<std::string, std::string> names;  // volume_name_key of the code page 437 name -> as on disk
};

using nwhost::fs_path;

std::string host_text(const fs::path& path) { return nwhost::fs_text(path); }

// Several host names may stand for one name (one in another case, or one
// left in raw code page 437 bytes by an older store): the smallest is kept,
// so that every lookup picks the same one.
void keep_name(std::map<std::string, std::string>& names, const std::string& entry) {
    auto [it, added] = names.emplace(volume_name_key(cp437_name_of_host(entry)), entry);
    if (!added && entry < it->second) it->second = entry;
}

std::map<std::string, Listing>& listings() {
    static std::map<std::string, Listing> table;
    return table;
}

bool dir_stamp(const std::string& dir, fs::file_time_type& stamp, uintmax_t& links) {
    std::error_code ec;
    stamp = fs::last_write_time(fs_path(dir), ec);
    if (ec) return false;
    links = fs::hard_link_count(fs_path(dir), ec);
    return !ec;
}

Listing* current_listing(const std::string& dir) {
    fs::file_time_type stamp;
    uintmax_t links = 0;
    // Windows lists it each time: what it tells of a directory's changes
    // does not show every entry made in it.
#ifdef _WIN32
    const bool stamped = false;
#else
    const bool stamped = dir_stamp(dir, stamp, links);
#endif
    Listing& listing = listings()[dir];
    if (stamped && listing.links != 0 && listing.stamp == stamp && listing.links == links) return &listing;
    listing.names.clear();
    listing.links = 0;
    std::error_code ec;
    fs::directory_iterator it(fs_path(dir), ec), end;
    if (ec) return nullptr;
    for (; !ec && it != end; it.increment(ec)) keep_name(listing.names, host_text(it->path().filename()));
    listing.stamp = stamp;
    listing.links = stamped ? links : 0;
    return &listing;
}

// A link in a volume could lead anywhere on the host: the server has no such
// entries, and nothing follows one.
bool is_link(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(fs_path(path), ec));
}

// Looks at each component of relative below root without following links:
// 1 all there and none a link (is_dir tells the last one's kind), 0 one
// is missing, -1 one is a link.
int walk_given(const std::string& root, const std::string& relative, bool& is_dir) {
    std::error_code ec;
    fs::file_status status = relative.empty() ? fs::status(fs_path(root), ec) : fs::file_status();
    std::string path = root;
    size_t from = 0;
    while (from < relative.size()) {
        size_t slash = relative.find('/', from);
        if (slash == std::string::npos) slash = relative.size();
        path += "/" + relative.substr(from, slash - from);
        status = fs::symlink_status(fs_path(path), ec);
        if (fs::is_symlink(status)) return -1;
        if (!fs::exists(status)) return 0;
        from = slash + 1;
    }
    if (!fs::exists(status)) return 0;
    is_dir = fs::is_directory(status);
    return 1;
}

}  // namespace

bool volume_path_resolve(const std::string& default_server, const std::string& path, VolumePath& out) {
    size_t colon = path.find(':');
    if (colon == std::string::npos) return false;
    std::string head = path.substr(0, colon);
    std::string server = default_server, volume = head;
    size_t slash = head.find_first_of("/\\");
    if (slash != std::string::npos) {
        server = head.substr(0, slash);
        volume = head.substr(slash + 1);
    }
    // One read of the server's record gives its name and its volume's.
    Json record;
    if (!server_load(server, record)) return false;
    out.server = record.value("name", "");
    out.volume.clear();
    if (out.server.empty() || !record.contains("volumes")) return false;
    for (auto it = record["volumes"].begin(); it != record["volumes"].end() && out.volume.empty(); ++it)
        if (iequals(it.key(), volume)) out.volume = it.key();
    if (out.volume.empty()) return false;
    std::string host = store_path("volumes/" + store_key(out.server) + "/" + store_key(out.volume));
    out.relative.clear();
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = colon + 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += path[i];
        }
    }
    // The spelling given is usually the stored one: one look at each of its
    // components then settles it, without listing a directory.
    std::string given;
    for (const auto& part : parts) {
        if (part == "..") return false;  // a trustee path never climbs
        if (part != ".") given += (given.empty() ? "" : "/") + cp437_host_name(part);
    }
    bool is_dir = false;
#ifdef _WIN32
    // Windows finds a name in any case, and the look would not tell the
    // spelling on the host, which the trustee lists follow.
    int walked = given.empty() ? walk_given(host, given, is_dir) : 0;
#else
    int walked = walk_given(host, given, is_dir);
#endif
    if (walked < 0) return false;
    if (walked > 0) {
        out.relative = given;
        out.host = given.empty() ? host : host + "/" + given;
        out.is_dir = is_dir;
        return true;
    }
    for (const auto& part : parts) {
        if (part == "." ) continue;
        if (part == "..") return false;  // a trustee path never climbs
        std::string found;
        if (!dir_find_nocase(host, part, found)) return false;
        host += "/" + found;
        if (is_link(host)) return false;
        out.relative += (out.relative.empty() ? "" : "/") + found;
    }
    std::error_code ec;
    if (!fs::exists(fs_path(host), ec)) return false;
    out.host = host;
    out.is_dir = fs::is_directory(fs_path(host), ec);
    return true;
}

bool dir_find_nocase(const std::string& dir, const std::string& name, std::string& found) {
    std::error_code ec;
    const std::string given = cp437_host_name(name);
#ifndef _WIN32   // Windows finds a name in any case: the look would not tell the spelling
    if (fs::exists(fs_path(dir + "/" + given), ec)) {  // the spelling given: no listing needed
        found = given;
        return true;
    }
#endif
    Listing* listing = current_listing(dir);
    if (!listing) return false;
    auto it = listing->names.find(volume_name_key(name));
    if (it == listing->names.end()) return false;
    found = it->second;
    return true;
}

void dir_listings_forget() { listings().clear(); }

bool dir_make_nocase(const std::string& dir, const std::string& name, std::string& found) {
    if (dir_find_nocase(dir, name, found)) {
        std::error_code ec;
        return !is_link(dir + "/" + found) && fs::is_directory(fs_path(dir + "/" + found), ec);
    }
    Listing* before = current_listing(dir);
    std::error_code ec;
    const std::string made = cp437_host_name(name);
    if (fs::create_directory(fs_path(dir + "/" + made), ec)) nwhost::journal_dir_made(dir + "/" + made);
    else if (ec) return false;
    found = made;
    // Our own change: keep the listing, with the new entry and the new stamp.
    if (before) {
        fs::file_time_type stamp;
        uintmax_t links = 0;
        if (dir_stamp(dir, stamp, links)) {
            keep_name(before->names, made);
            before->stamp = stamp;
            before->links = links;
        }
    }
    return true;
}

bool volume_entry_is_dir(const std::string& host) {
    std::error_code ec;
    return fs::is_directory(fs_path(host), ec);
}

}  // namespace nwsim
