// BRASKO.EXE driven from outside: a dialog opened from inside a dialog
// belongs to the dialog that opened it. While the inner one runs, both the
// outer dialog and the main window are disabled; when it ends, the outer
// dialog is enabled and has the focus, and the main window stays disabled
// until the outer dialog ends. Each run of a dialog works on its own data.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brasko_drive.h"
#include "configurator/brasko_ids.h"

using namespace brasko_test;

namespace {

constexpr const char* kUserCaption = "User settings";
constexpr const char* kEditorCaption = "File Editor";

// The visible top-level windows of the process with this caption.
std::vector<HWND> windows_captioned(DWORD process_id, const char* caption) {
    std::vector<HWND> found;
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, nullptr, caption)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process_id && IsWindowVisible(window)) found.push_back(window);
    }
    return found;
}

// The User settings dialog open for this user (its title line), waited for.
HWND user_dialog_for(DWORD process_id, const std::string& full_name) {
    HWND dialog = nullptr;
    eventually(
        [&] {
            for (HWND w : windows_captioned(process_id, kUserCaption))
                if (read_text(GetDlgItem(w, IDC_TITLE)) == full_name) dialog = w;
            return dialog != nullptr;
        },
        kStartLimitMs);
    return dialog;
}

bool gone(HWND window) {
    return eventually([&] { return !IsWindow(window) || !IsWindowVisible(window); }, kCommandLimitMs);
}

// The focus is on a control of dialog.
bool focus_in(HWND dialog) {
    HWND focus = focus_of(dialog);
    return focus == dialog || IsChild(dialog, focus);
}

}  // namespace

// "Edit autoreply" from User settings, left with Save and with Cancel: the
// editor belongs to User settings, and after it the main window is still
// disabled and the focus is back in User settings, not on the tree.
TEST_F(BraskoSession, FileEditorBelongsToUserSettingsAndGivesItBackTheFocus) {
    // ADMIN's mailbox directory, where his auto-reply is saved.
    std::filesystem::create_directories(net + "/volumes/SRV1/SYS/USERS/ADMIN/KOLVA");
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    select_admin(main_window);

    post_command(main_window, IDM_USER_SETTINGS);
    HWND settings = user_dialog_for(brasko.id(), "ADMIN.ACME");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GetWindow(settings, GW_OWNER), main_window);

    for (const int ending : {IDOK, IDCANCEL}) {
        const char* how = ending == IDOK ? "the editor saved" : "the editor cancelled";
        click(settings, IDC_USER_EDIT_AUTOREPLY);
        HWND editor = wait_for_window(brasko.id(), kEditorCaption, kStartLimitMs);
        ASSERT_NE(editor, nullptr) << how;
        EXPECT_EQ(GetWindow(editor, GW_OWNER), settings) << how;
        EXPECT_FALSE(IsWindowEnabled(settings)) << how;
        EXPECT_FALSE(IsWindowEnabled(main_window)) << how;

        click(editor, ending);
        ASSERT_TRUE(gone(editor)) << how;
        EXPECT_TRUE(eventually([&] { return IsWindowEnabled(settings) != FALSE; }, kCommandLimitMs)) << how;
        EXPECT_TRUE(eventually([&] { return focus_in(settings); }, kCommandLimitMs))
            << how << ": the focus is on " << focus_of(settings);
        EXPECT_FALSE(IsWindowEnabled(main_window)) << how << ": the main window is enabled under User settings";
    }

    click(settings, IDCANCEL);
    ASSERT_TRUE(gone(settings));
    EXPECT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kCommandLimitMs));
    expect_focus_on_tree(main_window, "User settings");

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

// A second User settings run while the first is open (the command reaches
// the disabled main window as a posted message): each dialog reads and
// writes its own user. OK in ADMIN's dialog after DORA's was cancelled
// saves ADMIN's synonym for ADMIN and leaves DORA's as it was.
TEST_F(BraskoSession, EachUserSettingsRunWritesItsOwnUser) {
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    HWND tree = GetDlgItem(main_window, IDC_TREE);
    select_admin(main_window);

    post_command(main_window, IDM_USER_SETTINGS);
    HWND admin = user_dialog_for(brasko.id(), "ADMIN.ACME");
    ASSERT_NE(admin, nullptr);
    const std::string kAdminSynonym = "chief.admin";
    send(GetDlgItem(admin, IDC_USER_SYNONYM), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kAdminSynonym.c_str()));

    type(tree, "ENG");
    press(tree, VK_RIGHT);
    type(tree, "DORA");
    post_command(main_window, IDM_USER_SETTINGS);
    HWND dora = user_dialog_for(brasko.id(), "DORA.ENG.ACME");
    ASSERT_NE(dora, nullptr);
    const std::string dora_synonym = read_text(GetDlgItem(dora, IDC_USER_SYNONYM));
    const std::string dora_internet = read_text(GetDlgItem(dora, IDC_USER_INTERNET_FORWARD));
    click(dora, IDCANCEL);
    ASSERT_TRUE(gone(dora));

    click(admin, IDOK);
    ASSERT_TRUE(gone(admin));
    EXPECT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kCommandLimitMs));
    // ADMIN has no QZXF.INI to replace (the pane says so for him); nothing
    // is said, or written, for DORA.
    EXPECT_TRUE(pane_holds(main_window, "ADMIN.ACME")) << read_text(GetDlgItem(main_window, IDC_PANE));
    EXPECT_FALSE(pane_holds(main_window, "DORA")) << read_text(GetDlgItem(main_window, IDC_PANE));

    // DORA (still selected) keeps her settings.
    post_command(main_window, IDM_USER_SETTINGS);
    dora = user_dialog_for(brasko.id(), "DORA.ENG.ACME");
    ASSERT_NE(dora, nullptr);
    EXPECT_EQ(read_text(GetDlgItem(dora, IDC_USER_SYNONYM)), dora_synonym);
    EXPECT_EQ(read_text(GetDlgItem(dora, IDC_USER_INTERNET_FORWARD)), dora_internet);
    click(dora, IDCANCEL);
    ASSERT_TRUE(gone(dora));

    // ADMIN has the synonym typed into his dialog.
    press(tree, VK_LEFT);  // from DORA to ENG, collapsed
    type(tree, "ADMIN");
    expect_buttons(main_window, kUserActions, "ADMIN typed again");
    post_command(main_window, IDM_USER_SETTINGS);
    admin = user_dialog_for(brasko.id(), "ADMIN.ACME");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(read_text(GetDlgItem(admin, IDC_USER_SYNONYM)), kAdminSynonym);
    click(admin, IDCANCEL);
    ASSERT_TRUE(gone(admin));

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}
