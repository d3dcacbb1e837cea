// How a bitmap button draws itself: the face, its bitmap with light grey as
// the transparent colour, its label lines, its 3D border and focus rectangle.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "winctl/bmb.h"
#include "winctl/bmb_internal.h"

namespace {

// bmb_paint takes the button's state from bmb_state and paints in layers: background, bitmap,
// label, border, then focus rectangle, so a later layer covers an earlier one. The bitmap and
// label steps work out a position from the flags, either in pixels or as a percentage of the
// client size, and shift it by one pixel while the button is pressed. The border and focus
// rectangle depend on the flags and on the hovered button in bmb_module. The label and border
// steps leave stock objects selected in the DC, not those the caller had there.
constexpr COLORREF TRANSPARENT_GREY = RGB(192, 192, 192);
constexpr int MAX_LINES = 5;
constexpr int MAX_LINE_CHARS = 29;

// One axis of a position given in percent: centred within the first
// `percent` of the size, or within the last when the value is negative.
int percent_position(int size, int value, int extent, bool centre) {
    // Integer division rounds down. With size 200, value 50 and extent 20, part is 100 and the
    // centred position is (100 - 20) / 2 = 40; with value -50 it is 100 + 40 = 140.
    const int part = static_cast<int>(static_cast<long>(size) * std::abs(value) / 100);
    if (!centre) return part;
    return value < 0 ? (size - part) + (part - extent) / 2 : (part - extent) / 2;
}

// The buffers have a fixed size, so lines hold at most MAX_LINE_CHARS characters plus the
// terminator; split_label keeps to both limits.
struct LabelLines {
    char text[MAX_LINES][MAX_LINE_CHARS + 1];
    int count;
};

// Splits at '|' and always yields at least one line, which is empty for an empty label. Two bars
// in a row give an empty line that still takes up height, and text after the fifth line is
// dropped.
void split_label(const char* label, LabelLines* lines) {
    lines->count = 0;
    const char* p = label;
    while (lines->count < MAX_LINES) {
        const char* end = std::strchr(p, '|');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // Only the copy is cut. p still moves on from the separator, so the rest of an overlong
        // line does not spill into the next one.
        if (n > MAX_LINE_CHARS) n = MAX_LINE_CHARS;
        std::memcpy(lines->text[lines->count], p, n);
        lines->text[lines->count][n] = '\0';
        ++lines->count;
        if (!end) break;
        p = end + 1;
    }
}

}  // namespace

// Draws in two passes: the mask first blacks out the opaque pixels in the target, then the copy,
// black where transparent, is ORed into the gap. The target's colours and stretch mode are put
// back at the end, and the result is always 1.
int bmb_draw_transparent(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, COLORREF transparent) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const int w = info.bmWidth, h = info.bmHeight;
    HDC source = CreateCompatibleDC(dc);
    HDC work = CreateCompatibleDC(dc);
    HDC mask = CreateCompatibleDC(dc);
    HDC inverse = CreateCompatibleDC(dc);
    HBITMAP work_bitmap = CreateCompatibleBitmap(dc, w, h);
    HBITMAP mask_bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP inverse_bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ old_source = SelectObject(source, bitmap);
    HGDIOBJ old_work = SelectObject(work, work_bitmap);
    HGDIOBJ old_mask = SelectObject(mask, mask_bitmap);
    HGDIOBJ old_inverse = SelectObject(inverse, inverse_bitmap);

    // Mask: the transparent colour's pixels 1, the others 0; and its inverse.
    SetBkColor(source, transparent);
    // Copying from a colour to a monochrome bitmap turns pixels of the source's background colour
    // into 1 and the others into 0, which is why SetBkColor must come first.
    BitBlt(mask, 0, 0, w, h, source, 0, 0, SRCCOPY);
    BitBlt(inverse, 0, 0, w, h, mask, 0, 0, NOTSRCCOPY);
    // The bitmap is worked on in a copy, so its own pixels stay as they were.
    BitBlt(work, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // In a copy from monochrome to colour, 0 bits take the target's text colour and 1 bits its
    // background colour. Black and white make the inverse mask a plain AND mask: transparent
    // pixels become black, the others keep their colour.
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    BitBlt(work, 0, 0, w, h, inverse, 0, 0, SRCAND);

    // COLORONCOLOR drops surplus rows and columns when shrinking. The default mode would combine
    // them, which could mix mask and picture pixels at the edges.
    const int old_mode = SetStretchBltMode(dc, COLORONCOLOR);
    const COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF old_back = SetBkColor(dc, RGB(255, 255, 255));
    // White mask pixels leave the target as it is and black ones clear it, so the SRCPAINT that
    // follows adds the picture to black and leaves the transparent places untouched.
    StretchBlt(dc, x, y, cx, cy, mask, 0, 0, w, h, SRCAND);
    StretchBlt(dc, x, y, cx, cy, work, 0, 0, w, h, SRCPAINT);
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    SetStretchBltMode(dc, old_mode);

    // The bitmaps have to be deselected before they are deleted, and the caller's bitmap has to be
    // released because it can be selected into only one DC at a time.
    SelectObject(source, old_source);
    SelectObject(work, old_work);
    SelectObject(mask, old_mask);
    SelectObject(inverse, old_inverse);
    DeleteObject(work_bitmap);
    DeleteObject(mask_bitmap);
    DeleteObject(inverse_bitmap);
    DeleteDC(source);
    DeleteDC(work);
    DeleteDC(mask);
    DeleteDC(inverse);
    return 1;
}

