// Drives a modal dialog from inside its message loop: a one-shot thread
// timer finds the dialog by its caption and runs a test's steps on it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace winctl_test {

// Runs steps(dialog) once the dialog titled caption exists, from within the
// modal loop that dlg_run enters next. Several may be pending at once.
void when_dialog_opens(const char* caption, std::function<void(HWND)> steps);

// Runs steps(box) once a dialog owned by owner (a message box the owner
// shows) is visible, from within the modal loop it runs.
void when_box_opens_over(HWND owner, std::function<void(HWND)> steps);
// A message box's text (its longest static text).
std::string box_text(HWND box);

// Ends every dialog of the calling thread with result: what a test's time
// limit does, so that a dialog left open fails the test instead of waiting.
void end_thread_dialogs(INT_PTR result);

// Posts a control's notification to its dialog as the control would send it.
void post_notify(HWND dialog, int id, int code);

}  // namespace winctl_test
