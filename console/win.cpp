// The window stack: opening and closing windows over saved screen cells,
// shadows, attribute resolution, frame styles and the writer selection.
#include "console/win.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "console/kbd.h"
#include "platform/pcbios/bios.h"

// CP437 frame characters, as the library has always drawn them.
const FrameStyle win_frame_styles[WIN_FRAME_STYLE_COUNT] = {
    {{0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xCD, 0xD4, 0xB3}},  // double horizontal, single vertical
    {{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA}},  // double
    {{0xDC, 0xDC, 0xDC, 0xDE, 0xDF, 0xDF, 0xDF, 0xDD}},  // half blocks
    {{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3}},  // single
    {{0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA}},  // dots
    {{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},  // blanks
    {{0x2B, 0x2D, 0x2B, 0x7C, 0x2B, 0x2D, 0x2B, 0x7C}},  // ASCII
};

// Top of a doubly linked stack. After win_init it is not null, because win_close refuses to remove
// the base window.
WinRecord* win_top = nullptr;
// The pointer and the number below describe the same style; change them through
// win_set_frame_style so they stay in step.
const FrameStyle* win_frame_style = &win_frame_styles[0];
int16_t win_frame_style_number = 0;
VidWriter win_writer = vid_write_coded;
uint8_t win_writer_toggle = 0;
uint8_t win_fill_default = ' ';
int16_t win_attr_default = 7;
int16_t win_attr_normal = 7;
int16_t win_attr_bright = 0x0F;
int16_t win_attr_reverse = 0x70;

namespace {

WinRecord* g_base = nullptr;

// Geometry of a record's save rectangle: (left, top) cell, columns, rows.
struct SaveRect {
    int32_t left, top, columns, rows;
};

// The shadow adds one column on the left and one row below: x 10, y 5, width 20, height 6 gives
// left 9, top 5, 21 columns, 7 rows. rec->x and rec->y must be the frame corner here, not the
// interior cell, and rec->shadow must already be decided.
SaveRect save_rect(const WinRecord* rec) {
    int32_t s = rec->shadow ? 1 : 0;
    return {rec->x - s, rec->y, rec->width + s, rec->height + s};
}

// Guards both copy directions. The extra byte is the unused byte 0 of the save area: 21 x 7 cells
// need 295 bytes. A null area or an empty rectangle does not fit, so the copy is skipped.
bool save_fits(const WinRecord* rec, const SaveRect& r) {
    if (rec->save == nullptr || r.columns <= 0 || r.rows <= 0) return false;
    return static_cast<uint64_t>(r.columns) * r.rows * 2 + 1 <= rec->save_size;
}

int32_t cell_offset(int32_t x, int32_t y) { return (y * vid_columns + x) * 2; }

}  // namespace

void win_init() {
    // Runs once at start-up; a second call starts the library afresh.
    if (g_base != nullptr) {
        win_close_all();
        delete g_base;
    }
    win_writer = vid_write_coded;
    win_writer_toggle = 0;
    win_frame_style = &win_frame_styles[0];
    win_frame_style_number = 0;
    vid_attr = 7;
    // The zeroed record has no prev, which is what stops win_close and win_close_all at the base
    // window.
    g_base = new WinRecord{};
    // The screen size before the BIOS column count is read: 80 x 25.
    g_base->width = 80;
    g_base->height = vid_rows;
    g_base->attr = 7;
    g_base->fill = ' ';
    g_base->right = 80;
    g_base->flags = 0;
    g_base->style = win_frame_style;
    win_top = g_base;
    vid_detect_adapter();
    kbd_calibrate_delay();
    vid_get_cursor_shape();
}

// Resolves a request to the attribute byte to draw with. A low byte of 0 means the current
// vid_attr, returned unchanged.
uint8_t win_effective_attr(uint16_t request) {
    uint8_t b = static_cast<uint8_t>(request & 0xFF);
    if (b == 0) return static_cast<uint8_t>(vid_attr);
    if (vid_mono) {
        // Monochrome has no separate colours, so a partly set foreground or background is widened
        // to all three bits: 0x0E becomes 0x0F. The intensity and blink bits are untouched.
        if (b & 0x07) b |= 0x07;
        if (b & 0x70) b |= 0x70;
        return b;
    }
    // A black background normally means "take the window's": 0x0E over a window of 0x1F gives
    // 0x1E. WIN_ATTR_ASIS is the way to ask for real black.
    if ((b & 0x70) != 0 || (request & WIN_ATTR_ASIS) != 0) return b;
    uint8_t window_background = win_top != nullptr ? static_cast<uint8_t>(win_top->attr & 0x70) : 0;
    return static_cast<uint8_t>(b | window_background);
}

void win_save_under(WinRecord* rec) {
    rec->shadow = 0;
    // The flag is a wish; the shadow exists only with a free column on the left and a shadow row
    // above the last screen row. With 25 rows, y + height may be at most 23. This comes before
    // save_rect, whose size depends on the result.
    if ((rec->flags & WIN_SHADOW) && rec->x > 0 && rec->y + rec->height < vid_rows - 1) rec->shadow = 1;
    SaveRect r = save_rect(rec);
    // A record with owns_save at 0 keeps the save pointer and size it came with, and save_fits
    // decides whether they are usable.
    if (rec->owns_save) {
        rec->save = nullptr;
        rec->save_size = 0;
        if (r.columns > 0 && r.rows > 0) {
            uint32_t size = static_cast<uint32_t>(r.columns) * r.rows * 2 + 16;
            // Without memory the window opens without saving what it covers.
            rec->save = new (std::nothrow) uint8_t[size]();
            if (rec->save != nullptr) rec->save_size = size;
        }
    }
    if (!save_fits(rec, r)) return;
    std::vector<BiosCell> row(r.columns);
    for (int32_t i = 0; i < r.rows; ++i) {
        bios_vram_load(vid_segment, cell_offset(r.left, r.top + i), row.data(), r.columns);
        std::memcpy(rec->save + 1 + static_cast<size_t>(i) * r.columns * 2, row.data(), row.size() * 2);
    }
}

// Relies on the position, size and shadow being the same as in win_save_under, since the rectangle
// is computed again from them. An owned area is freed and cleared, so a second call copies
// nothing.
void win_restore_under(WinRecord* rec) {
    SaveRect r = save_rect(rec);
    if (save_fits(rec, r)) {
        std::vector<BiosCell> row(r.columns);
        for (int32_t i = 0; i < r.rows; ++i) {
            std::memcpy(row.data(), rec->save + 1 + static_cast<size_t>(i) * r.columns * 2, row.size() * 2);
            bios_vram_store(vid_segment, cell_offset(r.left, r.top + i), row.data(), r.columns);
        }
    }
    if (rec->owns_save) {
        delete[] rec->save;
        rec->save = nullptr;
        rec->save_size = 0;
    }
}

// Needs win_init to have run, because the new record is linked above win_top. The covered cells
// are saved before anything is drawn, then come animation, shadow, frame and interior.
void win_open(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags, uint8_t attr, uint8_t fill) {
    auto* rec = new (std::nothrow) WinRecord{};
    if (rec == nullptr) return;  // no memory: the window is not opened
    // A window of no cells would draw its corners outside what it saves.
    w = std::max<int16_t>(w, 1);
    h = std::max<int16_t>(h, 1);
    WinRecord* below = win_top;
    below->next = rec;
    rec->prev = below;
    win_top = rec;

    if (flags & WIN_AT_CURSOR) {
        x = vid_where_x();
        y = vid_where_y();
    }
    if (flags & WIN_CENTRED) {
        // For an opened window below, below->x is the 0-based interior column, which equals the
        // 1-based frame column. With below->x 10, width 40 and w 20, x becomes 20.
        x = static_cast<int16_t>(below->x + (below->width - w) / 2);
        y = static_cast<int16_t>(below->y + (below->height - h) / 2);
    }
    // The right and bottom edges are pulled in first and the minimum of 1 applied last, so a
    // window larger than the screen starts at its top left corner.
    if (x + w > vid_columns) x = static_cast<int16_t>(vid_columns - w);
    if (y + h > vid_rows) y = static_cast<int16_t>(vid_rows - h);
    x = std::max<int16_t>(x, 1);
    y = std::max<int16_t>(y, 1);

    // With x 10 and w 20 this is 29, the border's own column; writers treat it as exclusive and so
    // leave the border alone.
    rec->right = (flags & WIN_WIDE) ? 80 : static_cast<int16_t>(x + w - 1);
    rec->x = static_cast<int16_t>(x - 1);
    rec->y = static_cast<int16_t>(y - 1);
    rec->width = w;
    rec->height = h;
    // Taken before any drawing moves the cursor; win_close returns to it, and the zoom animation
    // starts and ends there.
    rec->cursor_x = vid_where_x();
    rec->cursor_y = vid_where_y();
    rec->flags = flags;
    rec->attr = attr;
    rec->fill = fill;
    rec->style = win_frame_style;
    rec->owns_save = 1;
    win_save_under(rec);

    // WIN_ZOOM is tested first, so it wins over WIN_NO_ANIMATION; win_close uses the same order.
    if (flags & WIN_ZOOM)
        zoom_rect(rec->cursor_x, rec->cursor_y, 2, 2, rec->x, rec->y, static_cast<int16_t>(w - 1),
                  static_cast<int16_t>(h - 1), static_cast<uint8_t>(flags & 0xFF));
    else if (!(flags & WIN_NO_ANIMATION))
        win_explode(rec);

    // Paints a full block shifted one column left and one row down. The frame and interior then
    // cover most of it, leaving the left column and bottom row visible, so this has to precede
    // them.
    if (rec->shadow) {
        for (int16_t row = 0; row < h; ++row)
            vid_fill_cells(' ', 7, static_cast<int16_t>(rec->x - 1), static_cast<int16_t>(rec->y + 1 + row), w);
    }
    win_draw_frame_abs(rec->x, rec->y, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), flags);
    // From here the record holds the interior cell, which win_close steps back before restoring.
    ++rec->x;
    ++rec->y;
    win_clear();
    win_gotoxy(1, 1);
}

