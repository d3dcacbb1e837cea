// The DOS file services against a network made by the nwnet fixture: mapped
// drives and the default server come from the workstation's settings there,
// and files the fixture put on the volumes are found through every path form.
#include "platform/dos/dos.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwsim.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

class DosOnNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        dos_set_drive_map_hook(nullptr);
        dos_set_default_server_hook(nullptr);
        setenv("NWNET", (dir_.path() + "/net").c_str(), 1);
        nwsim_client_reset();
        ASSERT_EQ(nwnet::fixture_apply(R"(tree T
org ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user JOE.ACME home=SRV1/SYS:USERS\JOE
workstation server=SRV2
drive F SRV1/SYS:
drive H SRV1/SYS:USERS\JOE
file SRV1/SYS:USERS\JOE\NOTE.TXT "one\ntwo\n"
file SRV2/DATA:README.TXT hello
)", "fixture"),
                  "");
    }
    void TearDown() override {
        unsetenv("NWNET");
        nwsim_client_reset();
    }
    std::string read_text(const char* path) {
        FILE* f = dos_fopen(path, "r");
        if (!f) return "<cannot open>";
        std::string out;
        for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
        std::fclose(f);
        return out;
    }
    testsupport::TempDir dir_;
};

TEST_F(DosOnNetwork, EveryPathFormReachesTheSameFile) {
    for (const char* path : {"\\\\SRV1\\SYS\\USERS\\JOE\\NOTE.TXT", "//srv1/sys/users/joe/note.txt",
                             "SRV1/SYS:USERS\\JOE\\NOTE.TXT", "F:\\USERS\\JOE\\NOTE.TXT", "f:users/joe/note.txt",
                             "H:NOTE.TXT", "H:\\..\\JOE\\NOTE.TXT"}) {
        EXPECT_EQ(read_text(path), "one\ntwo\n") << path;
    }
    EXPECT_EQ(read_text("DATA:README.TXT"), "hello");   // the default server SRV2
    EXPECT_EQ(read_text("SYS:USERS\\JOE\\NOTE.TXT"), "<cannot open>");   // SRV2 has no such file
    EXPECT_EQ(dos_drive_exists('H'), 1);
    EXPECT_EQ(dos_drive_exists('G'), 0);
    DosParsedPath p;
    EXPECT_FALSE(dos_parse_path("G:\\X", p));
    EXPECT_EQ(dos_last_error(), DOS_ERR_INVALID_DRIVE);
}

TEST_F(DosOnNetwork, FilesMadeHereAreSeenByTheNetworksOwnCalls) {
    ASSERT_EQ(dos_mkdir("H:\\KOLVA"), 0);
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\QZXF.INI", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("[General]\n", f);
    std::fclose(f);
    std::string host = nwsim_volume_dir("srv1", "sys") + "/USERS/JOE/KOLVA/QZXF.INI";
    EXPECT_EQ(testsupport::read_file(host), "[General]\r\n");
    DosFindData find;
    ASSERT_EQ(dos_find_first("F:\\USERS\\JOE\\*.*", DOS_ATTR_DIRECTORY, &find), 0);
    EXPECT_STREQ(find.name, "KOLVA");
    EXPECT_EQ(find.attrib & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
    ASSERT_EQ(dos_find_next(&find), 0);
    EXPECT_STREQ(find.name, "NOTE.TXT");
    EXPECT_EQ(dos_find_next(&find), -1);
}

}  // namespace

// Names holding code page 437 letters (é 0x82, É 0x90): the host keeps each
// entry under the UTF-8 form of its name, the programs see the code page
// 437 bytes, and either case reaches the one entry. A folder an older store
// left under its raw code page 437 bytes is still reached.
TEST_F(DosOnNetwork, CodePageLettersAreUtf8OnTheHostAndOneEntryInAnyCase) {
    const std::string users = nwsim_volume_dir("SRV1", "SYS") + "/USERS";
    auto find_names = [](const char* pattern) {
        std::string names;
        DosFindData find;
        for (int rc = dos_find_first(pattern, DOS_ATTR_DIRECTORY, &find); rc == 0; rc = dos_find_next(&find))
            names += std::string(find.name) + ";";
        return names;
    };
    struct Step {
        const char* what;
        std::function<int()> act;
        const char* host_entry;   // under USERS, there afterwards (UTF-8)
        const char* listed;       // find-first of F:\USERS\R*.* (directories too) afterwards
    };
    const Step steps[] = {
        {"make", [] { return dos_mkdir("F:\\USERS\\R\x82NE"); }, "R\xC3\xA9NE", "R\x82NE;"},
        {"make again in the other case", [] { return dos_mkdir("F:\\USERS\\R\x90NE") == -1 ? 0 : 1; },
         "R\xC3\xA9NE", "R\x82NE;"},
        {"create through the other case",
         [] {
             FILE* f = dos_fopen("F:\\USERS\\R\x90NE\\\x90T\x82.TXT", "w");
             if (!f) return -1;
             std::fputs("x", f);
             return std::fclose(f);
         },
         "R\xC3\xA9NE/\xC3\x89T\xC3\xA9.TXT", "R\x82NE;"},
        {"open in a third spelling",
         [] {
             int h = dos_open("\\\\SRV1\\SYS\\users\\r\x82ne\\\x82t\x90.txt", DOS_OPEN_READ);
             return h < 0 ? -1 : dos_close(h);
         },
         "R\xC3\xA9NE/\xC3\x89T\xC3\xA9.TXT", "R\x82NE;"},
        {"rename", [] { return dos_rename("F:\\USERS\\R\x82NE\\\x82T\x82.TXT", "F:\\USERS\\R\x82NE\\\x84.TXT"); },
         "R\xC3\xA9NE/\xC3\xA4.TXT", "R\x82NE;"},
        {"remove in the other case", [] { return dos_unlink("F:\\USERS\\R\x90NE\\\x8E.TXT"); }, "R\xC3\xA9NE",
         "R\x82NE;"},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(step.act(), 0) << step.what << ": DOS error " << dos_last_error();
        EXPECT_TRUE(std::filesystem::exists(users + "/" + step.host_entry)) << step.what;
        EXPECT_EQ(find_names("F:\\USERS\\R*.*"), step.listed) << step.what;
    }
    EXPECT_EQ(find_names("F:\\USERS\\R\x82NE\\*.*"), "");
    // Nothing under the raw code page 437 bytes, and one folder only.
    EXPECT_FALSE(std::filesystem::exists(users + "/R\x82NE"));
    EXPECT_FALSE(std::filesystem::exists(users + "/R\x90NE"));
    ASSERT_EQ(dos_rmdir("F:\\USERS\\r\x90ne"), 0);
    EXPECT_FALSE(std::filesystem::exists(users + "/R\xC3\xA9NE"));

    // A folder named in raw code page 437 bytes by an older store.
    ASSERT_TRUE(std::filesystem::create_directory(users + "/OLD\x82"));
    FILE* f = dos_fopen("F:\\USERS\\OLD\x90\\A.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(users + "/OLD\x82/A.TXT"));
    EXPECT_EQ(find_names("F:\\USERS\\OLD*.*"), "OLD\x82;");
}
