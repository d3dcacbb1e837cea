// The options dialog "OPTIONS", made from the program's resources, and the
// program options.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "configurator/app_options_dialog.h"
#include "configurator/brasko_ids.h"
#include "mailbox/program_supply.h"
#include "program_dialog.h"

namespace {

// Runs app_options_fill and app_options_store against the dialog's real controls, with the global
// app_settings as the state both work on. A test sets settings or controls, calls one or both
// functions and checks the other side. The fixture opens a new dialog for each test and puts
// app_settings back afterwards, so changes don't reach the next test.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = program_dialog_open("OPTIONS");
        ASSERT_NE(dialog_, nullptr);
        saved_ = app_settings;
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        app_settings = saved_;
    }
    bool checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

    HWND dialog_ = nullptr;
    ProgramSettings saved_;
};

TEST_F(OptionsDialogTest, FillShowsTheOptions) {
    // The box has the opposite sense to the setting: false here must show as ticked.
    app_settings.recurse_contexts = false;
    app_settings.rights_flags = MBOX_NO_HOME_DIRECTORY_ACL;
    app_options_fill(dialog_);
    EXPECT_TRUE(checked(IDC_OPT_NO_DESCEND));
    EXPECT_FALSE(checked(IDC_OPT_NO_TRUSTEE));
    EXPECT_TRUE(checked(IDC_OPT_NO_HOME_ACL));
    EXPECT_FALSE(checked(IDC_OPT_NO_NAME_ACL));
    char text[128] = {};
    GetDlgItemTextA(dialog_, IDC_OPT_RIGHTS_GROUP, text, sizeof text);
    EXPECT_STREQ(text, app_settings.rights_group);
}

TEST_F(OptionsDialogTest, UntickingAllRightsBoxesDropsEveryBit) {
    // 15 sets four bits, but there are three rights boxes to untick; expecting 0 means no bit of
    // the old value may survive the store.
    app_settings.rights_flags = 15;
    app_options_fill(dialog_);
    for (int id : {IDC_OPT_NO_TRUSTEE, IDC_OPT_NO_HOME_ACL, IDC_OPT_NO_NAME_ACL})
        CheckDlgButton(dialog_, id, BST_UNCHECKED);
    app_options_store(dialog_);
    EXPECT_EQ(app_settings.rights_flags, 0u);
}

TEST_F(OptionsDialogTest, StoreReadsBoxesAndCutsTexts) {
    app_options_fill(dialog_);
    CheckDlgButton(dialog_, IDC_OPT_NO_DESCEND, BST_CHECKED);
    CheckDlgButton(dialog_, IDC_OPT_NO_NAME_ACL, BST_CHECKED);
    SetDlgItemTextA(dialog_, IDC_OPT_RIGHTS_GROUP, "");
    SetDlgItemTextA(dialog_, IDC_OPT_LDS_QUEUE, std::string(200, 'q').c_str());
    app_options_store(dialog_);
    EXPECT_FALSE(app_settings.recurse_contexts);
    // An exact match, so it also needs the other two rights boxes unticked. The fill takes those
    // from app_settings as the test found it.
    EXPECT_EQ(app_settings.rights_flags, MBOX_NO_FULL_NAME_ACL);
    EXPECT_STREQ(app_settings.rights_group, "[Root]");  // cleared: the default group
    // Of the 200 characters typed, the first 126 are kept.
    EXPECT_EQ(std::string(app_settings.lds_queue_directory), std::string(126, 'q'));
}

}  // namespace
