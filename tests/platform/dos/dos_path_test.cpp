// Path forms of the DOS file services: UNC, NetWare and drive paths parsed
// and resolved onto the network's volumes, without leaving a volume.
#include "dos_test_env.h"

#include <cstring>

namespace {

// Path text goes through two stages here: dos_parse_path splits it into server, volume and
// components, and dos_resolve turns it into a host path by looking at directories the second
// fixture makes. Drive letters and volume names without a server are answered by hooks, which a
// test installs before the calls that need them. A refusal shows as a false result, and
// dos_last_error is read before another DOS call can change it.
struct ParseCase {
    const char* path;
    bool ok;
    DosPathKind kind;
    const char* server;
    const char* volume;
    const char* components;   // volume paths; host paths: the host text
};

// Both tests also pass f: or h:, so the letter has to reach this hook in upper case. H stands for
// a directory below the volume root, so H:\KOLVA parses to USERS\JOE\KOLVA.
bool drive_map(char letter, std::string& out) {
    if (letter == 'F') { out = "SRV1/SYS:"; return true; }
    if (letter == 'H') { out = "SRV1/SYS:USERS\\JOE"; return true; }
    return false;
}

// Each answer is another drive path, so following the map never arrives at a volume.
bool drive_map_loops(char letter, std::string& out) {
    out = letter == 'F' ? "G:\\" : "F:\\";
    return true;
}

bool default_server(std::string& out) {
    out = "SRV1";
    return true;
}

class DosPathParse : public DosNetworkTest {};

TEST_F(DosPathParse, FormsTable) {
    dos_set_drive_map_hook(drive_map);
    dos_set_default_server_hook(default_server);
    // Names keep the case they were typed in, and separators come out as backslashes for volume
    // paths but as slashes for host paths. A ".." removes one component and does nothing at the
    // root: H:..\..\..\.. starts as USERS\JOE, is empty after two steps and stays empty for the
    // other two. Empty text is accepted as a host path.
    const ParseCase cases[] = {
        {"\\\\SRV1\\SYS\\USERS\\JOE", true, DosPathKind::Volume, "SRV1", "SYS", "USERS\\JOE"},
        {"//srv1/sys/users/joe/", true, DosPathKind::Volume, "srv1", "sys", "users\\joe"},
        {"\\\\SRV1/SYS\\A/B", true, DosPathKind::Volume, "SRV1", "SYS", "A\\B"},
        {"\\\\SRV1\\SYS", true, DosPathKind::Volume, "SRV1", "SYS", ""},
        {"\\\\SRV1\\SYS\\..\\..\\ETC", true, DosPathKind::Volume, "SRV1", "SYS", "ETC"},
        {"\\\\SRV1\\SYS\\A\\.\\B\\..\\C", true, DosPathKind::Volume, "SRV1", "SYS", "A\\C"},
        {"SRV1/SYS:MAIL\\1000025", true, DosPathKind::Volume, "SRV1", "SYS", "MAIL\\1000025"},
        {"SRV1\\DATA:\\X", true, DosPathKind::Volume, "SRV1", "DATA", "X"},
        {"SYS:USERS\\JOE", true, DosPathKind::Volume, "SRV1", "SYS", "USERS\\JOE"},
        {"SYS:..\\..", true, DosPathKind::Volume, "SRV1", "SYS", ""},
        {"F:\\MAIL", true, DosPathKind::Volume, "SRV1", "SYS", "MAIL"},
        {"f:MAIL", true, DosPathKind::Volume, "SRV1", "SYS", "MAIL"},
        {"H:\\KOLVA", true, DosPathKind::Volume, "SRV1", "SYS", "USERS\\JOE\\KOLVA"},
        {"H:..\\..\\..\\..", true, DosPathKind::Volume, "SRV1", "SYS", ""},
        {"dir\\sub/file.txt", true, DosPathKind::Host, "", "", "dir/sub/file.txt"},
        {"/tmp/x", true, DosPathKind::Host, "", "", "/tmp/x"},
        {"", true, DosPathKind::Host, "", "", ""},
        {"\\\\SRV1", false, DosPathKind::Host, "", "", ""},
        {"\\\\", false, DosPathKind::Host, "", "", ""},
        {"\\\\..\\SYS\\X", false, DosPathKind::Host, "", "", ""},
        {"\\\\SRV1\\SYS\\.hidden", false, DosPathKind::Host, "", "", ""},
        {"Q:\\X", false, DosPathKind::Host, "", "", ""},
        {"A/B/C:X", false, DosPathKind::Host, "", "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.path);
        DosParsedPath p;
        bool ok = dos_parse_path(c.path, p);
        // A wrong verdict ends the whole test, as the fields below have meaning only after a
        // successful parse.
        ASSERT_EQ(ok, c.ok);
        if (!ok) continue;
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == DosPathKind::Volume) {
            EXPECT_EQ(p.server, c.server);
            EXPECT_EQ(p.volume, c.volume);
            EXPECT_EQ(p.components_text, c.components);
        } else {
            EXPECT_EQ(p.host, c.components);
        }
    }
}

TEST_F(DosPathParse, UnmappedDriveAndMissingDefaultServerFail) {
    DosParsedPath p;
    EXPECT_FALSE(dos_parse_path("G:\\X", p));
    EXPECT_EQ(dos_last_error(), DOS_ERR_INVALID_DRIVE);
    // This counts on no default server hook being left installed by an earlier test.
    EXPECT_FALSE(dos_parse_path("SYS:X", p));   // no network with a default server, no hook
    EXPECT_EQ(dos_last_error(), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos_drive_exists('G'), 0);
    // The parser has to give up on the circle and report the drive as invalid, not follow it
    // forever.
    dos_set_drive_map_hook(drive_map_loops);   // F: onto G: onto F: ...
    EXPECT_FALSE(dos_parse_path("F:\\X", p));
    EXPECT_EQ(dos_last_error(), DOS_ERR_INVALID_DRIVE);
}

class DosResolve : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        // Users and Joe are in mixed case on disk while the tests ask for other spellings, so the
        // expected paths show which names were looked up.
        mkdirs("volumes/SRV1/SYS/Users/Joe/KOLVA");
        mkdirs("volumes/SRV1/SYS/MAIL");
        mkdirs("volumes/SRV2/DATA");
    }
};

