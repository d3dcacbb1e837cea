// The bitmap button's class and window procedure: creation over a
// placeholder, hover tracking with its tooltip timer, press and click,
// keyboard, focus and the label as window text.
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winctl/bmb.h"
#include "winctl/bmb_internal.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"

// Runs the bitmap button from creation to destruction through BMBUTTON_PROC, which keeps a
// BitmapButtonState in each window's extra bytes. Hovering is shared by all buttons through
// bmb_module, which holds at most one hovered button. WM_SETCURSOR starts a hover by taking the
// capture and arming the tooltip timer; a move outside, a lost capture, a release or a key ends
// it. The button last clicked or keyed is remembered and does not hover again until another button
// has hovered or bmb_clear_last is called.
BmbModule bmb_module{};

namespace {

constexpr DWORD QUICK_TIP_WINDOW = 1000;  // re-entering within this shows tips sooner
constexpr UINT QUICK_TIP_DELAY = 200;
constexpr UINT TIP_DELAY = 1000;

int button_id(HWND button) { return GetDlgCtrlID(button); }

void notify_hover(HWND button, int entered) {
    SendMessageA(GetParent(button), BMBN_HOVER, entered, button_id(button));
}

void send_click(HWND button) {
    SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(button_id(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// Paints at once instead of waiting for the queue, without erasing the background first.
void repaint_now(HWND button) {
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
}

// Ends this button's hover: capture, timer and hovered button. The hovered
// button is forgotten before the capture goes, so the WM_CAPTURECHANGED that
// the release sends finds no hover left to end.
void end_hover(HWND button) {
    KillTimer(button, BMB_TIP_TIMER);
    if (bmb_module.hovered_button) {
        const HWND hovered = bmb_module.hovered_button;
        bmb_module.hovered_button = nullptr;
        if (GetCapture() == hovered) ReleaseCapture();
    }
}

// Starts a hover and returns TRUE, or leaves the message to the default handling. While the
// capture is held Windows sends no further WM_SETCURSOR, so the arrow is set once, here.
LRESULT on_set_cursor(HWND button, BitmapButtonState* state, WPARAM wparam, LPARAM lparam) {
    HWND parent = GetParent(button);
    auto fallback = [&] { return DefWindowProcA(button, WM_SETCURSOR, wparam, lparam); };
    // A parent that is itself a child window gets no hover effects, unless it is the main window.
    if ((GetWindowLongA(parent, GWL_STYLE) & WS_CHILD) && parent != dlg_main_window) return fallback();
    // One hover has to end before another starts. The last-button test keeps a button just clicked
    // from lighting up again under a resting pointer.
    if (bmb_module.hovered_button || bmb_module.last_button == button) return fallback();
    bmb_module.last_button = nullptr;
    if (!dlg_in_app_task()) return fallback();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // With the capture, mouse moves outside the window still arrive here, which is how
    // on_mouse_move notices that the pointer has left.
    SetCapture(button);
    if (!(bmb_module.tooltip_mask & 2)) {
        // Unsigned subtraction stays right when the tick count wraps: a leave at 0xFFFFFF00 and a
        // return at 0x100 are 512 ms apart, so the tip comes after 200 ms. left_before keeps the
        // initial zero time from counting as a leave.
        const bool quick = bmb_module.left_before && GetTickCount() - bmb_module.last_leave_time < QUICK_TIP_WINDOW;
        bmb_module.tip_delay = quick ? QUICK_TIP_DELAY : TIP_DELAY;
        SetTimer(button, BMB_TIP_TIMER, bmb_module.tip_delay, nullptr);
    }
    bmb_module.hovered_button = button;
    notify_hover(button, 1);
    if (state->flags & BMB_HOT_TRACK) repaint_now(button);
    return TRUE;
}

// The pointer left the hovered button, or another window took the capture.
void leave_hover(HWND button, BitmapButtonState* state) {
    end_hover(button);
    if (state->flags & BMB_PRESSED) {
        state->flags &= static_cast<uint16_t>(~BMB_PRESSED);
        InvalidateRect(button, nullptr, FALSE);
    }
    bmb_kill_tooltip();
    notify_hover(button, 0);
    bmb_module.last_leave_time = GetTickCount();
    bmb_module.left_before = true;
    if (state->flags & BMB_HOT_TRACK) repaint_now(button);
}

void on_mouse_move(HWND button, BitmapButtonState* state, LPARAM lparam) {
    if (bmb_module.hovered_button != button) return;
    // Under capture the coordinates can be negative, so the signed macros are needed. They are
    // turned into screen coordinates to match GetWindowRect.
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(button, &p);
    RECT bounds{};
    GetWindowRect(button, &bounds);
    if (PtInRect(&bounds, p)) return;
    leave_hover(button, state);
}

// A menu, a dialog or another window took the mouse away from the hovered
// button: without the capture it would never see the pointer leave, and as
// the hovered button it would keep every other button from hovering.
void on_capture_lost(HWND button, BitmapButtonState* state, LPARAM lparam) {
    // lparam is the window gaining the capture; the button taking it for itself is no loss. After
    // end_hover the hovered button is null, so a release made here stops at this test.
    if (bmb_module.hovered_button != button || reinterpret_cast<HWND>(lparam) == button) return;
    leave_hover(button, state);
}

// Ends the hover for picture-only buttons too, but they go no further. The click is sent last,
// when the pressed flag is already clear and the state is no longer needed, since the parent may
// destroy the button in response.
void on_button_up(HWND button, BitmapButtonState* state, LPARAM lparam) {
    bmb_kill_tooltip();
    end_hover(button);
    if (state->flags & BMB_STATIC) return;
    InvalidateRect(button, nullptr, FALSE);
    bmb_module.last_button = button;
    if (!(state->flags & BMB_PRESSED)) return;
    state->flags &= static_cast<uint16_t>(~BMB_PRESSED);
    RECT client{};
    GetClientRect(button, &client);
    // A press that began elsewhere has returned above; this test drops a release outside the
    // client area.
    const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (PtInRect(&client, p)) send_click(button);
}

// Keys and deactivation end the hover and make this the last button.
void on_key_or_deactivate(HWND button, BitmapButtonState* state) {
    bmb_kill_tooltip();
    end_hover(button);
    if (state->flags & BMB_HOT_TRACK) InvalidateRect(button, nullptr, FALSE);
    bmb_module.last_button = button;
}

// DrawFocusRect inverts pixels, so the same call draws the rectangle on gaining focus and removes
// it on losing it. Both must use the same inset: 2 inside a thick border, else 1.
void draw_focus(HWND button, const BitmapButtonState* state) {
    if (state->flags & BMB_STATIC) return;
    RECT r{};
    GetClientRect(button, &r);
    const int inset = (state->flags & BMB_THICK) ? 2 : 1;
    InflateRect(&r, -inset, -inset);
    HDC dc = GetDC(button);
    DrawFocusRect(dc, &r);
    ReleaseDC(button, dc);
}

// Shared references to this button are dropped first, so bmb_module keeps no dead window. The
// hover ends while the state still exists, because releasing the capture sends a message back to
// this procedure.
void destroy_state(HWND button, BitmapButtonState* state) {
    bmb_kill_tooltip();
    if (bmb_module.hovered_button == button) end_hover(button);
    if (bmb_module.last_button == button) bmb_module.last_button = nullptr;
    if (!state) return;
    // Handles given with BMBM_SET_BITMAP are deleted with the button unless BMBM_NOT_OWNED was
    // sent with a nonzero lparam; the one switch covers both.
    if (!state->handles_not_owned) {
        if (state->normal_bitmap) DeleteObject(state->normal_bitmap);
        if (state->disabled_bitmap) DeleteObject(state->disabled_bitmap);
    }
    std::free(state);
    // Messages that arrive after WM_DESTROY then find no state and get the default handling.
    SetWindowLongPtrA(button, 0, 0);
}

LRESULT on_create(HWND button, WPARAM wparam, LPARAM lparam) {
    // Zeroed memory gives the state no handles and no flags to start with. If the allocation fails
    // the window still exists, but it acts as a plain default window.
    auto* state = static_cast<BitmapButtonState*>(std::calloc(1, sizeof(BitmapButtonState)));
    if (state) {
        state->module = bmb_module.creation_module ? bmb_module.creation_module : dlg_resource_module();
        // Parsing comes before the state is attached. Until then WM_GETTEXT falls through to
        // DefWindowProcA and yields the whole descriptor; afterwards it yields the label.
        bmb_parse_descriptor(button, state);
        SetWindowLongPtrA(button, 0, reinterpret_cast<LONG_PTR>(state));
    }
    ShowWindow(button, SW_SHOW);
    return DefWindowProcA(button, WM_CREATE, wparam, lparam);
}

// Messages that need the state; returns true with *result when handled.
bool with_state(HWND button, BitmapButtonState* state, UINT message, WPARAM wparam, LPARAM lparam,
                LRESULT* result) {
    *result = 0;
    // Returning true ends the message with *result, 0 unless set; returning false passes it on to
    // DefWindowProcA as well.
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(button, &ps);
        bmb_paint(button, dc);
        EndPaint(button, &ps);
        return true;
    }
    case WM_SETCURSOR:
        *result = on_set_cursor(button, state, wparam, lparam);
        return true;
    case WM_MOUSEMOVE:
        on_mouse_move(button, state, lparam);
        return false;
    case WM_CAPTURECHANGED:
        on_capture_lost(button, state, lparam);
        return false;
    case WM_TIMER:
        if (wparam != BMB_TIP_TIMER) return false;
        // Window timers repeat, so it is stopped to open the tip once per hover.
        KillTimer(button, BMB_TIP_TIMER);
        bmb_open_tooltip(button);
        return true;
    case WM_LBUTTONDOWN:
        bmb_kill_tooltip();
        // The parent is told that the hover is over, yet the capture stays, so leaving while
        // pressed can still be noticed.
        notify_hover(button, 0);
        KillTimer(button, BMB_TIP_TIMER);
        if (!(state->flags & BMB_STATIC)) state->flags |= BMB_PRESSED;
        InvalidateRect(button, nullptr, FALSE);
        return false;
    case WM_LBUTTONUP:
        on_button_up(button, state, lparam);
        return false;
    case WM_ENABLE:
        InvalidateRect(button, nullptr, FALSE);
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // No click is sent for the key itself; the space bar clicks when its WM_CHAR arrives.
        on_key_or_deactivate(button, state);
        return true;
    case WM_CHAR:
        // Done before the parent is told, since its handler may destroy the button and with it the
        // state.
        on_key_or_deactivate(button, state);
        if (wparam == ' ')
            send_click(button);
        else
            SendMessageA(GetParent(button), BMBN_CHAR, wparam, lparam);
        return true;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) on_key_or_deactivate(button, state);
        return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        draw_focus(button, state);
        if (message == WM_SETFOCUS)
            state->flags |= BMB_FOCUSED;
        else
            state->flags &= static_cast<uint16_t>(~BMB_FOCUSED);
        return true;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        // Replaces just the label, cut to 79 characters, with null taken as empty. BMBM_REPARSE
        // has to follow if the text is a descriptor.
        std::snprintf(state->label, sizeof state->label, "%s", text ? text : "");
        InvalidateRect(button, nullptr, TRUE);
        return true;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lparam);
        if (!out || wparam == 0) return true;
        // wparam counts the terminating zero: "Cancel" with room for 5 gives "Canc" and returns 4.
        // The size 0 returned above would wrap in the subtraction.
        const size_t n = std::min(std::strlen(state->label), static_cast<size_t>(wparam) - 1);
        std::memcpy(out, state->label, n);
        out[n] = '\0';
        *result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_GETTEXTLENGTH:
        *result = static_cast<LRESULT>(std::strlen(state->label));
        return true;
    case BMBM_SET_MODULE:
        state->module = reinterpret_cast<HINSTANCE>(lparam);
        return true;
    case BMBM_NOT_OWNED:
        state->handles_not_owned = lparam != 0;
        return true;
    case BMBM_REPARSE:
        bmb_kill_tooltip();
        bmb_parse_descriptor(button, state);
        return true;
    case BMBM_SET_BITMAP:
        if (wparam == 0)
            state->normal_bitmap = reinterpret_cast<HBITMAP>(lparam);
        else
            state->disabled_bitmap = reinterpret_cast<HBITMAP>(lparam);
        InvalidateRect(button, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

}  // namespace

// Null until WM_CREATE has stored the state, and again after WM_DESTROY. Valid for windows of the
// button class alone, as the tooltip class reserves no extra bytes.
BitmapButtonState* bmb_state(HWND button) {
    return reinterpret_cast<BitmapButtonState*>(GetWindowLongPtrA(button, 0));
}

extern "C" LRESULT CALLBACK BMBUTTON_PROC(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return on_create(button, wparam, lparam);
    case WM_DESTROY:
        destroy_state(button, bmb_state(button));
        break;
    case WM_GETDLGCODE:
        // Without DLGC_WANTCHARS a dialog would keep typed characters for itself, and neither the
        // space click nor BMBN_CHAR would work.
        return DLGC_BUTTON | DLGC_WANTCHARS;
    case BMBM_KILL_TIP:
        bmb_kill_tooltip();
        return 0;
    default: {
        BitmapButtonState* state = bmb_state(button);
        LRESULT result = 0;
        if (state && with_state(button, state, message, wparam, lparam, &result)) return result;
        break;
    }
    }
    return DefWindowProcA(button, message, wparam, lparam);
}

BOOL bmb_register_classes(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BMBUTTON_PROC;
    // Room for the state pointer; Windows zeroes it, so bmb_state gives null for messages sent
    // before WM_CREATE.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = BMB_CLASS;
    if (!RegisterClassA(&wc)) return FALSE;
    wc.lpfnWndProc = FBH_PROC;
    wc.cbWndExtra = 0;
    wc.lpszClassName = BMB_TIP_CLASS;
    return RegisterClassA(&wc) != 0;
}

BOOL bmb_unregister_class(HINSTANCE instance) { return UnregisterClassA(BMB_CLASS, instance); }

// Returns null without a parent or placeholder. The placeholder lends its place, size and, with no
// descriptor, up to 134 characters of text; it is neither hidden nor destroyed here.
HWND bmb_create_over(HWND placeholder, HWND parent, uint16_t id, const char* descriptor, HINSTANCE module) {
    if (!parent || !placeholder) return nullptr;
    char own_text[135] = "";
    if (!descriptor) {
        GetWindowTextA(placeholder, own_text, sizeof own_text);
        descriptor = own_text;
    }
    RECT r{}, parent_rect{}, client{};
    GetWindowRect(placeholder, &r);
    GetWindowRect(parent, &parent_rect);
    GetClientRect(placeholder, &client);
    int x = r.left - parent_rect.left;
    int y = r.top - parent_rect.top;
    // Child positions count from the client area, while the differences above count from the
    // parent's outer corner. With a caption of 23 and a frame of 3, an offset of (30, 50) becomes
    // (27, 24).
    if ((GetWindowLongA(parent, GWL_STYLE) & WS_CAPTION) && !dlg_splash_flag) {
        y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
        x -= GetSystemMetrics(SM_CXDLGFRAME);
    }
    DWORD style = WS_CHILD | WS_VISIBLE;
    // The bit is a request and not part of the id: 0x4065 creates button 0x65 without a tab stop.
    if (id & 0x4000)
        id &= static_cast<uint16_t>(~0x4000);
    else
        style |= WS_TABSTOP;
    // CreateWindowExA sends WM_CREATE before it returns, so on_create can read the module here. It
    // is cleared afterwards so that buttons created in other ways get the default module.
    bmb_module.creation_module = module;
    HWND button = CreateWindowExA(0, BMB_CLASS, descriptor, style, x, y, client.right, client.bottom, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), dlg_resource_module(), nullptr);
    bmb_module.creation_module = nullptr;
    return button;
}

