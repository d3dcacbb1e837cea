// The wait box: one modeless dialog at a time with the given text or string.
#include <gtest/gtest.h>

#include <string>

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
