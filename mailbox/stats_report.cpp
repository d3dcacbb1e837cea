// The mailbox statistics report (see stats_report.h). The texts are the
// report's fixed wording; lines that begin with a blank are detail lines,
// which the pane drops at its Minimal level.
#include "mailbox/stats_report.h"

#include <cstring>
#include <ctime>

#include "core/fsys.h"
#include "core/nds_home.h"
#include "core/txt_dates.h"
#include "mailbox/mail_files.h"
#include "mailbox/program_supply.h"
#include "platform/dos/dos.h"

namespace {

// The mailbox path area: 127 characters and the NUL.
constexpr size_t STATS_PATH_SIZE = 128;

// The ports of uint32_t differ in the type behind it, while %lu needs exactly an unsigned long in
// a variable argument list; ull does the same for %llu.
unsigned long ul(uint32_t value) { return value; }
unsigned long long ull(uint64_t value) { return value; }

// Zero takes the plural, so one empty message reads "1 message occupying 0 bytes".
const char* plural(uint64_t n) { return n == 1 ? "" : "s"; }

// The limits must ascend. A value equal to a limit moves on to the next column: a message of 5000
// bytes is not below 5000 but is below 10000, giving column 1. A value below none of the five
// gives column 5. Value and limits share the type T, which keeps the signed ages out of an
// unsigned comparison.
template <typename T>
int column_of(T value, const T (&limits)[STATS_COLUMNS - 1]) {
    int column = 0;
    while (column < STATS_COLUMNS - 1 && !(value < limits[column])) ++column;
    return column;
}

StatsTally fresh_tally() {
    StatsTally tally{};
    // Any size is at most this, so the first file always sets it.
    tally.smallest = 0xFFFFFFFF;
    return tally;
}

// Enters one file in the totals and in its size column. The age columns are not touched here;
// report_new_mail fills them itself.
void count_size(StatsTally& tally, uint32_t size, const uint32_t (&limits)[STATS_COLUMNS - 1]) {
    ++tally.files;
    tally.total_bytes += size;
    if (size < tally.smallest) tally.smallest = size;
    if (size > tally.largest) tally.largest = size;
    const int column = column_of(size, limits);
    ++tally.size_count[column];
    tally.size_bytes[column] += size;
}

// A column's share of the space, in whole percent; 0 when there is no space
// to share (every file empty). A column holds at most the total, far below
// 2^64 / 100 for any mailbox.
unsigned long percent(uint64_t bytes, uint64_t total) {
    if (total == 0) return 0;
    // Multiplying first keeps the fraction that dividing first would lose. The result is cut, not
    // rounded, so a row can add up to less than 100: three equal shares print as 33, 33 and 33.
    return static_cast<unsigned long>(bytes * 100u / total);
}

void print_counts(const uint32_t (&count)[STATS_COLUMNS]) {
    app_print("    %lu\t%lu\t%lu\t%lu\t%lu\t%lu\n", ul(count[0]), ul(count[1]), ul(count[2]), ul(count[3]),
              ul(count[4]), ul(count[5]));
}

// The caller supplies the line end, so that a table followed by another can leave a blank line
// after it.
void print_percentages(const uint64_t (&bytes)[STATS_COLUMNS], uint64_t total, const char* end) {
    app_print("    %lu%%\t%lu%%\t%lu%%\t%lu%%\t%lu%%\t%lu%%%s", percent(bytes[0], total), percent(bytes[1], total),
              percent(bytes[2], total), percent(bytes[3], total), percent(bytes[4], total),
              percent(bytes[5], total), end);
}

// The month field of a DOS date has four bits and can hold 0 or 13 to 15, which would index
// outside the name table.
const char* month_name(unsigned month) { return month >= 1 && month <= 12 ? TXT_MONTH_NAMES[month - 1] : "Jan"; }

void report_preferences(const char* mailbox) {
    bool found = false;
    mail_each_file(mailbox, "KOLVA.INI", [&](const DosFindData& file) {
        found = true;
        // Date: day in bits 0-4, month in 5-8, years since 1980 in 9-15. Time: minutes in bits
        // 5-10, hours in 11-15. The date 0x2A6F gives day 15, month 3 and 21 + 1980 = 2001.
        app_print("    Last accessed: %d %s %d, %d:%d\n", file.wr_date & 31, month_name((file.wr_date >> 5) & 15),
                  1980 + ((file.wr_date >> 9) & 127), (file.wr_time >> 11) & 31, (file.wr_time >> 5) & 63);
        // One match settles the question, so this callback returns false where the counting scans
        // return true.
        return false;
    });
    if (!found) app_print("    User has no KOLVA.INI preferences file.\n");
}

void report_new_mail(const char* mailbox) {
    app_print("\n  New or unread mail: ");
    // Taken once before the scan, so that all messages are aged against the same moment.
    const auto now = static_cast<int32_t>(dos_time_now());
    StatsTally tally = fresh_tally();
    mail_each_file(mailbox, "*.KTR", [&](const DosFindData& file) {
        count_size(tally, file.size, STATS_MAIL_SIZE_LIMITS);
        // Signed: a file dated in the future has a negative age and falls
        // into the first column.
        const auto age = static_cast<int32_t>(static_cast<uint32_t>(now) -
                                              static_cast<uint32_t>(txt_dos_datetime_to_time(file.wr_date, file.wr_time)));
        // Ages are in seconds: ten days are 864000, not below 604800 but below 1209600, hence
        // column 1, headed "<14d".
        const int column = column_of(age, STATS_MAIL_AGE_LIMITS);
        ++tally.age_count[column];
        tally.age_bytes[column] += file.size;
        return true;
    });
    app_pane_set_tabs(STATS_TAB_STOP);
    // Leaves before the smallest size is printed, which without a file would still be the starting
    // 0xFFFFFFFF.
    if (tally.files == 0) {
        app_print("(None)\n");
        return;
    }
    app_print("%lu message%s occupying %llu byte%s.\n", ul(tally.files), plural(tally.files),
              ull(tally.total_bytes), plural(tally.total_bytes));
    app_print("    Smallest: %lu bytes, largest: %lu bytes\n", ul(tally.smallest), ul(tally.largest));
    app_print("    New mail folder messages by number and %% space used:\n");
    app_print("    <5k\t<10k\t<50k\t<100k\t<1MB\t>1MB\n");
    print_counts(tally.size_count);
    print_percentages(tally.size_bytes, tally.total_bytes, "\n\n");
    app_print("    New mail folder messages by age and %% space used:\n");
    app_print("    <7d\t<14d\t<28d\t<72d\t<180d\t>180d\n");
    print_counts(tally.age_count);
    print_percentages(tally.age_bytes, tally.total_bytes, "\n");
}

void report_folders(const char* mailbox) {
    app_print("\n  Mail folders: ");
    StatsTally tally = fresh_tally();
    mail_each_file(mailbox, "*.QZM", [&](const DosFindData& file) {
        count_size(tally, file.size, STATS_FOLDER_SIZE_LIMITS);
        return true;
    });
    // The index files count towards the space used, not towards the table.
    const uint64_t folder_bytes = tally.total_bytes;
    mail_each_file(mailbox, "*.QZI", [&](const DosFindData& file) {
        tally.total_bytes += file.size;
        return true;
    });
    // The index scan adds bytes but no files, so index files without a folder still give "(None)".
    if (tally.files == 0) {
        app_print("(None)\n");
        return;
    }
    app_print("%lu folder%s occupying %llu byte%s.\n", ul(tally.files), plural(tally.files),
              ull(tally.total_bytes), plural(tally.total_bytes));
    app_print("    Smallest: %lu bytes, largest: %lu bytes\n", ul(tally.smallest), ul(tally.largest));
    app_print("    Folders by number and %% space used:\n");
    app_print("    <50k\t<100k\t<500k\t<1MB\t<5MB\t>5MB\n");
    print_counts(tally.size_count);
    // Shares are taken of the folder bytes alone: one folder of 900 bytes with an index of 100 is
    // headed 1000 bytes, yet its column shows 100%, not 90%.
    print_percentages(tally.size_bytes, folder_bytes, "\n");
}

}  // namespace

int16_t stats_report_mailbox(const TreeItem* row) {
    if (row->object_class != TREE_CLASS_USER) return 0;
    app_print("Mailbox status for user %s:\n", row->full_name);
    char mailbox[STATS_PATH_SIZE];
    const int found = nds_get_mailbox_path(row->full_name, mailbox, sizeof mailbox - 1, 1);
    if (found < 1) {
        app_print("Failed - error %d getting user mailbox information.\n", found);
        return 0;
    }
    app_print("  General\n");
    // The line stays open here; the directory check below completes it with one of two endings.
    app_print("    Mailbox: %s", mailbox);
    if (fsys_path_kind(mailbox) != FSYS_KIND_DIRECTORY) {
        app_print(" does not exist or has invalid rights.\n");
        return 0;
    }
    app_print(" is OK.\n");
    report_preferences(mailbox);
    // Must come before report_folders, which prints a tabbed table too but sets no tab stop of its
    // own.
    report_new_mail(mailbox);
    report_folders(mailbox);
    return 1;
}
