// The tab strip control (class "TABCTRL_VX"): up to ten tabs of equal width,
// one selected and drawn in front with a bold title. A click selects a tab
// and tells the parent, which shows the matching page.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* TABCTL_CLASS = "TABCTRL_VX";
constexpr int TABCTL_MAX_TABS = 10;

// Tab flags.
constexpr uint16_t TCTL_TAB_CENTRE = 0x04;
constexpr uint16_t TCTL_TAB_RIGHT = 0x08;

// Control messages.
constexpr UINT TCTL_ADD_TAB = 0x1409;    // lParam title -> 1, 0 when full; NULL: margin = wParam -> 0
constexpr UINT TCTL_SET_FLAGS = 0x140B;  // wParam tab, lParam flags -> 1 / 0
constexpr UINT TCTL_SELECTION = 0x140E;  // wParam 0 query / set, lParam tab -> former selection

struct TabItem {
    uint16_t flags;
    char title[1];  // NUL-terminated, allocated with the record
};

struct TabControlState {
    int16_t count;        // tabs, 0 to 10
    int16_t selected;     // selected tab
    int16_t tab_width;    // width of every tab, 60 at creation
    int16_t left_margin;  // pixels before the first tab
    TabItem* tabs[TABCTL_MAX_TABS];
};

BOOL tabctl_register_class(HINSTANCE instance);
HWND tabctl_create_over(HWND placeholder, HWND parent, uint16_t id, const char* text);
HWND tabctl_create_over_item(HWND dialog, uint16_t item_id, uint16_t new_id);

// The font of the titles (not owned); returns the previous one.
HFONT tabctl_set_font(HFONT font);

void tabctl_draw_tab(HDC dc, const RECT* rect);
// draw flags 1 centre, 2 right, 4 bold; a selected title is raised a pixel.
void tabctl_draw_text(HDC dc, const RECT* rect, bool selected, uint16_t draw_flags, const char* text);
void tabctl_paint(HWND window, HDC dc);
// 0 and the tab at client x, or -1 when x lies beyond all tabs.
int tabctl_hit_test(HWND window, int x, int16_t* tab);

TabControlState* tabctl_state(HWND window);

extern "C" LRESULT CALLBACK TABCTRL_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