TEST_F(DosResolve, ExistingNamesFoundWithoutCaseNewNamesKeptAsGiven) {
    std::string h;
    ASSERT_TRUE(dos_resolve("\\\\srv1\\sys\\USERS\\JOE\\kolva", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/Users/Joe/KOLVA"));
    // Success does not mean the file exists: the directories take their spelling from disk, and
    // the missing last name is kept as typed.
    ASSERT_TRUE(dos_resolve("\\\\SRV1\\SYS\\USERS\\JOE\\NewFile.TXT", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/Users/Joe/NewFile.TXT"));
    ASSERT_TRUE(dos_resolve("\\\\SRV1\\SYS\\NOPE\\USERS", h));   // below a missing name: as given
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/NOPE/USERS"));
}

TEST_F(DosResolve, DotDotNeverLeavesTheVolume) {
    std::string h;
    // The first ".." cancels MAIL and the other two have nothing left to remove, so SRV2\DATA
    // becomes a path under SYS, although a server and volume of those names exist.
    ASSERT_TRUE(dos_resolve("\\\\SRV1\\SYS\\MAIL\\..\\..\\..\\SRV2\\DATA", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/SRV2/DATA"));
    ASSERT_TRUE(dos_resolve("SRV2/DATA:../../SRV1/SYS", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV2/DATA/SRV1/SYS"));
}

TEST_F(DosResolve, MissingServerVolumeOrNetworkFails) {
    std::string h;
    EXPECT_FALSE(dos_resolve("\\\\SRV9\\SYS\\X", h));
    EXPECT_EQ(dos_last_error(), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_FALSE(dos_resolve("\\\\SRV1\\VOL9\\X", h));
    // This comes last because the checks above need the network directory to be there, with only
    // the server or the volume missing.
    dos_test_setenv("NWNET", nullptr);
#ifdef _WIN32
    // Without a network directory Windows reaches the volume by its UNC path.
    ASSERT_TRUE(dos_resolve("//SRV1/SYS/X", h));
    EXPECT_EQ(h, "\\\\SRV1\\SYS\\X");
#else
    EXPECT_FALSE(dos_resolve("\\\\SRV1\\SYS\\X", h));
    EXPECT_EQ(dos_last_error(), DOS_ERR_PATH_NOT_FOUND);
#endif
}

TEST_F(DosResolve, HooksGiveDrivesAndTheDefaultServer) {
    dos_set_drive_map_hook(drive_map);
    // The default differs from the server in the drive map, so DATA:X can be found only through
    // this hook, while F: and H: stay on SRV1.
    dos_set_default_server_hook([](std::string& out) {
        out = "srv2";
        return true;
    });
    std::string h;
    ASSERT_TRUE(dos_resolve("F:\\MAIL", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/MAIL"));
    // With no backslash after the colon the path still counts from the mapped directory.
    ASSERT_TRUE(dos_resolve("h:kolva", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV1/SYS/Users/Joe/KOLVA"));
    ASSERT_TRUE(dos_resolve("DATA:X", h));
    EXPECT_SAME_HOST_PATH(h, host("volumes/SRV2/DATA/X"));
    EXPECT_EQ(dos_drive_exists('f'), 1);
    EXPECT_EQ(dos_drive_exists('G'), 0);
}

TEST_F(DosResolve, VolumeKeysTellVolumesApart) {
    std::string a, b, c;
    // The first two paths differ in form, case and last name, yet must share a key; the third ends
    // in A like the first, so the volume alone sets them apart. Keys are only compared, so their
    // text is not fixed here.
    ASSERT_TRUE(dos_volume_key("\\\\srv1\\sys\\A", a));
    ASSERT_TRUE(dos_volume_key("SRV1/SYS:B", b));
    ASSERT_TRUE(dos_volume_key("\\\\SRV2\\DATA\\A", c));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