HWND bmb_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t new_id) {
    if (!dialog) return nullptr;
    // A placeholder id not found in the dialog gives a null window, which bmb_create_over turns
    // into a null result.
    return bmb_create_over(GetDlgItem(dialog, placeholder_id), dialog, new_id, nullptr, nullptr);
}

// The handle is stored as it is; a font replaced here is not deleted, and existing buttons are not
// repainted.
void bmb_set_font(HFONT font) { bmb_module.font = font; }
HFONT bmb_get_font() { return bmb_module.font; }
void bmb_clear_last() { bmb_module.last_button = nullptr; }

uint16_t bmb_set_tooltip_mask(uint16_t mask) {
    const uint16_t previous = bmb_module.tooltip_mask;
    bmb_module.tooltip_mask = mask;
    return previous;
}

HWND bmb_tooltip_window() { return bmb_module.tooltip; }
HWND bmb_hovered_button() { return bmb_module.hovered_button; }

void bmb_reset_module_state() {
    // The tooltip goes first, as wiping the module would lose its handle. The hovered button is
    // then cleared before the capture is released, so no leave message reaches the parent. The
    // font survives the reset.
    bmb_kill_tooltip();
    const HWND hovered = bmb_module.hovered_button;
    bmb_module.hovered_button = nullptr;
    if (hovered && GetCapture() == hovered) ReleaseCapture();
    const HFONT font = bmb_module.font;
    bmb_module = BmbModule{};
    bmb_module.font = font;
}
