// The scrolling list picker: rows of a list-library list, produced by a
// client formatter, with a bar the user moves and a client key handler
// that may take keys over.
#pragma once

#include <cstdint>

#include "core/list.h"

struct PickerDef;

// Row flags given to the formatter.
constexpr int16_t PICK_ROW_BAR = 0x01;        // redrawn because the bar moved onto or off it
constexpr int16_t PICK_ROW_HIGHLIGHT = 0x20;  // drawn as the bar
constexpr int16_t PICK_ROW_FIRST = 0x40;      // first visible row
constexpr int16_t PICK_ROW_LAST = 0x80;       // last visible row, or the list's last item

// Edge flags: leaving past the first or last item.
constexpr int16_t PICK_EDGE_UP = 0x01;
constexpr int16_t PICK_EDGE_DOWN = 0x02;
// Handler flags.
constexpr int16_t PICK_HANDLE_ESC = 0x01;      // Esc goes to the key handler
constexpr int16_t PICK_HANDLE_TIMEOUT = 0x02;  // the time-out calls the handler instead of leaving

// Result keys besides Enter and Esc.
constexpr uint16_t PICK_RESULT_TIMEOUT = 127;

using PickFormatter = const char* (*)(ListHeader* list, ListNode* node, int16_t row_flags);
// Returns a key for the picker to process next (2 or more), else 0.
using PickKeyHandler = int16_t (*)(int16_t key, int16_t row, PickerDef* picker, ListNode** current);

struct PickerDef {
    ListHeader* list;            // the items
    PickFormatter formatter;     // text of a row
    PickKeyHandler key_handler;  // or null
    int16_t x, y, width, rows;   // area in the window; rows visible
    int16_t result_key;          // set on leaving: 13, 27, 127, KEY_UP or KEY_DOWN
    void* result_data;           // the selected item's data; null after Esc
    int16_t edge_flags;          // PICK_EDGE_ bits
    int16_t timeout;             // idle seconds, 0 = none
    int16_t handler_flags;       // PICK_HANDLE_ bits
    uint8_t normal_attr;         // 0: win_attr_normal
    uint8_t highlight_attr;      // 0: win_attr_reverse
};

void pick_run(PickerDef* picker);
void pick_draw(PickerDef* picker, ListNode* first);
