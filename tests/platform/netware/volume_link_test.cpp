// Symbolic links on a volume are not followed by the network's own calls:
// trustee grants, the nwnet builder's directories, files and drives, and the
// dump's walk over the volume's files.
#include <filesystem>
#include <sstream>

#include "network_fixture.h"
#include "nds_helpers.h"
#include "platform/netware/nwnet_dump.h"

namespace {

namespace fs = std::filesystem;

// Two kinds of link are set up: LINKED leaves the volume for a temporary directory, and LOOP leads
// from JOE back to its own parent.
class VolumeLinks : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        users_ = nwsim_volume_dir("SRV1", "SYS") + "/USERS";
        // INSIDE really exists behind the link, so a refusal of a path to it cannot be put down to
        // a missing directory.
        fs::create_directories(outside_.path() + "/INSIDE");
        fs::create_directory_symlink(outside_.path(), users_ + "/LINKED");
        fs::create_directory_symlink(users_, users_ + "/JOE/LOOP");  // leads round
    }
    std::string users_;
    testsupport::TempDir outside_;
};

TEST_F(VolumeLinks, GrantsAndBuilderStepsThroughALinkAreRefused) {
    NWCONN_HANDLE conn = 0;
    ASSERT_EQ(NWGetDefaultConnectionID(&conn), 0);
    nuint32 everyone = 0;
    ASSERT_EQ(NWDSMapNameToID(context_at("[Root]"), conn, "[Root]", &everyone), 0);
    EXPECT_EQ(NWAddTrusteeToDirectory(conn, 0, "SYS:USERS\\JOE", everyone, TR_CREATE), 0);
    EXPECT_EQ(NWAddTrusteeToDirectory(conn, 0, "SYS:USERS\\LINKED", everyone, TR_CREATE), NWE_INVALID_PATH);
    EXPECT_EQ(NWAddTrusteeToDirectory(conn, 0, "SYS:users\\linked\\inside", everyone, TR_CREATE), NWE_INVALID_PATH);
    // Followed, this path would end at the very directory that accepted the first grant. It is
    // refused all the same, so staying within the volume does not excuse a link.
    EXPECT_EQ(NWAddTrusteeToDirectory(conn, 0, "SYS:USERS\\JOE\\LOOP\\JOE", everyone, TR_CREATE), NWE_INVALID_PATH);

    struct Case {
        const char* statement;
    };
    for (const Case c : {Case{"dir SRV1/SYS:USERS\\LINKED\\KOLVA"}, Case{"dir SRV1/SYS:USERS\\linked\\NEW"},
                         Case{"file SRV1/SYS:USERS\\LINKED\\QZXF.INI hello"},
                         Case{"drive G SRV1/SYS:USERS\\LINKED"}}) {
        EXPECT_NE(nwnet::fixture_apply(c.statement, "fixture"), "") << c.statement;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside_.path())) names.push_back(entry.path().filename().string());
    // The refused statements must also have left nothing behind the link, so INSIDE is still alone
    // there.
    EXPECT_EQ(names, std::vector<std::string>{"INSIDE"});
    // An ordinary directory beside LOOP can still be made, so a link blocks just the paths that go
    // through it.
    EXPECT_EQ(nwnet::fixture_apply("dir SRV1/SYS:USERS\\JOE\\KOLVA", "fixture"), "");
}

TEST_F(VolumeLinks, TheDumpNamesALinkWithoutWalkingIt) {
    std::ostringstream out;
    ASSERT_TRUE(nwnet::dump_network(out));
    const std::string text = out.str();
    EXPECT_NE(text.find("USERS\\LINKED  (symbolic link, not followed)"), std::string::npos) << text;
    EXPECT_NE(text.find("USERS\\JOE\\LOOP  (symbolic link, not followed)"), std::string::npos) << text;
    // INSIDE can be reached through LINKED alone, so its absence shows that the walk stopped at
    // the link.
    EXPECT_EQ(text.find("INSIDE"), std::string::npos) << text;
}

}  // namespace
