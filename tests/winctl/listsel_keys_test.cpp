// The list control's keyboard, focus and the parent's caret and selection
// messages: notification sequences and the nodes' bits after each step.
#include "listsel_fixture.h"

using namespace winctl_test;

using ListKeys = ListControlTest;

namespace {

// Sends key, character, focus and LSM_ messages to a control and checks the recorded notices, the
// nodes' bits and the fields of state() along the way. Where the LSN_FOCUS caused by give_focus()
// is not the subject, take_notices() drains it first. When a key moves the selection,
// LSN_SELCHANGE arrives before LSN_KEY. key_notice() builds the form for virtual keys, with the
// code in the second byte, while WM_CHAR reports a character unshifted, so VK_UP gives 0x2600 and
// a space 0x20.
Notice key_notice(UINT vk) { return {LSN_KEY, static_cast<WPARAM>(vk) << 8, 0}; }
Notice selchange(int row) { return {LSN_SELCHANGE, static_cast<WPARAM>(row), 0}; }

}  // namespace

TEST_F(ListKeys, FocusMarksAndUnmarksTheCaret) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI);
    give_focus();
    expect_notices({{LSN_FOCUS, WM_SETFOCUS, reinterpret_cast<LPARAM>(control)}});
    EXPECT_EQ(state()->has_focus, 1);
    EXPECT_EQ(caret_rows(), std::vector<int>{1});
    SetFocus(parent);
    expect_notices({{LSN_FOCUS, WM_KILLFOCUS, reinterpret_cast<LPARAM>(control)}});
    EXPECT_EQ(state()->has_focus, 0);
    EXPECT_EQ(caret_rows(), std::vector<int>{});
    // No change of state: default processing only, no notification.
    SendMessageA(control, WM_KILLFOCUS, 0, 0);
    expect_notices({});
}

TEST_F(ListKeys, UpOnTheFirstRowOnlyReportsTheKey) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI);
    give_focus();
    take_notices();
    key(VK_UP);
    expect_notices({key_notice(VK_UP)});
    EXPECT_EQ(key_notice(VK_UP).wparam, 0x2600u);
    // Row 1 was selected at creation, as no node was; with nowhere to go, the key causes no
    // LSN_SELCHANGE.
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    EXPECT_EQ(state()->current, 1);
}

TEST_F(ListKeys, PageDownMovesToTheLastVisibleRowThenScrolls) {
    make_items(20);
    // The 2-pixel border at top and bottom takes 4 pixels: (100 - 4) / 16 = 6.
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI, 200, 100, 16);  // 6 rows
    give_focus();
    // LSM_SELECT with wParam 1 drops the other selections; with 0 it leaves them, unless it has to
    // scroll. It sends no notice itself.
    SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node(3)));
    take_notices();
    key(VK_NEXT);
    EXPECT_EQ(state()->current, 6);
    EXPECT_EQ(state()->top, 1);
    expect_notices({selchange(6), key_notice(VK_NEXT)});
    // The caret is already on the last visible row, so the view moves by rows - 1 = 5: the old
    // bottom row 6 becomes the top and the caret lands on row 11.
    key(VK_NEXT);
    EXPECT_EQ(state()->top, 6);
    EXPECT_EQ(state()->current, 11);
    EXPECT_EQ(selected_rows(), std::vector<int>{11});
    EXPECT_EQ(caret_rows(), std::vector<int>{11});
    EXPECT_EQ(GetScrollPos(state()->vscroll, SB_CTL), 6);
    expect_notices({selchange(11), key_notice(VK_NEXT)});
    key(VK_PRIOR);
    EXPECT_EQ(state()->current, 6);
    EXPECT_EQ(state()->top, 6);
    key(VK_PRIOR);
    EXPECT_EQ(state()->top, 1);
    EXPECT_EQ(state()->current, 1);
    EXPECT_EQ(state()->last_index, 1);
}

TEST_F(ListKeys, ArrowsScrollOneRowAtTheEdges) {
    make_items(10);
    create(LSEL_BORDER | LSEL_3D, 200, 100, 16);
    give_focus();
    for (int k = 0; k < 6; ++k) key(VK_DOWN);
    EXPECT_EQ(state()->current, 7);
    EXPECT_EQ(state()->top, 2);
    for (int k = 0; k < 6; ++k) key(VK_UP);
    EXPECT_EQ(state()->current, 1);
    EXPECT_EQ(state()->top, 1);
    // Twelve presses on ten rows: the last three do not move the caret, and the top stops at 10 -
    // 6 + 1 = 5.
    for (int k = 0; k < 12; ++k) key(VK_DOWN);
    EXPECT_EQ(state()->current, 10);
    EXPECT_EQ(state()->top, 5);
    EXPECT_EQ(selected_rows(), std::vector<int>{10});
}

