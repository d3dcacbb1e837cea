// The bitmap button as its parent meets it: creation over a placeholder,
// hover, press and click sequences, the keyboard, the label as window text,
// bitmap handle ownership and the tooltip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ctl_recorder.h"
#include "winctl/bmb.h"
#include "winctl/bmb_internal.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Drives real button windows inside a recording parent. A test puts the pointer on a button with
// enter, sends it mouse, key or timer messages directly, and compares the parent's ordered message
// log with an exact list. Hover, last-clicked button, tooltip window and leave time are shared by
// the buttons, so the fixture resets them around each test. Tooltip tests add a second stage: a
// hover first, then WM_TIMER, which opens the window whose text, size and place are measured.
constexpr const char* TOOL = "Create or update mailbox,2272,0,0,301,1301,0,0,-,0,0";

class BitmapButton : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered once for the whole program, by whichever test comes first.
        bmb_register_classes(GetModuleHandleA(nullptr));
        // The class lookup is asserted instead of the registration's result, since Windows refuses
        // to register the same class name twice in one module.
        WNDCLASSA existing{};
        ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), BMB_CLASS, &existing));
        font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        bmb_set_font(font);
        // What an earlier test left as hovered or last button would suppress the first hover here,
        // so the shared state starts afresh.
        bmb_reset_module_state();
        bmb_set_tooltip_mask(0);
        // Hovering depends on this being the current thread; HoverOnlyForTheProgramsTask shows
        // that any hover fails to start with another value.
        dlg_app_task = GetCurrentThreadId();
        dlg_main_window = parent.hwnd();
        GetCursorPos(&saved_cursor);
    }
    // The parent is a fixture member, so it still exists while the buttons are destroyed here. The
    // button font is unset before it is deleted, so that the module does not keep a dead handle.
    void TearDown() override {
        SetCursorPos(saved_cursor.x, saved_cursor.y);  // as later tests expect it
        for (HWND b : buttons) DestroyWindow(b);
        bmb_reset_module_state();
        dlg_main_window = nullptr;
        bmb_set_font(nullptr);
        DeleteObject(font);
    }
    // Builds the button from a temporary placeholder that gives it its place and size. A null
    // result is reported but still returned, because a fatal assertion cannot be used in a
    // function that returns a value. Handles are kept in creation order, so a test that destroys
    // its newest button can take it off the end.
    HWND make(const char* descriptor, int id = 301, int x = 10, int y = 10, int w = 40, int h = 30) {
        HWND placeholder = make_placeholder(parent.hwnd(), x, y, w, h, "");
        HWND button = bmb_create_over(placeholder, parent.hwnd(), static_cast<uint16_t>(id), descriptor, nullptr);
        DestroyWindow(placeholder);
        EXPECT_NE(button, nullptr);
        buttons.push_back(button);
        return button;
    }
    // The pointer goes to the button's middle (so that moves the system
    // makes up stay inside it) and the button is told it is there.
    static void enter(HWND b) {
        RECT r{};
        GetWindowRect(b, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // WM_SETCURSOR carries the window in wParam, the hit-test code in the low word of lParam
        // and the mouse message in the high word; a hover starts from this message, not from
        // WM_MOUSEMOVE.
        SendMessageA(b, WM_SETCURSOR, reinterpret_cast<WPARAM>(b), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    // Coordinates are relative to the button's client area. MAKELPARAM keeps 16 bits of each, so
    // -50 travels as 0xFFCE and has to be read back as a signed value.
    static void at(HWND b, UINT message, int x, int y) { SendMessageA(b, message, 0, MAKELPARAM(x, y)); }
    // Returned by reference so that a test can clear the log after its preparation and check only
    // what follows.
    std::vector<Recorded>& sent() { return parent.messages(); }

    RecordingParent parent{400, 300};
    POINT saved_cursor{};
    std::vector<HWND> buttons;
    HFONT font = nullptr;
};

// The notification has 1 in wParam for entering and 0 for leaving, with the control ID, not the
// window, in lParam.
Recorded hover(int entered, int id) { return {BMBN_HOVER, static_cast<WPARAM>(entered), id}; }
// The high word of wParam is zero, so the whole value equals the control ID.
Recorded click(HWND b) { return {WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(b)), reinterpret_cast<LPARAM>(b)}; }

TEST_F(BitmapButton, CreatedOverPlaceholderWithItsSizeAndTabStop) {
    HWND b = make("Label", 301, 10, 10, 40, 30);
    RECT client{};
    GetClientRect(b, &client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);
    EXPECT_EQ(GetDlgCtrlID(b), 301);
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP);
    // Bit 0x4000 of the ID asks for a button without a tab stop and is removed from the final ID:
    // 0x412E becomes 0x012E, which is 302.
    HWND no_stop = make("Label", 0x4000 | 302);
    EXPECT_EQ(GetDlgCtrlID(no_stop), 302);
    EXPECT_FALSE(GetWindowLongA(no_stop, GWL_STYLE) & WS_TABSTOP);
    // DLGC_WANTCHARS makes the dialog manager hand characters to the button, which the space key
    // and the forwarding of other characters rely on.
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_WANTCHARS);
}

