// What programs that rebuild a shared file need beyond plain handles: a lock
// held on a file for as long as the handle stays open (the share-and-lock
// services a network's DOS client offers), committing a file's data to the
// disk, and temporary files that are removed when the program is
// interrupted or ends without removing them itself.
#pragma once

#include <cstdint>

constexpr int DOS_ERR_LOCK_VIOLATION = 33;

// Locks the whole file of an open handle against other programs that lock
// it; the lock goes with the handle's close. wait 1 blocks until the lock is
// free. 0 locked, -1 (DOS_ERR_LOCK_VIOLATION when another program holds it).
int dos_lock(int handle, int wait);

// 1 when the open handle's file is the file that path names now (a file
// renamed over the path since the open is not), else 0.
int dos_handle_names(int handle, const char* path);

// Writes what the handle's file holds to the disk before returning. 0 / -1.
int dos_commit(int handle);

// Starts writing what the handle's file holds to the disk without waiting
// for it, so that a later dos_commit has little left to write. Called again
// while that runs, it does nothing; once it has ended, it starts the next.
// A hint only: a host without such a call does nothing. dos_close waits for
// it to end.
void dos_start_commit(int handle);

// Tracks a temporary file that the program has just created and opened
// (handle): it is removed when the program gets an interrupt, terminate or
// hang-up signal, or ends, while still tracked, and it is held until then, so
// that dos_temp_clear_dead in another program leaves it alone however often
// the program closes and reopens it. Returns a token for dos_temp_forget, or
// -1 when the path cannot be tracked; -1 with DOS_ERR_FILE_NOT_FOUND when
// another program cleared the new file as a leftover in the moment before it
// was held (close the handle and create the file again, under another name).
int dos_temp_track(const char* path, int handle);
// Stops tracking and holding (the file was removed, or has become a file to
// keep).
void dos_temp_forget(int token);
// Removes the files in dir whose names is_work_name accepts and that no
// running program holds: the temporary files of killed programs (a read-only
// one is no such file and stays). Returns how many were removed. On a host
// that cannot hold files nothing is removed.
int dos_temp_clear_dead(const char* dir, bool (*is_work_name)(const char* name, const void* context),
                        const void* context);
