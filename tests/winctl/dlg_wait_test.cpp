// The wait box: one modeless dialog at a time with the given text or string.
#include <gtest/gtest.h>

#include <string>

#include "winctl/dlg_app.h"
#include "winctl/dlg_wait.h"
#include "winctl_testkit.h"

namespace {

std::string item_text(HWND dialog, int id) {
    char text[100] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

TEST(DlgWait, ShowsTextReplacesAndHides) {
    dlg_show_wait("Copying files", 0);
    HWND first = dlg_wait_window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
    EXPECT_EQ(item_text(first, 101), "Copying files");

    dlg_show_wait(nullptr, 300);
    HWND second = dlg_wait_window();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(item_text(second, 101), "Reading the tree...");

    dlg_hide_wait();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(dlg_wait_window(), nullptr);
    dlg_hide_wait();  // a second hide is harmless
}

// The box runs the splash procedure: its descriptor pass gives the text the
// dialog font, and the box is centred on the desktop (it has no owner).
TEST(DlgWait, RunsTheDescriptorPassAndIsCentred) {
    HFONT font = CreateFontA(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Courier New");
    ASSERT_NE(font, nullptr);
    HFONT previous = dlg_default_font;
    dlg_default_font = font;
    dlg_show_wait("Copying files", 0);
    HWND box = dlg_wait_window();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(box, 101, WM_GETFONT, 0, 0)), font);

    RECT desktop, own;
    GetClientRect(GetDesktopWindow(), &desktop);
    GetWindowRect(box, &own);
    EXPECT_EQ(own.left, desktop.right / 2 - (own.right - own.left) / 2);
    EXPECT_EQ(own.top, desktop.bottom / 2 - (own.bottom - own.top) / 2);

    dlg_hide_wait();
    dlg_default_font = previous;
    DeleteObject(font);
}
