// The configuration dialog's controls and the record: what filling shows,
// what storing keeps, and which controls each group's " Enabled?" box enables.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "configurator/cfgrec_dialog.h"
#include "mailbox/program_supply.h"

namespace {

class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        HINSTANCE module = GetModuleHandleA(nullptr);
        dialog_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, module, nullptr);
        ASSERT_NE(dialog_, nullptr);
        const int checks[] = {104, 105, 106, 107, 117, 118, 119, 130, 131};
        const int radios[] = {102, 103, 121, 122};
        const int edits[] = {109, 111, 113, 115, 124, 126, 128, 132};
        const int statics[] = {108, 110, 112, 114, 116, 120, 123, 125, 127, 129, 133};
        for (int id : checks) child("BUTTON", id, BS_AUTOCHECKBOX);
        for (int id : radios) child("BUTTON", id, BS_AUTORADIOBUTTON);
        for (int id : edits) child("EDIT", id, ES_AUTOHSCROLL);
        for (int id : statics) child("STATIC", id, 0);
        saved_ = app_settings;
        std::memset(&record_, 0, sizeof record_);
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        app_settings = saved_;
    }
    void child(const char* cls, int id, DWORD style) {
        CreateWindowA(cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, dialog_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    }
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
    bool checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    void check(int id, bool on) { CheckDlgButton(dialog_, id, on ? BST_CHECKED : BST_UNCHECKED); }

    HWND dialog_ = nullptr;
    ConfigRecord record_;
    ProgramSettings saved_;
};

TEST_F(ConfigDialogTest, FillShowsTheRecord) {
    record_.method = 1;
    record_.smf71 = 1;
    record_.subtree_recursion = 1;
    record_.dorvane_enabled = 1;
    record_.mhs_always = 1;
    std::snprintf(record_.domain, sizeof record_.domain, "%s", "acme.com");
    cfgrec_dialog_fill(dialog_, &record_);
    EXPECT_FALSE(checked(102));
    EXPECT_TRUE(checked(103));
    EXPECT_TRUE(checked(122));
    EXPECT_TRUE(checked(104));
    EXPECT_TRUE(checked(105));
    EXPECT_TRUE(checked(119));
    char text[64] = {};
    GetDlgItemTextA(dialog_, 111, text, sizeof text);
    EXPECT_STREQ(text, "acme.com");
}

TEST_F(ConfigDialogTest, SpoolFieldIsDisabledWithoutLdsButStillStored) {
    app_settings.use_lds = false;
    cfgrec_dialog_fill(dialog_, &record_);
    EXPECT_FALSE(enabled(132));
    EXPECT_FALSE(enabled(133));
    SetDlgItemTextA(dialog_, 132, "SYS:QUEUE");
    cfgrec_dialog_store(dialog_, &record_);
    EXPECT_STREQ(record_.submission_queue, "SYS:QUEUE");
}

TEST_F(ConfigDialogTest, EnabledBoxesSwitchTheirGroupsOnly) {
    record_.mhs_enabled = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    for (int id = 106; id <= 116; ++id) EXPECT_FALSE(enabled(id)) << id;
    for (int id = 118; id <= 130; ++id) EXPECT_TRUE(enabled(id)) << id;
    check(105, true);
    check(117, false);
    cfgrec_enable_groups(dialog_);
    for (int id = 106; id <= 116; ++id) EXPECT_TRUE(enabled(id)) << id;
    for (int id = 118; id <= 130; ++id) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ConfigDialogTest, StoreCutsTextsAndReadsTheRadioPairs) {
    record_.smf71 = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    CheckRadioButton(dialog_, 121, 122, 121);
    SetDlgItemTextA(dialog_, 111, std::string(60, 'd').c_str());
    SetDlgItemTextA(dialog_, 128, "+01000000");
    cfgrec_dialog_store(dialog_, &record_);
    EXPECT_EQ(record_.smf71, 0);
    EXPECT_EQ(record_.method, 0);
    EXPECT_EQ(std::string(record_.domain), std::string(46, 'd'));
    EXPECT_STREQ(record_.mhs_tz, "+01000");
}

TEST_F(ConfigDialogTest, FieldsWithoutControlsSurviveAnEdit) {
    record_.local_delivery = 1;
    record_.broadcasts = 1;
    std::snprintf(record_.spool_server, sizeof record_.spool_server, "%s", "SRV1");
    record_.dorvane_enabled = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    check(105, false);
    cfgrec_dialog_store(dialog_, &record_);
    EXPECT_EQ(record_.dorvane_enabled, 0);
    EXPECT_EQ(record_.local_delivery, 1);
    EXPECT_EQ(record_.broadcasts, 1);
    EXPECT_STREQ(record_.spool_server, "SRV1");
}

TEST_F(ConfigDialogTest, NewRecordTakesTheLdapOption) {
    app_settings.ldap_synonyms = false;
    cfgrec_new_record_defaults(&record_);
    EXPECT_EQ(record_.ldap_synonyms, 0);
    EXPECT_EQ(record_.subtree_recursion, 1);
    EXPECT_EQ(record_.local_delivery, 1);
    EXPECT_EQ(record_.method, 0);
}

}  // namespace
