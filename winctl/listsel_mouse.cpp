// The list control's mouse: press, synthesized double click, sweep, drag and
// drop, release and right button. The press state is library-wide: the
// control captures the mouse while a press lasts.
#include <windowsx.h>

#include <algorithm>

#include "winctl/dlg_shared.h"
#include "winctl/listsel_internal.h"

namespace {

// Turns the left and right button messages into selection changes, drags and notifications to the
// parent. A left press finds its row, records it in the shared press variables and takes the mouse
// capture; each move then goes to the drag or the sweep according to the list's style and Shift;
// the release either ends a drag with LSN_DROP or settles the selection and sends LSN_SELCHANGE.
// Row indices count from 1, and 0 or less means that the pointer is on no row. The press flags are
// reset by the next press, so handlers running in between can still read what the last one did.
bool in_range_unsigned(uint16_t index, int lo, int hi) {
    return index >= static_cast<uint16_t>(lo) && index <= static_cast<uint16_t>(hi);
}

int client_width(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return client.right;
}

// The comparison is strict: with a client width of 200 and a 17 pixel bar, x = 183 still belongs
// to the rows and 184 does not.
bool beyond_rows(HWND control, int x) { return x > client_width(control) - GetSystemMetrics(SM_CXVSCROLL); }

// The handles are nulled because drag_move and start_drag take a non-null entry as a loaded cursor
// of the current drag.
void destroy_drag_cursors() {
    for (HCURSOR& cursor : lsel_drag_cursor) {
        if (cursor) DestroyCursor(cursor);
        cursor = nullptr;
    }
}

// Loads a 4-character cursor name from the parent's answer.
HCURSOR load_drag_cursor(const char* four) {
    // The fifth byte stays zero and ends the name. Four bytes are copied in any case, so a shorter
    // name must be padded with NULs.
    char name[5] = {};
    std::copy(four, four + 4, name);
    return LoadCursorA(dlg_resource_module(), name);
}

// The parent answers with up to two names packed back to back. "ABCD" gives one cursor, "ABCDEFGH"
// two. A null answer leaves both entries null, and the cross is shown instead.
void start_drag(HWND control) {
    const auto* names = reinterpret_cast<const char*>(lsel_notify(control, LSN_DRAG_CURSOR, 1, 0));
    if (names) {
        lsel_drag_cursor[0] = load_drag_cursor(names);
        if (names[4] != '\0') lsel_drag_cursor[1] = load_drag_cursor(names + 4);
    }
    SetCursor(lsel_drag_cursor[0] ? lsel_drag_cursor[0] : LoadCursorA(nullptr, IDC_CROSS));
    lsel_dragging = true;
}

// Runs for each move of a press in a drag list. Until the pointer leaves lsel_click_rect nothing
// happens; the move that leaves it only starts the drag, and later moves handle the cursor,
// abandoning and scrolling.
void drag_move(HWND control, ListSelectState* state, POINT pt) {
    if (!lsel_dragging) {
        if (!PtInRect(&lsel_click_rect, pt)) start_drag(control);
        return;
    }
    // Alt switches cursors only when both were loaded. lsel_alt_cursor remembers which one is
    // showing, so SetCursor is called on a change of the key and not on each move.
    if (lsel_drag_cursor[0] && lsel_drag_cursor[1]) {
        const bool alt = lsel_alt_down() != 0;
        if (alt && !lsel_alt_cursor) {
            SetCursor(lsel_drag_cursor[1]);
            lsel_alt_cursor = true;
        } else if (!alt && lsel_alt_cursor) {
            SetCursor(lsel_drag_cursor[0]);
            lsel_alt_cursor = false;
        }
    }
    if (PtInRect(&lsel_click_rect, pt)) {
        // Back over the pressed row: the drag is abandoned.
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        // The press itself goes on: leaving the row again starts a new drag and asks the parent
        // for cursors again, while a release here takes the ordinary selection path.
        destroy_drag_cursors();
        lsel_dragging = false;
        return;
    }
    // Scrolling under a drag is useful only if this control accepts its own drops; without the
    // style the release ignores a drop on it.
    if (!(state->style & LSEL_SELF_DROP)) return;
    RECT client{};
    GetClientRect(control, &client);
    if (pt.y < 0) {
        SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
        // After scrolling, the old rectangle would cover a different row. An empty rectangle
        // contains no point, so from here on the drag can no longer be abandoned by returning to
        // it.
        lsel_click_rect = RECT{};
    } else if (pt.y > client.bottom && state->top + state->rows <= lsel_count(state)) {
        SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0);
        lsel_click_rect = RECT{};
    }
}

