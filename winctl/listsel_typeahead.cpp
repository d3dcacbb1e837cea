// Type-ahead for list controls whose items hold their text inline at a
// known offset: a first-letter search that cycles through the rows, and a
// prefix search over the text typed within LSEL_TYPEAHEAD_MS of each other.
#include <cstring>

#include "winctl/listsel_internal.h"

namespace {

// Finds a row by its text and hands it to the control with LSM_SELECT, which moves the caret and
// scrolls. lsel_typeahead picks the search by bit 0 of mode: first_letter goes on from
// state->last_index, while prefix collects characters in lsel_typeahead_buf and starts at the head
// each time. Both return the row found, and beep and return null when there is none.
const char* node_text(const ListNode* node, uint16_t offset) {
    return node->data ? static_cast<const char*>(node->data) + offset : "";
}

// The platform's upper case of one ANSI character.
char upper(char c) {
    char one[2] = {c, '\0'};
    CharUpperBuffA(one, 1);
    return one[0];
}

// Folds only a to z, so in the prefix search other letters must match exactly, unlike with upper.
char fold_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool starts_with_folded(const char* text, const char* prefix, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        if (fold_ascii(text[k]) != fold_ascii(prefix[k])) return false;
        // A text shorter than the prefix ends the comparison at its NUL.
        if (text[k] == '\0') return false;
    }
    return true;
}

ListNode* refuse() {
    MessageBeep(0);
    return nullptr;
}

ListNode* first_letter(HWND control, ListSelectState* state, char ch, uint16_t offset) {
    ListNode* start = lsel_find_node(state, state->last_index ? state->last_index : int16_t{1});
    if (!start) start = lsel_find_node(state, 1);
    if (!start) {
        state->last_index = 1;
        return refuse();
    }
    const char wanted = upper(ch);
    // Goes once round the ring and stops on returning to start, which is not tested itself. From
    // row 3 of 5 the order is 4, 5, 1, 2.
    for (ListNode* node = start->next ? start->next : state->list->head; node != start;
         node = node->next ? node->next : state->list->head) {
        if (upper(node_text(node, offset)[0]) != wanted) continue;
        node->flags |= LIST_NODE_SELECTED;
        state->last_index = static_cast<int16_t>(node->index);
        SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node));
        return node;
    }
    return refuse();
}

ListNode* prefix(HWND control, ListSelectState* state, char ch, uint16_t offset) {
    size_t n = std::strlen(lsel_typeahead_buf);
    if (n >= LSEL_TYPEAHEAD_SIZE - 1) return refuse();
    // Any other character, such as a space, drops the typed text without a beep.
    if (ch != '"' && ch != '(' && ch != '\b' && !IsCharAlphaNumericA(ch)) {
        std::memset(lsel_typeahead_buf, 0, sizeof lsel_typeahead_buf);
        return nullptr;
    }
    if (ch == '\b') {
        if (n == 0) return refuse();
        lsel_typeahead_buf[--n] = '\0';
    } else {
        lsel_typeahead_buf[n++] = ch;
        lsel_typeahead_buf[n] = '\0';
    }
    // Backspace has removed the last character, so the selection returns to the first row.
    if (n == 0) {
        SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(state->list->head));
        return state->list->head;
    }
    for (ListNode* node = state->list->head; node; node = node->next) {
        if (!starts_with_folded(node_text(node, offset), lsel_typeahead_buf, n)) continue;
        node->flags |= LIST_NODE_SELECTED;
        SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node));
        return node;
    }
    return refuse();
}

}  // namespace

ListNode* lsel_typeahead(HWND control, char ch, uint16_t offset, uint16_t mode) {
    const DWORD now = lsel_tick_source();
    // The unsigned difference stays right when the tick count wraps: 0x10 minus 0xFFFFFFF0 is 32
    // ms.
    if (!(mode & 1) && now - lsel_typeahead_tick > LSEL_TYPEAHEAD_MS) lsel_typeahead_buf[0] = '\0';
    lsel_typeahead_tick = now;
    ListSelectState* state = lsel_state(control);
    if (!state || !state->list) return nullptr;
    return (mode & 1) ? first_letter(control, state, ch, offset) : prefix(control, state, ch, offset);
}
