// The list control's geometry, scrolling and painting: rows and scroll
// ranges, the row under a point, page and line scrolling, the horizontal
// offset, LSN_PAINT, and the pixels of rows, colours and the sunken border.
#include "listsel_fixture.h"
#include "winctl/frame3d.h"
#include "winctl_testkit.h"

using namespace winctl_test;

using ListPaint = ListControlTest;

namespace {

// The control's client area as it is on the screen now.
void copy_control(HWND control, MemoryDc& into) {
    // The repaint runs synchronously and takes in the child scroll bars, so the copy below shows
    // the control's present state and not a picture still waiting for WM_PAINT.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(control);
    BitBlt(into.dc(), 0, 0, into.width(), into.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(control, dc);
    // GDI may batch the copy; flushing finishes it before a caller reads pixels out of the memory
    // bitmap.
    GdiFlush();
}

// With SB_CTL the handle is the scroll bar control itself, not a window that owns a standard bar.
// Both ends start at 0, so a failed read gives {0, 0}.
std::pair<int, int> scroll_range(HWND bar) {
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    return {lo, hi};
}

}  // namespace

// The row count is the inner height divided by the row height, rounded down: (100 - 4) / 16 = 6
// with the 2-pixel sunken edge, and 100 / 16 = 6 without a border. The range holds the possible
// top rows, counted from 1; its end is the top at which the last page is just full, 20 - 6 + 1 =
// 15. A horizontal bar 17 pixels high would leave 79 / 16 = 4 rows and a range of 1..17.
TEST_F(ListPaint, RowsAndScrollRangeFollowTheSize) {
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        const char* what;
        int items;
        uint16_t style;
        int16_t rows;
        bool bar_enabled;
        std::pair<int, int> range;
    } cases[] = {
        {"sunken border, 20 nodes", 20, LSEL_BORDER | LSEL_3D, 6, true, {1, 15}},
        {"sunken border and horizontal bar", 20, LSEL_BORDER | LSEL_3D | LSEL_HSCROLL,
         static_cast<int16_t>((100 - 4 - cy) / 16), true, {1, 20 - (100 - 4 - cy) / 16 + 1}},
        {"no border", 20, 0, 6, true, {1, 15}},
        {"exactly a page", 6, LSEL_BORDER | LSEL_3D, 6, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_items(c.items);
        create(c.style, 200, 100, 16);
        EXPECT_EQ(state()->rows, c.rows);
        EXPECT_EQ(IsWindowEnabled(state()->vscroll) != 0, c.bar_enabled);
        // When all nodes fit on one page the bar is disabled, and the range in that case's table
        // row is only a filler that is not compared.
        if (c.bar_enabled) {
            EXPECT_EQ(scroll_range(state()->vscroll), c.range);
        }
        // The window goes before the nodes it shows are freed, and the handle is cleared so that
        // no stale one is left for the next round.
        DestroyWindow(parent);
        parent = nullptr;
        list_clear(&list);
    }
}

// Both bars keep 2 pixels off the outer edge and leave the corner where they would meet free. With
// bars 17 pixels thick, the vertical one spans x 181..198 and ends at y 81, and the horizontal one
// spans y 81..98 and ends at x 181.
TEST_F(ListPaint, ScrollBarsSitInsideTheSunkenEdge) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D | LSEL_HSCROLL, 200, 100, 16);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    RECT v{}, h{};
    GetWindowRect(state()->vscroll, &v);
    GetWindowRect(state()->hscroll, &h);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // client coordinates in one call.
    MapWindowPoints(HWND_DESKTOP, control, reinterpret_cast<POINT*>(&v), 2);
    MapWindowPoints(HWND_DESKTOP, control, reinterpret_cast<POINT*>(&h), 2);
    EXPECT_EQ(v.right, 198);
    EXPECT_EQ(v.left, 198 - cx);
    EXPECT_EQ(v.top, 2);
    EXPECT_EQ(v.bottom, 100 - cy - 2);
    EXPECT_EQ(h.left, 2);
    EXPECT_EQ(h.right, 200 - cx - 2);
    EXPECT_EQ(h.bottom, 98);
    EXPECT_EQ(h.top, 98 - cy);
    EXPECT_EQ(scroll_range(state()->hscroll), std::make_pair(0, 99));
}

