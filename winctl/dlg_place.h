// Window placement helpers: centring a dialog over a reference window,
// a child's rectangle in its parent's client coordinates, and pulling a
// window back inside another one.
#pragma once

#include <windows.h>

// Centres window over the reference's client size. The position is taken in
// the window's own placement coordinates (the screen, for a dialog), so over
// a reference other than the desktop the window lands within a rectangle of
// the reference's client size measured from the screen origin; the dialogs
// rely on exactly this and re-centre themselves where they need to.
void dlg_center_in(HWND window, HWND reference);

// Centres over the window's parent or owner while the main window is open
// and not minimised, else over the desktop.
void dlg_center(HWND window);

// The child's window rectangle relative to its parent's window origin, made
// client-relative for a parent with a caption, sizing frame and menu bar.
void dlg_child_rect(HWND child, RECT* out);

// Moves window up and left so that its bottom right lies within the
// reference, never past the reference's top left; nothing when maximised.
void dlg_keep_inside(HWND window, HWND reference);
