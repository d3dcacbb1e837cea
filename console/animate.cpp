// Window animations: explode on opening, implode on closing, and the zoom
// between the cursor and a window. Frames go straight to video memory and
// each is held for kbd_delay_unit loop turns.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/kbd.h"
#include "console/win.h"
#include "platform/pcbios/bios.h"

namespace {

// w and h are distances to the far corner, not cell counts: a window of width 80 is framed with w
// 79, and h 2 makes a frame three rows high.
void frame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t request) {
    win_draw_frame_abs(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                       static_cast<int16_t>(h), request);
}

// Erasing draws the frame again in request 0: the attribute of the last print.
void erase(int32_t x, int32_t y, int32_t w, int32_t h) { frame(x, y, w, h, 0); }

// Puts back the saved cell of screen cell (column, row), when it was saved.
void restore_cell(const WinRecord* rec, int32_t column, int32_t row) {
    // With a shadow the saved area starts one column left of the window and is one column wider
    // and one row taller. At x 5, y 3, width 10, screen cell (5, 3) is c 1, r 0 and its two bytes
    // start at save[3], since byte 0 lies before the cells.
    int32_t s = rec->shadow ? 1 : 0;
    int32_t columns = rec->width + s;
    int32_t c = column - (rec->x - s);
    int32_t r = row - rec->y;
    if (rec->save == nullptr || c < 0 || c >= columns || r < 0 || r >= rec->height + s) return;
    size_t at = 1 + (static_cast<size_t>(r) * columns + c) * 2;
    if (at + 2 > rec->save_size) return;
    vid_put_cell(static_cast<int16_t>(column), static_cast<int16_t>(row), rec->save[at + 1], rec->save[at]);
}

// The widening and narrowing frames are three rows high around the middle
// row; a window of fewer rows would have them drawn, and left, below it.
bool has_middle_rows(int32_t h) { return h >= 3; }

}  // namespace

// Opens in two phases: a three-row band widens by two columns a side around the middle row, then a
// full-width frame grows one row up and down. Width 40 gives nine widening frames; below width 8
// there are none.
void win_explode(WinRecord* rec) {
    uint16_t a = rec->flags & 0xFF;
    int32_t x = rec->x, y = rec->y, w = rec->width, h = rec->height;
    int32_t cx = x + w / 2, cy = y + h / 2;
    int32_t last = 0;
    for (int32_t i = 1; i < w / 4 && has_middle_rows(h); ++i) {
        frame(cx - 2 * i, cy - 1, 4 * i, 2, a);
        kbd_busy_wait(kbd_delay_unit - 1);
        erase(cx - 2 * i, cy - 1, 4 * i, 2);
        last = i;
    }
    // last stays 0 when no widening frame was drawn, and then there is nothing to blank.
    if (last > 0)
        vid_fill_cells(' ', 0, static_cast<int16_t>(cx - 2 * last - 1), static_cast<int16_t>(cy),
                       static_cast<int16_t>(4 * last + 1));
    for (int32_t i = 1; i < h / 2; ++i) {
        frame(x, cy - i, w - 1, 2 * i, a);
        kbd_busy_wait(kbd_delay_unit - 1);
        erase(x, cy - i, w - 1, 2 * i);
    }
    // The full-size frame is the only one not erased, so it stays as the window's border.
    frame(x, y, w - 1, h - 1, a);
}

// Touches only rows outside cy - i to cy + i, so it can run while that frame is still showing.
void win_implode_restore_rows(WinRecord* rec, int16_t cy, int16_t i) {
    for (int32_t row = rec->y; row <= cy - i - 1; ++row)
        for (int32_t column = rec->x; column < rec->x + rec->width; ++column) restore_cell(rec, column, row);
    for (int32_t row = cy + i + 1; row <= rec->y + rec->height - 1; ++row)
        for (int32_t column = rec->x; column < rec->x + rec->width; ++column) restore_cell(rec, column, row);
}

// Three columns a side cover the two-column step and the rounding of the centre: at x 0, width 40,
// a 2, the frame's right edge is column 38 while m is 37.
void win_implode_restore_cols(WinRecord* rec, int16_t a, int16_t r) {
    int32_t left = rec->x + a;
    int32_t m = rec->x + rec->width - 1 - a;
    for (int32_t row = r; row <= r + 2; ++row) {
        for (int32_t column = left - 2; column <= left; ++column) restore_cell(rec, column, row);
        for (int32_t column = m; column <= m + 2; ++column) restore_cell(rec, column, row);
    }
}

