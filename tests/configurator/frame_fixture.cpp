// The main window test fixture (see frame_fixture.h).
#include "frame_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "configurator/app_hooks.h"
#include "configurator/app_pane.h"
#include "configurator/app_start.h"
#include "configurator/brasko_ids.h"
#include "configurator/frame.h"
#include "configurator/tree_keys.h"
#include "configurator/tree_rows.h"
#include "core/fsys.h"
#include "tests/winctl/dlg_run_script.h"
#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl/listsel.h"
#include "winctl/listsel_internal.h"

// Static so that the hook lambdas in SetUp, which capture nothing, can reach them; SetUp empties
// both for each test.
std::vector<HookCall> FrameTest::help_calls;
std::vector<HookCall> FrameTest::message_boxes;

namespace {

constexpr const char* kTemplate = "[Features]\r\nForward=0\r\n";
constexpr UINT kDialogTimeLimitMs = 30000;

// The program's set-up that does not depend on the network, done once.
void set_up_program_once() {
    // Window classes and the font last for the whole process, so later tests reuse what the first
    // one made.
    static bool done = false;
    if (done) return;
    done = true;
    dlg_instance = GetModuleHandleA(nullptr);
    dlg_app_task = GetCurrentThreadId();
    dlg_default_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "MS Sans Serif");
    bmb_set_font(dlg_default_font);
    app_register_classes();
}

// Id of the pending limit, or 0 when none is running. It belongs to the thread and not to a
// window, so this id is the one way to cancel it.
UINT_PTR time_limit_timer = 0;

void CALLBACK on_time_limit(HWND, UINT, UINT_PTR timer, DWORD) {
    // SetTimer timers repeat, so this one is stopped before the dialogs are ended; otherwise the
    // failure could be reported again.
    KillTimer(nullptr, timer);
    time_limit_timer = 0;
    ADD_FAILURE() << "a dialog was still open when its time limit ran out";
    winctl_test::end_thread_dialogs(0);
}

}  // namespace

void frame_time_limit(UINT milliseconds) {
    // A new limit replaces the pending one: the time counts from the latest call, and one timer at
    // most is running.
    if (time_limit_timer != 0) KillTimer(nullptr, time_limit_timer);
    time_limit_timer = SetTimer(nullptr, 0, milliseconds, on_time_limit);
}

void FrameTest::SetUp() {
    NdsTest::SetUp();
    set_up_program_once();
    // Every test starts from these values, whatever an earlier one changed; several tests compare
    // the saved settings with them.
    app_settings = ProgramSettings{"[Root]", true, 0, true, false, "", MSG_NORMAL, false};
    app_verbose = false;
    app_saved_placement = WINDOWPLACEMENT{};
    std::snprintf(fsys_program_dir, sizeof fsys_program_dir, "%s", program_.path().c_str());
    // app_help_file points into this string's buffer, so the string has to outlive SetUp. TearDown
    // drops the pointer again.
    static std::string help_file;
    help_file = program_.path() + "\\BRASKO.HLP";
    app_help_file = help_file.data();
    help_calls.clear();
    message_boxes.clear();
    app_win_help = [](HWND owner, const char* file, UINT command, ULONG_PTR data) -> BOOL {
        help_calls.push_back(HookCall{owner, file, "", command, data});
        return TRUE;
    };
    // Answers as if the user had pressed OK, so no box opens and nothing waits.
    app_message_box = [](HWND owner, const char* text, const char* caption, UINT type) -> int {
        message_boxes.push_back(HookCall{owner, text, caption, type, 0});
        return IDOK;
    };
    // The mailbox maker reads its template from the current directory.
    testsupport::write_file(work_.file("QZXFDFLT.INI"), kTemplate);
    // Kept for TearDown, which must step out of the scratch directory: Windows does not remove a
    // directory that is a process's current one.
    previous_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(work_.path());
}

void FrameTest::TearDown() {
    std::filesystem::current_path(previous_dir_);
    app_help_file = nullptr;
    NdsTest::TearDown();
}

INT_PTR FrameTest::run_frame(std::function<void(HWND)> steps) {
    // The steps and the limit are set before DialogBoxParamA, which returns only once the dialog
    // has ended.
    winctl_test::when_dialog_opens("BRASKO - Tandril Mail and Dorvane NDS Mode Configurator", std::move(steps));
    frame_time_limit(kDialogTimeLimitMs);
    const INT_PTR result = DialogBoxParamA(dlg_resource_module(), "FRAME", nullptr, FRAME_PROC, 0);
    if (time_limit_timer != 0) KillTimer(nullptr, time_limit_timer);
    time_limit_timer = 0;
    return result;
}

HWND FrameTest::tree(HWND dialog) { return GetDlgItem(dialog, IDC_TREE); }

std::string FrameTest::pane_text(HWND dialog) {
    HWND pane = GetDlgItem(dialog, IDC_PANE);
    // One character more than the length makes room for the terminating null; the resize to the
    // returned count takes it off again.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(pane)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(pane, text.data(), static_cast<int>(text.size()))));
    return text;
}

TreeList& FrameTest::rows_of(HWND dialog) {
    FrameState* state = frame_state(dialog);
    EXPECT_NE(state, nullptr);
    // The fallback gives the caller a valid reference after the failure above has been recorded.
    return state != nullptr ? state->tree : frame_main.tree;
}

ListNode* FrameTest::row(HWND dialog, const char* full_name) {
    for (ListNode* node = rows_of(dialog).head; node != nullptr; node = node->next)
        if (std::strcmp(tree_row(node)->full_name, full_name) == 0) return node;
    return nullptr;
}

// A name without a row is silently passed over, so containers must be expanded before their
// children can be selected. An empty list clears the selection.
void FrameTest::select_only(HWND dialog, const std::vector<const char*>& full_names) {
    for (ListNode* node = rows_of(dialog).head; node != nullptr; node = node->next) {
        node->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
        for (const char* name : full_names)
            if (std::strcmp(tree_row(node)->full_name, name) == 0) node->flags |= LIST_NODE_SELECTED;
    }
    InvalidateRect(tree(dialog), nullptr, TRUE);
    SendMessageA(dialog, APP_UPDATE_COMMANDS, 0, 0);
}

void FrameTest::click_expand_box(HWND list, const char* full_name) {
    ListNode* node = row(GetParent(list), full_name);
    ASSERT_NE(node, nullptr) << full_name;
    auto* state = reinterpret_cast<ListSelectState*>(GetWindowLongPtrA(list, 0));
    ASSERT_NE(state, nullptr);
    // The vertical middle of the row, counted from the first row shown. With border 1, top 0, row
    // height 16 and index 2 it is 1 + 32 + 8 = 41. The row must be scrolled into view.
    const int y = state->border + (node->index - state->top) * state->row_height + state->row_height / 2;
    const int x = tree_expand_box_left(tree_row(node)->level) + 4;
    lsel_last_press_tick = 0;  // never a double click
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void FrameTest::command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
