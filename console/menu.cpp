// Hotkey menus and pop-up menus.
#include "console/menu.h"

#include <cstring>

#include "console/kbd.h"
#include "console/win.h"

namespace {

// Runs menus whose items carry their own positions and hotkeys, in the current window or in one
// opened for the purpose. menu_popup places the items, opens a window and hands over to menu_run,
// which draws them, moves the bar by key and leaves through select_item, Esc or, with
// MENU_LEFT_RIGHT, a side arrow. A choice comes back twice: the hotkey as return value, the item's
// value and text in the MenuDef. Function keys, looked up in the zero-ended list
// kbd_function_keys, go to the menu's key hook first.
bool is_function_key(uint16_t key) {
    for (const uint16_t* k = kbd_function_keys; k != nullptr && *k != 0; ++k)
        if (*k == key) return true;
    return false;
}

void draw_item(const MenuDef* menu, const MenuItem* item, bool bar, int16_t longest) {
    if ((menu->flags & MENU_NO_BAR) && bar) {
        // Items sharing a position cycle there: clear the widest and show this one.
        win_clear_eol(item->x, item->y, longest);
        win_print(item->x, item->y, uint16_t(menu->normal_attr), item->text);
    } else {
        win_print(item->x, item->y, uint16_t(bar ? menu->bar_attr : menu->normal_attr), item->text);
    }
    menu_draw_mark(item, menu->flags);
}

uint16_t select_item(MenuDef* menu, MenuItem items[], int16_t index) {
    menu->result_value = items[index].value;
    menu->result_text = items[index].text;
    // menu_run starts from this index next time, and falls back to item 0 if it no longer fits the
    // count.
    if (menu->flags & MENU_KEEP_INDEX) menu->selected = index;
    return uint8_t(items[index].hotkey);
}

}  // namespace

void menu_draw_mark(const MenuItem* item, int16_t menu_flags) {
    if (!(menu_flags & MENU_CHECKS)) return;
    // An unchecked item gets a blank, which erases the mark after a toggle. The mark stands one
    // column left of the text, so that column must be free.
    const char mark[2] = {item->value ? '\x10' : ' ', '\0'};
    win_print(int16_t(item->x - 1), item->y, uint16_t(win_attr_bright), mark);
}

uint16_t menu_run(MenuDef* menu, MenuItem items[]) {
    if (menu->normal_attr == 0) menu->normal_attr = win_attr_normal;
    if (menu->bar_attr == 0) menu->bar_attr = win_attr_reverse;
    if (menu->count <= 0) return KEY_ESC;  // nothing to choose from
    int16_t longest = 0;
    for (int16_t i = 0; i < menu->count; ++i) {
        int16_t len = int16_t(std::strlen(items[i].text));
        if (len > longest) longest = len;
        if (!(menu->flags & MENU_NO_BAR)) {
            win_print(items[i].x, items[i].y, uint16_t(menu->normal_attr), items[i].text);
            menu_draw_mark(&items[i], menu->flags);
        }
    }
    int16_t current = menu->selected;
    if (current < 0 || current >= menu->count) current = 0;
    int16_t left = -1;  // the item the bar left, redrawn in the normal attribute
    for (;;) {
        // The old item is drawn before the new one. When items share a position, the new one then
        // clears it and ends up on top.
        if (left >= 0 && left != current) draw_item(menu, &items[left], false, longest);
        draw_item(menu, &items[current], true, longest);
        left = current;
        if (menu->item_hook != nullptr) menu->item_hook(&items[current]);
        uint16_t key = kbd_getkey();
        if (menu->key_hook != nullptr && is_function_key(key)) {
            key = uint16_t(menu->key_hook(&items[current], int16_t(key)));
            // A hook result of 0 means the key is used up; another value is handled below as if it
            // had been typed.
            if (key == 0) continue;
        }
        key = uint16_t(kbd_upcase(key));
        const bool left_right = menu->flags & MENU_LEFT_RIGHT;
        if (key == KEY_ENTER || key == 10) return select_item(menu, items, current);
        if (key == KEY_ESC) {
            if (menu->flags & MENU_ESC_STAYS) continue;
            menu->result_value = 0;
            menu->result_text = nullptr;
            return KEY_ESC;
        }
        if (key == ' ') {
            if (menu->flags & MENU_CHECKS) items[current].value ^= 1;
        } else if (key == KEY_UP || (key == KEY_LEFT && !left_right)) {
            current = current == 0 ? int16_t(menu->count - 1) : int16_t(current - 1);
        } else if (key == KEY_DOWN || (key == KEY_RIGHT && !left_right)) {
            current = current == menu->count - 1 ? int16_t(0) : int16_t(current + 1);
        } else if (key == KEY_PGUP) {
            current = 0;
        } else if (key == KEY_PGDN) {
            current = int16_t(menu->count - 1);
        } else if (key == KEY_LEFT || key == KEY_RIGHT) {
            // The side arrow goes back to the caller with the result fields and the saved index
            // untouched.
            return key;
        } else {
            for (int16_t i = 0; i < menu->count; ++i) {
                if (uint16_t(kbd_upcase(uint8_t(items[i].hotkey))) != key) continue;
                if (i != current) {
                    // The bar is moved here because select_item may return before the loop draws
                    // again. Setting left to current spares the next pass a second redraw of the
                    // old item.
                    draw_item(menu, &items[current], false, longest);
                    current = i;
                    draw_item(menu, &items[current], true, longest);
                    left = current;
                }
                if (!(menu->flags & MENU_CHECKS)) return select_item(menu, items, current);
                break;
            }
        }
    }
}

uint16_t menu_popup(int16_t x, int16_t y, uint16_t window_flags, MenuDef* menu, MenuItem items[]) {
    if (x == 0) x = vid_where_x();
    if (y == 0) y = vid_where_y();
    int16_t longest = 0;
    for (int16_t i = 0; i < menu->count; ++i) {
        int16_t len = int16_t(std::strlen(items[i].text));
        if (len > longest) longest = len;
        // Column 2 leaves column 1 inside the window for the check mark.
        items[i].x = 2;
        items[i].y = int16_t(i + 1);
    }
    // Centres the list on the requested row: row 12 with 6 items starts at 9, and a start above
    // the screen becomes row 1.
    y = int16_t(y - menu->count / 2);
    if (y < 1) y = 1;
    if (x + longest + 1 >= vid_columns) x = int16_t(vid_columns - longest - 1);
    // The frame style is shared state, so the previous one is kept and put back after the window
    // closes.
    int16_t style = win_set_frame_style(3);
    win_open(x, y, int16_t(longest + 4), int16_t(menu->count + 2), window_flags, uint8_t(window_flags & 0xFF), ' ');
    uint16_t result = menu_run(menu, items);
    win_close();
    win_set_frame_style(style);
    return result;
}
