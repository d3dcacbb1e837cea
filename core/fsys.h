// File and path helpers: copying through a heap buffer (never a file onto
// itself), path kinds, joining and taking paths apart, moving, wiping and
// locating files, making directory paths, temporary and random names, and
// free space. Paths are DOS texts (drive letters, UNC, either separator),
// handled through the DOS file services.
//
// Routines that write a path into a caller's area take its size (128 bytes
// unless given, the size of every path area in this system). A result that
// does not fit is never cut short, since a shortened path names another file:
// the area gets the empty text instead, which names nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

// Bytes that fsys_copy_file reads and writes at a time.
constexpr uint32_t FSYS_COPY_BUFFER = 20480;
// Size of the path areas of this system (127 characters and the NUL).
constexpr size_t FSYS_PATH_SIZE = 128;

// Path kinds of fsys_path_kind.
constexpr int FSYS_KIND_MISSING = 0;
constexpr int FSYS_KIND_FILE = 1;
constexpr int FSYS_KIND_DIRECTORY = 2;

// The handle fsys_copy_file writes to when it is given no destination path;
// it is neither opened nor closed by the copy.
extern int16_t fsys_copy_output;
// The program's directory without a trailing separator, set at start-up.
extern char fsys_program_dir[FSYS_PATH_SIZE];

// A new empty file in path's directory, named PREFIX (three characters)
// and five hex digits with the extension .$$$, created exclusively: its
// handle (name in temp), or -1. The file is a tracked temporary file
// (dos_temp_track: removed on signals and at exit, held meanwhile) until
// dos_temp_forget(token).
int fsys_create_beside(const char* path, const char* prefix, std::string& temp, int& token);
// Removes the work files of fsys_create_beside with this prefix beside path
// that no running program holds: what killed programs left. Returns how many.
int fsys_clear_dead_beside(const char* path, const char* prefix);
// Replaces the file at path whole by bytes: they go into a new file beside
// it (fsys_create_beside) that takes its place in one step only when
// completely written, so a failure or a killed process leaves the old file.
// Work files of this prefix beside path that no running program holds are
// a killed save's, and are removed first. 1 replaced, 0 not (no work file
// is left).
int fsys_replace_whole(const char* path, const char* prefix, const std::string& bytes);

// A copy is written into a work file beside its destination, named "$CP",
// five hex digits and ".$$$" (fsys_create_beside), that takes the
// destination's name only when complete: a file of such a name is part of a
// copy, or a copy not yet named, and never a file to read as the one copied.
bool fsys_is_copy_work_name(const char* name);
// Removes the copies' work files in dir that no running program holds: what
// killed copies left. Returns how many.
int fsys_clear_dead_copies(const char* dir);

// Copies src to dest (or to fsys_copy_output when dest is NULL). 1 copied;
// 0 failed or refused (dest and src are one file). The copy is written beside
// dest and takes its name only when complete: a failed copy leaves dest as it
// was, and no partial file.
int fsys_copy_file(const char* dest, const char* src);
// Copies src to dest, a name that must not exist yet: 1 copied; 0 failed;
// FSYS_COPY_NAME_TAKEN when dest exists, which is left as it is. The copy is
// written beside dest and takes its name only when complete.
constexpr int FSYS_COPY_NAME_TAKEN = -1;
int fsys_copy_new_file(const char* dest, const char* src);
// 1 when a and b are one existing file (by the file's identity), else 0.
int fsys_same_file(const char* a, const char* b);
// The names of a directory's entries (files and subdirectories, hidden and
// system ones too), read with one directory search, so that many names can
// each be tested with one look. Names compare without regard to case, as the
// DOS file services match them.
struct FsysNameSet {
    std::unordered_set<std::string> upper_names;
};
// The names in dir; a directory that cannot be searched gives no names.
FsysNameSet fsys_read_names(const char* dir);
bool fsys_has_name(const FsysNameSet& names, const char* name);
void fsys_add_name(FsysNameSet& names, const char* name);

