// The list control (class "VUDero"): shows the nodes of a parent-owned
// ListHeader as equal rows painted by a parent-chosen row painter, keeps the
// selection and caret bits in the nodes, and reports what the user did to
// its parent with LSN_ notifications. The parent configures it once by
// answering LSN_SETUP and drives it afterwards with LSM_ messages.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/list.h"

constexpr const char* LSEL_CLASS = "VUDero";

// Row painter: paints the whole row, background included, in the state
// `selected` (which is the state to show, not always the node's flag) and
// draws the focus rectangle when the node has LIST_NODE_CARET. node is NULL
// only with LSEL_PAINT_EMPTY.
using ListDrawCallback = void (*)(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user);

// What the parent fills in answer to LSN_SETUP (the record arrives zeroed).
struct ListSelectSetup {
    ListHeader* list;       // the list to show; NULL leaves the control empty for good
    int16_t row_height;     // pixels; 0 = measure the font
    ListDrawCallback draw;  // NULL = lsel_default_draw_item
    uint16_t style;         // LSEL_ bits
    HFONT font;             // selected into every DC the control uses; 0 = the DC's own
    int32_t user;           // handed to every row painter call
};

// One per control, its pointer at window long 0.
struct ListSelectState {
    // What is shown and how
    ListHeader* list;       // from the set-up
    int16_t top;            // index of the first visible row
    int16_t rows;           // whole rows that fit, from the last WM_SIZE
    ListDrawCallback draw;  // row painter
    int16_t row_height;     // pixels
    HWND vscroll;           // the vertical scroll bar child
    uint16_t style;         // LSEL_ bits
    HFONT font;             // 0 = none
    // Focus, caret and anchors
    uint8_t has_focus;      // 1 while the control has the focus
    int16_t current;        // caret row; 0 = none
    int16_t anchor;         // start of a Shift+click range
    // Horizontal scrolling and frame
    HWND hscroll;           // the horizontal scroll bar child, LSEL_HSCROLL only
    int16_t hpos;           // 0..99
    int16_t border;         // 1 for LSEL_BORDER plus 1 for LSEL_3D
    // Type-ahead and the parent's value
    int16_t last_index;     // row last pressed, double-clicked or reached by a key
    int32_t user;           // from the set-up
};

// Style bits.
constexpr uint16_t LSEL_BORDER = 0x0001;       // a border (1-pixel, or the sunken edge with LSEL_3D)
constexpr uint16_t LSEL_MULTI = 0x0002;        // several rows may be selected
constexpr uint16_t LSEL_EXTENDED = 0x0004;     // click, Ctrl+click, Shift+click, Shift+drag
constexpr uint16_t LSEL_DRAG = 0x0008;         // with LSEL_EXTENDED: rows can be dragged out
constexpr uint16_t LSEL_CLIP = 0x0010;         // painting outside WM_PAINT clipped to the items area
constexpr uint16_t LSEL_KEEP_FONT = 0x0020;    // WM_SETFONT ignored
constexpr uint16_t LSEL_PAINT_EMPTY = 0x0040;  // the painter also paints below the last node
constexpr uint16_t LSEL_HSCROLL = 0x0080;      // a horizontal scroll bar
constexpr uint16_t LSEL_3D = 0x0100;           // sunken edge, scroll bars inside it
constexpr uint16_t LSEL_SELF_DROP = 0x0200;    // drops on the control itself; auto-scroll while dragging

// Library settings, fixed when the library is built.
constexpr int LSEL_FOLLOW_CARET = 1;
constexpr int LSEL_RCLICK_CLEARS = 0;
constexpr DWORD LSEL_TYPEAHEAD_MS = 2000;
constexpr int LSEL_COLOR_DISPLAY = 1;
constexpr int LSEL_HSTEP = 20;
constexpr int16_t LSEL_HPOS_MAX = 99;
constexpr UINT LSEL_NAV_KEYS[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_DELETE, VK_INSERT, VK_ESCAPE, VK_LEFT, VK_RIGHT};

// Messages to the control (numbers fixed: the parents rely on them).
constexpr UINT LSM_CLEAR_CARET = 0x648;
constexpr UINT LSM_SET_CARET = 0x649;
constexpr UINT LSM_MEASURE = 0x64A;
constexpr UINT LSM_UPDATE_SCROLL = 0x64C;
constexpr UINT LSM_REFRESH = 0x64D;
constexpr UINT LSM_SET_LIST = 0x64E;
constexpr UINT LSM_SELECT = 0x652;
constexpr UINT LSM_SET_FONT = 0x655;
constexpr UINT LSM_GET_HOFFSET = 0x658;
constexpr UINT LSM_REDRAW_ITEM = 0x659;

// Notifications to the parent.
constexpr UINT LSN_SETUP = 0x64B;
constexpr UINT LSN_KEY = 0x64F;
constexpr UINT LSN_FOCUS = 0x650;
constexpr UINT LSN_SELCHANGE = 0x651;
constexpr UINT LSN_DROP = 0x653;
constexpr UINT LSN_DRAG_CURSOR = 0x654;
constexpr UINT LSN_DBLCLK = 0x656;
constexpr UINT LSN_PAINT = 0x657;
constexpr UINT LSN_RBUTTON = 0x65A;

// Answer to LSN_PAINT meaning "the parent has painted".
constexpr LRESULT LSN_PAINT_DONE = 0x100;

// Client position (x low 16 bits, y high 16 bits) of the last release that
// ended a press or of the last double click on a row; 0 before every
// LSN_SELCHANGE caused by a key.
extern uint32_t lsel_last_click;

// Registers "VUDero", then the sunken panel class "Frame3VX".
BOOL lsel_register_classes(HINSTANCE instance);
BOOL lsel_unregister_class(HINSTANCE instance);

// Creates a list control over the dialog's placeholder control; with
// keep_class_brush 0 the class background becomes white for every list
// control created afterwards. 0 on any failure.
HWND lsel_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t new_id, int keep_class_brush);

// Nodes with LIST_NODE_SELECTED; 0 for a NULL list.
uint16_t lsel_count_selected(const ListHeader* list);

// The first node from the head with that index, or NULL. `record` is any
// record whose first field is the ListHeader pointer.
ListNode* lsel_find_node(const void* record, int16_t index);

// Selects a row by typed text read at byte `offset` of each node's item:
// mode bit 0 set = first-letter search from last_index, clear = prefix of
// the text typed so far.
ListNode* lsel_typeahead(HWND control, char ch, uint16_t offset, uint16_t mode);

// Row painting for parents.
void lsel_item_colors(HDC dc, RECT* row, int16_t selected, ListNode* node, uint16_t flags);
void lsel_item_colors_plain(HDC dc, RECT* row, int16_t selected);
void lsel_default_draw_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user);
void lsel_draw_text_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user);

extern "C" LRESULT CALLBACK LISTSELECT_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
