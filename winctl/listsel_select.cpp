// The list control's selection and caret bits in the parent's nodes, the
// focus, the keyboard, and the parent's LSM_ messages that move the caret
// or the selection.
#include <algorithm>
#include <iterator>

#include "winctl/listsel_internal.h"

namespace {

// Keeps the state of a row in its node's flags whether or not the row is visible, and paints only
// rows that have a rectangle. state->current is the caret row and state->top the first visible
// row, both counted from 1; lsel_set_caret brings the caret bits in line with current. A key press
// goes through move_by_key, which scrolls and picks a row, then the selection bits change, current
// is stored, lsel_set_caret repaints that row and the parent is notified. lsel_key_anchor carries
// the fixed end of a Shift range from one key press to the next.
bool in_range_unsigned(uint16_t index, int lo, int hi) {
    return index >= static_cast<uint16_t>(lo) && index <= static_cast<uint16_t>(hi);
}

// Only the high bit means that the key is down now; the other bits are masked off so they cannot
// count as a held key.
bool key_down(int vk) { return (lsel_async_key_source(vk) & 0x8000) != 0; }

bool is_nav_key(WPARAM vk) {
    return std::find(std::begin(LSEL_NAV_KEYS), std::end(LSEL_NAV_KEYS), vk) != std::end(LSEL_NAV_KEYS);
}

// Shift+arrow: exactly the rows between the key anchor and n are selected,
// changed rows repainted.
void select_key_range(HWND control, ListSelectState* state, int16_t n) {
    // The anchor may lie on either side of n: anchor 7 and n 4 give rows 4 to 7.
    const int lo = std::min<int>(lsel_key_anchor, n);
    const int hi = std::max<int>(lsel_key_anchor, n);
    for (ListNode* node = state->list->head; node; node = node->next) {
        const bool inside = in_range_unsigned(node->index, lo, hi);
        const bool selected = (node->flags & LIST_NODE_SELECTED) != 0;
        // Rows already in the right state are skipped, which avoids needless repainting and makes
        // the XOR below a plain set or clear.
        if (inside == selected) continue;
        node->flags ^= LIST_NODE_SELECTED;
        lsel_repaint_if_visible(control, state, static_cast<int16_t>(node->index));
    }
}

// Scrolls as the key asks and gives the new caret row; false when the key
// does not act.
bool move_by_key(HWND control, ListSelectState* state, WPARAM vk, int16_t* n) {
    const int32_t count = lsel_count(state);
    // The last row on the page when it is full: top 3 with 10 rows gives 12.
    const int last_visible = state->top + state->rows - 1;
    switch (vk) {
    case VK_UP:
        // Below 2 covers both row 1, with nothing above it, and 0, the value lsel_clear_caret
        // leaves for no caret.
        if (state->current < 2) return false;
        // The page scrolls only when the caret would leave it; otherwise the caret moves within
        // the rows shown.
        if (state->current == state->top) SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
        *n = static_cast<int16_t>(state->current - 1);
        return true;
    case VK_DOWN:
        if (state->current == count) return false;
        if (state->current == last_visible) SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0);
        *n = static_cast<int16_t>(state->current + 1);
        return true;
    case VK_PRIOR:
        if (state->current < 2) return false;
        // SendMessageA returns after the scroll has been handled, so top is read afterwards and
        // the caret lands on the first row of the new page. From the middle of a page the caret
        // just jumps to its top.
        if (state->current == state->top) SendMessageA(control, WM_VSCROLL, SB_PAGEUP, 0);
        *n = state->top;
        return true;
    case VK_NEXT:
        if (state->current == count) return false;
        // Works like page up, but towards the bottom, and the row is cut to the count. With 14
        // items, top 1 and 10 rows, caret 4 goes to 10 without a scroll; if a later scroll leaves
        // top at 11, row 20 is cut to 14.
        if (state->current == last_visible) SendMessageA(control, WM_VSCROLL, SB_PAGEDOWN, 0);
        *n = static_cast<int16_t>(std::min<int32_t>(state->top + state->rows - 1, count));
        return true;
    default:
        return false;
    }
}

}  // namespace

