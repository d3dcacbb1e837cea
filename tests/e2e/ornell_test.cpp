// ornell end to end: the built program run with a table of command lines
// against an nwnet network, checking its output, exit code, the files on the
// volumes, and the trustees and ACL values left in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "nw_network.h"

namespace {

using e2e::after_banner;
using e2e::NwNetwork;

const char* const kBannerEnd = "ORNELL v1.10: NDS-mode mailbox management utility for Tandril Mail.\n";

const std::string kLongDir(100, 'L');
// Too long for the 128-byte NetWare path area of the home directory.
const std::string kLongerDir(130, 'L');

std::string network_fixture() {
    return R"(tree T
org ACME
ou SALES.ACME
ou EAST.SALES.ACME
ou EMPTY.ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user ADMIN.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE full="Joe Bloggs"
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN
user NOHOME.SALES.ACME
user DEEP.EAST.SALES.ACME home=SRV1/SYS:USERS\DEEP
user LONG.ACME home=SRV1/SYS:USERS\)" +
           kLongDir + R"(
user LONGHOME.ACME home=SRV1/SYS:USERS\)" +
           kLongerDir + R"(
group MAILADM.ACME
)";
}

const char* const kTemplate = "[Features]\r\nForward=0\r\n";

// The lines of one user whose mailbox is made from nothing.
std::string made(const std::string& user, const std::string& context, const std::string& trustee) {
    return "User " + user + " in context '" + context + "':\n" +
           "  * Mailbox directory created\n"
           "  * Granted [C] rights to '" + trustee + "'\n"
           "  * Added [Read] ACL on 'Home directory' for '" + trustee + "'\n"
           "  * Added [Read] ACL on 'Full name' for '" + trustee + "'\n"
           "  * Added [RF] rights for " + trustee + " to QZXF.INI.\n"
           "  * Changed user rights for QZXF.INI to [RF].\n"
           "  Mailbox created and ready for use.\n";
}

std::string no_home(const std::string& user, const std::string& context) {
    return "User " + user + " in context '" + context + "':\n  - No home directory defined.\n";
}

struct OrnellCase {
    const char* name;
    std::vector<std::string> args;
    const char* faults;             // NWNET_FAULTS, or ""
    std::string out;                // what follows the banner
    int exit_code;
    std::vector<std::string> dump_has;      // lines the store's dump shows afterwards
    std::vector<std::string> dump_lacks;    // and lines it must not show
};

void PrintTo(const OrnellCase& c, std::ostream* os) { *os << c.name; }

class Ornell : public ::testing::TestWithParam<OrnellCase> {};

TEST_P(Ornell, Table) {
    const OrnellCase& c = GetParam();
    NwNetwork net(network_fixture());
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
    std::vector<std::pair<std::string, std::string>> env;
    if (c.faults[0] != '\0') env.emplace_back("NWNET_FAULTS", c.faults);
    auto result = net.run("ornell", c.args, env);
    EXPECT_EQ(after_banner(result.out, kBannerEnd), c.out);
    EXPECT_EQ(result.exit_code, c.exit_code);
    std::string dump = net.dump();
    for (const auto& line : c.dump_has) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    for (const auto& line : c.dump_lacks) EXPECT_EQ(dump.find(line), std::string::npos) << line << "\n" << dump;
}

const std::string kUsage =
    "\n  Usage:  ORNELL [-s context] [-g groupname] [-rnhfd] <username>\n"
    "    -s  - specify a starting context\n"
    "    -r  - recurse all subtree levels\n"
    "    -g  - specify group instead of [Root] for rights grants\n"
    "    -n  - do not grant trustee rights to QZXF.INI\n"
    "    -h  - do not add [Read] ACL on user's 'Home directory'\n"
    "    -f  - do not add [Read] ACL on user's 'Full Name'\n"
    "    -d  - output diagnostic information\n\n"
    "  ORNELL performs the following steps:\n\n"
    "  1: Verify that candidate users have home directories\n"
    "  2: Create a KOLVA subdirectory in each user's home directory\n"
    "  3: Grant [C] rights to [Root] or <groupname> in the KOLVA dir\n"
    "  4: Add ACLs to allow [Root] or <groupname> to read the user's\n"
    "     'Home Directory' and 'Full Name' attributes.\n"
    "  5: Create an empty extended features file (QZXF.INI) for the user.\n\n";

