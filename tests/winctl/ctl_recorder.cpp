// The recording parent of the control tests (see ctl_recorder.h).
#include "ctl_recorder.h"

#include <cstdio>
#include <cstring>

#include "winctl/bmb.h"
#include "winctl_testkit.h"

namespace winctl_test {

// Stands in for the parent of the controls under test and keeps what they send it. The window
// procedure finds its C++ object through the window's user data, appends the notifications to the
// object's log, and leaves other messages to Windows. The pointer is set after creation and
// removed before destruction, so the procedure runs without an object at both ends.
std::string describe(const std::vector<Recorded>& messages) {
    std::string out;
    for (const Recorded& m : messages) {
        char line[96];
        std::snprintf(line, sizeof line, "  msg 0x%04X wParam 0x%llX lParam 0x%llX\n", m.message,
                      static_cast<unsigned long long>(m.wparam), static_cast<unsigned long long>(m.lparam));
        out += line;
    }
    return out.empty() ? "  (none)\n" : out;
}

LRESULT CALLBACK RecordingParent::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null during creation and destruction; messages then get the default handling and are not
    // recorded.
    auto* self = reinterpret_cast<RecordingParent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        switch (message) {
        case WM_COMMAND:
        case BMBN_CHAR:
        case BMBN_HOVER:
            self->messages_.push_back({message, wparam, lparam});
            return 0;
        case BMBN_GET_TIP:
            // The buffer address in lParam is recorded as 0, so that tests can compare the entry.
            self->messages_.push_back({message, wparam, 0});
            // A longer text is cut to fit the sender's buffer of BMB_TIP_BUFFER bytes, terminator
            // included.
            std::snprintf(reinterpret_cast<char*>(lparam), BMB_TIP_BUFFER, "%s", self->tip_text.c_str());
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

RecordingParent::RecordingParent(int client_w, int client_h, int x, int y) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "WinctlRecordingParent";
        RegisterClassA(&wc);
        registered = true;
    }
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT r{0, 0, client_w, client_h};
    // Grows the rectangle by frame and caption, so its left and top turn negative; the differences
    // below give the outer size for the wanted client area.
    AdjustWindowRect(&r, style, FALSE);
    hwnd_ = CreateWindowExA(0, "WinctlRecordingParent", "recording parent", style | WS_VISIBLE, x, y,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    pump_messages();
}

RecordingParent::~RecordingParent() {
    // Messages sent while the window is destroyed must not reach an object that is going away.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    pump_messages();
}

HWND make_placeholder(HWND parent, int x, int y, int w, int h, const char* text, int id) {
    // Without WS_VISIBLE the placeholder stays hidden; it only supplies a rectangle, a text and an
    // ID.
    return CreateWindowExA(0, "STATIC", text, WS_CHILD, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

}  // namespace winctl_test
