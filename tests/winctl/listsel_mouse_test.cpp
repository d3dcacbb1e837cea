// The list control's mouse: clicks by style and modifier, the synthesized
// double click (also across controls), sweeping, dragging and dropping, the
// right button, and type-ahead.
#include <cstring>

#include "listsel_fixture.h"
#include "winctl_testkit.h"

using namespace winctl_test;

using ListMouse = ListControlTest;

namespace {

Notice selchange(int row) { return {LSN_SELCHANGE, static_cast<WPARAM>(static_cast<INT_PTR>(row)), 0}; }

}  // namespace

TEST_F(ListMouse, ExtendedClicksByModifier) {
    struct Step {
        int row;
        WPARAM mods;
        std::vector<int> selected;
    };
    struct Case {
        const char* what;
        std::vector<int> before;
        std::vector<Step> steps;
    } cases[] = {
        {"a click on an unselected row selects only it", {1, 4}, {{3, 0, {3}}}},
        {"a click on a selected row clears the whole selection", {2, 3}, {{3, 0, {}}}},
        {"ctrl+click toggles", {2}, {{4, MK_CONTROL, {2, 4}}, {2, MK_CONTROL, {4}}, {2, MK_CONTROL, {2, 4}}}},
        {"shift+click selects exactly anchor..row", {7}, {{2, 0, {2}}, {5, MK_SHIFT, {2, 3, 4, 5}}, {1, MK_SHIFT, {1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(8);
        for (int r : c.before) node(r)->flags |= LIST_NODE_SELECTED;
        create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_3D, 200, 160, 16);
        give_focus();
        take_notices();
        for (const Step& s : c.steps) {
            click_row(s.row, s.mods);
            EXPECT_EQ(selected_rows(), s.selected) << "after row " << s.row;
            EXPECT_EQ(caret_rows(), std::vector<int>{s.row});
            expect_notices({selchange(s.row)});
        }
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

TEST_F(ListMouse, ClicksInOtherStyles) {
    struct Case {
        const char* what;
        uint16_t style;
        std::vector<int> after_row3;
        std::vector<int> after_row3_again;
    } cases[] = {
        {"single-select", LSEL_BORDER, {3}, {3}},
        {"multi-select without extended toggles", LSEL_BORDER | LSEL_MULTI, {1, 3}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(5);
        create(c.style);
        give_focus();
        click_row(3);
        EXPECT_EQ(selected_rows(), c.after_row3);
        click_row(3);
        EXPECT_EQ(selected_rows(), c.after_row3_again);
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

TEST_F(ListMouse, SynthesizedDoubleClick) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
    give_focus();
    take_notices();
    const int y = row_y(2);
    const LPARAM at = MAKELPARAM(20, y);
    press(20, y);
    release(20, y);
    expect_notices({selchange(2)});
    EXPECT_EQ(lsel_last_click, static_cast<uint32_t>(at));
    advance_clock(GetDoubleClickTime() - 1);
    press(20, y);
    release(20, y);  // the release of a double click does nothing
    expect_notices({{LSN_DBLCLK, MK_LBUTTON, reinterpret_cast<LPARAM>(node(2))}});
    EXPECT_EQ(state()->last_index, 2);
    advance_clock(100);
    press(20, y);
    release(20, y);
    expect_notices({{LSN_DBLCLK, MK_LBUTTON, reinterpret_cast<LPARAM>(node(2))}});
    // After the double-click time a press is a click again.
    advance_clock(GetDoubleClickTime());
    press(20, y);
    release(20, y);
    EXPECT_EQ(take_notices().size(), 1u);
    // Within the time but on another row: a click.
    advance_clock(10);
    press(20, row_y(4));
    release(20, row_y(4));
    expect_notices({selchange(4)});
    EXPECT_EQ(selected_rows(), std::vector<int>{4});
}

TEST_F(ListMouse, DoubleClickStateIsSharedBetweenControls) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
    HWND first = control;
    HWND second = CreateWindowExA(0, LSEL_CLASS, "", WS_CHILD | WS_VISIBLE, 220, 10, 150, 100, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(102)), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(second, nullptr);
    give_focus();
    take_notices();
    const int y = row_y(3);
    press(20, y);
    release(20, y);
    take_notices();
    advance_clock(50);
    control = second;
    press(20, y);
    release(20, y);
    expect_notices({{LSN_DBLCLK, MK_LBUTTON, reinterpret_cast<LPARAM>(node(3))}});
    control = first;
}

TEST_F(ListMouse, ReleaseBelowTheLastRowReportsRowZero) {
    make_items(3);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED, 200, 160, 16);
    give_focus();
    take_notices();
    press(20, row_y(2));
    release(20, 150);
    expect_notices({selchange(0)});
    EXPECT_EQ(selected_rows(), std::vector<int>{2});
    // A press outside the rows starts nothing; its release is ignored.
    advance_clock(10000);
    press(20, 150);
    release(20, 150);
    expect_notices({});
    // A press on the scroll bar column is left alone.
    press(200 - GetSystemMetrics(SM_CXVSCROLL) + 1, row_y(1));
    EXPECT_FALSE(lsel_pressed);
}

TEST_F(ListMouse, SweepTogglesRowsBetweenThePressAndThePointer) {
    make_items(10);
    create(LSEL_BORDER | LSEL_MULTI, 200, 160, 16);  // multi without extended sweeps
    give_focus();
    set_selected({});
    take_notices();
    press(20, row_y(2));
    move(20, row_y(5));
    EXPECT_EQ(selected_rows(), (std::vector<int>{2, 3, 4, 5}));
    move(20, row_y(3));
    EXPECT_EQ(selected_rows(), (std::vector<int>{2, 3}));
    move(20, row_y(2));
    EXPECT_EQ(selected_rows(), (std::vector<int>{2}));
    move(20, row_y(1));
    EXPECT_EQ(selected_rows(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(lsel_swept);
    release(20, row_y(1));
    EXPECT_EQ(selected_rows(), (std::vector<int>{2}));  // the release toggles the row under the pointer
    expect_notices({selchange(1)});
}

// A window that takes the capture during a press ends the press: later moves
// sweep nothing, the release reports nothing, and a drag gives up its cursor.
TEST_F(ListMouse, LosingTheCaptureEndsThePress) {
    struct Case {
        const char* what;
        uint16_t style;
        std::vector<int> selected_by_press;
        std::vector<Notice> on_loss;
    } cases[] = {
        {"a sweeping press", LSEL_BORDER | LSEL_MULTI, {}, {}},
        {"a press that selected its row", LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED, {2}, {selchange(2)}},
        {"a drag", LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_DRAG, {2}, {selchange(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(10);
        create(c.style, 200, 160, 16);
        give_focus();
        set_selected({});
        take_notices();
        advance_clock(10000);
        press(20, row_y(2));
        if (c.style & LSEL_DRAG) {
            move(20, row_y(4));
            ASSERT_TRUE(lsel_dragging);
            take_notices();
        }
        HWND thief = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetCapture(thief);
        EXPECT_FALSE(lsel_pressed);
        EXPECT_FALSE(lsel_dragging);
        expect_notices(c.on_loss);
        move(20, row_y(6));
        release(20, row_y(6));
        EXPECT_EQ(selected_rows(), c.selected_by_press);
        expect_notices({});
        ReleaseCapture();
        DestroyWindow(thief);
    }
}

TEST_F(ListMouse, ShiftSweepInAnExtendedControlScrollsBelow) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI | LSEL_EXTENDED, 200, 100, 16);  // 6 rows
    give_focus();
    take_notices();
    click_row(5);
    press(20, row_y(5), MK_SHIFT);
    move(20, 150, MK_SHIFT);  // below the control: one line down
    EXPECT_EQ(state()->top, 2);
    EXPECT_EQ(lsel_sweep_row, 7);
    EXPECT_EQ(selected_rows(), (std::vector<int>{5, 6, 7}));
    release(20, 150, MK_SHIFT);
    EXPECT_EQ(selected_rows(), (std::vector<int>{5, 6, 7}));
}

TEST_F(ListMouse, DragAsksForCursorsAndDropsOnTheWindowUnderThePointer) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_DRAG, 200, 100, 16);
    give_focus();
    take_notices();
    press(20, row_y(2));
    move(20, row_y(2) + 3);  // still inside the row
    expect_notices({});
    move(20, row_y(4));
    EXPECT_TRUE(lsel_dragging);
    expect_notices({{LSN_DRAG_CURSOR, 1, 0}});
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));
    // Back over the pressed row: abandoned; out again: a new drag.
    move(20, row_y(2));
    EXPECT_FALSE(lsel_dragging);
    move(20, row_y(4));
    expect_notices({{LSN_DRAG_CURSOR, 1, 0}});

    // Released with the pointer over the parent, outside the control: the
    // drop goes to the window under the pointer as the control read it.
    put_pointer(parent, {5, 5});
    release(20, row_y(4));
    EXPECT_FALSE(lsel_dragging);
    EXPECT_EQ(lsel_drop_point.x, pointer.x);
    EXPECT_EQ(lsel_drop_point.y, pointer.y);
    // The window there is the parent, or another test's window lying over it
    // on the shared desktop: never the control.
    HWND target = WindowFromPoint(lsel_drop_point);
    EXPECT_NE(target, control);
    expect_notices({{LSN_DROP, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&lsel_drop_point)}});
    EXPECT_EQ(selected_rows(), std::vector<int>{2});  // a drop changes no selection

    // Dropped on the control itself without LSEL_SELF_DROP: no notification.
    advance_clock(10000);
    press(20, row_y(2));
    move(20, row_y(4));
    take_notices();
    put_pointer(control, {20, row_y(4)});
    release(20, row_y(4));
    target = WindowFromPoint(lsel_drop_point);
    if (target == control) {
        expect_notices({});
    } else {  // another test's window lies over the control
        expect_notices({{LSN_DROP, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&lsel_drop_point)}});
    }
}

TEST_F(ListMouse, RightButton) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int row;
        WPARAM mods;
        std::vector<int> after;
    } cases[] = {
        {"on an unselected row: it becomes the selection", {1}, 3, 0, {3}},
        {"on a selected row: nothing changes", {1, 3}, 3, 0, {1, 3}},
        {"with ctrl while something is selected: nothing changes", {1}, 3, MK_CONTROL, {1}},
        {"with shift while nothing is selected: the row is selected", {}, 4, MK_SHIFT, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(5);
        create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
        give_focus();
        set_selected({});
        for (int r : c.before) node(r)->flags |= LIST_NODE_SELECTED;
        take_notices();
        const LPARAM at = MAKELPARAM(20, row_y(c.row));
        SendMessageA(control, WM_RBUTTONDOWN, MK_RBUTTON | c.mods, at);
        EXPECT_EQ(selected_rows(), c.after);
        expect_notices({{LSN_RBUTTON, MK_RBUTTON | c.mods, at}});
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

TEST_F(ListMouse, TypeaheadPrefixMode) {
    make_items({"Zulu", "alpha", "Abacus", "able", "Baker", "abel"});
    create(LSEL_BORDER);
    give_focus();
    auto text = [](ListNode* n) { return n ? std::string(static_cast<const char*>(n->data)) : std::string("<none>"); };
    EXPECT_EQ(text(lsel_typeahead(control, 'a', 0, 0)), "alpha");
    advance_clock(1500);
    EXPECT_EQ(text(lsel_typeahead(control, 'B', 0, 0)), "Abacus");
    EXPECT_EQ(selected_rows(), std::vector<int>{3});
    EXPECT_EQ(caret_rows(), std::vector<int>{3});
    EXPECT_EQ(text(lsel_typeahead(control, 'x', 0, 0)), "<none>");  // no row begins with "abx"
    EXPECT_STREQ(lsel_typeahead_buf, "aBx");
    EXPECT_EQ(text(lsel_typeahead(control, '\b', 0, 0)), "Abacus");
    advance_clock(2001);
    EXPECT_EQ(text(lsel_typeahead(control, 'b', 0, 0)), "Baker");  // a new text
    EXPECT_EQ(text(lsel_typeahead(control, '-', 0, 0)), "<none>");
    EXPECT_STREQ(lsel_typeahead_buf, "");
    EXPECT_EQ(text(lsel_typeahead(control, '\b', 0, 0)), "<none>");
    // The whole text erased: the head.
    lsel_typeahead(control, 'z', 0, 0);
    EXPECT_EQ(text(lsel_typeahead(control, '\b', 0, 0)), "Zulu");
    // At most 19 characters: the 20th is refused.
    for (int k = 0; k < 19; ++k) lsel_typeahead(control, 'q', 0, 0);
    EXPECT_EQ(std::strlen(lsel_typeahead_buf), 19u);
    EXPECT_EQ(lsel_typeahead(control, 'q', 0, 0), nullptr);
    EXPECT_EQ(std::strlen(lsel_typeahead_buf), 19u);
    // A press empties the text.
    click_row(2);
    EXPECT_STREQ(lsel_typeahead_buf, "");
}

TEST_F(ListMouse, TypeaheadFirstLetterCyclesFromTheLastRow) {
    make_items({"apple", "Banana", "avocado", "blueberry", "Apricot"});
    create(LSEL_BORDER);
    give_focus();
    auto index = [](ListNode* n) { return n ? static_cast<int>(n->index) : 0; };
    EXPECT_EQ(index(lsel_typeahead(control, 'a', 0, 1)), 3);
    EXPECT_EQ(index(lsel_typeahead(control, 'a', 0, 1)), 5);
    EXPECT_EQ(index(lsel_typeahead(control, 'A', 0, 1)), 1);
    EXPECT_EQ(state()->last_index, 1);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    EXPECT_EQ(index(lsel_typeahead(control, 'c', 0, 1)), 0);
    // Read at an offset inside the item.
    EXPECT_EQ(index(lsel_typeahead(control, 'n', 2, 1)), 2);
    // The only row with its letter is the start row itself: refused.
    EXPECT_EQ(index(lsel_typeahead(control, 'n', 2, 1)), 0);
}

TEST_F(ListMouse, SelfDropScrollsWhileDraggingAndMayDropOnTheControl) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI | LSEL_EXTENDED | LSEL_DRAG | LSEL_SELF_DROP, 200, 100, 16);
    give_focus();
    SendMessageA(control, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    take_notices();
    press(20, row_y(6));
    move(20, row_y(8));  // out of the row: the drag starts
    expect_notices({{LSN_DRAG_CURSOR, 1, 0}});
    move(20, -5);  // above the control: one line up, and no way back to abandoning
    EXPECT_EQ(state()->top, 4);
    EXPECT_TRUE(IsRectEmpty(&lsel_click_rect));
    move(20, 120);  // below it
    EXPECT_EQ(state()->top, 5);
    move(20, row_y(6));
    EXPECT_TRUE(lsel_dragging);

    put_pointer(control, {20, row_y(7)});
    release(20, row_y(7));
    const HWND target = WindowFromPoint(lsel_drop_point);  // the control itself, with LSEL_SELF_DROP
    expect_notices({{LSN_DROP, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&lsel_drop_point)}});
}

TEST_F(ListMouse, TypeaheadFirstLetterOnAnEmptyListRefuses) {
    make_items(0);
    create(LSEL_BORDER);
    state()->last_index = 4;
    EXPECT_EQ(lsel_typeahead(control, 'a', 0, 1), nullptr);
    EXPECT_EQ(state()->last_index, 1);
}
