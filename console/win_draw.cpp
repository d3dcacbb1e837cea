// Drawing in and relative to the current window: printing through the
// selected writer, clearing, filling, frames, titles and the cursor.
#include <cstdarg>
#include <cstdio>

#include "console/win.h"

namespace {

// The attribute the clearing operations use: the window's, 7 when it is 0.
uint8_t clear_attr() { return win_top->attr != 0 ? win_top->attr : 7; }

// The bottom record of the window chain has no prev. Callers give it separate treatment because
// they clear and clip it as a whole screen with no frame around it, while the other windows count
// a frame in width and height.
bool is_base(const WinRecord* w) { return w->prev == nullptr; }

// x of a print: right-aligned, centred (only when one of the two is asked) or as given.
int16_t aligned_x(uint16_t request, int16_t x, int32_t right_aligned, int32_t centred) {
    // Asking for both alignments at once cancels them: neither test below passes and x is used as
    // given.
    bool right = (request & WIN_ATTR_RIGHT) != 0;
    bool centre = (request & WIN_ATTR_CENTRE) != 0;
    if (right && !centre) return static_cast<int16_t>(right_aligned);
    if (centre && !right) return static_cast<int16_t>(centred);
    return x;
}

}  // namespace

void win_print_abs(int16_t x, int16_t y, uint16_t request, const char* text) {
    if (text == nullptr) return;
    // The writer takes no attribute argument, so vid_attr has to be set before the call. It is not
    // restored here.
    vid_attr = win_effective_attr(request);
    int32_t len = vid_coded_length(text);
    // With 80 columns and a coded length of 10, right alignment gives x = 69 and centring gives
    // 35.
    x = aligned_x(request, x, vid_columns - len - 1, (vid_columns - len) / 2);
    win_writer(x, y, text, vid_columns);
}

// Formatting comes first, so alignment is worked out from the expanded, possibly cut text and not
// from the format.
void win_printf_abs(int16_t x, int16_t y, uint16_t request, const char* format, ...) {
    // The area holds 79 characters and the NUL; longer output is cut there.
    char area[WIN_PRINTF_AREA];
    va_list args;
    va_start(args, format);
    std::vsnprintf(area, sizeof area, format, args);
    va_end(args);
    win_print_abs(x, y, request, area);
}

// Adds the window's origin without taking 1 off, unlike win_clear_eol and win_fill_row, which pass
// x - 1 and y - 1 on to the cell routines. Keep that difference in mind when moving coordinates
// between the two groups.
void win_print(int16_t x, int16_t y, uint16_t request, const char* text) {
    if (text == nullptr) return;
    const WinRecord* w = win_top;
    vid_attr = win_effective_attr(request);
    int32_t len = vid_coded_length(text);
    x = aligned_x(request, static_cast<int16_t>(w->x + x), w->x + w->width - len - 1, w->x + (w->width - len) / 2);
    win_writer(x, static_cast<int16_t>(w->y + y), text, w->right);
}

void win_print_n(int16_t x, int16_t y, uint16_t request, const char* text, int16_t n) {
    if (text == nullptr) return;
    const WinRecord* w = win_top;
    vid_attr = win_effective_attr(request);
    int32_t len = vid_coded_length(text);
    x = aligned_x(request, static_cast<int16_t>(w->x + x), w->x + w->width - len - 1, w->x + (w->width - len) / 2);
    // The limit is counted from the final x, after alignment, so n moves with the text; the
    // window's own right limit is not applied.
    win_writer(x, static_cast<int16_t>(w->y + y), text, static_cast<int16_t>(x + n));
}

void win_printf(int16_t x, int16_t y, uint16_t request, const char* format, ...) {
    // The area holds 79 characters and the NUL; longer output is cut there.
    char area[WIN_PRINTF_AREA];
    va_list args;
    va_start(args, format);
    std::vsnprintf(area, sizeof area, format, args);
    va_end(args);
    win_print(x, y, request, area);
}

// The array must end with a null pointer. Each line is aligned by its own length, and an empty
// string still uses up a row.
void win_print_lines(int16_t x, int16_t y, uint16_t request, const char* const* lines) {
    if (lines == nullptr) return;
    for (int16_t i = 0; lines[i] != nullptr; ++i) win_print(x, static_cast<int16_t>(y + i), request, lines[i]);
}

// The row is refilled before printing so that a shorter title leaves nothing of a longer one. A
// null text therefore just removes the title, since win_print returns at once.
void win_set_title(const char* text) {
    WinRecord* w = win_top;
    if (is_base(w)) {
        vid_fill_cells(' ', static_cast<uint8_t>(win_attr_reverse), 0, 0, 80);
        win_print(0, 1, static_cast<uint16_t>(win_attr_reverse | WIN_ATTR_CENTRE), text);
        return;
    }
    const FrameStyle* style = w->style != nullptr ? w->style : win_frame_style;
    // Redraws the top edge between the corners: a width of 40 gives 38 cells starting at w->x, one
    // row above the interior.
    vid_fill_cells(style->ch[1], win_effective_attr(w->flags), w->x, static_cast<int16_t>(w->y - 1),
                   static_cast<int16_t>(w->width - 2));
    win_print(0, 0, static_cast<uint16_t>(win_attr_bright | WIN_ATTR_CENTRE), text);
}

