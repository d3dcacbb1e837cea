// Scripted dialogs for the command tests (see dialog_script.h).
#include "dialog_script.h"

#include "tests/winctl/dlg_run_script.h"

namespace actions_test {

namespace {

// A SetTimer callback receives no pointer of its own, so the constructor leaves the live script
// here and the destructor clears it. Only one script may exist at a time: a second would take over
// the first one's ticks.
DialogScript* running = nullptr;

// "#32770" is the window class of standard dialogs. A dialog under a nested modal one is disabled
// and so passed over, which leaves the innermost; FALSE ends the enumeration at that match.
BOOL CALLBACK find_active(HWND window, LPARAM found) {
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpA(class_name, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND active_dialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_active, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string caption_of(HWND window) {
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD) {
    if (running) running->tick();
}

}  // namespace

DialogScript::DialogScript(std::vector<DialogStep> steps, DWORD limit_ms)
    : steps_(std::move(steps)), start_(GetTickCount()), limit_(limit_ms) {
    running = this;
    // A timer without a window is served by whatever message loop this thread runs, a modal
    // dialog's included, so ticks arrive while the test itself is blocked.
    timer_ = SetTimer(nullptr, 0, 30, on_timer);
}

DialogScript::~DialogScript() {
    KillTimer(nullptr, timer_);
    running = nullptr;
}

std::string DialogScript::problems() const {
    if (next_ < steps_.size() && problems_.empty())
        return "step " + std::to_string(next_) + " (\"" + steps_[next_].caption + "\") never ran";
    return problems_;
}

void DialogScript::tick() {
    HWND dialog = active_dialog();
    // The unsigned difference stays right when GetTickCount wraps past zero.
    if (GetTickCount() - start_ > limit_) {
        if (problems_.find("time limit") == std::string::npos) problems_ += "time limit reached; ";
        winctl_test::end_thread_dialogs(IDCANCEL);
        return;
    }
    if (!dialog) return;
    if (next_ >= steps_.size()) {
        if (dialog != last_) {
            problems_ += "unexpected dialog \"" + caption_of(dialog) + "\"; ";
            EndDialog(dialog, IDCANCEL);
        }
        return;
    }
    DialogStep& step = steps_[next_];
    if (dialog == last_ && !step.same_dialog) return;  // the last one is still closing
    if (caption_of(dialog) != step.caption) {
        if (dialog == last_) return;
        problems_ += "step " + std::to_string(next_) + " expected \"" + step.caption + "\", found \"" +
                     caption_of(dialog) + "\"; ";
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The position moves on before the act runs. An act that opens a modal dialog stays on the
    // stack while ticks re-enter this method, and they must already see the next step.
    last_ = dialog;
    ++next_;
    step.act(dialog);  // may open a nested dialog that a later step handles
}

void press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string text_of(HWND dialog, int id) {
    char text[4096] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void tick_box(HWND dialog, int id, bool on) {
    if (ticked(dialog, id) != on) SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

}  // namespace actions_test
