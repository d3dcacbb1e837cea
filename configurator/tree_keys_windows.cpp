// Keys of the tree list: arrows move through the hierarchy, typed text
// selects a sibling by the start of its name.
#include "configurator/tree_keys.h"

#include <cstring>

#include "core/text_tokens.h"
#include "winctl/listsel.h"

namespace {
// Turns one key at a time into changes of the tree's rows and selection. tree_handle_key first
// drops a stale typed prefix by the tick source; then a virtual key goes to handle_virtual_key,
// which expands or collapses rows in the TreeList before it refreshes the control, while a
// character edits the prefix and starts a search among the selected row's siblings. The caller
// owns the prefix buffer, but the time of the last key is one static shared by all calls.
DWORD platform_tick() { return GetTickCount(); }
DWORD last_key_tick = 0;

ListNode* first_selected(TreeList* list) {
    for (ListNode* n = list->head; n != nullptr; n = n->next)
        if ((n->flags & LIST_NODE_SELECTED) != 0) return n;
    return nullptr;
}

bool is_container(const TreeItem* row) {
    return row->object_class == TREE_CLASS_OU || row->object_class == TREE_CLASS_ORG;
}

void select_row(HWND control, ListNode* node) { SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node)); }
void refresh(HWND control) { SendMessageA(control, LSM_REFRESH, 0, 0); }

void handle_virtual_key(UINT vk, TreeList* list, HWND control, int16_t containers_only) {
    ListNode* node = first_selected(list);
    if (node == nullptr) return;
    TreeItem* row = tree_row(node);
    if (is_container(row)) {
        if (vk == VK_LEFT) {
            tree_collapse(list, node);
            refresh(control);
        } else if (vk == VK_RIGHT) {
            HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            tree_expand(list, node, containers_only);
            SetCursor(previous);
            // Children are inserted right after their container, so a deeper next row is its first
            // child. Without one the selection stays; on a container already expanded, Right just
            // steps into it.
            if (node->next != nullptr && tree_row(node->next)->level > row->level) select_row(control, node->next);
            refresh(control);
        }
        return;
    }
    if (vk != VK_LEFT) return;
    for (ListNode* up = node->prev; up != nullptr; up = up->prev) {
        TreeItem* above = tree_row(up);
        if (is_container(above) && above->level < row->level) {
            // The nearest container above with a smaller level is the parent. Collapsing it
            // removes the selected row from the list, so node and row must not be used after this
            // call, and the selection moves to the parent.
            tree_collapse(list, up);
            refresh(control);
            select_row(control, up);
            return;
        }
    }
}

bool starts_with_nocase(const char* name, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++name) {
        if (*name == '\0') return false;
        if (text_toupper(static_cast<unsigned char>(*name)) != text_toupper(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}
}  // namespace

DWORD (*tree_tick_source)() = platform_tick;

int16_t tree_handle_key(char* buffer, uint16_t size, uint16_t key, TreeList* list, HWND control,
                        int16_t containers_only) {
    if (size == 0) return 1;
    DWORD now = tree_tick_source();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (now - last_key_tick > LSEL_TYPEAHEAD_MS) buffer[0] = '\0';
    last_key_tick = now;

    if (key > 255) {
        handle_virtual_key(key / 256, list, control, containers_only);
        buffer[0] = '\0';
        return 1;
    }
    size_t length = std::strlen(buffer);
    if (key >= 33 && key <= 254) {
        if (length + 1 >= size) return 1;   // the buffer is full: the key is ignored
        buffer[length] = static_cast<char>(key);
        buffer[length + 1] = '\0';
    } else if (key == 8) {
        if (length == 0) {
            MessageBeep(0);
            return 1;
        }
        buffer[length - 1] = '\0';
    } else {
        // A blank (32) lands here too, so it ends the prefix instead of joining it.
        buffer[0] = '\0';
        return 1;
    }

    ListNode* node = first_selected(list);
    if (node == nullptr) return 1;
    const int16_t level = tree_row(node)->level;
    ListNode* start = node;
    // Finds the first sibling: deeper rows are passed over and the parent's smaller level stops
    // the walk. With levels 0 1 2 1 and the last row selected, start is the second row.
    if (level > 0) {
        while (start->prev != nullptr && tree_row(start->prev)->level >= level) start = start->prev;
    } else {
        start = list->head;
    }
    if (buffer[0] == '\0') {
        select_row(control, start);
        return 1;
    }
    for (ListNode* n = start; n != nullptr && tree_row(n)->level >= level; n = n->next) {
        if (tree_row(n)->level == level && starts_with_nocase(tree_row(n)->display_name, buffer)) {
            select_row(control, n);
            return 1;
        }
    }
    MessageBeep(0);
    return 1;
}
