// BRASKO.EXE as a separate process over the demo network: it starts, shows
// the welcome on its first run, makes the mailboxes of the selected
// organization when sent the command, shows the lines in its pane, and on
// Exit writes BRASKO.INI beside itself. With a 3D-controls library beside
// it, it registers with the library, turns on its automatic subclassing and
// unregisters on Exit.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "brasko_process.h"
#include "configurator/brasko_ids.h"
#include "platform/netware/nwnet_programs.h"
#include "platform/netware/nwsim.h"
#include "test_support.h"
#include "tests/platform/dos/host_shell.h"

using namespace brasko_test;

namespace {

constexpr const char* kTemplate = "[Features]\r\nForward=0\r\n";

class BraskoSmoke : public BraskoOnDemo {};

}  // namespace

TEST_F(BraskoSmoke, StartsMakesMailboxesAndSavesItsSettingsOnExit) {
    testsupport::write_file(program_dir + "/QZXFDFLT.INI", kTemplate);

    BraskoProcess brasko(program, program_dir);
    ASSERT_TRUE(brasko.started());

    // No BRASKO.INI yet: the first run welcomes; "Continue" goes on.
    HWND welcome = wait_for_window(brasko.id(), "Welcome to Brasko!", kStartLimitMs);
    ASSERT_NE(welcome, nullptr);
    PostMessageA(welcome, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(welcome, IDCANCEL)));
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
    ASSERT_NE(main_window, nullptr);
    ASSERT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kStartLimitMs));

    // The first organization is selected at start: its whole subtree. Sent,
    // not posted, so that the pane is read after the command has run.
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(main_window, WM_COMMAND, IDM_MAKE_MAILBOX, 0, SMTO_NORMAL, kCommandLimitMs, &answer));
    const std::string pane = read_text(GetDlgItem(main_window, IDC_PANE));
    EXPECT_NE(pane.find("Creating mailbox for user 'JOE.SALES.ACME'\r\n  * Mailbox directory created\r\n"),
              std::string::npos)
        << pane;
    EXPECT_NE(pane.find("Creating mailbox for user 'BOB.NORTH.SALES.ACME'"), std::string::npos) << pane;
    EXPECT_NE(pane.find("OK - mailbox is ready for use.\r\n"), std::string::npos) << pane;

    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);

    EXPECT_EQ(testsupport::read_file(net + "/volumes/SRV1/SYS/USERS/JOE/KOLVA/QZXF.INI"), kTemplate);
    EXPECT_TRUE(std::filesystem::is_directory(net + "/volumes/SRV1/VOL1/HOME/BOB/KOLVA"));
    const std::string settings = testsupport::read_file(program_dir + "/BRASKO.INI");
    for (const char* key : {"[Global Settings]", "Use LDAP Synonyms=Y", "Recurse contexts=Y", "Rights group=[Root]",
                            "Window state=", "Message mode=1"})
        EXPECT_NE(settings.find(key), std::string::npos) << key << "\n" << settings;
}

// Exit replaces BRASKO.INI whole and keeps what the file had: its
// attributes; and a host link at its name that leads to a file not there
// yet makes that file and stays a link.
TEST_F(BraskoSmoke, ExitKeepsTheAttributesOfBraskoIniAndTheLinkAtItsName) {
    const std::string ini = program_dir + "\\BRASKO.INI";
    auto run_and_exit = [&](bool first_run) {
        BraskoProcess brasko(program, program_dir);
        ASSERT_TRUE(brasko.started());
        if (first_run) {
            HWND welcome = wait_for_window(brasko.id(), "Welcome to Brasko!", kStartLimitMs);
            ASSERT_NE(welcome, nullptr);
            PostMessageA(welcome, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(welcome, IDCANCEL)));
        }
        HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
        ASSERT_NE(main_window, nullptr);
        ASSERT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kStartLimitMs));
        PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
        EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
    };

    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    testsupport::write_file(ini, "[Global Settings]\r\nMessage mode=1\r\n");
    ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const DWORD before = GetFileAttributesA(ini.c_str()) & kKept;   // Wine shows every file archived
    ASSERT_EQ(before & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    run_and_exit(true);   // a hidden settings file is no file to the program's look: its first run
    EXPECT_NE(testsupport::read_file(ini).find("Window state="), std::string::npos);
    EXPECT_EQ(GetFileAttributesA(ini.c_str()) & kKept, before);

    ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(DeleteFileA(ini.c_str()));
    const std::string conf = program_dir + "\\conf";
    ASSERT_TRUE(CreateDirectoryA(conf.c_str(), nullptr));
    ASSERT_TRUE(run_host_script("ln -s conf/BRASKO.INI '" + unix_name(ini) + "'", program_dir + "\\LINKED"));
    run_and_exit(true);   // the file is not there: the first run
    const std::string settings = testsupport::read_file(conf + "\\BRASKO.INI");
    EXPECT_NE(settings.find("Window state="), std::string::npos) << settings;
    EXPECT_TRUE(run_host_script("test -L '" + unix_name(ini) + "'", program_dir + "\\STILL_A_LINK"))
        << "the link became a file";
}

