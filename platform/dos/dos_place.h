// A DOS path resolved for one call: the directory it lies in, held for the
// call (doshost::Dir), and the name in it. Inside the DOS file services only.
#pragma once

#include <string>

#include "platform/dos/dos_host.h"

namespace doshost {

// How the name a path ends in is looked for.
enum class Look {
    Name,      // a look at the name as given, a listing only when it is not there (reading, status)
    Listing,   // a listing of the directory at once (making: a name in another case must be found)
    Open,      // no look: the caller opens the name and lists only when the open finds none
};

struct Place {
    bool on_volume = false;
    Dir own;                  // the directory, when not borrowed
    Dir* dir = &own;          // volume paths: the directory the name is in
    std::string name;         // volume paths: the host's name in it, as found, else as given ("" for the volume root)
    std::string dos_name;     // volume paths: the name as the path gives it (code page 437)
    std::string host;         // the host path
    Seen seen = Seen::Unknown;
    bool have_status = false;  // status read (Look::Name); a listing tells only that the name is there
    Entry status;
    std::string dir_key;      // server, volume and directory names, for sharing the directory
    bool dir_exists = false;  // the directory stands (else names below it are kept as given)
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
};

// Resolves path for one call. With share, a path whose directory is the
// same as share's (same server, volume and directory names) uses share's
// directory: one listing serves both names of a rename. false with the DOS
// error: no such server or volume, malformed text, a link on the way.
bool resolve_place(const char* path, Look look, Place& out, Place* share = nullptr);
// Resolves a directory path for listing it: the directory itself held.
bool resolve_dir(const char* path, Dir& out, bool& on_volume);
// Finds name (a volume path's final name) in the place's directory by a
// listing: false when no name matches; a link there fails with
// DOS_ERR_ACCESS_DENIED (found then true, the result false).
bool match_listed(Place& place, bool& found);

// The host path that dos_open found for a handle it opened from this DOS path
// text, kept for as long as the handle is open.
void remember_handle(int handle, const char* path, const std::string& host);
void forget_handle(int handle);
bool handle_host_path(int handle, const char* path, std::string& host);

}  // namespace doshost
