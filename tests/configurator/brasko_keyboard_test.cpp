// BRASKO.EXE driven from outside with keys as the keyboard delivers them:
// each key goes into the system's input (SendInput), so that the program
// reads the key from its queue and Shift and Ctrl from the keyboard state.
// Every key that changes the selection recomputes the five actions as a
// click does (the tool buttons and the Actions menu items are set together;
// another process cannot read the menu under Wine, so the buttons are
// read); keys that change nothing leave them.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "brasko_drive.h"
#include "configurator/brasko_ids.h"

using namespace brasko_test;

namespace {

INPUT key_input(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// Waits until the program has read its input so far: it waits for input
// with an empty queue (WaitForInputIdle), and a message sent then is
// answered once the messages the keys posted have been read too.
void settle(HANDLE process, HWND main_window) {
    WaitForInputIdle(process, kCommandLimitMs);
    send(main_window, WM_NULL, 0, 0);
}

// Presses vk with the modifier (0: none) held down, as a hand holds it,
// until the program shows the actions expected and has read its input.
void keyboard(HANDLE process, HWND main_window, WORD modifier, WORD vk, const std::set<int>& actions,
              const char* where) {
    std::vector<INPUT> inputs;
    if (modifier != 0) inputs.push_back(key_input(modifier, false));
    inputs.push_back(key_input(vk, false));
    inputs.push_back(key_input(vk, true));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    expect_buttons(main_window, actions, where);
    settle(process, main_window);
    if (modifier != 0) {
        INPUT release = key_input(modifier, true);
        SendInput(1, &release, sizeof(INPUT));
        settle(process, main_window);
    }
}

}  // namespace

// Under ACME the rows run ENG, SALES, STAFF (a group), ADMIN. Ranges made
// with Shift and the arrows or Page Down, a plain arrow, and keys that
// change nothing (Ctrl+arrow, Home, End) each leave the actions that suit
// the selection.
TEST_F(BraskoSession, KeyboardSelectionsRecomputeTheActions) {
    BraskoProcess brasko(program, program_dir);
    HWND main_window = start(brasko);
    ASSERT_NE(main_window, nullptr);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, brasko.id());
    ASSERT_NE(process, nullptr);
    SetForegroundWindow(main_window);
    ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == main_window; }, kStartLimitMs));
    expect_focus_on_tree(main_window, "the start");

    keyboard(process, main_window, 0, VK_RIGHT, kContainerActions, "Right: ACME opens, ENG is selected");

    struct Step {
        WORD modifier;
        WORD key;
        std::set<int> actions;
        const char* selection;
    };
    const Step steps[] = {
        {VK_SHIFT, VK_DOWN, kContainerActions, "Shift+Down: ENG, SALES"},
        {VK_SHIFT, VK_DOWN, {}, "Shift+Down: ENG to the group STAFF"},
        {VK_SHIFT, VK_DOWN, {}, "Shift+Down: ENG to ADMIN"},
        {VK_SHIFT, VK_UP, {}, "Shift+Up: ENG to STAFF"},
        {VK_SHIFT, VK_UP, kContainerActions, "Shift+Up: ENG, SALES"},
        {VK_CONTROL, VK_DOWN, kContainerActions, "Ctrl+Down: the caret to STAFF, the selection kept"},
        {0, VK_HOME, kContainerActions, "Home: nothing changes"},
        {0, VK_END, kContainerActions, "End: nothing changes"},
        {0, VK_DOWN, kUserActions, "Down: ADMIN alone"},
        {0, VK_UP, {}, "Up: STAFF alone"},
        {0, VK_UP, kContainerActions, "Up: SALES alone"},
        {VK_SHIFT, VK_NEXT, {}, "Shift+Page Down: SALES to the last row"},
        {VK_SHIFT, VK_PRIOR, kContainerActions, "Shift+Page Up: the first rows to SALES"},
    };
    for (const Step& step : steps) {
        keyboard(process, main_window, step.modifier, step.key, step.actions, step.selection);
    }

    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
    CloseHandle(process);
}
