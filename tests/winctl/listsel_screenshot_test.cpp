// A dialog as a person sees it: a list control in a sunken panel, built over
// the template's placeholders, with the dialog font; its picture is saved
// under the build directory (listsel_dialog.bmp) and checked for content.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "winctl/frame3d.h"
#include "winctl/listsel.h"
#include "winctl/listsel_internal.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

ListHeader rows{};
HFONT dialog_font = nullptr;

INT_PTR CALLBACK demo_proc(HWND, UINT message, WPARAM, LPARAM lparam) {
    if (message == LSN_SETUP) {
        auto* setup = reinterpret_cast<ListSelectSetup*>(lparam);
        setup->list = &rows;
        setup->draw = lsel_draw_text_item;
        setup->style = LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_3D;
        setup->font = dialog_font;
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

}  // namespace

TEST(ListScreenshot, DialogWithAListInASunkenPanel) {
    lsel_reset_library_state();
    lsel_register_classes(GetModuleHandleA(nullptr));
    dialog_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    list_init(&rows, 32, LIST_MODE_COPY, 0);
    for (const char* name : {"[Root]", "  Acme", "    Sales", "      Ann Archer", "      Bob Baker", "    Support",
                             "      Cid Cole", "      Dee Dunn", "      Eve Eames", "      Fay Ford", "  Guests"}) {
        char item[32] = {};
        std::snprintf(item, sizeof item, "%s", name);
        list_append(&rows, item);
    }
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "LISTDEMO", nullptr, demo_proc, 0);
    ASSERT_NE(dialog, nullptr);
    SetWindowPos(dialog, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE);
    HWND panel = frame3d_create_over_item(dialog, 90, 60);
    HWND list = lsel_create_over_item(dialog, 80, 101, 1);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list, nullptr);
    // As behind a list with a column header: the panel leaves its inside to
    // the dialog and the list, which it would otherwise paint over.
    SendMessageA(panel, FRAME3D_SET_FLAGS, 0, FRAME3D_NO_ERASE);
    SetFocus(list);
    SendMessageA(list, LSM_SELECT, 0, reinterpret_cast<LPARAM>(rows.head->next->next->next));
    SendMessageA(list, LSM_SELECT, 0, reinterpret_cast<LPARAM>(rows.head->next->next->next->next));
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The picture has content: the selection colour, the panel's face and
    // the window colour of the rows all show (once the screen has them).
    std::set<COLORREF> colours = wait_for_picture(
        dialog,
        [](const std::set<COLORREF>& seen) {
            return seen.size() > 6 && seen.count(GetSysColor(COLOR_HIGHLIGHT)) && seen.count(GetSysColor(COLOR_WINDOW)) &&
                   seen.count(GetSysColor(COLOR_BTNSHADOW));
        },
        2);
    ASSERT_TRUE(save_window_bitmap(dialog, "listsel_dialog.bmp"));
    EXPECT_GT(colours.size(), 6u);
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(lsel_count_selected(&rows), 3);

    DestroyWindow(dialog);
    pump_messages();
    DeleteObject(dialog_font);
    list_clear(&rows);
}