// Makes index the one selected row. Callers pass -1 to clear the selection: as uint16_t it is
// 65535, which matches no row of a shorter list. rect, when given, is used for painting instead of
// the computed row rectangle.
void lsel_select_only(HWND control, int16_t index, RECT* rect) {
    ListSelectState* state = lsel_state(control);
    if (!state || !state->list) return;
    HDC dc = lsel_get_dc(control);
    // Visible selected rows are painted unselected first (their bit is still set).
    ListNode* node = lsel_find_node(state, state->top);
    // Walks at most one page from the top row, since rows elsewhere need no painting.
    for (int k = 0; node && k < state->rows; ++k, node = node->next) {
        RECT row;
        if ((node->flags & LIST_NODE_SELECTED) && lsel_row_rect(control, state, static_cast<int16_t>(node->index), &row))
            lsel_draw_item(state, node, dc, &row, 0);
    }
    for (node = state->list->head; node; node = node->next) {
        if (node->index == static_cast<uint16_t>(index)) {
            node->flags |= LIST_NODE_SELECTED;
            RECT row;
            if (rect)
                lsel_draw_item(state, node, dc, rect, 1);
            else if (lsel_row_rect(control, state, index, &row))
                lsel_draw_item(state, node, dc, &row, 1);
        } else {
            // Cleared without painting, because the loop above has already drawn the visible rows
            // unselected.
            node->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
        }
    }
    lsel_release_dc(control, dc);
}

// ops bits are applied in order: 1 selects, 2 toggles the selection, 4 toggles the caret, and 0
// only repaints. With 3 the row is first selected and then toggled, so it ends unselected.
void lsel_update_item(HWND control, int16_t index, RECT* rect, unsigned ops) {
    ListSelectState* state = lsel_state(control);
    if (!state || !state->list) return;
    ListNode* node = lsel_find_node(state, index);
    if (!node) return;
    if (ops & 1) node->flags |= LIST_NODE_SELECTED;
    if (ops & 2) node->flags ^= LIST_NODE_SELECTED;
    if (ops & 4) node->flags ^= LIST_NODE_CARET;
    RECT row;
    if (!rect) {
        // The flags are already changed here, so a row out of view keeps its new state although
        // nothing is drawn.
        if (!lsel_row_rect(control, state, index, &row)) return;
        rect = &row;
    }
    HDC dc = lsel_get_dc(control);
    lsel_draw_item(state, node, dc, rect, static_cast<int16_t>(node->flags & LIST_NODE_SELECTED));
    lsel_release_dc(control, dc);
}

void lsel_repaint_if_visible(HWND control, ListSelectState* state, int16_t index) {
    RECT row;
    if (lsel_row_rect(control, state, index, &row)) lsel_update_item(control, index, &row, 0);
}

int lsel_alt_down() {
    // Zeroed so that a failed GetKeyboardState reads as Alt not down. In this table the high bit
    // of a byte marks a held key.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return (keys[VK_MENU] & 0x80) ? 1 : 0;
}

// Leaves the caret bit on row current alone. That row is repainted even if it had the bit before,
// and callers rely on this to show a selection bit they have just set.
void lsel_set_caret(HWND control, ListSelectState* state) {
    if (!state->list) return;
    // Rows are matched by index below, so the numbers must be up to date first.
    list_renumber(state->list);
    for (ListNode* node = state->list->head; node; node = node->next) {
        if (node->index == static_cast<uint16_t>(state->current)) {
            node->flags |= LIST_NODE_CARET;
        } else if (node->flags & LIST_NODE_CARET) {
            node->flags &= static_cast<uint16_t>(~LIST_NODE_CARET);
        } else {
            // Neither the caret row nor a former one, so there is nothing to repaint.
            continue;
        }
        lsel_repaint_if_visible(control, state, static_cast<int16_t>(node->index));
    }
}

// With wparam 1 the caret is placed at current instead of removed. Any other value takes the mark
// off and sets current to 0, which lsel_refresh later turns into row 1.
void lsel_clear_caret(HWND control, ListSelectState* state, WPARAM wparam) {
    if (!state->list) return;
    if (wparam == 1) {
        lsel_set_caret(control, state);
        return;
    }
    for (ListNode* node = state->list->head; node; node = node->next) {
        if (!(node->flags & LIST_NODE_CARET)) continue;
        node->flags &= static_cast<uint16_t>(~LIST_NODE_CARET);
        lsel_repaint_if_visible(control, state, static_cast<int16_t>(node->index));
    }
    state->current = 0;
}

