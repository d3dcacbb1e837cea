// What the header control's files share with each other and with the tab
// strip: creation over a placeholder, the resize cursor and the tracking.
#pragma once

#include <windows.h>

#include <cstdint>

extern HCURSOR hdrctl_resize_cursor;

HFONT hdrctl_font();

// A WS_CHILD | WS_VISIBLE | WS_TABSTOP control of class_name at the
// placeholder's place with its client size; text NULL: the placeholder's.
HWND ctl_create_over(const char* class_name, HWND placeholder, HWND parent, uint16_t id, const char* text);

// Mouse tracking; true when the message is handled without default processing.
bool hdrctl_track_mouse(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The parent notification of a click: WM_COMMAND, id, the control's handle.
void ctl_notify_parent(HWND window);
