// The column header's hit test and mouse tracking: clicking cells and
// dragging cell borders. Each header keeps its own tracking; only the one
// holding the mouse capture tracks, and losing the capture ends its press.
#include <windowsx.h>

#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl/hdrctl.h"
#include "winctl/hdrctl_internal.h"

// Turns mouse messages into one of two outcomes: a click that notifies the parent and may change
// the current column, or a border drag that changes one column's width. hdrctl_track_mouse finds
// the header's state and passes the message on; the hit test at button down decides which outcome
// begins, and the tracking record carries that choice until button up. The capture is taken while
// the pointer hovers, not at the press, so that moves outside the header still arrive and can end
// it.
HCURSOR hdrctl_resize_cursor = nullptr;

namespace {

constexpr int BORDER_GRIP = 10;  // pixels on each side of a border that grab it
constexpr int MIN_DRAG = 20;     // a drag leaves a column at least this wide


bool fixed(const HeaderControlState* state, int column) {
    return (state->columns[column]->flags & HCTL_COL_FIXED) != 0;
}

int screen_x(HWND window, int x) {
    POINT p{x, 0};
    ClientToScreen(window, &p);
    return p.x;
}

// A header that fails this test still handles clicks, but mouse_move never runs for it, so it has
// no resize cursor and its drag line does not follow the mouse. The null tests keep an unset
// global handle from matching a null parent.
bool may_capture(HWND window) {
    HWND parent = GetParent(window);
    const bool parent_ok = (dlg_toolbar_window && parent == dlg_toolbar_window) ||
                           !(GetWindowLongA(parent, GWL_STYLE) & WS_CHILD) ||
                           (dlg_main_window && parent == dlg_main_window);
    return parent_ok && dlg_in_app_task();
}

// ReleaseCapture sends WM_CAPTURECHANGED before it returns, so capture_lost runs inside this call.
// button_up has cleared button_down by then, which makes capture_lost stop early instead of
// treating the release as an aborted press.
void release(HWND window, HeaderControlState* state) {
    state->tracking.capturing = false;
    if (GetCapture() == window) ReleaseCapture();
}

void set_pressed(HeaderControlState* state, bool pressed) {
    HeaderColumn* column = state->columns[state->tracking.column];
    if (column->flags & HCTL_COL_INERT) return;
    if (pressed)
        column->flags |= HCTL_COL_PRESSED;
    else
        column->flags &= static_cast<uint16_t>(~HCTL_COL_PRESSED);
}

void button_down(HWND window, HeaderControlState* state, POINT p) {
    HeaderTracking& tracking = state->tracking;
    RECT cell{};
    int16_t column = 0;
    const int hit = hdrctl_hit_test(window, p.x, &column, &cell);
    if (hit < 0) return;
    tracking.down = p;
    tracking.column = column;
    tracking.cell = cell;
    tracking.button_down = true;
    // pressed_inside is set for an inert column too, so its click still reaches the parent. It
    // gets no HCTL_COL_PRESSED, though, so button_up does not make it current.
    if (hit == 0) {
        tracking.pressed_inside = true;
        tracking.resizing = false;
        if (!(state->columns[column]->flags & HCTL_COL_INERT)) {
            set_pressed(state, true);
            InvalidateRect(window, nullptr, FALSE);
        }
        return;
    }
    tracking.pressed_inside = false;
    tracking.resizing = true;
    // Zero means that no line is on screen, so the first hdrctl_drag_line call draws without
    // erasing anything.
    state->drag_x = 0;
    int border_x;
    // With widths 100 and 80, a press at x 105 hits the left border of column 1, whose cell is 100
    // to 180. The mouse range becomes 100 - 100 + 20 = 20 up to 180 - 20 = 160. Hit 1 implies
    // column > 0, so the column before it exists.
    if (hit == 1) {
        border_x = cell.left;
        tracking.highest_x = cell.right - MIN_DRAG;
        tracking.lowest_x = border_x - state->columns[column - 1]->width + MIN_DRAG;
    } else {
        border_x = cell.right;
        tracking.lowest_x = cell.left + MIN_DRAG;
        if (column + 1 < state->count) {
            tracking.highest_x = border_x + state->columns[column + 1]->width - MIN_DRAG;
        } else {
            RECT client{};
            GetClientRect(window, &client);
            tracking.highest_x = client.right;
        }
    }
    // A press at 95 on a border at 100 gives offset 5; mouse_move adds it so that the line follows
    // the border, not the pointer.
    tracking.offset = border_x - p.x;
    tracking.border = hit;
    hdrctl_drag_line(state, screen_x(window, border_x), false);
}

void button_up(HWND window, HeaderControlState* state, POINT p) {
    HeaderTracking& tracking = state->tracking;
    tracking.button_down = false;
    if (tracking.resizing) {
        hdrctl_drag_line(state, 0, true);
        tracking.resizing = false;
        int x = p.x;
        if (x < tracking.lowest_x) x = tracking.lowest_x;
        if (x > tracking.highest_x) x = tracking.highest_x;
        // A left border is the right edge of the column before it, so that column is resized;
        // later columns keep their widths and shift. With widths 100 and 80, a press at 105
        // released at 300 is clamped to 160, and column 0 becomes 100 + (160 - 105) = 155.
        const int dragged = tracking.border == 1 ? tracking.column - 1 : tracking.column;
        if (dragged >= 0 && dragged < state->count) {
            HeaderColumn* column = state->columns[dragged];
            column->width = static_cast<int16_t>(column->width + (x - tracking.down.x));
        }
        if (state->list_window) InvalidateRect(state->list_window, nullptr, TRUE);
    }
    // Moving off the cell has already cleared the flag, so only a release inside changes the
    // current column. Clicking the current column again makes previous equal to current.
    for (int i = 0; i < state->count; ++i) {
        HeaderColumn* column = state->columns[i];
        if (!(column->flags & HCTL_COL_PRESSED)) continue;
        column->flags &= static_cast<uint16_t>(~HCTL_COL_PRESSED);
        state->previous = state->current;
        state->current = static_cast<int16_t>(i);
    }
    InvalidateRect(window, nullptr, FALSE);
    // Kept in a local because the parent is told last, once the capture is released and the new
    // current column can be queried.
    const bool clicked = tracking.pressed_inside;
    tracking.pressed_inside = false;
    release(window, state);
    if (clicked) ctl_notify_parent(window);
}

void mouse_move(HWND window, HeaderControlState* state, POINT p) {
    HeaderTracking& tracking = state->tracking;
    if (tracking.button_down && tracking.resizing) {
        // Outside the range the line stays where it was last drawn; button_up clamps the final
        // position separately.
        if (p.x >= tracking.lowest_x && p.x <= tracking.highest_x)
            hdrctl_drag_line(state, screen_x(window, p.x) + tracking.offset, false);
        return;
    }
    if (tracking.button_down) {
        const bool inside = PtInRect(&tracking.cell, p) != 0;
        if (inside == tracking.pressed_inside) return;
        tracking.pressed_inside = inside;
        set_pressed(state, inside);
        InvalidateRect(window, &tracking.cell, FALSE);
        return;
    }
    // No button is down. Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor
    // is chosen here, and leaving the window gives the capture back.
    RECT bounds{};
    GetWindowRect(window, &bounds);
    POINT screen = p;
    ClientToScreen(window, &screen);
    if (PtInRect(&bounds, screen)) {
        int16_t column = 0;
        const int hit = hdrctl_hit_test(window, p.x, &column, nullptr);
        SetCursor((hit == 1 || hit == 2) && hdrctl_resize_cursor ? hdrctl_resize_cursor
                                                                  : LoadCursorA(nullptr, IDC_ARROW));
    } else {
        release(window, state);
    }
}

// The capture went to another window before the button came up: the press
// or drag ends without a click, and the drag line goes.
void capture_lost(HWND window, HeaderControlState* state, LPARAM lparam) {
    HeaderTracking& tracking = state->tracking;
    if (reinterpret_cast<HWND>(lparam) == window) return;
    tracking.capturing = false;
    if (!tracking.button_down) return;
    if (tracking.resizing) hdrctl_drag_line(state, 0, true);
    for (int i = 0; i < state->count; ++i)
        state->columns[i]->flags &= static_cast<uint16_t>(~HCTL_COL_PRESSED);
    tracking = HeaderTracking{};
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void ctl_notify_parent(HWND window) {
    const int id = GetDlgCtrlID(window);
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(window));
}

// Adds up the widths until a right edge lies beyond x. With widths 100 and 80, x 95 gives column 0
// and 2, while x 105 gives column 1 and 1: the same border from either side. The left grip is
// tested first, so it wins in a very narrow column. When -1 is returned, column and cell are left
// untouched.
int hdrctl_hit_test(HWND window, int x, int16_t* column, RECT* cell) {
    HeaderControlState* state = hdrctl_state(window);
    if (!state) return 0;
    int left = 0;
    for (int i = 0; i < state->count; ++i) {
        const int right = left + state->columns[i]->width;
        if (right > x) {
            if (column) *column = static_cast<int16_t>(i);
            if (cell) {
                GetClientRect(window, cell);
                cell->left = left;
                cell->right = right;
            }
            if (fixed(state, i)) return 0;
            if (x - left < BORDER_GRIP) return (i > 0 && !fixed(state, i - 1)) ? 1 : 0;
            if (right - x < BORDER_GRIP && (i + 1 == state->count || !fixed(state, i + 1))) return 2;
            return 0;
        }
        left = right;
    }
    return -1;
}

// Drawing an XOR line twice restores the pixels, so the old line is removed by drawing it again.
// Erasing callers pass 0, which equals drag_x when no line is shown and returns at once. Without a
// linked list nothing is drawn, but drag_x is still updated.
void hdrctl_drag_line(HeaderControlState* state, int x, bool erase) {
    if (x == state->drag_x) return;
    HWND list = state->list_window;
    HDC dc = list ? GetDC(list) : nullptr;
    RECT client{};
    HPEN pen = nullptr;
    HGDIOBJ old_pen = nullptr;
    int old_rop = 0;
    if (dc) {
        GetClientRect(list, &client);
        pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNFACE));
        old_pen = SelectObject(dc, pen);
        old_rop = SetROP2(dc, R2_XORPEN);
    }
    auto line = [&](int at) {
        if (!dc) return;
        POINT p{at, 0};
        ScreenToClient(list, &p);
        MoveToEx(dc, p.x, 1, nullptr);
        LineTo(dc, p.x, client.bottom - 1);
    };
    if (state->drag_x) line(state->drag_x);
    if (erase) {
        state->drag_x = 0;
    } else {
        line(x);
        state->drag_x = static_cast<int16_t>(x);
    }
    if (dc) {
        // The pen has to be out of the DC before DeleteObject can free it.
        SetROP2(dc, old_rop);
        SelectObject(dc, old_pen);
        DeleteObject(pen);
        ReleaseDC(list, dc);
    }
}

bool hdrctl_track_mouse(HWND window, UINT message, WPARAM, LPARAM lparam) {
    HeaderControlState* state = hdrctl_state(window);
    if (!state) return false;
    // Signed extraction matters because captured moves left of or above the header have negative
    // coordinates. For WM_SETCURSOR and WM_CAPTURECHANGED lparam holds no position, and p is not
    // used.
    const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case WM_SETCURSOR:
        if (!state->tracking.capturing) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        if (GetCapture() != window && may_capture(window)) {
            SetCapture(window);
            state->tracking.capturing = true;
            return true;
        }
        return false;
    case WM_MOUSEMOVE:
        if (state->tracking.capturing) mouse_move(window, state, p);
        return false;
    case WM_LBUTTONDOWN:
        button_down(window, state, p);
        return false;
    case WM_LBUTTONUP:
        button_up(window, state, p);
        return false;
    case WM_CAPTURECHANGED:
        capture_lost(window, state, lparam);
        return false;
    default:
        return false;
    }
}
