// What each host supplies to the host-independent record reads
// (host_records.cpp). Internal to platform/netware.
#pragma once

#include <string>

namespace nwhost {

// Reads a whole record file: only a regular file of at most
// kMaxRecordBytes, opened without waiting. False when it cannot be read,
// errno ENOENT when it does not exist, EISDIR, ENODEV or EFBIG when it is a
// directory, something else than a regular file, or too large (host.h).
bool read_record_file(const std::string& path, std::string& out);

// Whether anything stands at path. False with errno ENOENT when nothing
// does, with another errno when it cannot be told.
bool anything_at(const std::string& path);

// Reads the regular file standing at path itself, of at most
// kMaxRecordBytes: a link there is not followed (errno ELOOP); otherwise as
// read_record_file.
bool read_file_here(const std::string& path, std::string& out);

// Replaces path with bytes whole, as write_file_atomic does, without the
// journal (write_file_atomic records the change around it).
bool replace_whole(const std::string& path, const std::string& bytes);

// What a change replaces, as the journal keeps it (journal.cpp).
struct OldContent {
    bool present = false;  // a regular file stood there, holding bytes
    bool kept = false;     // it stood only as a record's kept old content ("<path>.prev")
    std::string bytes;
};
// Whether a journal is open: the host's calls then record their changes.
bool journal_recording();
// Reads what stands at path before a change replaces it; with_kept: the
// change also removes a record's kept old content, which stands for the
// record while the record is missing. False (errno) when what stands there
// cannot be kept: the change is then not made.
bool journal_capture(const std::string& path, bool with_kept, OldContent& out);
// Records a change just made: path was written, made or removed, and held old before.
void journal_wrote(const std::string& path, OldContent old);
// Records a rename just made; to held old before.
void journal_renamed(const std::string& from, const std::string& to, OldContent old);

}  // namespace nwhost
