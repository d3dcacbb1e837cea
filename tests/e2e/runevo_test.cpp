// runevo end to end: SUPERVISOR added to a print queue's queue servers, with
// the result line and exit code the transport's installers check.
#include <gtest/gtest.h>

#include "nw_network.h"

namespace {

using e2e::after_banner;
using e2e::NwNetwork;

const char* const kBannerEnd = "RUNEVO - prepare a NetWare queue for Dorvane service.\n\n";

const char* const kNetwork = R"(tree T
org ACME
server SRV1 in=ACME
user ADMIN.ACME
workstation context=ACME user=ADMIN.ACME server=SRV1
bindery SRV1 queue MAILQ
bindery SRV1 user JOE
)";

struct RunevoCase {
    const char* name;
    std::vector<std::string> args;
    const char* faults;      // NWNET_FAULTS, or ""
    std::string out;         // after the banner
    int exit_code;
    bool supervisor_served;  // SUPERVISOR in MAILQ's Q_SERVERS afterwards
};

void PrintTo(const RunevoCase& c, std::ostream* os) { *os << c.name; }

class Runevo : public ::testing::TestWithParam<RunevoCase> {};

TEST_P(Runevo, Table) {
    const RunevoCase& c = GetParam();
    NwNetwork net(kNetwork);
    std::vector<std::pair<std::string, std::string>> env;
    if (c.faults[0] != '\0') env.emplace_back("NWNET_FAULTS", c.faults);
    auto result = net.run("runevo", c.args, env);
    EXPECT_EQ(after_banner(result.out, kBannerEnd), c.out);
    EXPECT_EQ(result.exit_code, c.exit_code);
    bool served = net.dump().find("Q_SERVERS set: SUPERVISOR") != std::string::npos;
    EXPECT_EQ(served, c.supervisor_served);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Runevo,
    ::testing::Values(
        RunevoCase{"NoArgument", {}, "", "Usage: RUNEVO <queue_name>\n", 0, false},
        // The name is looked up and reported in upper case.
        RunevoCase{"LowerCaseName", {"mailq"}, "", "Result: 0x0 (success).\n", 0, true},
        RunevoCase{"MissingQueue", {"nosuch"}, "", "RUNEVO Error: Queue NOSUCH not found.\n", 1, false},
        // A bindery user of that name is no print queue.
        RunevoCase{"UserIsNoQueue", {"joe"}, "", "RUNEVO Error: Queue JOE not found.\n", 1, false},
        RunevoCase{"NotLoggedIn", {"MAILQ"}, "NWGetDefaultConnectionID=0x880F",
                   "RUNEVO: Connection error (are you logged in?)\n", 1, false},
        // A completion code whose low byte is 0 must not exit as success.
        RunevoCase{"FailureWithZeroLowByte", {"MAILQ"}, "NWAddObjectToSet=0x8900", "Result: 0x8900 (failure).\n",
                   255, false},
        RunevoCase{"OverlongName", {std::string(48, 'Q')}, "",
                   "RUNEVO Error: Queue name longer than 47 characters.\n", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunevoRuns, SecondRunReportsTheMemberAlreadyThere) {
    NwNetwork net(kNetwork);
    ASSERT_EQ(net.run("runevo", {"MailQ"}).exit_code, 0);
    auto again = net.run("runevo", {"MAILQ"});
    EXPECT_EQ(after_banner(again.out, kBannerEnd), "Result: 0x89E9 (failure).\n");
    EXPECT_EQ(again.exit_code, 0xE9);
    EXPECT_NE(net.record("bindery/SRV1/0003/MAILQ.json").find("\"01000005\""), std::string::npos)
        << "SUPERVISOR's ID stays the one member of Q_SERVERS";
}

TEST(RunevoRuns, WithoutTheClient) {
    testsupport::RunOptions options;
    options.unset_env = {"NWNET"};
    auto usage = testsupport::run_program({testsupport::bin_path("runevo")}, options);
    EXPECT_EQ(after_banner(usage.out, kBannerEnd), "Usage: RUNEVO <queue_name>\n");
    EXPECT_EQ(usage.exit_code, 0);
    auto result = testsupport::run_program({testsupport::bin_path("runevo"), "MAILQ"}, options);
    EXPECT_EQ(after_banner(result.out, kBannerEnd), "RUNEVO: NetWare initialization error.\n");
    EXPECT_EQ(result.exit_code, 1);
}

}  // namespace