// The expected indexes follow (y - 2) / 16 + 1 with division that truncates toward zero. So y 17
// gives 15 / 16 + 1 = 1 and y 18 gives 2, while y -13 still gives row 1 because -15 / 16 is 0.
// Further up, -14 gives 0 and -40 gives -1. A row past the last node is reported as 0: y 66 works
// out as row 5 of 4.
TEST_F(ListPaint, RowUnderAPoint) {
    make_items(4);
    create(LSEL_BORDER | LSEL_3D, 200, 100, 16);  // 6 rows, 4 nodes
    struct Case {
        int y;
        int16_t index;
    } cases[] = {{0, 1}, {1, 1}, {17, 1}, {18, 2}, {65, 4}, {66, 0}, {97, 0}, {-13, 1}, {-14, 0}, {-40, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        RECT r{};
        EXPECT_EQ(lsel_item_from_y(control, c.y, &r), c.index);
        // The rectangle is checked only for a real row. Row 4, for example, runs from 2 + 3 * 16 =
        // 50 to 66, and its right side stops at the vertical bar.
        if (c.index > 0) {
            EXPECT_EQ(r.left, 2);
            EXPECT_EQ(r.top, 2 + (c.index - 1) * 16);
            EXPECT_EQ(r.bottom, r.top + 16);
            EXPECT_EQ(r.right, 200 - GetSystemMetrics(SM_CXVSCROLL) - 2);
        }
    }
}

// With 20 nodes and 6 rows the top stays within 1..15. A page is 5 lines, which keeps one row of
// the old page in view: 1 goes to 6, 13 + 5 = 18 is held to 15, and 3 - 5 = -2 is held to 1.
TEST_F(ListPaint, VerticalScrollCodes) {
    struct Case {
        const char* what;
        int16_t start_top;
        int code;
        int position;
        int16_t top;
    } cases[] = {
        {"page down moves one row less than a page", 1, SB_PAGEDOWN, 0, 6},
        {"page down near the end stops at the last page", 13, SB_PAGEDOWN, 0, 15},
        {"page up from 3 stops at 1", 3, SB_PAGEUP, 0, 1},
        {"line down at the last page does nothing", 15, SB_LINEDOWN, 0, 15},
        {"line up at the top does nothing", 1, SB_LINEUP, 0, 1},
        {"line down", 4, SB_LINEDOWN, 0, 5},
        {"line up", 4, SB_LINEUP, 0, 3},
        {"thumb position", 1, SB_THUMBPOSITION, 9, 9},
        {"thumb track", 1, SB_THUMBTRACK, 7, 7},
        {"top", 8, SB_TOP, 0, 1},
        {"bottom", 2, SB_BOTTOM, 0, 15},
        {"end scroll changes nothing", 4, SB_ENDSCROLL, 0, 4},
    };
    make_items(20);
    create(LSEL_BORDER | LSEL_3D, 200, 100, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the top through the thumb position first makes each case independent of where
        // the one before it ended.
        SendMessageA(control, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start_top),
                     reinterpret_cast<LPARAM>(state()->vscroll));
        SendMessageA(control, WM_VSCROLL, MAKEWPARAM(c.code, c.position), reinterpret_cast<LPARAM>(state()->vscroll));
        EXPECT_EQ(state()->top, c.top);
        // While the thumb is tracked only the top row is checked, not the bar's own position; the
        // other codes must leave the two equal.
        if (c.code != SB_THUMBTRACK) {
            EXPECT_EQ(GetScrollPos(state()->vscroll, SB_CTL), c.top);
        }
    }
}

// A line scroll has to move the pixels already on the screen and draw just the row that came into
// view. Going down from top 1 exposes row 7 in the sixth slot, at y 2 + 5 * 16 = 82; going back up
// exposes row 1 at y 2. More than one recorded draw would mean that rows still visible were
// painted again.
TEST_F(ListPaint, LineScrollPaintsOnlyTheExposedRow) {
    make_items(20);
    create(LSEL_BORDER | LSEL_3D, 200, 100, 16);
    // Paints left over from creating the window are finished here, before the record is emptied,
    // or they would be counted as part of the scroll.
    UpdateWindow(control);
    pump_messages();
    draws.clear();
    SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(control);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].index, 7);
    EXPECT_EQ(draws[0].row.top, 2 + 5 * 16);
    draws.clear();
    SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
    UpdateWindow(control);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].index, 1);
    EXPECT_EQ(draws[0].row.top, 2);
}

