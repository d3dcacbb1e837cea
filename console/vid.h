// Direct text video output: cells and strings with in-string display codes
// written straight into video memory, adapter detection, and the few BIOS
// video services the console library needs.
#pragma once

#include <cstdint>

constexpr uint8_t VID_CODE_BRIGHT = 1;  // toggles the intensity bit
constexpr uint8_t VID_CODE_SWAP = 2;    // swaps foreground and background
constexpr uint8_t VID_CODE_COLOUR = 3;  // followed by A..O (colour 1..15) or @ (back to the start)

extern uint16_t vid_segment;         // B800h colour, B000h monochrome
extern int16_t vid_columns;          // columns per row (BIOS 0040:004Ah)
extern int16_t vid_rows;             // rows; never changed
extern int16_t vid_mono;             // 1: monochrome attributes
extern int16_t vid_attr;             // attribute the string writers start from
extern uint8_t vid_suppress;         // nonzero: cell and string writers write nothing
extern uint16_t vid_cursor_shape;    // cursor shape read at start-up
extern uint16_t vid_desqview_version;

// Writers take a 1-based screen position and an exclusive right limit.
using VidWriter = void (*)(int16_t x, int16_t y, const char* text, int16_t right);

void vid_detect_adapter();  // equipment word, video mode, columns and KVMODE
void vid_put_cell(int16_t x, int16_t y, uint8_t attr, uint8_t ch);          // screen cell
void vid_fill_cells(uint8_t ch, uint8_t attr, int16_t x, int16_t y, int16_t n);  // screen cell
void vid_write_plain(int16_t x, int16_t y, const char* text, int16_t right);
void vid_write_coded(int16_t x, int16_t y, const char* text, int16_t right);
int16_t vid_coded_length(const char* text);
void vid_clear_screen();
void vid_gotoxy(int16_t x, int16_t y);  // screen position
int16_t vid_where_x();
int16_t vid_where_y();
uint8_t vid_get_mode();
void vid_get_cursor_shape();
void vid_show_cursor(int16_t show);
void vid_set_blink(int16_t on);
void vid_scroll(int16_t down, int16_t x, int16_t y, int16_t w, int16_t h, int16_t lines, uint8_t attr);
uint16_t vid_detect_desqview();
