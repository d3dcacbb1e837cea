// Driving BRASKO.EXE from outside (see brasko_drive.h).
#include "brasko_drive.h"

#include "test_support.h"

namespace brasko_test {

// Drives the program through window messages and reads its state back from its windows. Keys are
// sent and waited for, while commands and clicks are only posted, so the effects of both are
// polled for with a time limit. The expect functions ignore the result of that polling and read
// the state once more, so a failure reports what is shown at the end. A test calls start first,
// since the other functions need the main window it returns; that is null, with a failure
// recorded, if the window did not appear.
HWND BraskoSession::start(BraskoProcess& brasko) {
    testsupport::write_file(program_dir + "/BRASKO.INI", "[Global Settings]\r\nMessage mode=1\r\n");
    EXPECT_TRUE(brasko.started());
    HWND main_window = wait_for_window(brasko.id(), kMainCaption, kStartLimitMs);
    EXPECT_NE(main_window, nullptr);
    if (main_window != nullptr) {
        EXPECT_TRUE(eventually([&] { return IsWindowEnabled(main_window) != FALSE; }, kStartLimitMs));
    }
    return main_window;
}

void send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR answer = 0;
    // The answer is dropped and a timeout goes unreported; callers notice it only by checking the
    // effect.
    SendMessageTimeoutA(window, message, wparam, lparam, SMTO_NORMAL, kCommandLimitMs, &answer);
}

void press(HWND tree, UINT virtual_key) { send(tree, WM_KEYDOWN, virtual_key, 1); }

void type(HWND tree, const char* text) {
    // The cast keeps characters above 127 from being sign-extended into a huge WPARAM.
    for (const char* c = text; *c != '\0'; ++c) send(tree, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

void select_admin(HWND main_window) {
    HWND tree = GetDlgItem(main_window, IDC_TREE);
    press(tree, VK_RIGHT);
    type(tree, "ADMIN");
    expect_buttons(main_window, kUserActions, "ADMIN typed");
}

void post_command(HWND main_window, int id) { PostMessageA(main_window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void click(HWND dialog, int id) {
    // A real button notification carries the control's handle in lParam, so it is filled in here
    // as well.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::set<int> enabled_buttons(HWND main_window) {
    std::set<int> enabled;
    // The loop relies on the button ids being consecutive between these two.
    for (int id = IDB_MAKE_MAILBOX; id <= IDB_USER_SETTINGS; ++id)
        if (IsWindowEnabled(GetDlgItem(main_window, id))) enabled.insert(id);
    return enabled;
}

void expect_buttons(HWND main_window, const std::set<int>& expected, const char* where) {
    eventually([&] { return enabled_buttons(main_window) == expected; }, kCommandLimitMs);
    std::string got;
    for (int id : enabled_buttons(main_window)) got += std::to_string(id) + " ";
    EXPECT_EQ(enabled_buttons(main_window), expected) << where << ": enabled " << got;
}

bool pane_holds(HWND main_window, const std::string& text) {
    return read_text(GetDlgItem(main_window, IDC_PANE)).find(text) != std::string::npos;
}

void expect_pane_holds(HWND main_window, const std::string& text) {
    eventually([&] { return pane_holds(main_window, text); }, kCommandLimitMs);
    EXPECT_TRUE(pane_holds(main_window, text)) << "wanted: " << text << "\npane: "
                                               << read_text(GetDlgItem(main_window, IDC_PANE));
}

void expect_focus_on_tree(HWND main_window, const char* after) {
    HWND tree = GetDlgItem(main_window, IDC_TREE);
    eventually([&] { return focus_of(main_window) == tree; }, kCommandLimitMs);
    EXPECT_EQ(focus_of(main_window), tree) << "after " << after;
}

}  // namespace brasko_test
