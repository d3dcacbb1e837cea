// The tooltip of the bitmap buttons (class "FBYH"): one pale-yellow window
// with one line of text, opened below or above the hovered button when its
// timer fires and closed whenever the hover ends.
#include <algorithm>
#include <cstring>

#include "winctl/bmb.h"
#include "winctl/bmb_internal.h"
#include "winctl/dlg_shared.h"

namespace {

constexpr COLORREF TIP_COLOUR = RGB(255, 255, 225);
constexpr int TIP_TEXT_MAX = 79;

// The main window's rectangle; without a main window the desktop's.
RECT main_rect() {
    RECT m{};
    GetWindowRect(dlg_main_window ? dlg_main_window : GetDesktopWindow(), &m);
    return m;
}

// The tooltip text of a button, empty when it has none.
void tip_text(HWND button, const BitmapButtonState* state, char* text) {
    // The sources are tried in order: the button's own label, a string resource, then the parent
    // window. Clearing the first byte makes a source that writes nothing count as empty. The
    // buffer must hold BMB_TIP_BUFFER bytes.
    text[0] = '\0';
    if (state->flags & BMB_LABEL_IS_TIP) {
        std::memcpy(text, state->label, sizeof state->label);
    } else if (state->tooltip_id) {
        LoadStringA(state->module, state->tooltip_id, text, BMB_TIP_BUFFER);
    } else {
        // The parent writes straight into the buffer through lparam. The last byte is then forced
        // to zero so that later string reads stop inside it.
        SendMessageA(GetParent(button), BMBN_GET_TIP, reinterpret_cast<WPARAM>(button), reinterpret_cast<LPARAM>(text));
        text[BMB_TIP_BUFFER - 1] = '\0';
    }
    // Last resort: the bitmap's id is also tried as a string id in the same module.
    if (!text[0] && state->bitmap_id) LoadStringA(state->module, state->bitmap_id, text, BMB_TIP_BUFFER);
}

// Measures at most TIP_TEXT_MAX characters, the same limit paint() draws, using the same font so
// that the window fits its text.
int text_width_and_height(HWND window, const char* text, int* height) {
    HDC dc = GetDC(window);
    if (bmb_module.font) SelectObject(dc, bmb_module.font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::min<size_t>(std::strlen(text), TIP_TEXT_MAX)), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    *height = tm.tmHeight + tm.tmExternalLeading;
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(window, dc);
    return extent.cx;
}

// Runs inside CreateWindowExA, replacing the provisional position and 80 by 15 size with ones
// measured from the text.
void place_on_create(HWND tip) {
    HWND parent = GetParent(tip);
    const bool on_desktop = !parent || parent == GetDesktopWindow();
    if (!parent) parent = GetDesktopWindow();
    RECT r{}, p{};
    GetWindowRect(tip, &r);
    GetWindowRect(parent, &p);
    const RECT m = main_rect();
    char text[TIP_TEXT_MAX + 1] = "";
    GetWindowTextA(tip, text, sizeof text);
    int line_height = 0;
    // The 6 covers a one-pixel border and a two-pixel margin on both sides: text 100 wide gives a
    // window of 106, a client area of 104 and text from 2 to 102.
    const int w = text_width_and_height(tip, text, &line_height) + 6;
    const int h = line_height + 6;
    // SetWindowPos wants parent coordinates for a child, while GetWindowRect gave screen ones, so
    // the main window's offset comes off. Under the desktop, y was counted from the main window's
    // top, so m.top is added.
    if (!on_desktop)
        r.top -= GetSystemMetrics(SM_CYCAPTION) + p.top + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME);
    else
        r.top = r.top - GetSystemMetrics(SM_CYFRAME) + m.top;
    if (r.left + w > p.right) r.left = p.right - (GetSystemMetrics(SM_CXFRAME) + w + 5);
    r.left -= p.left;
    if (on_desktop) r.left += m.left;
    // The window was created without WS_VISIBLE and first appears here, without taking activation
    // from the user's window.
    SetWindowPos(tip, HWND_TOP, r.left, r.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void paint(HWND tip) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    RECT client{};
    GetClientRect(tip, &client);
    HBRUSH brush = CreateSolidBrush(TIP_COLOUR);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, TIP_COLOUR);
    SetBkMode(dc, TRANSPARENT);
    if (bmb_module.font) SelectObject(dc, bmb_module.font);
    char text[TIP_TEXT_MAX + 1] = "";
    const int length = GetWindowTextA(tip, text, sizeof text);
    ExtTextOutA(dc, 2, 2, ETO_CLIPPED, &client, text, static_cast<UINT>(length), nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EndPaint(tip, &ps);
}

}  // namespace

void bmb_kill_tooltip() {
    // Clearing the handle afterwards makes repeated calls harmless.
    if (bmb_module.tooltip) DestroyWindow(bmb_module.tooltip);
    bmb_module.tooltip = nullptr;
}

void bmb_open_tooltip(HWND button) {
    BitmapButtonState* state = bmb_state(button);
    if (!state) return;
    char text[BMB_TIP_BUFFER] = "";
    tip_text(button, state, text);
    if (!text[0]) return;
    SendMessageA(button, BMBM_KILL_TIP, 0, 0);

    RECT b{};
    GetWindowRect(button, &b);
    const RECT m = main_rect();
    const int caption_and_menu = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    // With the main window from 100 to 700, a button top at 450 gives 350 > 300, so the tip goes
    // above, at 329 before the caption and menu are subtracted.
    const bool above = b.top - m.top > (m.bottom - m.top) / 2;
    int y = (above ? b.top - m.top - 21 : b.bottom - m.top + 6) - caption_and_menu;
    const int x = b.left - (2 * GetSystemMetrics(SM_CXFRAME) + m.left);
    HWND parent = dlg_main_window;
    // A desktop parent has no caption or menu to discount, so their height is put back.
    if (!(GetWindowLongA(GetParent(button), GWL_STYLE) & WS_CHILD) || !parent) {
        parent = GetDesktopWindow();
        y += caption_and_menu;
    }
    bmb_module.tooltip = CreateWindowExA(WS_EX_TOPMOST, BMB_TIP_CLASS, text, WS_CHILD | WS_BORDER, x, y, 80, 15,
                                         parent, nullptr, dlg_resource_module(), nullptr);
}

extern "C" LRESULT CALLBACK FBH_PROC(HWND tip, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The text is already readable here because the earlier WM_NCCREATE went to
        // DefWindowProcA, which stores it.
        place_on_create(tip);
        break;
    case WM_PAINT:
        paint(tip);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(tip, message, wparam, lparam);
}
