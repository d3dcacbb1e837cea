// The tab strip control: class, tab messages, painting and selection.
#include "winctl/tabctl.h"

#include <windowsx.h>

#include <cstdlib>
#include <cstring>

#include "winctl/ctl_title.h"
#include "winctl/hdrctl_internal.h"

namespace {

// Runs a strip of equally wide tabs from one state record per window, allocated in WM_CREATE, kept
// in the window's extra bytes and freed in WM_DESTROY. The tab messages and mouse clicks change
// the record, and painting reads it afresh through tabctl_state. Handlers check for a null record,
// which is what they get before creation, after destruction or when the allocation failed. The
// title font is shared by all tab controls in the process.
constexpr int16_t START_TAB_WIDTH = 60;

HFONT tab_font = nullptr;

// Measures in bold because the selected tab is drawn so, and any tab may become the selected one.
// Without a bold font the one already in the DC is used.
int bold_title_width(HWND window, const char* title) {
    HDC dc = GetDC(window);
    HFONT bold = ctl_bold_font(dc, tab_font);
    HGDIOBJ old = bold ? SelectObject(dc, bold) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32A(dc, title, static_cast<int>(std::strlen(title)), &extent);
    // The bold font must leave the DC before it can be deleted.
    if (old) SelectObject(dc, old);
    if (bold) DeleteObject(bold);
    ReleaseDC(window, dc);
    return extent.cx;
}

// A null title adds no tab but sets the left margin from wparam, and returns 0 as a refused tab
// does.
LRESULT add_tab(HWND window, TabControlState* state, WPARAM wparam, const char* title) {
    if (!title) {
        state->left_margin = static_cast<int16_t>(wparam);
        return 0;
    }
    if (state->count >= TABCTL_MAX_TABS) return 0;
    const size_t length = std::strlen(title);
    // sizeof(TabItem) already counts one title character, which leaves room for the NUL. calloc
    // starts the flags at 0.
    auto* tab = static_cast<TabItem*>(std::calloc(1, sizeof(TabItem) + length));
    if (!tab) return 0;
    std::memcpy(tab->title, title, length + 1);
    state->tabs[state->count++] = tab;
    const int width = bold_title_width(window, title);
    // The width is shared and only grows: a title 75 pixels wide makes every tab 85, and shorter
    // titles change nothing.
    if (width > state->tab_width) state->tab_width = static_cast<int16_t>(width + 10);
    return 1;
}

LRESULT control_message(HWND window, TabControlState* state, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!state) return 0;
    switch (message) {
    case TCTL_ADD_TAB:
        return add_tab(window, state, wparam, reinterpret_cast<const char*>(lparam));
    case TCTL_SET_FLAGS:
        // wparam is unsigned, so a negative tab number arrives as a huge value and is refused too.
        if (wparam >= static_cast<WPARAM>(state->count)) return 0;
        state->tabs[wparam]->flags = LOWORD(lparam);
        return 1;
    case TCTL_SELECTION: {
        const int16_t before = state->selected;
        const auto value = static_cast<int32_t>(lparam);
        // A query or a tab out of range leaves the selection alone; the former selection is
        // returned in each case. The parent is not notified here, only after a click.
        if (wparam != 0 && value >= 0 && value < state->count) {
            state->selected = static_cast<int16_t>(value);
            InvalidateRect(window, nullptr, TRUE);
        }
        return before;
    }
    default:
        return 0;
    }
}

uint16_t draw_flags_of(const TabItem* tab) {
    // Centre wins when both bits are set.
    if (tab->flags & TCTL_TAB_CENTRE) return CTL_TITLE_CENTRE;
    if (tab->flags & TCTL_TAB_RIGHT) return CTL_TITLE_RIGHT;
    return 0;
}

void destroy_state(HWND window) {
    TabControlState* state = tabctl_state(window);
    if (!state) return;
    // Unused entries are null from calloc, and free accepts null.
    for (TabItem* tab : state->tabs) std::free(tab);
    std::free(state);
    // Messages can still arrive after WM_DESTROY; the zeroed slot makes them find no record
    // instead of a freed one.
    SetWindowLongPtrA(window, 0, 0);
}

}  // namespace

TabControlState* tabctl_state(HWND window) {
    return reinterpret_cast<TabControlState*>(GetWindowLongPtrA(window, 0));
}

// Tabs are measured only when they are added, so the font should be set before that. It must stay
// valid while any tab control uses it.
HFONT tabctl_set_font(HFONT font) {
    HFONT previous = tab_font;
    tab_font = font;
    return previous;
}

BOOL tabctl_register_class(HINSTANCE instance) {
    WNDCLASSA wc{};
    // Tab height and base line follow the client size, so any resize redraws the whole window.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TABCTRL_PROC;
    // Room for the record's pointer at offset 0, where tabctl_state reads it.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = TABCTL_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND tabctl_create_over(HWND placeholder, HWND parent, uint16_t id, const char* text) {
    return ctl_create_over(TABCTL_CLASS, placeholder, parent, id, text);
}

HWND tabctl_create_over_item(HWND dialog, uint16_t item_id, uint16_t new_id) {
    if (!dialog) return nullptr;
    return tabctl_create_over(GetDlgItem(dialog, item_id), dialog, new_id, nullptr);
}

