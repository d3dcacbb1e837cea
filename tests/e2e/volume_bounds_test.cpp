// The programs stay on the network: a home directory or a mail file linked
// out of its volume is not followed by ornell or tulven, and a bindery
// pattern of many stars ends at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "nw_network.h"

namespace {

namespace fs = std::filesystem;

using e2e::after_banner;
using e2e::NwNetwork;

const char* const kOrnellBannerEnd = "ORNELL v1.10: NDS-mode mailbox management utility for Tandril Mail.\n";
const char* const kTulvenBannerEnd = "TULVEN v1.01: Bindery to NDS mode mailbox migration utility.\n";

std::string network_fixture() {
    return R"(tree T
org ACME
server SRV1 in=ACME
user ADMIN.ACME
workstation context=ACME user=ADMIN.ACME server=SRV1
user JOE.ACME home=SRV1/SYS:USERS\JOE
user ANN.ACME home=SRV1/SYS:USERS\ANN
dir SRV1/SYS:USERS\ANN\KOLVA
bindery SRV1 user ANN id=01000030 nds=ANN.ACME maildir
file SRV1/SYS:MAIL\1000030\A.KTR "for ann"
bindery SRV1 user AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
)";
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VolumeBounds, OrnellDoesNotMakeAMailboxInAHomeLinkedOutside) {
    NwNetwork net(network_fixture());
    testsupport::TempDir outside;
    fs::remove_all(net.volume("SRV1", "SYS", "USERS/JOE"));  // the home the fixture made
    fs::create_directory_symlink(outside.path(), net.volume("SRV1", "SYS", "USERS/JOE"));
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", "[Features]\r\n");
    auto result = net.run("ornell", {"JOE.ACME"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_NE(after_banner(result.out, kOrnellBannerEnd).find("  - "), std::string::npos) << result.out;
    EXPECT_TRUE(names_in(outside.path()).empty());
}

TEST(VolumeBounds, TulvenDoesNotCopyAHostFileThroughALinkedMailFile) {
    NwNetwork net(network_fixture());
    testsupport::TempDir outside;
    testsupport::write_file(outside.file("secret"), "host file");
    fs::create_symlink(outside.file("secret"), net.volume("SRV1", "SYS", "MAIL/1000030/B.KTR"));
    auto result = net.run("tulven", {"ANN"});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_NE(after_banner(result.out, kTulvenBannerEnd).find("   1 mail files copied.\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(names_in(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA")), std::vector<std::string>{"A.KTR"});
}

// Matching this against the 47-letter name once tried every way the stars
// could split it, which does not end in any time a user would wait.
TEST(VolumeBounds, TulvenPatternOfManyStarsEnds) {
    NwNetwork net(network_fixture());
    std::string pattern;
    for (int i = 0; i < 30; ++i) pattern += "*A";
    auto result = net.run("tulven", {pattern + "*B"});
    EXPECT_EQ(after_banner(result.out, kTulvenBannerEnd), "");
    EXPECT_EQ(result.exit_code, 1);
}

}  // namespace
