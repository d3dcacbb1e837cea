// Inside the list control: the library-wide press, drag, key-anchor and
// type-ahead state shared by every list control, the clock and key-state
// sources (replaceable by tests), and the functions the control's message
// handlers share across its source files.
#pragma once

#include "winctl/listsel.h"

// ---- Library-wide state (one left-button press at a time: the control
// captures the mouse while a press lasts) ----
extern bool lsel_pressed;              // a left press on a row is in progress
extern int16_t lsel_down_row;          // index of the pressed row
extern int16_t lsel_sweep_row;         // row last reached while held; partner of the synthesized double click
extern RECT lsel_click_rect;           // the pressed row, bottom one pixel less
extern bool lsel_in_row;               // the pointer has not left lsel_click_rect since the press
extern bool lsel_swept;                // a sweep or a Shift range changed the selection during this press
extern bool lsel_press_selected;       // the press itself selected a row that was not selected
extern bool lsel_dragging;             // a drag is in progress
extern HCURSOR lsel_drag_cursor[2];    // the first and second drag cursor; 0 = none
extern bool lsel_alt_cursor;           // the second drag cursor is showing
extern POINT lsel_drop_point;          // screen position of the last drop
extern DWORD lsel_last_press_tick;     // tick count of the last left press
extern int16_t lsel_key_anchor;        // Shift+arrow range start; -1 = unset
constexpr int LSEL_TYPEAHEAD_SIZE = 20;
extern char lsel_typeahead_buf[LSEL_TYPEAHEAD_SIZE];  // NUL-terminated, at most 19 characters
extern DWORD lsel_typeahead_tick;      // tick count of the last lsel_typeahead call

// ---- Clock, key state and pointer: the platform's calls unless a test replaces them ----
extern DWORD (*lsel_tick_source)();              // GetTickCount
extern SHORT (*lsel_async_key_source)(int vk);   // GetAsyncKeyState
extern void (*lsel_cursor_source)(POINT* out);   // GetCursorPos, where a drop lands

// Puts the platform's clock, key state and pointer back.
void lsel_use_platform_sources();

// Puts every library-wide variable back to its initial value.
void lsel_reset_library_state();

// ---- Shared inside the control ----
ListSelectState* lsel_state(HWND control);
LRESULT lsel_notify(HWND control, UINT code, WPARAM wparam, LPARAM lparam);
int32_t lsel_count(const ListSelectState* state);  // the list's count; 0 without a list

// Geometry and painting (listsel_paint.cpp).
void lsel_items_area(HWND control, ListSelectState* state, RECT* out);
int lsel_row_rect(HWND control, ListSelectState* state, int16_t index, RECT* out);
int16_t lsel_item_from_y(HWND control, int y, RECT* out);
HDC lsel_get_dc(HWND control);
void lsel_release_dc(HWND control, HDC dc);  // system font back, then released
void lsel_draw_item(ListSelectState* state, ListNode* node, HDC dc, RECT* row, int16_t selected);
void lsel_create_scrollbars(HWND control, ListSelectState* state);
void lsel_on_size(HWND control, ListSelectState* state, int width, int height);
bool lsel_on_paint(HWND control, ListSelectState* state);  // true: default processing follows
void lsel_on_vscroll(HWND control, ListSelectState* state, int code, int position);
void lsel_on_hscroll(HWND control, ListSelectState* state, int code, int position);
void lsel_update_scroll(HWND control, ListSelectState* state);
void lsel_measure(HWND control, ListSelectState* state);
void lsel_set_font(HWND control, ListSelectState* state, HFONT font, bool refresh);
LRESULT lsel_redraw_item(HWND control, ListSelectState* state, int16_t index, ListNode* node);

// Selection, caret, focus and keys (listsel_select.cpp).
void lsel_select_only(HWND control, int16_t index, RECT* rect);
void lsel_update_item(HWND control, int16_t index, RECT* rect, unsigned ops);
void lsel_repaint_if_visible(HWND control, ListSelectState* state, int16_t index);
int lsel_alt_down();
void lsel_set_caret(HWND control, ListSelectState* state);
void lsel_clear_caret(HWND control, ListSelectState* state, WPARAM wparam);
void lsel_refresh(HWND control, ListSelectState* state, WPARAM wparam);
LRESULT lsel_set_list(HWND control, ListSelectState* state, ListHeader* list);
void lsel_select(HWND control, ListSelectState* state, WPARAM deselect_others, ListNode* node);
LRESULT lsel_on_focus(HWND control, ListSelectState* state, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_keydown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_char(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_syschar(HWND control, WPARAM wparam, LPARAM lparam);

// Mouse (listsel_mouse.cpp).
LRESULT lsel_on_lbuttondown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_mousemove(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_lbuttonup(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
LRESULT lsel_on_lbuttondblclk(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
// Ends a press whose capture another window took (WM_CAPTURECHANGED).
void lsel_on_capture_lost(HWND control, ListSelectState* state, LPARAM lparam);
LRESULT lsel_on_rbuttondown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam);
