// The user-settings command as an administrator meets it: the "USER" dialog
// over a user's QZXF.INI and synonym on the network, the files and the
// directory afterwards; the auto-reply switch and its editor on the
// mailbox's UNC path; Cancel; failures said in the pane.
#include <gtest/gtest.h>

#include <string>

#include "actions_fixture.h"
#include "configurator/usercfg_dialog.h"
#include "core/nds_attr.h"
#include "core/nds_setup.h"
#include "dialog_script.h"
#include "mailbox/program_supply.h"
#include "platform/dos/dos.h"
#include "test_support.h"
#include "winctl/fedit.h"

using namespace actions_test;

namespace {

// The pane messages expected below spell this name out in full, so changing it here alone breaks
// those checks.
constexpr const char* kJoe = "JOE.SALES.ACME";

// Drives usercfg_command for one user through scripted dialog steps. The steps run while the
// command is inside its dialog, so the tests copy what they see into locals and check files,
// directory and pane once run() has returned.
class UserSettingsDialog : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // Set after the base SetUp so that nothing done there can override it; synonym() reads the
        // "Email address" attribute.
        app_settings.ldap_synonyms = false;
    }
    std::string xf() const { return mailbox_file("JOE", "QZXF.INI"); }
    // Gives "" when the attribute cannot be read, which is how a removed synonym shows up. The
    // bytes before NDS_EMAIL_TEXT_OFFSET are skipped, but the text after them still starts with
    // "SMTP:", unlike the address shown in the dialog.
    std::string synonym() const {
        char value[256] = {};
        if (NDS_get_attribute(nds_root_context, kJoe, "Email address", value, sizeof value) != 1) return "";
        return value + NDS_EMAIL_TEXT_OFFSET;
    }
    // The script has to exist before the command starts, because the command returns only after
    // its dialog has closed. The problems are fetched while the script is still alive and
    // overwrite the caller's string, so one string can serve two runs.
    int run(std::vector<DialogStep> steps, std::string* problems) {
        DialogScript script(std::move(steps));
        const TreeItem joe = row(kJoe);
        const int result = usercfg_command(&joe);
        *problems = script.problems();
        return result;
    }
};

// One press of OK: the file before, what is entered, and the file and synonym expected afterwards.
// The text members are borrowed pointers, so whatever they point to must outlive the test run.
struct SettingsCase {
    const char* name;
    const char* file_before;
    const char* synonym;     // typed into 101
    const char* local;       // typed into 102
    const char* internet;    // typed into 103
    // Index i is control IDC_USER_DELIVER_FORWARDING + i. The order is not that of the file: index
    // 2 cleared gives "Send delivery broadcasts = N", while index 3 ticked gives "Disable mail
    // delivery = Y", which is written before it.
    bool boxes[4];           // 104 to 107 as left
    const char* file_after;
    const char* synonym_after;
};

class UserSettingsOk : public UserSettingsDialog, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(UserSettingsOk, WritesTheFileAndTheSynonym) {
    const SettingsCase& c = GetParam();
    // Written even when the case starts with empty text, because saving needs an existing
    // QZXF.INI.
    testsupport::write_file(xf(), c.file_before);
    std::string problems;
    EXPECT_EQ(run({{"User settings",
                    [&](HWND dialog) {
                        SetDlgItemTextA(dialog, IDC_USER_SYNONYM, c.synonym);
                        SetDlgItemTextA(dialog, IDC_USER_LOCAL_FORWARD, c.local);
                        SetDlgItemTextA(dialog, IDC_USER_INTERNET_FORWARD, c.internet);
                        // Sets all four boxes explicitly, so a case does not depend on how the
                        // dialog opened.
                        for (int i = 0; i < 4; ++i) tick_box(dialog, IDC_USER_DELIVER_FORWARDING + i, c.boxes[i]);
                        press(dialog, IDOK);
                    }}},
                  &problems),
              1);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(testsupport::read_file(xf()), c.file_after);
    EXPECT_EQ(synonym(), c.synonym_after);
    // A successful save says nothing in the pane.
    EXPECT_EQ(pane_text(), "");
}

// Kept at namespace scope because the case below stores only c_str() pointers; a temporary string
// would leave them dangling.
const std::string k130(130, 'f');
// Of the 130 characters typed, the first 126 reach the file and the last 4 are dropped.
const std::string k126_line = "Local autoforward = " + std::string(126, 'f') + "\r\n";

