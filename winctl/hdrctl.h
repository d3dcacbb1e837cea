// The column header control (class "HEADCTRL_VX"): a row of up to ten raised
// cells with titles above a list window. A click presses a cell and tells
// the parent; the last clicked cell is the current column (drawn bold);
// dragging a cell border resizes a column.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* HDRCTL_CLASS = "HEADCTRL_VX";
constexpr int HDRCTL_MAX_COLUMNS = 10;

// Column flags.
constexpr uint16_t HCTL_COL_PRESSED = 0x02;  // held down by the mouse (run time)
constexpr uint16_t HCTL_COL_CENTRE = 0x04;   // title centred
constexpr uint16_t HCTL_COL_RIGHT = 0x08;    // title right-aligned (when not centred)
constexpr uint16_t HCTL_COL_INERT = 0x10;    // no pressed look, never bold
constexpr uint16_t HCTL_COL_FIXED = 0x20;    // its borders are no drag handles

// Control messages (see the table in hdrctl.cpp).
constexpr UINT HCTL_ADD_COLUMN = 0x1409;  // wParam width, lParam title -> 1, 0 when full
constexpr UINT HCTL_GET_COLUMN = 0x140A;  // wParam column, lParam int16_t[2] {x, width} -> 1 / 0
constexpr UINT HCTL_SET_FLAGS = 0x140B;   // wParam column, lParam flags -> 1 / 0
constexpr UINT HCTL_SET_WIDTH = 0x140C;   // wParam column, lParam width (>= 10) -> 0
constexpr UINT HCTL_LINK_LIST = 0x140D;   // wParam list window -> 0
constexpr UINT HCTL_CURRENT = 0x140E;     // wParam 0 query / set, lParam column -> former current
constexpr UINT HCTL_PREVIOUS = 0x140F;    // -> previous current column

struct HeaderColumn {
    uint16_t flags;
    int16_t width;
    char title[1];  // NUL-terminated, allocated with the record
};

// The mouse tracking of one control: a press or a border drag belongs to the
// control it began on, so a release that never arrives (the capture taken
// away) leaves no pressed column behind for another header to act on.
struct HeaderTracking {
    bool capturing;
    bool button_down;
    bool resizing;
    bool pressed_inside;
    int16_t column;  // the column under the button
    RECT cell;       // and its cell
    POINT down;      // where the button went down (client)
    int border;      // 1 left, 2 right
    int offset;      // border x - mouse x
    int lowest_x;    // the drag's range of mouse x
    int highest_x;
};

struct HeaderControlState {
    int16_t count;      // columns in use, 0 to 10
    int16_t current;    // current column, -1 none
    int16_t previous;   // current column before the last change
    int16_t drag_x;     // screen x of the drag line drawn now, 0 none
    HWND list_window;   // linked list window, 0 none
    HeaderColumn* columns[HDRCTL_MAX_COLUMNS];
    HeaderTracking tracking;
};

// Loads the "RSZ" cursor from instance and registers the class.
BOOL hdrctl_register_class(HINSTANCE instance);

// Creates a header at the placeholder's place in parent with the
// placeholder's client size; text NULL takes the placeholder's text.
HWND hdrctl_create_over(HWND placeholder, HWND parent, uint16_t id, const char* text);
HWND hdrctl_create_over_item(HWND dialog, uint16_t item_id, uint16_t new_id);

// The font of the titles (not owned); returns the previous one.
HFONT hdrctl_set_font(HFONT font);

// Drawing of one cell and its title; draw flags 1 centre, 2 right, 4 bold.
void hdrctl_draw_cell(HDC dc, const RECT* rect, bool pressed);
void hdrctl_draw_text(HDC dc, const RECT* rect, bool pressed, uint16_t draw_flags, const char* text);
void hdrctl_paint(HWND window, HDC dc);

// The column at client x: -1 beyond all columns, 1 on its left border, 2 on
// its right border, 0 inside (or fixed). cell, when given, gets its rectangle.
int hdrctl_hit_test(HWND window, int x, int16_t* column, RECT* cell);

// Moves the XOR drag line across the linked list window to screen x; with
// erase only removes the line drawn now.
void hdrctl_drag_line(HeaderControlState* state, int screen_x, bool erase);

HeaderControlState* hdrctl_state(HWND window);

extern "C" LRESULT CALLBACK HEADCTRL_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
