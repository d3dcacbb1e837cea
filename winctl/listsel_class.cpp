// The list control's class: registration, creation over a placeholder, the
// state record's life, the library-wide variables and the window procedure
// that hands each message to its handler.
#include <windowsx.h>

#include <cstdlib>

#include "winctl/dlg_shared.h"
#include "winctl/frame3d.h"
#include "winctl/listsel_internal.h"
#include "winctl/placeholder.h"

// ---- Library-wide state ----
uint32_t lsel_last_click = 0;
// The variables from here on exist once for the whole library, not once per control, so the
// handlers of every list control see the same values.
bool lsel_pressed = false;
int16_t lsel_down_row = 0;
int16_t lsel_sweep_row = 0;
RECT lsel_click_rect = {};
bool lsel_in_row = false;
bool lsel_swept = false;
bool lsel_press_selected = false;
bool lsel_dragging = false;
HCURSOR lsel_drag_cursor[2] = {};
bool lsel_alt_cursor = false;
POINT lsel_drop_point = {};
DWORD lsel_last_press_tick = 0;
// Starts at -1 rather than 0, because 0 already means "no row" for the caret.
int16_t lsel_key_anchor = -1;
char lsel_typeahead_buf[LSEL_TYPEAHEAD_SIZE] = {};
DWORD lsel_typeahead_tick = 0;

namespace {

DWORD platform_tick() { return GetTickCount(); }
SHORT platform_async_key(int vk) { return GetAsyncKeyState(vk); }
// A failed query yields the point 0,0, so callers never read an uninitialised position.
void platform_cursor(POINT* out) {
    if (!GetCursorPos(out)) *out = POINT{};
}

// The instance the class was registered with; controls are created with it.
HINSTANCE lsel_instance = nullptr;

// Arrows and characters come to the control, while Tab and Enter stay with the dialog for moving
// the focus and the default button.
constexpr LRESULT LSEL_DLG_CODE = DLGC_WANTARROWS | DLGC_WANTCHARS;  // 0x0081

}  // namespace

// Time, key state and cursor position are read through these pointers so that they can be
// replaced; lsel_use_platform_sources puts the system functions back for all controls at once.
DWORD (*lsel_tick_source)() = platform_tick;
SHORT (*lsel_async_key_source)(int vk) = platform_async_key;
void (*lsel_cursor_source)(POINT* out) = platform_cursor;

void lsel_use_platform_sources() {
    lsel_tick_source = platform_tick;
    lsel_async_key_source = platform_async_key;
    lsel_cursor_source = platform_cursor;
}

// Returns the shared variables to their start values. The state records of existing controls and
// the three source pointers are not touched.
void lsel_reset_library_state() {
    lsel_last_click = 0;
    lsel_pressed = false;
    lsel_down_row = 0;
    lsel_sweep_row = 0;
    lsel_click_rect = RECT{};
    lsel_in_row = false;
    lsel_swept = false;
    lsel_press_selected = false;
    lsel_dragging = false;
    lsel_drag_cursor[0] = lsel_drag_cursor[1] = nullptr;
    lsel_alt_cursor = false;
    lsel_drop_point = POINT{};
    lsel_last_press_tick = 0;
    lsel_key_anchor = -1;
    lsel_typeahead_buf[0] = '\0';
    lsel_typeahead_tick = 0;
}

// NULL before WM_CREATE has stored the record and again after WM_DESTROY; the window procedure
// then leaves messages to default processing.
ListSelectState* lsel_state(HWND control) {
    return reinterpret_cast<ListSelectState*>(GetWindowLongPtrA(control, 0));
}

// SendMessageA waits for the parent, so its answer, and whatever it wrote through lparam, is ready
// on return.
LRESULT lsel_notify(HWND control, UINT code, WPARAM wparam, LPARAM lparam) {
    return SendMessageA(GetParent(control), code, wparam, lparam);
}

int32_t lsel_count(const ListSelectState* state) {
    return state && state->list ? state->list->count : 0;
}

// The list class comes first, and its failure skips the panel class. FALSE can therefore also mean
// that the list class is registered and only the panel class failed.
BOOL lsel_register_classes(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = 0;  // no CS_DBLCLKS: the control makes its own double clicks
    wc.lpfnWndProc = LISTSELECT_PROC;
    // Must hold a full pointer, since Get/SetWindowLongPtrA at offset 0 access that many bytes.
    wc.cbWndExtra = sizeof(LONG_PTR);  // the ListSelectState pointer, window long 0
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = LSEL_CLASS;
    if (!RegisterClassA(&wc)) return FALSE;
    lsel_instance = instance;
    return frame3d_register_class(instance);
}

