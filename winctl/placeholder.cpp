// Placement of controls built over dialog placeholders (see placeholder.h).
#include "winctl/placeholder.h"

// Subtracts two screen rectangles to get the position; r starts zeroed, so a placeholder window
// that cannot be read also gives false.
bool placeholder_position(HWND placeholder, HWND parent, RECT* out) {
    RECT r{};
    GetWindowRect(placeholder, &r);
    if (r.right == r.left || r.bottom == r.top) return false;
    RECT parent_rect{};
    GetWindowRect(parent, &parent_rect);
    int x = r.left - parent_rect.left;
    int y = r.top - parent_rect.top;
    // With a 23 pixel caption and a 3 pixel frame, x 20 and y 50 become 17 and 24.
    if (!(GetWindowLongA(parent, GWL_STYLE) & WS_CHILD)) {
        y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
        x -= GetSystemMetrics(SM_CXDLGFRAME);
    }
    RECT client{};
    GetClientRect(placeholder, &client);
    *out = RECT{x, y, client.right, client.bottom};
    return true;
}