void win_clear() {
    const WinRecord* w = win_top;
    if (is_base(w)) {
        win_fill_block_abs(0, 0, w->width, w->height, w->fill);
        return;
    }
    // x and y are the first interior cell while width and height include the frame, so a 40 by 10
    // window clears 38 by 8 cells and keeps its border.
    win_fill_block_abs(w->x, w->y, static_cast<int16_t>(w->width - 2), static_cast<int16_t>(w->height - 2), w->fill);
}

void win_clear_eol(int16_t x, int16_t y, int16_t n) {
    const WinRecord* w = win_top;
    if (is_base(w)) {
        // x counts from 1. With 80 columns, x = 75 and n = 10 reach past the edge, so n becomes 6
        // and columns 74 to 79 are cleared.
        if (x - 1 + n > vid_columns) n = static_cast<int16_t>(vid_columns - x + 1);
        if (n <= 0) return;
        vid_fill_cells(w->fill, clear_attr(), static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1), n);
        return;
    }
    // Stops short of the right border: with width 40, x = 35 and n = 10, n becomes 4, ending at
    // the last of the 38 interior cells.
    if (x + n >= w->width) n = static_cast<int16_t>(w->width - x - 1);
    if (n <= 0) return;
    vid_fill_cells(w->fill, clear_attr(), static_cast<int16_t>(w->x + x - 1), static_cast<int16_t>(w->y + y - 1), n);
}

// Columns are clipped by win_clear_eol, but rows are not, so the caller must keep y + rows - 1
// inside the window.
void win_clear_lines(int16_t x, int16_t y, int16_t n, int16_t rows) {
    for (int16_t i = 0; i < rows; ++i) win_clear_eol(x, static_cast<int16_t>(y + i), n);
}

void win_blank_abs(int16_t x, int16_t y, int16_t n) { vid_fill_cells(win_top->fill, clear_attr(), x, y, n); }

void win_fill_block_abs(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch) {
    uint8_t attr = clear_attr();
    for (int16_t row = 0; row < h; ++row) vid_fill_cells(ch, attr, x, static_cast<int16_t>(y + row), w);
}

void win_fill_row_abs(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request) {
    vid_fill_cells(ch, win_effective_attr(request), x, y, n);
}

void win_fill_row(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request) {
    const WinRecord* w = win_top;
    // Same clipping as in win_clear_eol, but for framed windows only; on the base window n is
    // passed on as given.
    if (!is_base(w) && x + n > w->width - 2) n = static_cast<int16_t>(w->width - x - 1);
    win_fill_row_abs(static_cast<int16_t>(w->x + x - 1), static_cast<int16_t>(w->y + y - 1), n, ch, request);
}

void win_fill_column_abs(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request) {
    uint8_t attr = win_effective_attr(request);
    for (int16_t i = 0; i < n; ++i) vid_put_cell(x, static_cast<int16_t>(y + i), attr, ch);
}

void win_fill_column(int16_t x, int16_t y, int16_t n, uint8_t ch, uint16_t request) {
    const WinRecord* w = win_top;
    win_fill_column_abs(static_cast<int16_t>(w->x + x - 1), static_cast<int16_t>(w->y + y - 1), n, ch, request);
}

// Here x and y count from 0, so x = 0 is the column win_fill_row calls 1. The attribute is used as
// it stands, without going through win_effective_attr.
void win_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t attr, uint8_t ch) {
    const WinRecord* win = win_top;
    for (int16_t row = 0; row < h; ++row)
        vid_fill_cells(ch, attr, static_cast<int16_t>(win->x + x), static_cast<int16_t>(win->y + y + row), w);
}

// w and h are distances to the opposite edges, not cell counts: x = 0 and w = 79 put the corners
// in columns 0 and 79, a frame 80 cells wide. The inside is left untouched.
void win_draw_frame_abs(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t request) {
    uint8_t attr = win_effective_attr(request);
    // The eight characters run clockwise from the top left corner: even indexes are corners, odd
    // ones edges. The global style is used even if the current window has its own.
    const uint8_t* c = win_frame_style->ch;
    int16_t right = static_cast<int16_t>(x + w);
    int16_t bottom = static_cast<int16_t>(y + h);
    vid_put_cell(x, y, attr, c[0]);
    vid_put_cell(right, y, attr, c[2]);
    vid_put_cell(x, bottom, attr, c[6]);
    vid_put_cell(right, bottom, attr, c[4]);
    vid_fill_cells(c[1], attr, static_cast<int16_t>(x + 1), y, static_cast<int16_t>(w - 1));
    vid_fill_cells(c[5], attr, static_cast<int16_t>(x + 1), bottom, static_cast<int16_t>(w - 1));
    for (int16_t row = static_cast<int16_t>(y + 1); row < bottom; ++row) {
        vid_put_cell(x, row, attr, c[7]);
        vid_put_cell(right, row, attr, c[3]);
    }
}

void win_draw_frame(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t request) {
    const WinRecord* win = win_top;
    win_draw_frame_abs(static_cast<int16_t>(win->x + x - 1), static_cast<int16_t>(win->y + y - 1), w, h, request);
}

// Forms the same sums as win_print, so an unaligned print and a cursor move given equal x and y
// pass on equal coordinates.
void win_gotoxy(int16_t x, int16_t y) {
    vid_gotoxy(static_cast<int16_t>(win_top->x + x), static_cast<int16_t>(win_top->y + y));
}
