// Hotkey menus over a fixed array of items, and pop-up windows that size
// themselves to such a menu; drawn in the current console window.
#pragma once

#include <cstdint>

struct MenuItem {
    int16_t x, y;      // window position of the item text (menu_popup sets them)
    char hotkey;       // the (upper-case) key that selects the item; returned by menu_run
    int16_t value;     // handed back through the MenuDef; with MENU_CHECKS the check state
    const char* text;  // may hold display codes
};

using MenuItemHook = void (*)(MenuItem* item);
using MenuKeyHook = int16_t (*)(MenuItem* current, int16_t key);  // 0 consumes the key

constexpr int16_t MENU_ESC_STAYS = 0x01;    // Esc does not leave
constexpr int16_t MENU_NO_BAR = 0x02;       // the current item is shown alone, cycling in place
constexpr int16_t MENU_KEEP_INDEX = 0x04;   // the selected index is written back
constexpr int16_t MENU_CHECKS = 0x08;       // check marks; Space toggles, hotkeys only move
constexpr int16_t MENU_LEFT_RIGHT = 0x10;   // Left and Right leave the menu

struct MenuDef {
    MenuItemHook item_hook;   // called when the bar settles on an item, or null
    int16_t count;            // number of items
    MenuKeyHook key_hook;     // given the function keys, or null
    int16_t flags;            // MENU_ bits
    int16_t selected;         // item the bar starts on
    int16_t result_value;     // set on leaving
    const char* result_text;  // set on leaving
    int16_t normal_attr;      // 0: win_attr_normal
    int16_t bar_attr;         // 0: win_attr_reverse
};

// The selected item's hotkey, 27 for Esc, or KEY_LEFT / KEY_RIGHT with MENU_LEFT_RIGHT.
uint16_t menu_run(MenuDef* menu, MenuItem items[]);
void menu_draw_mark(const MenuItem* item, int16_t menu_flags);
// menu_run in a window of its own at screen position (x, y); 0 means the cursor's.
uint16_t menu_popup(int16_t x, int16_t y, uint16_t window_flags, MenuDef* menu, MenuItem items[]);
