// Title drawing shared by the column header and the tab strip: a text in a
// cell, in a font or its bold copy, placed left, centred or right.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr uint16_t CTL_TITLE_CENTRE = 1;
constexpr uint16_t CTL_TITLE_RIGHT = 2;
constexpr uint16_t CTL_TITLE_BOLD = 4;

// Draws text in rect shrunk by 1, vertically centred, with 5 pixels of
// margin (left and right placement), shifted by dx, dy; clipped to the
// shrunk rectangle. Font 0 uses the DC's font. Leaves the system font
// selected.
void ctl_draw_title(HDC dc, const RECT* rect, HFONT font, uint16_t draw_flags, const char* text, int dx, int dy);

// A bold copy of font (weight 700); the caller deletes it. Font 0 copies the
// DC's current font.
HFONT ctl_bold_font(HDC dc, HFONT font);

// A one-pixel line through points with a solid pen of colour.
void ctl_polyline(HDC dc, COLORREF colour, const POINT* points, int count);
