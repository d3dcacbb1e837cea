// What the DOS file services need from the host, one small call each; the
// POSIX and Win32 files implement it. Every call that fails sets the DOS
// error (dos_set_last_error) from the host's error.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace doshost {

// One directory entry or one file's status.
struct Entry {
    std::string name;
    bool is_dir = false;
    bool readonly = false;
    bool hidden = false;
    uint64_t size = 0;
    std::time_t mtime = 0;
    bool is_link = false;   // a symbolic link (or other redirection) to somewhere else
};

// The network directory named by NWNET, or "" when none is set.
std::string network_dir();
// The name a program sees of an entry listed in a directory: on a volume
// its code page 437 name (the host keeps the UTF-8 form: cp437_host_name), elsewhere the host's name in the program's own
// code page.
std::string dos_name_of(const std::string& host_name, bool on_volume);
// A host path or name given in the program's own code page, in the form
// the host calls here take, and back.
std::string host_text(const std::string& local);
std::string local_text(const std::string& host);
// Joins a host directory and a name with the host's separator.
std::string join(const std::string& dir, const std::string& name);
// Turns a DOS host path (either separator) into the host's own form.
std::string host_form(const std::string& dos_host_path);

// Where a volume path goes when there is no network directory: Windows
// reaches it as a UNC path; POSIX hosts cannot (false).
bool unc_fallback(const std::string& server, const std::string& volume, const std::string& components,
                  std::string& out);

// True when the host itself has a drive of this letter (Windows); a DOS
// path on such a drive that the drive map does not take is a host path.
bool local_drive_exists(char letter);

bool stat_path(const std::string& path, Entry& out);
// True when path itself is a symbolic link (or another redirection the host
// would follow), whether or not what it names exists.
bool is_link(const std::string& path);
bool is_directory(const std::string& path);
// True when what path names, links followed, is a regular file: no
// directory, FIFO, device or socket. Never waits, whatever stands there.
bool is_regular_file(const std::string& path);
// The path of the file that path names through the symbolic links at its
// end (however many in a row; a link's relative target counts from the
// link's directory): path itself when it is no link or not there. false
// with the DOS error when the links go round in a loop or cannot be read.
bool link_target(const std::string& path, std::string& out);
// Every entry of a directory except "." and ".." and names that begin with
// '.', which the host keeps for itself.
bool list_dir(const std::string& dir, std::vector<Entry>& out);
// The existing name in dir equal to name ignoring case (the exact name
// first), or "" when there is none. name is a volume's code page 437 name;
// the name found is the host's.
std::string find_name_nocase(const std::string& dir, const std::string& name);
// One look at what stands at path, a link not followed: PROBE_FOUND with its
// status in out (out.is_link whether it is a link), PROBE_ABSENT when its
// directory holds no such name, PROBE_FAILED when the look failed otherwise.
// Sets no DOS error.
constexpr int PROBE_FOUND = 1;
constexpr int PROBE_ABSENT = 0;
constexpr int PROBE_FAILED = -1;
int probe_path(const std::string& path, Entry& out);
// The name in dir equal to name ignoring case that a listing of dir finds
// when the exact name is not there, or "" when there is none (name in code
// page 437, the name found the host's).
std::string match_name_nocase(const std::string& dir, const std::string& name);

// What the looks made while resolving a path showed of the name it ends in.
enum class Seen {
    Unknown,   // no look at the name itself (a host path, a volume root, a failed look)
    Present,   // it stands there, no link; the status is its own
    Absent,    // its directory stands and holds the name in no case
};
// dos_resolve, also telling what its looks showed of the final name.
bool resolve_status(const char* path, std::string& host_path, Entry& status, Seen& seen);

// ---- The directory one DOS call works in ----------------------------------
// A DOS call finds the directory its path lies in once and, where the host
// can, holds it open for the rest of the call: the looks at names in it and
// the call's own work then happen in the directory that was checked, and no
// link put on the way meanwhile is followed. Nothing is kept from one call
// to the next: other programs change the same directories.
struct Dir {
    struct Name {
        std::string name;         // the host's
        std::string dos;          // its code page 437 name (cp437_name_of_host)
        unsigned char type = 0;   // the listing's entry type (host's code; 0 unknown)
    };
    std::string path;             // its host path
    int fd = -1;                  // held open for the call, or -1: reached by its path
    bool listed = false;          // names read (once per call, by match_in)
    std::vector<Name> names;
    Dir() = default;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();
};
// Opens root/parts[0]/.../parts[count-1] in one step, no link followed on the
// whole way, every name as given: true with out held. false when the host
// cannot do so or a name is not there as given: the caller then walks the
// names one by one (and holds what it found with hold_dir).
bool open_dir_beneath(const std::string& root, const std::vector<std::string>& parts, size_t count, Dir& out);
// Holds the directory at path, which the caller has found to be no link.
// out.path is set even when it cannot be held.
void hold_dir(const std::string& path, Dir& out);
// The host path of name in dir.
std::string path_in(const Dir& dir, const std::string& name);
// probe_path of name in dir.
int probe_in(const Dir& dir, const std::string& name, Entry& out);
// The name in dir equal to name ignoring case (the exact name first, else the
// smallest match), from one listing of dir per call; false when there is
// none. is_link tells whether what stands there is a link. name is a
// volume's code page 437 name; found is the host's.
bool match_in(Dir& dir, const std::string& name, std::string& found, bool& is_link);
// open_file of name in dir, a link at name refused (DOS_ERR_ACCESS_DENIED).
int open_in(const Dir& dir, const std::string& name, unsigned dos_flags);
bool make_dir_in(const Dir& dir, const std::string& name);
// rename_noreplace / rename_replace between names in two directories.
bool rename_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to, bool replace);
// list_dir of dir, only of the names that want accepts (their status is read
// only for them). Names are the host's, want's too.
bool list_in(const Dir& dir, std::vector<Entry>& out, bool (*want)(const char* name, const void* context),
             const void* context);

