// Video output into text video memory through the BIOS layer's checked
// memory: a write that a caller's coordinates put off the screen is dropped.
#include "console/vid.h"

#include <cstdlib>

#include "console/kbd.h"
#include "console/win.h"
#include "platform/dos/dos.h"
#include "platform/pcbios/bios.h"

// Turns positions, strings and attributes into character-and-attribute cells in text video memory,
// and wraps the BIOS layer's cursor, mode and scroll services. vid_detect_adapter sets the segment
// and column count that cell offsets are computed from, so it has to run before drawing on a
// screen that differs from the defaults below. Both string writers share one loop, which starts
// from vid_attr and moves the cursor. Single cells are addressed from 0, strings and the cursor
// from 1.
uint16_t vid_segment = BIOS_SEG_COLOUR;
int16_t vid_columns = 80;
int16_t vid_rows = 25;
int16_t vid_mono = 0;
int16_t vid_attr = 7;
uint8_t vid_suppress = 0;
uint16_t vid_cursor_shape = 0x0607;
uint16_t vid_desqview_version = 0;

namespace {

// Two bytes per cell, 0-based: with 80 columns, cell (5, 2) is at (2 * 80 + 5) * 2 = 330.
int32_t cell_offset(int32_t x, int32_t y) { return (y * vid_columns + x) * 2; }

// Bits 7 and 3 stay in place while the two three-bit colours trade places: 0x1E becomes 0x69.
uint8_t swap_colours(uint8_t a) {
    return static_cast<uint8_t>((a & 0x88) | (a & 0x70) >> 4 | (a & 0x07) << 4);
}

// Both writers: bytes to cells from screen position (x, y), at most right - x
// cells, cursor left behind the last one. Display codes only when coded.
void write_text(int16_t x, int16_t y, const char* text, int16_t right, bool coded) {
    if (vid_suppress || text == nullptr) return;
    const uint8_t start_attr = static_cast<uint8_t>(vid_attr & 0xFF);
    uint8_t attr = start_attr;
    // Codes take no room in this limit because count grows only with drawn cells. When right <= x
    // nothing is drawn, but the cursor still moves to x.
    int32_t limit = static_cast<int32_t>(right) - x;
    int32_t count = 0;
    int32_t offset = cell_offset(x - 1, y - 1);
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0 && count < limit; ++p) {
        uint8_t b = *p;
        if (coded && b == VID_CODE_BRIGHT) {
            attr ^= 0x08;
        } else if (coded && b == VID_CODE_SWAP) {
            attr = swap_colours(attr);
        } else if (coded && b == VID_CODE_COLOUR) {
            uint8_t c = *++p;
            // The string ended inside the code; leaving here keeps the loop's ++p from stepping
            // over the terminator.
            if (c == 0) break;
            // Replaces the foreground and keeps the background: 'C' turns 0x1F into 0x13. An
            // operand below '@' is consumed without effect.
            if (c >= 0x41) attr = static_cast<uint8_t>((attr & 0xF0) | (c - 0x40));
            else if (c == 0x40) attr = start_attr;
        } else {
            bios_vram_put(vid_segment, offset + count * 2, BiosCell{b, attr});
            ++count;
        }
    }
    vid_gotoxy(static_cast<int16_t>(x + count), y);
}

}  // namespace

void vid_detect_adapter() {
    if ((bios_equipment() & 0x30) == 0x30) {
        vid_segment = BIOS_SEG_MONO;
        vid_mono = 1;
    } else {
        vid_segment = BIOS_SEG_COLOUR;
        vid_mono = vid_get_mode() == 2 ? 1 : 0;
    }
    vid_columns = static_cast<int16_t>(bios_columns());
    // KVMODE is applied last so that it overrides the detection. B changes just the attribute
    // handling, while M also moves output to the monochrome segment.
    const char* mode = dos_getenv("KVMODE");
    if (mode != nullptr && mode[0] != '\0') {
        int letter = kbd_upcase(static_cast<signed char>(mode[0]));
        if (letter == 'B' || letter == 'M') vid_mono = 1;
        if (letter == 'M') vid_segment = BIOS_SEG_MONO;
    }
}

void vid_put_cell(int16_t x, int16_t y, uint8_t attr, uint8_t ch) {
    if (vid_suppress) return;
    bios_vram_put(vid_segment, cell_offset(x, y), BiosCell{ch, attr});
}

void vid_fill_cells(uint8_t ch, uint8_t attr, int16_t x, int16_t y, int16_t n) {
    if (vid_suppress || n <= 0) return;
    bios_vram_fill(vid_segment, cell_offset(x, y), BiosCell{ch, attr}, n);
}

void vid_write_plain(int16_t x, int16_t y, const char* text, int16_t right) { write_text(x, y, text, right, false); }

void vid_write_coded(int16_t x, int16_t y, const char* text, int16_t right) { write_text(x, y, text, right, true); }

// Counts the cells a coded string takes up, so it can be measured before it is placed: byte 3,
// 'A', 'H', 'i' gives 2.
int16_t vid_coded_length(const char* text) {
    if (text == nullptr) return 0;
    int16_t length = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p) {
        if (*p > 4) {
            ++length;
        } else if (*p == 3 || *p == 4) {
            if (*++p == 0) break;
        }
    }
    return length;
}

void vid_clear_screen() {
    // An attribute of 0 would be black on black, so 7 replaces it; win_top is still null before
    // win_init.
    uint8_t attr = win_top != nullptr && win_top->attr != 0 ? win_top->attr : 7;
    bios_vram_fill(vid_segment, 0, BiosCell{' ', attr}, static_cast<int32_t>(vid_rows) * vid_columns);
    vid_gotoxy(1, 1);
}

void vid_gotoxy(int16_t x, int16_t y) {
    // The BIOS keeps the position in two bytes; out-of-range values are kept
    // within them and the display hides a cursor that is off the screen.
    auto to_byte = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    bios_set_cursor(to_byte(x - 1), to_byte(y - 1));
}

int16_t vid_where_x() { return static_cast<int16_t>(bios_cursor_column() + 1); }
int16_t vid_where_y() { return static_cast<int16_t>(bios_cursor_row() + 1); }
uint8_t vid_get_mode() { return bios_video_mode(); }
void vid_get_cursor_shape() { vid_cursor_shape = bios_cursor_shape(); }
// Bit 5 of the start line, 0x2000 here, hides the cursor. Showing it again uses the shape last
// read by vid_get_cursor_shape.
void vid_show_cursor(int16_t show) { bios_set_cursor_shape(show ? vid_cursor_shape : 0x2000); }
void vid_set_blink(int16_t on) { bios_set_blink(on != 0); }

void vid_scroll(int16_t down, int16_t x, int16_t y, int16_t w, int16_t h, int16_t lines, uint8_t attr) {
    bios_scroll(down != 0, x, y, x + w, y + h, lines, attr);
}

uint16_t vid_detect_desqview() {
    // No multitasker answers the presence call here.
    vid_desqview_version = 0;
    return vid_desqview_version;
}