void lsel_refresh(HWND control, ListSelectState* state, WPARAM wparam) {
    lsel_update_scroll(control, state);
    if (!state->list) return;
    const int32_t count = lsel_count(state);
    // A shortened list pulls the caret back: row 8 of a list now 5 long becomes 5. The test for 0
    // comes second, so an empty list ends with current 1, which matches no node.
    if (state->current > count) state->current = static_cast<int16_t>(count);
    if (state->current == 0) state->current = 1;
    if (wparam && state->has_focus == 1) {
        // When LSEL_FOLLOW_CARET is set the selection moves with the caret, so the loop also
        // deselects every row but the current one.
        const uint16_t bits = LIST_NODE_CARET | (LSEL_FOLLOW_CARET ? LIST_NODE_SELECTED : 0);
        for (ListNode* node = state->list->head; node; node = node->next) {
            if (node->index == static_cast<uint16_t>(state->current))
                node->flags |= bits;
            else
                node->flags &= static_cast<uint16_t>(~bits);
        }
    }
    InvalidateRect(control, nullptr, TRUE);
    // Paints at once instead of waiting for the next WM_PAINT from the queue.
    UpdateWindow(control);
}

LRESULT lsel_set_list(HWND control, ListSelectState* state, ListHeader* list) {
    if (!state->list) return 0;  // a control created without a list stays empty
    // A null list keeps the present one, which is then renumbered and shown from row 1 again. The
    // former list is not freed here.
    if (list) state->list = list;
    list_renumber(state->list);
    state->current = 1;
    state->top = 1;
    lsel_refresh(control, state, 1);
    return 0;
}

// Moves the caret to node and selects it, then scrolls if needed. A node is ignored when no row is
// found under its index.
void lsel_select(HWND control, ListSelectState* state, WPARAM deselect_others, ListNode* node) {
    if (!state->list || !node || !lsel_find_node(state, static_cast<int16_t>(node->index))) return;
    state->current = static_cast<int16_t>(node->index);
    lsel_clear_caret(control, state, 1);
    // Without LSEL_MULTI the other rows are deselected whatever the caller asked for.
    if (!(state->style & LSEL_MULTI) || deselect_others) lsel_select_only(control, -1, nullptr);
    node->flags |= LIST_NODE_SELECTED;
    // Called again after the selection bit is set, since this is what repaints the row as
    // selected.
    lsel_set_caret(control, state);
    const uint16_t index = node->index;
    if (index < static_cast<uint16_t>(state->top)) {
        state->top = static_cast<int16_t>(index);
        lsel_refresh(control, state, 1);
    } else if (index >= static_cast<uint16_t>(state->top + state->rows)) {
        // Makes the row the last one on the page: index 15 with 10 rows gives top 6, so rows 6 to
        // 15 show.
        state->top = static_cast<int16_t>(std::max(index - state->rows + 1, 1));
        lsel_refresh(control, state, 1);
    }
}

LRESULT lsel_on_focus(HWND control, ListSelectState* state, UINT message, WPARAM wparam, LPARAM lparam) {
    // Text typed before a focus change must not become part of the next search.
    lsel_typeahead_buf[0] = '\0';
    const bool gaining = message == WM_SETFOCUS;
    // A message that brings no change of focus gets default handling and no notification.
    if (!state->list || gaining == (state->has_focus == 1)) return DefWindowProcA(control, message, wparam, lparam);
    if (gaining) {
        lsel_set_caret(control, state);
    } else {
        // The caret mark comes off the visible caret row while unfocused.
        ListNode* node = lsel_find_node(state, state->current);
        RECT row;
        // Operation 4 toggles, so the bit is tested first; otherwise an unmarked row would gain
        // the caret. current is kept, and lsel_set_caret restores the mark when the focus returns.
        if (node && (node->flags & LIST_NODE_CARET) && lsel_row_rect(control, state, state->current, &row))
            lsel_update_item(control, state->current, &row, 4);
    }
    // Stored before the notification, so a parent that calls back finds the new focus state.
    state->has_focus = gaining ? 1 : 0;
    lsel_notify(control, LSN_FOCUS, message, reinterpret_cast<LPARAM>(control));
    return 0;
}