TEST_F(ListKeys, ShiftArrowsExtendSilentlyAndAPlainArrowCollapses) {
    make_items(10);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
    give_focus();
    SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node(4)));
    take_notices();
    // The range runs from the anchor, row 4, to the caret; extending it sends LSN_KEY but no
    // LSN_SELCHANGE.
    key(VK_DOWN, MK_SHIFT);
    key(VK_DOWN, MK_SHIFT);
    EXPECT_EQ(selected_rows(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(caret_rows(), std::vector<int>{6});
    EXPECT_EQ(lsel_key_anchor, 4);
    expect_notices({key_notice(VK_DOWN), key_notice(VK_DOWN)});
    key(VK_UP, MK_SHIFT);
    EXPECT_EQ(selected_rows(), (std::vector<int>{4, 5}));
    // Moves from the caret at row 5, not from the anchor, and ends the range: the anchor becomes
    // -1.
    key(VK_DOWN);
    EXPECT_EQ(selected_rows(), std::vector<int>{6});
    EXPECT_EQ(lsel_key_anchor, -1);
    expect_notices({key_notice(VK_UP), selchange(6), key_notice(VK_DOWN)});
    EXPECT_EQ(lsel_last_click, 0u);
}

TEST_F(ListKeys, CtrlArrowMovesOnlyTheCaret) {
    make_items(10);
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
    give_focus();
    take_notices();
    // Ctrl leaves row 1 selected while the caret goes from 1 to 3; the anchor stays where the
    // movement began.
    key(VK_DOWN, MK_CONTROL);
    key(VK_DOWN, MK_CONTROL);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    EXPECT_EQ(caret_rows(), std::vector<int>{3});
    EXPECT_EQ(lsel_key_anchor, 1);
    expect_notices({key_notice(VK_DOWN), key_notice(VK_DOWN)});
    // The space bar toggles the caret row in a multi-select control.
    SendMessageA(control, WM_CHAR, ' ', 1);
    EXPECT_EQ(selected_rows(), (std::vector<int>{1, 3}));
    expect_notices({selchange(3), {LSN_KEY, ' ', 0}});
    SendMessageA(control, WM_CHAR, ' ', 1);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
}

TEST_F(ListKeys, OtherNavigationKeysOnlyNotifyAndOthersNotAtAll) {
    make_items(5);
    create(LSEL_BORDER);
    give_focus();
    take_notices();
    for (int vk : {VK_DELETE, VK_INSERT, VK_ESCAPE, VK_LEFT, VK_RIGHT}) key(vk);
    for (int vk : {VK_HOME, VK_END, VK_RETURN, int{'A'}}) key(vk);
    expect_notices({key_notice(VK_DELETE), key_notice(VK_INSERT), key_notice(VK_ESCAPE), key_notice(VK_LEFT),
                    key_notice(VK_RIGHT)});
}

TEST_F(ListKeys, EmptyListIgnoresNavigationKeysButReportsCharacters) {
    make_items(0);
    create(LSEL_BORDER | LSEL_MULTI);
    give_focus();
    take_notices();
    key(VK_DOWN);
    // With no caret row to toggle, the space is not even reported, while 'q' still is.
    SendMessageA(control, WM_CHAR, ' ', 1);
    SendMessageA(control, WM_CHAR, 'q', 1);
    expect_notices({{LSN_KEY, 'q', 0}});
}

TEST_F(ListKeys, SpaceInASingleSelectControl) {
    make_items(5);
    create(LSEL_BORDER);
    give_focus();
    take_notices();
    // The caret row is already the selection: nothing at all.
    SendMessageA(control, WM_CHAR, ' ', 1);
    expect_notices({});
    // After Ctrl is irrelevant here: a single-select control moves the selection.
    key(VK_DOWN);
    // Cleared behind the control's back, so that the caret row is unselected and the space has
    // something to select.
    node(2)->flags &= static_cast<uint16_t>(~LIST_NODE_SELECTED);
    take_notices();
    SendMessageA(control, WM_CHAR, ' ', 1);
    EXPECT_EQ(selected_rows(), std::vector<int>{2});
    expect_notices({selchange(2), {LSN_KEY, ' ', 0}});
}

TEST_F(ListKeys, SysCharReportsTheCharacterTimes256) {
    make_items(3);
    create(LSEL_BORDER);
    take_notices();
    // 'F' is 0x46, so 0x4600 is expected, the same layout as a virtual key. Bit 29 of lParam says
    // that Alt is down.
    SendMessageA(control, WM_SYSCHAR, 'F', 0x20000001);
    expect_notices({{LSN_KEY, 0x4600, 0}});
}

TEST_F(ListKeys, SelectMovesCaretSelectionAndScrollsIntoView) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI, 200, 100, 16);
    give_focus();
    take_notices();
    SendMessageA(control, LSM_SELECT, 0, reinterpret_cast<LPARAM>(node(4)));
    EXPECT_EQ(selected_rows(), (std::vector<int>{1, 4}));
    EXPECT_EQ(caret_rows(), std::vector<int>{4});
    EXPECT_EQ(state()->top, 1);
    // Scrolling it into view refreshes, and the refresh makes the caret row
    // the only selected one.
    SendMessageA(control, LSM_SELECT, 0, reinterpret_cast<LPARAM>(node(12)));
    EXPECT_EQ(selected_rows(), std::vector<int>{12});
    EXPECT_EQ(caret_rows(), std::vector<int>{12});
    // Row 12 becomes the bottom one of six: 12 - 6 + 1 = 7. In the next step row 3 lies above the
    // view and becomes the top.
    EXPECT_EQ(state()->top, 7);
    SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node(3)));
    EXPECT_EQ(selected_rows(), std::vector<int>{3});
    EXPECT_EQ(state()->top, 3);
    // A node of another list whose index this list lacks: nothing.
    ListNode stranger{};
    stranger.index = 40;
    SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(state()->current, 3);
    EXPECT_EQ(stranger.flags, 0);
    expect_notices({});
}

