// The column header: column messages, cell painting, hit testing, and
// clicking and border dragging with the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "ctl_recorder.h"
#include "winctl/dlg_app.h"
#include "winctl/hdrctl.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Each test gets a fresh header 300 pixels wide with three columns: 0 to 99, 100 to 179 and 180 to
// 239. The stretch from 240 to 299 belongs to no column. The x values in the tests are picked
// against these borders, and the parent records the messages that the header sends it.
class HeaderControl : public ::testing::Test {
protected:
    void SetUp() override {
        // A window class can be registered once per process, while SetUp runs for each test. A
        // failed registration leaves the flag false, so the next test tries again.
        static bool registered = false;
        if (!registered) registered = hdrctl_register_class(GetModuleHandleA(nullptr));
        dlg_app_task = GetCurrentThreadId();
        header = CreateWindowExA(0, HDRCTL_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 18, parent.hwnd(),
                                 reinterpret_cast<HMENU>(40), GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(header, nullptr);
        for (auto [width, title] : {std::pair{100, "Name"}, {80, "Size"}, {60, "Date"}})
            ASSERT_EQ(SendMessageA(header, HCTL_ADD_COLUMN, width, reinterpret_cast<LPARAM>(title)), 1);
    }
    void TearDown() override {
        // A test that stops halfway may leave the header holding the mouse capture, which would
        // affect the tests after it.
        if (GetCapture()) ReleaseCapture();
        DestroyWindow(header);
    }

    // HCTL_GET_COLUMN fills two values, the column's left edge and its width. A result of -1 means
    // that the message wrote nothing.
    int column_width(int column) {
        int16_t place[2] = {-1, -1};
        SendMessageA(header, HCTL_GET_COLUMN, column, reinterpret_cast<LPARAM>(place));
        return place[1];
    }
    // A y of 9 is the middle of the 18 pixel high header.
    void mouse(UINT message, int x) { SendMessageA(header, message, 0, MAKELPARAM(x, 9)); }
    // The mouse enters the header (it takes the capture), goes down at
    // down_x, moves to each x and comes up at the last.
    void drag(int down_x, std::vector<int> moves) {
        // The header takes the capture on this message, so it has to come before the button goes
        // down.
        SendMessageA(header, WM_SETCURSOR, reinterpret_cast<WPARAM>(header), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        mouse(WM_LBUTTONDOWN, down_x);
        for (int x : moves) mouse(WM_MOUSEMOVE, x);
        // The button comes up at the last move, so the list must hold at least one x.
        mouse(WM_LBUTTONUP, moves.back());
    }

    RecordingParent parent{320, 80};
    HWND header = nullptr;
};

TEST_F(HeaderControl, ColumnMessagesAndLimits) {
    int16_t place[2] = {};
    EXPECT_EQ(SendMessageA(header, HCTL_GET_COLUMN, 2, reinterpret_cast<LPARAM>(place)), 1);
    // The left edge is the sum of the widths before it: 100 + 80 = 180.
    EXPECT_EQ(place[0], 180);
    EXPECT_EQ(place[1], 60);
    EXPECT_EQ(SendMessageA(header, HCTL_GET_COLUMN, 3, reinterpret_cast<LPARAM>(place)), 0);
    // A null result pointer is refused even for a column that exists.
    EXPECT_EQ(SendMessageA(header, HCTL_GET_COLUMN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(header, HCTL_SET_FLAGS, 5, HCTL_COL_CENTRE), 0);

    SendMessageA(header, HCTL_SET_WIDTH, 1, 9);
    EXPECT_EQ(column_width(1), 80) << "a width below 10 is ignored";
    SendMessageA(header, HCTL_SET_WIDTH, 1, 10);
    EXPECT_EQ(column_width(1), 10);

    // Seven more columns bring the three of SetUp to ten, the most a header holds. The next one is
    // refused and the count stays at 10.
    for (int i = 3; i < 10; ++i) EXPECT_EQ(SendMessageA(header, HCTL_ADD_COLUMN, 20, reinterpret_cast<LPARAM>("x")), 1);
    EXPECT_EQ(SendMessageA(header, HCTL_ADD_COLUMN, 20, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(hdrctl_state(header)->count, 10);
}

// With wParam 0 the message asks for the current column; with 1 it sets the column in lParam. Both
// return the column that was current before the call, so setting 2 returns 0 and the refused 3
// returns 2. Setting -1 leaves no column current, and 2 is then the previous one.
TEST_F(HeaderControl, CurrentColumnQueryAndSet) {
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 1, 2), 0);
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 1, 3), 2) << "beyond the columns: unchanged";
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 1, -1), 2);
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), -1);
    EXPECT_EQ(SendMessageA(header, HCTL_PREVIOUS, 0, 0), 2);
}

