// The prune engine against a simulated network: which messages each
// criterion takes, the exclusions read from headers, deleting, copying and
// moving into another user's mailbox, dry runs, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <string>

#include "mailbox/prune_mailbox.h"
#include "platform/dos/dos.h"
#include "tests/mailbox/engines_fixture.h"

namespace {

// Runs prune_mailbox on JOE's mailbox in the simulated network and checks three things after a
// run: the result, the text in the recording pane, and the files left in the mailboxes. Message
// files are made with dates and sizes on either side of the limits, and for copies and moves the
// destination user is set in the pane's pick before the call. Faults set in the DOS layer make
// single writes, deletes or searches fail. A result of 1 means the run went through, even if a
// file in it failed; 0 means it was refused before any message was handled.
const std::string kJoe = "JOE.SALES.ACME";
// The pane's first two lines once the source mailbox is found. Refusals that come earlier show the
// first line without the path.
const std::string kHead = "Pruning mailbox for \"JOE.SALES.ACME\":\n"
                          "  Mailbox path is \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n";

class PruneMailbox : public EngineTest {
protected:
    // The criteria word carries the PRUNE_ choices and, in the same word, the MSGFLAG_
    // characteristics to be spared. The limit that the chosen criteria don't use is passed as 0 by
    // the tests.
    int16_t prune(uint32_t criteria, int32_t action, int32_t days, int32_t size_limit, const std::string& user = kJoe) {
        const TreeItem row = tree_row(user);
        return prune_mailbox(&row, criteria, action, days, size_limit);
    }
    // Four messages: old and new, small and large (limit 5000), and one of
    // exactly the limit.
    void put_four() {
        const std::time_t now = now_even();
        put("JOE", "OLDSMALL.KTR", 100, now - 40 * kDay);
        put("JOE", "OLDBIG.KTR", 10000, now - 40 * kDay);
        put("JOE", "NEWSMALL.KTR", 100, now - kDay);
        put("JOE", "NEWBIG.KTR", 10000, now - kDay);
        // Exactly 5000 bytes is neither larger nor smaller than the limit, so this file goes by
        // its date alone.
        put("JOE", "NEWEDGE.KTR", 5000, now - kDay);
        // At 400 days and 100 bytes it would meet the older and smaller criteria, so it stays only
        // because of its extension.
        put("JOE", "FOLDER.QZM", 100, now - 400 * kDay);   // never touched
    }
};

// The DOS date of a time as the candidate line shows it.
std::string shown_date(std::time_t t) {
    char text[64];
    // The expected text is built in UTC. The result of gmtime is copied at once, since it points
    // to storage that later calls reuse.
    std::tm tm = *std::gmtime(&t);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the minutes are padded: 15 June 2001 at 9:05 gives "15 Jun 2001, 9:05".
    std::snprintf(text, sizeof text, "%d %s %d, %d:%02d", tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
    return text;
}

struct CriteriaCase {
    const char* name;
    uint32_t criteria;
    std::set<std::string> taken;   // deleted by the criteria (30 days, 5000 bytes)
};

// Bit 0x10 asks for both criteria to hold instead of either. NEWBIG shows the difference: 0x05
// takes it for its size, 0x15 leaves it because it is new, and OLDBIG alone meets both.
const CriteriaCase kCriteria[] = {
    {"older", PRUNE_OLDER, {"OLDSMALL.KTR", "OLDBIG.KTR"}},
    {"newer", PRUNE_NEWER, {"NEWSMALL.KTR", "NEWBIG.KTR", "NEWEDGE.KTR"}},
    {"larger", PRUNE_LARGER, {"OLDBIG.KTR", "NEWBIG.KTR"}},
    {"smaller", PRUNE_SMALLER, {"OLDSMALL.KTR", "NEWSMALL.KTR"}},
    {"older_or_larger", 0x05, {"OLDSMALL.KTR", "OLDBIG.KTR", "NEWBIG.KTR"}},
    {"older_and_larger", 0x15, {"OLDBIG.KTR"}},
    {"newer_and_smaller", 0x1A, {"NEWSMALL.KTR"}},
    {"newer_or_smaller", 0x0A, {"OLDSMALL.KTR", "NEWSMALL.KTR", "NEWBIG.KTR", "NEWEDGE.KTR"}},
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PruneCriteria : public PruneMailbox, public ::testing::WithParamInterface<CriteriaCase> {};

TEST_P(PruneCriteria, DeletesExactlyTheCandidates) {
    put_four();
    // Taken from the disk, so that the folder file is among the names expected to remain.
    const std::set<std::string> before = files("JOE");
    EXPECT_EQ(prune(GetParam().criteria, PRUNE_ACTION_DELETE, 30, 5000), 1);
    std::set<std::string> expected;
    // Both ranges must be sorted for this, which the sets guarantee. A name in the table that was
    // never in the mailbox would be passed over here, but the line count below would then differ.
    std::set_difference(before.begin(), before.end(), GetParam().taken.begin(), GetParam().taken.end(),
                        std::inserter(expected, expected.end()));
    EXPECT_EQ(files("JOE"), expected);
    // One "deleted." line per candidate.
    size_t lines = 0;
    // Moving on by one after a hit keeps the same line from being counted twice.
    for (size_t at = 0; (at = recording_pane().text.find("deleted.\n", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, GetParam().taken.size()) << recording_pane().text;
}

INSTANTIATE_TEST_SUITE_P(Criteria, PruneCriteria, ::testing::ValuesIn(kCriteria),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PruneMailbox, DryRunReportsEachCandidateAndChangesNothing) {
    const std::time_t old = now_even() - 40 * kDay - 3600;
    put("JOE", "OLD.KTR", 1234, old);
    put("JOE", "NEW.KTR", 99, now_even());
    EXPECT_EQ(prune(PRUNE_OLDER | PRUNE_DRY_RUN, PRUNE_ACTION_DELETE, 30, 0), 1);
    // The whole text is compared, so a line about NEW.KTR, which is no candidate, would fail the
    // test.
    EXPECT_EQ(recording_pane().text, kHead + "  Will simulate deleting candidate messages.\n"
                                          "  File OLD.KTR, " + shown_date(old) + ", 1234 bytes: file deletion simulated.\n");
    EXPECT_EQ(files("JOE"), (std::set<std::string>{"NEW.KTR", "OLD.KTR"}));
    EXPECT_EQ(recording_pane().clears, 1);
}

TEST_F(PruneMailbox, ZeroDaysOlderTakesEveryMessageDatedBeforeTheRun) {
    // Four seconds are two DOS time steps, enough to put the file clearly before the run.
    put("JOE", "A.KTR", 10, now_even() - 4);
    put("JOE", "B.KTR", 10, now_even() + kDay);   // dated in the future
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, 0, 0), 1);
    EXPECT_EQ(files("JOE"), std::set<std::string>{"B.KTR"});
}

TEST_F(PruneMailbox, TheCutoffCountsFromTheDosLayersClock) {
    // With this clock the cutoff is 16 May 2001: OLD is from 6 May and NEW from 14 June. By the
    // host's clock both would be older than 30 days and NEW would go too.
    const std::time_t set = 992606400;   // 15 June 2001, 12:00 UTC
    put("JOE", "OLD.KTR", 10, set - 40 * kDay);
    put("JOE", "NEW.KTR", 10, set - kDay);
    dos_set_clock(set);
    const int16_t result = prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, 30, 0);
    // Put back before the checks, so the fixed date does not carry over into later tests.
    dos_set_clock(DOS_HOST_CLOCK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(files("JOE"), std::set<std::string>{"NEW.KTR"});
}

TEST_F(PruneMailbox, ADayCountBeyondTheClockPrunesNothingAndSaysWhy) {
    put("JOE", "A.KTR", 10, now_even() - 4);
    // 30000 days are about 82 years, enough to reach back past 1970. INT32_MAX days come to about
    // 1.9e14 seconds, far beyond a 32-bit count, and must get the same refusal rather than a
    // wrapped cutoff.
    for (int32_t days : {30000, INT32_MAX}) {
        // The pane counts its clears across calls, so the test compares with the count before this
        // one.
        const int clears = recording_pane().clears;
        EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, days, 0), 0) << days;
        EXPECT_EQ(recording_pane().text, "Pruning mailbox for \"JOE.SALES.ACME\":\n  - " + std::to_string(days) +
                                             " days back is before 1 Jan 1970, the earliest date a message can "
                                             "have; nothing pruned.\n");
        EXPECT_EQ(recording_pane().clears, clears + 1);
        EXPECT_TRUE(exists("JOE", "A.KTR"));
    }
    // A negative count puts the cutoff after now, without overflowing.
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, INT32_MIN, 0), 1);
    EXPECT_EQ(files("JOE"), std::set<std::string>{});
}

