// The list control test fixture (see listsel_fixture.h).
#include "listsel_fixture.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "winctl_testkit.h"

namespace winctl_test {

// Hosts a real list control in a parent window and connects both to the running test. The window
// procedure and the injected clock, key and cursor functions are free functions, so they reach the
// test through `active`, which SetUp sets first and TearDown clears last. The answer fields and
// the list have to be ready before create(), because the control asks for them with LSN_SETUP.
// Input helpers use SendMessageA, so the resulting notices are already in `notices` when they
// return, and take_notices() empties it for the next step.
ListControlTest* ListControlTest::active = nullptr;

namespace {

const char* code_name(UINT code) {
    switch (code) {
    case LSN_SETUP: return "LSN_SETUP";
    case LSN_KEY: return "LSN_KEY";
    case LSN_FOCUS: return "LSN_FOCUS";
    case LSN_SELCHANGE: return "LSN_SELCHANGE";
    case LSN_DROP: return "LSN_DROP";
    case LSN_DRAG_CURSOR: return "LSN_DRAG_CURSOR";
    case LSN_DBLCLK: return "LSN_DBLCLK";
    case LSN_PAINT: return "LSN_PAINT";
    case LSN_RBUTTON: return "LSN_RBUTTON";
    default: return "?";
    }
}

LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ListControlTest* t = ListControlTest::active;
    // Relies on LSN_SETUP being the lowest and LSN_RBUTTON the highest notification code; one
    // outside that range would get default handling and never be recorded.
    if (!t || message < LSN_SETUP || message > LSN_RBUTTON) return DefWindowProcA(window, message, wparam, lparam);
    switch (message) {
    case LSN_SETUP: {
        auto* setup = reinterpret_cast<ListSelectSetup*>(lparam);
        setup->list = t->list_answer;
        setup->row_height = t->row_height_answer;
        setup->draw = t->draw_answer;
        setup->style = t->style_answer;
        setup->font = t->font_answer;
        // A marker value: recording_painter expects it back on each draw, which shows that the
        // control passes it through.
        setup->user = 0x5A5A;
        return 0;
    }
    case LSN_PAINT:
        // Counted apart from `notices`, so repaints, whose number depends on the window system,
        // cannot upset an expected sequence.
        ++t->paint_notices;
        return t->paint_answer;
    case LSN_DRAG_CURSOR:
        t->notices.push_back({message, wparam, lparam});
        return reinterpret_cast<LRESULT>(t->drag_answer);
    case LSN_KEY:
    case LSN_FOCUS:
    case LSN_SELCHANGE:
    case LSN_DROP:
    case LSN_DBLCLK:
    case LSN_RBUTTON:
        t->notices.push_back({message, wparam, lparam});
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

DWORD injected_tick() { return ListControlTest::active ? ListControlTest::active->now : 0; }

SHORT injected_key(int vk) {
    ListControlTest* t = ListControlTest::active;
    return t && t->keys_down.count(vk) ? static_cast<SHORT>(0x8000) : 0;
}

void injected_cursor(POINT* out) {
    ListControlTest* t = ListControlTest::active;
    *out = t ? t->pointer : POINT{};
}

void register_once() {
    // Window classes last for the whole process, not for one test, so a second registration would
    // fail.
    static bool done = false;
    if (done) return;
    lsel_register_classes(GetModuleHandleA(nullptr));
    WNDCLASSA wc{};
    wc.lpfnWndProc = parent_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "WinctlListParent";
    RegisterClassA(&wc);
    done = true;
}

}  // namespace

std::string describe(const std::vector<Notice>& notices) {
    std::ostringstream out;
    // Hex shows the packing of LSN_KEY at sight: VK_UP, 0x26, prints as wParam=0x2600.
    for (const Notice& n : notices)
        out << "  " << code_name(n.code) << " wParam=0x" << std::hex << n.wparam << " lParam=0x" << n.lparam
            << std::dec << "\n";
    return notices.empty() ? "  (none)\n" : out.str();
}

void recording_painter(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user) {
    if (ListControlTest::active) ListControlTest::active->draws.push_back({node ? node->index : 0, selected, *row});
    EXPECT_EQ(user, 0x5A5A);
    lsel_draw_text_item(node, dc, row, selected, user);
}

void ListControlTest::SetUp() {
    active = this;
    register_once();
    // The key anchor and the last click time are globals, so state could otherwise carry over
    // between tests.
    lsel_reset_library_state();
    lsel_tick_source = injected_tick;
    lsel_async_key_source = injected_key;
    lsel_cursor_source = injected_cursor;
    draw_answer = recording_painter;
}

void ListControlTest::TearDown() {
    // The control reads the list's nodes, so its window goes before the nodes are freed. A test
    // that destroys the parent itself sets `parent` to null to skip this.
    if (parent) DestroyWindow(parent);
    pump_messages();
    list_clear(&list);
    lsel_use_platform_sources();
    active = nullptr;
}

void ListControlTest::make_items(int n) {
    list_init(&list, ITEM_SIZE, LIST_MODE_COPY, 0);
    for (int i = 1; i <= n; ++i) {
        char item[ITEM_SIZE] = {};
        std::snprintf(item, sizeof item, "Item %02d", i);
        list_append(&list, item);
    }
}

void ListControlTest::make_items(std::initializer_list<const char*> texts) {
    list_init(&list, ITEM_SIZE, LIST_MODE_COPY, 0);
    for (const char* text : texts) {
        char item[ITEM_SIZE] = {};
        std::snprintf(item, sizeof item, "%s", text);
        list_append(&list, item);
    }
}

HWND ListControlTest::create(uint16_t style, int w, int h, int16_t row_height) {
    style_answer = style;
    row_height_answer = row_height;
    // The extra 60 and 80 pixels make room for the frame, the caption and the control's offset of
    // 10.
    parent = CreateWindowExA(0, "WinctlListParent", "list test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, w + 60,
                             h + 80, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    control = CreateWindowExA(0, LSEL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(parent);
    pump_messages();
    return control;
}

ListNode* ListControlTest::node(int index) {
    ListHeader* record = &list;
    return lsel_find_node(&record, static_cast<int16_t>(index));
}

std::vector<int> ListControlTest::selected_rows() {
    std::vector<int> rows;
    for (ListNode* n = list.head; n; n = n->next)
        if (n->flags & LIST_NODE_SELECTED) rows.push_back(n->index);
    return rows;
}

std::vector<int> ListControlTest::caret_rows() {
    std::vector<int> rows;
    for (ListNode* n = list.head; n; n = n->next)
        if (n->flags & LIST_NODE_CARET) rows.push_back(n->index);
    return rows;
}

void ListControlTest::set_selected(std::initializer_list<int> rows) {
    // Writes the nodes directly: the control is not told, so nothing is repainted or reported, and
    // the caret bits stay.
    for (ListNode* n = list.head; n; n = n->next) n->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
    for (int r : rows)
        if (ListNode* n = node(r)) n->flags |= LIST_NODE_SELECTED;
}

std::vector<Notice> ListControlTest::take_notices() {
    std::vector<Notice> taken;
    taken.swap(notices);
    return taken;
}

void ListControlTest::expect_notices(const std::vector<Notice>& expected) {
    // Taken before the comparison, so a mismatch does not spill into the next call.
    std::vector<Notice> actual = take_notices();
    EXPECT_EQ(actual, expected) << "expected:\n" << describe(expected) << "actual:\n" << describe(actual);
}

int ListControlTest::row_y(int index) {
    const ListSelectState* s = state();
    // With border 2, top 1 and row height 16, row 3 gives 2 + 2 * 16 + 8 = 42.
    return s->border + (index - s->top) * s->row_height + s->row_height / 2;
}

namespace {

void set_mod_keys(std::set<int>& keys, WPARAM mods) {
    keys.erase(VK_SHIFT);
    keys.erase(VK_CONTROL);
    if (mods & MK_SHIFT) keys.insert(VK_SHIFT);
    if (mods & MK_CONTROL) keys.insert(VK_CONTROL);
}

}  // namespace

void ListControlTest::press(int x, int y, WPARAM mods) {
    // Set before the message, since the handler runs inside SendMessageA. The modifiers then stay
    // down until another input helper changes them, so they hold between the steps of a drag.
    set_mod_keys(keys_down, mods);
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON | mods, MAKELPARAM(x, y));
}

void ListControlTest::move(int x, int y, WPARAM mods) {
    set_mod_keys(keys_down, mods);
    SendMessageA(control, WM_MOUSEMOVE, MK_LBUTTON | mods, MAKELPARAM(x, y));
}

void ListControlTest::release(int x, int y, WPARAM mods) {
    set_mod_keys(keys_down, mods);
    SendMessageA(control, WM_LBUTTONUP, mods, MAKELPARAM(x, y));
    set_mod_keys(keys_down, 0);
}

void ListControlTest::put_pointer(HWND window, POINT client) {
    pointer = client;
    ClientToScreen(window, &pointer);
}

void ListControlTest::click_row(int index, WPARAM mods) {
    // Computed once, so both halves of the click hit the same point even if the press scrolls the
    // list.
    const int y = row_y(index);
    press(20, y, mods);
    release(20, y, mods);
    advance_clock(10000);  // well past the double-click time
}

void ListControlTest::key(UINT vk, WPARAM mods) {
    set_mod_keys(keys_down, mods);
    // Sent straight to the control, so no TranslateMessage turns it into WM_CHAR; tests send
    // characters themselves.
    SendMessageA(control, WM_KEYDOWN, vk, 1);
    set_mod_keys(keys_down, 0);
}

void ListControlTest::give_focus() {
    SetFocus(control);
    pump_messages();
}

}  // namespace winctl_test
