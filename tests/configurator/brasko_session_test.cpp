// BRASKO.EXE driven from outside as an administrator drives it: keys typed
// into the tree, commands from the menu, dialogs answered with their
// buttons; what the program shows is read back from its windows. Keys move
// the selection and the actions follow it; the welcome comes over the main
// window; the focus comes back to the tree after every dialog; the dialogs
// open in the middle of the desktop; a user without a home directory and a
// day count beyond the clock are said in the pane.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "brasko_drive.h"
#include "configurator/brasko_ids.h"
#include "test_support.h"

using namespace brasko_test;

namespace {

constexpr const char* kWizardCaption = "Installing Novell NetWare NDS support for Tandril Mail";
// Nearest a centred dialog comes to the desktop's top left corner.
constexpr int kMinOffset = 5;

// Where a dialog of this size lands when centred on the desktop.
POINT desktop_centre_for(const RECT& window) {
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    const LONG w = window.right - window.left, h = window.bottom - window.top;
    return POINT{std::max<LONG>(desktop.right / 2 - w / 2, kMinOffset),
                 std::max<LONG>(desktop.bottom / 2 - h / 2, kMinOffset)};
}

void expect_centred_on_desktop(HWND dialog, const char* name) {
    RECT r;
    GetWindowRect(dialog, &r);
    const POINT centre = desktop_centre_for(r);
    EXPECT_EQ(r.left, centre.x) << name;
    EXPECT_EQ(r.top, centre.y) << name;
}

}  // namespace

