// The descriptor pass: controls built over the placeholders of a dialog
// template, the font pass with its kept range, the list with a column
// header in a sunken panel, and enabling all bitmap buttons.
#include <gtest/gtest.h>

#include <string>

#include "ctl_recorder.h"
#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/frame3d.h"
#include "winctl/hdrctl.h"
#include "winctl/listsel.h"
#include "winctl/tabctl.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Creates a dialog from a template whose placeholders carry descriptors, then inspects the
// controls that replaced them by ID, class, style and internal state. The fixture registers the
// control classes and sets the default font before the dialog is created, because building the
// controls and assigning fonts are part of that creation. The list with a header is tested apart,
// on a plain recording parent.
INT_PTR CALLBACK plain_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Gives "" when the window has no readable class name, for instance because the handle is null.
std::string class_of(HWND window) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

class DescriptorPass : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration is remembered across tests, since a class name can be registered only once
        // per module. A failure leaves this false and stops the test at the assertion.
        static bool registered = false;
        if (!registered) {
            HINSTANCE instance = GetModuleHandleA(nullptr);
            registered = bmb_register_classes(instance) && hdrctl_register_class(instance) &&
                         tabctl_register_class(instance) && lsel_register_classes(instance);
        }
        ASSERT_TRUE(registered);
        dlg_default_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        dialog = dlg_create_modeless("DESCTEST", nullptr, plain_proc);
        ASSERT_NE(dialog, nullptr);
    }
    // The dialog is destroyed before the font, which its controls still hold.
    void TearDown() override {
        DestroyWindow(dialog);
        pump_messages();
        DeleteObject(dlg_default_font);
        dlg_default_font = nullptr;
    }
    HWND dialog = nullptr;
};

TEST_F(DescriptorPass, BuildsEachKindOverItsPlaceholder) {
    struct Built {
        int id;
        const char* class_name;
    };
    for (const Built& b : {Built{301, BMB_CLASS}, {50, HDRCTL_CLASS}, {51, HDRCTL_CLASS}, {52, TABCTL_CLASS},
                           {53, FRAME3D_CLASS}, {54, FRAME3D_CLASS}}) {
        HWND control = GetDlgItem(dialog, b.id);
        ASSERT_NE(control, nullptr) << "id " << b.id;
        EXPECT_EQ(class_of(control), b.class_name) << "id " << b.id;
    }
    EXPECT_EQ(GetDlgItem(dialog, 55), nullptr) << "unknown kind";
    EXPECT_EQ(GetDlgItem(dialog, 56), nullptr) << "no ':' in the third place";
    // The two frames share a class and differ in this style bit: set for 54, clear for 53.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 54), GWL_STYLE) & 0x8000, 0x8000);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 53), GWL_STYLE) & 0x8000, 0);
}

TEST_F(DescriptorPass, ButtonWithoutBlankHasAnEmptyDescriptor) {
    // With no descriptor text, even the default font height of 12 is not applied; flags and height
    // stay 0, as for an empty string given to the parser.
    BitmapButtonState* state = bmb_state(GetDlgItem(dialog, 301));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->flags, 0);
    EXPECT_EQ(state->font_height, 0);
    EXPECT_STREQ(state->label, "");
}

TEST_F(DescriptorPass, HeaderColumnsAndFlags) {
    HeaderControlState* full = hdrctl_state(GetDlgItem(dialog, 50));
    ASSERT_EQ(full->count, 2);
    EXPECT_STREQ(full->columns[0]->title, "Name");
    EXPECT_EQ(full->columns[0]->width, 120);
    EXPECT_EQ(full->columns[0]->flags, 0);
    EXPECT_EQ(full->columns[1]->width, 60);
    EXPECT_EQ(full->columns[1]->flags, 8);
    // An item without its flags is skipped and counts no column.
    HeaderControlState* partial = hdrctl_state(GetDlgItem(dialog, 51));
    // The skipped item leaves no gap: the valid column is at index 0.
    ASSERT_EQ(partial->count, 1);
    EXPECT_STREQ(partial->columns[0]->title, "Size");
    EXPECT_EQ(partial->columns[0]->flags, 8);
}

