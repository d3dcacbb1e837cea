// Scripted modal dialogs for the tests (see dlg_run_script.h).
#include "dlg_run_script.h"

#include <map>
#include <string>

namespace winctl_test {

namespace {

struct Pending {
    std::string caption;
    std::function<void(HWND)> steps;
    HWND owner = nullptr;  // for a box: the window that owns it
};

// Carries the wanted owner into the enumeration and the match back out through its single LPARAM.
struct OwnedSearch {
    HWND owner;
    HWND found;
};

// "#32770" is the window class of system dialogs and message boxes. Returning FALSE stops the
// enumeration at the first visible match.
BOOL CALLBACK find_owned(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<OwnedSearch*>(data);
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpA(class_name, "#32770") != 0 || GetWindow(window, GW_OWNER) != search->owner ||
        !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK longest_static(HWND child, LPARAM data) {
    auto* text = reinterpret_cast<std::string*>(data);
    char class_name[16] = "";
    GetClassNameA(child, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, "Static") != 0) return TRUE;
    // One extra character leaves room for the terminator; the string is then cut to the length
    // actually copied.
    std::string got(static_cast<size_t>(GetWindowTextLengthA(child)) + 1, '\0');
    got.resize(static_cast<size_t>(GetWindowTextA(child, got.data(), static_cast<int>(got.size()))));
    if (got.size() > text->size()) *text = got;
    return TRUE;
}

// Keyed by timer id, which is all that on_timer is given to find its steps.
std::map<UINT_PTR, Pending> pending;

void CALLBACK on_timer(HWND, UINT, UINT_PTR timer, DWORD) {
    auto found = pending.find(timer);
    if (found == pending.end()) return;
    HWND dialog = nullptr;
    if (found->second.owner) {
        OwnedSearch search{found->second.owner, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), find_owned, reinterpret_cast<LPARAM>(&search));
        dialog = search.found;
    } else {
        dialog = FindWindowA(nullptr, found->second.caption.c_str());
    }
    if (!dialog) return;  // not open yet: the timer fires again
    KillTimer(nullptr, timer);
    // The steps are moved out and the entry erased before they run, because they may open another
    // dialog whose loop fires timers and changes this map.
    auto steps = std::move(found->second.steps);
    pending.erase(found);
    steps(dialog);
}

BOOL CALLBACK end_if_dialog(HWND window, LPARAM result) {
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpA(class_name, "#32770") == 0) EndDialog(window, static_cast<INT_PTR>(result));
    // Going on after a match reaches nested dialogs as well.
    return TRUE;
}

}  // namespace

void end_thread_dialogs(INT_PTR result) {
    EnumThreadWindows(GetCurrentThreadId(), end_if_dialog, static_cast<LPARAM>(result));
}

void when_dialog_opens(const char* caption, std::function<void(HWND)> steps) {
    // Without a window, SetTimer picks a new id itself. The timer fires only when a message loop
    // dispatches it, so the entry below is stored in time.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, on_timer);
    pending[timer] = Pending{caption, std::move(steps)};
}

void when_box_opens_over(HWND owner, std::function<void(HWND)> steps) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, on_timer);
    pending[timer] = Pending{"", std::move(steps), owner};
}

std::string box_text(HWND box) {
    std::string text;
    EnumChildWindows(box, longest_static, reinterpret_cast<LPARAM>(&text));
    return text;
}

void post_notify(HWND dialog, int id, int code) {
    // If the dialog has no such control the handle is null, and the message no longer looks like a
    // control's notification.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace winctl_test
