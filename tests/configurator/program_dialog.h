// A dialog of the program made from the program's own resources, so that a
// test works on the controls the .rc really declares.
#pragma once

#include <windows.h>

// Creates the dialog template named (hidden, modeless, no owner) with a
// procedure that only runs the descriptor pass, as the program's dialogs do
// on WM_INITDIALOG; the caller fills and reads it and destroys it. NULL when
// the template is missing.
HWND program_dialog_open(const char* name);
