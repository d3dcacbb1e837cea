// The column header control: class, column messages and painting (the mouse
// tracking is in hdrctl_mouse.cpp).
#include "winctl/hdrctl.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "winctl/ctl_title.h"
#include "winctl/dlg_shared.h"
#include "winctl/hdrctl_internal.h"
#include "winctl/placeholder.h"

namespace {

// One font serves all header controls. hdrctl_set_font hands back the previous one and nothing
// here deletes either, so the font must outlive its use in painting.
HFONT header_font = nullptr;

// The index is unsigned, so a negative one passed by a caller becomes huge and is refused like any
// other index past the end.
HeaderColumn* column_at(HeaderControlState* state, WPARAM index) {
    if (!state || index >= static_cast<WPARAM>(state->count)) return nullptr;
    return state->columns[index];
}

LRESULT add_column(HeaderControlState* state, WPARAM width, const char* title) {
    if (state->count >= HDRCTL_MAX_COLUMNS) return 0;
    if (!title) title = "";
    const size_t length = std::strlen(title);
    // The title is stored in the same block as its column, so a single free releases both. calloc
    // also starts the column with no flags set.
    auto* column = static_cast<HeaderColumn*>(std::calloc(1, sizeof(HeaderColumn) + length));
    if (!column) return 0;
    column->width = static_cast<int16_t>(width);
    std::memcpy(column->title, title, length + 1);
    state->columns[state->count++] = column;
    return 1;
}

LRESULT control_message(HWND window, HeaderControlState* state, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!state) return 0;
    switch (message) {
    case HCTL_ADD_COLUMN:
        return add_column(state, wparam, reinterpret_cast<const char*>(lparam));
    case HCTL_GET_COLUMN: {
        auto* out = reinterpret_cast<int16_t*>(lparam);
        // Checking the requested index first also keeps the loop below within existing columns.
        if (!out || !column_at(state, wparam)) return 0;
        int16_t x = 0;
        // A column's left edge is the sum of the widths before it: with widths 50, 30 and 40,
        // index 2 answers x = 80 and width 40. The caller's lParam must point to two int16_t
        // values.
        for (WPARAM i = 0; i < wparam; ++i) x = static_cast<int16_t>(x + state->columns[i]->width);
        out[0] = x;
        out[1] = state->columns[wparam]->width;
        return 1;
    }
    case HCTL_SET_FLAGS: {
        HeaderColumn* column = column_at(state, wparam);
        if (!column) return 0;
        column->flags = LOWORD(lparam);
        return 1;
    }
    case HCTL_SET_WIDTH: {
        HeaderColumn* column = column_at(state, wparam);
        // A width below 10 is ignored, and the result is 0 either way. As with HCTL_SET_FLAGS,
        // nothing is invalidated here, so the sender has to see to the repaint.
        if (column && static_cast<int32_t>(lparam) >= 10) column->width = static_cast<int16_t>(lparam);
        return 0;
    }
    case HCTL_LINK_LIST:
        state->list_window = reinterpret_cast<HWND>(wparam);
        return 0;
    case HCTL_CURRENT: {
        const int16_t before = state->current;
        // A wParam of 0 only asks for the current column; otherwise lParam selects a new one. The
        // result is the index before the change: selecting 0 while 2 is current answers 2 and
        // leaves 2 in previous. An index at or past count changes nothing.
        if (wparam != 0 && static_cast<int32_t>(lparam) < state->count) {
            state->previous = state->current;
            state->current = static_cast<int16_t>(LOWORD(lparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return before;
    }
    case HCTL_PREVIOUS:
        return state->previous;
    default:
        return 0;
    }
}

void destroy_state(HWND window) {
    HeaderControlState* state = hdrctl_state(window);
    if (!state) return;
    // This walks the unused slots too; they are null from calloc, and free ignores null.
    for (HeaderColumn* column : state->columns) std::free(column);
    std::free(state);
    // With the slot cleared, a later column message or paint finds no state and does nothing.
    SetWindowLongPtrA(window, 0, 0);
}

}  // namespace

HeaderControlState* hdrctl_state(HWND window) {
    return reinterpret_cast<HeaderControlState*>(GetWindowLongPtrA(window, 0));
}

HFONT hdrctl_set_font(HFONT font) {
    HFONT previous = header_font;
    header_font = font;
    return previous;
}

HFONT hdrctl_font() { return header_font; }

BOOL hdrctl_register_class(HINSTANCE instance) {
    hdrctl_resize_cursor = LoadCursorA(instance, "RSZ");
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HEADCTRL_PROC;
    // Room for the one pointer that hdrctl_state reads back at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = HDRCTL_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND ctl_create_over(const char* class_name, HWND placeholder, HWND parent, uint16_t id, const char* text) {
    RECT place{};
    if (!placeholder || !parent || !placeholder_position(placeholder, parent, &place)) return nullptr;
    char own_text[135] = "";
    // Without a text the new control takes over the placeholder's own, cut to 134 characters by
    // the buffer.
    if (!text) {
        GetWindowTextA(placeholder, own_text, sizeof own_text);
        text = own_text;
    }
    // placeholder_position delivers a width and a height in right and bottom, not coordinates, so
    // they are passed on unchanged.
    return CreateWindowExA(0, class_name, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left, place.top,
                           place.right, place.bottom, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           dlg_resource_module(), nullptr);
}

HWND hdrctl_create_over(HWND placeholder, HWND parent, uint16_t id, const char* text) {
    return ctl_create_over(HDRCTL_CLASS, placeholder, parent, id, text);
}

HWND hdrctl_create_over_item(HWND dialog, uint16_t item_id, uint16_t new_id) {
    if (!dialog) return nullptr;
    // A missing item gives a null placeholder, which ctl_create_over refuses.
    return hdrctl_create_over(GetDlgItem(dialog, item_id), dialog, new_id, nullptr);
}

void hdrctl_draw_cell(HDC dc, const RECT* rect, bool pressed) {
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    const COLORREF black = GetNearestColor(dc, RGB(0, 0, 0));
    const COLORREF white = GetNearestColor(dc, RGB(255, 255, 255));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const POINT outer_br[] = {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}};
    const POINT inner_tl[] = {{l + 1, b - 2}, {l + 1, t + 1}, {r - 2, t + 1}};
    const POINT inner_br[] = {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}};
    const POINT outer_tl[] = {{l, b - 2}, {l, t}, {r - 1, t}};
    // Raised, the cell has black and shadow at the bottom right and white and face at the top
    // left. Pressed swaps each pair, which gives the same sunken colours as frame3d_draw_sunken.
    ctl_polyline(dc, pressed ? white : black, outer_br, 3);
    ctl_polyline(dc, pressed ? black : white, inner_tl, 3);
    ctl_polyline(dc, pressed ? face : shadow, inner_br, 3);
    ctl_polyline(dc, pressed ? shadow : face, outer_tl, 3);
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

void hdrctl_draw_text(HDC dc, const RECT* rect, bool pressed, uint16_t draw_flags, const char* text) {
    // A pressed title is drawn with an offset of 1 in both directions, so that it moves with the
    // cell.
    const int shift = pressed ? 1 : 0;
    ctl_draw_title(dc, rect, header_font, draw_flags, text, shift, shift);
}

void hdrctl_paint(HWND window, HDC dc) {
    HeaderControlState* state = hdrctl_state(window);
    if (!state) return;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    int left = 0;
    // Starting at -1 makes right + 1 equal 0 when there are no columns, so the filler cell then
    // covers the whole header.
    int right = -1;
    for (int i = 0; i < state->count; ++i) {
        const HeaderColumn* column = state->columns[i];
        left = i == 0 ? 0 : right + 1;
        // right is the column's last pixel: widths 50 and 30 give 0 to 49 and 50 to 79. FillRect
        // and the edge lines stop short of a rectangle's right side, so pixels 49 and 79 keep the
        // window background between the cells.
        right = left + column->width - 1;
        RECT cell{left, client.top, right, client.bottom};
        FillRect(dc, &cell, face);
        hdrctl_draw_cell(dc, &cell, (column->flags & HCTL_COL_PRESSED) != 0);
        if (column->title[0]) {
            // Centring wins when a column has both alignment flags.
            uint16_t draw = (column->flags & HCTL_COL_CENTRE) ? CTL_TITLE_CENTRE
                            : (column->flags & HCTL_COL_RIGHT) ? CTL_TITLE_RIGHT
                                                               : 0;
            // The current column's title is bold, unless the column is marked inert.
            if (i == state->current && !(column->flags & HCTL_COL_INERT)) draw |= CTL_TITLE_BOLD;
            hdrctl_draw_text(dc, &cell, (column->flags & HCTL_COL_PRESSED) != 0, draw, column->title);
        }
    }
    // The space after the last column is drawn as one raised, untitled cell: with the widths above
    // and a client width of 200 it runs from 80 to 200. Columns that reach the right border leave
    // none.
    if (right + 1 < client.right) {
        RECT rest{state->count ? right + 1 : 0, client.top, client.right, client.bottom};
        FillRect(dc, &rest, face);
        hdrctl_draw_cell(dc, &rest, false);
    }
    DeleteObject(face);
}

extern "C" LRESULT CALLBACK HEADCTRL_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        // If the allocation fails the window is still created, with a null state that
        // control_message and hdrctl_paint check for.
        auto* state = static_cast<HeaderControlState*>(std::calloc(1, sizeof(HeaderControlState)));
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
        break;
    }
    case WM_DESTROY:
        destroy_state(window);
        break;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        hdrctl_paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // TRUE ends the message here. For WM_SETCURSOR this matters, since DefWindowProcA would
        // otherwise set the class or arrow cursor over the one just chosen.
        if (hdrctl_track_mouse(window, message, wparam, lparam)) return TRUE;
        break;
    case HCTL_ADD_COLUMN:
    case HCTL_GET_COLUMN:
    case HCTL_SET_FLAGS:
    case HCTL_SET_WIDTH:
    case HCTL_LINK_LIST:
    case HCTL_CURRENT:
    case HCTL_PREVIOUS:
        return control_message(window, hdrctl_state(window), message, wparam, lparam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
