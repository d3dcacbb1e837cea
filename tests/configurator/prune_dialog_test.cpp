// The prune command as an administrator meets it: the "PRUNE" dialog filled
// in and confirmed for a user with real message files, the files left in
// the mailboxes and the report in the pane afterwards; Cancel, and number
// fields the engine would misread.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "actions_fixture.h"
#include "configurator/prune_dialog.h"
#include "dialog_script.h"

using namespace actions_test;

namespace {

// The full set of .KTR files SetUp puts into JOE's mailbox; a case that expects it back says that
// no message left the mailbox.
const std::set<std::string> kAll = {"NEW1.KTR", "NEWBIG.KTR", "OLD1.KTR", "OLDBIG.KTR"};

// Gives JOE four messages, two ages by two sizes, so that each criterion picks its own subset: 30
// days alone picks both OLD files, 30 days and 1000 bytes just OLDBIG.KTR.
class PruneTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        put_message("JOE", "OLD1.KTR", 100, 1990, 1, 1);
        put_message("JOE", "OLDBIG.KTR", 5000, 1990, 1, 1);
        put_message("JOE", "NEW1.KTR", 100, 2030, 1, 1);
        put_message("JOE", "NEWBIG.KTR", 5000, 2030, 1, 1);
        put_message("JOE", "FOLDER.FLD", 10, 1990, 1, 1);  // not new mail: never touched
    }
    // Lists the .KTR names in a user's mailbox. A set makes the comparison independent of
    // directory order. The directory must exist, or the iterator throws; the extension test is
    // case-sensitive and leaves FOLDER.FLD out.
    std::set<std::string> messages(const std::string& user) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mailbox_file(user, "")))
            if (entry.path().extension() == ".KTR") names.insert(entry.path().filename().string());
        return names;
    }
};

// One run of the dialog and what it must leave behind. The two list entries are positions, so
// reordering a list in the dialog changes what a case means.
struct PruneCase {
    const char* name;
    // As used below: 0 is older than, 4 older and larger, 9 newer or larger.
    int criteria;          // entry of the criteria list
    // Typed as text, not as a number, so a case can also cover blanks around the digits, as in "
    // 30 ".
    const char* days;
    const char* size;
    // As used below: 0 deletes, 1 copies, 2 moves.
    int action;            // entry of the action list
    bool dry_run;
    int exclusion_box;     // 0: none ticked
    // Empty for a deletion, where the test also requires that the picker is not opened.
    const char* pick;      // the destination user for a copy or move
    std::set<std::string> joe_after;
    std::set<std::string> ann_after;
    const char* pane_has;
};

class PruneCommand : public PruneTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(PruneCommand, PrunesTheMailboxAsChosen) {
    const PruneCase& c = GetParam();
    // The answer has to be in place before prune_command runs, because the picker is asked from
    // inside that call.
    picker_answers().user = c.pick;
    // Matched by the window title and run while prune_command is waiting on its dialog, so the
    // captured case must outlive that call.
    DialogScript script({{"Prune settings", [&](HWND dialog) {
                              SendDlgItemMessageA(dialog, IDC_PRUNE_CRITERIA, CB_SETCURSEL, c.criteria, 0);
                              SetDlgItemTextA(dialog, IDC_PRUNE_DAYS, c.days);
                              SetDlgItemTextA(dialog, IDC_PRUNE_SIZE, c.size);
                              SendDlgItemMessageA(dialog, IDC_PRUNE_ACTION, CB_SETCURSEL, c.action, 0);
                              // Set in both directions, so the case does not depend on the state
                              // the dialog starts in.
                              tick_box(dialog, IDC_PRUNE_DRY_RUN, c.dry_run);
                              if (c.exclusion_box) tick_box(dialog, c.exclusion_box, true);
                              press(dialog, IDOK);
                          }}});
    const TreeItem joe = row("JOE.SALES.ACME");
    EXPECT_EQ(prune_command(&joe), 1);
    EXPECT_EQ(script.problems(), "");
    EXPECT_EQ(messages("JOE"), c.joe_after);
    EXPECT_EQ(messages("ANN"), c.ann_after);
    // This file is dated 1990 like the OLD messages, so the age limit alone would have picked it.
    EXPECT_TRUE(exists("JOE", "FOLDER.FLD"));
    EXPECT_NE(pane_text().find("Pruning mailbox for \"JOE.SALES.ACME\":"), std::string::npos) << pane_text();
    EXPECT_NE(pane_text().find(c.pane_has), std::string::npos) << pane_text();
    // One pick for a copy or move, none otherwise: a picker opened for a deletion fails here even
    // if the files come out right.
    EXPECT_EQ(picker_answers().user_picks, c.pick[0] ? 1 : 0);
}