// One excluded characteristic is enough to spare a message: URGENT.KTR is marked read but stays
// for its priority. READ.KTR has neither and is deleted.
TEST_F(PruneMailbox, ExcludedCharacteristicsAreSparedFromTheirHeaders) {
    const std::time_t old = now_even() - 40 * kDay;
    put("JOE", "PLAIN.KTR", 0, old, "From: a\r\n\r\nbody\r\n");                 // unread: no X-QZFLAGS
    put("JOE", "READ.KTR", 0, old, "X-QZFLAGS: 128\r\n\r\nbody\r\n");
    put("JOE", "URGENT.KTR", 0, old, "X-QZFLAGS: 128\r\nPriority: Urgent\r\n\r\n");
    EXPECT_EQ(prune(PRUNE_OLDER | MSGFLAG_UNREAD | MSGFLAG_URGENT, PRUNE_ACTION_DELETE, 30, 0), 1);
    EXPECT_EQ(files("JOE"), (std::set<std::string>{"PLAIN.KTR", "URGENT.KTR"}));
    // A spared candidate still gets its line in the pane. The 17 bytes are the contents of
    // PLAIN.KTR, as size 0 leaves the length to them.
    EXPECT_NE(recording_pane().text.find("PLAIN.KTR, " + shown_date(old) + ", 17 bytes: excluded.\n"), std::string::npos)
        << recording_pane().text;
}

