// The list control's geometry (border, scroll bars, items area, rows, the
// row under a point), painting, vertical and horizontal scrolling, font and
// row height, and the row painters and row colours offered to parents.
#include <algorithm>
#include <climits>
#include <cstring>

#include "winctl/frame3d.h"
#include "winctl/listsel_internal.h"

namespace {

// Computes where the border, scroll bars and rows lie, and paints and scrolls the rows from there.
// The visible rows follow from three fields: top, the index of the first one counted from 1; rows,
// how many whole ones fit; and row_height. A new font is measured first and then passed through
// WM_SIZE, which recomputes rows and the scroll range, so that order matters. Painting walks the
// list from top and gives each node to the draw callback through lsel_draw_item, which applies the
// horizontal scroll. The painters at the end can serve as that callback or help to write one.
int scrollbar_width() { return GetSystemMetrics(SM_CXVSCROLL); }
int scrollbar_height() { return GetSystemMetrics(SM_CYHSCROLL); }

// True if at least one of the given style bits is set, not necessarily all of them; lsel_get_dc
// relies on this when it passes two.
bool has(const ListSelectState* state, uint16_t style) { return (state->style & style) != 0; }

// In 3D the bar lies inside the frame, otherwise flush with the client edge. For 200 by 100, bars
// of 17, border 2 and LSEL_HSCROLL, that is {181, 2, 198, 81} in 3D and {183, 0, 200, 83} flat.
RECT vscroll_rect(const ListSelectState* state, int w, int h) {
    const int cx = scrollbar_width(), cy = scrollbar_height(), b = state->border;
    RECT r{w - cx, 0, w, h};
    if (has(state, LSEL_HSCROLL)) r.bottom -= cy;
    if (has(state, LSEL_3D)) r = RECT{w - cx - b, b, w - b, r.bottom - b};
    return r;
}

// Ends one bar width short of the right side. The corner left between the two bars is filled by
// lsel_on_paint.
RECT hscroll_rect(const ListSelectState* state, int w, int h) {
    const int cx = scrollbar_width(), cy = scrollbar_height(), b = state->border;
    if (has(state, LSEL_3D)) return RECT{b, h - cy - b, w - cx - b, h - b};
    return RECT{0, h - cy, w - cx, h};
}

void move_to(HWND child, const RECT& r) {
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The bar is a child of the control, so its WM_VSCROLL or WM_HSCROLL messages arrive at the
// control's own window procedure.
HWND make_scrollbar(HWND control, DWORD style, const RECT& r) {
    return CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, control, nullptr,
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(control, GWLP_HINSTANCE)), nullptr);
}

// Invalidate the items area with erasing and show `top` on the bar.
void repaint_rows(HWND control, ListSelectState* state) {
    RECT area;
    lsel_items_area(control, state, &area);
    InvalidateRect(control, &area, TRUE);
    SetScrollPos(state->vscroll, SB_CTL, state->top, TRUE);
}

// Moves the pixels of the visible rows by one row and paints only the row
// that comes into view.
void line_scroll(HWND control, ListSelectState* state, bool up, int16_t exposed) {
    RECT s;
    lsel_items_area(control, state, &s);
    // Cut to whole rows, so that the partial strip below the last full row is not moved up into
    // the rows.
    s.bottom = s.top + state->rows * state->row_height;
    RECT uncovered{};
    HDC dc = lsel_get_dc(control);
    // A positive distance moves the pixels down, which is what scrolling up needs. The strip that
    // becomes free is returned in uncovered and serves as the rectangle of the exposed row; the
    // caller must have changed top already.
    ScrollDC(dc, 0, up ? state->row_height : -state->row_height, &s, &s, nullptr, &uncovered);
    if (ListNode* node = lsel_find_node(state, exposed))
        lsel_draw_item(state, node, dc, &uncovered, static_cast<int16_t>(node->flags & LIST_NODE_SELECTED));
    lsel_release_dc(control, dc);
    // The strip has just been painted, so it is taken out of the update region and needs no
    // WM_PAINT.
    ValidateRect(control, &uncovered);
    SetScrollPos(state->vscroll, SB_CTL, GetScrollPos(state->vscroll, SB_CTL) + (up ? -1 : 1), TRUE);
}

}  // namespace

