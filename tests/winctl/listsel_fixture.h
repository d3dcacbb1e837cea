// A list control in a parent window that answers LSN_SETUP from the fixture
// and records every notification it receives, in order, so that tests can
// send real keyboard, mouse and scroll messages and compare what the parent
// saw, and the nodes' selection and caret bits, with expected tables. The
// clock, the Ctrl/Shift key state and the pointer's screen position are
// injected, so no test waits on the window system.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "winctl/listsel.h"
#include "winctl/listsel_internal.h"

namespace winctl_test {

struct Notice {
    UINT code;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Notice&) const = default;
};

std::string describe(const std::vector<Notice>& notices);

// One row painter call.
struct DrawCall {
    int index;     // the node's index, 0 for no node
    int selected;  // the state asked for
    RECT row;
};

constexpr int ITEM_SIZE = 32;  // copy-mode items: text inline from byte 0

class ListControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list: n items "Item 01"... or the given texts.
    void make_items(int n);
    void make_items(std::initializer_list<const char*> texts);

    // Creates parent and control (client size w x h at (10, 10) of the
    // parent). row_height 0 lets the control measure its font.
    HWND create(uint16_t style, int w = 200, int h = 100, int16_t row_height = 16);
    ListSelectState* state() const { return lsel_state(control); }
    ListNode* node(int index);

    std::vector<int> selected_rows();
    std::vector<int> caret_rows();
    void set_selected(std::initializer_list<int> rows);

    // Notifications since the last call, LSN_PAINT and LSN_SETUP left out.
    std::vector<Notice> take_notices();
    void expect_notices(const std::vector<Notice>& expected);

    // Input. mods: MK_SHIFT and MK_CONTROL, reflected both in the mouse key
    // state and in the injected asynchronous key state.
    int row_y(int index);  // a y in the middle of a visible row
    void press(int x, int y, WPARAM mods = 0);
    void move(int x, int y, WPARAM mods = 0);
    void release(int x, int y, WPARAM mods = 0);
    void click_row(int index, WPARAM mods = 0);
    void key(UINT vk, WPARAM mods = 0);
    void advance_clock(DWORD ms) { now += ms; }
    // Where the pointer is, in the client coordinates of window.
    void put_pointer(HWND window, POINT client);
    void give_focus();

public:
    // Fixture state, also read by the parent's window procedure.
    static ListControlTest* active;
    ListHeader list{};
    ListHeader* list_answer = &list;  // what LSN_SETUP hands the control
    ListDrawCallback draw_answer = nullptr;
    uint16_t style_answer = 0;
    HFONT font_answer = nullptr;
    int16_t row_height_answer = 16;
    LRESULT paint_answer = 0;
    const char* drag_answer = nullptr;
    std::vector<Notice> notices;
    std::vector<DrawCall> draws;
    int paint_notices = 0;
    DWORD now = 1000000;
    std::set<int> keys_down;
    POINT pointer{};  // screen position the control reads for a drop
    HWND parent = nullptr;
    HWND control = nullptr;
};

// Row painter that records its calls and paints with the library colours.
void recording_painter(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user);

}  // namespace winctl_test