TEST_F(BitmapButton, PressAndReleaseInsideClicksOnce) {
    HWND b = make(TOOL);
    enter(b);
    at(b, WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(bmb_state(b)->flags & BMB_PRESSED);
    at(b, WM_LBUTTONUP, 6, 6);
    // The leave comes before the command, so a parent handling the click already sees the hover
    // ended. The exact comparison also rules out a second WM_COMMAND.
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(1, 301), hover(0, 301), click(b)})) << describe(sent());
    EXPECT_FALSE(bmb_state(b)->flags & BMB_PRESSED);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BitmapButton, MovingOffWhilePressedCancelsTheClick) {
    HWND b = make(TOOL);
    enter(b);
    at(b, WM_LBUTTONDOWN, 5, 5);
    // The button is 40 by 30, so 200,200 is outside it. Such a move reaches a button in real use
    // because it holds the mouse capture while hovered.
    at(b, WM_MOUSEMOVE, 200, 200);
    EXPECT_FALSE(bmb_state(b)->flags & BMB_PRESSED);
    EXPECT_EQ(bmb_hovered_button(), nullptr);
    at(b, WM_LBUTTONUP, 200, 200);
    // This sequence reports the leave twice and sends no WM_COMMAND, so a parent must accept a
    // leave for a button it already considers left.
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(1, 301), hover(0, 301), hover(0, 301)})) << describe(sent());
}

TEST_F(BitmapButton, StaticPictureIgnoresClicksButAnswersSpace) {
    // The flags are 5312, or 0x14C0. The mouse pair below yields no command; the one in the
    // expected list comes from the space character.
    HWND b = make("-,5312,0,0,1500,0", 200);
    enter(b);
    at(b, WM_LBUTTONDOWN, 5, 5);
    EXPECT_FALSE(bmb_state(b)->flags & BMB_PRESSED);
    at(b, WM_LBUTTONUP, 5, 5);
    SendMessageA(b, WM_CHAR, ' ', 0);
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(1, 200), hover(0, 200), click(b)})) << describe(sent());
}

TEST_F(BitmapButton, OtherCharactersGoToTheParent) {
    HWND b = make("Label");
    SendMessageA(b, WM_CHAR, 'x', 0x1234);
    // Both the character and its lParam arrive unchanged, and no hover message appears because the
    // pointer never entered.
    EXPECT_EQ(sent(), (std::vector<Recorded>{{BMBN_CHAR, 'x', 0x1234}})) << describe(sent());
}

TEST_F(BitmapButton, ClickedButtonHoversAgainOnlyAfterClearLast) {
    HWND b = make(TOOL);
    enter(b);
    at(b, WM_LBUTTONDOWN, 5, 5);
    at(b, WM_LBUTTONUP, 5, 5);
    // Drops the messages of the first click, so that an empty log below proves that re-entering
    // was silent.
    sent().clear();
    enter(b);
    EXPECT_EQ(bmb_hovered_button(), nullptr);
    EXPECT_TRUE(sent().empty()) << describe(sent());
    bmb_clear_last();
    enter(b);
    EXPECT_EQ(bmb_hovered_button(), b);
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(1, 301)})) << describe(sent());
}

TEST_F(BitmapButton, HoverOnlyForTheProgramsTask) {
    HWND b = make(TOOL);
    // Any value but this thread's ID will do; the fixture sets the matching one again for the next
    // test.
    dlg_app_task = GetCurrentThreadId() + 1;
    enter(b);
    EXPECT_EQ(bmb_hovered_button(), nullptr);
    EXPECT_TRUE(sent().empty());
}