TEST_F(PruneMailbox, CopyKeepsTheSourceAndTakesARandomNameOnACollision) {
    const std::time_t old = now_even() - 40 * kDay;
    put("JOE", "MSG1.KTR", 0, old, "first message");
    put("JOE", "MSG2.KTR", 0, old, "second message");
    put("ANN", "MSG1.KTR", 0, old, "ann's own message");
    // The name is in lower case to show that the choice finds the user regardless of case; the
    // pane repeats it as picked.
    recording_pane().pick = "ann.sales.acme";
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_COPY, 30, 0), 1);

    EXPECT_EQ(files("JOE"), (std::set<std::string>{"MSG1.KTR", "MSG2.KTR"}));
    const std::set<std::string> ann = files("ANN");
    ASSERT_EQ(ann.size(), 3u);
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", "MSG1.KTR")), "ann's own message");
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", "MSG2.KTR")), "second message");
    // Up to eight hexadecimal digits fit a DOS file name. MSG1 and MSG2 cannot match, since M, S
    // and G are not such digits.
    const std::regex random_name("[0-9A-F]{5,8}\\.KTR");
    std::string copied;
    for (const std::string& name : ann)
        if (std::regex_match(name, random_name)) copied = name;
    ASSERT_NE(copied, "") << *ann.begin();
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", copied)), "first message");

    EXPECT_EQ(recording_pane().clears, 2);   // the pane shows the head again after the choice
    // The text is cut at the first file line, so the check does not depend on the order in which
    // the directory lists the messages.
    EXPECT_EQ(recording_pane().text.substr(0, recording_pane().text.find("  File")),
              kHead + "  Will copy candidate messages to ann.sales.acme's mailbox\n"
                      "  Destination path is \\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\n");
    EXPECT_NE(recording_pane().text.find("bytes: file copied.\n"), std::string::npos);
}

// The destination's names are read with one directory search before the
// walk; testing a name is then one look, not another search of the whole
// destination. Any search after those two fails here, and a name test that
// searched would take ANN's MSG2.KTR for free.
TEST_F(PruneMailbox, NameTestsSearchTheDestinationOnce) {
    const std::time_t old = now_even() - 40 * kDay;
    put("JOE", "MSG1.KTR", 0, old, "first message");
    put("JOE", "MSG2.KTR", 0, old, "second message");
    put("ANN", "MSG2.KTR", 0, old, "ann's own message");
    recording_pane().pick = "ANN.SALES.ACME";
    // The error is the one that means nothing was found, so a further search would report a taken
    // name as free.
    dos_fault_set(DosCall::Find, 3, DOS_ERR_NO_MORE_FILES);
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_COPY, 30, 0), 1);
    // A run with just two searches never reaches this fault, so it is still set and has to be
    // cleared by hand.
    dos_fault_clear();
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", "MSG1.KTR")), "first message");
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", "MSG2.KTR")), "ann's own message");
    // MSG1 under its own name, ANN's MSG2, and JOE's MSG2 under another name.
    EXPECT_EQ(files("ANN").size(), 3u);
}

