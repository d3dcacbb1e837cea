// The options dialog's controls and the program options.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "configurator/app_options_dialog.h"
#include "mailbox/program_supply.h"

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        HINSTANCE module = GetModuleHandleA(nullptr);
        dialog_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, module, nullptr);
        ASSERT_NE(dialog_, nullptr);
        for (int id : {101, 102, 105, 106, 107, 108}) child("BUTTON", id, BS_AUTOCHECKBOX);
        for (int id : {103, 104}) child("EDIT", id, ES_AUTOHSCROLL);
        saved_ = app_settings;
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        app_settings = saved_;
    }
    void child(const char* cls, int id, DWORD style) {
        CreateWindowA(cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, dialog_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    }
    bool checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

    HWND dialog_ = nullptr;
    ProgramSettings saved_;
};

TEST_F(OptionsDialogTest, FillShowsTheOptions) {
    app_settings.recurse_contexts = false;
    app_settings.rights_flags = MBOX_NO_HOME_DIRECTORY_ACL;
    app_options_fill(dialog_);
    EXPECT_TRUE(checked(105));
    EXPECT_FALSE(checked(106));
    EXPECT_TRUE(checked(107));
    EXPECT_FALSE(checked(108));
    char text[128] = {};
    GetDlgItemTextA(dialog_, 104, text, sizeof text);
    EXPECT_STREQ(text, app_settings.rights_group);
}

TEST_F(OptionsDialogTest, UntickingAllRightsBoxesDropsEveryBit) {
    app_settings.rights_flags = 15;
    app_options_fill(dialog_);
    for (int id : {106, 107, 108}) CheckDlgButton(dialog_, id, BST_UNCHECKED);
    app_options_store(dialog_);
    EXPECT_EQ(app_settings.rights_flags, 0u);
}

TEST_F(OptionsDialogTest, StoreReadsBoxesAndCutsTexts) {
    app_options_fill(dialog_);
    CheckDlgButton(dialog_, 105, BST_CHECKED);
    CheckDlgButton(dialog_, 108, BST_CHECKED);
    SetDlgItemTextA(dialog_, 104, "");
    SetDlgItemTextA(dialog_, 103, std::string(200, 'q').c_str());
    app_options_store(dialog_);
    EXPECT_FALSE(app_settings.recurse_contexts);
    EXPECT_EQ(app_settings.rights_flags, MBOX_NO_FULL_NAME_ACL);
    EXPECT_STREQ(app_settings.rights_group, "[Root]");  // cleared: the default group
    EXPECT_EQ(std::string(app_settings.lds_queue_directory), std::string(126, 'q'));
}

}  // namespace