// The bar's width is always deducted, even while the bar is disabled. The right border counts only
// in 3D, where it lies outside the bar. For 200 by 100, bars of 17, border 2, 3D and LSEL_HSCROLL
// the area is {2, 2, 181, 81}. Its bottom may include part of a row.
void lsel_items_area(HWND control, ListSelectState* state, RECT* out) {
    RECT client{};
    GetClientRect(control, &client);
    const int b = state->border;
    out->left = b;
    out->top = b;
    out->right = client.right - scrollbar_width() - (has(state, LSEL_3D) ? b : 0);
    out->bottom = client.bottom - (has(state, LSEL_HSCROLL) ? scrollbar_height() : 0) - b;
}

// Returns 0 and leaves out untouched for a row out of view. With top 5 and 10 rows, 5 to 14 are
// visible; at border 1 and height 16, row 7 spans 33 to 49. The index is not compared with the
// list's count, so a visible position past the last node also succeeds.
int lsel_row_rect(HWND control, ListSelectState* state, int16_t index, RECT* out) {
    if (index < state->top || index >= state->top + state->rows) return 0;
    if (out) {
        lsel_items_area(control, state, out);
        out->top += (index - state->top) * state->row_height;
        out->bottom = out->top + state->row_height;
    }
    return 1;
}

// The reverse of lsel_row_rect. With border 1, height 16 and top 5, y = 40 gives r = 39 / 16 = 2,
// hence row 7. It returns 0 without a list, below the visible rows or past the last node, and out
// is then not written. A point far above the rows can give a negative result, so callers test for
// i <= 0.
int16_t lsel_item_from_y(HWND control, int y, RECT* out) {
    ListSelectState* state = lsel_state(control);
    if (!state || !state->list || state->row_height <= 0) return 0;
    // Truncation toward zero: the border pixels above the first row count as
    // that row.
    const int r = (y - state->border) / state->row_height;
    if (r >= state->rows) return 0;
    const int i = state->top + r;
    if (i > lsel_count(state)) return 0;
    if (out) {
        RECT client{};
        GetClientRect(control, &client);
        out->left = state->border;
        out->top = state->border + r * state->row_height;
        out->bottom = state->border + (r + 1) * state->row_height;
        out->right = client.right - scrollbar_width() - (has(state, LSEL_3D) ? state->border : 0);
    }
    // The lower limit keeps a far negative value from wrapping to a positive index in the cast.
    return static_cast<int16_t>(std::max(i, SHRT_MIN));
}

// The DC carries the list's font, so it must go back through lsel_release_dc, which deselects that
// font first.
HDC lsel_get_dc(HWND control) {
    HDC dc = GetDC(control);
    ListSelectState* state = lsel_state(control);
    if (!state) return dc;
    if (state->font) SelectObject(dc, state->font);
    // Horizontal scrolling moves a row's left edge beyond the items area, so such lists are
    // clipped to keep rows off the border.
    if (has(state, LSEL_CLIP | LSEL_HSCROLL)) {
        RECT area;
        lsel_items_area(control, state, &area);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    }
    return dc;
}

void lsel_release_dc(HWND control, HDC dc) {
    // A font still selected into a DC cannot be deleted, so it is replaced by a stock font before
    // the DC is given up.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(control, dc);
}

void lsel_draw_item(ListSelectState* state, ListNode* node, HDC dc, RECT* row, int16_t selected) {
    if (!state->draw) return;
    // Works on a copy, because callers go on using their rectangle for the next row. Only the left
    // edge moves: the painter gets a wider rectangle that starts further left, and its text shifts
    // with it.
    RECT shifted = *row;
    if (has(state, LSEL_HSCROLL)) shifted.left -= state->hpos * LSEL_HSTEP;
    state->draw(node, dc, &shifted, selected, state->user);
}

// Uses the border and style already in the state, so those must be set first. Without LSEL_HSCROLL
// the hscroll field is left as it was, and lsel_on_size tests it before use.
void lsel_create_scrollbars(HWND control, ListSelectState* state) {
    RECT client{};
    GetClientRect(control, &client);
    state->vscroll = make_scrollbar(control, SBS_VERT | SBS_RIGHTALIGN, vscroll_rect(state, client.right, client.bottom));
    if (has(state, LSEL_HSCROLL))
        state->hscroll =
            make_scrollbar(control, SBS_HORZ | SBS_BOTTOMALIGN, hscroll_rect(state, client.right, client.bottom));
}