// Light edges on the left and top and dark ones on the right make the tab look raised. The bottom
// stays open so that the tab can join the page below. Right and bottom are exclusive, hence r - 1
// for the last column.
void tabctl_draw_tab(HDC dc, const RECT* rect) {
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    const COLORREF white = GetNearestColor(dc, RGB(255, 255, 255));
    const COLORREF black = GetNearestColor(dc, RGB(0, 0, 0));
    const POINT left_edge[] = {{l, b - 1}, {l, t + 1}};
    const POINT top_edge[] = {{l + 2, t}, {r - 3, t}};
    const POINT shadow_edge[] = {{r - 2, b - 1}, {r - 2, t + 1}};
    const POINT right_edge[] = {{r - 1, b - 1}, {r - 1, t + 1}};
    ctl_polyline(dc, white, left_edge, 2);
    ctl_polyline(dc, white, top_edge, 2);
    SetPixel(dc, l + 1, t + 1, white);
    ctl_polyline(dc, GetSysColor(COLOR_BTNSHADOW), shadow_edge, 2);
    ctl_polyline(dc, black, right_edge, 2);
    SetPixel(dc, r - 2, t + 1, black);
    // Leaves a stock pen in the DC, which nobody has to delete.
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

void tabctl_draw_text(HDC dc, const RECT* rect, bool selected, uint16_t draw_flags, const char* text) {
    ctl_draw_title(dc, rect, tab_font, draw_flags, text, 0, selected ? -1 : 0);
}

void tabctl_paint(HWND window, HDC dc) {
    TabControlState* state = tabctl_state(window);
    if (!state) return;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, face);
    RECT selected_rect{};
    bool have_selected = false;
    int left = state->left_margin + 3;
    for (int i = 0; i < state->count; ++i) {
        // Tabs repeat every tab_width pixels: with margin 0 and width 60 the first spans 3 to 62
        // and the next starts at 63.
        RECT tab{left, 2, left + state->tab_width - 1, client.bottom};
        left = tab.right + 1;
        if (i == state->selected) {
            // The selected tab is 3 pixels wider on the left, 2 on the right and 2 higher. It is
            // drawn after the loop because it overlaps its neighbours, which would otherwise paint
            // over it.
            selected_rect = RECT{tab.left - 3, 0, tab.right + 2, tab.bottom};
            have_selected = true;
            continue;
        }
        FillRect(dc, &tab, face);
        tabctl_draw_tab(dc, &tab);
        if (state->tabs[i]->title[0])
            tabctl_draw_text(dc, &tab, false, draw_flags_of(state->tabs[i]), state->tabs[i]->title);
    }
    if (have_selected) {
        const TabItem* tab = state->tabs[state->selected];
        FillRect(dc, &selected_rect, face);
        tabctl_draw_tab(dc, &selected_rect);
        if (tab->title[0])
            tabctl_draw_text(dc, &selected_rect, true, draw_flags_of(tab) | CTL_TITLE_BOLD, tab->title);
    }
    DeleteObject(face);
    // The base line, with a gap under the selected tab (none without tabs).
    const COLORREF white = GetNearestColor(dc, RGB(255, 255, 255));
    const int y = client.bottom - 1;
    if (have_selected) {
        // With the first tab selected, margin 0 and width 60, the gap runs from 0 to 64.
        const POINT before[] = {{client.left, y}, {selected_rect.left, y}};
        const POINT after[] = {{selected_rect.right, y}, {client.right, y}};
        ctl_polyline(dc, white, before, 2);
        ctl_polyline(dc, white, after, 2);
    } else {
        const POINT whole[] = {{client.left, y}, {client.right, y}};
        ctl_polyline(dc, white, whole, 2);
    }
}

int tabctl_hit_test(HWND window, int x, int16_t* tab) {
    TabControlState* state = tabctl_state(window);
    if (!state) return -1;
    int left = state->left_margin;
    for (int i = 0; i < state->count; ++i) {
        // The first tab whose right end lies beyond x wins. With margin 0 and width 60, x 130
        // passes the ends 60 and 120 and gives tab 2.
        if (left + state->tab_width > x) {
            if (tab) *tab = static_cast<int16_t>(i);
            return 0;
        }
        left += state->tab_width;
    }
    return -1;
}

extern "C" LRESULT CALLBACK TABCTRL_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        auto* state = static_cast<TabControlState*>(std::calloc(1, sizeof(TabControlState)));
        if (state) state->tab_width = START_TAB_WIDTH;
        // A failed allocation stores null and the window is still created, but it shows no tabs.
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
        tabctl_paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        TabControlState* state = tabctl_state(window);
        int16_t tab = 0;
        if (state && tabctl_hit_test(window, GET_X_LPARAM(lparam), &tab) == 0) {
            state->selected = tab;
            InvalidateRect(window, nullptr, TRUE);
            // The strip is repainted before the parent hears of the click, so the new tab shows
            // even if changing the page takes long. A click on the tab already selected is
            // notified as well.
            UpdateWindow(window);
            ctl_notify_parent(window);
        }
        break;
    }
    case TCTL_ADD_TAB:
    case TCTL_SET_FLAGS:
    case TCTL_SELECTION:
        return control_message(window, tabctl_state(window), message, wparam, lparam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