// In DeleteNewerOrLarger, NEW1.KTR goes for its date, OLDBIG.KTR because 5000 is over 1000, and
// NEWBIG.KTR for both; OLD1.KTR, old and 100 bytes, meets neither condition and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, PruneCommand,
    ::testing::Values(
        PruneCase{"DryRunListsAndTouchesNothing", 0, "0", "", 0, true, 0, "", kAll, {},
                  "OLDBIG.KTR, 1 Jan 1990, 12:00, 5000 bytes: file deletion simulated.\r\n"},
        PruneCase{"DeleteOlderThan30Days", 0, "30", "", 0, false, 0, "", {"NEW1.KTR", "NEWBIG.KTR"}, {},
                  "OLD1.KTR, 1 Jan 1990, 12:00, 100 bytes: deleted.\r\n"},
        PruneCase{"DeleteOlderAndLarger", 4, "30", "1000", 0, false, 0, "",
                  {"NEW1.KTR", "NEWBIG.KTR", "OLD1.KTR"}, {}, "OLDBIG.KTR"},
        PruneCase{"DeleteNewerOrLarger", 9, " 30 ", "1000", 0, false, 0, "", {"OLD1.KTR"}, {}, "NEW1.KTR"},
        PruneCase{"MoveToAnotherUser", 0, "30", "", 2, false, 0, "ANN.SALES.ACME", {"NEW1.KTR", "NEWBIG.KTR"},
                  {"OLD1.KTR", "OLDBIG.KTR"}, "file moved.\r\n"},
        PruneCase{"CopyToAnotherUser", 0, "30", "", 1, false, 0, "ANN.SALES.ACME", kAll, {"OLD1.KTR", "OLDBIG.KTR"},
                  "file copied.\r\n"},
        PruneCase{"UnreadMessagesSpared", 0, "30", "", 0, false, 120, "", kAll, {}, "excluded.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dry run is switched off first, so a prune that ran in spite of Cancel could really change
// files. The empty pane shows that not even the heading was written.
TEST_F(PruneTest, CancelChangesNothing) {
    DialogScript script({{"Prune settings", [](HWND dialog) {
                              tick_box(dialog, IDC_PRUNE_DRY_RUN, false);
                              press(dialog, IDCANCEL);
                          }}});
    const TreeItem joe = row("JOE.SALES.ACME");
    EXPECT_EQ(prune_command(&joe), 0);
    EXPECT_EQ(script.problems(), "");
    EXPECT_EQ(messages("JOE"), kAll);
    EXPECT_EQ(pane_text(), "");
}

struct RefusedCase {
    const char* name;
    int field;
    const char* text;
};

class PruneRefusesNumber : public PruneTest, public ::testing::WithParamInterface<RefusedCase> {};

// Text that is not a whole decimal number is refused with a message and the
// dialog stays open for correcting; nothing is pruned on its account.
TEST_P(PruneRefusesNumber, WithAMessageAndTheDialogOpen) {
    const RefusedCase& c = GetParam();
    bool open_after_refusal = false;
    DialogScript script({{"Prune settings",
                          [&](HWND dialog) {
                              // With this criterion both number fields count, so the bad text
                              // matters whichever field the case puts it in.
                              SendDlgItemMessageA(dialog, IDC_PRUNE_CRITERIA, CB_SETCURSEL, 4, 0);  // older AND larger
                              SetDlgItemTextA(dialog, IDC_PRUNE_DAYS, "30");
                              SetDlgItemTextA(dialog, IDC_PRUNE_SIZE, "1000");
                              // Overwrites one of the two good values, leaving a single field to
                              // blame for the refusal.
                              SetDlgItemTextA(dialog, c.field, c.text);
                              tick_box(dialog, IDC_PRUNE_DRY_RUN, false);
                              press(dialog, IDOK);  // the message box comes and goes in here
                              // Read between the two presses: after Cancel the dialog is gone and
                              // could no longer show whether the refusal had kept it open.
                              open_after_refusal = IsWindow(dialog) && IsWindowVisible(dialog);
                              press(dialog, IDCANCEL);
                          }},
                         {"Invalid number", [](HWND box) { press(box, IDOK); }}});
    const TreeItem joe = row("JOE.SALES.ACME");
    // The result comes from the Cancel that ends the dialog; the refused OK has not ended it.
    EXPECT_EQ(prune_command(&joe), 0);
    EXPECT_EQ(script.problems(), "");
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(messages("JOE"), kAll);
}

// A lenient reader would take "50k" as 50, "5O" as 5 and "12 34" as 12, and prune by a number
// nobody meant. 99999999999 is above 4294967295, the largest unsigned 32-bit value.
INSTANTIATE_TEST_SUITE_P(Texts, PruneRefusesNumber,
                         ::testing::Values(RefusedCase{"SizeWithUnit", IDC_PRUNE_SIZE, "50k"},
                                           RefusedCase{"DaysWithLetterO", IDC_PRUNE_DAYS, "5O"},
                                           RefusedCase{"TwoNumbers", IDC_PRUNE_DAYS, "12 34"},
                                           RefusedCase{"SignAlone", IDC_PRUNE_DAYS, "-"},
                                           RefusedCase{"BeyondThirtyTwoBits", IDC_PRUNE_SIZE, "99999999999"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