// Toggles the rows between the last swept row and the new one, so that the
// rows between the pressed row and the pointer end up toggled.
void sweep_move(HWND control, ListSelectState* state, POINT pt) {
    // The scroll bar's width is cut off, so a pointer over the bar is not looked up as a row.
    // Below the last item the lookup gives 0, which ends the step further down.
    RECT area{};
    GetClientRect(control, &area);
    area.right -= GetSystemMetrics(SM_CXVSCROLL);
    int i;
    if (PtInRect(&area, pt)) {
        i = lsel_item_from_y(control, pt.y, nullptr);
    } else if (pt.y < 0) {
        SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
        // SendMessage returns after the scroll is handled, so top is already the new first row,
        // and the sweep extends to the row just brought into view.
        i = state->top;
    } else if (state->top + state->rows <= lsel_count(state)) {
        SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0);
        i = state->top + state->rows - 1;
    } else {
        i = 0;
    }
    if (i == 0 || i == lsel_sweep_row) return;
    lsel_swept = true;
    int from, to;
    // Moving down. Away from the pressed row the new rows are toggled: pressed 3, last 5, now 7
    // gives 6 to 7. Back towards it the rows left behind are toggled again: pressed 5, last 2, now
    // 4 gives 2 to 3.
    if (i > lsel_sweep_row) {
        from = lsel_sweep_row >= lsel_down_row ? lsel_sweep_row + 1 : lsel_sweep_row;
        to = lsel_sweep_row >= lsel_down_row ? i : i - 1;
    } else {
        // Moving up is the mirror image: pressed 3, last 7, now 5 restores 6 to 7; pressed 5, last
        // 4, now 2 toggles 2 to 3.
        from = lsel_sweep_row > lsel_down_row ? i + 1 : i;
        to = lsel_sweep_row > lsel_down_row ? lsel_sweep_row : lsel_sweep_row - 1;
    }
    HDC dc = lsel_get_dc(control);
    for (ListNode* node = state->list->head; node; node = node->next) {
        // The pressed row is left out because lsel_on_mousemove sets it when the pointer first
        // leaves it. The walk relies on the nodes being in ascending index order, since it stops
        // at the node numbered to.
        if (node->index >= static_cast<uint16_t>(from) && node->index != static_cast<uint16_t>(lsel_down_row)) {
            node->flags ^= LIST_NODE_SELECTED;
            // Rows scrolled out of view are not painted: they would land on
            // the border or the scroll bar.
            RECT row;
            if (lsel_row_rect(control, state, static_cast<int16_t>(node->index), &row))
                lsel_draw_item(state, node, dc, &row, static_cast<int16_t>(node->flags & LIST_NODE_SELECTED));
        }
        if (node->index == static_cast<uint16_t>(to)) break;
    }
    lsel_release_dc(control, dc);
    // The next step starts from here, and a quick second press is compared with this row to
    // recognize a double click.
    lsel_sweep_row = static_cast<int16_t>(i);
}