// Titles keep the order of the descriptor, so an index identifies a tab.
TEST_F(DescriptorPass, TabStripGetsAMarginAndItsTabs) {
    TabControlState* tabs = tabctl_state(GetDlgItem(dialog, 52));
    EXPECT_EQ(tabs->left_margin, 10);
    ASSERT_EQ(tabs->count, 2);
    EXPECT_STREQ(tabs->tabs[0]->title, "One");
    EXPECT_STREQ(tabs->tabs[1]->title, "Two");
}

TEST_F(DescriptorPass, FontPassKeepsTitlesInTheirTemplateFont) {
    // WM_GETFONT returns the font the control was last given, so comparing handles shows whether
    // the font pass touched it.
    const auto font_of = [this](int id) {
        return reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, id), WM_GETFONT, 0, 0));
    };
    // The kept range is tested at both edges: 7001 and 7050 keep the template's font, while their
    // neighbours 7000 and 7051 get the default one.
    EXPECT_NE(font_of(7001), dlg_default_font);
    EXPECT_NE(font_of(7050), dlg_default_font);
    EXPECT_EQ(font_of(7000), dlg_default_font);
    EXPECT_EQ(font_of(7051), dlg_default_font);
    EXPECT_EQ(font_of(1), dlg_default_font);
}

TEST_F(DescriptorPass, EnableAllSwitchesOnlyBitmapButtons) {
    bmb_enable_all(dialog, FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 301)));
    // Control 1 is not a bitmap button and must stay enabled while 301 is switched off.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1)));
    bmb_enable_all(dialog, TRUE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 301)));
    // A null dialog has to be accepted without effect; reaching the end of the test is the check.
    bmb_enable_all(nullptr, FALSE);
}

// The caller gets null when the template does not exist, so the result has to be checked before
// use.
TEST(DescriptorModeless, MissingTemplateGivesNoDialog) {
    EXPECT_EQ(dlg_create_modeless("NO_SUCH_DIALOG", nullptr, plain_proc), nullptr);
}

TEST(ListWithHeader, PanelHeaderAndListTwoPixelsInside) {
    // The classes may be registered already by the tests above.
    hdrctl_register_class(GetModuleHandleA(nullptr));
    lsel_register_classes(GetModuleHandleA(nullptr));
    RecordingParent parent(400, 300);
    // The first item has a title, a width of 120 and flags 4; the second has "-" for its title;
    // the third lacks flags and adds no column, so two remain.
    make_placeholder(parent.hwnd(), 20, 30, 200, 100, "Name,120,4;-,60,0;Bad,10", 90);
    HWND list = dlg_create_list_with_header(parent.hwnd(), 90, 101, 102, 103, 1);
    ASSERT_NE(list, nullptr);
    HWND header = GetDlgItem(parent.hwnd(), 102);
    HWND panel = GetDlgItem(parent.hwnd(), 103);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(panel, nullptr);
    RECT p{}, h{}, l{};
    GetWindowRect(panel, &p);
    GetWindowRect(header, &h);
    GetWindowRect(list, &l);
    EXPECT_EQ(p.right - p.left, 200);
    EXPECT_EQ(p.bottom - p.top, 100);
    // The 2-pixel border on each side takes 4 from the 200 of width. In height, 100 less 4 for the
    // border and 18 for the header leaves 78 for the list.
    EXPECT_EQ(h.right - h.left, 196);
    EXPECT_EQ(h.bottom - h.top, 18);
    EXPECT_EQ(l.right - l.left, 196);
    EXPECT_EQ(l.bottom - l.top, 78);
    EXPECT_EQ(h.left, p.left + 2);
    EXPECT_EQ(h.top, p.top + 2);
    EXPECT_EQ(l.top, h.bottom);
    // A disabled window gets no mouse or keyboard input, so the panel, which surrounds the header
    // and list, is decoration only.
    EXPECT_FALSE(IsWindowEnabled(panel));
    HeaderControlState* state = hdrctl_state(header);
    // The header keeps the handle of its list, linking the two controls.
    EXPECT_EQ(state->list_window, list);
    ASSERT_EQ(state->count, 2);
    EXPECT_STREQ(state->columns[1]->title, "") << "a title '-' is empty";
    EXPECT_EQ(state->columns[0]->flags, 4);
}

}  // namespace