// Settings at their defaults produce no line: empty forwarding fields with boxes {false, true,
// true, false} turn "Local autoforward = old" into an empty file. The second case inverts all four
// boxes, so each one writes its line. Case names become part of the test names and must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserSettingsOk,
    ::testing::Values(
        SettingsCase{"DefaultsWriteAnEmptyFile", "Local autoforward = old\r\n", "joe@acme.com", "", "",
                     {false, true, true, false}, "", "SMTP:joe@acme.com"},
        SettingsCase{"EveryFieldAndSwitch", "", "joseph@acme.com", "ANN", "joe@home.example",
                     {true, false, false, true},
                     "Local autoforward = ANN\r\nInternet autoforward = joe@home.example\r\n"
                     "Deliver even when forwarding = Y\r\nAllow confirmation of reading = N\r\n"
                     "Disable mail delivery = Y\r\nSend delivery broadcasts = N\r\n",
                     "SMTP:joseph@acme.com"},
        SettingsCase{"LongForwardingKeeps126Characters", "", "joe@acme.com", k130.c_str(), "",
                     {false, true, true, false}, k126_line.c_str(), "SMTP:joe@acme.com"},
        SettingsCase{"EmptySynonymRemovesIt", "", "", "", "", {false, true, true, false}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the stored broadcast line differs from the defaults, so index 2 is clear. The fifth box is
// ticked because the reply text is stored as AREPLY.QZ.
TEST_F(UserSettingsDialog, OpensWithTheStoredSettings) {
    testsupport::write_file(xf(), "Internet autoforward = joe@home.example\r\nSend delivery broadcasts = N\r\n");
    testsupport::write_file(mailbox_file("JOE", "AREPLY.QZ"), "Away\r\n");
    std::string shown;
    bool boxes[5] = {};
    std::string problems;
    run({{"User settings",
          [&](HWND dialog) {
              // Joined with bars so that one comparison covers four fields; the empty local
              // forwarding field shows as "||".
              shown = text_of(dialog, IDC_TITLE) + "|" + text_of(dialog, IDC_USER_SYNONYM) + "|" +
                      text_of(dialog, IDC_USER_LOCAL_FORWARD) + "|" + text_of(dialog, IDC_USER_INTERNET_FORWARD);
              for (int i = 0; i < 5; ++i) boxes[i] = ticked(dialog, IDC_USER_DELIVER_FORWARDING + i);
              press(dialog, IDCANCEL);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(shown, "JOE.SALES.ACME|joe@acme.com||joe@home.example");
    const bool expected[5] = {false, true, false, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[i], expected[i]) << "box " << IDC_USER_DELIVER_FORWARDING + i;
}

// Both the directory value and the file are edited in the dialog, since OK would store them in
// different places.
TEST_F(UserSettingsDialog, CancelChangesNothing) {
    testsupport::write_file(xf(), "Local autoforward = old\r\n");
    std::string problems;
    run({{"User settings",
          [](HWND dialog) {
              SetDlgItemTextA(dialog, IDC_USER_SYNONYM, "other@acme.com");
              SetDlgItemTextA(dialog, IDC_USER_LOCAL_FORWARD, "new");
              press(dialog, IDCANCEL);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(testsupport::read_file(xf()), "Local autoforward = old\r\n");
    EXPECT_EQ(synonym(), "SMTP:joe@acme.com");
}

// The switch takes effect at the click, even when the dialog is cancelled.
TEST_F(UserSettingsDialog, AutoReplySwitchRenamesTheText) {
    testsupport::write_file(xf(), "");
    testsupport::write_file(mailbox_file("JOE", "AREPLY.QZ"), "I am away.\r\n");
    // Each flag starts as the opposite of what is expected, so a step that never ran fails the
    // test.
    bool off_shown = true, on_again = false;
    std::string problems;
    run({{"User settings",
          [&](HWND dialog) {
              tick_box(dialog, IDC_USER_AUTOREPLY, false);
              off_shown = ticked(dialog, IDC_USER_AUTOREPLY);
              press(dialog, IDCANCEL);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_FALSE(off_shown);
    EXPECT_FALSE(exists("JOE", "AREPLY.QZ"));
    EXPECT_EQ(testsupport::read_file(mailbox_file("JOE", "AREPLY")), "I am away.\r\n");

    // A second dialog has to work out the state from the files alone: with only AREPLY present the
    // box opens clear, and ticking it moves the text back to AREPLY.QZ.
    run({{"User settings",
          [&](HWND dialog) {
              EXPECT_FALSE(ticked(dialog, IDC_USER_AUTOREPLY));
              tick_box(dialog, IDC_USER_AUTOREPLY, true);
              on_again = ticked(dialog, IDC_USER_AUTOREPLY);
              press(dialog, IDOK);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_TRUE(on_again);
    EXPECT_FALSE(exists("JOE", "AREPLY"));
    EXPECT_EQ(testsupport::read_file(mailbox_file("JOE", "AREPLY.QZ")), "I am away.\r\n");
}

TEST_F(UserSettingsDialog, FailedSwitchPutsTheBoxBackAndSaysSo) {
    testsupport::write_file(xf(), "");
    testsupport::write_file(mailbox_file("JOE", "AREPLY.QZ"), "I am away.\r\n");
    bool shown_after = false;
    std::string problems;
    run({{"User settings",
          [&](HWND dialog) {
              // The fault covers just the click and is cleared before the box is read, so other
              // file work of the dialog is unaffected. A failed write is enough to stop the
              // switch, and it must leave AREPLY.QZ whole with no partial AREPLY beside it.
              dos_fault_set(DosCall::Write, 0, DOS_ERR_DISK_FULL);
              tick_box(dialog, IDC_USER_AUTOREPLY, false);
              dos_fault_clear();
              shown_after = ticked(dialog, IDC_USER_AUTOREPLY);
              press(dialog, IDCANCEL);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_TRUE(shown_after);
    EXPECT_EQ(testsupport::read_file(mailbox_file("JOE", "AREPLY.QZ")), "I am away.\r\n");
    EXPECT_FALSE(exists("JOE", "AREPLY"));
    EXPECT_EQ(pane_text(), "The auto-reply of JOE.SALES.ACME could not be switched off; it is still on.\r\n");
}

// The typed value is lost here, so the pane message is the only sign of it.
TEST_F(UserSettingsDialog, UnsavedSettingsAreReported) {
    // No QZXF.INI: the engine never creates one.
    std::string problems;
    run({{"User settings",
          [](HWND dialog) {
              SetDlgItemTextA(dialog, IDC_USER_LOCAL_FORWARD, "ANN");
              press(dialog, IDOK);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_FALSE(exists("JOE", "QZXF.INI"));
    EXPECT_EQ(pane_text(), "The forwarding and delivery settings of JOE.SALES.ACME were not saved: its QZXF.INI is "
                           "missing or could not be replaced.\r\n");
}

// "Edit autoreply" edits the text of the current state in the mailbox on
// the server volume, through the DOS file services.
TEST_F(UserSettingsDialog, EditorWritesTheAutoReplyOnTheVolume) {
    testsupport::write_file(xf(), "");
    // The name without .QZ means the reply is switched off; saving new text must keep it off, so
    // no AREPLY.QZ may appear.
    testsupport::write_file(mailbox_file("JOE", "AREPLY"), "Old reply\r\n");
    std::string loaded;
    std::string problems;
    // Steps are listed in the order the windows open, the editor coming up over the settings
    // dialog. Cancelling the settings dialog does not take back text the editor has saved.
    run({{"User settings", [](HWND dialog) { press(dialog, IDC_USER_EDIT_AUTOREPLY); press(dialog, IDCANCEL); }},
         {"File Editor",
          [&](HWND editor) {
              loaded = text_of(editor, FEDIT_TEXT);
              SetDlgItemTextA(editor, FEDIT_TEXT, "Back on Monday.\r\n");
              press(editor, IDOK);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(loaded, "Old reply\r\n");
    EXPECT_EQ(testsupport::read_file(mailbox_file("JOE", "AREPLY")), "Back on Monday.\r\n");
    EXPECT_FALSE(exists("JOE", "AREPLY.QZ"));
    EXPECT_EQ(pane_text(), "The auto-reply text of JOE.SALES.ACME was saved.\r\n");
}

// The editor left with Cancel: the pane says the text was not changed.
TEST_F(UserSettingsDialog, CancelledEditorIsNoted) {
    testsupport::write_file(xf(), "");
    // Here the reply is switched on, so the editor has to pick AREPLY.QZ rather than AREPLY.
    testsupport::write_file(mailbox_file("JOE", "AREPLY.QZ"), "Old reply\r\n");
    std::string problems;
    run({{"User settings", [](HWND dialog) { press(dialog, IDC_USER_EDIT_AUTOREPLY); press(dialog, IDCANCEL); }},
         {"File Editor",
          [&](HWND editor) {
              SetDlgItemTextA(editor, FEDIT_TEXT, "Back on Monday.\r\n");
              press(editor, IDCANCEL);
          }}},
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(testsupport::read_file(mailbox_file("JOE", "AREPLY.QZ")), "Old reply\r\n");
    EXPECT_EQ(pane_text(), "The auto-reply text of JOE.SALES.ACME was not changed.\r\n");
}

// Calls the command directly because run() is tied to kJoe. The script is empty, as no dialog is
// expected, and the result is 0 instead of the 1 that a completed OK gives.
TEST_F(UserSettingsDialog, UserWithoutMailboxPathGetsNoDialog) {
    std::string problems;
    DialogScript script({});
    const TreeItem bob = row("BOB.SALES.ACME");
    EXPECT_EQ(usercfg_command(&bob), 0);
    EXPECT_EQ(script.problems(), "");
}

}  // namespace
