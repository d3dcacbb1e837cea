// Work files made beside a file that a builder replaces: on the same volume,
// so that the finished file takes the old one's place with one rename.
#pragma once

#include <string>

// Creates a new, empty work file named after target (target + ".$" and four
// hexadecimal digits drawn per process, so that a file left by a killed run
// never stands in the way) for reading and writing. It is removed should the
// program be interrupted or end while it is tracked. Returns the handle, or
// -1; name receives the file's name, token its tracking token.
int addrdb_create_beside(const std::string& target, std::string& name, int& token);

// Removes a work file and stops tracking it.
void addrdb_remove_beside(const std::string& name, int& token);

// Makes the finished, closed work file the target: the target's access
// rights carried over when the target exists, then one rename over it. The
// work file is no longer tracked. 0 / -1 (a read-only target is not
// replaced: access denied, and the work file stays removable). Commit the
// file (dos_commit) before closing it, so that a lost power after the
// rename finds its data.
int addrdb_replace_with(const std::string& name, int& token, const char* target);

// Removes what killed builders left: work files beside target (its name and
// ".$" and four hexadecimal digits) and the sort's run files in the
// temporary directory. Files of builders that still run are held by them
// and stay.
void addrdb_clear_dead_work(const std::string& target);
