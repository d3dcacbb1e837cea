// Walks the ordinary files of a mailbox directory that match a DOS pattern
// ("*.KTR"), as the statistics and pruning engines need them.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/dos/dos.h"

// Room for a mailbox path (127 characters) joined with a file name.
inline constexpr size_t MAIL_FILE_PATH_SIZE = 260;

// Calls visit for each ordinary file of dir matching pattern, in the order of
// the directory search; visit returns false to stop. Returns the number of
// files visited.
int mail_each_file(const char* dir, const char* pattern, const std::function<bool(const DosFindData&)>& visit);
