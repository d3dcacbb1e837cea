// A dialog as a person sees it: bitmap buttons (a hot-tracked tool button,
// labelled buttons, a picture), a tab strip and a list under a column
// header in a sunken panel, all built from the template's descriptors. Its
// picture is saved under the build directory (controls_dialog.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/hdrctl.h"
#include "winctl/listsel.h"
#include "winctl/tabctl.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Builds the dialog from its template, fills it with state worth seeing, and judges the result by
// the colours that reach the screen. The list takes its rows from this shared list through the
// dialog procedure, so the rows are filled before the list is created and cleared after the dialog
// is gone. Painting is forced and then awaited, as the pixels are copied from the screen and not
// from the controls.
ListHeader rows{};

INT_PTR CALLBACK showcase_proc(HWND, UINT message, WPARAM, LPARAM lparam) {
    // The list asks its dialog for contents and looks while it is being set up; returning TRUE
    // accepts the filled structure. The font must already exist by then.
    if (message == LSN_SETUP) {
        auto* setup = reinterpret_cast<ListSelectSetup*>(lparam);
        setup->list = &rows;
        setup->draw = lsel_draw_text_item;
        setup->style = LSEL_MULTI | LSEL_EXTENDED;
        setup->font = dlg_default_font;
        return TRUE;
    }
    // TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; other messages get
    // its default handling.
    return message == WM_INITDIALOG;
}

bool has_colour(const std::set<COLORREF>& colours, COLORREF c) { return colours.count(c) != 0; }

}  // namespace

TEST(ControlsScreenshot, DialogWithBitmapButtonsHeaderAndTabs) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(bmb_register_classes(instance));
    ASSERT_TRUE(hdrctl_register_class(instance));
    ASSERT_TRUE(tabctl_register_class(instance));
    lsel_register_classes(instance);
    dlg_default_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    bmb_set_font(dlg_default_font);
    hdrctl_set_font(dlg_default_font);
    tabctl_set_font(dlg_default_font);
    // Items are 32-byte copies, needed because the buffer below lives for one round of the loop
    // only.
    list_init(&rows, 32, LIST_MODE_COPY, 0);
    for (const char* name : {"Ann Archer", "Bob Baker", "Cid Cole", "Dee Dunn"}) {
        char item[32] = {};
        std::snprintf(item, sizeof item, "%s", name);
        list_append(&rows, item);
    }

    HWND dialog = dlg_create_modeless("SHOWCASE", nullptr, showcase_proc);
    ASSERT_NE(dialog, nullptr);
    // SWP_NOSIZE makes the two zeros after the position irrelevant, so the template's size stays.
    SetWindowPos(dialog, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE);
    HWND list = dlg_create_list_with_header(dialog, 90, 101, 102, 103, 0);
    ASSERT_NE(list, nullptr);
    SendMessageA(GetDlgItem(dialog, 70), TCTL_SELECTION, 1, 1);
    SendMessageA(GetDlgItem(dialog, 102), HCTL_CURRENT, 1, 0);
    // Selects the second node, which gives the picture a highlighted row to look for.
    SendMessageA(list, LSM_SELECT, 0, reinterpret_cast<LPARAM>(rows.head->next));
    // A disabled button brings the disabled bitmap and its 128 grey into the picture.
    EnableWindow(GetDlgItem(dialog, 303), FALSE);
    ShowWindow(dialog, SW_SHOW);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Until the screen shows the painted dialog: its bitmaps, the picture and the selection.
    wait_for_picture(dialog, [](const std::set<COLORREF>& seen) {
        return has_colour(seen, RGB(0, 0, 200)) && has_colour(seen, RGB(128, 128, 128)) &&
               has_colour(seen, RGB(200, 30, 30)) && has_colour(seen, GetSysColor(COLOR_HIGHLIGHT));
    });

    ASSERT_TRUE(save_window_bitmap(dialog, "controls_dialog.bmp"));
    RECT r{};
    GetWindowRect(dialog, &r);
    // The copy starts at the dialog's top left corner, so screen coordinates need r.left and r.top
    // subtracted before a pixel is read.
    MemoryDc copy(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.dc(), 0, 0, copy.width(), copy.height(), screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    std::set<COLORREF> colours;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) colours.insert(copy.pixel(x, y));
    EXPECT_TRUE(has_colour(colours, RGB(0, 0, 200))) << "the tool bitmaps";
    EXPECT_TRUE(has_colour(colours, RGB(128, 128, 128))) << "the disabled bitmap";
    EXPECT_TRUE(has_colour(colours, RGB(200, 30, 30))) << "the picture";
    // The picture's grey background is transparent: the face shows there.
    RECT picture{};
    GetWindowRect(GetDlgItem(dialog, 200), &picture);
    int grey = 0;
    for (int y = picture.top; y < picture.bottom; ++y)
        for (int x = picture.left; x < picture.right; ++x) grey += copy.pixel(x - r.left, y - r.top) == RGB(192, 192, 192);
    // When the system's button face is itself this grey, a transparent pixel looks like an opaque
    // one and the count proves nothing.
    if (GetSysColor(COLOR_BTNFACE) != RGB(192, 192, 192)) {
        EXPECT_EQ(grey, 0);
    }
    EXPECT_TRUE(has_colour(colours, GetSysColor(COLOR_HIGHLIGHT))) << "the selected row";

    // The dialog goes first, since its controls still use the fonts and rows released below.
    DestroyWindow(dialog);
    pump_messages();
    bmb_set_font(nullptr);
    hdrctl_set_font(nullptr);
    tabctl_set_font(nullptr);
    DeleteObject(dlg_default_font);
    dlg_default_font = nullptr;
    list_clear(&rows);
}