TEST_F(ListKeys, RefreshBringsTheCaretIntoRangeAndRemarksIt) {
    make_items(10);
    create(LSEL_BORDER | LSEL_MULTI);
    give_focus();
    SendMessageA(control, LSM_SELECT, 0, reinterpret_cast<LPARAM>(node(9)));
    set_selected({2, 5, 9});
    // The parent removes the tail nodes, then refreshes.
    while (list.count > 6) list_remove(&list, list.tail);
    // wParam 0 clamps the caret from 9 to 6 but leaves the selection alone; wParam 1 then makes
    // the caret row the only selected one.
    SendMessageA(control, LSM_REFRESH, 0, 0);
    EXPECT_EQ(state()->current, 6);
    EXPECT_EQ(selected_rows(), (std::vector<int>{2, 5}));
    SendMessageA(control, LSM_REFRESH, 1, 0);
    EXPECT_EQ(selected_rows(), std::vector<int>{6});
    EXPECT_EQ(caret_rows(), std::vector<int>{6});
}

TEST_F(ListKeys, ClearCaretAndSetCaret) {
    make_items(5);
    create(LSEL_BORDER | LSEL_MULTI);
    give_focus();
    SendMessageA(control, LSM_CLEAR_CARET, 0, 0);
    EXPECT_EQ(caret_rows(), std::vector<int>{});
    EXPECT_EQ(state()->current, 0);
    // LSM_CLEAR_CARET with wParam 0 set this to 0; with 1 it marks whatever row is set here.
    state()->current = 4;
    SendMessageA(control, LSM_CLEAR_CARET, 1, 0);
    EXPECT_EQ(caret_rows(), std::vector<int>{4});
    // LSM_SET_CARET renumbers first: a node inserted before the head shifts the caret row.
    char item[ITEM_SIZE] = "New head";
    list_insert_before(&list, list.head, item);
    list.head->index = 0;  // as if the parent had not renumbered
    SendMessageA(control, LSM_SET_CARET, 0, 0);
    // The caret is kept as a row number, so the mark moves to the node now in row 4, which was row
    // 3.
    EXPECT_EQ(caret_rows(), std::vector<int>{4});
    EXPECT_EQ(list.head->index, 1);
}

TEST_F(ListKeys, RedrawItemRepaintsOnlyVisibleRows) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D, 200, 100, 16);
    // Paints what is still pending, so `draws` then holds only the explicit redraws.
    UpdateWindow(control);
    draws.clear();
    EXPECT_EQ(SendMessageA(control, LSM_REDRAW_ITEM, 3, 0), 1);
    EXPECT_EQ(SendMessageA(control, LSM_REDRAW_ITEM, 7, 0), 0);
    // With wParam 0 the row comes from the node in lParam. Rows 1 to 6 are visible, which is why 7
    // returned 0.
    EXPECT_EQ(SendMessageA(control, LSM_REDRAW_ITEM, 0, reinterpret_cast<LPARAM>(node(6))), 1);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].index, 3);
    EXPECT_EQ(draws[1].index, 6);
    EXPECT_EQ(draws[1].row.top, 2 + 5 * 16);
}

TEST_F(ListKeys, LosingTheFocusWithTheCaretRowScrolledAwayKeepsItsMark) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI, 200, 100, 16);
    give_focus();
    // Scrolls the view without moving the caret, which stays on row 1.
    SendMessageA(control, WM_VSCROLL, SB_BOTTOM, 0);
    SetFocus(parent);
    // Only a visible caret row loses its mark; the next focus puts it right.
    EXPECT_EQ(caret_rows(), std::vector<int>{1});
    give_focus();
    EXPECT_EQ(caret_rows(), std::vector<int>{1});
}