TEST_F(HeaderControl, CellsLeaveOnePixelColumnBetweenThem) {
    const COLORREF fill = RGB(0x12, 0x34, 0x56);
    // The bitmap starts in a colour of its own, so the gaps between the cells show up as unpainted
    // pixels.
    MemoryDc dc(300, 18, fill);
    hdrctl_paint(header, dc.dc());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    struct Expect {
        int x;
        COLORREF colour;
    };
    // Column 0 is painted from 0 to 98 and pixel 99 stays unpainted; 179 and 239 are the same for
    // the other two. The stretch after the last column is painted as a cell too, but it runs to
    // the header's edge at 299 without a gap.
    for (const Expect& e : {Expect{0, face}, {1, white}, {98, black}, {99, fill}, {100, face}, {101, white},
                            {178, black}, {179, fill}, {180, face}, {238, black}, {239, fill}, {240, face},
                            {298, GetSysColor(COLOR_BTNSHADOW)}, {299, black}})
        EXPECT_EQ(rgb_text(dc.pixel(e.x, 9)), rgb_text(e.colour)) << "x " << e.x;
    EXPECT_EQ(rgb_text(dc.pixel(50, 16)), rgb_text(GetSysColor(COLOR_BTNSHADOW))) << "inner bottom edge";
    EXPECT_EQ(rgb_text(dc.pixel(50, 17)), rgb_text(black)) << "outer bottom edge";
}

// Compared with the raised cell, x 0 goes from face to shadow, x 1 from white to black and x 98
// from black to white.
TEST_F(HeaderControl, PressedCellSwapsItsEdges) {
    SendMessageA(header, HCTL_SET_FLAGS, 0, HCTL_COL_PRESSED);
    MemoryDc dc(300, 18);
    hdrctl_paint(header, dc.dc());
    EXPECT_EQ(rgb_text(dc.pixel(98, 9)), rgb_text(RGB(255, 255, 255)));
    EXPECT_EQ(rgb_text(dc.pixel(1, 9)), rgb_text(RGB(0, 0, 0)));
    EXPECT_EQ(rgb_text(dc.pixel(0, 9)), rgb_text(GetSysColor(COLOR_BTNSHADOW)));
}

// The result is -1 beyond the columns, 0 inside a cell, 1 near a cell's left border and 2 near its
// right border.
struct HitCase {
    uint16_t fixed_column_flags;  // flags of column 1
    int x;
    int result;
    int column;
};

class HeaderHitTest : public HeaderControl, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HeaderHitTest, FindsColumnAndBorder) {
    const HitCase& c = GetParam();
    SendMessageA(header, HCTL_SET_FLAGS, 1, c.fixed_column_flags);
    // The value -9 is no column index, so a hit test that leaves the column unset fails the check.
    // For a result of -1 the column is not looked at.
    int16_t column = -9;
    RECT cell{};
    EXPECT_EQ(hdrctl_hit_test(header, c.x, &column, &cell), c.result) << "x " << c.x;
    if (c.result >= 0) {
        EXPECT_EQ(column, c.column) << "x " << c.x;
    }
}

