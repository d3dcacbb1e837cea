// BRASKO.INI: the first run, reading every key, the window state, and what
// saving writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "configurator/app_settings_file.h"
#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"
#include "test_support.h"

namespace {

const ProgramSettings kDefaults = {"[Root]", true, 0, true, false, "", MSG_NORMAL, false};

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { app_settings = kDefaults; }
    void TearDown() override { app_settings = kDefaults; }
    std::string ini() const { return dir_.file("BRASKO.INI"); }
    void write_ini(const std::string& body) { testsupport::write_file(ini(), "[Global Settings]\r\n" + body); }

    std::vector<std::string> names_in_dir() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir_.path() + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (found.cFileName[0] != '.') names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    testsupport::TempDir dir_;
};

TEST_F(SettingsFileTest, MissingFileIsTheFirstRunWithDefaults) {
    WINDOWPLACEMENT wp{};
    EXPECT_EQ(app_load_settings(dir_.path().c_str(), &wp), 0);
    EXPECT_TRUE(app_settings.first_run);
    EXPECT_STREQ(app_settings.rights_group, "[Root]");
    EXPECT_TRUE(app_settings.ldap_synonyms);
    EXPECT_TRUE(app_settings.recurse_contexts);
}

TEST_F(SettingsFileTest, EveryKeyIsRead) {
    write_ini("Use LDAP Synonyms=N\r\nUse LDS=y\r\nRecurse contexts=N\r\nRights group=STAFF.ACME\r\n"
              "LDS queue directory=SYS:LDS\r\nRights flags=5\r\nMessage mode=2\r\n");
    app_settings.use_lds = true;
    EXPECT_EQ(app_load_settings(dir_.path().c_str(), nullptr), 0);
    EXPECT_FALSE(app_settings.first_run);
    EXPECT_FALSE(app_settings.ldap_synonyms);
    EXPECT_FALSE(app_settings.use_lds);   // a lower-case y is no
    EXPECT_FALSE(app_settings.recurse_contexts);
    EXPECT_STREQ(app_settings.rights_group, "STAFF.ACME");
    EXPECT_STREQ(app_settings.lds_queue_directory, "SYS:LDS");
    EXPECT_EQ(app_settings.rights_flags, 5u);
    EXPECT_EQ(app_settings.message_level, MSG_VERBOSE);
}

TEST_F(SettingsFileTest, WindowStateIsReadWhenCompleteAndMessageModeEitherWay) {
    write_ini("Window state=1 1 -1 -1 -1 -1 10 20 400 500\r\nMessage mode=0\r\n");
    WINDOWPLACEMENT wp{};
    ASSERT_EQ(app_load_settings(dir_.path().c_str(), &wp), 1);
    EXPECT_EQ(wp.length, sizeof wp);
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.top, 20);
    EXPECT_EQ(wp.rcNormalPosition.right, 400);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 500);
    EXPECT_EQ(app_settings.message_level, MSG_MINIMAL);

    write_ini("Window state=1 1 -1 -1 -1 -1 10 20 400\r\nMessage mode=2\r\n");
    EXPECT_EQ(app_load_settings(dir_.path().c_str(), &wp), 0);
    EXPECT_EQ(app_settings.message_level, MSG_VERBOSE);
}

TEST_F(SettingsFileTest, SaveWritesEveryKeyButEmptyTextsAndReadsBack) {
    app_settings.rights_flags = 6;
    app_settings.use_lds = true;
    ASSERT_EQ(app_save_settings(dir_.path().c_str()), 1);
    std::string text = testsupport::read_file(ini());
    EXPECT_NE(text.find("Use LDAP Synonyms=Y"), std::string::npos);
    EXPECT_NE(text.find("Use LDS=Y"), std::string::npos);
    EXPECT_NE(text.find("Recurse contexts=Y"), std::string::npos);
    EXPECT_NE(text.find("Rights group=[Root]"), std::string::npos);
    EXPECT_EQ(text.find("LDS queue directory"), std::string::npos);
    EXPECT_NE(text.find("Rights flags=6"), std::string::npos);
    EXPECT_NE(text.find("Message mode=1"), std::string::npos);
    EXPECT_EQ(text.find("Window state"), std::string::npos);   // no main window

    app_settings = kDefaults;
    ASSERT_EQ(app_load_settings(dir_.path().c_str(), nullptr), 0);
    EXPECT_EQ(app_settings.rights_flags, 6u);
    EXPECT_TRUE(app_settings.use_lds);
}

