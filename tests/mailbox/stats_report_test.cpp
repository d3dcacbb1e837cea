// The mailbox statistics report against a simulated network: the report's
// lines for mailboxes filled with message and folder files of chosen sizes
// and dates, and the rows and mailboxes it refuses.
#include <gtest/gtest.h>

#include <string>

#include "mailbox/stats_report.h"
#include "tests/mailbox/engines_fixture.h"

namespace {

// Fills mailboxes of a simulated network file by file, runs the report on a tree row and compares
// what reaches the recording pane with the expected text. put() gives a file its size and date,
// report() builds the row and calls the engine, and recording_pane() holds the output, so the
// steps come in that order. Full comparisons begin with this heading, which an existing mailbox of
// JOE gives; two of the tests search for single lines instead.
const std::string kHead =
    "Mailbox status for user JOE.SALES.ACME:\n"
    "  General\n"
    "    Mailbox: \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA is OK.\n";
// Takes the place of the "Last accessed" line when the mailbox holds no KOLVA.INI.
const std::string kNoPreferences = "    User has no KOLVA.INI preferences file.\n";

// 5 March 1999, 9:05:00 UTC.
constexpr std::time_t kMarch5th1999 = 920624700;

class StatsReport : public EngineTest {
protected:
    // Returns the engine's own result: 1 for a finished report, 0 for a refused row. The text is
    // left in the shared pane, so a test that reports more than once has to clear it between
    // calls.
    int16_t report(const std::string& user = "JOE.SALES.ACME", uint32_t object_class = TREE_CLASS_USER) {
        const TreeItem row = tree_row(user, object_class);
        return stats_report_mailbox(&row);
    }
};

TEST_F(StatsReport, TabulatesNewMailBySizeAndAgeAndFoldersWithTheirIndexes) {
    const std::time_t now = now_even();
    // The date of this file becomes the "Last accessed" line, whose minutes have no leading zero
    // (9:05 prints as 9:5). Its 10 bytes are in neither total.
    put("JOE", "KOLVA.INI", 10, kMarch5th1999);
    // Sizes on the column limits, and ages on and around the week.
    put("JOE", "A.KTR", 4999, now + kDay);                 // <5k, dated in the future: <7d
    // Column limits are exclusive: 5000 bytes is no longer <5k, and an age of exactly seven days
    // is no longer <7d.
    put("JOE", "B.KTR", 5000, now - 7 * kDay);             // <10k, exactly a week: <14d
    // The 600 seconds keep this message younger than a week even if the clock moves on before the
    // report reads it.
    put("JOE", "C.KTR", 999999, now - 7 * kDay + 600);     // <1MB, <7d
    put("JOE", "D.KTR", 1000000, now - 200 * kDay);        // >1MB, >180d
    put("JOE", "F1.QZM", 40000, now);
    put("JOE", "F2.QZM", 600000, now);
    put("JOE", "F1.QZI", 1000, now);
    put("JOE", "F2.QZI", 2000, now);
    put("JOE", "NOTES.TXT", 123, now);                     // not counted

    EXPECT_EQ(report(), 1);
    // Percentages are cut, not rounded, so a row need not add up to 100. The largest message is
    // 1000000 of 2009998 bytes, 49.75%, shown as 49%; the two messages under a week make 1004998
    // bytes, 49.99%, also 49%. Folder bytes include the indexes (640000 + 3000 = 643000), while
    // the folder count, smallest and largest leave them out.
    EXPECT_EQ(recording_pane().text,
              kHead +
                  "    Last accessed: 5 Mar 1999, 9:5\n"
                  "\n  New or unread mail: 4 messages occupying 2009998 bytes.\n"
                  "    Smallest: 4999 bytes, largest: 1000000 bytes\n"
                  "    New mail folder messages by number and % space used:\n"
                  "    <5k\t<10k\t<50k\t<100k\t<1MB\t>1MB\n"
                  "    1\t1\t0\t0\t1\t1\n"
                  "    0%\t0%\t0%\t0%\t49%\t49%\n\n"
                  "    New mail folder messages by age and % space used:\n"
                  "    <7d\t<14d\t<28d\t<72d\t<180d\t>180d\n"
                  "    2\t1\t0\t0\t0\t1\n"
                  "    49%\t0%\t0%\t0%\t0%\t49%\n"
                  "\n  Mail folders: 2 folders occupying 643000 bytes.\n"
                  "    Smallest: 40000 bytes, largest: 600000 bytes\n"
                  "    Folders by number and % space used:\n"
                  "    <50k\t<100k\t<500k\t<1MB\t<5MB\t>5MB\n"
                  "    1\t0\t0\t1\t0\t0\n"
                  "    6%\t0%\t0%\t93%\t0%\t0%\n");
    EXPECT_EQ(recording_pane().tab_stop, STATS_TAB_STOP);
}

TEST_F(StatsReport, OneByteInOneMessageHasNoPluralEndings) {
    put("JOE", "ONE.KTR", 1, now_even());
    // The 500 bytes must not appear anywhere: an index adds to the folder total just when its .QZM
    // file is there.
    put("JOE", "LONE.QZI", 500, now_even());   // an index without its folder
    EXPECT_EQ(report(), 1);
    // The singular forms belong to the summary line alone; the smallest and largest line says
    // "bytes" even for 1.
    EXPECT_EQ(recording_pane().text,
              kHead + kNoPreferences +
                  "\n  New or unread mail: 1 message occupying 1 byte.\n"
                  "    Smallest: 1 bytes, largest: 1 bytes\n"
                  "    New mail folder messages by number and % space used:\n"
                  "    <5k\t<10k\t<50k\t<100k\t<1MB\t>1MB\n"
                  "    1\t0\t0\t0\t0\t0\n"
                  "    100%\t0%\t0%\t0%\t0%\t0%\n\n"
                  "    New mail folder messages by age and % space used:\n"
                  "    <7d\t<14d\t<28d\t<72d\t<180d\t>180d\n"
                  "    1\t0\t0\t0\t0\t0\n"
                  "    100%\t0%\t0%\t0%\t0%\t0%\n"
                  "\n  Mail folders: (None)\n");
}

TEST_F(StatsReport, AnEmptyMailboxShowsNone) {
    EXPECT_EQ(report(), 1);
    EXPECT_EQ(recording_pane().text, kHead + kNoPreferences + "\n  New or unread mail: (None)\n\n  Mail folders: (None)\n");
    // The tab stop is set even when no table follows.
    EXPECT_EQ(recording_pane().tab_stop, STATS_TAB_STOP);
}

TEST_F(StatsReport, EmptyFilesGiveZeroPercentInsteadOfDividingByZero) {
    put("JOE", "EMPTY.KTR", 0, now_even());
    put("JOE", "EMPTY.QZM", 0, now_even());
    EXPECT_EQ(report(), 1);
    const std::string& text = recording_pane().text;
    EXPECT_NE(text.find("1 message occupying 0 bytes.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 folder occupying 0 bytes.\n"), std::string::npos) << text;
    // The blank line after the row ties the match to the mail tables, since the folder table ends
    // the report with a single line end.
    EXPECT_NE(text.find("    0%\t0%\t0%\t0%\t0%\t0%\n\n"), std::string::npos) << text;
}

TEST_F(StatsReport, LargeMailboxesKeepExactPercentagesAndUnsignedSizes) {
    // 60 MB in one column: bytes x 100 exceeds 32 bits. A 3 GB message
    // exceeds a signed 32-bit size.
    put("JOE", "BIG.KTR", 60000000, now_even());
    // 3000000000 is above the signed limit of 2147483647 but still fits an unsigned 32-bit size.
    put("JOE", "HUGE.KTR", 3000000000u, now_even());
    EXPECT_EQ(report(), 1);
    const std::string& text = recording_pane().text;
    // The smaller message alone gives 60000000 x 100 = 6000000000 on the way to its percentage,
    // past the 32-bit limit of 4294967295, though the total of both still fits.
    EXPECT_NE(text.find("2 messages occupying 3060000000 bytes.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Smallest: 60000000 bytes, largest: 3000000000 bytes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    0\t0\t0\t0\t0\t2\n    0%\t0%\t0%\t0%\t0%\t100%\n\n"), std::string::npos) << text;
}

// Totals past 4 GB: two 3 GB messages and two 3 GB folders with a 3 GB
// index. The sums and the columns' shares are kept in 64 bits.
TEST_F(StatsReport, TotalsPastFourGigabytes) {
    const std::time_t now = now_even();
    put("JOE", "HUGE1.KTR", 3000000000u, now);
    // Eight days put the second message in the <14d column, so each age column holds 3000000000 of
    // 6000000000 bytes, 50%.
    put("JOE", "HUGE2.KTR", 3000000000u, now - 8 * kDay);
    put("JOE", "F1.QZM", 3000000000u, now);
    put("JOE", "F2.QZM", 1000000000u, now);
    // The index shows up in the share as well as in the total: 3 + 1 + 3 GB of 7 GB is 100%, where
    // the folder files alone would give 57%. The largest folder stays at 3000000000 bytes.
    put("JOE", "F1.QZI", 3000000000u, now);
    EXPECT_EQ(report(), 1);
    EXPECT_EQ(recording_pane().text,
              kHead + kNoPreferences +
                  "\n  New or unread mail: 2 messages occupying 6000000000 bytes.\n"
                  "    Smallest: 3000000000 bytes, largest: 3000000000 bytes\n"
                  "    New mail folder messages by number and % space used:\n"
                  "    <5k\t<10k\t<50k\t<100k\t<1MB\t>1MB\n"
                  "    0\t0\t0\t0\t0\t2\n"
                  "    0%\t0%\t0%\t0%\t0%\t100%\n\n"
                  "    New mail folder messages by age and % space used:\n"
                  "    <7d\t<14d\t<28d\t<72d\t<180d\t>180d\n"
                  "    1\t1\t0\t0\t0\t0\n"
                  "    50%\t50%\t0%\t0%\t0%\t0%\n"
                  "\n  Mail folders: 2 folders occupying 7000000000 bytes.\n"
                  "    Smallest: 1000000000 bytes, largest: 3000000000 bytes\n"
                  "    Folders by number and % space used:\n"
                  "    <50k\t<100k\t<500k\t<1MB\t<5MB\t>5MB\n"
                  "    0\t0\t0\t0\t0\t2\n"
                  "    0%\t0%\t0%\t0%\t0%\t100%\n");
}

// Each refusal stops at a different depth: a row of another class prints nothing, a user without
// mailbox information gets the heading and an error, and a user whose mailbox directory is absent
// gets its path as well.
TEST_F(StatsReport, RefusesWhatIsNotAUsersExistingMailbox) {
    struct Refusal {
        const char* user;
        uint32_t object_class;
        // The whole expected pane text; empty means that the row is refused before the heading is
        // printed.
        std::string text;
    };
    const Refusal refusals[] = {
        {"SALES.ACME", TREE_CLASS_OU, ""},
        {"STAFF.ACME", TREE_CLASS_GROUP, ""},
        {"BOB.SALES.ACME", TREE_CLASS_USER,
         "Mailbox status for user BOB.SALES.ACME:\nFailed - error -1 getting user mailbox information.\n"},
        {"EVE.SALES.ACME", TREE_CLASS_USER,
         "Mailbox status for user EVE.SALES.ACME:\n  General\n"
         "    Mailbox: \\\\SRV1\\SYS\\USERS\\EVE\\KOLVA does not exist or has invalid rights.\n"},
    };
    for (const Refusal& refusal : refusals) {
        // The pane outlives each call, so text from the row before would otherwise be compared
        // too.
        recording_pane().text.clear();
        EXPECT_EQ(report(refusal.user, refusal.object_class), 0) << refusal.user;
        EXPECT_EQ(recording_pane().text, refusal.text) << refusal.user;
    }
}

}  // namespace
