// The scrolling list picker.
#include "console/pick.h"

#include "console/kbd.h"
#include "console/win.h"

namespace {

// Runs a bar over a linked list, showing as many rows as fit and scrolling when the bar would
// leave them. pick_run draws the rows, then loops: it paints the bar, takes a key left by the
// client handler or else waits for one, and acts on it until leave() sets done and stores the
// result in the PickerDef. PickState ties the current node to its row, so code that changes either
// must keep them in step or call redraw_around. The handler may change the list and the current
// node, which is why its calls are mostly followed by a redraw.
constexpr uint16_t KEY_LF = 10;
constexpr uint16_t KEY_REDRAW = 0;       // redraw all rows
// A handler gets this by returning -1, which becomes 0xFFFF as an unsigned key; it leaves even
// when Esc itself is routed to the handler.
constexpr uint16_t KEY_LEAVE = 0xFFFF;   // leave as for Esc

struct PickState {
    ListNode* current;
    int16_t bar_row;  // row of the bar, 0-based within the picker
    uint16_t pending; // key left by the handler, 0 = none
    bool done;
};

int16_t row_flags(const PickerDef* p, int16_t row, const ListNode* node) {
    int16_t flags = 0;
    if (row == 0) flags |= PICK_ROW_FIRST;
    if (row == p->rows - 1 || node->next == nullptr) flags |= PICK_ROW_LAST;
    return flags;
}

void draw_row(PickerDef* p, int16_t row, ListNode* node, int16_t flags, uint8_t attr) {
    const char* text = p->formatter(p->list, node, flags);
    // A null text leaves the row as it is, which after pick_draw means blank.
    if (text != nullptr) win_print_n(p->x, int16_t(p->y + row), attr, text, p->width);
}

void draw_bar(PickerDef* p, const PickState& s) {
    if (s.current == nullptr) return;
    int16_t flags = PICK_ROW_HIGHLIGHT | PICK_ROW_BAR;
    if (s.bar_row == 0) flags |= PICK_ROW_FIRST;
    draw_row(p, s.bar_row, s.current, flags, p->highlight_attr);
}

// Draws all rows so that the current item stays on the bar's row, as far as
// the list allows (the bar row shrinks when fewer items lie before it).
void redraw_around(PickerDef* p, PickState& s) {
    // The handler may have set the current node to null; the bar then restarts at the head, which
    // is null too for an empty list.
    if (s.current == nullptr) {
        s.current = p->list->head;
        s.bar_row = 0;
    }
    ListNode* first = s.current;
    int16_t back = 0;
    // With the bar on row 5 but only two items before the current one, the walk stops at the head
    // and the bar moves to row 2.
    while (first != nullptr && back < s.bar_row && first->prev != nullptr) {
        first = first->prev;
        ++back;
    }
    s.bar_row = back;
    pick_draw(p, first != nullptr ? first : p->list->head);
}

void leave(PickerDef* p, PickState& s, int16_t key, void* data) {
    p->result_key = key;
    p->result_data = data;
    s.done = true;
}

void* data_of(ListNode* node) { return node != nullptr ? node->data : nullptr; }

void give_to_handler(PickerDef* p, PickState& s, uint16_t key) {
    int16_t result = p->key_handler(int16_t(key), int16_t(p->y + s.bar_row), p, &s.current);
    uint16_t next = uint16_t(result);
    // 0 and 1 leave nothing pending. Enter answered with Enter becomes a step down, since passing
    // it on would call the handler with Enter again.
    if (next >= 2) s.pending = (key == KEY_ENTER && next == KEY_ENTER) ? KEY_DOWN : next;
    // The handler may have changed the list or the current item.
    redraw_around(p, s);
}

void move(PickerDef* p, PickState& s, int16_t d) {
    // Key -1 tells the handler that the bar is about to move; its return value is ignored, but it
    // may replace the current node, so old_node is read afterwards.
    if (p->key_handler != nullptr) p->key_handler(-1, -1, p, &s.current);
    if (s.current == nullptr) return;
    ListNode* old_node = s.current;
    int16_t old_row = s.bar_row;
    int16_t steps = d < 0 ? int16_t(-d) : d;
    for (int16_t i = 0; i < steps; ++i) {
        ListNode* next = d < 0 ? s.current->prev : s.current->next;
        if (next == nullptr) {
            // Only a step of one can leave at an edge; a longer page step stops on the end item.
            if (d == -1 && (p->edge_flags & PICK_EDGE_UP)) leave(p, s, int16_t(KEY_UP), data_of(s.current));
            if (d == 1 && (p->edge_flags & PICK_EDGE_DOWN)) leave(p, s, int16_t(KEY_DOWN), data_of(s.current));
            break;
        }
        s.current = next;
        s.bar_row = int16_t(s.bar_row + (d < 0 ? -1 : 1));
    }
    if (s.done || s.current == old_node) return;
    // With 10 rows and the bar on row 3, Page Up takes nine steps to row -6 if the list allows, so
    // the item reached is drawn on the top row.
    if (s.bar_row < 0) {
        s.bar_row = 0;
        pick_draw(p, s.current);
    } else if (s.bar_row >= p->rows) {
        s.bar_row = int16_t(p->rows - 1);
        redraw_around(p, s);
    } else {
        // Without scrolling only the old row is repainted; pick_run paints the bar on the new one
        // at its next turn.
        draw_row(p, old_row, old_node, int16_t(row_flags(p, old_row, old_node) | PICK_ROW_BAR), p->normal_attr);
    }
}

uint16_t wait_key(PickerDef* p, PickState& s) {
    if (p->timeout <= 0) return kbd_getkey();
    int32_t start = kbd_seconds;
    while (!kbd_poll()) {
        // The time-out fires once more than timeout seconds have been counted, so 5 fires at 6.
        if (kbd_seconds - start <= p->timeout) continue;
        if (!(p->handler_flags & PICK_HANDLE_TIMEOUT)) {
            leave(p, s, int16_t(PICK_RESULT_TIMEOUT), data_of(s.current));
            return 0;
        }
        // Key 0 reports the time-out; here a nonzero result only asks for a redraw and is not
        // taken as a key.
        if (p->key_handler != nullptr && p->key_handler(0, int16_t(p->y + s.bar_row), p, &s.current) != 0)
            redraw_around(p, s);
        start = kbd_seconds;
    }
    return kbd_getkey();
}

}  // namespace