// The offset is held to 0..99, so a page right from 95 ends at 99 and a page left from 4 ends at
// 0. Unlike the vertical bar, tracking the thumb moves nothing: the offset stays at 10 until
// SB_THUMBPOSITION arrives.
TEST_F(ListPaint, HorizontalScrollIsHeldToItsRangeAndShiftsRows) {
    struct Case {
        int16_t start;
        int code;
        int position;
        int16_t hpos;
    } cases[] = {
        {95, SB_PAGERIGHT, 0, 99}, {4, SB_PAGELEFT, 0, 0},    {10, SB_LINERIGHT, 0, 11}, {10, SB_LINELEFT, 0, 9},
        {10, SB_THUMBPOSITION, 42, 42}, {10, SB_THUMBTRACK, 42, 10}, {10, SB_LEFT, 0, 0}, {10, SB_RIGHT, 0, 99},
    };
    make_items(20);
    create(LSEL_BORDER | LSEL_HSCROLL, 200, 100, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SendMessageA(control, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start), 0);
        SendMessageA(control, WM_HSCROLL, MAKEWPARAM(c.code, c.position), 0);
        EXPECT_EQ(state()->hpos, c.hpos);
        EXPECT_EQ(GetScrollPos(state()->hscroll, SB_CTL), c.hpos);
    }
    SendMessageA(control, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    UpdateWindow(control);
    draws.clear();
    // The message draws the row before it returns, so the draw is there without an UpdateWindow.
    // At offset 3 the left side moves out by 3 * LSEL_HSTEP from the 1-pixel border, while the
    // right side stays at the scroll bar.
    SendMessageA(control, LSM_REDRAW_ITEM, 2, 0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].row.left, 1 - 3 * LSEL_HSTEP);
    EXPECT_EQ(draws[0].row.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
}

// The answer is compared as a whole value. 0x10100 has 0x100 in its low word and 0x101 has that
// bit set, yet both still paint, so neither a cast to 16 bits nor a bit test would do.
TEST_F(ListPaint, PaintNotificationAnsweredExactly0x100SuppressesPainting) {
    struct Case {
        LRESULT answer;
        bool painted;
    } cases[] = {{0, true}, {0x100, false}, {0x10100, true}, {0x101, true}};
    make_items(3);
    create(LSEL_BORDER, 200, 100, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        paint_answer = c.answer;
        draws.clear();
        paint_notices = 0;
        // Each round needs a fresh invalid region, since UpdateWindow sends no WM_PAINT when
        // nothing is invalid.
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
        EXPECT_EQ(paint_notices, 1);
        EXPECT_EQ(!draws.empty(), c.painted);
    }
}

// The 1-pixel border leaves 98 pixels: 6 rows of 16 and a strip of 2. That makes 7 draws: the two
// nodes, four empty rows recorded with index 0, and the strip from y 97 to 99.
TEST_F(ListPaint, PaintEmptyAsksThePainterForRowsBelowTheList) {
    make_items(2);
    create(LSEL_BORDER | LSEL_PAINT_EMPTY, 200, 100, 16);  // 6 rows, 2 nodes, 2-pixel strip
    InvalidateRect(control, nullptr, TRUE);
    draws.clear();
    UpdateWindow(control);
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[0].index, 1);
    EXPECT_EQ(draws[1].index, 2);
    for (size_t k = 2; k < 6; ++k) EXPECT_EQ(draws[k].index, 0);
    EXPECT_EQ(draws[6].row.top, 1 + 6 * 16);
    EXPECT_EQ(draws[6].row.bottom, 99);
}