// A text cleared since the file was read takes its key out of the file, so the
// old value does not come back at the next start: the field is then at its
// default.
TEST_F(SettingsFileTest, ClearedTextsLeaveTheFileAndStayClearedAfterARestart) {
    write_ini("Rights group=STAFF.ACME\r\nLDS queue directory=SYS:LDS\r\n");
    ASSERT_EQ(app_load_settings(dir_.path().c_str(), nullptr), 0);
    ASSERT_STREQ(app_settings.lds_queue_directory, "SYS:LDS");
    app_settings.rights_group[0] = '\0';
    app_settings.lds_queue_directory[0] = '\0';
    ASSERT_EQ(app_save_settings(dir_.path().c_str()), 1);
    const std::string text = testsupport::read_file(ini());
    EXPECT_EQ(text.find("STAFF.ACME"), std::string::npos) << text;
    EXPECT_EQ(text.find("LDS queue directory"), std::string::npos) << text;

    app_settings = kDefaults;
    app_load_settings(dir_.path().c_str(), nullptr);
    EXPECT_STREQ(app_settings.rights_group, "[Root]");
    EXPECT_STREQ(app_settings.lds_queue_directory, "");
}

// The keys go into a copy beside BRASKO.INI that replaces it in one step:
// a save that cannot finish (here the replacing rename fails) leaves the old
// file as it was and no work file, and a save keeps the keys and sections it
// does not write.
TEST_F(SettingsFileTest, ASaveReplacesTheFileWholeOrLeavesItAsItWas) {
    const std::string old_text = "[Global Settings]\r\nRights group=STAFF.ACME\r\nMessage mode=1\r\n"
                                 "[Other]\r\nKept=1\r\n";
    testsupport::write_file(ini(), old_text);
    ASSERT_EQ(app_load_settings(dir_.path().c_str(), nullptr), 0);
    app_settings.rights_flags = 7;
    dos_fault_set(DosCall::Rename, 1, DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(app_save_settings(dir_.path().c_str()), 0);
    dos_fault_clear();
    EXPECT_EQ(testsupport::read_file(ini()), old_text);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"BRASKO.INI"});

    ASSERT_EQ(app_save_settings(dir_.path().c_str()), 1);
    EXPECT_EQ(GetPrivateProfileIntA("Global Settings", "Rights flags", 0, ini().c_str()), 7);
    EXPECT_EQ(GetPrivateProfileIntA("Other", "Kept", 0, ini().c_str()), 1);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"BRASKO.INI"});
}

// A read-only BRASKO.INI is not replaced: the save gives 0, as for any file
// it cannot write, and the file keeps its bytes and its mark.
TEST_F(SettingsFileTest, AReadOnlyFileIsNotReplaced) {
    const std::string old_text = "[Global Settings]\r\nRights group=STAFF.ACME\r\n";
    testsupport::write_file(ini(), old_text);
    ASSERT_TRUE(SetFileAttributesA(ini().c_str(), FILE_ATTRIBUTE_READONLY));
    app_settings.rights_flags = 7;
    EXPECT_EQ(app_save_settings(dir_.path().c_str()), 0);
    EXPECT_EQ(testsupport::read_file(ini()), old_text);
    const DWORD attributes = GetFileAttributesA(ini().c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"BRASKO.INI"});
    SetFileAttributesA(ini().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save removes the work files that killed saves left beside BRASKO.INI,
// but not the one a running save holds.
TEST_F(SettingsFileTest, ASaveClearsWhatKilledSavesLeftButNotALiveSavesFile) {
    testsupport::write_file(dir_.file("$BR0A1B2.$$$"), "killed");
    std::string live;
    int token = -1;
    const int handle = fsys_create_beside(ini().c_str(), "$BR", live, token);
    ASSERT_GE(handle, 0);
    dos_close(handle);

    ASSERT_EQ(app_save_settings(dir_.path().c_str()), 1);
    std::vector<std::string> names = names_in_dir();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{fsys_name_part(live.c_str()), "BRASKO.INI"}));  // "$" < "B"
    dos_unlink(live.c_str());
    dos_temp_forget(token);
}

TEST_F(SettingsFileTest, UnwritableDirectoryFailsOnTheFirstKey) {
    std::string missing = dir_.path() + "/no/such/dir";
    EXPECT_EQ(app_save_settings(missing.c_str()), 0);
}

}  // namespace
