// Reading control texts (carriage returns stripped, final line feed for
// multi-line edits) and the WM_USER helper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "winctl/dlg_text.h"
#include "winctl_testkit.h"

using winctl_test::TopWindow;

namespace {

// For a child window the menu argument carries the control id. The text is set by message after
// creation, once the edit exists with its final style.
HWND make_edit(HWND parent, int id, DWORD extra_style, const char* text) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | extra_style, 0, 0, 200, 80, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return edit;
}

// Copies the text before freeing it, so callers can compare without leaking. A null result becomes
// "<null>" and can't be mistaken for an empty text.
std::string take(char* text) {
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

LRESULT CALLBACK answers_user(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // 4242 comes back only if both parameters arrive as zero; anything else gives -1 and fails the
    // test.
    if (message == WM_USER) return wparam == 0 && lparam == 0 ? 4242 : -1;
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

// With stripping, "a\r\nb" loses its carriage return and gains a final line feed, giving "a\nb\n".
// A text that already ends in one gets no second, an empty one stays empty, and without stripping
// nothing is added.
TEST(DlgGetControlText, AllocatesAndStripsByControlKind) {
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        uint16_t strip;
        const char* expected;
    } cases[] = {
        {"multi-line, CR LF pairs", ES_MULTILINE | ES_AUTOVSCROLL, "a\r\nb", 1, "a\nb\n"},
        {"multi-line, ends with LF already", ES_MULTILINE, "a\r\nb\r\n", 1, "a\nb\n"},
        {"multi-line, empty", ES_MULTILINE, "", 1, ""},
        {"multi-line, no stripping", ES_MULTILINE, "a\r\nb", 0, "a\r\nb"},
        {"single line", ES_AUTOHSCROLL, "plain text", 1, "plain text"},
    };
    TopWindow top(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND edit = make_edit(top.hwnd(), 55, c.style, c.text);
        EXPECT_EQ(take(dlg_get_control_text(top.hwnd(), 55, nullptr, 0, c.strip)), c.expected);
        // The next round reuses id 55, so the old edit has to go first or the lookup could find
        // it.
        DestroyWindow(edit);
    }
}

TEST(DlgGetControlText, SingleLineTextKeepsNoCarriageReturnAndGetsNoLineFeed) {
    TopWindow top(300, 200);
    HWND label = CreateWindowExA(0, "STATIC", "x\ry", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top.hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(56)), GetModuleHandleA(nullptr), nullptr);
    // Stripping applies to a label too, but the final line feed is kept for multi-line edits.
    EXPECT_EQ(take(dlg_get_control_text(top.hwnd(), 56, nullptr, 0, 1)), "xy");
    DestroyWindow(label);
}

TEST(DlgGetControlText, CallerBufferHoldsAtMostSizeCharacters) {
    TopWindow top(300, 200);
    make_edit(top.hwnd(), 57, ES_MULTILINE, "abcdef");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The size of 4 doesn't count the terminator: five bytes are written, so a caller's buffer
    // needs size + 1. Byte 5 must keep its '#'.
    char* result = dlg_get_control_text(top.hwnd(), 57, buffer, 4, 0);
    EXPECT_EQ(result, buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#');
}

TEST(DlgGetControlText, IdZeroReadsTheWindowItself) {
    TopWindow top(100, 100);
    SetWindowTextA(top.hwnd(), "Title text");
    EXPECT_EQ(take(dlg_get_control_text(top.hwnd(), 0, nullptr, 0, 0)), "Title text");
}

TEST(DlgGetControlText, MissingControlGivesEmptyText) {
    TopWindow top(100, 100);
    // The answer is an allocated empty string, not null, so callers can read and free it without a
    // check.
    EXPECT_EQ(take(dlg_get_control_text(top.hwnd(), 999, nullptr, 0, 1)), "");
}

TEST(DlgSendUserMsg, ReturnsTheControlsAnswer) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = answers_user;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WinctlAnswersUser";
    RegisterClassA(&wc);
    TopWindow top(100, 100);
    CreateWindowExA(0, "WinctlAnswersUser", "", WS_CHILD, 0, 0, 10, 10, top.hwnd(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(dlg_send_user_msg(top.hwnd(), 77), 4242);
    // No control has id 78; the 0 differs from both answers the window procedure can give.
    EXPECT_EQ(dlg_send_user_msg(top.hwnd(), 78), 0);
}