// Keys and the button's destruction end a hover: the capture, the timer
// and the tooltip go with it.
TEST_F(BitmapButton, KeysAndDestructionEndTheHover) {
    // Each round uses a new button at the same place as the earlier ones. The overlap does no
    // harm, since messages are sent to the handle and not routed by position.
    for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}) {
        HWND b = make("Tip,32");
        // The previous round left its own button as the last one, so this is cleared before a new
        // hover.
        bmb_clear_last();
        enter(b);
        // Sending the timer message opens the tooltip at once. Flag 32 makes the label its text,
        // so the parent need not supply any.
        SendMessageA(b, WM_TIMER, BMB_TIP_TIMER, 0);
        ASSERT_NE(bmb_tooltip_window(), nullptr);
        SendMessageA(b, message, 'a', 0);
        EXPECT_EQ(bmb_tooltip_window(), nullptr) << "message " << message;
        EXPECT_EQ(bmb_hovered_button(), nullptr) << "message " << message;
        EXPECT_EQ(GetCapture(), nullptr) << "message " << message;
        enter(b);
        EXPECT_EQ(bmb_hovered_button(), nullptr) << "the keyed button is the last button";
    }
    HWND b = make("Tip,32");
    bmb_clear_last();
    enter(b);
    SendMessageA(b, WM_TIMER, BMB_TIP_TIMER, 0);
    // Taken off the list first, so that TearDown does not destroy the same handle again.
    buttons.pop_back();
    DestroyWindow(b);
    EXPECT_EQ(bmb_tooltip_window(), nullptr);
    EXPECT_EQ(bmb_hovered_button(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

// A menu opened from the keyboard takes the capture from the hovered button:
// the hover ends there, as if the pointer had left, and other buttons hover.
TEST_F(BitmapButton, LosingTheCaptureEndsTheHover) {
    HWND b = make(TOOL, 301, 10, 10);
    // The first button spans x 10 to 50 and this one starts at 60, so they do not overlap.
    HWND other = make(TOOL, 302, 60, 10);
    enter(b);
    SendMessageA(b, WM_TIMER, BMB_TIP_TIMER, 0);
    // Pressed as well as hovered, so that the loss of the capture has to clear both states.
    at(b, WM_LBUTTONDOWN, 5, 5);
    sent().clear();
    HWND menu_like = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Taking the capture for another window makes Windows send WM_CAPTURECHANGED to the button
    // that held it. The popup is never shown; it only has to own the capture.
    SetCapture(menu_like);
    EXPECT_EQ(bmb_hovered_button(), nullptr);
    EXPECT_EQ(bmb_tooltip_window(), nullptr);
    EXPECT_FALSE(bmb_state(b)->flags & BMB_PRESSED);
    // One leave and no WM_COMMAND: a press interrupted this way is not a click.
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(0, 301)})) << describe(sent());
    // Released before the popup goes, so that the next hover starts with no capture held.
    ReleaseCapture();
    DestroyWindow(menu_like);
    sent().clear();
    enter(other);
    EXPECT_EQ(bmb_hovered_button(), other);
    EXPECT_EQ(GetCapture(), other);
    EXPECT_EQ(sent(), (std::vector<Recorded>{hover(1, 302)})) << describe(sent());
}

TEST_F(BitmapButton, LabelIsTheWindowText) {
    HWND b = make("First,12");
    // Eight bytes hold seven characters and the terminator, so the 19-character label comes back
    // as "A much ", while WM_GETTEXTLENGTH still reports 19.
    char text[8] = "";
    EXPECT_EQ(GetWindowTextA(b, text, sizeof text), 5);
    EXPECT_STREQ(text, "First");
    SetWindowTextA(b, "A much longer label");
    EXPECT_EQ(SendMessageA(b, WM_GETTEXTLENGTH, 0, 0), 19);
    EXPECT_EQ(GetWindowTextA(b, text, sizeof text), 7);
    EXPECT_STREQ(text, "A much ");
    // A new descriptor takes effect through BMBM_REPARSE.
    SetWindowTextA(b, "Next,4,0,0,1500");
    // Splits the stored text into fields: 4 becomes the flags, the two zeros are the text
    // position, and 1500, in fifth place, is the bitmap ID.
    SendMessageA(b, BMBM_REPARSE, 0, 0);
    EXPECT_STREQ(bmb_state(b)->label, "Next");
    EXPECT_EQ(bmb_state(b)->flags, 4);
    EXPECT_EQ(bmb_state(b)->bitmap_id, 1500);
}

// The pixels are left undefined, as only the life of the handle matters here.
HBITMAP solid_bitmap() { return CreateBitmap(4, 4, 1, 32, nullptr); }
// GetObject returns 0 for a handle that has been deleted.
bool alive(HBITMAP bitmap) {
    BITMAP info{};
    return GetObjectA(bitmap, sizeof info, &info) != 0;
}

