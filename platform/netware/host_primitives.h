// What each host supplies to the host-independent record reads
// (host_records.cpp). Internal to platform/netware.
#pragma once

#include <string>

namespace nwhost {

// Reads a whole record file. False when it cannot be read, errno ENOENT
// when it does not exist.
bool read_record_file(const std::string& path, std::string& out);

// Whether anything stands at path. False with errno ENOENT when nothing
// does, with another errno when it cannot be told.
bool anything_at(const std::string& path);

}  // namespace nwhost