void win_implode(WinRecord* rec) {
    uint16_t a = rec->flags & 0xFF;
    int32_t x = rec->x, y = rec->y, w = rec->width, h = rec->height;
    int32_t cx = x + w / 2, cy = y + h / 2;
    // The edge rows blanked by erase lie outside the next smaller frame, so the next pass restores
    // them.
    for (int32_t i = h / 2 - 1; i >= 1; --i) {
        frame(x, cy - i, w - 1, 2 * i, a);
        win_implode_restore_rows(rec, static_cast<int16_t>(cy), static_cast<int16_t>(i));
        kbd_busy_wait(kbd_delay_unit);
        erase(x, cy - i, w - 1, 2 * i);
    }
    for (int32_t i = w / 4 - 1; i >= 2 && has_middle_rows(h); --i) {
        int32_t left = cx - 2 * i;
        frame(left, cy - 1, 4 * i, 2, a);
        kbd_busy_wait(kbd_delay_unit);
        erase(left, cy - 1, 4 * i, 2);
        // This has to follow erase, which would otherwise overwrite the edge columns just put
        // back.
        win_implode_restore_cols(rec, static_cast<int16_t>(left - x), static_cast<int16_t>(cy - 1));
    }
}

void zoom_rect(int16_t x1, int16_t y1, int16_t w1, int16_t h1, int16_t x2, int16_t y2, int16_t w2, int16_t h2,
               uint8_t attr) {
    int32_t dx = x2 - x1, dy = y2 - y1, dw = w2 - w1, dh = h2 - h1;
    int32_t m = std::max({std::abs(dx), std::abs(dy), std::abs(dw), std::abs(dh)});
    if (m <= 1) return;
    // A scratch record off the window stack, lent one save area for every step.
    WinRecord rec{};
    rec.flags = WIN_NO_ANIMATION;
    rec.owns_save = 0;
    int32_t max_w = std::max<int32_t>(w1, w2), max_h = std::max<int32_t>(h1, h2);
    if (max_w <= 0 || max_h <= 0) return;
    // Width and height never exceed the larger end size, so one buffer serves every step.
    uint32_t size = static_cast<uint32_t>(max_w) * max_h * 2 + 16;
    rec.save = new (std::nothrow) uint8_t[size]();
    if (rec.save == nullptr) return;  // no memory: no animation
    rec.save_size = size;
    int32_t x = x1, y = y1, w = w1, h = h1;
    int32_t ex = m / 2, ey = m / 2, ew = m / 2, eh = m / 2;
    int32_t skip = 0;
    for (int32_t step = 0; step < m - 1; ++step) {
        if (skip == 0) {
            rec.x = static_cast<int16_t>(x);
            rec.y = static_cast<int16_t>(y);
            rec.width = static_cast<int16_t>(w);
            rec.height = static_cast<int16_t>(h);
            // The screen is saved before the frame is drawn and restored after the wait, so no
            // step leaves a trace.
            win_save_under(&rec);
            frame(x, y, w - 1, h - 1, attr);
            kbd_busy_wait(4 * kbd_delay_unit - 1);
            win_restore_under(&rec);
            // Long zooms draw fewer frames: m 40 draws every fifth step, m below 10 draws each
            // one.
            skip = m / 10;
        } else {
            --skip;
        }
        // Each value keeps its own error count, so all four advance evenly over m steps. With m 10
        // and dy 4, ey runs 5, 1, -3 and wraps to 7, moving y on steps 2, 4, 7 and 9.
        ex -= std::abs(dx);
        if (ex < 0) {
            ex += m;
            x += dx < 0 ? -1 : 1;
        }
        ey -= std::abs(dy);
        if (ey < 0) {
            ey += m;
            y += dy < 0 ? -1 : 1;
        }
        ew -= std::abs(dw);
        if (ew < 0) {
            ew += m;
            if (dw >= 0) ++w;
            else if (w > 2) --w;
        }
        eh -= std::abs(dh);
        if (eh < 0) {
            eh += m;
            if (dh >= 0) ++h;
            else if (h > 2) --h;
        }
    }
    delete[] rec.save;
}