// Fails while a window of the class still exists. The sunken panel class is not unregistered here.
BOOL lsel_unregister_class(HINSTANCE instance) { return UnregisterClassA(LSEL_CLASS, instance); }

HWND lsel_create_over_item(HWND dialog, uint16_t placeholder_id, uint16_t new_id, int keep_class_brush) {
    if (!dialog) return nullptr;
    HWND placeholder = GetDlgItem(dialog, placeholder_id);
    RECT place{};
    if (!placeholder || !placeholder_position(placeholder, dialog, &place)) return nullptr;
    // place.right and place.bottom serve as width and height, not as coordinates. WM_CREATE runs
    // inside this call, so the parent receives LSN_SETUP before it has the returned handle and has
    // to recognise the control by new_id.
    HWND control = CreateWindowExA(0, LSEL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left, place.top,
                                   place.right, place.bottom, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(new_id)),
                                   lsel_instance ? lsel_instance : dlg_resource_module(), nullptr);
    // The brush belongs to the class, so list controls that already exist also use white the next
    // time their background is erased. A stock brush needs no deletion.
    if (control && !keep_class_brush)
        SetClassLongPtrA(control, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
    return control;
}

uint16_t lsel_count_selected(const ListHeader* list) {
    if (!list) return 0;
    uint16_t selected = 0;
    for (const ListNode* node = list->head; node; node = node->next)
        if (node->flags & LIST_NODE_SELECTED) ++selected;
    return selected;
}

// Reads the list pointer from the start of the record, which is why both ListSelectState and
// ListSelectSetup, with list as their first field, can be passed.
ListNode* lsel_find_node(const void* record, int16_t index) {
    if (!record) return nullptr;
    const ListHeader* list = *static_cast<ListHeader* const*>(record);
    if (!list) return nullptr;
    for (ListNode* node = list->head; node; node = node->next)
        if (node->index == static_cast<uint16_t>(index)) return node;
    return nullptr;
}

namespace {

void copy_setup(ListSelectState* state, const ListSelectSetup* setup) {
    state->font = setup->font;
    state->user = setup->user;
    state->style = setup->style;
    // Gives 0 to 2: style 0x0101 has both bits and yields 2, 0x0100 alone yields 1.
    state->border = static_cast<int16_t>(((setup->style & LSEL_BORDER) ? 1 : 0) + ((setup->style & LSEL_3D) ? 1 : 0));
}

// Creation: the state record, the parent's set-up, scroll bars and the first
// selection. A control whose state or set-up record cannot be allocated, or
// whose parent gives no list, stays inert.
LRESULT on_create(HWND control, WPARAM wparam, LPARAM lparam) {
    auto* state = static_cast<ListSelectState*>(std::calloc(1, sizeof(ListSelectState)));
    if (!state) return 0;
    // Stored before any message is sent, because the window procedure looks the record up here.
    // Otherwise LSM_MEASURE below would end in default processing and row_height would stay 0.
    SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(state));
    auto* setup = static_cast<ListSelectSetup*>(std::calloc(1, sizeof(ListSelectSetup)));
    // Returning 0 from WM_CREATE lets the window come into being; -1 would destroy it.
    if (!setup) return 0;  // behaves as a control that was given no list
    // The parent fills the record during this call and must not keep the pointer, since it is
    // freed before creation ends.
    lsel_notify(control, LSN_SETUP, static_cast<WPARAM>(GetDlgCtrlID(control)), reinterpret_cast<LPARAM>(setup));
    // Style, border and font are kept also without a list: such a control
    // still paints its border.
    copy_setup(state, setup);
    state->list = setup->list;
    if (!state->list) {
        std::free(setup);
        return 0;
    }
    // Rows count from 1, so caret, anchor and top start at the first row even when the list is
    // empty.
    state->current = state->anchor = 1;
    state->row_height = setup->row_height;
    // Runs after copy_setup, so the font the parent chose is already in the state when the row
    // height is measured.
    if (state->row_height == 0) SendMessageA(control, LSM_MEASURE, 0, 0);
    state->draw = setup->draw ? setup->draw : lsel_default_draw_item;
    state->top = 1;
    lsel_create_scrollbars(control, state);
    // A selection the parent has already made is kept. Otherwise the head node is selected by
    // setting its flag directly, without sending LSN_SELCHANGE from here. With LSEL_FOLLOW_CARET
    // at 1 this applies to multiple selection too; at 0 such lists would start with nothing
    // selected.
    if (state->list->head && lsel_count_selected(state->list) == 0 && (LSEL_FOLLOW_CARET || !(state->style & LSEL_MULTI)))
        state->list->head->flags |= LIST_NODE_SELECTED;
    std::free(setup);
    return DefWindowProcA(control, WM_CREATE, wparam, lparam);
}

