// Window placement helpers (see dlg_place.h).
#include "winctl/dlg_place.h"

#include <algorithm>

#include "winctl/dlg_shared.h"

namespace {

// Nearest a centred window comes to the top left corner.
constexpr int DLG_MIN_OFFSET = 5;

}  // namespace

// Uses half sizes of the reference's client area and of the whole window. A 200 by 100 window over
// 640 by 480 goes to (220, 190); one larger than the reference is held at DLG_MIN_OFFSET, so its
// top left corner stays in view.
void dlg_center_in(HWND window, HWND reference) {
    if (!window || !reference) return;
    RECT ref{};
    RECT own{};
    GetClientRect(reference, &ref);
    GetWindowRect(window, &own);
    int ref_w = ref.right - ref.left;
    int ref_h = ref.bottom - ref.top;
    int w = own.right - own.left;
    int h = own.bottom - own.top;
    int x = std::max(ref_w / 2 - w / 2, DLG_MIN_OFFSET);
    int y = std::max(ref_h / 2 - h / 2, DLG_MIN_OFFSET);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void dlg_center(HWND window) {
    if (!window) return;
    HWND parent = GetParent(window);  // the owner, for a top-level window
    if (dlg_main_window && !IsIconic(dlg_main_window) && parent)
        dlg_center_in(window, parent);
    else
        dlg_center_in(window, GetDesktopWindow());
}

void dlg_child_rect(HWND child, RECT* out) {
    if (!out) return;
    *out = RECT{};
    HWND parent = GetParent(child);
    if (!child || !parent) return;
    RECT parent_rect{};
    GetWindowRect(child, out);
    GetWindowRect(parent, &parent_rect);
    // Turns screen coordinates into an offset from the parent's outer corner: a child at 250 in a
    // parent at 200 gets 50.
    OffsetRect(out, -parent_rect.left, -parent_rect.top);
    if (GetWindowLongA(parent, GWL_STYLE) & WS_CAPTION) {
        // Only the top left moves: the main window's resize layout reads the
        // right and bottom edges in this form.
        out->left -= GetSystemMetrics(SM_CXFRAME);
        out->top -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU);
    }
}

void dlg_keep_inside(HWND window, HWND reference) {
    if (!window || !reference || IsZoomed(window)) return;
    RECT own{};
    RECT ref{};
    GetWindowRect(window, &own);
    GetWindowRect(reference, &ref);
    int dy = 0;
    int dx = 0;
    // Moves by the overlap, but no further than the reference's top edge. With own 300 to 500 and
    // ref 0 to 450, dy is min(50, 300) = 50; the horizontal case works alike.
    if (ref.bottom < own.bottom) dy = std::min(own.bottom - ref.bottom, own.top - ref.top);
    if (ref.right < own.right) dx = std::min(own.right - ref.right, own.left - ref.left);
    if (dx == 0 && dy == 0) return;
    // The new position is counted from the reference's window corner, not from the screen, as
    // suits a child window placed within the reference. The size is unchanged.
    MoveWindow(window, own.left - ref.left - dx, own.top - ref.top - dy, own.right - own.left,
               own.bottom - own.top, TRUE);
}