int open_file(const std::string& path, unsigned dos_flags);
#ifndef _WIN32
// The host's open flags for a DOS open: it never waits (O_NONBLOCK). A
// write open of a file that may exist already is made without O_TRUNC, for
// finish_open to cut.
int host_open_flags(unsigned dos_flags);
// Finishes an open made with those flags: fd, or -1 (closed, DOS error
// set). DOS opens only regular files (no directory, FIFO, device or
// socket: DOS_ERR_ACCESS_DENIED), and no read-only file for writing whoever
// asks (the host lets its superuser through); a file is cut only once it is
// known writable.
int finish_open(int fd, int flags, unsigned dos_flags);
#endif
int close_file(int handle);
// Waits for a commit started in the background on the handle (dos_start_commit)
// to end: a handle is closed only once nothing works on it any more.
void end_background_commit(int handle);
int32_t read_file(int handle, void* buffer, uint32_t count);
int32_t read_file_at(int handle, int64_t offset, void* buffer, uint32_t count);
int32_t write_file(int handle, const void* buffer, uint32_t count);
int32_t write_file_at(int handle, int64_t offset, const void* buffer, uint32_t count);
int64_t seek_file(int handle, int64_t offset, int whence);
bool handle_status(int handle, Entry& out);
bool set_handle_mtime(int handle, std::time_t t);

bool make_dir(const std::string& path);
bool remove_dir(const std::string& path);
bool remove_file(const std::string& path);
// Rename that never replaces an existing target.
bool rename_noreplace(const std::string& from, const std::string& to);
// Rename that replaces an existing file target.
bool rename_replace(const std::string& from, const std::string& to);
bool set_readonly(const std::string& path, bool readonly);
// Gives the file at `from`, which is about to replace the file at `to`
// whole, what the host lets it keep of `to`. POSIX: the permission bits,
// and the owner and group as far as the process may set them (a group it
// cannot keep gets the others' bits, so that nobody gains access). Windows:
// the attributes hidden, system and archive. false with the DOS error when
// that cannot be given.
bool keep_access(const std::string& from, const std::string& to);
// keep_access of names in two directories.
bool keep_access_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to);
// 1 same file, 0 different, -1 either cannot be examined.
int same_file(const std::string& a, const std::string& b);

// Work files held by the program that made them (dos_temp_track): another
// program finds a file that nobody holds to be a dead program's leftover.
// hold_work_file holds the file of an open handle for as long as the hold
// stays open, even after the handle is closed; it gives the hold, HOLD_NONE
// when the host cannot hold files (nothing is then ever taken for a
// leftover), or HOLD_GONE when path no longer names the handle's file (a
// leftover clearer took it in the moment before the hold).
constexpr int HOLD_NONE = -1;
constexpr int HOLD_GONE = -2;
int hold_work_file(int handle, const std::string& path);
void release_hold(int hold);
// Removes the file at path when no program holds it and it is not
// read-only; true when removed.
bool remove_unheld(const std::string& path);
// A host whose hold keeps the file from its maker's own rename and removal
// too drops the hold of the file at path before them (the file then is
// renamed or gone) and takes it again when they fail. drop_hold_of gives
// what retake_hold takes, or -1 when the file is not held that way.
int drop_hold_of(const std::string& path);
void retake_hold(int dropped);

// Removes the file at path, from a signal handler too; nothing is told.
void remove_now(const char* path);

// Free and total bytes of the file system holding path.
bool disk_space(const std::string& path, uint64_t& free_bytes, uint64_t& total_bytes);

// Sets the DOS error from the host's last error (errno or GetLastError).
void set_error_from_host();

// The checks every host's dos_fopen makes before opening: a known mode, the
// injected Open fault, the path resolved to a host path that is not a
// directory. False (DOS error set) when the open must fail.
bool fopen_target(const char* path, const char* mode, std::string& host);

}  // namespace doshost
