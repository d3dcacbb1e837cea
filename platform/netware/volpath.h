// Resolving NetWare paths ("VOLUME:DIR\FILE", "SERVER/VOLUME:...") onto the
// host files of the store's volumes, matching names without regard to case.
#pragma once

#include <string>

namespace nwsim {

struct VolumePath {
    std::string server;     // canonical server name
    std::string volume;     // canonical volume name
    std::string relative;   // host components below the volume, '/' separated ("" = root)
    std::string host;       // full host path
    bool is_dir = false;
};

// Resolves path on default_server (when the path names no server); false
// when the server, volume or any component does not exist, or when the path
// would leave the volume (".." or a symbolic link on the way).
bool volume_path_resolve(const std::string& default_server, const std::string& path, VolumePath& out);

// Names given here are code page 437 names, as the programs give them; the
// host keeps each entry under the name's UTF-8 form (cp437_host_name), and
// the names found are the host's.

// The entry of a host directory whose name equals name without regard to
// case. Listings are cached per process and taken again when the directory
// changes (its modification time or link count), so that making many
// entries in one large directory does not list it each time.
bool dir_find_nocase(const std::string& dir, const std::string& name, std::string& found);
// Drops the cached listings (changes to the volumes were undone).
void dir_listings_forget();
// Creates directory dir/name (name as given) unless an entry of that name
// in any case exists; found receives the entry's name. False on failure, and
// when the entry is no directory or a symbolic link.
bool dir_make_nocase(const std::string& dir, const std::string& name, std::string& found);

// Whether the entry at a volume's host path is a directory (a link followed).
bool volume_entry_is_dir(const std::string& host);

}  // namespace nwsim