TEST_F(BitmapButton, BitmapHandlesAreDeletedUnlessNotOwned) {
    HWND owned = make("-,0");
    HWND lent = make("-,0");
    HBITMAP a = solid_bitmap(), b = solid_bitmap();
    SendMessageA(owned, BMBM_SET_BITMAP, 0, reinterpret_cast<LPARAM>(a));
    SendMessageA(lent, BMBM_SET_BITMAP, 1, reinterpret_cast<LPARAM>(b));
    // From here the button must leave its bitmap alone when it is destroyed, so the test deletes
    // it at the end.
    SendMessageA(lent, BMBM_NOT_OWNED, 0, 1);
    DestroyWindow(owned);
    DestroyWindow(lent);
    EXPECT_FALSE(alive(a));
    EXPECT_TRUE(alive(b));
    DeleteObject(b);
}

// ---- Tooltips. The timer's firing is sent as WM_TIMER, except where the
// delay itself is under test.

int text_width(HFONT font, const char* text) {
    // The old font is selected back before the context is released, because a font must not be
    // deleted while still selected and TearDown deletes this one.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return extent.cx;
}

// Gives "" when no tooltip is open, so a missing tooltip and an expected empty text compare equal;
// tests that need the difference check the window too.
std::string tip_text() {
    char text[160] = "";
    if (bmb_tooltip_window()) GetWindowTextA(bmb_tooltip_window(), text, sizeof text);
    return text;
}

struct TipCase {
    const char* name;
    const char* descriptor;
    const char* parent_text;
    const char* expected;  // "" no tooltip
    // Whether BMBN_GET_TIP must reach the parent. It must not when the label or a string ID in the
    // descriptor already gives the text.
    bool asks_parent;
};

// Uses WithParamInterface because BitmapButton already derives from Test, and TestWithParam would
// bring in a second Test base.
class TooltipText : public BitmapButton, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TooltipText, ComesFromTheFirstSourceThatHasOne) {
    const TipCase& c = GetParam();
    parent.tip_text = c.parent_text;
    HWND b = make(c.descriptor);
    enter(b);
    // Removes the hover notification, leaving only a possible request for text.
    sent().clear();
    SendMessageA(b, WM_TIMER, BMB_TIP_TIMER, 0);
    EXPECT_EQ(tip_text(), c.expected);
    EXPECT_EQ(bmb_tooltip_window() != nullptr, c.expected[0] != '\0');
    // The recorder stores 0 in place of lParam, which holds a buffer address that no test could
    // predict.
    const std::vector<Recorded> asked{{BMBN_GET_TIP, reinterpret_cast<WPARAM>(b), 0}};
    EXPECT_EQ(sent(), c.asks_parent ? asked : std::vector<Recorded>{}) << describe(sent());
}

