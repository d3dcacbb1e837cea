// The DOS file services against a network made by the nwnet fixture: mapped
// drives and the default server come from the workstation's settings there,
// and files the fixture put on the volumes are found through every path form.
#include "platform/dos/dos.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwsim.h"
#include "test_support.h"

#include <cstdlib>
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
