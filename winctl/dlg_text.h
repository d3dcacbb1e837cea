// Reading a control's whole text, with carriage returns removed on request,
// and sending a control the library's one user message.
#pragma once

#include <windows.h>

#include <cstdint>

// Reads the text of window's child `id` (0: window itself). With a NULL
// buffer a new one of the text's length + 4 bytes is allocated with malloc
// (the caller frees it with free) and size becomes the text length; a given
// buffer must hold size + 1 bytes, plus one when strip_cr may add a line
// feed. With strip_cr every CR is removed, and the text of a multi-line edit
// control that is not empty gets a final LF when it lacks one. Result: the
// buffer, or NULL when none could be allocated.
char* dlg_get_control_text(HWND window, uint16_t id, char* buffer, uint16_t size, uint16_t strip_cr);

// Sends WM_USER (wParam 0, lParam 0) to the dialog's control `id`.
LRESULT dlg_send_user_msg(HWND dialog, uint16_t id);
