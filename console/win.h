// Console windows: a stack of framed windows over the text screen, each
// saving the cells it covers and putting them back when it closes, with
// shadows, titles, animations and window-relative printing and filling.
#pragma once

#include <cstdint>

#include "console/vid.h"

// Attribute request options (low byte: the attribute; 0 = vid_attr).
constexpr uint16_t WIN_ATTR_RIGHT = 0x0200;
constexpr uint16_t WIN_ATTR_CENTRE = 0x0400;
constexpr uint16_t WIN_ATTR_ASIS = 0x1000;

// Window flags (low byte: the frame attribute).
constexpr uint16_t WIN_NO_ANIMATION = 0x0100;
constexpr uint16_t WIN_AT_CURSOR = 0x0200;
constexpr uint16_t WIN_CENTRED = 0x0400;
constexpr uint16_t WIN_ZOOM = 0x0800;
constexpr uint16_t WIN_WIDE = 0x1000;
constexpr uint16_t WIN_SHADOW = 0x2000;

// Eight frame characters: top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left.
struct FrameStyle {
    uint8_t ch[8];
};
constexpr int WIN_FRAME_STYLE_COUNT = 7;
extern const FrameStyle win_frame_styles[WIN_FRAME_STYLE_COUNT];

struct WinRecord {
    WinRecord* prev;          // the window below; none for the base window
    WinRecord* next;          // the window above; none for the top window
    int16_t width, height;    // outer size, frame included
    int16_t x, y;             // first interior cell (0-based); the frame corner while opening and closing
    uint8_t* save;            // saved cells from byte 1: character, attribute, row after row
    int16_t cursor_x, cursor_y;  // 1-based cursor at opening, restored at closing
    uint16_t flags;           // window flags with the frame attribute
    uint8_t attr;             // interior attribute (0 drawn as 7 by the clearing operations)
    uint8_t fill;             // interior fill character
    const FrameStyle* style;  // frame style current at opening
    int16_t right;            // text limit: 1-based column of the right border, or 80 when wide
    uint8_t shadow;           // 1 when the shadow was painted and saved
    uint8_t owns_save;        // 1 when the record allocates and frees its save area
    uint32_t save_size;       // bytes in the save area, so that no copy runs past it
};

// A constant description of a kind of window.
struct WinTemplate {
    uint8_t x, y, width, height;
    uint16_t flags;
    uint8_t attr, fill, style;
};

extern WinRecord* win_top;
extern const FrameStyle* win_frame_style;
extern int16_t win_frame_style_number;
extern VidWriter win_writer;
extern uint8_t win_writer_toggle;
extern uint8_t win_fill_default;
extern int16_t win_attr_default;
extern int16_t win_attr_normal;
extern int16_t win_attr_bright;
extern int16_t win_attr_reverse;

// The size of the formatting area of win_printf and win_printf_abs.
constexpr int WIN_PRINTF_AREA = 80;

void win_init();
void win_open(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags, uint8_t attr, uint8_t fill);
void win_open_default(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags);
void win_open_template(const WinTemplate* tmpl);
void win_close();
void win_close_all();
void win_save_under(WinRecord* rec);
void win_restore_under(WinRecord* rec);
void win_reset_screen();
uint8_t win_effective_attr(uint16_t request);

void win_print_abs(int16_t x, int16_t y, uint16_t request, const char* text);
void win_printf_abs(int16_t x, int16_t y, uint16_t request, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void win_print(int16_t x, int16_t y, uint16_t request, const char* text);
void win_print_n(int16_t x, int16_t y, uint16_t request, const char* text, int16_t n);
void win_printf(int16_t x, int16_t y, uint16_t request, const char* format, ...) __attribute__((format(printf, 4, 5)));
void win_print_lines(int16_t x, int16_t y, uint16_t request, const char* const* lines);
void win_set_title(const char* text);

void win_clear();
void win_clear_eol(int16_t x, int16_t y, int16_t n);
void win_clear_lines(int16_t x, int16_t y, int16_t n, int16_t rows);
void win_blank_abs(int16_t x, int16_t y, int16_t n);
void win_fill_block_abs(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch);
void win_fill_row_abs(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request);
void win_fill_row(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request);
void win_fill_column_abs(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request);
void win_fill_column(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request);
void win_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t attr, uint8_t ch);
void win_draw_frame_abs(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t request);
void win_draw_frame(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t request);
void win_gotoxy(int16_t x, int16_t y);
int16_t win_set_frame_style(int16_t number);
int16_t win_select_frame_style(int16_t number);
uint8_t win_select_writer(int16_t plain);

// Animations of opening and closing windows.
void win_explode(WinRecord* rec);
void win_implode(WinRecord* rec);
void win_implode_restore_rows(WinRecord* rec, int16_t cy, int16_t i);
void win_implode_restore_cols(WinRecord* rec, int16_t a, int16_t r);
void zoom_rect(int16_t x1, int16_t y1, int16_t w1, int16_t h1, int16_t x2, int16_t y2, int16_t w2, int16_t h2,
               uint8_t attr);