const std::string kJoeRootGrants[] = {
    "SYS:USERS\\JOE\\KOLVA  [Root] [C]",
    "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  [Root] [RF]",
    "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]",
    "ACL: \"Home Directory\" for [Root], privileges 2",
    "ACL: \"Full Name\" for [Root], privileges 3",
};

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Ornell,
    ::testing::Values(
        OrnellCase{"NoArguments", {}, "", kUsage, 0, {}, {"KOLVA"}},
        // -s with nothing after it shows how the command line goes.
        OrnellCase{"ContextOptionLast", {"JOE.SALES.ACME", "x", "-s"}, "", kUsage, 0, {}, {"KOLVA"}},
        OrnellCase{"FullName", {"JOE.SALES.ACME"}, "", "\n" + made("JOE.SALES.ACME", "[Root]", "[Root]"), 1,
                   {std::begin(kJoeRootGrants), std::end(kJoeRootGrants)}, {}},
        OrnellCase{"OneLevel", {"-s", "SALES.ACME"}, "",
                   "\n" + made("ANN.SALES.ACME", "[Root]", "[Root]") + made("JOE.SALES.ACME", "[Root]", "[Root]") +
                       no_home("NOHOME.SALES.ACME", "[Root]"),
                   2, {"DATA:HOME\\ANN\\KOLVA  [Root] [C]", "DATA:HOME\\ANN\\KOLVA\\QZXF.INI  ANN.SALES.ACME [RF]"},
                   {"USERS\\DEEP\\KOLVA"}},
        OrnellCase{"Subtree", {"/S", "sales.acme", "-R"}, "",
                   "\n" + made("ANN.SALES.ACME", "[Root]", "[Root]") +
                       made("DEEP.EAST.SALES.ACME", "[Root]", "[Root]") + made("JOE.SALES.ACME", "[Root]", "[Root]") +
                       no_home("NOHOME.SALES.ACME", "[Root]"),
                   3, {"SYS:USERS\\DEEP\\KOLVA\\QZXF.INI  DEEP.EAST.SALES.ACME [RF]"}, {}},
        OrnellCase{"ContainerWithoutUsers", {"-s", "EMPTY.ACME", "-r"}, "", "\n", 0, {}, {"KOLVA"}},
        // With a context the user name is not used.
        OrnellCase{"ContextWinsOverUser", {"-s", "EAST.SALES.ACME", "JOE.SALES.ACME"}, "",
                   "\n" + made("DEEP.EAST.SALES.ACME", "[Root]", "[Root]"), 1, {}, {"USERS\\JOE\\KOLVA"}},
        OrnellCase{"Group", {"-g", "MAILADM.ACME", "JOE.SALES.ACME"}, "",
                   "\n" + made("JOE.SALES.ACME", "[Root]", "MAILADM.ACME"), 1,
                   {"SYS:USERS\\JOE\\KOLVA  MAILADM.ACME [C]", "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  MAILADM.ACME [RF]",
                    "ACL: \"Full Name\" for MAILADM.ACME, privileges 3"},
                   {"[Root] [C]"}},
        // Only the directory, the file and the user's own right are made.
        OrnellCase{"NoGrants", {"-n", "-h", "-f", "JOE.SALES.ACME"}, "",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Changed user rights for QZXF.INI to [RF].\n"
                   "  Mailbox created and ready for use.\n",
                   1, {"SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]", "USERS\\JOE\\KOLVA\\QZXF.INI  (23 bytes)"},
                   {"[Root] [C]", "[Root] [RF]", "ACL:"}},
        // The option after the user name is passed over: no diagnostics.
        OrnellCase{"OptionAfterUserIgnored", {"NOHOME.SALES.ACME", "-d"}, "", "\n" + no_home("NOHOME.SALES.ACME", "[Root]"),
                   0, {}, {}},
        OrnellCase{"Diagnostics", {"-d", "NOHOME.SALES.ACME"}, "",
                   "\nUser NOHOME.SALES.ACME in context '[Root]':\n"
                   "  <*> 24: NWDSRead failure (FDA5 / -603)\n"
                   "  <*> NDS failed getting \"Home Directory\" attribute\n"
                   "  - No home directory defined.\n",
                   0, {}, {}},
        // An unknown option passes over its neighbour: an empty user name.
        OrnellCase{"UnknownOption", {"-x", "JOE.SALES.ACME"}, "", "\n" + no_home("", "SALES.ACME"), 0, {}, {"KOLVA"}},
        OrnellCase{"OnlyFirstLetterCounts", {"-rd", "NOHOME.SALES.ACME"}, "", "\n" + no_home("NOHOME.SALES.ACME", "[Root]"),
                   0, {}, {}},
        OrnellCase{"UnknownGroup", {"-d", "-g", "NOBODY.ACME", "JOE.SALES.ACME"}, "",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  <*> 14: NWDSMapNameToID failure (FDA7 / -601)\n"
                   "  - Failed getting User ID\n"
                   "  Mailbox not complete.\n",
                   0, {"USERS\\JOE\\KOLVA\\"}, {"QZXF.INI", "ACL:"}},
        // A mailbox path that would not fit the 127-character areas fails
        // before anything is made.
        OrnellCase{"HomePathTooLong", {"LONG.ACME"}, "",
                   "\nUser LONG.ACME in context '[Root]':\n"
                   "  - Home directory path too long for a mailbox.\n"
                   "  Mailbox not complete.\n",
                   0, {}, {"KOLVA"}},
        // A home directory too long for the path areas themselves.
        OrnellCase{"HomeBeyondThePathAreas", {"-d", "LONGHOME.ACME"}, "",
                   "\nUser LONGHOME.ACME in context '[Root]':\n"
                   "  <*> Home directory of 'LONGHOME.ACME' does not fit the path areas\n"
                   "  - Home directory path too long for a mailbox.\n",
                   0, {}, {"KOLVA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Injected failures: each step's diagnostic line and the user's outcome.
INSTANTIATE_TEST_SUITE_P(
    InjectedFailures, Ornell,
    ::testing::Values(
        OrnellCase{"ConnectionHandle", {"-d", "JOE.SALES.ACME"}, "NWGetConnectionHandle=0x8801",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  <*> 13: NWGetConnectionHandle failure (8801 / -30719)\n"
                   "  Mailbox not complete.\n",
                   0, {"USERS\\JOE\\KOLVA\\"}, {"[C]"}},
        OrnellCase{"DirectoryGrant", {"-d", "JOE.SALES.ACME"}, "NWAddTrusteeToDirectory=0x899C",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  <*> 15: NWAddTrusteeToDirectory failure (899C / -30308)\n"
                   "  - Failed adding trustee rights\n"
                   "  Mailbox not complete.\n",
                   0, {}, {"[C]", "ACL:"}},
        // The ACL steps only print; the mailbox is still complete.
        OrnellCase{"AclPutChange", {"-d", "JOE.SALES.ACME"}, "NWDSPutChange=-304@1",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Granted [C] rights to '[Root]'\n"
                   "  <*> 3: NWDSPutChange failure (FED0 / -304)\n"
                   "  - Error 1 defining 'Home directory' ACL.\n"
                   "  * Added [Read] ACL on 'Full name' for '[Root]'\n"
                   "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                   "  * Changed user rights for QZXF.INI to [RF].\n"
                   "  Mailbox created and ready for use.\n",
                   1, {"ACL: \"Full Name\" for [Root]"}, {"ACL: \"Home Directory\""}},
        OrnellCase{"AclModify", {"-d", "-h", "JOE.SALES.ACME"}, "NWDSModifyObject=-614",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Granted [C] rights to '[Root]'\n"
                   "  <*> 12: NWDSModifyObject failure (FD9A / -614)\n"
                   "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
                   "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                   "  * Changed user rights for QZXF.INI to [RF].\n"
                   "  Mailbox created and ready for use.\n",
                   1, {}, {"ACL:"}},
        OrnellCase{"FileGrant", {"-d", "-h", "-f", "JOE.SALES.ACME"}, "NWAddTrustee=0x899C@1",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Granted [C] rights to '[Root]'\n"
                   "  <*> 16: NWAddTrustee failure (899C / -30308)\n"
                   "  - Failed adding trustee rights for QZXF.INI.\n"
                   "  Mailbox not complete.\n",
                   0, {"USERS\\JOE\\KOLVA\\QZXF.INI  (23 bytes)"}, {"[RF]"}},
        OrnellCase{"UserId", {"-d", "-h", "-f", "JOE.SALES.ACME"}, "NWDSMapNameToID=-601#JOE.SALES.ACME",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Granted [C] rights to '[Root]'\n"
                   "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                   "  <*> 17: NWDSMapNameToID failure (FDA7 / -601)\n"
                   "  - Failed getting NDS user ID for user.\n"
                   "  Mailbox not complete.\n",
                   0, {"SYS:USERS\\JOE\\KOLVA\\QZXF.INI  [Root] [RF]"}, {"JOE.SALES.ACME [RF]"}},
        OrnellCase{"UserGrant", {"-d", "-h", "-f", "JOE.SALES.ACME"}, "NWAddTrustee=0x8998@2",
                   "\nUser JOE.SALES.ACME in context '[Root]':\n"
                   "  * Mailbox directory created\n"
                   "  * Granted [C] rights to '[Root]'\n"
                   "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                   "  <*> 18: NWAddTrustee failure (8998 / -30312)\n"
                   "  - Failed changing user rights for QZXF.INI.\n"
                   "  Mailbox not complete.\n",
                   0, {}, {"JOE.SALES.ACME [RF]"}},
        // The locale's result is not tested: the run goes on as usual.
        OrnellCase{"Locale", {"JOE.SALES.ACME"}, "NWLlocaleconv=1", "\n" + made("JOE.SALES.ACME", "[Root]", "[Root]"), 1,
                   {std::begin(kJoeRootGrants), std::end(kJoeRootGrants)}, {}},
        OrnellCase{"UnicodeTables", {"JOE.SALES.ACME"}, "NWInitUnicodeTables=1", "Error initializing unicode tables.\n",
                   0, {}, {"KOLVA"}},
        // The server of the home directory does not attach.
        OrnellCase{"Attach", {"-d", "ANN.SALES.ACME"}, "NWAttachToFileServer=0x8847#SRV2",
                   "\nUser ANN.SALES.ACME in context '[Root]':\n"
                   "  <*> NWAttachToFileServer for 'SRV2' failed, 8847 / -30649\n"
                   "  - No home directory defined.\n",
                   0, {}, {"KOLVA"}},
        // A search that fails part-way says so instead of looking finished.
        OrnellCase{"SearchCutShort", {"-s", "SALES.ACME"}, "NWDSSearch=-699",
                   "\nNDS search of 'SALES.ACME' failed; not every user was reached.\n", 0, {}, {"KOLVA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare name is resolved in the workstation's name context (SALES.ACME),
// where the client hands the volume's server out as a full name.
TEST(OrnellRuns, BareNameResolvesInTheDefaultContext) {
    NwNetwork net(network_fixture());
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
    auto result = net.run("ornell", {"JOE"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd), "\n" + made("JOE", "SALES.ACME", "[Root]"));
    EXPECT_EQ(result.exit_code, 1);
    std::string dump = net.dump();
    for (const auto& line : kJoeRootGrants) EXPECT_NE(dump.find(line), std::string::npos) << line;
}

// A home whose name holds a lower-case letter of the code page (é, 0x82)
// is one directory on the server in any case: the mailbox maker upper-cases
// its path (É, 0x90) and still reaches it, the grants land on it, and a
// rerun finds the mailbox complete. Two homes that differ only so (äL and
// ÄL) are one directory, made once. The host keeps each name in UTF-8.
TEST(OrnellRuns, AHomeWithCodePageLettersIsOneDirectoryInAnyCase) {
    NwNetwork net("tree T\norg ACME\nserver SRV1 in=ACME\nuser ADMIN.ACME\n"
                  "workstation context=ACME user=ADMIN.ACME server=SRV1\n"
                  "user R\x82NE.ACME home=SRV1/SYS:USERS\\R\x82NE\n"
                  "user EL.ACME home=SRV1/SYS:USERS\\\x84L\n"
                  "dir SRV1/SYS:USERS\\\x8EL\\KOLVA\n"
                  "dir SRV1/SYS:USERS\\R\x90NE\\SUB\n");
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
    std::vector<std::string> users;
    for (const auto& entry : std::filesystem::directory_iterator(net.volume("SRV1", "SYS", "USERS")))
        users.push_back(entry.path().filename().string());
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<std::string>{"R\xC3\xA9NE", "\xC3\xA4L"}));
    EXPECT_TRUE(std::filesystem::is_directory(net.volume("SRV1", "SYS", "USERS/\xC3\xA4L/KOLVA")));

    auto first = net.run("ornell", {"-d", "R\x82NE.ACME"});
    EXPECT_EQ(after_banner(first.out, kBannerEnd), "\n" + made("R\x82NE.ACME", "[Root]", "[Root]")) << first.out;
    EXPECT_EQ(first.exit_code, 1);
    EXPECT_TRUE(std::filesystem::exists(net.volume("SRV1", "SYS", "USERS/R\xC3\xA9NE/KOLVA/QZXF.INI")));
    const std::string dump = net.dump();
    EXPECT_NE(dump.find("KOLVA\\QZXF.INI  R\x82NE.ACME [RF]"), std::string::npos) << dump;
    auto again = net.run("ornell", {"-d", "R\x82NE.ACME"});
    EXPECT_NE(again.out.find("  Mailbox created and ready for use.\n"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("NWAddTrustee"), std::string::npos) << again.out;
    EXPECT_EQ(again.exit_code, 1);
}

TEST(OrnellRuns, SecondRunKeepsTheFileAndCountsTheMailbox) {
    NwNetwork net(network_fixture());
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
    ASSERT_EQ(net.run("ornell", {"JOE.SALES.ACME"}).exit_code, 1);
    std::string xf = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI");
    testsupport::write_file(xf, "[Features]\r\nForward=1\r\n");  // the user changed a setting

    auto again = net.run("ornell", {"-d", "JOE.SALES.ACME"});
    EXPECT_EQ(after_banner(again.out, kBannerEnd),
              "\nUser JOE.SALES.ACME in context '[Root]':\n"
              "  * Mailbox directory already exists\n"
              "  * Granted [C] rights to '[Root]'\n"
              "  <*> 6: NWDSModifyObject failure (FD9A / -614)\n"
              "  - Error 4 defining 'Home directory' ACL (ACL probably already exists).\n"
              "  <*> 12: NWDSModifyObject failure (FD9A / -614)\n"
              "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
              "  - Warning: user already has a QZXF.INI file.\n"
              "  Mailbox created and ready for use.\n");
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(testsupport::read_file(xf), "[Features]\r\nForward=1\r\n");
}

// The rerun's lines for JOE up to its QZXF.INI warning, after a first run
// that made the directory, its grant and both ACLs.
std::string rerun_head(bool directory_grant) {
    return std::string("\nUser JOE.SALES.ACME in context '[Root]':\n"
                       "  * Mailbox directory already exists\n") +
           (directory_grant ? "  * Granted [C] rights to '[Root]'\n" : "") +
           "  - Error 4 defining 'Home directory' ACL (ACL probably already exists).\n"
           "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
           "  - Warning: user already has a QZXF.INI file.\n";
}

// A run that fails after putting QZXF.INI in place leaves a mailbox the
// administrator finishes by running ornell again: the rerun keeps the file's
// text, grants the file rights that are missing and nothing else, and says
// the mailbox is ready only when they are there.
TEST(OrnellRuns, RerunGrantsTheFileRightsAFailedRunLeftOut) {
    struct Case {
        const char* name;
        const char* first_faults;     // NWNET_FAULTS of the run that fails
        const char* between;          // fixture lines loaded between the runs, or ""
        std::vector<std::string> rerun_args;
        const char* rerun_faults;     // NWNET_FAULTS of the rerun, or ""
        std::string out;              // the rerun's lines after the banner
        int exit_code;
        std::vector<std::string> dump_has;
        std::vector<std::string> dump_lacks;
    };
    const std::string kReady = "  Mailbox created and ready for use.\n";
    const std::string kGroupRF = "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  [Root] [RF]";
    const std::string kUserRF = "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]";
    const Case cases[] = {
        {"GroupGrantFailed", "NWAddTrustee=0x8901@1", "", {"JOE.SALES.ACME"}, "",
         rerun_head(true) + "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                            "  * Changed user rights for QZXF.INI to [RF].\n" + kReady,
         1, {kGroupRF, kUserRF}, {}},
        {"UserGrantFailed", "NWAddTrustee=0x8998@2", "", {"JOE.SALES.ACME"}, "",
         rerun_head(true) + "  * Changed user rights for QZXF.INI to [RF].\n" + kReady, 1, {kGroupRF, kUserRF}, {}},
        // -n still gives the user's own right, and no more.
        {"WithoutTrusteeRights", "NWAddTrustee=0x8901@1", "", {"-n", "JOE.SALES.ACME"}, "",
         rerun_head(false) + "  * Changed user rights for QZXF.INI to [RF].\n" + kReady, 1, {kUserRF}, {kGroupRF}},
        // A grant that fails again leaves the mailbox unfinished.
        {"GrantFailsAgain", "NWAddTrustee=0x8901@1", "", {"-d", "JOE.SALES.ACME"}, "NWAddTrustee=0x8901",
         "\nUser JOE.SALES.ACME in context '[Root]':\n"
         "  * Mailbox directory already exists\n"
         "  * Granted [C] rights to '[Root]'\n"
         "  <*> 6: NWDSModifyObject failure (FD9A / -614)\n"
         "  - Error 4 defining 'Home directory' ACL (ACL probably already exists).\n"
         "  <*> 12: NWDSModifyObject failure (FD9A / -614)\n"
         "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
         "  - Warning: user already has a QZXF.INI file.\n"
         "  <*> 16: NWAddTrustee failure (8901 / -30463)\n"
         "  - Failed adding trustee rights for QZXF.INI.\n"
         "  Mailbox not complete.\n",
         0, {}, {"[RF]"}},
        {"UserIdFailsAgain", "NWAddTrustee=0x8998@2", "", {"JOE.SALES.ACME"}, "NWDSMapNameToID=-601#JOE.SALES.ACME",
         rerun_head(true) + "  - Failed getting NDS user ID for user.\n  Mailbox not complete.\n", 0, {kGroupRF},
         {kUserRF}},
        // Trustees an administrator set meanwhile stay: the user's [RW]
        // gains F, another trustee and rights beyond [RF] are left alone.
        {"OtherRightsKept", "NWAddTrustee=0x8901@1",
         "trustee SRV1/SYS:USERS\\JOE\\KOLVA\\QZXF.INI MAILADM.ACME 0x43\n"
         "trustee SRV1/SYS:USERS\\JOE\\KOLVA\\QZXF.INI JOE.SALES.ACME 0x03\n",
         {"JOE.SALES.ACME"}, "",
         rerun_head(true) + "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                            "  * Changed user rights for QZXF.INI to [RF].\n" + kReady,
         1,
         {kGroupRF, "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RWF]",
          "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  MAILADM.ACME [RWF]"},
         {}},
        {"RightsBeyondRFUntouched", "NWAddTrustee=0x8901@1",
         "trustee SRV1/SYS:USERS\\JOE\\KOLVA\\QZXF.INI JOE.SALES.ACME 0xC3\n", {"JOE.SALES.ACME"}, "",
         rerun_head(true) + "  * Added [RF] rights for [Root] to QZXF.INI.\n" + kReady, 1,
         {kGroupRF, "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RWFM]"}, {}},
        // Trustees that cannot be read are granted as on a new file.
        {"TrusteesUnreadable", "NWAddTrustee=0x8901@1", "", {"JOE.SALES.ACME"}, "NWScanForTrustees=0x89FF",
         rerun_head(true) + "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                            "  * Changed user rights for QZXF.INI to [RF].\n" + kReady,
         1, {kGroupRF, kUserRF}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NwNetwork net(network_fixture());
        testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
        auto first = net.run("ornell", {"JOE.SALES.ACME"}, {{"NWNET_FAULTS", c.first_faults}});
        ASSERT_NE(first.out.find("  Mailbox not complete.\n"), std::string::npos) << first.out;
        EXPECT_EQ(first.exit_code, 0);
        const std::string xf = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI");
        testsupport::write_file(xf, "[Features]\r\nForward=1\r\n");  // the user changed a setting
        if (c.between[0] != '\0') {
            testsupport::write_file(net.work() + "/between.fixture", c.between);
            ASSERT_EQ(net.run("nwnet", {"load", net.work() + "/between.fixture"}).exit_code, 0);
        }

        std::vector<std::pair<std::string, std::string>> env;
        if (c.rerun_faults[0] != '\0') env.emplace_back("NWNET_FAULTS", c.rerun_faults);
        auto rerun = net.run("ornell", c.rerun_args, env);
        EXPECT_EQ(after_banner(rerun.out, kBannerEnd), c.out);
        EXPECT_EQ(rerun.exit_code, c.exit_code);
        EXPECT_EQ(testsupport::read_file(xf), "[Features]\r\nForward=1\r\n");
        std::string dump = net.dump();
        for (const auto& line : c.dump_has) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
        for (const auto& line : c.dump_lacks) EXPECT_EQ(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
}

// A run killed at any point (here by the file size limit, raised step by
// step so that each round dies at a later write of the network store or of
// the mailbox) leaves a mailbox the next run completes: reported ready with
// every grant and ACL in place and the file's text whole. The rounds between
// putting QZXF.INI in place and granting its rights are among them.
TEST(OrnellRuns, RerunAfterAKillAnywhereCompletesTheMailbox) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> given;  // what the dump must show after the rerun
        int step;                        // bytes the limit grows by each round
    };
    const Case cases[] = {
        {{"-h", "-f", "JOE.SALES.ACME"},
         {"SYS:USERS\\JOE\\KOLVA  [Root] [C]", "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  [Root] [RF]",
          "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]"},
         24},
        {{"JOE.SALES.ACME"}, {std::begin(kJoeRootGrants), std::end(kJoeRootGrants)}, 96},
    };
    bool between_file_and_grants = false;
    for (const Case& c : cases) {
        int kills = 0;
        for (int limit = c.step;; limit += c.step) {
            ASSERT_LT(limit, 8192) << "the run never completed";
            NwNetwork net(network_fixture());
            testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
            testsupport::RunOptions options;
            options.cwd = net.work();
            options.env["NWNET"] = net.dir();
            std::vector<std::string> argv{"/usr/bin/prlimit", "--fsize=" + std::to_string(limit),
                                          testsupport::bin_path("ornell")};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            auto killed = testsupport::run_program(argv, options);
            if (killed.exit_code == 1) break;  // the limit no longer stops the run
            ASSERT_EQ(killed.exit_code, -1) << limit << "\n" << killed.out;
            ++kills;
            const std::string xf = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI");
            if (testsupport::file_exists(xf) && net.dump().find("JOE.SALES.ACME [RF]") == std::string::npos)
                between_file_and_grants = true;

            auto rerun = net.run("ornell", c.args);
            EXPECT_EQ(rerun.exit_code, 1) << "after a kill at a limit of " << limit << "\n" << rerun.out;
            EXPECT_EQ(testsupport::read_file(xf), kTemplate) << limit;
            std::string dump = net.dump();
            for (const auto& line : c.given)
                EXPECT_NE(dump.find(line), std::string::npos) << "after a kill at a limit of " << limit << ": " << line;
        }
        EXPECT_GT(kills, 5);
    }
    EXPECT_TRUE(between_file_and_grants) << "no round was killed between QZXF.INI and its grants";
}

TEST(OrnellRuns, MissingTemplateGivesAnEmptyFileWithRights) {
    NwNetwork net(network_fixture());
    auto result = net.run("ornell", {"JOE.SALES.ACME"});
    EXPECT_EQ(after_banner(result.out, kBannerEnd), "\n" + made("JOE.SALES.ACME", "[Root]", "[Root]"));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI")), "");
    EXPECT_NE(net.dump().find("SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]"), std::string::npos);
}

// A template that is no file (a FIFO, a device, a socket, a link to a
// device) cannot be opened: it is the missing template, at once. Ornell
// neither waits on it nor reads it for ever; the mailbox is made with an
// empty QZXF.INI and its rights, and no work file is left.
TEST(OrnellRuns, TemplateThatIsNoFileIsTheMissingTemplate) {
    for (const e2e::NoFileKind& k : e2e::kNoFiles) {
        NwNetwork net(network_fixture());
        const std::string entry = net.work() + "/QZXFDFLT.INI";
        if (!e2e::make_no_file(k.kind, entry)) {
            std::printf("%s cannot be made here (not root?): case skipped\n", k.what);
            continue;
        }
        // Under a time limit: an ornell that waits on the template, or reads
        // a device for ever, fails here instead of hanging.
        auto result = net.run("ornell", {"JOE.SALES.ACME"}, {}, std::chrono::seconds(30));
        EXPECT_FALSE(result.timed_out) << k.what;
        EXPECT_EQ(after_banner(result.out, kBannerEnd), "\n" + made("JOE.SALES.ACME", "[Root]", "[Root]")) << k.what;
        EXPECT_EQ(result.exit_code, 1) << k.what;
        const std::string kolva = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA");
        EXPECT_EQ(testsupport::read_file(kolva + "/QZXF.INI"), "") << k.what;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(kolva)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"QZXF.INI"}) << k.what;
        EXPECT_NE(net.dump().find("SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]"), std::string::npos) << k.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry))) << k.what;
    }
}

TEST(OrnellRuns, TemplateIsCopiedInTextMode) {
    NwNetwork net(network_fixture());
    // A template written on the host with bare line feeds.
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", "[Features]\nAutoReply=0\n");
    ASSERT_EQ(net.run("ornell", {"JOE.SALES.ACME"}).exit_code, 1);
    EXPECT_EQ(testsupport::read_file(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI")),
              "[Features]\r\nAutoReply=0\r\n");
}

// A copy of the template killed part way (here by the file size limit, at
// 64 KiB of a 256 KiB template) leaves no cut QZXF.INI: the next run makes
// the whole file and clears what the killed copy left beside it.
TEST(OrnellRuns, KilledTemplateCopyLeavesNoCutFileForTheRerun) {
    NwNetwork net(network_fixture());
    std::string big_template, expected;
    for (int i = 0; big_template.size() < 256 * 1024; ++i) {
        const std::string line = "Comment" + std::to_string(i) + "=" + std::string(60, 'x');
        big_template += line + "\n";
        expected += line + "\r\n";
    }
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", big_template);
    testsupport::RunOptions options;
    options.cwd = net.work();
    options.env["NWNET"] = net.dir();
    auto killed = testsupport::run_program(
        {"/usr/bin/prlimit", "--fsize=65536", testsupport::bin_path("ornell"), "JOE.SALES.ACME"}, options);
    ASSERT_NE(killed.exit_code, 1) << killed.out;
    const std::string kolva = net.volume("SRV1", "SYS", "USERS/JOE/KOLVA");
    EXPECT_FALSE(testsupport::file_exists(kolva + "/QZXF.INI"));

    auto rerun = net.run("ornell", {"JOE.SALES.ACME"});
    EXPECT_EQ(rerun.exit_code, 1) << rerun.out;
    EXPECT_EQ(rerun.out.find("already has a QZXF.INI"), std::string::npos) << rerun.out;
    EXPECT_EQ(testsupport::read_file(kolva + "/QZXF.INI"), expected);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kolva)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"QZXF.INI"});
}