LRESULT lsel_on_keydown(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (!is_nav_key(wparam) || !state->list || !state->list->head)
        return DefWindowProcA(control, WM_KEYDOWN, wparam, lparam);
    int16_t n = 0;
    if (move_by_key(control, state, wparam, &n)) {
        bool changed = false;
        // Kept because current is overwritten below, while a new range must start at the row the
        // caret is leaving.
        const int16_t old_current = state->current;
        if (!(state->style & LSEL_MULTI)) {
            lsel_select_only(control, -1, nullptr);
            // Only the bit is set here; lsel_set_caret below paints the row once current is n.
            if (ListNode* node = lsel_find_node(state, n)) node->flags |= LIST_NODE_SELECTED;
            changed = true;
        } else if (LSEL_FOLLOW_CARET) {
            // Control is tested before Shift, so with both held the caret moves and the selection
            // stays.
            if (key_down(VK_CONTROL)) {
                if (lsel_key_anchor == -1) lsel_key_anchor = old_current;
            } else if (key_down(VK_SHIFT)) {
                // -1 means no range is open. From row 4, Shift+Down sets the anchor to 4 and
                // selects 4 and 5; Shift+Up then gives n 4 and deselects 5.
                if (lsel_key_anchor == -1) lsel_key_anchor = old_current;
                select_key_range(control, state, n);
            } else {
                // A plain move ends the range, so the next Shift starts from a new anchor.
                lsel_key_anchor = -1;
                lsel_select_only(control, -1, nullptr);
                if (ListNode* node = lsel_find_node(state, n)) node->flags |= LIST_NODE_SELECTED;
                changed = true;
            }
        }
        // last_index is also where the first-letter search starts, so that search goes on from the
        // caret.
        state->last_index = state->current = n;
        lsel_set_caret(control, state);
        if (changed && lsel_find_node(state, n)) {
            lsel_last_click = 0;
            lsel_notify(control, LSN_SELCHANGE, static_cast<WPARAM>(state->current), 0);
        }
    }
    // Sent even when the caret did not move. The shift puts a key code in the second byte, apart
    // from the characters lsel_on_char sends unshifted: VK_UP, 0x26, arrives as 0x2600.
    lsel_notify(control, LSN_KEY, wparam << 8, 0);
    return DefWindowProcA(control, WM_KEYDOWN, wparam, lparam);
}

LRESULT lsel_on_char(HWND control, ListSelectState* state, WPARAM wparam, LPARAM lparam) {
    if (!state->list) return DefWindowProcA(control, WM_CHAR, wparam, lparam);
    // Space selects the caret row, or toggles it in a multiple selection list; other characters
    // are only reported to the parent.
    if (wparam == ' ') {
        ListNode* node = state->list->head ? lsel_find_node(state, state->current) : nullptr;
        if (!node) return DefWindowProcA(control, WM_CHAR, wparam, lparam);
        if (!(state->style & LSEL_MULTI)) {
            // The row is already selected, so neither a selection change nor a key notification is
            // sent.
            if (node->flags & LIST_NODE_SELECTED) return DefWindowProcA(control, WM_CHAR, wparam, lparam);
            lsel_select_only(control, -1, nullptr);
            node->flags |= LIST_NODE_SELECTED;
        } else {
            node->flags ^= LIST_NODE_SELECTED;
        }
        lsel_repaint_if_visible(control, state, state->current);
        lsel_last_click = 0;
        lsel_notify(control, LSN_SELCHANGE, static_cast<WPARAM>(state->current), 0);
    }
    lsel_notify(control, LSN_KEY, wparam, 0);
    return DefWindowProcA(control, WM_CHAR, wparam, lparam);
}

LRESULT lsel_on_syschar(HWND control, WPARAM wparam, LPARAM lparam) {
    lsel_notify(control, LSN_KEY, wparam << 8, 0);
    return DefWindowProcA(control, WM_SYSCHAR, wparam, lparam);
}