void win_open_default(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t flags) {
    win_open(x, y, w, h, flags, static_cast<uint8_t>(win_attr_default), win_fill_default);
}

void win_open_template(const WinTemplate* tmpl) {
    if (tmpl == nullptr) return;
    // win_open copies the current style into the record, so the template's style is needed just
    // for that call. A number outside the table leaves the current style in use.
    int16_t previous = win_set_frame_style(tmpl->style);
    win_open(tmpl->x, tmpl->y, tmpl->width, tmpl->height, tmpl->flags, tmpl->attr, tmpl->fill);
    win_set_frame_style(previous);
}

void win_close() {
    WinRecord* rec = win_top;
    // The base window has no prev and stays open.
    if (rec == nullptr || rec->prev == nullptr) return;
    // Back to the frame corner, which save_rect expects; without this the saved cells would land
    // one cell too far right and down.
    --rec->x;
    --rec->y;
    if (rec->flags & WIN_ZOOM) {
        // Zooming shrinks over the restored screen, whereas win_implode runs first because
        // win_restore_under frees the saved cells.
        win_restore_under(rec);
        zoom_rect(rec->x, rec->y, static_cast<int16_t>(rec->width - 1), static_cast<int16_t>(rec->height - 1),
                  rec->cursor_x, rec->cursor_y, 2, 2, static_cast<uint8_t>(rec->flags & 0xFF));
    } else {
        if (!(rec->flags & WIN_NO_ANIMATION)) win_implode(rec);
        win_restore_under(rec);
    }
    vid_gotoxy(rec->cursor_x, rec->cursor_y);
    win_top = rec->prev;
    delete rec;
    win_top->next = nullptr;
}