// Picks a bitmap for the enabled or disabled state, with a ready handle taking precedence over a
// resource id. Nothing is drawn when neither yields a bitmap.
void bmb_draw_bitmap(HWND button, HDC dc, BitmapButtonState* state) {
    if (!IsWindow(button) || !state) return;
    HBITMAP bitmap = nullptr;
    uint16_t id = 0;
    if (IsWindowEnabled(button)) {
        bitmap = state->normal_bitmap;
        if (!bitmap) id = state->bitmap_id;
    } else {
        bitmap = state->disabled_bitmap;
        // A disabled button without a disabled picture of its own falls back to the normal
        // resource id.
        if (!bitmap) id = state->disabled_bitmap_id ? state->disabled_bitmap_id : state->bitmap_id;
    }
    // Remembers a bitmap loaded for this call, so that the end deletes that one and never a handle
    // belonging to the state.
    HBITMAP loaded = nullptr;
    if (!bitmap && id) bitmap = loaded = LoadBitmapA(state->module, MAKEINTRESOURCEA(id));
    if (!bitmap) return;

    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    POINT size{info.bmWidth, info.bmHeight};
    // Converts the size from pixels to the DC's logical units, in which the drawing calls expect
    // it.
    DPtoLP(dc, &size, 1);
    const int w = size.x, h = size.y;
    RECT client{};
    GetClientRect(button, &client);
    const int cw = client.right, ch = client.bottom;
    int x, y;
    if (state->flags & BMB_PERCENT) {
        x = percent_position(cw, state->bitmap_x, w, state->flags & BMB_BMP_HCENTRE);
        y = percent_position(ch, state->bitmap_y, h, state->flags & BMB_BMP_VCENTRE);
    } else {
        // A bitmap larger than the button gets a negative position and is cut evenly on both
        // sides: client width 40 and bitmap width 60 give -10.
        x = (state->flags & BMB_BMP_HCENTRE) ? (cw - w) / 2 : state->bitmap_x;
        y = (state->flags & BMB_BMP_VCENTRE) ? (ch - h) / 2 : state->bitmap_y;
    }
    if (state->flags & BMB_PRESSED) {
        ++x;
        ++y;
    }
    bmb_draw_transparent(dc, x, y, w, h, bitmap, TRANSPARENT_GREY);
    if (loaded) DeleteObject(loaded);
}