// Frees only the record; the list belongs to the parent. Clearing the window long matters because
// WM_NCDESTROY still follows and would otherwise find a dangling pointer.
void on_destroy(HWND control) {
    std::free(lsel_state(control));
    SetWindowLongPtrA(control, 0, 0);
}

// The LSM_ messages; results not stated are 0.
LRESULT on_private(HWND control, ListSelectState* state, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case LSM_CLEAR_CARET: lsel_clear_caret(control, state, wparam); return 0;
    case LSM_SET_CARET: lsel_set_caret(control, state); return 0;
    case LSM_MEASURE: lsel_measure(control, state); return 0;
    case LSM_UPDATE_SCROLL: lsel_update_scroll(control, state); return 0;
    case LSM_REFRESH: lsel_refresh(control, state, wparam); return 0;
    case LSM_SET_LIST: return lsel_set_list(control, state, reinterpret_cast<ListHeader*>(lparam));
    case LSM_SELECT: lsel_select(control, state, wparam, reinterpret_cast<ListNode*>(lparam)); return 0;
    case LSM_SET_FONT: lsel_set_font(control, state, reinterpret_cast<HFONT>(wparam), lparam != 0); return 0;
    // Converts the scroll position to an offset: hpos 5 gives 100, and the maximum of 99 gives
    // 1980.
    case LSM_GET_HOFFSET: return static_cast<LRESULT>(static_cast<int32_t>(state->hpos) * LSEL_HSTEP);
    case LSM_REDRAW_ITEM:
        return lsel_redraw_item(control, state, static_cast<int16_t>(wparam), reinterpret_cast<ListNode*>(lparam));
    // Notification codes lie in the same number range, so one sent to the control itself ends up
    // here.
    default: return DefWindowProcA(control, message, wparam, lparam);
    }
}

}  // namespace

extern "C" LRESULT CALLBACK LISTSELECT_PROC(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
    // Handled before the lookup because no state record exists yet.
    if (message == WM_CREATE) return on_create(control, wparam, lparam);
    ListSelectState* state = lsel_state(control);
    if (!state) return DefWindowProcA(control, message, wparam, lparam);
    switch (message) {
    case WM_DESTROY:
        // state is dangling after this call; the break leads to default processing, which does not
        // use it.
        on_destroy(control);
        break;
    case WM_SIZE:
        if (state->list) lsel_on_size(control, state, LOWORD(lparam), HIWORD(lparam));
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return lsel_on_focus(control, state, message, wparam, lparam);
    case WM_PAINT:
        // A nonzero result asks for default processing, which validates the update region; zero
        // means the painting is finished.
        if (lsel_on_paint(control, state)) break;
        return 0;
    case WM_SETFONT:
        if (!(state->style & LSEL_KEEP_FONT)) lsel_set_font(control, state, reinterpret_cast<HFONT>(wparam), lparam != 0);
        break;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
        return LSEL_DLG_CODE;
    // Key, character and mouse handlers are called without a list test here, so they can receive a
    // state whose list is NULL.
    case WM_KEYDOWN:
        return lsel_on_keydown(control, state, wparam, lparam);
    case WM_CHAR:
        return lsel_on_char(control, state, wparam, lparam);
    case WM_SYSCHAR:
        if (!state->list) break;
        return lsel_on_syschar(control, wparam, lparam);
    case WM_VSCROLL:
        if (!state->list) break;
        // HIWORD is unsigned; the cast gives the handler a signed 16-bit thumb position.
        lsel_on_vscroll(control, state, LOWORD(wparam), static_cast<int16_t>(HIWORD(wparam)));
        return 0;
    case WM_HSCROLL:
        if (!state->list) break;
        lsel_on_hscroll(control, state, LOWORD(wparam), static_cast<int16_t>(HIWORD(wparam)));
        return 0;
    case WM_LBUTTONDOWN:
        return lsel_on_lbuttondown(control, state, wparam, lparam);
    case WM_MOUSEMOVE:
        return lsel_on_mousemove(control, state, wparam, lparam);
    case WM_LBUTTONUP:
        return lsel_on_lbuttonup(control, state, wparam, lparam);
    case WM_CAPTURECHANGED:
        lsel_on_capture_lost(control, state, lparam);
        break;
    case WM_LBUTTONDBLCLK:
        return lsel_on_lbuttondblclk(control, state, wparam, lparam);
    case WM_RBUTTONDOWN:
        return lsel_on_rbuttondown(control, state, wparam, lparam);
    default:
        // Covers 0x648 to 0x65A. The test comes after the state lookup, so these messages have no
        // effect on a control without a record.
        if (message >= LSM_CLEAR_CARET && message <= LSN_RBUTTON) return on_private(control, state, message, wparam, lparam);
        break;
    }
    return DefWindowProcA(control, message, wparam, lparam);
}