// Right and Left select rows with the tree's own keys and type-ahead selects
// a sibling: each recomputes the five actions as a click would.
TEST_F(BraskoSession, KeysThatMoveTheSelectionRecomputeTheActions) {
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    HWND tree = GetDlgItem(main_window, IDC_TREE);
    expect_buttons(main_window, kContainerActions, "the organization at start");

    press(tree, VK_RIGHT);  // ACME's first child
    type(tree, "ENG");
    expect_buttons(main_window, kContainerActions, "ENG typed");
    press(tree, VK_RIGHT);  // ENG opens, its first child is selected
    type(tree, "ENGI");
    expect_buttons(main_window, {}, "the group ENGINEERS typed");
    press(tree, VK_LEFT);   // from the group to its container
    expect_buttons(main_window, kContainerActions, "Left on the group");
    press(tree, VK_RIGHT);
    type(tree, "DORA");
    expect_buttons(main_window, kUserActions, "the user DORA typed");
    press(tree, VK_LEFT);
    expect_buttons(main_window, kContainerActions, "Left on the user");

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

// First start: the main window is on the screen when the welcome shows, and
// closing the welcome (or any dialog) gives the focus back to the tree.
TEST_F(BraskoSession, WelcomeShowsOverTheMainWindowAndTheFocusReturnsToTheTree) {
    BraskoProcess brasko(program, program_dir);
    ASSERT_TRUE(brasko.started());
    HWND welcome = wait_for_window(brasko.id(), "Welcome to Brasko!", kStartLimitMs);
    ASSERT_NE(welcome, nullptr);
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, 0);
    ASSERT_NE(main_window, nullptr) << "the main window is not shown under the welcome";
    EXPECT_FALSE(IsWindowEnabled(main_window));  // the welcome is modal over it
    EXPECT_EQ(GetWindow(welcome, GW_OWNER), main_window);

    click(welcome, IDCANCEL);  // "Continue"
    expect_focus_on_tree(main_window, "the welcome");

    post_command(main_window, IDM_ABOUT);
    HWND about = wait_for_window(brasko.id(), "About BRASKO...", kStartLimitMs);
    ASSERT_NE(about, nullptr);
    click(about, IDOK);
    expect_focus_on_tree(main_window, "the About box");

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

// With the main window open, Prune settings, User settings and the wizard's
// pages open in the middle of the desktop; the focus comes back to the tree.
TEST_F(BraskoSession, DialogsOverTheMainWindowOpenInTheMiddleOfTheDesktop) {
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    select_admin(main_window);

    // Each dialog, opened by its command and left with Cancel.
    const auto open_centred_and_cancel = [&](int command, const char* caption, const char* what) {
        post_command(main_window, command);
        HWND dialog = wait_for_window(brasko.id(), caption, kStartLimitMs);
        ASSERT_NE(dialog, nullptr) << what;
        expect_centred_on_desktop(dialog, what);
        click(dialog, IDCANCEL);  // for the wizard's first page: "Stop - don't install"
        expect_focus_on_tree(main_window, what);
    };
    open_centred_and_cancel(IDM_PRUNE, "Prune settings", "Prune settings");
    open_centred_and_cancel(IDM_USER_SETTINGS, "User settings", "User settings");
    open_centred_and_cancel(IDM_SETUP_WIZARD, kWizardCaption, "the wizard's first page");

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

// CARL has no home directory: User settings and Prune say so in the pane in
// the mailbox maker's words; a day count reaching back before the clock's
// first date is said too.
TEST_F(BraskoSession, CasesThatDoNothingSayWhyInThePane) {
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    HWND tree = GetDlgItem(main_window, IDC_TREE);
    press(tree, VK_RIGHT);
    type(tree, "ENG");
    press(tree, VK_RIGHT);
    type(tree, "CARL");
    expect_buttons(main_window, kUserActions, "CARL typed");

    post_command(main_window, IDM_USER_SETTINGS);
    expect_pane_holds(main_window, "User settings for 'CARL.ENG.ACME'\r\n  - No home directory defined.\r\n");

    struct Case {
        const char* days;
        const char* said;
    };
    const Case cases[] = {
        {"30", "Pruning mailbox for \"CARL.ENG.ACME\":\r\n  - No home directory defined.\r\n"},
        {"30000",
         "Pruning mailbox for \"CARL.ENG.ACME\":\r\n  - 30000 days back is before 1 Jan 1970, the earliest date a "
         "message can have; nothing pruned.\r\n"},
    };
    for (const Case& c : cases) {
        post_command(main_window, IDM_PRUNE);
        HWND prune = wait_for_window(brasko.id(), "Prune settings", kStartLimitMs);
        ASSERT_NE(prune, nullptr) << c.days;
        send(GetDlgItem(prune, IDC_PRUNE_DAYS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.days));
        click(prune, IDOK);
        expect_pane_holds(main_window, c.said);
    }

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

// The saved placement, its show command included, is what the user sees
// after start-up: a window maximized when it was left comes back maximized
// and is saved so again on Exit.
TEST_F(BraskoSession, AMaximizedWindowComesBackMaximized) {
    testsupport::write_file(program_dir + "/BRASKO.INI",
                            "[Global Settings]\r\nMessage mode=1\r\nWindow state=0 3 -1 -1 -1 -1 10 20 560 440\r\n");
    BraskoProcess brasko(program, program_dir);
    ASSERT_TRUE(brasko.started());
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
    ASSERT_NE(main_window, nullptr);
    ASSERT_TRUE(
        eventually([&] { return IsWindowEnabled(main_window) && IsWindowVisible(main_window); }, kStartLimitMs));
    // The start-up ends with the window maximized, and it stays so: the
    // dialog manager's first show (normal) comes a moment after the window
    // appears, so a second of it maximized throughout is what counts.
    DWORD zoomed_since = 0;
    EXPECT_TRUE(eventually(
        [&] {
            if (!IsZoomed(main_window)) return (zoomed_since = 0) != 0;
            if (zoomed_since == 0) zoomed_since = GetTickCount();
            return GetTickCount() - zoomed_since >= 1000;
        },
        kStartLimitMs));

    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
    const std::string settings = testsupport::read_file(program_dir + "/BRASKO.INI");
    // Maximized, over the normal place it was given.
    const size_t state = settings.find("Window state=0 3 ");
    EXPECT_NE(state, std::string::npos) << settings;
    EXPECT_NE(settings.find(" 10 20 560 ", state), std::string::npos) << settings;
}