// In the plain cases, 104 lies 4 pixels after the border at 100 and 175 lies 5 before the one at
// 180, so both count as borders of column 1. Fixing column 1 turns off its own borders and also
// those its neighbours share with it: 95 in column 0 gives 2 without the flag and 0 with it.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderHitTest,
                         ::testing::Values(HitCase{0, 104, 1, 1}, HitCase{0, 175, 2, 1}, HitCase{0, 170, 0, 1},
                                           HitCase{0, 250, -1, 0}, HitCase{0, 5, 0, 0}, HitCase{0, 95, 2, 0},
                                           HitCase{0, 235, 2, 2}, HitCase{HCTL_COL_FIXED, 104, 0, 1},
                                           HitCase{HCTL_COL_FIXED, 175, 0, 1}, HitCase{HCTL_COL_FIXED, 95, 0, 0},
                                           HitCase{HCTL_COL_FIXED, 185, 0, 2}));

struct DragCase {
    int release_x;
    int width0;
};

class HeaderDrag : public HeaderControl, public ::testing::WithParamInterface<DragCase> {};

TEST_P(HeaderDrag, RightBorderOfFirstColumnIsClamped) {
    // The button goes down 3 pixels left of the border at 100, and this distance is kept for the
    // whole drag. The move to 110 starts the drag within its range.
    drag(97, {110, GetParam().release_x});
    EXPECT_EQ(column_width(0), GetParam().width0);
    EXPECT_EQ(column_width(1), 80) << "only the column left of the border changes";
    // Dragging a border is not a click, so the parent hears nothing.
    EXPECT_TRUE(parent.messages().empty()) << describe(parent.messages());
    EXPECT_EQ(hdrctl_state(header)->drag_x, 0) << "the drag line is gone";
}

// Releasing at 130 gives 130 + 3 = 133. Releasing at 200 or 5 gives the widths of a release at 160
// or 20, which is 20 pixels inside the outer edges of the two columns, 180 and 0. The width comes
// from the limited release position, not from the last move inside the range, which would give
// 113.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderDrag,
                         ::testing::Values(DragCase{130, 133}, DragCase{200, 163}, DragCase{5, 23}));

TEST_F(HeaderControl, LeftBorderDragResizesThePreviousColumn) {
    // The button goes down 4 pixels right of the border, so a release at 120 puts the border at
    // 116. Column 1 moves along with it and keeps its width.
    drag(104, {120});  // left border of column 1 at x 100
    EXPECT_EQ(column_width(0), 116);
    EXPECT_EQ(column_width(1), 80);
}

TEST_F(HeaderControl, ClickNotifiesAndMakesCurrent) {
    const LPARAM handle = reinterpret_cast<LPARAM>(header);
    drag(150, {150});
    // The click arrives as WM_COMMAND with the header's id, 40, in wParam and its window handle in
    // lParam.
    EXPECT_EQ(parent.messages(), (std::vector<Recorded>{{WM_COMMAND, 40, handle}})) << describe(parent.messages());
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(header, HCTL_PREVIOUS, 0, 0), 0);
    EXPECT_EQ(hdrctl_state(header)->columns[1]->flags & HCTL_COL_PRESSED, 0);
}

TEST_F(HeaderControl, ClickReleasedOutsideTheCellDoesNothing) {
    // The press is in column 1 and the release at 60 is in column 0, so there is neither a
    // notification nor a change of the current column.
    drag(150, {150, 60});
    EXPECT_TRUE(parent.messages().empty()) << describe(parent.messages());
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), 0);
}

TEST_F(HeaderControl, InertColumnNotifiesButNeverBecomesCurrent) {
    SendMessageA(header, HCTL_SET_FLAGS, 2, HCTL_COL_INERT);
    // Column 2 spans 180 to 239, so 200 is well inside it.
    drag(200, {200});
    EXPECT_EQ(parent.messages().size(), 1u);
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), 0);
}

