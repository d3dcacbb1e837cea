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

#include "configurator/brasko_ids.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwnet_programs.h"
#include "platform/netware/nwsim.h"
#include "test_support.h"

namespace {

constexpr const char* kMainCaption = "BRASKO - Tandril Mail and Dorvane NDS Mode Configurator";
constexpr DWORD kStartLimitMs = 30000;
constexpr DWORD kCommandLimitMs = 60000;
constexpr const char* kTemplate = "[Features]\r\nForward=0\r\n";

// Waits for a top-level window of the process with this caption.
HWND wait_for_window(DWORD process_id, const char* caption, DWORD limit_ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < limit_ms) {
        HWND found = nullptr;
        while ((found = FindWindowExA(nullptr, found, nullptr, caption)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == process_id && IsWindowVisible(found)) return found;
        }
        Sleep(50);
    }
    return nullptr;
}

bool wait_until_enabled(HWND window, DWORD limit_ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < limit_ms) {
        if (IsWindowEnabled(window)) return true;
        Sleep(50);
    }
    return false;
}

// The pane's text, read as another program reads it; waits while the
// program is busy with a command.
std::string read_pane(HWND main_window) {
    HWND pane = GetDlgItem(main_window, IDC_PANE);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(pane, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kCommandLimitMs, &length)) return "";
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(pane, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        kCommandLimitMs, &got);
    text.resize(got);
    return text;
}

class BraskoProcess {
public:
    BraskoProcess(const std::string& program, const std::string& directory) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string command_line = "\"" + program + "\"";
        started_ = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  directory.c_str(), &startup, &info_) != FALSE;
    }
    ~BraskoProcess() {
        if (!started_) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    BraskoProcess(const BraskoProcess&) = delete;
    BraskoProcess& operator=(const BraskoProcess&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return info_.dwProcessId; }
    // The exit code, or -1 when it has not ended within the limit.
    long wait_exit(DWORD limit_ms) {
        if (WaitForSingleObject(info_.hProcess, limit_ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// The demo network in NWNET, and a copy of BRASKO.EXE in a directory of
// its own, where it keeps its settings.
class BraskoSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        _putenv_s("NWNET", net.c_str());
        nwsim_client_reset();
        ASSERT_EQ(nwnet::fixture_apply(nwnet::demo_fixture(), "demo"), "");
        std::filesystem::create_directories(program_dir);
        ASSERT_TRUE(CopyFileA(testsupport::bin_path("BRASKO.EXE").c_str(), program.c_str(), FALSE));
    }
    void TearDown() override { _putenv_s("NWNET", ""); }

    testsupport::TempDir dir;
    const std::string net = dir.file("net");
    const std::string program_dir = dir.file("program");
    const std::string program = program_dir + "\\BRASKO.EXE";
};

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
    ASSERT_TRUE(wait_until_enabled(main_window, kStartLimitMs));

    // The first organization is selected at start: its whole subtree. Sent,
    // not posted, so that the pane is read after the command has run.
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(main_window, WM_COMMAND, IDM_MAKE_MAILBOX, 0, SMTO_NORMAL, kCommandLimitMs, &answer));
    const std::string pane = read_pane(main_window);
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
    ASSERT_TRUE(wait_until_enabled(main_window, kStartLimitMs));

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

    const std::string pane = read_pane(main_window);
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
    ASSERT_TRUE(wait_until_enabled(main_window, kStartLimitMs));
    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);

    // Its dialogs are subclassed by the library's automatic subclassing.
    EXPECT_EQ(testsupport::read_file(program_dir + "/CTL3D.LOG"),
              "Ctl3dRegister\nCtl3dAutoSubclass\nCtl3dUnregister\n");
}