// Settles the selection for the row under the release. LSEL_EXTENDED counts here only together
// with LSEL_MULTI; without LSEL_MULTI the row simply becomes the sole selection.
void select_on_release(HWND control, ListSelectState* state, int16_t i, RECT* row, WPARAM keys) {
    const bool modifier = (keys & (MK_SHIFT | MK_CONTROL)) != 0;
    if (!(state->style & LSEL_MULTI)) {
        lsel_select_only(control, i, row);
    } else if (state->style & LSEL_EXTENDED) {
        if (modifier) {
            // Operation 2 is used only if this press has not changed the selection yet; otherwise
            // operation 1 is applied, so that the release does not undo what the press or the
            // sweep did.
            lsel_update_item(control, i, row, (lsel_swept || lsel_press_selected) ? 1 : 2);
        } else {
            ListNode* node = lsel_find_node(state, i);
            // A click on a row that was selected before the press clears the
            // whole selection.
            bool select_it = lsel_press_selected || (node && !(node->flags & LIST_NODE_SELECTED));
            // An index of -1 stands for no row. Pressing and releasing on row 4 when it was
            // already selected passes -1; releasing on an unselected row 6 instead passes 6.
            lsel_select_only(control, select_it ? i : int16_t{-1}, row);
        }
    } else {
        lsel_update_item(control, i, row, 2);
    }
}

}  // namespace

// Starts a press, or forwards a quick second press as a double click. Extended lists change the
// selection here already, while other lists wait for the release.
LRESULT lsel_on_lbuttondown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (!state->list) return DefWindowProcA(control, WM_LBUTTONDOWN, wparam, lparam);
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    lsel_typeahead_buf[0] = '\0';
    if (beyond_rows(control, x)) return DefWindowProcA(control, WM_LBUTTONDOWN, wparam, lparam);

    const DWORD now = lsel_tick_source();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // milliseconds.
    if (now - lsel_last_press_tick < GetDoubleClickTime()) {
        lsel_last_press_tick = now;
        int16_t i = lsel_item_from_y(control, y, &lsel_click_rect);
        // No press is started and no capture taken on this path, so the release that follows goes
        // straight to default processing. The test for i > 0 keeps two presses on no row, which
        // leave 0 in lsel_sweep_row, from matching.
        if (i > 0 && i == lsel_sweep_row) return SendMessageA(control, WM_LBUTTONDBLCLK, wparam, lparam);
    }
    lsel_last_press_tick = now;
    lsel_press_selected = lsel_swept = false;
    int16_t i = lsel_item_from_y(control, y, &lsel_click_rect);
    if (i <= 0) {
        lsel_down_row = lsel_sweep_row = 0;
        lsel_pressed = false;
        return DefWindowProcA(control, WM_LBUTTONDOWN, wparam, lparam);
    }
    state->last_index = i;
    // PtInRect already excludes the bottom edge. For a row from 20 to 40 the rectangle ends at 39,
    // so y = 38 is inside and y = 39 counts as having left the row.
    lsel_click_rect.bottom -= 1;
    lsel_in_row = lsel_pressed = true;
    // With the capture, moves and the release arrive even outside the window, which the scrolling
    // in drag_move and sweep_move depends on.
    SetCapture(control);
    lsel_down_row = lsel_sweep_row = i;

    if (state->style & LSEL_EXTENDED) {
        ListNode* node = lsel_find_node(state, i);
        // A row that is already selected is left alone, so that a drag can begin with the whole
        // selection intact; the release decides what a plain click does to it.
        if (node && !(node->flags & LIST_NODE_SELECTED)) {
            lsel_press_selected = true;
            state->current = i;
            lsel_clear_caret(control, state, 1);
            if (wparam & (MK_SHIFT | MK_CONTROL))
                lsel_update_item(control, i, &lsel_click_rect, 1);
            else
                lsel_select_only(control, i, &lsel_click_rect);
        }
        // The range replaces the selection and the anchor stays put. With anchor 3, a Shift press
        // on 7 selects 3 to 7, and a further one on 5 leaves 3 to 5.
        if (wparam & MK_SHIFT) {
            const int lo = std::min<int>(state->anchor, i), hi = std::max<int>(state->anchor, i);
            for (ListNode* n = state->list->head; n; n = n->next) {
                if (in_range_unsigned(n->index, lo, hi))
                    n->flags |= LIST_NODE_SELECTED;
                else
                    n->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
            }
            lsel_refresh(control, state, 0);
            // Makes the release use operation 1 on the row instead of operation 2, which keeps the
            // range just selected.
            lsel_swept = true;
        } else {
            state->anchor = i;
        }
    }
    return DefWindowProcA(control, WM_LBUTTONDOWN, wparam, lparam);
}