// A press whose release never arrives (another window took the capture) ends
// with the capture: no column stays pressed, no click follows, and another
// header with fewer columns that the mouse crosses next is not touched by it.
TEST_F(HeaderControl, LosingTheCaptureEndsThePressOfThatHeaderOnly) {
    // These become columns 3 (240 to 269) and 4 (270 to 299).
    for (int width : {30, 30}) SendMessageA(header, HCTL_ADD_COLUMN, width, reinterpret_cast<LPARAM>("More"));
    HWND small = CreateWindowExA(0, HDRCTL_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 30, 300, 18, parent.hwnd(),
                                 reinterpret_cast<HMENU>(41), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(small, nullptr);
    // With a single column, this header has no column 4. A press remembered from the other header
    // would point past its columns.
    SendMessageA(small, HCTL_ADD_COLUMN, 100, reinterpret_cast<LPARAM>("Only"));
    SendMessageA(header, WM_SETCURSOR, reinterpret_cast<WPARAM>(header), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    mouse(WM_LBUTTONDOWN, 285);  // inside column 4 (270 to 299)
    ASSERT_NE(hdrctl_state(header)->columns[4]->flags & HCTL_COL_PRESSED, 0);

    HWND thief = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Windows tells the header that it lost the capture while SetCapture runs, so the pressed flag
    // is already gone on the next line.
    SetCapture(thief);
    EXPECT_EQ(hdrctl_state(header)->columns[4]->flags & HCTL_COL_PRESSED, 0);
    ReleaseCapture();
    DestroyWindow(thief);

    // The second header now takes the capture. The mouse crosses its only column and goes on to
    // 285, beyond it, where the late release is sent to both headers.
    SendMessageA(small, WM_SETCURSOR, reinterpret_cast<WPARAM>(small), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    SendMessageA(small, WM_MOUSEMOVE, 0, MAKELPARAM(50, 9));
    SendMessageA(small, WM_MOUSEMOVE, 0, MAKELPARAM(285, 9));
    SendMessageA(small, WM_LBUTTONUP, 0, MAKELPARAM(285, 9));
    mouse(WM_LBUTTONUP, 285);
    EXPECT_TRUE(parent.messages().empty()) << describe(parent.messages());
    EXPECT_EQ(SendMessageA(header, HCTL_CURRENT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(small, HCTL_CURRENT, 0, 0), 0);
    DestroyWindow(small);
}

TEST_F(HeaderControl, DragLineIsDrawnAcrossTheLinkedList) {
    HWND list = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 18, 300, 60, parent.hwnd(), nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SendMessageA(header, HCTL_LINK_LIST, reinterpret_cast<WPARAM>(list), 0);
    SendMessageA(header, WM_SETCURSOR, reinterpret_cast<WPARAM>(header), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    mouse(WM_LBUTTONDOWN, 97);
    // The drag line's place is kept in screen coordinates, so the expected border has to be
    // converted from the header's client area.
    POINT border{100, 0};
    ClientToScreen(header, &border);
    // The line starts on the border at 100, not under the mouse at 97. The move to 117 then puts
    // it at 120, which is 20 further.
    EXPECT_EQ(hdrctl_state(header)->drag_x, border.x);
    mouse(WM_MOUSEMOVE, 117);
    EXPECT_EQ(hdrctl_state(header)->drag_x, border.x + 20);
    mouse(WM_MOUSEMOVE, 400);  // beyond the drag's range: the line stays
    EXPECT_EQ(hdrctl_state(header)->drag_x, border.x + 20);
    mouse(WM_LBUTTONUP, 117);
    // A drag_x of 0 means that no line is shown.
    EXPECT_EQ(hdrctl_state(header)->drag_x, 0);
    EXPECT_EQ(column_width(0), 120);
    DestroyWindow(list);
}

}  // namespace
