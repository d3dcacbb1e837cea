// The dialogs the program runs modally, innermost last. A dialog opened
// while one of them runs belongs to the innermost: DialogBox disables that
// one (and so, through it, every dialog and window under it) until the new
// dialog ends, and then gives it back the activation and the focus.
#pragma once

#include <windows.h>

// Marks dialog as running modally (at its WM_INITDIALOG), and as ended (at
// its WM_DESTROY). Dialogs beyond the record's room are not kept; their
// nested dialogs then belong to the innermost one kept.
void dlg_modal_enter(HWND dialog);
void dlg_modal_leave(HWND dialog);

// The owner for a dialog opened now: the innermost modal dialog that is
// still a window, else the main window (0 while there is none).
HWND dlg_modal_owner();
