// DOS file services over host files: the calls the system's DOS-style code
// makes for files, directories, find-first/next, attributes, times and free
// space, with DOS path texts resolved onto the simulated network's volumes.
//
// Path forms (either '\' or '/' separates):
//   \\SERVER\VOLUME\path      UNC path            -> $NWNET/volumes/SERVER/VOLUME/path
//   SERVER/VOLUME:path        NetWare path        -> the same
//   VOLUME:path               volume of the workstation's default server
//   F:path, F:\path           mapped drive letter -> the NetWare path the drive is mapped to
//                             (on Windows a drive of the host that is not mapped stays a host path)
//   anything else             host path, relative to the current directory
// Server, volume and every name on a volume are matched without regard to
// case; a name that does not exist yet is created as given. ".." at a
// volume's root stays at the root: no path leaves the volume it names. A
// symbolic link inside a volume is not followed: a path through one fails
// with DOS_ERR_ACCESS_DENIED, and find-first does not list it. Only regular
// files open, and no open waits: a FIFO, a device or a socket (or a host
// path's link to one) fails at once with DOS_ERR_ACCESS_DENIED in every
// mode; find-first still lists such a name.
//
// Results: calls return 0 (or a handle) on success and -1 on failure, with
// the DOS error code of the failure in dos_last_error(). Handles are binary;
// streams from dos_fopen without 'b' are in DOS text mode (CR LF written for
// LF; CR LF read as LF and a Ctrl-Z at the very end of the file dropped; on
// Windows the run time's own text mode, which ends the text at any Ctrl-Z).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// ---- DOS error codes (dos_last_error) -------------------------------------
constexpr int DOS_ERR_NONE = 0;
constexpr int DOS_ERR_INVALID_FUNCTION = 1;
constexpr int DOS_ERR_FILE_NOT_FOUND = 2;
constexpr int DOS_ERR_PATH_NOT_FOUND = 3;
constexpr int DOS_ERR_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ERR_ACCESS_DENIED = 5;
constexpr int DOS_ERR_INVALID_HANDLE = 6;
constexpr int DOS_ERR_NOT_ENOUGH_MEMORY = 8;
constexpr int DOS_ERR_INVALID_DRIVE = 15;
constexpr int DOS_ERR_CURRENT_DIRECTORY = 16;  // removing a directory that is in use
constexpr int DOS_ERR_NOT_SAME_DEVICE = 17;    // rename across drives or volumes
constexpr int DOS_ERR_NO_MORE_FILES = 18;
constexpr int DOS_ERR_WRITE_FAULT = 29;
constexpr int DOS_ERR_READ_FAULT = 30;
constexpr int DOS_ERR_DISK_FULL = 39;
constexpr int DOS_ERR_FILE_EXISTS = 80;

// The DOS error code of the last failed call (not cleared by successes).
int dos_last_error();
void dos_set_last_error(int code);

// ---- File attributes --------------------------------------------------------
constexpr uint8_t DOS_ATTR_NORMAL = 0x00;
constexpr uint8_t DOS_ATTR_READONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// ---- Path resolution --------------------------------------------------------
enum class DosPathKind {
    Host,     // a path of the host, relative to the current directory or absolute
    Volume,   // a path on a server's volume (UNC, NetWare path or mapped drive)
};

// A DOS path taken apart. For a volume path, `components` are the names
// below the volume root with "." removed and ".." applied (never above root).
struct DosParsedPath {
    DosPathKind kind = DosPathKind::Host;
    std::string server;                  // volume paths: server name as written
    std::string volume;                  // volume paths: volume name as written
    std::string components_text;         // volume paths: components joined by '\'
    std::string host;                    // host paths: the path with '/' separators
    bool trailing_separator = false;     // the text ended in '\' or '/'
};

// Takes a DOS path text apart (mapped drives are looked up). false with the
// DOS error in dos_last_error() for a malformed path, an unmapped drive
// letter or a NetWare path without a default server.
bool dos_parse_path(const char* path, DosParsedPath& out);

// The host path where a DOS path lives. Existing names on a volume are found
// without regard to case; missing names are kept as given. false (with
// dos_last_error) when the path cannot be resolved: no network, no such
// server or volume, unmapped drive, malformed text.
bool dos_resolve(const char* path, std::string& host_path);

// A name for the volume (or host) a path lives on: paths on different
// volumes cannot be renamed into one another.
bool dos_volume_key(const char* path, std::string& key);

