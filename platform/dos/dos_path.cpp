// DOS path texts taken apart and resolved to host paths: UNC and NetWare
// paths onto the network's volumes (names matched without regard to case),
// mapped drives through the drive map, anything else as a host path.
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_place.h"
#include "platform/dos/dos_workstation.h"
#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/volname.h"

#include <cctype>
#include <vector>

namespace {

DosDriveMapHook g_drive_map_hook = nullptr;
DosDefaultServerHook g_default_server_hook = nullptr;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Names compare as the server compares them.
std::string upper(const std::string& s) { return nwsim::volume_name_key(s); }

// Splits text at either separator, dropping empty parts.
std::vector<std::string> split_parts(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (is_separator(c)) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Applies "." and ".." to names below a volume root; ".." at the root stays.
// Other names that begin with '.' are no DOS names (the host keeps such names
// for itself): false.
bool append_normalised(std::vector<std::string>& out, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        if (p[0] == '.') return false;
        out.push_back(p);
    }
    return true;
}

std::string join_components(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) {
        if (!text.empty()) text += '\\';
        text += p;
    }
    return text;
}

bool valid_volume_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (is_separator(c) || c == ':') return false;
    return true;
}

bool fail(int code) {
    dos_set_last_error(code);
    return false;
}

// Parses a NetWare path "SERVER/VOLUME:path" or "VOLUME:path" whose colon is
// at `colon`; components go into `parts`.
bool parse_netware(const std::string& s, size_t colon, DosParsedPath& out,
                   std::vector<std::string>& parts) {
    std::string prefix = s.substr(0, colon);
    std::vector<std::string> head = split_parts(prefix);
    size_t seps = 0;
    for (char c : prefix) seps += is_separator(c) ? 1 : 0;
    if (seps == 0) {
        std::string server;
        if (!dos_default_server(server)) return fail(DOS_ERR_PATH_NOT_FOUND);
        out.server = server;
        out.volume = prefix;
    } else {
        if (head.size() != 2 || seps != 1 || is_separator(prefix.front()) || is_separator(prefix.back()))
            return fail(DOS_ERR_PATH_NOT_FOUND);
        out.server = head[0];
        out.volume = head[1];
    }
    if (!valid_volume_name(out.server) || !valid_volume_name(out.volume)) return fail(DOS_ERR_PATH_NOT_FOUND);
    if (!append_normalised(parts, split_parts(s.substr(colon + 1)))) return fail(DOS_ERR_PATH_NOT_FOUND);
    return true;
}

}  // namespace

std::string doshost::dos_name_of(const std::string& host_name, bool on_volume) {
    return on_volume ? cp437_name_of_host(host_name) : local_text(host_name);
}

void dos_set_drive_map_hook(DosDriveMapHook hook) { g_drive_map_hook = hook; }
void dos_set_default_server_hook(DosDefaultServerHook hook) { g_default_server_hook = hook; }

bool dos_parse_path(const char* path, DosParsedPath& out) {
    out = DosParsedPath{};
    if (!path) return fail(DOS_ERR_PATH_NOT_FOUND);
    std::string s(path);
    out.trailing_separator = !s.empty() && is_separator(s.back());
    std::vector<std::string> parts;

    if (s.size() >= 2 && is_separator(s[0]) && is_separator(s[1])) {
        std::vector<std::string> all = split_parts(s);
        if (all.size() < 2 || !valid_volume_name(all[0]) || !valid_volume_name(all[1]))
            return fail(DOS_ERR_PATH_NOT_FOUND);
        out.kind = DosPathKind::Volume;
        out.server = all[0];
        out.volume = all[1];
        if (!append_normalised(parts, std::vector<std::string>(all.begin() + 2, all.end())))
            return fail(DOS_ERR_PATH_NOT_FOUND);
        out.components_text = join_components(parts);
        return true;
    }

    size_t colon = s.find(':');
    if (colon == 1 && std::isalpha(static_cast<unsigned char>(s[0]))) {
        std::string mapping;
        if (!dos_drive_mapping(s[0], mapping)) {
            if (!doshost::local_drive_exists(static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])))))
                return fail(DOS_ERR_INVALID_DRIVE);
            out.kind = DosPathKind::Host;   // a drive of the host itself (Windows)
            out.host = s;
            return true;
        }
        // A drive maps onto a volume; a mapping onto another drive is refused
        // (it could lead back to this one).
        DosParsedPath root;
        if ((mapping.size() >= 2 && mapping[1] == ':') || !dos_parse_path(mapping.c_str(), root) ||
            root.kind != DosPathKind::Volume)
            return fail(DOS_ERR_INVALID_DRIVE);
        out.kind = DosPathKind::Volume;
        out.server = root.server;
        out.volume = root.volume;
        if (!append_normalised(parts, split_parts(root.components_text)) ||
            !append_normalised(parts, split_parts(s.substr(2))))
            return fail(DOS_ERR_PATH_NOT_FOUND);
        out.components_text = join_components(parts);
        return true;
    }
    if (colon != std::string::npos && colon >= 2) {
        out.kind = DosPathKind::Volume;
        if (!parse_netware(s, colon, out, parts)) return false;
        out.components_text = join_components(parts);
        return true;
    }

    out.kind = DosPathKind::Host;
    out.host = s;
    for (char& c : out.host)
        if (c == '\\') c = '/';
    return true;
}