// FSYS_KIND_MISSING, FSYS_KIND_FILE or FSYS_KIND_DIRECTORY. A drive root
// ("F:\") is a directory when the drive exists; a path ending in a separator
// is missing; wildcards match as in a DOS directory search.
int fsys_path_kind(const char* path);

// out = dir, '\' (unless dir is empty or ends in '\', '/' or ':') and name.
char* fsys_join_path(char* out, const char* dir, const char* name, size_t out_size = FSYS_PATH_SIZE);
// name joined to fsys_program_dir.
char* fsys_join_base_dir(char* out, const char* name, size_t out_size = FSYS_PATH_SIZE);
// 1 when fsys_join_base_dir's path (left in out) names an existing file or directory.
int fsys_exists_in_base_dir(char* out, const char* name, size_t out_size = FSYS_PATH_SIZE);
// The name part: after the last ':', '\' or '/' (a separator in the first
// place does not count).
const char* fsys_name_part(const char* path);
char* fsys_name_part(char* path);
// The '.' of the name part's extension, or NULL (a name part that begins with
// its only '.' has none).
const char* fsys_extension(const char* path);
char* fsys_extension(char* path);
// The name before its extension, in a static area of 19 characters that the
// next call overwrites.
const char* fsys_base_name(const char* path);
// out = path without its last '\' or '/' and what follows.
char* fsys_strip_last(const char* path, char* out, size_t out_size = FSYS_PATH_SIZE);
// Every '/' of path turned into '\' in place; returns path.
char* fsys_to_backslashes(char* path);
// 0 moved, -1 failed (dest exists, or neither rename nor copy worked).
int fsys_move_file(const char* src, const char* dest);
// Overwrites the file with zero bytes, then deletes it: 0, or -1.
int fsys_wipe_file(const char* path);
// Makes every missing directory level of path: 1, or 0 for a UNC path
// without a share name (and for a path of more than 127 characters).
int fsys_make_path(const char* path);
// Looks for a file by name: as given, in the program directory, the Windows
// and system directories, then along PATH. out with its full name, or NULL.
char* fsys_locate_file(const char* name, char* out, size_t out_size = FSYS_PATH_SIZE);
#ifdef _WIN32
// Plays a sound file through the multimedia library: 1 played or tried,
// 0 no sound library, -1 no such file.
int fsys_play_sound(const char* file);
#endif

// The temporary directory from TEMP, TMP or BTMP (first one set), leading
// blanks skipped, a trailing separator removed unless it is a drive root's;
// "" when none is set.
char* fsys_temp_dir(char* out, size_t out_size = FSYS_PATH_SIZE);
// A new temporary file: tries up to 10 random names "$WQZ####ext" (alt_form:
// "WQZ$####ext") in the temporary directory and creates the first one that
// does not exist, empty, so that no other file can be handed out under it.
// out holds its full name, or "" when no name could be reserved.
char* fsys_temp_name(char* out, int16_t alt_form, const char* ext, size_t out_size = FSYS_PATH_SIZE);
// fsys_temp_name(out, 0, ".QZ$").
char* fsys_temp_message_name(char* out, size_t out_size = FSYS_PATH_SIZE);
// 5 to 8 upper-case hexadecimal digits in a static area that the next call
// overwrites: a random number below 32000 and the low 16 bits of the tick
// count. The caller seeds the random generator.
const char* fsys_random_name();

// Free space in KB of a drive ('A' to 'Z', or 0 for the current drive).
uint32_t fsys_disk_free_kb(int drive);
// Free space in KB of the drive a path begins with ("F:..."), or -1.
int32_t fsys_path_free_kb(const char* path);
// Length of the file under an open stream.
int32_t fsys_stream_length(FILE* stream);
// Length of a file in bytes, or -1 when it cannot be opened.
int32_t fsys_file_length(const char* path);
