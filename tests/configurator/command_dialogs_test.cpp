// The configuration and options commands through their real dialogs "KOLVA"
// and "OPTIONS", driven from inside the modal loop: the record's stream bytes
// in the store after OK, BRASKO.INI after the options are saved, and Cancel
// changing nothing. Every dialog is ended by force after a time limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "configurator/app_commands.h"
#include "configurator/app_hooks.h"
#include "configurator/app_settings_file.h"
#include "configurator/brasko_ids.h"
#include "configurator/cfgrec.h"
#include "mailbox/program_supply.h"
#include "test_support.h"
#include "tests/configurator/containers_network.h"
#include "tests/core/nds_test_support.h"
#include "tests/winctl/dlg_run_script.h"

namespace {

constexpr const char* KOLVA_CAPTION = "Tandril Mail Configuration";
constexpr const char* OPTIONS_CAPTION = "Brasko Options";
constexpr UINT DIALOG_TIME_LIMIT_MS = 15000;

// Ends the dialog titled caption if it is still open when the time limit
// passes, so a dialog whose steps went wrong fails the test instead of
// waiting for a person.
class DialogDeadline {
public:
    // With a null window SetTimer makes a new timer and returns its id, which must be kept for
    // KillTimer. The timer message arrives on this thread's queue and is dispatched by the
    // dialog's own modal loop, so the limit works while the command is blocked.
    explicit DialogDeadline(const char* caption) {
        caption_ = caption;
        timer_ = SetTimer(nullptr, 0, DIALOG_TIME_LIMIT_MS, on_expiry);
    }
    // Without this the timer would outlive its dialog and could end a later one with the same
    // caption.
    ~DialogDeadline() { KillTimer(nullptr, timer_); }

private:
    static void CALLBACK on_expiry(HWND, UINT, UINT_PTR timer, DWORD) {
        // Windows timers repeat, so it is stopped at the first expiry to report the failure once.
        KillTimer(nullptr, timer);
        if (HWND dialog = FindWindowA(nullptr, caption_.c_str())) {
            ADD_FAILURE() << "dialog \"" << caption_ << "\" still open after its time limit";
            // Ending the dialog lets the blocked command return, so the test can go on to its
            // remaining checks and cleanup.
            EndDialog(dialog, -2);
        }
    }
    // Shared by the class because a timer callback receives no pointer of its own; therefore one
    // deadline can be active at a time.
    static inline std::string caption_;
    UINT_PTR timer_ = 0;
};

std::string item_text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// A box clicked: its new state, then the click as the dialog receives it.
void click_box(HWND dialog, int id, bool on) {
    // Setting the check mark alone does not notify the dialog. The WM_COMMAND is sent and not
    // posted, so its handler has finished when this returns and the caller can check the enabled
    // state at once.
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Each script presses OK or Cancel as its last step, since that ends the dialog the other steps
// work on.
void press(HWND dialog, int id) { winctl_test::post_notify(dialog, id, BN_CLICKED); }

// What the help hook was asked for.
struct HelpCall {
    int calls = 0;
    UINT command = 0;
    ULONG_PTR data = 0;
};
// Global because the help hook is a plain function without a context argument; each SetUp clears
// it so that calls are counted per test.
HelpCall help_seen;
BOOL record_help(HWND, const char*, UINT command, ULONG_PTR data) {
    ++help_seen.calls;
    help_seen.command = command;
    help_seen.data = data;
    return TRUE;
}

// Runs the command while steps act on its dialog once it opens.
template <typename Command>
auto run_dialog(const char* caption, std::function<void(HWND)> steps, Command command) {
    bool ran = false;
    // Registered before the command starts, because the command does not return until its dialog
    // has closed. The references captured here stay valid, as this function waits for the command.
    winctl_test::when_dialog_opens(caption, [&](HWND dialog) {
        ran = true;
        steps(dialog);
    });
    // Armed before the command and disarmed when this function returns, so it covers the whole
    // life of the dialog.
    DialogDeadline deadline(caption);
    auto result = command();
    // The checks live inside the steps; if the dialog did not open, none of them would run and the
    // test could pass without testing anything.
    EXPECT_TRUE(ran) << "dialog \"" << caption << "\" never opened";
    return result;
}

class CommandDialogTest : public NdsTest {
protected:
    std::string fixture() const override { return kContainersNetwork; }
    void SetUp() override {
        // The network is set up first and taken down last, so the settings and the help hook are
        // restored while it still exists.
        NdsTest::SetUp();
        saved_settings_ = app_settings;
        saved_help_ = app_win_help;
        // Replaces the real help call, so that pressing Help records its arguments and opens no
        // window.
        app_win_help = record_help;
        help_seen = HelpCall{};
    }
    void TearDown() override {
        app_win_help = saved_help_;
        app_settings = saved_settings_;
        NdsTest::TearDown();
    }
    static TreeItem container(const char* full_name) {
        TreeItem item{};
        item.object_class = TREE_CLASS_OU;
        std::snprintf(item.full_name, sizeof item.full_name, "%s", full_name);
        return item;
    }
    // The record's stream as stored, "" when there is none.
    std::string stored_stream(const char* container_name) {
        NWDSContextHandle ctx = context_at(container_name);
        NWFILE_HANDLE stream = 0;
        std::string bytes;
        if (NWDSOpenStream(ctx, "Tandril Mail", "Login Script", DS_READ_STREAM, &stream) == 0) {
            char buffer[4096];
            // Reads block by block until 0 marks the end of the stream or an error is returned;
            // only the bytes actually read are appended.
            nuint got;
            while ((got = _lread(stream, buffer, sizeof buffer)) != 0 && got != NW_HFILE_ERROR) bytes.append(buffer, got);
            _lclose(stream);
        }
        NWDSFreeContext(ctx);
        return bytes;
    }

    ProgramSettings saved_settings_{};
    AppWinHelpFn saved_help_ = nullptr;
};

// A container without a record shows the defaults; OK writes the record as
// the controls left it, and the next edit shows it back. Help asks for the
// configuration topic and leaves the dialog open.
TEST_F(CommandDialogTest, ConfigurationRoundTripWritesTheStreamAndShowsItBack) {
    // With LDS on, the queue field 132 is enabled. The LDAP option is off so that the new record
    // does not take it over, which keeps its optional line out of the expected stream.
    app_settings.use_lds = true;
    app_settings.ldap_synonyms = false;
    TreeItem sales = container("SALES.ACME");
    const int16_t result = run_dialog(
        KOLVA_CAPTION,
        [](HWND dialog) {
            EXPECT_TRUE(checked(dialog, 102));
            EXPECT_TRUE(checked(dialog, 104));
            EXPECT_FALSE(checked(dialog, 131));
            EXPECT_TRUE(enabled(dialog, 132));
            EXPECT_FALSE(enabled(dialog, 109));
            // The click enables field 109 of the same group immediately, while 124 in the other
            // group must stay disabled.
            click_box(dialog, 105, true);
            EXPECT_TRUE(enabled(dialog, 109));
            EXPECT_FALSE(enabled(dialog, 124));
            SetDlgItemTextA(dialog, 111, "acme.example");
            SetDlgItemTextA(dialog, 115, "+0100");
            SetDlgItemTextA(dialog, 132, "SYS:QUEUE");
            // Selects the second button of the pair, which the store turns into smf71 = 1.
            CheckRadioButton(dialog, 121, 122, 122);
            // Help comes before OK, so the dialog has to survive it for OK to store the record and
            // the command to return 1.
            press(dialog, IDC_HELP_BUTTON);
            press(dialog, IDOK);
        },
        [&] { return cfgrec_command(&sales); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(help_seen.calls, 1);
    EXPECT_EQ(help_seen.command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(help_seen.data, static_cast<ULONG_PTR>(HELPCTX_CONFIGURATION));

    // Built by hand from a cleared record, so it holds the new record's defaults and the edits
    // made above and nothing else.
    ConfigRecord expected;
    std::memset(&expected, 0, sizeof expected);
    expected.local_delivery = 1;  // a new record's default, which no control shows
    expected.subtree_recursion = 1;
    expected.dorvane_enabled = 1;
    expected.smf71 = 1;
    std::snprintf(expected.domain, sizeof expected.domain, "%s", "acme.example");
    std::snprintf(expected.dorvane_tz, sizeof expected.dorvane_tz, "%s", "+0100");
    std::snprintf(expected.submission_queue, sizeof expected.submission_queue, "%s", "SYS:QUEUE");
    // Compares the stored bytes with the formatted text as a whole, so an extra or missing line
    // anywhere is noticed.
    EXPECT_EQ(stored_stream("SALES.ACME"), cfgrec_format_text(&expected));

    run_dialog(
        KOLVA_CAPTION,
        [](HWND dialog) {
            EXPECT_TRUE(checked(dialog, 105));
            EXPECT_TRUE(checked(dialog, 122));
            EXPECT_FALSE(checked(dialog, 121));
            EXPECT_EQ(item_text(dialog, 111), "acme.example");
            EXPECT_EQ(item_text(dialog, 132), "SYS:QUEUE");
            press(dialog, IDOK);
        },
        [&] { return cfgrec_command(&sales); });
    // Pressing OK without an edit must write the same bytes again. This also covers
    // local_delivery, which has to pass from the stream through the dialog and back although no
    // control holds it.
    EXPECT_EQ(stored_stream("SALES.ACME"), cfgrec_format_text(&expected));
}

TEST_F(CommandDialogTest, ConfigurationCancelWritesNothing) {
    TreeItem empty = container("EMPTY.ACME");
    run_dialog(
        KOLVA_CAPTION,
        [](HWND dialog) {
            SetDlgItemTextA(dialog, 111, "never.example");
            press(dialog, IDCANCEL);
        },
        [&] { return cfgrec_command(&empty); });
    // Cancel must not create a record where there was none, not even one with default values.
    EXPECT_EQ(stored_stream("EMPTY.ACME"), "");

    TreeItem sales = container("SALES.ACME");
    ConfigRecord record;
    std::memset(&record, 0, sizeof record);
    // Written directly, without the dialog, so the second half starts from a known stored record.
    std::snprintf(record.domain, sizeof record.domain, "%s", "kept.example");
    ASSERT_EQ(cfgrec_write(&sales, &record), 1);
    const std::string before = stored_stream("SALES.ACME");
    run_dialog(
        KOLVA_CAPTION,
        [](HWND dialog) {
            // Shows that the stored record was loaded, so Cancel is tested against real contents;
            // a text and a box are then changed to cover both kinds of control.
            EXPECT_EQ(item_text(dialog, 111), "kept.example");
            SetDlgItemTextA(dialog, 111, "changed.example");
            click_box(dialog, 117, true);
            press(dialog, IDCANCEL);
        },
        [&] { return cfgrec_command(&sales); });
    EXPECT_EQ(stored_stream("SALES.ACME"), before);
}

// Needs no network: the options live in app_settings and in a BRASKO.INI inside a temporary
// directory that belongs to the test.
class OptionsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_settings_ = app_settings;
        saved_help_ = app_win_help;
        app_win_help = record_help;
        help_seen = HelpCall{};
        // A fixed starting state, so that the outcome does not depend on what earlier tests left
        // in the global settings.
        app_settings = ProgramSettings{"[Root]", true, 0, true, false, "", MSG_NORMAL, false};
    }
    void TearDown() override {
        app_win_help = saved_help_;
        app_settings = saved_settings_;
    }
    std::string ini() const { return dir_.file("BRASKO.INI"); }
    const char* dir() const { return dir_path_.c_str(); }

    testsupport::TempDir dir_;
    // Must be declared after dir_, because members are initialized in that order. Keeping the
    // string as a member also keeps the pointer returned by dir() valid throughout the test.
    std::string dir_path_ = dir_.path();
    ProgramSettings saved_settings_{};
    AppWinHelpFn saved_help_ = nullptr;
};

// Options read from BRASKO.INI are shown; what OK stores is saved and read
// back at the next start. A cleared rights group is the default group at
// once and after the restart, and a cleared queue directory stays cleared.
TEST_F(OptionsCommandTest, RoundTripThroughTheSettingsFile) {
    // There is no key for LDAP synonyms or for recursing contexts, so the dialog is expected to
    // show the defaults for those two.
    testsupport::write_file(ini(), "[Global Settings]\r\nUse LDS=Y\r\nRights group=STAFF.ACME\r\n"
                                   "LDS queue directory=SYS:LDS\r\nRights flags=15\r\n");
    ASSERT_EQ(app_load_settings(dir(), nullptr), 0);
    const int16_t result = run_dialog(
        OPTIONS_CAPTION,
        [](HWND dialog) {
            EXPECT_TRUE(checked(dialog, IDC_OPT_LDAP));
            EXPECT_TRUE(checked(dialog, IDC_OPT_LDS));
            EXPECT_FALSE(checked(dialog, IDC_OPT_NO_DESCEND));
            for (int id : {IDC_OPT_NO_TRUSTEE, IDC_OPT_NO_HOME_ACL, IDC_OPT_NO_NAME_ACL}) EXPECT_TRUE(checked(dialog, id));
            EXPECT_EQ(item_text(dialog, IDC_OPT_RIGHTS_GROUP), "STAFF.ACME");
            EXPECT_EQ(item_text(dialog, IDC_OPT_LDS_QUEUE), "SYS:LDS");
            // An empty group is not stored as empty but replaced by the default group, whereas the
            // empty queue directory below is kept as it is.
            SetDlgItemTextA(dialog, IDC_OPT_RIGHTS_GROUP, "");
            SetDlgItemTextA(dialog, IDC_OPT_LDS_QUEUE, "");
            click_box(dialog, IDC_OPT_LDAP, false);
            click_box(dialog, IDC_OPT_NO_DESCEND, true);
            click_box(dialog, IDC_OPT_NO_TRUSTEE, false);
            press(dialog, IDC_HELP_BUTTON);
            press(dialog, IDOK);
        },
        [] { return app_options_command(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(help_seen.data, static_cast<ULONG_PTR>(HELPCTX_OPTIONS));
    EXPECT_STREQ(app_settings.rights_group, DEFAULT_RIGHTS_GROUP);
    EXPECT_STREQ(app_settings.lds_queue_directory, "");
    // The flags started as 15, which checks all three boxes. With the trustee box cleared the two
    // remaining ones make 6, the number expected in the file; no other bit of the 15 is left.
    EXPECT_EQ(app_settings.rights_flags, MBOX_NO_HOME_DIRECTORY_ACL | MBOX_NO_FULL_NAME_ACL);

    ASSERT_EQ(app_save_settings(dir()), 1);
    const std::string text = testsupport::read_file(ini());
    EXPECT_EQ(text.find("STAFF.ACME"), std::string::npos) << text;
    // An empty directory leaves its whole key out of the file, so the old SYS:LDS cannot come back
    // at the next load.
    EXPECT_EQ(text.find("LDS queue directory"), std::string::npos) << text;
    EXPECT_NE(text.find("Use LDAP Synonyms=N"), std::string::npos) << text;
    // The box is the negative of the setting: checking "no descend" stores recurse_contexts as
    // false, written as N.
    EXPECT_NE(text.find("Recurse contexts=N"), std::string::npos) << text;
    EXPECT_NE(text.find("Rights flags=6"), std::string::npos) << text;

    // Stands in for a restart. Without this reset the values still in memory would satisfy the
    // checks below even if the load read nothing.
    app_settings = ProgramSettings{"[Root]", true, 0, true, false, "", MSG_NORMAL, false};
    ASSERT_EQ(app_load_settings(dir(), nullptr), 0);
    EXPECT_STREQ(app_settings.rights_group, DEFAULT_RIGHTS_GROUP);
    EXPECT_STREQ(app_settings.lds_queue_directory, "");
    EXPECT_FALSE(app_settings.ldap_synonyms);
    EXPECT_TRUE(app_settings.use_lds);
    EXPECT_FALSE(app_settings.recurse_contexts);
    EXPECT_EQ(app_settings.rights_flags, MBOX_NO_HOME_DIRECTORY_ACL | MBOX_NO_FULL_NAME_ACL);
}

TEST_F(OptionsCommandTest, CancelChangesNothing) {
    testsupport::write_file(ini(), "[Global Settings]\r\nRights group=STAFF.ACME\r\nRights flags=1\r\n");
    ASSERT_EQ(app_load_settings(dir(), nullptr), 0);
    // Copied after the load, so it holds the values from the file and not those set by SetUp.
    const ProgramSettings before = app_settings;
    const int16_t result = run_dialog(
        OPTIONS_CAPTION,
        [](HWND dialog) {
            // Changes two texts and two boxes, each of which would alter a setting if Cancel
            // stored anything.
            SetDlgItemTextA(dialog, IDC_OPT_RIGHTS_GROUP, "");
            SetDlgItemTextA(dialog, IDC_OPT_LDS_QUEUE, "SYS:ELSEWHERE");
            click_box(dialog, IDC_OPT_LDS, true);
            click_box(dialog, IDC_OPT_NO_NAME_ACL, true);
            press(dialog, IDCANCEL);
        },
        [] { return app_options_command(); });
    EXPECT_EQ(result, 0);
    // Compares the complete struct, so settings that the dialog does not show are covered as well.
    EXPECT_EQ(std::memcmp(&app_settings, &before, sizeof before), 0);
}

}  // namespace
