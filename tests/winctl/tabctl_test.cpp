// The tab strip: tab messages, the width that grows with bold titles, hit
// testing, painting of plain and selected tabs, and selection by clicks.
#include <gtest/gtest.h>

#include <cstring>

#include "ctl_recorder.h"
#include "winctl/tabctl.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Gives each test a fresh, empty tab strip, 300 by 24 pixels with control id 70, inside a parent
// that records the messages it receives. The font is set for the library and not for one window,
// so it is set before the strip is created and taken back after the strip is gone.
class TabStrip : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        // A window class can be registered only once per process, so the flag outlives the single
        // test; a failed attempt is repeated by the next one.
        if (!registered) registered = tabctl_register_class(GetModuleHandleA(nullptr));
        font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        tabctl_set_font(font);
        tabs = CreateWindowExA(0, TABCTL_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24, parent.hwnd(),
                               reinterpret_cast<HMENU>(70), GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(tabs, nullptr);
    }
    // The order matters: the window goes first, then the library lets go of the font, and only
    // then is the font deleted.
    void TearDown() override {
        DestroyWindow(tabs);
        tabctl_set_font(nullptr);
        DeleteObject(font);
    }
    // A failed ASSERT here leaves only this helper; the test that called it runs on.
    void add(const char* title) { ASSERT_EQ(SendMessageA(tabs, TCTL_ADD_TAB, 0, reinterpret_cast<LPARAM>(title)), 1); }
    // Measures a title in the bold variant of the test font, without any padding. The old font is
    // selected back before the bold one is deleted, because a GDI object must not be deleted while
    // a DC holds it.
    int bold_width(const char* title) {
        LOGFONTA lf{};
        GetObjectA(font, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectA(&lf);
        HDC dc = GetDC(tabs);
        HGDIOBJ old = SelectObject(dc, bold);
        SIZE extent{};
        GetTextExtentPoint32A(dc, title, static_cast<int>(std::strlen(title)), &extent);
        SelectObject(dc, old);
        ReleaseDC(tabs, dc);
        DeleteObject(bold);
        return extent.cx;
    }
    TabControlState* state() { return tabctl_state(tabs); }

    // As a member it is built before SetUp and destroyed after TearDown, so the parent outlives
    // the strip.
    RecordingParent parent{320, 80};
    HWND tabs = nullptr;
    HFONT font = nullptr;
};

// With a null title the message sets the left margin from wparam and returns 0, the same answer as
// for a refused tab.
TEST_F(TabStrip, MarginMessageAddsNoTab) {
    EXPECT_EQ(SendMessageA(tabs, TCTL_ADD_TAB, 10, 0), 0);
    EXPECT_EQ(state()->left_margin, 10);
    EXPECT_EQ(state()->count, 0);
    EXPECT_EQ(state()->tab_width, 60);
}

TEST_F(TabStrip, WidthGrowsToTheWidestBoldTitle) {
    const char* wide = "Forwarding and delivery";
    // These checks make sure that the installed font puts the two titles on either side of the
    // starting width of 60; otherwise the growth below would prove nothing.
    ASSERT_GT(bold_width(wide), 60);
    ASSERT_LT(bold_width("Ab"), 60);
    add("Ab");
    EXPECT_EQ(state()->tab_width, 60);
    add(wide);
    EXPECT_EQ(state()->tab_width, bold_width(wide) + 10);
    add("Ab");
    EXPECT_EQ(state()->tab_width, bold_width(wide) + 10) << "the width never shrinks";
}

// Tab indexes run from 0 to 9, so flags for index 9 are accepted and for index 10 refused, like
// the eleventh tab.
TEST_F(TabStrip, TenTabsAtMostAndFlagsOnlyForTabsThatExist) {
    for (int i = 0; i < 10; ++i) add("T");
    EXPECT_EQ(SendMessageA(tabs, TCTL_ADD_TAB, 0, reinterpret_cast<LPARAM>("T")), 0);
    EXPECT_EQ(SendMessageA(tabs, TCTL_SET_FLAGS, 9, TCTL_TAB_CENTRE), 1);
    EXPECT_EQ(SendMessageA(tabs, TCTL_SET_FLAGS, 10, TCTL_TAB_CENTRE), 0);
}

