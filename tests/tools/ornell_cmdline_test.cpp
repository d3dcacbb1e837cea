// Ornell's command-line reading and its diagnostics printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mailbox/mbox_constants.h"
#include "tools/ornell_cmdline.h"
#include "tools/ornell_diag.h"

namespace {

// Checks ornell_parse_args against a table of argument lists, then its length limits, then the
// output and return value of ornell_diag_printf. A table row holds the arguments and the expected
// result and options; the parameterised test puts the program name in front and compares the
// options after a successful parse. The diagnostics test captures standard output and switches the
// global ornell_diag_enabled, so it has to leave it off.
struct ArgsCase {
    std::vector<const char*> args;  // without the program name
    OrnellArgsResult result;
    std::string context, user, group;
    uint16_t flags;
    bool recurse, diagnostics;
};

class OrnellArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(OrnellArgs, ReadsAsTheDosProgramDid) {
    const ArgsCase& c = GetParam();
    // The program name takes slot 0, so the row without arguments is parsed with a count of 1 and
    // expects the usage result.
    std::vector<const char*> argv{"ornell"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    OrnellOptions options;
    ASSERT_EQ(ornell_parse_args(static_cast<int>(argv.size()), argv.data(), &options), c.result);
    // For a usage row the remaining columns are not compared.
    if (c.result != ORNELL_ARGS_OK) return;
    EXPECT_EQ(options.context, c.context);
    EXPECT_EQ(options.user, c.user);
    EXPECT_EQ(options.group, c.group);
    EXPECT_EQ(options.flags, c.flags);
    EXPECT_EQ(options.recurse, c.recurse);
    EXPECT_EQ(options.diagnostics, c.diagnostics);
}

// Without -g the expected group is "[Root]". The row with -n, -h and -f expects their flag bits
// combined as 0x07.
INSTANTIATE_TEST_SUITE_P(
    Table, OrnellArgs,
    ::testing::Values(
        ArgsCase{{}, ORNELL_ARGS_USAGE, "", "", "", 0, false, false},
        ArgsCase{{"JOE"}, ORNELL_ARGS_OK, "", "JOE", "[Root]", 0, false, false},
        // The argument after the user name is passed over.
        ArgsCase{{"JOE", "-d"}, ORNELL_ARGS_OK, "", "JOE", "[Root]", 0, false, false},
        ArgsCase{{"-d", "JOE"}, ORNELL_ARGS_OK, "", "JOE", "[Root]", 0, false, true},
        // An unknown option passes over its neighbour: the user stays empty.
        ArgsCase{{"-x", "JOE"}, ORNELL_ARGS_OK, "", "", "[Root]", 0, false, false},
        // Only the first letter counts, in either case, after '-' or '/'.
        ArgsCase{{"-rd", "JOE"}, ORNELL_ARGS_OK, "", "JOE", "[Root]", 0, true, false},
        ArgsCase{{"/S", "OU1.ACME", "/R", "-D"}, ORNELL_ARGS_OK, "OU1.ACME", "", "[Root]", 0, true, true},
        ArgsCase{{"-n", "-h", "-f", "-g", "ADMINS.ACME", "JOE.SALES.ACME"}, ORNELL_ARGS_OK, "",
                 "JOE.SALES.ACME", "ADMINS.ACME", 0x07, false, false},
        ArgsCase{{"-H", "JOE"}, ORNELL_ARGS_OK, "", "JOE", "[Root]", MBOX_NO_HOME_DIRECTORY_ACL, false, false},
        // -s or -g with nothing after them: the usage text, not a read past the list.
        ArgsCase{{"JOE", "x", "-s"}, ORNELL_ARGS_USAGE, "", "", "", 0, false, false},
        ArgsCase{{"-g"}, ORNELL_ARGS_USAGE, "", "", "", 0, false, false}));

TEST(OrnellArgsLength, RejectsNamesLongerThanTheirArea) {
    // The two lengths sit on either side of the limit: ORNELL_NAME_MAX characters are accepted,
    // one more is refused.
    std::string fits(ORNELL_NAME_MAX, 'A');
    std::string too_long(ORNELL_NAME_MAX + 1, 'B');
    OrnellOptions options;
    const char* ok_argv[] = {"ornell", "-s", fits.c_str()};
    ASSERT_EQ(ornell_parse_args(3, ok_argv, &options), ORNELL_ARGS_OK);
    EXPECT_EQ(options.context, fits);

    for (const char* option : {"-s", "-g"}) {
        const char* argv[] = {"ornell", option, too_long.c_str()};
        const char* offending = nullptr;
        EXPECT_EQ(ornell_parse_args(3, argv, &options, &offending), ORNELL_ARGS_TOO_LONG) << option;
        // Both sides are char pointers, so this compares addresses: offending must point at the
        // caller's own argument, not at a copy.
        EXPECT_EQ(offending, too_long.c_str());
    }
    const char* user_argv[] = {"ornell", too_long.c_str()};
    EXPECT_EQ(ornell_parse_args(2, user_argv, &options), ORNELL_ARGS_TOO_LONG);
}

TEST(OrnellDiag, PrintsOnlyWhenOnAndCutsAt511Characters) {
    ornell_diag_enabled = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ornell_diag_printf("%d: %s failure", 13, "NWGetConnectionHandle"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ornell_diag_enabled = true;
    testing::internal::CaptureStdout();
    // The result counts the message alone: "13: " is 4, the function name 21 and " failure" 8,
    // together 33. The "  <*> " in front and the line end are left out.
    EXPECT_EQ(ornell_diag_printf("%d: %s failure", 13, "NWGetConnectionHandle"), 33);
    std::string long_text(600, 'x');
    EXPECT_EQ(ornell_diag_printf("%s", long_text.c_str()), 511);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  <*> 13: NWGetConnectionHandle failure\n  <*> " + std::string(511, 'x') + "\n");
    // The flag is global and would otherwise stay on for tests that run later in this process.
    ornell_diag_enabled = false;
}

}  // namespace