// Drive map. A mapped drive resolves to the NetWare path ("SERVER/VOLUME:path")
// the hook returns. Without a hook installed, the workstation's drive map and
// default server are those of the network in NWNET (platform/netware/nwsim.h).
using DosDriveMapHook = bool (*)(char letter, std::string& netware_path);
using DosDefaultServerHook = bool (*)(std::string& server);
void dos_set_drive_map_hook(DosDriveMapHook hook);
void dos_set_default_server_hook(DosDefaultServerHook hook);
// The NetWare path a drive letter is mapped to (false when it is not mapped).
bool dos_drive_mapping(char letter, std::string& netware_path);
// The workstation's default server (false when there is none).
bool dos_default_server(std::string& server);
// 1 when the drive letter names a drive (a mapped drive, or on Windows a
// drive of the host), else 0.
int dos_drive_exists(char letter);

// ---- Handles (binary) -------------------------------------------------------
constexpr unsigned DOS_OPEN_READ = 0x0000;
constexpr unsigned DOS_OPEN_WRITE = 0x0001;
constexpr unsigned DOS_OPEN_READWRITE = 0x0002;
constexpr unsigned DOS_OPEN_ACCESS_MASK = 0x0003;
constexpr unsigned DOS_OPEN_CREATE = 0x0100;     // create when missing
constexpr unsigned DOS_OPEN_TRUNCATE = 0x0200;   // empty an existing file
constexpr unsigned DOS_OPEN_EXCLUSIVE = 0x0400;  // with CREATE: fail when it exists
constexpr unsigned DOS_OPEN_APPEND = 0x0800;     // every write goes to the end

constexpr int DOS_SEEK_SET = 0;
constexpr int DOS_SEEK_CUR = 1;
constexpr int DOS_SEEK_END = 2;

int dos_open(const char* path, unsigned flags);               // handle, or -1
int dos_close(int handle);
int32_t dos_read(int handle, void* buffer, uint32_t count);   // bytes read, 0 at end, -1
// Reads at a byte offset without using or moving the handle's position, so
// that several threads may read parts of one file. Bytes read, 0 at end, -1.
int32_t dos_read_at(int handle, int32_t offset, void* buffer, uint32_t count);
int32_t dos_write(int handle, const void* buffer, uint32_t count);  // bytes written, -1
// Writes at a byte offset without using or moving the handle's position, so
// that several threads may write parts of one file (on a Windows host the
// positioned reads and writes take turns). Bytes written, -1.
int32_t dos_write_at(int handle, int32_t offset, const void* buffer, uint32_t count);
int32_t dos_seek(int handle, int32_t offset, int whence);     // new position, or -1
// Length, or -1. A file longer than 32-bit offsets reach gives 2147483647.
int32_t dos_handle_length(int handle);
// Modification time of an open file as DOS date and time words.
int dos_get_ftime(int handle, uint16_t* date, uint16_t* time);
int dos_set_ftime(int handle, uint16_t date, uint16_t time);

// ---- Streams ----------------------------------------------------------------
// fopen over a DOS path. Mode as fopen's ("r", "w", "a", with "+"); "b" is
// binary, otherwise (or with "t") the stream is in DOS text mode.
FILE* dos_fopen(const char* path, const char* mode);
// Length of the file under an open stream (either mode), or -1.
int32_t dos_stream_length(FILE* stream);

// ---- Files and directories --------------------------------------------------
struct DosFileInfo {
    uint8_t attrib = 0;
    uint16_t date = 0;   // DOS date word of the last modification
    uint16_t time = 0;   // DOS time word of the last modification
    uint32_t size = 0;   // bytes (0 for directories)
    std::time_t mtime = 0;
};

int dos_stat(const char* path, DosFileInfo* info);
int dos_get_attributes(const char* path, uint8_t* attrib);
// Only the read-only bit can be changed on the host; the others are ignored.
int dos_set_attributes(const char* path, uint8_t attrib);
int dos_mkdir(const char* path);
int dos_rmdir(const char* path);
int dos_unlink(const char* path);
// Renames or moves within one volume; fails with DOS_ERR_FILE_EXISTS when
// the new name exists and DOS_ERR_NOT_SAME_DEVICE across volumes or drives.
int dos_rename(const char* old_path, const char* new_path);
// Replaces new_path by old_path in one step (both on one volume); a
// read-only new_path is not replaced (DOS_ERR_ACCESS_DENIED), as dos_unlink
// removes no read-only file.
int dos_replace(const char* old_path, const char* new_path);
// 1 when both paths name one existing file (by identity, not by name).
int dos_same_file(const char* a, const char* b);
// The path to write when a file is replaced by renaming another over it:
// for a host path whose last name is a symbolic link (or several in a
// row), the path of the file the links name, so that the new file takes
// that file's place and the link stays; else path itself (on a volume a
// link is refused by every call anyway). -1 with the DOS error when the
// links go round in a loop or lead to a path that is no host path.
int dos_link_target(const char* path, std::string& out);

