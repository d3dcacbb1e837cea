// The sunken frame panel (class "Frame3VX"): a disabled child window that
// draws the library's 2-pixel sunken edge around its client area and fills
// the inside with the button face colour, unless its flags say not to.
// The same edge painter draws the border of a list control with LSEL_3D.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* FRAME3D_CLASS = "Frame3VX";

// Private message: wParam ignored, lParam the panel's new flags; result 0.
constexpr UINT FRAME3D_SET_FLAGS = 0x4CF;
// Flags bit: leave the background unpainted.
constexpr LONG FRAME3D_NO_ERASE = 0x0001;

// Draws the sunken edge just inside rect. Leaves the stock black pen
// selected (the context's own pen is not put back).
void frame3d_draw_sunken(HDC dc, const RECT* rect);

// Registers the panel class; called by lsel_register_classes.
BOOL frame3d_register_class(HINSTANCE instance);

// Creates a panel at the placeholder's place in parent (see the .cpp for
// the placement rule); 0 when the placeholder has no size or creation fails.
HWND frame3d_create_over(HWND placeholder, HWND parent, uint16_t id, uint16_t style_low, uint16_t style_high);

// The same for the dialog's child placeholder_id; 0 for a NULL dialog or a
// missing placeholder.
HWND frame3d_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t id);

extern "C" LRESULT CALLBACK FRAME3D_PROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
