// Leftovers of killed store writers: a writer killed between writing its
// temporary file and renaming it leaves "<record>.tmp<pid>"; a stream
// writer killed before closing its handle leaves "<value>.tmp<pid>.<n>".
#pragma once

#include <string>

namespace nwhost {

// The writer's process id in a temporary file's name, or 0 when the name is
// not one of a writer's temporary files.
long temp_writer_pid(const std::string& name);

// Removes the temporary files in dir of writers that no longer run. Writers
// of records hold the store lock, so under it such a file is a leftover;
// the first write into a directory in each process clears them (nothing
// happens without the lock held).
// Old content a dead writer kept beside its record ("<record>.prev") goes too.
void clear_dead_temps(const std::string& dir);
// Notes that dir holds no leftovers (this process has just made it).
void mark_temps_cleared(const std::string& dir);
// Forgets which directories were cleared (changes were undone: some may be gone).
void forget_temps_cleared();

}  // namespace nwhost