void win_close_all() {
    while (win_top != nullptr && win_top->prev != nullptr) win_close();
}

void win_reset_screen() {
    win_close_all();
    if (win_top != nullptr) win_top->attr = 7;
    bios_vram_fill(vid_segment, 0, BiosCell{' ', 7}, static_cast<int32_t>(vid_rows) * vid_columns);
    vid_gotoxy(1, 1);
}

// Affects windows opened later, as open ones keep their own style pointer. The previous number is
// returned even when the request is ignored, so callers can always hand it back to restore the
// style.
int16_t win_set_frame_style(int16_t number) {
    int16_t previous = win_frame_style_number;
    // A number outside the table would point past it: such a request is ignored.
    if (number < 0 || number >= WIN_FRAME_STYLE_COUNT) return previous;
    win_frame_style = &win_frame_styles[number];
    win_frame_style_number = number;
    return previous;
}

int16_t win_select_frame_style(int16_t number) { return win_set_frame_style(number); }

// The result is a flag that flips on each call whichever writer is chosen; it does not tell which
// writer was in use.
uint8_t win_select_writer(int16_t plain) {
    win_writer = plain ? vid_write_plain : vid_write_coded;
    uint8_t previous = win_writer_toggle;
    win_writer_toggle ^= 1;
    return previous;
}