// With a margin of 10 and tabs 60 wide, the first tab answers for x 0..69, margin included, and
// the second for 70..129. From 130 on the result is -1.
TEST_F(TabStrip, HitTestCountsTheMarginToTheFirstTab) {
    SendMessageA(tabs, TCTL_ADD_TAB, 10, 0);
    add("One");
    add("Two");
    struct Case {
        int x;
        int result;
        int tab;
    };
    for (const Case& c : {Case{0, 0, 0}, {9, 0, 0}, {69, 0, 0}, {70, 0, 1}, {129, 0, 1}, {130, -1, 0}}) {
        // Starting from -1 shows up a hit that fails to store its tab; after a miss the value is
        // not looked at.
        int16_t tab = -1;
        EXPECT_EQ(tabctl_hit_test(tabs, c.x, &tab), c.result) << "x " << c.x;
        if (c.result == 0) {
            EXPECT_EQ(tab, c.tab) << "x " << c.x;
        }
    }
}

// Unselected tabs are drawn 3 pixels right of their hit area: 10 + 3 = 13 for tab 0 and 130 + 3 =
// 133 for tab 2. The selected one grows back over both neighbours, so their shared columns must
// show its pixels.
TEST_F(TabStrip, SelectedTabIsDrawnLargerWithAGapInTheBaseLine) {
    SendMessageA(tabs, TCTL_ADD_TAB, 10, 0);
    add("One");
    add("Two");
    add("Three");
    // A wparam of 1 sets the selection, and the answer is the index selected before, here the
    // initial 0.
    EXPECT_EQ(SendMessageA(tabs, TCTL_SELECTION, 1, 1), 0);
    MemoryDc dc(300, 24);
    tabctl_paint(tabs, dc.dc());
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    struct Expect {
        int x, y;
        COLORREF colour;
    };
    for (const Expect& e : {// tab 0 from 13 to 72, from y 2 down
                            Expect{13, 10, white}, {30, 2, white}, {30, 1, face},
                            // its right edges lie under the selected tab
                            {70, 10, white}, {71, 10, face},
                            // tab 1 selected: grown to 70..134, from the top
                            {70, 10, white}, {133, 10, black}, {132, 10, shadow}, {100, 0, white}, {70, 1, face},
                            // tab 2 from 133 to 192, partly under the selected tab
                            {190, 10, shadow}, {191, 10, black},
                            // base line: white but under the selected tab
                            {5, 23, white}, {100, 23, face}, {200, 23, white}})
        EXPECT_EQ(rgb_text(dc.pixel(e.x, e.y)), rgb_text(e.colour)) << "x " << e.x << " y " << e.y;
}

// At x 100 both clicks fall in tab 1 (70..129), and each sends its own WM_COMMAND, with the
// control id in wparam and the strip's handle in lparam. The third, at x 200, sends nothing and
// leaves the selection at 1.
TEST_F(TabStrip, ClickSelectsAndNotifiesEvenWhenAlreadySelected) {
    SendMessageA(tabs, TCTL_ADD_TAB, 10, 0);
    add("One");
    add("Two");
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 10));  // beyond the tabs
    const Recorded click{WM_COMMAND, 70, reinterpret_cast<LPARAM>(tabs)};
    EXPECT_EQ(parent.messages(), (std::vector<Recorded>{click, click})) << describe(parent.messages());
    EXPECT_EQ(SendMessageA(tabs, TCTL_SELECTION, 0, 0), 1);
}

TEST_F(TabStrip, SelectionOutsideTheTabsChangesNothing) {
    add("One");
    add("Two");
    add("Three");
    SendMessageA(tabs, TCTL_SELECTION, 1, 2);
    // Both bad indexes, one past the end and one negative, are answered with the selection still
    // in force; the last call, with wparam 0, only reads it and confirms that it stayed at 2.
    EXPECT_EQ(SendMessageA(tabs, TCTL_SELECTION, 1, 5), 2);
    EXPECT_EQ(SendMessageA(tabs, TCTL_SELECTION, 1, -1), 2);
    EXPECT_EQ(SendMessageA(tabs, TCTL_SELECTION, 0, 0), 2);
}

}  // namespace