// Size the pane's text from another thread, as a reader of the window would.
LRESULT pane_length(HWND main_window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutA(GetDlgItem(main_window, IDC_PANE), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kCommandLimitMs,
                        &length);
    return static_cast<LRESULT>(length);
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A container of a few hundred users at the Normal level: the window
// answers while the run goes on (its pane grows where another program can
// see it), and at the end the pane holds every user's lines, whole.
TEST_F(BraskoSmoke, LargeContainerRunKeepsTheWindowAnsweringAndEveryLine) {
    const unsigned long users = 250;
    const std::string large = dir.file("large");
    _putenv_s("NWNET", large.c_str());
    nwsim_client_reset();
    ASSERT_EQ(nwnet::make_generated(users), "");
    testsupport::write_file(program_dir + "/QZXFDFLT.INI", kTemplate);
    testsupport::write_file(program_dir + "/BRASKO.INI", "[Global Settings]\r\nMessage mode=1\r\n");

    BraskoProcess brasko(program, program_dir);
    ASSERT_TRUE(brasko.started());
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
    ASSERT_NE(main_window, nullptr);
    ASSERT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kStartLimitMs));

    // The organization selected at start holds every user in its subtree.
    std::atomic<bool> done{false};
    std::thread command([&] {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(main_window, WM_COMMAND, IDM_MAKE_MAILBOX, 0, SMTO_NORMAL, 10 * kCommandLimitMs, &answer);
        done = true;
    });
    LRESULT shortest_mid_run = 0;  // the least non-empty text seen while the command ran
    while (!done) {
        const LRESULT length = pane_length(main_window);
        if (!done && length > 0 && (shortest_mid_run == 0 || length < shortest_mid_run)) shortest_mid_run = length;
        Sleep(20);
    }
    command.join();

    const std::string pane = read_text(GetDlgItem(main_window, IDC_PANE));
    // Part of the text was there, and the window answered, before the end.
    EXPECT_GT(shortest_mid_run, 0) << "the window answered nobody until the run ended";
    EXPECT_LT(static_cast<size_t>(shortest_mid_run), pane.size());
    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
    // ADMIN.ACME and the generated users.
    EXPECT_EQ(occurrences(pane, "Creating mailbox for user '"), users + 1);
    EXPECT_EQ(occurrences(pane, "\r\nOK - mailbox is ready for use.\r\n"), users + 1);
    EXPECT_NE(pane.find("Creating mailbox for user 'USER00250.OU001.ACME'\r\n"), std::string::npos);
    EXPECT_EQ(pane.substr(pane.size() - 32), "OK - mailbox is ready for use.\r\n");
}

TEST_F(BraskoSmoke, UsesThe3dControlsLibraryFoundBesideIt) {
    ASSERT_TRUE(CopyFileA(CTL3D_STUB, (program_dir + "\\CTL3DV2.DLL").c_str(), FALSE)) << CTL3D_STUB;
    // Settings saved before: no welcome, straight to the main window.
    testsupport::write_file(program_dir + "/BRASKO.INI", "[Global Settings]\r\nMessage mode=1\r\n");

    BraskoProcess brasko(program, program_dir);
    ASSERT_TRUE(brasko.started());
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
    ASSERT_NE(main_window, nullptr);
    ASSERT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kStartLimitMs));
    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);

    // Its dialogs are subclassed by the library's automatic subclassing.
    EXPECT_EQ(testsupport::read_file(program_dir + "/CTL3D.LOG"),
              "Ctl3dRegister\nCtl3dAutoSubclass\nCtl3dUnregister\n");
}