namespace {

// The root of a volume path's volume, server and volume found without
// regard to case. false (DOS error set) when either is missing.
bool find_root(const std::string& volumes, const DosParsedPath& parsed, std::string& root) {
    std::string server = doshost::find_name_nocase(volumes, parsed.server);
    if (server.empty()) return fail(DOS_ERR_PATH_NOT_FOUND);
    std::string volume = doshost::find_name_nocase(doshost::join(volumes, server), parsed.volume);
    if (volume.empty()) return fail(DOS_ERR_PATH_NOT_FOUND);
    root = doshost::join(doshost::join(volumes, server), volume);
    return true;
}

// The directory of the first `count` names of a volume path, held in out.
// exists false when a name on the way is missing (out then names the
// directory by its path, the names below kept as given). false with the DOS
// error for a missing server or volume and for a link on the way: a link
// could lead anywhere on the host, out of the volume, so a path through one
// is refused, for reading and writing alike.
bool find_dir(const std::string& volumes, const DosParsedPath& parsed, const std::vector<std::string>& parts,
              size_t count, doshost::Dir& out, bool& exists) {
    exists = true;
    // Nearly always every name stands as given: one step reaches the
    // directory, refusing links on the whole way.
    const std::string given_root = doshost::join(doshost::join(volumes, parsed.server), parsed.volume);
    std::vector<std::string> host_parts;
    host_parts.reserve(count);
    for (size_t i = 0; i < count; ++i) host_parts.push_back(cp437_host_name(parts[i]));
    if (doshost::open_dir_beneath(given_root, host_parts, count, out)) return true;
    // Else each name is looked at once, links not followed, and a name not
    // there as given is matched without regard to case in a listing of its
    // directory.
    doshost::Entry entry;
    std::string dir = given_root;
    size_t next = 0;
    // Server and volume are nearly always named as on the host: a first
    // name found below them shows that both stand as given.
    if (count > 0 && doshost::probe_path(doshost::join(dir, host_parts[0]), entry) == doshost::PROBE_FOUND) {
        if (entry.is_link) return fail(DOS_ERR_ACCESS_DENIED);
        dir = doshost::join(dir, host_parts[0]);
        next = 1;
    } else if (!find_root(volumes, parsed, dir)) {
        return false;
    }
    for (; next < count; ++next) {
        const std::string& part = parts[next];
        if (!exists) {   // below a missing name nothing exists: keep names as given
            dir = doshost::join(dir, host_parts[next]);
            continue;
        }
        std::string name = host_parts[next];
        int look = doshost::probe_path(doshost::join(dir, name), entry);
        if (look != doshost::PROBE_FOUND) {
            std::string match = doshost::match_name_nocase(dir, part);
            if (!match.empty()) {
                name = match;
                look = doshost::probe_path(doshost::join(dir, name), entry);
            }
            exists = look == doshost::PROBE_FOUND;
        }
        dir = doshost::join(dir, name);
        if (exists && entry.is_link) return fail(DOS_ERR_ACCESS_DENIED);
    }
    if (exists) doshost::hold_dir(dir, out);
    else out.path = dir;   // reached by its path: the call fails as the host fails it
    return true;
}

std::string dir_key(const DosParsedPath& parsed, const std::vector<std::string>& parts) {
    std::string key = upper(parsed.server) + "/" + upper(parsed.volume);
    for (size_t i = 0; i + 1 < parts.size(); ++i) key += "/" + upper(parts[i]);
    return key;
}

}  // namespace

bool doshost::match_listed(Place& place, bool& found) {
    std::string match;
    bool is_link = false;
    found = doshost::match_in(*place.dir, place.dos_name, match, is_link);
    if (!found) return true;
    if (is_link) return fail(DOS_ERR_ACCESS_DENIED);
    place.name = match;
    return true;
}

