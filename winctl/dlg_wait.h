// The wait box: one modeless dialog (template "WAIT") showing a line of text
// in its control 101 while something runs. It runs SPLASH_PROC: its described
// controls are built, and it is centred, shown and painted at once.
#pragma once

#include <windows.h>

#include <cstdint>

// Shows the wait box with text, or with string resource string_id (at most
// 79 characters) when text is NULL. A box already showing is replaced.
void dlg_show_wait(const char* text, uint16_t string_id);
void dlg_hide_wait();

// The wait box while it shows, else 0.
HWND dlg_wait_window();