TEST_F(PruneMailbox, MoveRemovesTheSourceAndDryRunMoveChangesNothing) {
    put("JOE", "MSG.KTR", 0, now_even() - 40 * kDay, "moving");
    recording_pane().pick = "ANN.SALES.ACME";
    // The destination is chosen in a dry run as well, but nothing is written there, and the source
    // stays for the real move below.
    EXPECT_EQ(prune(PRUNE_OLDER | PRUNE_DRY_RUN, PRUNE_ACTION_MOVE, 30, 0), 1);
    EXPECT_NE(recording_pane().text.find("  Will simulate moving candidate messages"), std::string::npos);
    EXPECT_NE(recording_pane().text.find("bytes: file move simulated.\n"), std::string::npos);
    EXPECT_EQ(files("ANN"), std::set<std::string>{});

    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_MOVE, 30, 0), 1);
    EXPECT_NE(recording_pane().text.find("bytes: file moved.\n"), std::string::npos);
    EXPECT_EQ(files("JOE"), std::set<std::string>{});
    EXPECT_EQ(testsupport::read_file(mailbox_file("ANN", "MSG.KTR")), "moving");
}

TEST_F(PruneMailbox, AFailedCopyLeavesTheSourceAndNoPartialFile) {
    put("JOE", "MSG.KTR", 0, now_even() - 40 * kDay, "keep me");
    recording_pane().pick = "ANN.SALES.ACME";
    // The first write fails, after the destination file may already have been created. The move
    // must then remove what it made and must not go on to delete the source, which would lose the
    // message.
    dos_fault_set(DosCall::Write, 1, DOS_ERR_DISK_FULL);
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_MOVE, 30, 0), 1);
    EXPECT_NE(recording_pane().text.find("bytes: ** FILE COPY FAILED!\n"), std::string::npos) << recording_pane().text;
    EXPECT_EQ(files("JOE"), std::set<std::string>{"MSG.KTR"});
    EXPECT_EQ(files("ANN"), std::set<std::string>{});
}

TEST_F(PruneMailbox, AMoveWhoseSourceStaysSaysSo) {
    put("JOE", "MSG.KTR", 0, now_even() - 40 * kDay, "twice");
    recording_pane().pick = "ANN.SALES.ACME";
    // The copy is complete when the delete fails. It is kept, so the message is in both mailboxes,
    // and the pane line reports both halves of the outcome.
    dos_fault_set(DosCall::Unlink, 1, DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_MOVE, 30, 0), 1);
    EXPECT_NE(recording_pane().text.find("bytes: file copied, ** FILE DELETE FAILED!\n"), std::string::npos)
        << recording_pane().text;
    EXPECT_TRUE(exists("JOE", "MSG.KTR"));
    EXPECT_TRUE(exists("ANN", "MSG.KTR"));
}

TEST_F(PruneMailbox, AFailedDeleteIsReported) {
    put("JOE", "MSG.KTR", 10, now_even() - 40 * kDay);
    dos_fault_set(DosCall::Unlink, 1, DOS_ERR_ACCESS_DENIED);
    // The result is still 1: a file that cannot be deleted is reported in its line and does not
    // make the run a refusal.
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, 30, 0), 1);
    EXPECT_NE(recording_pane().text.find("bytes: ** FILE DELETE FAILED!\n"), std::string::npos) << recording_pane().text;
    EXPECT_TRUE(exists("JOE", "MSG.KTR"));
}

TEST_F(PruneMailbox, RefusesTheSameUserACancelledChoiceAndMissingMailboxes) {
    put("JOE", "MSG.KTR", 10, now_even() - 40 * kDay);
    // Differs from the source name in case only, so the comparison of the two users must ignore
    // case.
    recording_pane().pick = "joe.sales.acme";
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_MOVE, 30, 0), 0);
    EXPECT_EQ(recording_pane().text, kHead + "Pruning error: source and destination users cannot be the same.\n");

    recording_pane().pick = "";   // cancelled: the head lines stay
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_COPY, 30, 0), 0);
    EXPECT_EQ(recording_pane().text, kHead);

    recording_pane().pick = "BOB.SALES.ACME";   // no home directory
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_COPY, 30, 0), 0);
    EXPECT_EQ(recording_pane().text,
              kHead + "  Destination user BOB.SALES.ACME:\n  - No home directory defined.\n");

    // A source without a mailbox: the pane says why, in the mailbox maker's words.
    const int clears = recording_pane().clears;
    // Deleting needs no destination, so the pick left over from above plays no part; this refusal
    // is about the source.
    EXPECT_EQ(prune(PRUNE_OLDER, PRUNE_ACTION_DELETE, 30, 0, "BOB.SALES.ACME"), 0);
    EXPECT_EQ(recording_pane().clears, clears + 1);
    EXPECT_EQ(recording_pane().text, "Pruning mailbox for \"BOB.SALES.ACME\":\n  - No home directory defined.\n");
    // None of the four refusals has touched the message.
    EXPECT_TRUE(exists("JOE", "MSG.KTR"));
}

}  // namespace