bool doshost::resolve_place(const char* path, Look look, Place& out, Place* share) {
    out.seen = Seen::Unknown;
    out.have_status = false;
    out.on_volume = false;
    out.dir = &out.own;
    DosParsedPath parsed;
    if (!dos_parse_path(path, parsed)) return false;
    if (parsed.kind == DosPathKind::Host) {
        out.host = doshost::host_form(parsed.host);
        return true;
    }
    const std::string base = doshost::network_dir();
    if (base.empty()) return doshost::unc_fallback(parsed.server, parsed.volume, parsed.components_text, out.host);
    const std::string volumes = doshost::join(base, "volumes");
    const std::vector<std::string> parts = split_parts(parsed.components_text);
    out.on_volume = true;
    if (parts.empty()) {   // the volume's root
        std::string root;
        if (!find_root(volumes, parsed, root)) return false;
        out.own.path = root;
        out.name.clear();
        out.dos_name.clear();
        out.host = root;
        return true;
    }
    out.dos_name = parts.back();
    out.name = cp437_host_name(out.dos_name);
    const std::string key = dir_key(parsed, parts);
    bool exists = true;
    if (share && share->on_volume && share->dir_key == key) {
        out.dir = share->dir;
        exists = share->dir_exists;
    } else if (!find_dir(volumes, parsed, parts, parts.size() - 1, out.own, exists)) {
        return false;
    }
    out.dir_key = key;
    out.dir_exists = exists;
    if (exists) {
        bool found = false;
        if (look == Look::Listing) {
            if (!match_listed(out, found)) return false;
            out.seen = found ? Seen::Present : Seen::Absent;
        } else if (look == Look::Name) {
            int seen = doshost::probe_in(*out.dir, out.name, out.status);
            if (seen != doshost::PROBE_FOUND) {
                if (!match_listed(out, found)) return false;
                if (found) {
                    seen = doshost::probe_in(*out.dir, out.name, out.status);
                    if (seen == doshost::PROBE_ABSENT) seen = doshost::PROBE_FAILED;   // gone meanwhile
                }
            }
            if (seen == doshost::PROBE_FOUND) {
                if (out.status.is_link) return fail(DOS_ERR_ACCESS_DENIED);
                out.seen = Seen::Present;
                out.have_status = true;
            } else if (seen == doshost::PROBE_ABSENT) {
                out.seen = Seen::Absent;
            }
        }
    }
    out.host = doshost::path_in(*out.dir, out.name);
    return true;
}

bool doshost::resolve_dir(const char* path, Dir& out, bool& on_volume) {
    on_volume = false;
    DosParsedPath parsed;
    if (!dos_parse_path(path, parsed)) return false;
    std::string host;
    if (parsed.kind == DosPathKind::Host) {
        out.path = doshost::host_form(parsed.host);
        return true;
    }
    on_volume = true;
    const std::string base = doshost::network_dir();
    if (base.empty()) {
        if (!doshost::unc_fallback(parsed.server, parsed.volume, parsed.components_text, host)) return false;
        out.path = host;
        return true;
    }
    const std::vector<std::string> parts = split_parts(parsed.components_text);
    bool exists = true;
    return find_dir(doshost::join(base, "volumes"), parsed, parts, parts.size(), out, exists);
}

bool doshost::resolve_status(const char* path, std::string& host_path, doshost::Entry& status,
                             doshost::Seen& seen) {
    Place place;
    if (!resolve_place(path, Look::Name, place)) return false;
    host_path = place.host;
    seen = place.seen;
    if (place.have_status) status = place.status;
    return true;
}

bool dos_resolve(const char* path, std::string& host_path) {
    doshost::Entry status;
    doshost::Seen seen;
    return doshost::resolve_status(path, host_path, status, seen);
}

bool dos_volume_key(const char* path, std::string& key) {
    DosParsedPath parsed;
    if (!dos_parse_path(path, parsed)) return false;
    if (parsed.kind == DosPathKind::Host)
        key = "host";
    else
        key = "volume:" + upper(parsed.server) + "/" + upper(parsed.volume);
    return true;
}

bool dos_drive_mapping(char letter, std::string& netware_path) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return false;
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (g_drive_map_hook) return g_drive_map_hook(drive, netware_path);
    return dos_workstation_drive(drive, netware_path);
}

bool dos_default_server(std::string& server) {
    if (g_default_server_hook) return g_default_server_hook(server) && !server.empty();
    return dos_workstation_default_server(server);
}

int dos_drive_exists(char letter) {
    std::string mapping;
    if (dos_drive_mapping(letter, mapping)) return 1;
    return doshost::local_drive_exists(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) ? 1 : 0;
}