TEST_F(ListPaint, SelectedRowBorderAndBackgroundPixels) {
    make_items(8);
    create(LSEL_BORDER | LSEL_3D | LSEL_MULTI, 200, 100, 16);
    set_selected({2});
    MemoryDc shot(200, 100);
    copy_control(control, shot);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    // The samples at mid_x + 40 lie to the right of the columns searched for text further down, so
    // they read the row background.
    const int mid_x = (200 - cx) / 2;
    // Sunken edge: shadow and black outside-in at the top left, white at the bottom.
    EXPECT_EQ(rgb_text(shot.pixel(mid_x, 0)), rgb_text(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(rgb_text(shot.pixel(mid_x, 1)), rgb_text(RGB(0, 0, 0)));
    EXPECT_EQ(rgb_text(shot.pixel(0, 50)), rgb_text(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(rgb_text(shot.pixel(1, 50)), rgb_text(RGB(0, 0, 0)));
    EXPECT_EQ(rgb_text(shot.pixel(mid_x, 99)), rgb_text(RGB(255, 255, 255)));
    // Row 2 (y 18..33) in the highlight colour, rows 1 and 3 in the window colour.
    EXPECT_EQ(rgb_text(shot.pixel(mid_x + 40, 19)), rgb_text(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(rgb_text(shot.pixel(mid_x + 40, 32)), rgb_text(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(rgb_text(shot.pixel(mid_x + 40, 10)), rgb_text(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(rgb_text(shot.pixel(mid_x + 40, 40)), rgb_text(GetSysColor(COLOR_WINDOW)));
    // Some text is drawn in row 2 in the highlight text colour.
    bool text_seen = false;
    // One pixel of exactly the highlight text colour is enough, and both loops stop at the first.
    // Only the rows of pixels belonging to row 2 are searched.
    for (int x = 4; x < 60 && !text_seen; ++x)
        for (int y = 18; y < 34 && !text_seen; ++y)
            text_seen = shot.pixel(x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_TRUE(text_seen);
}

TEST(ListRowColours, PlainAndShadedBackgrounds) {
    MemoryDc mem(40, 20);
    RECT row{0, 0, 40, 20};
    ListNode odd{};
    odd.index = 3;
    ListNode even{};
    even.index = 4;
    // The expected shading takes 10 from each channel above 10 and leaves lower ones as they are,
    // so a channel never wraps below zero: 255 becomes 245, and 10 stays 10.
    auto shade = [](COLORREF c) {
        auto f = [](int v) { return v > 10 ? v - 10 : v; };
        return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
    };
    // Shading needs both an odd index and the flag, and selection overrides it. The node may be
    // null when no shading is asked for.
    struct Case {
        const char* what;
        int16_t selected;
        ListNode* node;
        uint16_t flags;
        COLORREF background;
        COLORREF text;
    } cases[] = {
        {"selected", 1, nullptr, 0, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)},
        {"plain", 0, nullptr, 0, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
        {"odd row, shading asked", 0, &odd, 1, shade(GetSysColor(COLOR_WINDOW)), GetSysColor(COLOR_WINDOWTEXT)},
        {"even row, shading asked", 0, &even, 1, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
        {"odd row, no shading", 0, &odd, 0, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
        {"odd row selected", 1, &odd, 1, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fill keeps the background left by the case before from passing for this one's.
        mem.fill(RGB(1, 2, 3));
        lsel_item_colors(mem.dc(), &row, c.selected, c.node, c.flags);
        EXPECT_EQ(rgb_text(mem.pixel(20, 10)), rgb_text(c.background));
        EXPECT_EQ(rgb_text(GetBkColor(mem.dc())), rgb_text(c.background));
        EXPECT_EQ(rgb_text(GetTextColor(mem.dc())), rgb_text(c.text));
    }
}

// The text is empty so that no glyph can cover the sampled pixel in the middle of the row. The
// background comes from the DC's own colour, white here, and a selected row is that colour
// inverted, black. The last call, unselected again, must bring back white, so the painter has to
// refill the row and not build on what is already there.
TEST(ListRowPainters, DefaultPainterInvertsSelectedRowsAndDrawsTheCaret) {
    MemoryDc mem(60, 16);
    char text[] = "";
    ListNode node{};
    node.data = text;
    RECT row{0, 0, 60, 16};
    SetBkColor(mem.dc(), RGB(255, 255, 255));
    lsel_default_draw_item(&node, mem.dc(), &row, 0, 0);
    EXPECT_EQ(rgb_text(mem.pixel(30, 8)), rgb_text(RGB(255, 255, 255)));
    lsel_default_draw_item(&node, mem.dc(), &row, 1, 0);
    EXPECT_EQ(rgb_text(mem.pixel(30, 8)), rgb_text(RGB(0, 0, 0)));
    node.flags = LIST_NODE_CARET;
    lsel_default_draw_item(&node, mem.dc(), &row, 0, 0);
    EXPECT_EQ(rgb_text(mem.pixel(30, 8)), rgb_text(RGB(255, 255, 255)));
    int dots = 0;  // the dotted focus frame along the top edge
    // Each differing pixel adds 1. A dotted line changes about every second pixel, some 30 of the
    // 60, so the bound of 10 leaves ample room.
    for (int x = 0; x < 60; ++x) dots += mem.pixel(x, 0) != RGB(255, 255, 255);
    EXPECT_GT(dots, 10);
}