LRESULT lsel_on_mousemove(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (lsel_pressed && state->list) {
        const POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // Happens once per press, since lsel_in_row is cleared below. If the pressed row has been
        // scrolled out of view there is no rectangle and the update is skipped.
        if (lsel_in_row && !PtInRect(&lsel_click_rect, pt)) {
            RECT row;
            if (lsel_row_rect(control, state, lsel_down_row, &row)) lsel_update_item(control, lsel_down_row, &row, 1);
            lsel_in_row = false;
        }
        const uint16_t style = state->style;
        const bool extended_drag = (style & LSEL_EXTENDED) && (style & LSEL_DRAG);
        if ((style & LSEL_MULTI) || extended_drag) {
            // Extended lists drag, or do nothing without LSEL_DRAG, unless Shift is down. Shift in
            // an extended list, and any move in a plain multiple-selection list, sweeps.
            if ((style & LSEL_EXTENDED) && !(wparam & MK_SHIFT)) {
                if (style & LSEL_DRAG) drag_move(control, state, pt);
            } else {
                sweep_move(control, state, pt);
            }
        }
    }
    return DefWindowProcA(control, WM_MOUSEMOVE, wparam, lparam);
}

LRESULT lsel_on_lbuttonup(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (!lsel_pressed) return DefWindowProcA(control, WM_LBUTTONUP, wparam, lparam);
    lsel_last_click = static_cast<uint32_t>(lparam);
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
    // lsel_on_capture_lost would otherwise take this release for a lost press and report it too.
    lsel_pressed = false;
    ReleaseCapture();
    lsel_alt_cursor = lsel_alt_down() != 0;
    if (!state->list) {
        lsel_dragging = false;
        return DefWindowProcA(control, WM_LBUTTONUP, wparam, lparam);
    }
    if (lsel_dragging) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        destroy_drag_cursors();
        lsel_dragging = false;
        // WindowFromPoint needs screen coordinates, which is why the pointer source is asked
        // instead of using lparam. A drop over no window is still reported, with a null target.
        lsel_cursor_source(&lsel_drop_point);
        HWND target = WindowFromPoint(lsel_drop_point);
        if (target != control || (state->style & LSEL_SELF_DROP))
            lsel_notify(control, LSN_DROP, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&lsel_drop_point));
        return DefWindowProcA(control, WM_LBUTTONUP, wparam, lparam);
    }
    RECT row{};
    const int16_t i = lsel_item_from_y(control, GET_Y_LPARAM(lparam), &row);
    if (i > 0) {
        if (!state->has_focus) SetFocus(control);
        // The caret calls take no row, so the caret is cleared before current moves to the new row
        // and set again afterwards.
        lsel_clear_caret(control, state, 0);
        state->current = i;
        lsel_set_caret(control, state);
        select_on_release(control, state, i, &row, wparam);
        lsel_swept = false;
    }
    // Sent for a release on no row as well; the parent then receives 0 or a negative index. The
    // cast through INT_PTR keeps the sign.
    lsel_notify(control, LSN_SELCHANGE, static_cast<WPARAM>(static_cast<INT_PTR>(i)), 0);
    return DefWindowProcA(control, WM_LBUTTONUP, wparam, lparam);
}