void lsel_on_size(HWND control, ListSelectState* state, int width, int height) {
    int usable = has(state, LSEL_BORDER) ? height - 2 * state->border : height;
    if (has(state, LSEL_HSCROLL)) usable -= scrollbar_height();
    // Only whole rows count: height 100, border 2, a bar of 17 and row height 16 leave 79 pixels,
    // hence 4 rows. A window too small for its borders gives 0 rather than a negative count, and
    // an unmeasured row height gives 0 without dividing.
    state->rows = state->row_height > 0 ? static_cast<int16_t>(std::clamp(usable / state->row_height, 0, SHRT_MAX)) : 0;
    move_to(state->vscroll, vscroll_rect(state, width, height));
    if (state->hscroll) {
        SetScrollRange(state->hscroll, SB_CTL, 0, LSEL_HPOS_MAX, FALSE);
        move_to(state->hscroll, hscroll_rect(state, width, height));
    }
    // Comes after rows is set, since the scroll range is computed from it.
    lsel_update_scroll(control, state);
}

void lsel_update_scroll(HWND, ListSelectState* state) {
    if (!state->list) return;
    const int32_t count = lsel_count(state);
    if (state->rows < count) {
        EnableWindow(state->vscroll, TRUE);
        // The highest position is the top at which the last row just fits: 20 items and 5 rows
        // give 1 to 16, and top 16 shows 16 to 20. The range is set without redrawing because
        // SetScrollPos redraws the bar next.
        SetScrollRange(state->vscroll, SB_CTL, 1, count - state->rows + 1, FALSE);
        SetScrollPos(state->vscroll, SB_CTL, state->top, TRUE);
    } else {
        EnableWindow(state->vscroll, FALSE);
    }
}

bool lsel_on_paint(HWND control, ListSelectState* state) {
    // Only exactly 0x100 means the parent painted (on Win16 a high word of 0).
    if (lsel_notify(control, LSN_PAINT, reinterpret_cast<WPARAM>(control), reinterpret_cast<LPARAM>(state->list)) ==
        LSN_PAINT_DONE)
        return true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (state->font) SelectObject(dc, state->font);
    RECT r{};
    GetClientRect(control, &r);
    const int w = r.right, h = r.bottom, b = state->border;
    const int cx = scrollbar_width(), cy = scrollbar_height();
    if (has(state, LSEL_BORDER)) {
        if (has(state, LSEL_3D)) {
            frame3d_draw_sunken(dc, &r);
        } else {
            // Five points, because Polyline does not close the figure; the far edges are at w - 1
            // and h - 1, the last pixels inside the client area.
            const POINT outline[5] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
            Polyline(dc, outline, 5);
        }
        r.left += b;
        r.top += b;
        r.bottom -= b;
        if (has(state, LSEL_3D)) r.right -= b;
    }
    if (has(state, LSEL_HSCROLL)) {
        RECT corner{r.right - cx, r.bottom - cy, r.right, r.bottom};
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &corner, face);
        DeleteObject(face);
    }
    if (!state->list) {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        EndPaint(control, &ps);
        return true;
    }
    ListNode* node = lsel_find_node(state, state->top);
    // If top no longer names a node, for example after the list became shorter, painting starts
    // again from the first one.
    if (!node) {
        node = state->list->head;
        state->top = 1;
    }
    const int hgt = state->row_height;
    RECT row{r.left, r.top, r.right - cx, r.top + hgt};
    if (state->list->head) {
        // Only the first row is looked up; the others follow the next links. Past the last node,
        // LSEL_PAINT_EMPTY calls the painter with a null node for each remaining row, and
        // otherwise the loop ends.
        for (int k = 0; k < state->rows; ++k) {
            if (node) {
                lsel_draw_item(state, node, dc, &row, static_cast<int16_t>(node->flags & LIST_NODE_SELECTED));
                node = node->next;
            } else if (has(state, LSEL_PAINT_EMPTY)) {
                lsel_draw_item(state, nullptr, dc, &row, 0);
            } else {
                break;
            }
            OffsetRect(&row, 0, hgt);
        }
    }
    if (has(state, LSEL_PAINT_EMPTY)) {
        RECT area;
        lsel_items_area(control, state, &area);
        // Covers what the loop left, from below the last row drawn to the bottom of the area. Four
        // rows of 16 from y = 2 end at 66, so with a bottom of 81 the strip is 66 to 81. For an
        // empty list it is the whole area.
        RECT strip{r.left, row.top, r.right - cx, area.bottom};
        if (strip.top < strip.bottom) lsel_draw_item(state, nullptr, dc, &strip, 0);
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EndPaint(control, &ps);
    return false;
}

