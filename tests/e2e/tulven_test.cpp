// tulven end to end: bindery users' new mail copied from SYS:MAIL\<ID> into
// the KOLVA directory of their NDS home directories, with clashes renamed.
#include <gtest/gtest.h>

#include "nw_network.h"

namespace {

using e2e::after_banner;
using e2e::NwNetwork;

const char* const kBannerEnd = "TULVEN v1.01: Bindery to NDS mode mailbox migration utility.\n";

const std::string kLongOu(60, 'X');

std::string network_fixture() {
    return R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
dir SRV1/SYS:USERS\JOE\KOLVA
file SRV1/SYS:USERS\JOE\KOLVA\MSG1.KTR "already here"
file SRV1/SYS:USERS\JOE\KOLVA\9.KTR "already here"
bindery SRV1 user JOE id=01000025 nds=JOE.SALES.ACME maildir
file SRV1/SYS:MAIL\1000025\LOGIN "login"
file SRV1/SYS:MAIL\1000025\login.os2 "login"
file SRV1/SYS:MAIL\1000025\MSG1.KTR "message one"
file SRV1/SYS:MAIL\1000025\test.ktr "test message"
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
bindery SRV1 user ANN id=01000030 nds=ANN.SALES.ACME maildir
file SRV1/SYS:MAIL\1000030\A.KTR "for ann"
user NOHOME.SALES.ACME
bindery SRV1 user NOHOME id=01000040 nds=NOHOME.SALES.ACME maildir
bindery SRV1 user ORPHAN maildir
ou )" + kLongOu + R"(.ACME
ou )" + kLongOu + "." + kLongOu + R"(.ACME
user LONGNAME.)" + kLongOu + "." + kLongOu + R"(.ACME home=SRV1/SYS:USERS\LONG
bindery SRV1 user LONGNAME nds=LONGNAME.)" + kLongOu + "." + kLongOu + R"(.ACME
)";
}

const char* const kJoeCopied =
    "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n"
    "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
    "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n"
    "   Warning: name clash on 'MSG1.KTR'; name adjusted.\n"
    "   2 mail files copied.\n";

TEST(Tulven, CopiesMailRenamingClashesAndSkippingLoginFiles) {
    NwNetwork net(network_fixture());
    auto result = net.run("tulven", {"jo?"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd), kJoeCopied);
    EXPECT_EQ(result.exit_code, 1);
    std::string mailbox = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/");
    EXPECT_EQ(testsupport::read_file(mailbox + "MSG1.KTR"), "already here");
    EXPECT_EQ(testsupport::read_file(mailbox + "NSG1.KTR"), "message one");  // M steps up to N
    EXPECT_EQ(testsupport::read_file(mailbox + "TEST.KTR"), "test message");  // upper-cased
    EXPECT_FALSE(testsupport::file_exists(mailbox + "LOGIN"));
    EXPECT_FALSE(testsupport::file_exists(mailbox + "LOGIN.OS2"));
    // The bindery copy stays.
    EXPECT_TRUE(testsupport::file_exists(net.volume("SRV1", "SYS", "MAIL/1000025/MSG1.KTR")));
}

TEST(Tulven, SecondRunStepsPastEveryTakenName) {
    NwNetwork net(network_fixture());
    ASSERT_EQ(net.run("tulven", {"JOE"}).exit_code, 1);
    auto again = net.run("tulven", {"JOE"});
    EXPECT_EQ(after_banner(again.out, kBannerEnd),
              "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n"
              "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
              "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n"
              "   Warning: name clash on 'MSG1.KTR'; name adjusted.\n"
              "   Warning: name clash on 'NSG1.KTR'; name adjusted.\n"
              "   Warning: name clash on 'TEST.KTR'; name adjusted.\n"
              "   2 mail files copied.\n");
    std::string mailbox = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/");
    EXPECT_EQ(testsupport::read_file(mailbox + "OSG1.KTR"), "message one");
    EXPECT_EQ(testsupport::read_file(mailbox + "SEST.KTR"), "test message");  // T steps down to S
}

