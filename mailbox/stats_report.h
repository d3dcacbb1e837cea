// The mailbox statistics report of the configurator: for one user row, the
// mailbox directory, the preferences file's time stamp, and the new-mail
// messages and folders tabulated by number, size and age.
#pragma once

#include <cstdint>

#include "mailbox/tree_item.h"

// Number of columns of each table.
inline constexpr int STATS_COLUMNS = 6;
// The tab stop (dialog units) set on the message pane for the tables.
inline constexpr int16_t STATS_TAB_STOP = 40;

// A value falls into the first column whose limit it is below; the sixth
// column takes the rest. "k" and "MB" in the heads are decimal.
inline constexpr uint32_t STATS_MAIL_SIZE_LIMITS[STATS_COLUMNS - 1] = {5000, 10000, 50000, 100000, 1000000};
inline constexpr int32_t STATS_MAIL_AGE_LIMITS[STATS_COLUMNS - 1] = {604800, 1209600, 2419200, 6220800, 15552000};
inline constexpr uint32_t STATS_FOLDER_SIZE_LIMITS[STATS_COLUMNS - 1] = {50000, 100000, 500000, 1000000, 5000000};

// The accumulator of one scan of a file pattern. A file's size fits 32 bits;
// sums of sizes are kept in 64, since a few large files pass 4 GB.
struct StatsTally {
    uint32_t files;                       // number of files counted
    uint64_t total_bytes;                 // sum of their sizes
    uint32_t smallest;                    // smallest size seen
    uint32_t largest;                     // largest size seen
    uint32_t size_count[STATS_COLUMNS];   // files per size column
    uint64_t size_bytes[STATS_COLUMNS];   // bytes per size column
    uint32_t age_count[STATS_COLUMNS];    // files per age column (new mail only)
    uint64_t age_bytes[STATS_COLUMNS];    // bytes per age column
};

// Prints the report for a user row through app_print. 1 when printed to its
// end; 0 when the row is not a user, the mailbox path cannot be found, or the
// mailbox directory does not exist.
int16_t stats_report_mailbox(const TreeItem* row);
