// The sunken frame panel and its edge painter (see frame3d.h).
#include "winctl/frame3d.h"

#include "winctl/dlg_shared.h"
#include "winctl/placeholder.h"

namespace {

// One polyline of the edge: three points, the last pixel excluded as the
// platform's line drawing does.
void edge_line(HDC dc, COLORREF colour, HPEN* previous, POINT a, POINT b, POINT c) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    SelectObject(dc, pen);
    // The previous pen is deleted only after the new one has taken its place, because a pen still
    // selected into a device context must not be deleted. The caller starts with a null pen and
    // deletes the last one itself.
    if (*previous) DeleteObject(*previous);
    *previous = pen;
    const POINT points[3] = {a, b, c};
    Polyline(dc, points, 3);
}

void on_erase(HWND window, HDC dc) {
    if (GetWindowLongA(window, 0) & FRAME3D_NO_ERASE) return;
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, face);
    DeleteObject(face);
}

void on_paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    frame3d_draw_sunken(dc, &client);
    EndPaint(window, &ps);
}

}  // namespace

void frame3d_draw_sunken(HDC dc, const RECT* rect) {
    if (!dc || !rect) return;
    // The right and bottom are turned into the last pixels inside the rectangle: {0, 0, 100, 20}
    // gives r = 99 and b = 19.
    const LONG l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    HPEN pen = nullptr;
    edge_line(dc, GetNearestColor(dc, RGB(255, 255, 255)), &pen, {l, b}, {r, b}, {r, t});
    // Both lines of a ring start at its lower left pixel, so the later one decides the colour
    // there: in that example (0, 19) turns from white to shadow and (1, 18) from black to face.
    edge_line(dc, GetNearestColor(dc, RGB(0, 0, 0)), &pen, {l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1});
    edge_line(dc, GetSysColor(COLOR_BTNFACE), &pen, {l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1});
    edge_line(dc, GetSysColor(COLOR_BTNSHADOW), &pen, {l, b}, {l, t}, {r, t});
    // Selecting a stock pen releases the last created one, which can then be deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

BOOL frame3d_register_class(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = FRAME3D_PROC;
    wc.cbWndExtra = sizeof(LONG);  // the panel's flags, window long 0
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No class brush: on_erase fills the background, so that the panel's flags can suppress it.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = FRAME3D_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND frame3d_create_over(HWND placeholder, HWND parent, uint16_t id, uint16_t style_low, uint16_t style_high) {
    RECT place{};
    if (!placeholder || !placeholder_position(placeholder, parent, &place)) return nullptr;
    // The two style halves are joined with the high word forced to include 0x5000; halves of 0 and
    // 0 give 0x50000000.
    DWORD style = MAKELONG(style_low, style_high | 0x5000);  // WS_CHILD | WS_VISIBLE
    HWND panel = CreateWindowExA(0, FRAME3D_CLASS, "", style, place.left, place.top, place.right, place.bottom,
                                 parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 dlg_resource_module(), nullptr);
    // A disabled child takes neither focus nor clicks; the mouse input goes to the parent.
    if (panel) EnableWindow(panel, FALSE);
    return panel;
}

HWND frame3d_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t id) {
    if (!dialog) return nullptr;
    HWND placeholder = GetDlgItem(dialog, placeholder_id);
    if (!placeholder) return nullptr;
    return frame3d_create_over(placeholder, dialog, id, 0, 0);
}

extern "C" LRESULT CALLBACK FRAME3D_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, 0, 0);
        ShowWindow(window, SW_SHOW);
        break;
    case WM_SIZE:
        // The class has no CS_HREDRAW or CS_VREDRAW, so a resize asks here for the whole client
        // area to be painted again.
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT:
        on_paint(window);
        break;
    case WM_ERASEBKGND:
        on_erase(window, reinterpret_cast<HDC>(wparam));
        // 1 reports the erasing as done, also when FRAME3D_NO_ERASE made on_erase leave the
        // background alone.
        return 1;
    case FRAME3D_SET_FLAGS:
        // Only stores the flags: nothing is invalidated, so a change shows at the next erase.
        SetWindowLongA(window, 0, static_cast<LONG>(lparam));
        DefWindowProcA(window, message, wparam, lparam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
