// Where a control built over a dialog placeholder goes: the placeholder's
// window rectangle taken relative to the parent's window origin and, for a
// top-level parent, corrected by the caption and dialog frame (the menu bar
// and a sizing frame are not: the dialog templates' positions expect this).
#pragma once

#include <windows.h>

// out: left and top of the new control in the parent, right and bottom its
// width and height (the placeholder's client size). False when the
// placeholder's window rectangle has no width or no height.
bool placeholder_position(HWND placeholder, HWND parent, RECT* out);