void lsel_on_vscroll(HWND control, ListSelectState* state, int code, int position) {
    const int32_t count = lsel_count(state);
    const int rows = state->rows;
    switch (code) {
    case SB_LINEUP:
        // Single steps move pixels and paint one row; the other codes that scroll invalidate the
        // whole items area.
        if (state->top > 1) {
            --state->top;
            line_scroll(control, state, true, state->top);
        }
        break;
    case SB_LINEDOWN:
        // Scrolls while a row lies below the visible ones: with 8 items and 5 rows, top 3 shows 3
        // to 7 and may move to 4, where 4 + 5 exceeds 8 and it stops. The exposed row therefore
        // exists in the list.
        if (state->top + rows <= count) {
            ++state->top;
            line_scroll(control, state, false, static_cast<int16_t>(state->top + rows - 1));
        }
        break;
    case SB_PAGEUP:
        // Moves by a full page and stops at the first row: with 5 rows, top 4 becomes 1.
        state->top = static_cast<int16_t>(std::max(state->top - rows, 1));
        repaint_rows(control, state);
        break;
    case SB_PAGEDOWN:
        // With 20 items and 5 rows, top 1 goes to 5, so the former last row becomes the first;
        // from 14 the step is cut to 2 and top ends at 16.
        if (rows <= count) {
            // One row less than a page; negative when the last row is
            // already above the bottom of the rows.
            int step = std::min<int32_t>(count - rows - state->top + 1, rows - 1);
            state->top = static_cast<int16_t>(state->top + step);
            repaint_rows(control, state);
        }
        break;
    case SB_THUMBPOSITION:
        state->top = static_cast<int16_t>(position);
        repaint_rows(control, state);
        break;
    case SB_THUMBTRACK:
        // Tracking can repeat a position, which is skipped. UpdateWindow paints at once so that
        // the rows follow the thumb.
        if (position != state->top) {
            state->top = static_cast<int16_t>(position);
            RECT area;
            lsel_items_area(control, state, &area);
            InvalidateRect(control, &area, TRUE);
            UpdateWindow(control);
        }
        break;
    case SB_TOP:
        state->top = 1;
        repaint_rows(control, state);
        break;
    case SB_BOTTOM:
        // With 20 items and 5 rows top becomes 16; a list shorter than the window gives 1.
        state->top = static_cast<int16_t>(std::max<int32_t>(count - rows + 1, 1));
        repaint_rows(control, state);
        break;
    default:
        break;
    }
}

// Positions count steps of LSEL_HSTEP pixels. The new one is derived from the bar's current
// position, limited to 0 to LSEL_HPOS_MAX, and repaints only if it differs from hpos.
void lsel_on_hscroll(HWND control, ListSelectState* state, int code, int position) {
    int p = GetScrollPos(state->hscroll, SB_CTL);
    switch (code) {
    case SB_LINELEFT: p -= 1; break;
    case SB_LINERIGHT: p += 1; break;
    case SB_PAGELEFT: p -= 9; break;
    case SB_PAGERIGHT: p += 9; break;
    case SB_THUMBPOSITION: p = position; break;
    case SB_LEFT: p = 0; break;
    case SB_RIGHT: p = LSEL_HPOS_MAX; break;
    default: break;  // SB_THUMBTRACK included: the rows move when the thumb is let go
    }
    p = std::clamp(p, 0, static_cast<int>(LSEL_HPOS_MAX));
    if (p == state->hpos) return;
    state->hpos = static_cast<int16_t>(p);
    RECT area;
    lsel_items_area(control, state, &area);
    InvalidateRect(control, &area, TRUE);
    SetScrollPos(state->hscroll, SB_CTL, p, TRUE);
}

