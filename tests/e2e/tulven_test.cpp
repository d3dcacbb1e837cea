// tulven end to end: bindery users' new mail copied from SYS:MAIL\<ID> into
// the KOLVA directory of their NDS home directories, with clashes renamed;
// runs killed during a copy, and the run after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "nw_network.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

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

// The characters a clash steps a name's first character through: those a
// DOS file name may begin with, in code order.
const std::string kFirstChars = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~";

struct ClashCase {
    const char* name;
    std::string mail_file;               // in JOE's bindery mail directory
    std::vector<std::string> taken;      // already in JOE's mailbox
    std::string lines;                   // the file's lines of the run
    std::string copied_as;               // "" when it is not copied
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

// Every name but the mail file's own first character, taken.
std::vector<std::string> every_first_char_taken(const std::string& rest) {
    std::vector<std::string> names;
    for (char c : kFirstChars) names.push_back(c + rest);
    return names;
}

std::string clash_lines(const std::string& first_chars, const std::string& rest) {
    std::string lines;
    for (char c : first_chars) lines += "   Warning: name clash on '" + (c + rest) + "'; name adjusted.\n";
    return lines;
}

class TulvenClash : public ::testing::TestWithParam<ClashCase> {};

TEST_P(TulvenClash, StepsTheFirstCharacterToAFreeName) {
    const ClashCase& c = GetParam();
    NwNetwork net("tree T\norg ACME\nserver SRV1 in=ACME\nuser ADMIN.ACME\n"
                  "workstation context=ACME user=ADMIN.ACME server=SRV1\n"
                  "user JOE.ACME home=SRV1/SYS:USERS\\JOE\n"
                  "dir SRV1/SYS:USERS\\JOE\\KOLVA\n"
                  "bindery SRV1 user JOE id=01000025 nds=JOE.ACME maildir\n");
    testsupport::write_file(net.volume("SRV1", "SYS", "MAIL/1000025/" + c.mail_file), "the message");
    for (const auto& name : c.taken)
        testsupport::write_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/" + name), "already here");
    auto result = net.run("tulven", {"JOE"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd),
              "Bindery user 'JOE' = NDS user 'JOE.ACME'.\n"
              "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
              "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n" +
                  c.lines + "   " + (c.copied_as.empty() ? "0" : "1") + " mail files copied.\n");
    EXPECT_EQ(result.exit_code, 1);
    if (!c.copied_as.empty()) {
        EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/" + c.copied_as)), "the message");
    }
    for (const auto& name : c.taken)
        EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/" + name)), "already here") << name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, TulvenClash,
    ::testing::Values(
        ClashCase{"NoClash", "msg1.ktr", {}, "", "MSG1.KTR"},
        // A clash with a name that differs only in case.
        ClashCase{"ClashIgnoresCase", "msg1.ktr", {"Msg1.Ktr"}, clash_lines("M", "SG1.KTR"), "NSG1.KTR"},
        // '9' steps up past the characters no file name may begin with.
        ClashCase{"DigitStepsPastTheLetterGap", "9.KTR", {"9.KTR"}, clash_lines("9", ".KTR"), "@.KTR"},
        // A name that begins with neither a letter nor a digit steps as well.
        ClashCase{"UnderscoreStepsDown", "_X.KTR", {"_X.KTR", "^X.KTR"}, clash_lines("_^", "X.KTR"), "ZX.KTR"},
        ClashCase{"AStepsUpToTheEnd", "A.KTR",
                  {"A.KTR", "B.KTR", "C.KTR", "D.KTR", "E.KTR", "F.KTR", "G.KTR", "H.KTR", "I.KTR", "J.KTR",
                   "K.KTR", "L.KTR", "M.KTR", "N.KTR", "O.KTR", "P.KTR", "Q.KTR", "R.KTR", "S.KTR", "T.KTR",
                   "U.KTR", "V.KTR", "W.KTR", "X.KTR", "Y.KTR", "Z.KTR"},
                  clash_lines("ABCDEFGHIJKLMNOPQRSTUVWXYZ", ".KTR"), "^.KTR"},
        // Every name taken: no "adjusted" for the last clash, and nothing copied.
        ClashCase{"EveryNameTaken", "!Q.KTR", every_first_char_taken("Q.KTR"),
                  clash_lines(kFirstChars.substr(0, kFirstChars.size() - 1), "Q.KTR") +
                      "   Warning: no free name for '!Q.KTR'; not copied.\n",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Home directories around the 127 characters of Tulven's path areas: the
// NetWare form, the UNC form, the mailbox path (the UNC form and "\KOLVA") and
// the path of each file in it must fit. A long server name makes the UNC form
// much longer than the NetWare form.
enum class HomeOutcome { Copied, FilePathTooLong, HomeTooLong };

struct HomeCase {
    const char* name;
    std::string server;
    size_t name_length;   // of the user's directory under USERS
    HomeOutcome outcome;
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class TulvenHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(TulvenHome, PathsFitOrTheUserIsLeftAlone) {
    const HomeCase& c = GetParam();
    const std::string dir = "USERS\\" + std::string(c.name_length, 'H');
    NwNetwork net("tree T\norg ACME\nserver SRV1 in=ACME\n" +
                  (c.server == "SRV1" ? std::string() : "server " + c.server + " in=ACME\n") +
                  "user ADMIN.ACME\nworkstation context=ACME user=ADMIN.ACME server=SRV1\n"
                  "user JOE.ACME home=" + c.server + "/SYS:" + dir + "\n"
                  "dir " + c.server + "/SYS:" + dir + "\\KOLVA\n"
                  "bindery SRV1 user JOE id=01000025 nds=JOE.ACME maildir\n"
                  "file SRV1/SYS:MAIL\\1000025\\A.KTR \"for joe\"\n");
    auto result = net.run("tulven", {"JOE"});
    std::string expected = "Bindery user 'JOE' = NDS user 'JOE.ACME'.\n";
    if (c.outcome == HomeOutcome::HomeTooLong) {
        expected += "   - NDS home directory path too long - no action taken.\n";
    } else {
        expected += "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
                    "   Copying mail TO:    \\\\" + c.server + "\\SYS\\" + dir + "\\KOLVA\n";
        expected += c.outcome == HomeOutcome::Copied
                        ? "   1 mail files copied.\n"
                        : "   Warning: path too long for 'A.KTR'; not copied.\n   0 mail files copied.\n";
    }
    EXPECT_EQ(after_banner(result.out, kBannerEnd), expected) << result.err;
    EXPECT_EQ(result.exit_code, 1);
    const std::string copy = net.volume(c.server, "SYS", "USERS/" + std::string(c.name_length, 'H') + "/KOLVA/A.KTR");
    EXPECT_EQ(testsupport::file_exists(copy), c.outcome == HomeOutcome::Copied);
}

// "\\SRV1\SYS\USERS\" is 17 characters, "SYS:USERS\" 10, "\KOLVA\A.KTR" 12;
// a 47-character server name adds 43 to the UNC form.
const std::string kLongServer(47, 'S');

INSTANTIATE_TEST_SUITE_P(
    Lengths, TulvenHome,
    ::testing::Values(HomeCase{"FilePathOf127", "SRV1", 98, HomeOutcome::Copied},
                      HomeCase{"FilePathOf128", "SRV1", 99, HomeOutcome::FilePathTooLong},
                      HomeCase{"MailboxPathOf127", "SRV1", 104, HomeOutcome::FilePathTooLong},
                      HomeCase{"MailboxPathOf128", "SRV1", 105, HomeOutcome::HomeTooLong},
                      HomeCase{"UncFormOf128", "SRV1", 111, HomeOutcome::HomeTooLong},
                      HomeCase{"UncFormOf134NetWareFormOf127", "SRV1", 117, HomeOutcome::HomeTooLong},
                      HomeCase{"NetWareFormOf128", "SRV1", 118, HomeOutcome::HomeTooLong},
                      HomeCase{"LongServerFilePathOf127", kLongServer, 55, HomeOutcome::Copied},
                      HomeCase{"LongServerUncFormOf160NetWareFormOf110", kLongServer, 100, HomeOutcome::HomeTooLong},
                      HomeCase{"LongServerUncFormOf200", kLongServer, 140, HomeOutcome::HomeTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// The mailbox's names are read once, with one directory search; each name
// tried is then one look at them, not another search of the volume. Even
// with every file status call failing, the clash is seen and the file that
// was there is kept.
TEST(Tulven, NameTestsLookAtTheNamesReadOnce) {
    NwNetwork net(network_fixture());
    auto result = net.run("tulven", {"JOE"}, {{"DOSFS_FAULTS", "stat:0:2"}});
    EXPECT_EQ(after_banner(result.out, kBannerEnd), kJoeCopied);
    std::string mailbox = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/");
    EXPECT_EQ(testsupport::read_file(mailbox + "MSG1.KTR"), "already here");
    EXPECT_EQ(testsupport::read_file(mailbox + "NSG1.KTR"), "message one");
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

// An entry of a bindery mail directory that is no file (a FIFO, a device,
// a socket) is named as a file that could not be copied and passed by, at
// once: tulven neither waits on it nor copies it for ever, leaves no work
// file, and goes on to the next user. A link on a volume is no entry of the
// server's: it is passed by without a word.
TEST(Tulven, AnEntryThatIsNoFileIsNamedAndPassedBy) {
    const char* const fixture = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
dir SRV1/SYS:USERS\JOE\KOLVA
bindery SRV1 user JOE id=01000025 nds=JOE.SALES.ACME maildir
file SRV1/SYS:MAIL\1000025\0001.QZM "one"
file SRV1/SYS:MAIL\1000025\0005.QZM "five"
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
dir SRV1/SYS:USERS\ANN\KOLVA
bindery SRV1 user ANN id=01000030 nds=ANN.SALES.ACME maildir
file SRV1/SYS:MAIL\1000030\A.KTR "for ann"
)";
    for (const e2e::NoFileKind& k : e2e::kNoFiles) {
        NwNetwork net(fixture);
        const std::string entry = net.volume("SRV1", "SYS", "MAIL/1000025/0003.QZM");
        if (!e2e::make_no_file(k.kind, entry)) {
            std::printf("%s cannot be made here (not root?): case skipped\n", k.what);
            continue;
        }
        const bool link = k.kind == e2e::NoFile::LinkToZero || k.kind == e2e::NoFile::LinkToRandom;
        // Under a time limit and a file size limit: a tulven that waits on
        // the entry, or copies a device for ever, fails here instead of
        // hanging the test or filling the disk.
        testsupport::RunOptions options;
        options.cwd = net.work();
        options.env["NWNET"] = net.dir();
        options.limit = std::chrono::seconds(60);
        auto result = testsupport::run_program(
            {"/usr/bin/prlimit", "--fsize=67108864", testsupport::bin_path("tulven"), "*"}, options);
        EXPECT_FALSE(result.timed_out) << k.what;
        EXPECT_EQ(result.exit_code, 1) << k.what;
        EXPECT_EQ(after_banner(result.out, kBannerEnd),
                  std::string("Bindery user 'SUPERVISOR' - unable to get NDS username.\n"
                              "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n"
                              "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
                              "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n") +
                      (link ? "" : "   Warning: file error copying '0003.QZM'.\n") +
                      "   2 mail files copied.\n"
                      "Bindery user 'ANN' = NDS user 'ANN.SALES.ACME'.\n"
                      "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000030\n"
                      "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\n"
                      "   1 mail files copied.\n")
            << k.what;
        // Only the two messages in JOE's mailbox: no copy of the entry, no work file.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA")))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"0001.QZM", "0005.QZM"})) << k.what;
        EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA/A.KTR")), "for ann") << k.what;
        // The entry itself is left as it was.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(entry))) << k.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry))) << k.what;
    }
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

    auto no_unicode = net.run("tulven", {}, {{"NWNET_FAULTS", "NWInitUnicodeTables=1"}});
    EXPECT_EQ(after_banner(no_unicode.out, kBannerEnd), "Error initializing unicode tables.\n");
    EXPECT_EQ(no_unicode.exit_code, 0);

    // The locale is not tested: the run goes on as without the fault.
    auto no_locale = net.run("tulven", {"JOE"}, {{"NWNET_FAULTS", "NWLlocaleconv=1"}});
    EXPECT_EQ(after_banner(no_locale.out, kBannerEnd), kJoeCopied);
    EXPECT_EQ(no_locale.exit_code, 1);
}

// A copy is written into a work file "$CPxxxxx.$$$" in the mailbox that
// takes the mail file's name only when complete. tulven is killed or
// interrupted at each file call it makes while copying; the mailbox must then
// hold only complete mail, and the next run must clear what the killed run
// left and copy every message again.
class TulvenKilled : public ::testing::Test {
protected:
    TulvenKilled()
        : net("tree T\norg ACME\nserver SRV1 in=ACME\nuser ADMIN.ACME\n"
              "workstation context=ACME user=ADMIN.ACME server=SRV1\n"
              "user JOE.ACME home=SRV1/SYS:USERS\\JOE\n"
              "dir SRV1/SYS:USERS\\JOE\\KOLVA\n"
              "bindery SRV1 user JOE id=01000025 nds=JOE.ACME maildir\n") {}

    void SetUp() override {
        // A.KTR takes three writes of the 20480-byte copy buffer, so a kill
        // can fall between two of them; B.KTR clashes with a message the
        // mailbox holds.
        sources = {{"A.KTR", pattern_text('a', 50000)}, {"B.KTR", "message b"}, {"Q.KTR", pattern_text('q', 20480)}};
        for (const auto& [name, bytes] : sources) testsupport::write_file(bindery_mail(name), bytes);
    }

    static std::string pattern_text(char first, size_t length) {
        std::string text(length, first);
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 7);
        return text;
    }

    std::string bindery_mail(const std::string& name) const { return net.volume("SRV1", "SYS", "MAIL/1000025/" + name); }
    std::string mailbox(const std::string& name = "") const { return net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/" + name); }

    // The mailbox as before the run: one message of its own.
    void reset_mailbox() {
        for (const auto& entry : std::filesystem::directory_iterator(mailbox())) std::filesystem::remove(entry.path());
        testsupport::write_file(mailbox("B.KTR"), "already here");
    }

    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(mailbox()))
            found.insert(entry.path().filename().string());
        return found;
    }
    static bool is_work_file(const std::string& name) { return name.rfind("$CP", 0) == 0; }
    // The contents of the mailbox's files but the copy work files (a content
    // may be there more than once).
    std::multiset<std::string> mail_contents() const {
        std::multiset<std::string> contents;
        for (const std::string& name : names())
            if (!is_work_file(name)) contents.insert(testsupport::read_file(mailbox(name)));
        return contents;
    }
    std::vector<std::string> work_files() const {
        std::vector<std::string> found;
        for (const std::string& name : names())
            if (is_work_file(name)) found.push_back(name);
        return found;
    }

    e2e::NwNetwork net;
    std::map<std::string, std::string> sources;
};

TEST_F(TulvenKilled, NextRunClearsWhatAKilledCopyLeftAndCopiesEveryMessage) {
    int kills = 0;
    int leftovers = 0;
    for (const char* how : {"kill", "term"}) {
        for (const char* call : {"open", "write", "close", "rename"}) {
            for (int nth = 1; nth < 20; ++nth) {
                reset_mailbox();
                const std::string point = std::string(call) + ":" + std::to_string(nth) + ":" + how;
                auto killed = net.run("tulven", {"JOE"}, {{"DOSFS_FAULTS", point}});
                if (killed.exit_code == 1) break;  // the run makes fewer such calls
                ASSERT_EQ(killed.exit_code, -1) << point << "\n" << killed.out << killed.err;
                ++kills;
                // Whatever the kill left under a mail name is a whole message.
                const std::multiset<std::string> before = mail_contents();
                for (const std::string& content : before)
                    EXPECT_TRUE(content == "already here" ||
                                std::any_of(sources.begin(), sources.end(),
                                            [&](const auto& source) { return source.second == content; }))
                        << point << ": a mail file of " << content.size() << " bytes";
                // An interrupted run removes its work file itself.
                if (std::string(how) == "term") {
                    EXPECT_EQ(work_files(), std::vector<std::string>{}) << point;
                }
                leftovers += static_cast<int>(work_files().size());

                auto next = net.run("tulven", {"JOE"});
                ASSERT_EQ(next.exit_code, 1) << point;
                EXPECT_NE(next.out.find("   3 mail files copied.\n"), std::string::npos) << point << "\n" << next.out;
                EXPECT_EQ(work_files(), std::vector<std::string>{}) << "the run after " << point;
                std::multiset<std::string> expected = before;
                for (const auto& source : sources) expected.insert(source.second);
                EXPECT_EQ(mail_contents(), expected) << "the run after " << point;
            }
        }
    }
    EXPECT_GT(kills, 20);
    EXPECT_GT(leftovers, 5);  // the kills did leave partial copies to clear
}

TEST_F(TulvenKilled, ClearsOnlyTheWorkFilesOfCopiesThatNoLongerRun) {
    reset_mailbox();
    // Work files as killed copies leave them, and names that are no copy's
    // work file; then one that a live copy (this test) is writing.
    const std::vector<std::string> dead = {"$CP12345.$$$", "$cp0a1b2.$$$"};
    const std::vector<std::string> others = {"$CP1234.$$$", "$CPXYZ12.$$$", "$XF0A1B2.$$$", "$CP12345.KTR"};
    for (const std::string& name : dead) testsupport::write_file(mailbox(name), "part of a copy");
    for (const std::string& name : others) testsupport::write_file(mailbox(name), "someone else's");
    const std::string live = mailbox("$CPBEEF0.$$$");
    const int handle = dos_open(live.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(handle, 0);
    const int token = dos_temp_track(live.c_str(), handle);
    ASSERT_GE(token, 0);
    dos_close(handle);  // the hold outlasts the handle
    // A work file in the bindery mail directory is no message either; the
    // bindery copy is left as it is.
    testsupport::write_file(bindery_mail("$CP54321.$$$"), "part of a copy");

    auto result = net.run("tulven", {"JOE"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd),
              "Bindery user 'JOE' = NDS user 'JOE.ACME'.\n"
              "   Copying mail FROM:  \\\\SRV1\\SYS\\MAIL\\1000025\n"
              "   Copying mail TO:    \\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\n"
              "   Warning: name clash on 'B.KTR'; name adjusted.\n"
              "   3 mail files copied.\n");
    for (const std::string& name : dead) EXPECT_FALSE(testsupport::file_exists(mailbox(name))) << name;
    for (const std::string& name : others) EXPECT_TRUE(testsupport::file_exists(mailbox(name))) << name;
    EXPECT_TRUE(testsupport::file_exists(live));
    EXPECT_TRUE(testsupport::file_exists(bindery_mail("$CP54321.$$$")));
    EXPECT_FALSE(testsupport::file_exists(mailbox("$CP54321.$$$")));
    dos_temp_forget(token);
    std::filesystem::remove(live);
}

}  // namespace
