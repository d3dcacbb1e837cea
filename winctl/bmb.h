// The bitmap button (class "BMBNvx"): a push button that shows a bitmap with
// transparent parts, an optional label of several lines and a raised 3D
// border, all described by one text, the button descriptor. It can be a
// plain picture, draw its border only under the pointer, and show a tooltip
// (class "FBYH") when the pointer rests on it.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* BMB_CLASS = "BMBNvx";
constexpr const char* BMB_TIP_CLASS = "FBYH";

// Flags.
constexpr uint16_t BMB_THICK = 0x0001;         // two-pixel border
constexpr uint16_t BMB_PRESSED = 0x0002;       // run time: held down
constexpr uint16_t BMB_TEXT_HCENTRE = 0x0004;  // label centred horizontally
constexpr uint16_t BMB_TEXT_VCENTRE = 0x0008;  // label centred vertically
constexpr uint16_t BMB_NO_FILL = 0x0010;       // background not filled with the button face
constexpr uint16_t BMB_LABEL_IS_TIP = 0x0020;  // label not drawn: it is the tooltip
constexpr uint16_t BMB_BMP_HCENTRE = 0x0040;   // bitmap centred horizontally
constexpr uint16_t BMB_BMP_VCENTRE = 0x0080;   // bitmap centred vertically
constexpr uint16_t BMB_PERCENT = 0x0100;       // positions are percentages of the client size
constexpr uint16_t BMB_FOCUSED = 0x0200;       // run time: has the input focus
constexpr uint16_t BMB_STATIC = 0x0400;        // picture only: no border, focus, press or mouse click
constexpr uint16_t BMB_HOT_TRACK = 0x0800;     // border only under the pointer or while pressed
constexpr uint16_t BMB_NO_LABEL = 0x1000;      // label not drawn

// Messages, button to parent.
constexpr UINT BMBN_CHAR = 0x4F5;     // wParam a typed character other than space
constexpr UINT BMBN_HOVER = 0x4F7;    // wParam 1 entered / 0 left or pressed, lParam the id
constexpr UINT BMBN_GET_TIP = 0x4F8;  // wParam the button, lParam a 128-byte buffer to fill
// Messages to a button.
constexpr UINT BMBM_KILL_TIP = 0x4F9;    // destroys the open tooltip
constexpr UINT BMBM_SET_MODULE = 0x4FA;  // lParam the resource module
constexpr UINT BMBM_NOT_OWNED = 0x4FB;   // lParam != 0: the bitmap handles are not deleted
constexpr UINT BMBM_REPARSE = 0x7B6;     // parses the current text as a descriptor
constexpr UINT BMBM_SET_BITMAP = 0x7B7;  // wParam 0 normal / else disabled, lParam the bitmap

constexpr UINT BMB_TIP_TIMER = 1002;
constexpr int BMB_LABEL_SIZE = 80;
constexpr int BMB_FACE_SIZE = 40;
constexpr int BMB_TIP_BUFFER = 128;

struct BitmapButtonState {
    uint16_t flags;
    // Label: lines separated by '|', '&' marks a mnemonic.
    char label[BMB_LABEL_SIZE];
    int16_t text_x;
    int16_t text_y;
    // Label font: empty face = the button font; style bit 0 bold, bit 1 italic.
    char face[BMB_FACE_SIZE];
    int8_t font_height;
    uint16_t font_style;
    // Pictures: resource ids, or handles given with BMBM_SET_BITMAP (preferred).
    uint16_t bitmap_id;
    uint16_t disabled_bitmap_id;
    HBITMAP normal_bitmap;
    HBITMAP disabled_bitmap;
    int16_t bitmap_x;
    int16_t bitmap_y;
    // Where strings and bitmaps come from.
    uint16_t tooltip_id;
    HINSTANCE module;
    uint16_t handles_not_owned;
};

// Registers "BMBNvx" and then "FBYH"; nonzero when both are registered.
BOOL bmb_register_classes(HINSTANCE instance);
BOOL bmb_unregister_class(HINSTANCE instance);

// Creates a button at the placeholder's place in parent. descriptor NULL
// takes the placeholder's text; id bit 0x4000 leaves out WS_TABSTOP.
HWND bmb_create_over(HWND placeholder, HWND parent, uint16_t id, const char* descriptor, HINSTANCE module);
HWND bmb_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t new_id);

void bmb_set_font(HFONT font);
HFONT bmb_get_font();
// Forgets the button last clicked or keyed, so that it may hover again.
void bmb_clear_last();
// Bit 1 (value 2) suppresses tooltips; returns the previous mask.
uint16_t bmb_set_tooltip_mask(uint16_t mask);

// Parses the window's text (the descriptor) into state.
void bmb_parse_descriptor(HWND button, BitmapButtonState* state);
// The same on a given text.
void bmb_parse_descriptor_text(const char* descriptor, BitmapButtonState* state);

// Painting.
void bmb_draw_bitmap(HWND button, HDC dc, BitmapButtonState* state);
void bmb_draw_label(HWND button, HDC dc, BitmapButtonState* state);
void bmb_draw_border(HDC dc, const RECT* rect, uint16_t thick, uint16_t pressed);
int bmb_draw_transparent(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, COLORREF transparent);
void bmb_paint(HWND button, HDC dc);

BitmapButtonState* bmb_state(HWND button);
// The open tooltip window, 0 when none; the hovered button, 0 when none.
HWND bmb_tooltip_window();
HWND bmb_hovered_button();
// Forgets the module-wide hover state (for tests).
void bmb_reset_module_state();

extern "C" LRESULT CALLBACK BMBUTTON_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" LRESULT CALLBACK FBH_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