void pick_draw(PickerDef* p, ListNode* first) {
    ListNode* node = first;
    for (int16_t row = 0; row < p->rows; ++row) {
        win_clear_eol(p->x, int16_t(p->y + row), p->width);
        // Goes on rather than stopping, so that rows below the end of a short list are cleared
        // too.
        if (node == nullptr) continue;
        draw_row(p, row, node, row_flags(p, row, node), p->normal_attr);
        node = node->next;
    }
}

void pick_run(PickerDef* p) {
    p->result_key = 0;
    p->result_data = nullptr;
    // The defaults are written into the caller's PickerDef and stay there after the return.
    if (p->normal_attr == 0) p->normal_attr = uint8_t(win_attr_normal);
    if (p->highlight_attr == 0) p->highlight_attr = uint8_t(win_attr_reverse);
    PickState s{p->list->head, 0, 0, false};
    pick_draw(p, s.current);
    while (!s.done) {
        draw_bar(p, s);
        uint16_t key;
        if (s.pending != 0) {
            key = s.pending;
            s.pending = 0;
        } else {
            key = wait_key(p, s);
            // On a time-out wait_key returns 0, which would otherwise be taken as KEY_REDRAW.
            if (s.done) break;
        }
        const bool handler = p->key_handler != nullptr;
        switch (key) {
        case KEY_UP:
        case KEY_LEFT: move(p, s, -1); break;
        case KEY_DOWN:
        case KEY_RIGHT: move(p, s, 1); break;
        case KEY_PGUP: move(p, s, int16_t(-(p->rows - 1))); break;
        case KEY_PGDN: move(p, s, int16_t(p->rows - 1)); break;
        case KEY_ENTER:
            // With a handler, Enter does not select by itself: the handler returns KEY_LF to
            // accept the current item, which is still reported as KEY_ENTER.
            if (handler) give_to_handler(p, s, key);
            else leave(p, s, KEY_ENTER, data_of(s.current));
            break;
        case KEY_LF:
            if (handler) leave(p, s, KEY_ENTER, data_of(s.current));
            break;
        case KEY_ESC:
            if (handler && (p->handler_flags & PICK_HANDLE_ESC)) give_to_handler(p, s, key);
            else leave(p, s, KEY_ESC, nullptr);
            break;
        case KEY_REDRAW: redraw_around(p, s); break;
        case KEY_LEAVE: leave(p, s, KEY_ESC, nullptr); break;
        default:
            if (handler) give_to_handler(p, s, key);
            break;
        }
    }
}