// The order tested is label (flag 32), string ID in the ninth field, parent, then the string
// numbered like the bitmap. The first two cases also give the parent a text, which proves that it
// is not used. The fourth leaves the parent's text empty and falls back to string 301; the last
// finds nothing under 1500 and opens no window.
INSTANTIATE_TEST_SUITE_P(
    Sources, TooltipText,
    ::testing::Values(TipCase{"LabelAsTip", "Make mailbox,32,0,0,301", "parent", "Make mailbox", false},
                      TipCase{"StringResource", "Label,0,0,0,301,0,0,0,500", "parent", "Tip from the string table",
                              false},
                      TipCase{"AskedFromParent", "Label,0,0,0,301", "From the parent", "From the parent", true},
                      TipCase{"StringNamedByBitmap", "Label,0,0,0,301", "", "Named by the bitmap", true},
                      TipCase{"NoneAnywhere", "-,0,0,0,1500", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapButton, TooltipSizeFollowsItsTextAndShowsAtMost79Characters) {
    HWND b = make("Short tip,32");
    enter(b);
    SendMessageA(b, WM_TIMER, BMB_TIP_TIMER, 0);
    ASSERT_NE(bmb_tooltip_window(), nullptr);
    RECT r{};
    GetWindowRect(bmb_tooltip_window(), &r);
    TEXTMETRICA tm{};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Width is the measured text plus 6 pixels; height is the font height with its external
    // leading plus the same 6.
    EXPECT_EQ(r.right - r.left, text_width(font, "Short tip") + 6);
    EXPECT_EQ(r.bottom - r.top, tm.tmHeight + tm.tmExternalLeading + 6);

    const std::string long_text(100, 'w');
    parent.tip_text = long_text;
    // Without flag 32 or a string ID this button asks the parent, which offers 100 characters.
    HWND other = make("-,0", 302, 100, 10);
    enter(other);  // the first button still hovers: no hover here
    EXPECT_EQ(bmb_hovered_button(), b);
    // Ends the first hover, without which the second button could not start one.
    at(b, WM_MOUSEMOVE, 300, 300);
    enter(other);
    SendMessageA(other, WM_TIMER, BMB_TIP_TIMER, 0);
    ASSERT_NE(bmb_tooltip_window(), nullptr);
    GetWindowRect(bmb_tooltip_window(), &r);
    // Only 79 of the 100 characters count towards the width.
    EXPECT_EQ(r.right - r.left, text_width(font, long_text.substr(0, 79).c_str()) + 6);
}

TEST_F(BitmapButton, TooltipBelowInTheTopHalfAboveInTheBottomHalf) {
    // The parent's client area is 300 pixels high, so y 10 and y 240 put one button in each half.
    HWND top = make("Top,32", 301, 10, 10);
    HWND bottom = make("Bottom,32", 302, 10, 240);
    RECT tb{}, bb{}, tip{};
    GetWindowRect(top, &tb);
    GetWindowRect(bottom, &bb);
    // The expected places shift with the system's frame size. With both metrics at 4, a tooltip
    // starts 8 pixels left of its button and either 2 below its bottom edge or 25 above its top
    // edge.
    const int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);

    enter(top);
    SendMessageA(top, WM_TIMER, BMB_TIP_TIMER, 0);
    ASSERT_NE(bmb_tooltip_window(), nullptr);
    GetWindowRect(bmb_tooltip_window(), &tip);
    EXPECT_EQ(tip.left, tb.left - 2 * cx);
    EXPECT_EQ(tip.top, tb.bottom + 6 - cy);

    at(top, WM_MOUSEMOVE, -50, -50);
    EXPECT_EQ(bmb_tooltip_window(), nullptr) << "leaving closes the tooltip";
    enter(bottom);
    SendMessageA(bottom, WM_TIMER, BMB_TIP_TIMER, 0);
    ASSERT_NE(bmb_tooltip_window(), nullptr);
    GetWindowRect(bmb_tooltip_window(), &tip);
    EXPECT_EQ(tip.left, bb.left - 2 * cx);
    EXPECT_EQ(tip.top, bb.top - 21 - cy);
}

TEST_F(BitmapButton, MaskedTooltipsNeverStartTheTimer) {
    HWND b = make("Tip,32");
    HWND unmasked = make("Tip,32", 302, 60, 10);
    bmb_set_tooltip_mask(2);
    enter(b);
    // KillTimer says whether there was a timer to stop.
    EXPECT_FALSE(KillTimer(b, BMB_TIP_TIMER));
    pump_messages();
    EXPECT_EQ(bmb_tooltip_window(), nullptr);
    // The setter returns the mask it replaces, here the 2 set above, and 0 lets tooltips start
    // again.
    EXPECT_EQ(bmb_set_tooltip_mask(0), 2);
    at(b, WM_MOUSEMOVE, 300, 300);
    enter(unmasked);
    EXPECT_TRUE(KillTimer(unmasked, BMB_TIP_TIMER)) << "without the mask the hover starts it";
}

// The tooltip waits a second after a first hover, and 200 ms when the
// pointer left a hovered button less than a second before.
TEST_F(BitmapButton, TooltipDelayIsShorterRightAfterLeavingAnotherButton) {
    // Three buttons, so that no hover is refused because its button was used last.
    HWND first = make("First,32", 301, 10, 10);
    HWND second = make("Second,32", 302, 60, 10);
    HWND third = make("Third,32", 303, 110, 10);
    enter(first);
    EXPECT_EQ(bmb_module.tip_delay, 1000u);
    at(first, WM_MOUSEMOVE, 300, 300);
    enter(second);
    EXPECT_EQ(bmb_module.tip_delay, 200u);
    at(second, WM_MOUSEMOVE, 300, 300);
    // Moving the stored time back avoids a real wait. At least 1000 ms now seem to have passed,
    // which is no longer less than a second, so the long delay returns.
    bmb_module.last_leave_time -= 1000;  // left a second ago
    enter(third);
    EXPECT_EQ(bmb_module.tip_delay, 1000u);
}

// The real timer opens the tooltip by itself.
TEST_F(BitmapButton, TooltipOpensWhenItsTimerFires) {
    HWND b = make("Timed,32");
    enter(b);
    // Only the button's timer messages are dispatched: the test is about the timer alone.
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. The 30-second limit is far
    // above the 1000 ms delay and only ends the loop if the timer never fires.
    while (!bmb_tooltip_window() && GetTickCount() - start < 30000) {
        MSG msg;
        if (PeekMessageA(&msg, b, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageA(&msg);
        else MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
    }
    EXPECT_EQ(tip_text(), "Timed");
}

}  // namespace
