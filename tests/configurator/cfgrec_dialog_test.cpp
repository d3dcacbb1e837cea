// The configuration dialog "KOLVA", made from the program's resources, and
// the record: what filling shows, what storing keeps, and which controls each
// group's " Enabled?" box enables.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "configurator/brasko_ids.h"
#include "configurator/cfgrec_dialog.h"
#include "mailbox/program_supply.h"
#include "program_dialog.h"

namespace {

// Each test gets its own live "KOLVA" dialog and a cleared record. The settings are copied before
// the test body runs and put back afterwards, because app_settings is a global that several of
// these tests change.
class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = program_dialog_open("KOLVA");
        ASSERT_NE(dialog_, nullptr);
        saved_ = app_settings;
        std::memset(&record_, 0, sizeof record_);
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        app_settings = saved_;
    }
    // An id with no control also reads as disabled, since GetDlgItem then returns null and
    // IsWindowEnabled(null) is FALSE.
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
    bool checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    // CheckDlgButton sets the state without sending the dialog a click, so no handler runs and the
    // tests must call cfgrec_enable_groups themselves.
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
    EXPECT_FALSE(checked(IDC_CFG_METHOD_STANDARD));
    EXPECT_TRUE(checked(IDC_CFG_METHOD_MHS));
    EXPECT_TRUE(checked(IDC_CFG_SMF71));
    EXPECT_TRUE(checked(IDC_CFG_SUBTREE_RECURSION));
    EXPECT_TRUE(checked(IDC_CFG_DORVANE_ENABLED));
    EXPECT_TRUE(checked(IDC_CFG_MHS_ALWAYS));
    char text[64] = {};
    GetDlgItemTextA(dialog_, IDC_CFG_DOMAIN, text, sizeof text);
    EXPECT_STREQ(text, "acme.com");
}

TEST_F(ConfigDialogTest, SpoolFieldIsDisabledWithoutLdsButStillStored) {
    // Must come before the fill, which sets the state of the queue field from this setting.
    app_settings.use_lds = false;
    cfgrec_dialog_fill(dialog_, &record_);
    EXPECT_FALSE(enabled(IDC_CFG_SUBMISSION_QUEUE));
    EXPECT_FALSE(enabled(IDC_CFG_SUBMISSION_QUEUE_LABEL));
    // Windows lets text be set in a disabled control. The store has to read it regardless of the
    // state, or a queue already in the record would be lost on a machine without LDS.
    SetDlgItemTextA(dialog_, IDC_CFG_SUBMISSION_QUEUE, "SYS:QUEUE");
    cfgrec_dialog_store(dialog_, &record_);
    EXPECT_STREQ(record_.submission_queue, "SYS:QUEUE");
}

TEST_F(ConfigDialogTest, EnabledBoxesSwitchTheirGroupsOnly) {
    record_.mhs_enabled = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    // Walks the group by number, so the ids from the Preferred box to the group's last one must
    // stay consecutive.
    for (int id = IDC_CFG_DORVANE_PREFERRED; id <= IDC_CFG_DORVANE_LAST; ++id) EXPECT_FALSE(enabled(id)) << id;
    for (int id = IDC_CFG_MHS_PREFERRED; id <= IDC_CFG_MHS_LAST; ++id) EXPECT_TRUE(enabled(id)) << id;
    check(IDC_CFG_DORVANE_ENABLED, true);
    check(IDC_CFG_MHS_ENABLED, false);
    cfgrec_enable_groups(dialog_);
    for (int id = IDC_CFG_DORVANE_PREFERRED; id <= IDC_CFG_DORVANE_LAST; ++id) EXPECT_TRUE(enabled(id)) << id;
    for (int id = IDC_CFG_MHS_PREFERRED; id <= IDC_CFG_MHS_LAST; ++id) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ConfigDialogTest, StoreCutsTextsAndReadsTheRadioPairs) {
    record_.smf71 = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    CheckRadioButton(dialog_, IDC_CFG_SMF70, IDC_CFG_SMF71, IDC_CFG_SMF70);
    // The field keeps 46 of the 60 characters and the terminator; in the same way the nine
    // characters of "+01000000" become the six of "+01000".
    SetDlgItemTextA(dialog_, IDC_CFG_DOMAIN, std::string(60, 'd').c_str());
    SetDlgItemTextA(dialog_, IDC_CFG_MHS_TZ, "+01000000");
    cfgrec_dialog_store(dialog_, &record_);
    EXPECT_EQ(record_.smf71, 0);
    EXPECT_EQ(record_.method, 0);
    EXPECT_EQ(std::string(record_.domain), std::string(46, 'd'));
    EXPECT_STREQ(record_.mhs_tz, "+01000");
}

TEST_F(ConfigDialogTest, FieldsWithoutControlsSurviveAnEdit) {
    // No control shows these three values, so the store must write into the record it was given
    // and leave them alone rather than build a new one.
    record_.local_delivery = 1;
    record_.broadcasts = 1;
    std::snprintf(record_.spool_server, sizeof record_.spool_server, "%s", "SRV1");
    record_.dorvane_enabled = 1;
    cfgrec_dialog_fill(dialog_, &record_);
    check(IDC_CFG_DORVANE_ENABLED, false);
    cfgrec_dialog_store(dialog_, &record_);
    // The one edited field does change, which shows that the store really ran.
    EXPECT_EQ(record_.dorvane_enabled, 0);
    EXPECT_EQ(record_.local_delivery, 1);
    EXPECT_EQ(record_.broadcasts, 1);
    EXPECT_STREQ(record_.spool_server, "SRV1");
}

TEST_F(ConfigDialogTest, NewRecordTakesTheLdapOption) {
    // Set before the call because the new record copies this option; the other defaults checked
    // below do not follow it.
    app_settings.ldap_synonyms = false;
    cfgrec_new_record_defaults(&record_);
    EXPECT_EQ(record_.ldap_synonyms, 0);
    EXPECT_EQ(record_.subtree_recursion, 1);
    EXPECT_EQ(record_.local_delivery, 1);
    EXPECT_EQ(record_.method, 0);
}

}  // namespace
