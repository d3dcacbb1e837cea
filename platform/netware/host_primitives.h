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

}  // namespace nwhost
