// Title and line drawing shared by the header and tab controls (see ctl_title.h).
#include "winctl/ctl_title.h"

#include <cstring>

// Supplies the text and line drawing that other controls call with their own DC. ctl_draw_title
// uses ctl_bold_font for bold titles and deletes that copy after drawing, while a font passed in
// stays the caller's. A null result from ctl_bold_font means that no font could be read or
// created.
HFONT ctl_bold_font(HDC dc, HFONT font) {
    HGDIOBJ base = font ? static_cast<HGDIOBJ>(font) : GetCurrentObject(dc, OBJ_FONT);
    LOGFONTA lf{};
    if (!base || GetObjectA(base, sizeof lf, &lf) == 0) return nullptr;
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&lf);
}

void ctl_draw_title(HDC dc, const RECT* rect, HFONT font, uint16_t draw_flags, const char* text, int dx, int dy) {
    HFONT bold = (draw_flags & CTL_TITLE_BOLD) ? ctl_bold_font(dc, font) : nullptr;
    // If no bold copy could be made, the title is drawn in the plain font.
    HFONT use = bold ? bold : font;
    if (use) SelectObject(dc, use);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int line_height = tm.tmHeight + tm.tmExternalLeading;
    RECT r{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
    SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(std::strlen(text));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, length, &extent);
    int y = (r.bottom - line_height) / 2;
    // With rect top 0 and bottom 20, r.bottom is 19; a line height of 13 gives 3, less 1 for the
    // odd edge, so 2.
    if (r.bottom & 1) y -= 1;
    int x = 5;
    if (draw_flags & CTL_TITLE_CENTRE) {
        x = ((r.right - r.left) - extent.cx) / 2;
        if (r.right & 1) x -= 1;
    } else if (draw_flags & CTL_TITLE_RIGHT) {
        x = (r.right - r.left) - extent.cx - 5;
    }
    ExtTextOutA(dc, r.left + x + dx, r.top + y + dy, ETO_CLIPPED, &r, text, static_cast<UINT>(length), nullptr);
    // Frees the bold copy from the DC so that it can be deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (bold) DeleteObject(bold);
}

void ctl_polyline(HDC dc, COLORREF colour, const POINT* points, int count) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points, count);
    // The pen must be deselected before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}