// Measures the lines as one block, places that block, then draws line by line from the same left
// edge; shorter lines are not centred within it.
void bmb_draw_label(HWND button, HDC dc, BitmapButtonState* state) {
    if (!IsWindow(button) || !state || (state->flags & BMB_LABEL_IS_TIP) || !state->label[0]) return;
    HFONT created = nullptr;
    if (state->face[0] && state->font_height != 0)
        created = CreateFontA(state->font_height, 0, 0, 0, (state->font_style & 1) ? FW_BOLD : FW_NORMAL,
                              (state->font_style & 2) ? TRUE : FALSE, 0, 0, 0, 0, 0, 0, 0, state->face);
    HFONT font = created ? created : bmb_module.font;
    // Must come before measuring, since the text metrics and widths below are those of the
    // selected font. With no font at all the DC keeps its own.
    if (font) SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int line_height = tm.tmHeight + tm.tmExternalLeading;

    LabelLines lines{};
    split_label(state->label, &lines);
    SIZE amp{};
    GetTextExtentPoint32A(dc, "&", 1, &amp);
    int w = 0;
    for (int i = 0; i < lines.count; ++i) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, lines.text[i], static_cast<int>(std::strlen(lines.text[i])), &extent);
        int line_width = extent.cx;
        // DrawTextA takes '&' as a prefix that underlines the next character, while the measuring
        // call counts it as a visible one. One ampersand's width is taken off per line.
        if (std::strchr(lines.text[i], '&')) line_width -= amp.cx;
        if (line_width > w) w = line_width;
    }
    const int h = line_height * lines.count;

    RECT client{};
    GetClientRect(button, &client);
    const int right = client.right - 1, bottom = client.bottom - 1;
    int x, y;
    if (state->flags & BMB_PERCENT) {
        x = percent_position(right, state->text_x, w, state->flags & BMB_TEXT_HCENTRE);
        y = percent_position(bottom, state->text_y, h, state->flags & BMB_TEXT_VCENTRE);
    } else {
        x = state->text_x;
        y = state->text_y;
        // An odd size moves the block one pixel further up or left: bottom 29 and h 16 give 13 / 2
        // - 1 = 5.
        if (state->flags & BMB_TEXT_VCENTRE) y = (bottom - h) / 2 - (bottom & 1);
        if (state->flags & BMB_TEXT_HCENTRE) x = (right - w) / 2 - (right & 1);
    }
    if (state->flags & BMB_PRESSED) {
        ++x;
        ++y;
    }
    SetBkMode(dc, TRANSPARENT);
    const bool disabled = !IsWindowEnabled(button);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    // A grey system colour of 0 means there is no solid grey to draw with; GrayStringA then does
    // the dimming instead.
    if (disabled && gray) SetTextColor(dc, gray);
    for (int i = 0; i < lines.count; ++i) {
        const int left = 1 + x, top = 1 + y + i * line_height;
        if (disabled && !gray) {
            GrayStringA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(lines.text[i]), 0, left, top, 0, 0);
        } else {
            RECT area{left, top, right, bottom};
            DrawTextA(dc, lines.text[i], -1, &area, DT_SINGLELINE);
        }
    }
    if (disabled && gray) SetTextColor(dc, RGB(0, 0, 0));
    // A font still selected in a DC cannot be deleted, so the stock font replaces it first.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (created) DeleteObject(created);
}

// Bottom and right edges come first, then top and left, with a second ring one pixel further in
// when thick. Pressing swaps light and dark edges, which makes the button look sunken.
void bmb_draw_border(HDC dc, const RECT* rect, uint16_t thick, uint16_t pressed) {
    if (rect->right == 0 || rect->bottom == 0) return;
    // The rectangle's right and bottom lie just outside it, so a width of 40 puts the last column
    // at 39.
    const int l = rect->left, t = rect->top, R = rect->right - 1, B = rect->bottom - 1;
    const COLORREF white = GetNearestColor(dc, RGB(255, 255, 255));
    const COLORREF black = GetNearestColor(dc, RGB(0, 0, 0));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    auto polyline = [dc](COLORREF colour, std::initializer_list<POINT> points) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.begin(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    // Polyline leaves out its end point, so the corner at (R, t) gets its colour from the top line
    // drawn later.
    polyline(pressed ? white : (thick ? black : shadow), {{l, B}, {R, B}, {R, t}});
    if (thick) polyline(pressed ? white : shadow, {{l + 1, B - 1}, {R - 1, B - 1}, {R - 1, t + 1}});
    polyline(pressed ? shadow : white, {{R, t}, {l, t}, {l, B - 1}});
    if (thick) polyline(pressed ? black : white, {{R - 1, t + 1}, {l + 1, t + 1}, {l + 1, B - 2}});
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

void bmb_paint(HWND button, HDC dc) {
    BitmapButtonState* state = bmb_state(button);
    if (!state) return;
    RECT client{};
    GetClientRect(button, &client);
    if (!(state->flags & BMB_NO_FILL)) {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &client, face);
        DeleteObject(face);
    }
    bmb_draw_bitmap(button, dc, state);
    if (!(state->flags & BMB_NO_LABEL)) bmb_draw_label(button, dc, state);
    const bool pressed = (state->flags & BMB_PRESSED) != 0;
    // A hot-tracking button shows its border only while hovered or pressed.
    if (!(state->flags & BMB_STATIC) &&
        (!(state->flags & BMB_HOT_TRACK) || bmb_module.hovered_button == button || pressed))
        bmb_draw_border(dc, &client, state->flags & BMB_THICK, pressed);
    if ((state->flags & BMB_FOCUSED) && !(state->flags & BMB_STATIC)) {
        // Keeps the focus rectangle inside the border, which is two pixels wide when thick and one
        // otherwise.
        const int inset = (state->flags & BMB_THICK) ? 2 : 1;
        RECT focus = client;
        InflateRect(&focus, -inset, -inset);
        DrawFocusRect(dc, &focus);
    }
}