// The extended-features file holds optional features: when it cannot be
// written the mailbox still counts, without the file's grants.
TEST(OrnellRuns, UnwritableFeaturesFileStillCountsTheMailbox) {
    NwNetwork net(network_fixture());
    testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
    auto result = net.run("ornell", {"JOE.SALES.ACME"}, {{"DOSFS_FAULTS", "open:1:5"}});
    EXPECT_EQ(after_banner(result.out, kBannerEnd),
              "\nUser JOE.SALES.ACME in context '[Root]':\n"
              "  * Mailbox directory created\n"
              "  * Granted [C] rights to '[Root]'\n"
              "  * Added [Read] ACL on 'Home directory' for '[Root]'\n"
              "  * Added [Read] ACL on 'Full name' for '[Root]'\n"
              "  - Warning; failed creating QZXF.INI for user.\n"
              "  Mailbox created and ready for use.\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(net.dump().find("QZXF.INI"), std::string::npos);
}

// Two runs over one container may make one mailbox at once: a directory
// the other run made between this run's look and its make is the mailbox
// directory; a make that fails with nothing there fails the mailbox.
TEST(OrnellRuns, MailboxDirectoryMadeMeanwhileByAnotherRunCounts) {
    struct Case {
        const char* fault;
        std::string out;
        bool made;
    };
    const Case cases[] = {
        {"mkdir:1:race",
         "\nUser JOE.SALES.ACME in context '[Root]':\n"
         "  * Mailbox directory already exists\n"
         "  * Granted [C] rights to '[Root]'\n"
         "  * Added [Read] ACL on 'Home directory' for '[Root]'\n"
         "  * Added [Read] ACL on 'Full name' for '[Root]'\n"
         "  * Added [RF] rights for [Root] to QZXF.INI.\n"
         "  * Changed user rights for QZXF.INI to [RF].\n"
         "  Mailbox created and ready for use.\n",
         true},
        {"mkdir:1:5",
         "\nUser JOE.SALES.ACME in context '[Root]':\n"
         "  - Failed creating mailbox directory\n"
         "  Mailbox not complete.\n",
         false},
    };
    for (const Case& c : cases) {
        NwNetwork net(network_fixture());
        testsupport::write_file(net.work() + "/QZXFDFLT.INI", kTemplate);
        auto result = net.run("ornell", {"JOE.SALES.ACME"}, {{"DOSFS_FAULTS", c.fault}});
        EXPECT_EQ(after_banner(result.out, kBannerEnd), c.out) << c.fault;
        EXPECT_EQ(result.exit_code, c.made ? 1 : 0) << c.fault;
        EXPECT_EQ(std::filesystem::exists(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/QZXF.INI")), c.made) << c.fault;
    }
}

TEST(OrnellRuns, WithoutTheClient) {
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    options.cwd = dir.path();
    options.env["NWNET"] = dir.file("no-network");
    // The locale is not tested: the missing client shows at the Unicode
    // tables, before the command line is read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"JOE"}}) {
        std::vector<std::string> argv{testsupport::bin_path("ornell")};
        argv.insert(argv.end(), args.begin(), args.end());
        auto result = testsupport::run_program(argv, options);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "Tandril Mail System\n"
                              "Linux edition, running over a simulated NetWare network.\n"
                              "\nORNELL v1.10: NDS-mode mailbox management utility for Tandril Mail.\n"
                              "Error initializing unicode tables.\n");
    }
}

}  // namespace
