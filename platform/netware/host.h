// Host services the network store needs: whole-file reads, atomic file
// replacement, the store lock and plain file handles for stream attributes.
// One implementation per host (host_posix.cpp; a Windows one beside it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace nwhost {

// A host path for the file system library, and back. Host paths are UTF-8
// texts (a volume's entries are named so on the host); Windows would read a
// narrow text in another code page, and reads one that is no UTF-8 in the
// ANSI code page, as its ANSI calls would.
std::filesystem::path fs_path(const std::string& host);
std::string fs_text(const std::filesystem::path& path);

// Reads a whole file; false when it does not exist (errno ENOENT) or cannot
// be read (EISDIR for a directory).
bool read_file(const std::string& path, std::string& out);

// Replaces path with bytes atomically: a temporary file beside it is
// written (and synced when NWNET_SYNC=1) and put in its place, so that a
// reader or a crash sees the old or the new content, never a mix or none.
// Missing parent directories are created. While a record is replaced its
// old content may stand for a moment as "<path>.prev" (see read_record).
bool write_file_atomic(const std::string& path, const std::string& bytes);

// The most a store file read whole may hold: far above the largest real
// record (an NDS group of 100,000 members takes about 4 MB, 26 MB were
// every member's name of the longest), so that a file no writer of the
// store made cannot take the program's memory and time.
constexpr uint64_t kMaxRecordBytes = uint64_t{64} << 20;

// Reads a file written by write_file_atomic: when path is missing because
// it is being replaced (or a writer died half-way), the old content kept
// beside it is read instead. Only a regular file of at most kMaxRecordBytes
// is read, and opening never waits (on a FIFO, say). False with errno
// ENOENT when nothing is there; EISDIR for a directory, ENODEV for anything
// else that is no regular file (a FIFO, a device, a socket), EFBIG for a
// file too large; another errno when it cannot be opened or read (ELOOP
// for a loop of links, EACCES).
bool read_record(const std::string& path, std::string& out);
// Whether something stands where such a file should be (the file, its kept
// old content, or anything else in its place, such as a directory: a
// damaged record, not a missing one).
bool record_exists(const std::string& path);
// What tells one version of a file from another without reading it: a
// replaced file is a new file, so its identity, size or times differ.
struct FileStamp {
    uint64_t identity = 0;
    uint64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// False when the file is missing.
bool file_stamp(const std::string& path, FileStamp& out);

// The name under which the old content stands while a record is replaced.
std::string kept_record_path(const std::string& path);

// Creates a directory and its parents; true when it exists afterwards.
bool make_dirs(const std::string& path);
// Removes a directory with all it holds, or a file; true when nothing
// stands there afterwards. A link is removed, never followed.
bool remove_tree(const std::string& path);

// The journal of one change to the store made of many writes (a line of a
// fixture), so that the change is kept or undone whole. While it is open,
// every change the calls of this file make to files and directories is
// recorded as it is made, with what it replaces: a file written, replaced,
// renamed over or removed keeps its old bytes (or that none stood there), a
// directory made is noted, a tree removed is only moved aside. A change
// whose old content cannot be kept (something else than a regular file
// stands there, or one over kMaxRecordBytes) is refused. Closed, nothing is
// recorded and no call costs more than it does without a journal; programs
// other than nwnet never open one. One journal at a time, in one thread.
void journal_begin();
// Keeps the changes: the trees moved aside are removed, the records dropped.
void journal_commit();
// Undoes the changes in reverse order, so that the files and directories are
// as they were when the journal was begun (names, kinds and bytes): files
// are put back whole by the same atomic replacement, what was made is
// removed, a directory only when it is empty again. False when something
// could not be put back; the rest is undone all the same.
bool journal_roll_back();
// Notes a directory just made by other means than make_dirs.
void journal_dir_made(const std::string& path);

// Exclusive lock on a lock file, held from construction to destruction.
// Blocks until the lock is free. Locks nest within one process.
class StoreLock {
public:
    explicit StoreLock(const std::string& lock_path);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// Whether this process holds the store lock now.
bool lock_held_here();

// Plain file handles for stream attribute values: -1 on failure. A file
// opened to read must be a regular one, as for read_record (errno EISDIR or
// ENODEV when not); opening it never waits.
int open_file(const std::string& path, bool write);
int64_t read_handle(int handle, void* buffer, uint32_t count);
int64_t write_handle(int handle, const void* buffer, uint32_t count);
int close_handle(int handle);
// Renames from over to (atomically replacing it); removes a file.
bool rename_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// Process id, for unique temporary names.
long process_id();
// Whether the process with this id has ended (false while it runs, or when
// the host cannot tell).
bool process_ended(long pid);

// Seconds since 1970.
int64_t now_seconds();

}  // namespace nwhost
