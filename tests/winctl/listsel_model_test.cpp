// The list control's set-up protocol, creation rules and the messages that
// read or reconfigure it.
#include <cstdio>

#include "listsel_fixture.h"
#include "winctl_testkit.h"

using namespace winctl_test;

using ListModel = ListControlTest;

// Checks what the control takes from the parent's LSN_SETUP answer and how later messages replace
// it. The answer fields are therefore set before creation, and state() then shows what was kept.
// Tests that run several cases, or own a font or a second list, destroy the parent before they
// free what the control uses, and null `parent` so that TearDown does not destroy it again. Row
// arithmetic uses the inner height, the window less the border at top and bottom.
TEST_F(ListModel, CreationSelectsTheHeadUnlessSomethingIsSelected) {
    struct Case {
        const char* what;
        int items;
        uint16_t style;
        std::vector<int> preselected;
        std::vector<int> expected;
    } cases[] = {
        {"single-select, none selected", 2, 0, {}, {1}},
        {"multi-select, none selected (selection follows the caret)", 2, LSEL_MULTI, {}, {1}},
        {"multi-select, row 2 already selected", 3, LSEL_MULTI, {2}, {2}},
        {"empty list", 0, LSEL_MULTI, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(c.items);
        for (int r : c.preselected) node(r)->flags |= LIST_NODE_SELECTED;
        create(c.style);
        EXPECT_EQ(selected_rows(), c.expected);
        EXPECT_EQ(caret_rows(), std::vector<int>{});  // marked only with the focus
        // Holds even for the empty list and for the preselected row 2: the caret does not follow
        // the selection.
        EXPECT_EQ(state()->current, 1);
        EXPECT_EQ(state()->anchor, 1);
        EXPECT_EQ(state()->top, 1);
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

TEST_F(ListModel, SetupIsSentWithTheControlIdAndCopied) {
    make_items(3);
    font_answer = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    // 17 differs from the fixture's default of 16, so a match proves that the answer was used.
    create(LSEL_BORDER | LSEL_MULTI, 200, 100, 17);
    ListSelectState* s = state();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->list, &list);
    EXPECT_EQ(s->row_height, 17);
    EXPECT_EQ(s->draw, &recording_painter);
    EXPECT_EQ(s->style, LSEL_BORDER | LSEL_MULTI);
    EXPECT_EQ(s->font, font_answer);
    EXPECT_EQ(s->user, 0x5A5A);
    EXPECT_NE(s->vscroll, nullptr);
    EXPECT_EQ(s->hscroll, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(s->vscroll, GWL_STYLE) & SBS_VERT, SBS_VERT);
}

TEST_F(ListModel, BorderWidthComesFromTheStyle) {
    struct Case {
        uint16_t style;
        // Each of the two flags adds one pixel, so both give 2.
        int16_t border;
    } cases[] = {{0, 0}, {LSEL_BORDER, 1}, {LSEL_3D, 1}, {LSEL_BORDER | LSEL_3D, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        make_items(1);
        create(c.style);
        EXPECT_EQ(state()->border, c.border);
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

TEST_F(ListModel, MeasuresTheFontWhenNoRowHeightIsGiven) {
    make_items(3);
    // A negative height asks for character height without internal leading; the row height is the
    // full cell plus external leading.
    HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    font_answer = font;
    create(LSEL_BORDER, 200, 100, 0);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(state()->row_height, tm.tmHeight + tm.tmExternalLeading);
    // The 1-pixel border leaves 98 of 100 pixels, and a partly visible row is not counted.
    EXPECT_EQ(state()->rows, (100 - 2) / (tm.tmHeight + tm.tmExternalLeading));
    DestroyWindow(parent);
    parent = nullptr;
    DeleteObject(font);
}

TEST_F(ListModel, NullListGivesAPermanentlyEmptyControl) {
    make_items(3);
    list_answer = nullptr;
    create(LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED);
    ListSelectState* s = state();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->list, nullptr);
    EXPECT_EQ(s->vscroll, nullptr);
    // Ignored: a control created without a list does not take one later.
    SendMessageA(control, LSM_SET_LIST, 0, reinterpret_cast<LPARAM>(&list));
    EXPECT_EQ(s->list, nullptr);
    give_focus();
    click_row(1);
    key(VK_DOWN);
    SendMessageA(control, WM_CHAR, ' ', 1);
    // node(2) comes from the fixture's own list, which the control does not know, so its bits have
    // to stay clear.
    SendMessageA(control, LSM_SELECT, 1, reinterpret_cast<LPARAM>(node(2)));
    // Covers the focus too: without a list not even LSN_FOCUS is sent.
    expect_notices({});
    EXPECT_EQ(selected_rows(), std::vector<int>{});
    // It still paints its border: a 1-pixel outline in the default pen.
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    MemoryDc copy(200, 100);
    HDC dc = GetDC(control);
    BitBlt(copy.dc(), 0, 0, 200, 100, dc, 0, 0, SRCCOPY);
    ReleaseDC(control, dc);
    EXPECT_EQ(rgb_text(copy.pixel(50, 0)), rgb_text(RGB(0, 0, 0)));
    EXPECT_EQ(rgb_text(copy.pixel(0, 50)), rgb_text(RGB(0, 0, 0)));
    EXPECT_TRUE(draws.empty());
}

TEST_F(ListModel, AnswersDialogCodeFontAndOffset) {
    make_items(3);
    font_answer = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    create(LSEL_HSCROLL | LSEL_KEEP_FONT);
    // DLGC_WANTCHARS | DLGC_WANTARROWS: in a dialog the control gets characters and arrow keys,
    // while Tab and Enter stay with the dialog.
    EXPECT_EQ(SendMessageA(control, WM_GETDLGCODE, 0, 0), 0x0081);
    // LSEL_KEEP_FONT: WM_SETFONT changes nothing, LSM_SET_FONT still works.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), 1);
    EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font_answer));
    EXPECT_EQ(state()->row_height, 16);
    // A scalable face: the bitmap "MS Sans Serif" has no size this large.
    HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    SendMessageA(control, LSM_SET_FONT, reinterpret_cast<WPARAM>(big), 0);
    EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_GE(state()->row_height, 30);
    SendMessageA(control, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(state()->hscroll));
    EXPECT_EQ(SendMessageA(control, LSM_GET_HOFFSET, 0, 0), 1980);
    DestroyWindow(parent);
    parent = nullptr;
    DeleteObject(big);
}

TEST_F(ListModel, SetFontReplacesTheRowHeightAndRelaysOut) {
    make_items(30);
    create(LSEL_BORDER, 200, 100, 16);
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    const int h = state()->row_height;
    EXPECT_GT(h, 16);
    EXPECT_EQ(state()->rows, 98 / h);
    int lo = 0, hi = 0;
    GetScrollRange(state()->vscroll, SB_CTL, &lo, &hi);
    // The upper limit is the last top row that still fills the view: at a row height of 24, 98 /
    // 24 = 4 rows fit and the limit is 30 - 4 + 1 = 27, showing rows 27 to 30.
    EXPECT_EQ(hi, 30 - 98 / h + 1);
    DestroyWindow(parent);
    parent = nullptr;
    DeleteObject(font);
}

TEST_F(ListModel, CountAndFindWorkOnTheNodes) {
    make_items(4);
    // No control is needed: these functions work on the list alone and accept null.
    EXPECT_EQ(lsel_count_selected(nullptr), 0);
    EXPECT_EQ(lsel_count_selected(&list), 0);
    set_selected({2, 4});
    EXPECT_EQ(lsel_count_selected(&list), 2);
    EXPECT_EQ(node(3), list.head->next->next);
    EXPECT_EQ(node(5), nullptr);
    // Numbering starts at 1, so 0 finds nothing, just like a number past the end.
    EXPECT_EQ(node(0), nullptr);
    EXPECT_EQ(lsel_find_node(nullptr, 1), nullptr);
}

TEST_F(ListModel, SetListRenumbersAndStartsAtTheTop) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI, 200, 100, 16);
    give_focus();
    // Moves the top away from row 1, so that the later check shows LSM_SET_LIST reset it.
    SendMessageA(control, WM_VSCROLL, SB_BOTTOM, 0);
    ListHeader other{};
    list_init(&other, ITEM_SIZE, LIST_MODE_COPY, 0);
    for (const char* text : {"alpha", "beta", "gamma"}) {
        char item[ITEM_SIZE] = {};
        std::snprintf(item, sizeof item, "%s", text);
        list_append(&other, item);
    }
    // Selected in a row other than the caret's, to show that the focused control clears it.
    other.head->next->next->flags = LIST_NODE_SELECTED;
    SendMessageA(control, LSM_SET_LIST, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(state()->list, &other);
    EXPECT_EQ(state()->top, 1);
    EXPECT_EQ(state()->current, 1);
    // Focused: the caret row becomes the only selected row.
    EXPECT_EQ(other.head->flags, LIST_NODE_SELECTED | LIST_NODE_CARET);
    EXPECT_EQ(other.head->next->next->flags, 0);
    // Three items fit in the six visible rows, so the bar is disabled rather than removed.
    EXPECT_FALSE(IsWindowEnabled(state()->vscroll));
    DestroyWindow(parent);
    parent = nullptr;
    list_clear(&other);
}

TEST_F(ListModel, CreateOverItemTakesThePlaceholdersPlace) {
    make_items(3);
    style_answer = LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_3D;
    parent = CreateWindowExA(0, "WinctlListParent", "dialog", WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 50,
                             50, 300, 250, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND placeholder = CreateWindowExA(0, "STATIC", "", WS_CHILD, 20, 30, 150, 120, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(80)), GetModuleHandleA(nullptr),
                                       nullptr);
    HWND flat = CreateWindowExA(0, "STATIC", "", WS_CHILD, 20, 30, 150, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(81)), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(placeholder, nullptr);
    ASSERT_NE(flat, nullptr);
    // A placeholder without height, a null parent and an unknown id are all refused, and no child
    // with id 102 is left behind.
    EXPECT_EQ(lsel_create_over_item(parent, 81, 102, 1), nullptr);
    EXPECT_EQ(lsel_create_over_item(nullptr, 80, 102, 1), nullptr);
    EXPECT_EQ(lsel_create_over_item(parent, 99, 102, 1), nullptr);
    EXPECT_EQ(GetDlgItem(parent, 102), nullptr);

    const auto brush_before = GetClassLongPtrA(placeholder, GCLP_HBRBACKGROUND);
    control = lsel_create_over_item(parent, 80, 101, 1);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetDlgCtrlID(control), 101);
    EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    RECT client{};
    GetClientRect(control, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 120);
    EXPECT_EQ(GetClassLongPtrA(control, GCLP_HBRBACKGROUND), COLOR_WINDOW + 1);
    (void)brush_before;

    // keep_class_brush 0 turns the class white, for every later control too.
    HWND white = lsel_create_over_item(parent, 80, 103, 0);
    ASSERT_NE(white, nullptr);
    // Read through the first control: the brush belongs to the window class, which both share.
    EXPECT_EQ(GetClassLongPtrA(control, GCLP_HBRBACKGROUND), reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
    // The class outlives this test, as it is registered once per process, so its brush is put back
    // for later ones.
    SetClassLongPtrA(control, GCLP_HBRBACKGROUND, COLOR_WINDOW + 1);
}