// Takes the DC from lsel_get_dc so that the list's own font is measured. The row height is the
// text height plus the external leading: 16 and 1 make 17.
void lsel_measure(HWND control, ListSelectState* state) {
    HDC dc = lsel_get_dc(control);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    state->row_height = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
    lsel_release_dc(control, dc);
}

// Only the handle is stored, so the font must stay valid as long as the list paints with it. The
// row height is measured before WM_SIZE is sent, because the number of rows is computed from it.
void lsel_set_font(HWND control, ListSelectState* state, HFONT font, bool refresh) {
    state->font = font;
    lsel_measure(control, state);
    RECT client{};
    GetClientRect(control, &client);
    SendMessageA(control, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (refresh) SendMessageA(control, LSM_REFRESH, 0, 0);
}

LRESULT lsel_redraw_item(HWND control, ListSelectState* state, int16_t index, ListNode* node) {
    // A node takes precedence over the index passed in. The result is 0 without a list or when the
    // row is out of view, and nothing is drawn then.
    if (node) index = static_cast<int16_t>(node->index);
    RECT row;
    if (!state->list || !lsel_row_rect(control, state, index, &row)) return 0;
    lsel_update_item(control, index, &row, 0);
    return 1;
}

// ---- Row painters and colours offered to parents ----

void lsel_default_draw_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t) {
    if (!node) {
        // Rows below the last node: cleared in the context's background.
        ExtTextOutA(dc, row->left, row->top, ETO_OPAQUE, row, "", 0, nullptr);
        return;
    }
    // The data is read as NUL-terminated text. A null pointer gives an empty string, and the
    // opaque output still fills the row.
    const char* text = node->data ? static_cast<const char*>(node->data) : "";
    ExtTextOutA(dc, row->left + 2, row->top, ETO_OPAQUE | ETO_CLIPPED, row, text, static_cast<UINT>(std::strlen(text)),
                nullptr);
    // The inversion needs the finished text beneath it. DrawFocusRect also works by inverting, so
    // it comes last; drawn twice over the same row, it would vanish.
    if (selected) InvertRect(dc, row);
    if (node->flags & LIST_NODE_CARET) DrawFocusRect(dc, row);
}

// Fills the row and leaves the matching text and background colours set in the DC, so the caller
// can write its text directly afterwards. node may be null, which rules out the darker shade.
void lsel_item_colors(HDC dc, RECT* row, int16_t selected, ListNode* node, uint16_t flags) {
    COLORREF text;
    COLORREF background;
    if (LSEL_COLOR_DISPLAY) {
        if (selected) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            background = GetSysColor(COLOR_HIGHLIGHT);
        } else {
            text = GetSysColor(COLOR_WINDOWTEXT);
            background = GetSysColor(COLOR_WINDOW);
            if (node && (flags & 1) && (node->index & 1) && GetDeviceCaps(dc, BITSPIXEL) >= 8) {
                // Odd rows a little darker: each component above 10 less 10.
                auto shade = [](BYTE c) { return static_cast<BYTE>(c > 10 ? c - 10 : c); };
                // A component of 255 becomes 245 and 11 becomes 1, while 10 stays, so the
                // subtraction cannot wrap. Taking the nearest colour the device has lets the brush
                // and the text background match.
                background = GetNearestColor(
                    dc, RGB(shade(GetRValue(background)), shade(GetGValue(background)), shade(GetBValue(background))));
            }
        }
    } else {
        text = selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
        background = selected ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, row, brush);
    DeleteObject(brush);
    SetTextColor(dc, text);
    SetBkColor(dc, background);
}

void lsel_item_colors_plain(HDC dc, RECT* row, int16_t selected) { lsel_item_colors(dc, row, selected, nullptr, 0); }

void lsel_draw_text_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t) {
    // Done before the null test, so that rows without a node are cleared too, and in the
    // unselected colours. Selection shows through the colours here, so unlike
    // lsel_default_draw_item nothing is inverted.
    lsel_item_colors_plain(dc, row, node ? selected : 0);
    if (!node) return;
    const char* text = node->data ? static_cast<const char*>(node->data) : "";
    ExtTextOutA(dc, row->left + 2, row->top, ETO_OPAQUE | ETO_CLIPPED, row, text, static_cast<UINT>(std::strlen(text)),
                nullptr);
    if (node->flags & LIST_NODE_CARET) DrawFocusRect(dc, row);
}