TEST(Tulven, NameThatCannotStepFurtherIsReportedNotCopied) {
    NwNetwork net(network_fixture() + "file SRV1/SYS:MAIL\\1000025\\9.KTR \"nine\"\n");
    auto result = net.run("tulven", {"JOE"});
    std::string out = after_banner(result.out, kBannerEnd);
    // '9' steps up to ':', which no file name may hold.
    EXPECT_NE(out.find("   Warning: name clash on '9.KTR'; name adjusted.\n"
                       "   Warning: no free name for '9.KTR'; not copied.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("   2 mail files copied.\n"), std::string::npos) << out;
    EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/9.KTR")), "already here");
}

TEST(Tulven, EveryKindOfUserInOneRun) {
    NwNetwork net(network_fixture());
    auto result = net.run("tulven", {"*"});
    // The bindery scan goes in ID order.
    EXPECT_EQ(after_banner(result.out, kBannerEnd),
              std::string("Bindery user 'SUPERVISOR' - unable to get NDS username.\n") + kJoeCopied +
                  // ANN has mail but no mailbox directory yet.
                  "Bindery user 'ANN' = NDS user 'ANN.SALES.ACME'.\n"
                  "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000030\n"
                  "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\n"
                  "   Warning: file error copying 'A.KTR'.\n"
                  "   0 mail files copied.\n"
                  "Bindery user 'NOHOME' = NDS user 'NOHOME.SALES.ACME'.\n"
                  "   - Has no NDS home directory defined - no action taken.\n"
                  "Bindery user 'ORPHAN' - unable to get NDS username.\n"
                  "Bindery user 'LONGNAME' - NDS username longer than 127 characters; no action taken.\n");
    EXPECT_EQ(result.exit_code, 1);
}

TEST(Tulven, PatternMatchingNobodyPrintsOnlyTheBanner) {
    NwNetwork net(network_fixture());
    auto result = net.run("tulven", {"NOBODY*"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd), "");
    EXPECT_EQ(result.exit_code, 1);
}

TEST(Tulven, UsersThatCannotBeMigrated) {
    NwNetwork net(network_fixture());
    EXPECT_EQ(after_banner(net.run("tulven", {"ORPHAN"}).out, kBannerEnd),
              "Bindery user 'ORPHAN' - unable to get NDS username.\n");
    EXPECT_EQ(after_banner(net.run("tulven", {"NOHOME"}).out, kBannerEnd),
              "Bindery user 'NOHOME' = NDS user 'NOHOME.SALES.ACME'.\n"
              "   - Has no NDS home directory defined - no action taken.\n");
    // A name that does not fit the 127-character area is refused, not cut.
    EXPECT_EQ(after_banner(net.run("tulven", {"LONGNAME"}).out, kBannerEnd),
              "Bindery user 'LONGNAME' - NDS username longer than 127 characters; no action taken.\n");
}

TEST(Tulven, MissingMailboxDirectoryCopiesNothing) {
    NwNetwork net("tree T\norg ACME\nserver SRV1 in=ACME\nuser ADMIN.ACME\n"
                  "workstation context=ACME user=ADMIN.ACME server=SRV1\n"
                  "user ANN.ACME home=SRV1/SYS:USERS\\ANN\n"
                  "bindery SRV1 user ANN id=01000030 nds=ANN.ACME maildir\n"
                  "file SRV1/SYS:MAIL\\1000030\\A.KTR \"for ann\"\n");
    auto result = net.run("tulven", {"ANN"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd),
              "Bindery user 'ANN' = NDS user 'ANN.ACME'.\n"
              "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000030\n"
              "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\n"
              "   Warning: file error copying 'A.KTR'.\n"
              "   0 mail files copied.\n");
    EXPECT_FALSE(testsupport::file_exists(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA")));
}

TEST(Tulven, FailedCopyIsNotCountedAndLeavesNoPart) {
    NwNetwork net(network_fixture());
    auto result = net.run("tulven", {"JOE"}, {{"DOSFS_FAULTS", "write:1:39"}});
    std::string out = after_banner(result.out, kBannerEnd);
    EXPECT_NE(out.find("   Warning: file error copying 'MSG1.KTR'.\n   1 mail files copied.\n"), std::string::npos)
        << out;
    EXPECT_FALSE(testsupport::file_exists(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/NSG1.KTR")));
}

TEST(Tulven, SetUpFailuresAndUsage) {
    NwNetwork net(network_fixture());
    auto usage = net.run("tulven", {});
    EXPECT_EQ(usage.exit_code, 0);
    EXPECT_EQ(after_banner(usage.out, kBannerEnd).rfind("\n  Usage:  TULVEN <match_string>\n\n", 0), 0u);

    auto no_connection = net.run("tulven", {"JOE"}, {{"NWNET_FAULTS", "NWGetDefaultConnectionID=0x880F"}});
    EXPECT_EQ(after_banner(no_connection.out, kBannerEnd), "\nERROR: Unable to retrieve default connection ID.\n");
    EXPECT_EQ(no_connection.exit_code, 0);

    auto no_context = net.run("tulven", {"JOE"}, {{"NWNET_FAULTS", "NWDSCreateContext=-328"}});
    EXPECT_EQ(after_banner(no_context.out, kBannerEnd), "Error creating context.\n");
    EXPECT_EQ(no_context.exit_code, 0);
}

}  // namespace
