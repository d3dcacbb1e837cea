// BRASKO.EXE started with "-setup", as an administrator starts it: the
// program copied with its enabler modules into a directory of its own, run
// over the test network with the mail client's directory in the registry,
// and its wizard pages driven from this process with a time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actions_fixture.h"
#include "configurator/brasko_ids.h"
#include "test_support.h"

namespace {

constexpr const char* kCaption = "Installing Novell NetWare NDS support for Tandril Mail";
constexpr DWORD kTimeLimitMs = 30000;

std::string text_of(HWND window, int id) {
    char text[512] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// A visible wizard page (or, with a null title, a message box of the
// wizard) other than `previous`, waited for until the deadline.
struct Wanted {
    const char* title;      // IDC_TITLE's text; nullptr: a window without a title (the message box)
    int must_have;          // a control the page must hold (0: none)
    HWND previous;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND window, LPARAM data) {
    auto* wanted = reinterpret_cast<Wanted*>(data);
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (window == wanted->previous || !IsWindowVisible(window) || std::string(caption) != kCaption) return TRUE;
    const bool has_title = GetDlgItem(window, IDC_TITLE) != nullptr;
    if (wanted->title ? !has_title || text_of(window, IDC_TITLE) != wanted->title : has_title) return TRUE;
    if (wanted->must_have && GetDlgItem(window, wanted->must_have) == nullptr) return TRUE;
    wanted->found = window;
    return FALSE;
}

HWND wait_for(const char* title, int must_have, HWND previous, DWORD deadline) {
    Wanted wanted{title, must_have, previous};
    while (GetTickCount() < deadline) {
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&wanted));
        if (wanted.found) return wanted.found;
        Sleep(50);
    }
    return nullptr;
}

void press(HWND window, int id) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

struct SetupCase {
    const char* name;
    bool ship_32_bit_module;  // WQSNW4.DLL beside the program
    bool client_dir_exists;   // the mail client's directory that the registry names
    const char* said;         // the start of the message about the failed copy (nullptr: none)
};

// The text of a message box (its static has id 0xFFFF).
constexpr int kMessageBoxText = 0xFFFF;

class WizardSetup : public ActionsTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(WizardSetup, FromSetupToComplete) {
    const SetupCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string program = dir.path() + "\\program";
    const std::string client = dir.path() + "\\client";
    std::filesystem::create_directories(program);
    if (c.client_dir_exists) std::filesystem::create_directories(client);
    ASSERT_TRUE(CopyFileA(BRASKO_EXE, (program + "\\BRASKO.EXE").c_str(), FALSE)) << BRASKO_EXE;
    if (c.ship_32_bit_module) testsupport::write_file(program + "\\WQSNW4.DLL", "32-bit enabler");
    testsupport::write_file(program + "\\WQRNW4.DLL", "16-bit enabler");
    const std::string version = "Tandril 32-bit";
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\basedir", REG_SZ, client.c_str(),
                           static_cast<DWORD>(client.size())), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\version", REG_SZ, version.c_str(),
                           static_cast<DWORD>(version.size())), ERROR_SUCCESS);

    std::string command = "\"" + program + "\\BRASKO.EXE\" -setup";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, program.c_str(), &startup,
                               &process));
    const DWORD deadline = GetTickCount() + kTimeLimitMs;
    std::string shown_dir, failure, message;
    bool refusal_seen = false;
    [&] {
        HWND page = wait_for("Welcome to the Brasko Setup Wizard!", 0, nullptr, deadline);
        if (!page) return void(failure = "no welcome page");
        press(page, IDOK);
        if (!(page = wait_for("Step 1: Creating user mailboxes", 0, page, deadline))) return void(failure = "no page 2");
        press(page, IDC_SKIP);
        if (!(page = wait_for("Step 2: Installing NDS Enabler Modules", 0, page, deadline)))
            return void(failure = "no page 6");
        press(page, IDOK);
        if (!(page = wait_for("Step 2: Installing NDS Enabler Modules", IDC_SW7_DIR32, page, deadline)))
            return void(failure = "no page 7");
        shown_dir = text_of(page, IDC_SW7_DIR32);
        press(page, IDOK);
        if (c.said) {
            HWND box = wait_for(nullptr, 0, nullptr, deadline);
            if (!box) return void(failure = "no message for the failed copy");
            refusal_seen = true;
            message = text_of(box, kMessageBoxText);
            press(box, IDOK);
            // The page is shown anew once the one that failed has closed.
            if (!(page = wait_for("Step 2: Installing NDS Enabler Modules", IDC_SW7_DIR32, page, deadline)))
                return void(failure = "page 7 not shown again");
            press(page, IDC_SKIP);
        }
        if (!(page = wait_for("Complete!", 0, page, deadline))) return void(failure = "no last page");
        press(page, IDOK);
    }();
    const bool ended = WaitForSingleObject(process.hProcess, deadline > GetTickCount() ? deadline - GetTickCount() : 0) ==
                       WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\basedir");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\version");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail");

    EXPECT_EQ(failure, "");
    EXPECT_TRUE(ended) << "the program did not end within the time limit";
    EXPECT_EQ(shown_dir, client);
    EXPECT_EQ(refusal_seen, c.said != nullptr);
    if (c.said) {
        EXPECT_EQ(message.rfind(c.said, 0), 0u) << message;
    }
    if (c.said == nullptr) {
        EXPECT_EQ(testsupport::read_file(client + "\\WQSNW4.DLL"), "32-bit enabler");
    } else {
        EXPECT_FALSE(std::filesystem::exists(client + "\\WQSNW4.DLL"));
    }
    EXPECT_FALSE(std::filesystem::exists(client + "\\WQRNW4.DLL")) << "the 16-bit field was empty";
}

INSTANTIATE_TEST_SUITE_P(Cases, WizardSetup,
                         ::testing::Values(SetupCase{"ModulesCopied", true, true, nullptr},
                                           SetupCase{"ModuleMissingFromProgramDir", false, true,
                                                     "WQSNW4.DLL is missing from the program directory "},
                                           SetupCase{"ClientDirMissing", true, false,
                                                     "WQSNW4.DLL could not be copied from "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