// ---- Find first / next -------------------------------------------------------
constexpr int DOS_NAME_MAX = 260;

struct DosFindData {
    uint8_t attrib = 0;
    uint16_t wr_time = 0;
    uint16_t wr_date = 0;
    uint32_t size = 0;
    char name[DOS_NAME_MAX] = {};
    void* state = nullptr;   // the search in progress; released by dos_find_close
};

// Starts a search for the names matching the last component of pattern
// (DOS wildcards '*' and '?', 8.3 rules: "*.*" matches every name, "*"
// only names without an extension). Ordinary files always match; directories,
// hidden and system entries only when their bit is in attrib_mask. Names are
// returned in order, ignoring case. Returns 0 with the first match, -1 with
// DOS_ERR_FILE_NOT_FOUND / DOS_ERR_NO_MORE_FILES / DOS_ERR_PATH_NOT_FOUND.
int dos_find_first(const char* pattern, unsigned attrib_mask, DosFindData* find);
// The next match (0), or -1 with DOS_ERR_NO_MORE_FILES; the search state is
// released when the matches run out.
int dos_find_next(DosFindData* find);
// Releases a search that is stopped before its end (harmless after the end).
void dos_find_close(DosFindData* find);

// True when name matches the DOS wildcard pattern (8.3 rules, no case).
bool dos_wildcard_match(const char* pattern, const char* name);

// ---- Dates and times ----------------------------------------------------------
// Host time to DOS date and time words (local time); times before 1980 give
// 1 January 1980 00:00:00, times after 2107 give 31 December 2107 23:59:58.
void dos_time_to_words(std::time_t t, uint16_t* date, uint16_t* time);
// DOS date and time words to host time (local time); -1 when not representable.
std::time_t dos_words_to_time(uint16_t date, uint16_t time);

// The current time, which every reader of "now" above this layer asks for:
// the host's clock, unless a test has set the clock (dos_set_clock).
std::time_t dos_time_now();
// Tests: the clock stands at t until set again; DOS_HOST_CLOCK returns to
// the host's clock.
constexpr std::time_t DOS_HOST_CLOCK = -1;
void dos_set_clock(std::time_t t);

// ---- Drives and free space ----------------------------------------------------
struct DosDiskFree {
    uint16_t avail_clusters = 0;
    uint16_t total_clusters = 0;
    uint16_t sectors_per_cluster = 0;
    uint16_t bytes_per_sector = 0;
};

// drive: 0 current drive (the host's current directory), 1 = A:, 2 = B:, ...
// The figures are reported as DOS reports them, at most 2 GB in all.
int dos_disk_free(int drive, DosDiskFree* out);

// ---- Environment and current directory -----------------------------------------
// The value of an environment variable, or NULL when it is not set. The text
// stays valid until the environment changes.
const char* dos_getenv(const char* name);
// The current directory as a host path (the base of host-relative paths), or
// "" with the DOS error when it cannot be read.
std::string dos_current_dir();

// ---- Fault injection (tests) ---------------------------------------------------
// The nth call (1-based, counted from now) of the named operation fails with
// the given DOS error; nth 0 makes every call fail. The environment variable
// DOSFS_FAULTS="write:2:29,open:1:5" sets the same at the first call. The
// error DOS_FAULT_KILL ("kill" in the text) kills the process at that call
// instead, DOS_FAULT_TERM ("term") sends it the terminate signal.
// DOS_FAULT_RACE ("race", dos_mkdir only) has another program make the
// directory in the moment between the call's look and its make, which then
// fails as making an existing name does.
constexpr int DOS_FAULT_KILL = -9;
constexpr int DOS_FAULT_TERM = -15;
constexpr int DOS_FAULT_RACE = -16;
enum class DosCall { Open, Read, Write, Close, Mkdir, Rmdir, Unlink, Rename, Find, Stat, Count };
void dos_fault_set(DosCall call, int nth, int dos_error);
void dos_fault_clear();
// Sets faults from text in the syntax of DOSFS_FAULTS ("call:nth:error"
// items, comma-separated; call one of open read write close mkdir rmdir
// unlink rename find stat). Malformed items are skipped; returns how many
// were taken.
int dos_fault_from_text(const char* text);