// Another window took the mouse during a press (a dialog, a menu, a task
// switch): the release will never reach this control, so the press ends here.
// Left standing, the library-wide press would sweep or drag in whichever list
// the pointer crosses next. A selection the press already made is reported.
void lsel_on_capture_lost(HWND control, ListSelectState* state, LPARAM lparam) {
    // lparam is the window gaining the capture. Nothing has been lost if that is this control, or
    // if the release has already ended the press.
    if (!lsel_pressed || reinterpret_cast<HWND>(lparam) == control) return;
    lsel_pressed = false;
    lsel_in_row = false;
    if (lsel_dragging) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        destroy_drag_cursors();
        lsel_dragging = false;
    }
    // Read before lsel_swept is cleared. An interrupted drag sends no LSN_DROP, but a row selected
    // by its press is still reported.
    const bool changed = lsel_press_selected || lsel_swept;
    lsel_swept = false;
    if (changed && state->list)
        lsel_notify(control, LSN_SELCHANGE, static_cast<WPARAM>(static_cast<INT_PTR>(lsel_down_row)), 0);
}

// Receives the double clicks that lsel_on_lbuttondown sends. The row is updated before LSN_DBLCLK
// hands its node to the parent, so the parent finds the selection already settled.
LRESULT lsel_on_lbuttondblclk(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    lsel_typeahead_buf[0] = '\0';
    if (!state->list || beyond_rows(control, GET_X_LPARAM(lparam)))
        return DefWindowProcA(control, WM_LBUTTONDBLCLK, wparam, lparam);
    RECT row{};
    const int16_t i = lsel_item_from_y(control, GET_Y_LPARAM(lparam), &row);
    if (i <= 0) return DefWindowProcA(control, WM_LBUTTONDBLCLK, wparam, lparam);
    lsel_update_item(control, i, &row, 1);
    if (ListNode* node = lsel_find_node(state, i)) {
        lsel_last_click = static_cast<uint32_t>(lparam);
        lsel_notify(control, LSN_DBLCLK, wparam, reinterpret_cast<LPARAM>(node));
        state->last_index = i;
    }
    return DefWindowProcA(control, WM_LBUTTONDBLCLK, wparam, lparam);
}

LRESULT lsel_on_rbuttondown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (!state->list) return DefWindowProcA(control, WM_RBUTTONDOWN, wparam, lparam);
    // In this mode a right press only clears the selection: the rows are repainted at once, and
    // LSN_RBUTTON is not sent.
    if (LSEL_RCLICK_CLEARS) {
        for (ListNode* node = state->list->head; node; node = node->next)
            node->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
        RECT area;
        lsel_items_area(control, state, &area);
        InvalidateRect(control, &area, TRUE);
        UpdateWindow(control);
        return DefWindowProcA(control, WM_RBUTTONDOWN, wparam, lparam);
    }
    RECT row{};
    const int16_t i = lsel_item_from_y(control, GET_Y_LPARAM(lparam), &row);
    ListNode* node = lsel_find_node(state, i);
    const bool with_modifier = (wparam & (MK_SHIFT | MK_CONTROL)) != 0;
    // Without a modifier, a press on an unselected row makes it the only selection, while a press
    // on a selected row keeps the whole selection for the parent to act on. With Shift or Ctrl, a
    // selection is made only when nothing is selected.
    const bool make_selection = with_modifier ? lsel_count_selected(state->list) == 0
                                              : (node && !(node->flags & LIST_NODE_SELECTED));
    if (make_selection) {
        lsel_clear_caret(control, state, 0);
        state->current = i;
        lsel_select_only(control, i, &row);
        lsel_set_caret(control, state);
    }
    // Sent whether or not the selection changed, and also when the press hit no row.
    lsel_notify(control, LSN_RBUTTON, wparam, lparam);
    return DefWindowProcA(control, WM_RBUTTONDOWN, wparam, lparam);
}
