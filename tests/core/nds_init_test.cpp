// NDS set-up, built for every program: each step failed in turn, with the
// code, the report, the contexts left open and the flags the contexts end with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/nds_setup.h"
#include "tests/core/nds_test_support.h"

namespace {

bool is_open(NWDSContextHandle context) {
    nuint32 flags = 0;
    return context != ERR_CONTEXT_CREATION && NWDSGetContext(context, DCK_FLAGS, &flags) == 0;
}

nuint32 flags_of(NWDSContextHandle context) {
    nuint32 flags = 0;
    EXPECT_EQ(NWDSGetContext(context, DCK_FLAGS, &flags), 0);
    return flags;
}

std::string name_context_of(NWDSContextHandle context) {
    char name[MAX_DN_BYTES] = "";
    EXPECT_EQ(NWDSGetContext(context, DCK_NAME_CONTEXT, name), 0);
    return name;
}

#ifdef NDS_BUILD_TULVEN
// Tulven reads its default context with types and canonical names.
const nuint32 kDefaultFlags = (DCV_DEFAULT_FLAGS & ~DCV_TYPELESS_NAMES) | DCV_CANONICALIZE_NAMES;
const char* const kDefaultNameContext = "OU=SALES.O=ACME";
#else
const nuint32 kDefaultFlags = DCV_DEFAULT_FLAGS | DCV_TYPELESS_NAMES;
const char* const kDefaultNameContext = "SALES.ACME";
#endif

struct StepFailure {
    const char* fault;          // the injected fault rule
    int16_t code;               // what nds_init returns
    const char* text;           // its report (the full build only)
    bool root_open;             // contexts left open
    bool default_open;
    bool root_changed;          // flags written before the failure
    bool default_changed;
};

#if NDS_DOS_BUILD
// The command-line builds do not test the locale, read and write each
// context's flags in turn and report nothing: main prints its own message for
// the code.
const StepFailure kSteps[] = {
    {"NWInitUnicodeTables=1", -1, "", false, false, false, false},
    {"NWDSCreateContext=-328@1", -2, "", false, false, false, false},
    {"NWDSCreateContext=-328@2", -2, "", true, false, false, false},
    {"NWDSSetContext=-303@1", -3, "", true, true, false, false},
    {"NWDSGetContext=-303@1", -3, "", true, true, false, false},
    {"NWDSSetContext=-303@2", -3, "", true, true, false, false},
    {"NWDSGetContext=-303@2", -3, "", true, true, true, false},
    {"NWDSSetContext=-303@3", -3, "", true, true, true, false},
};
#else
const StepFailure kSteps[] = {
    {"NWLlocaleconv=1", -5, "Locale init failure", false, false, false, false},
    {"NWInitUnicodeTables=1", -1, "Unicode init failure", false, false, false, false},
    {"NWDSCreateContext=-328@1", -2, "Context creation failure #1", false, false, false, false},
    {"NWDSCreateContext=-328@2", -2, "Context creation failure #2", true, false, false, false},
    {"NWDSSetContext=-303@1", -3, "Failed setting root context name #1", true, true, false, false},
    {"NWDSGetContext=-303@1", -3, "Failed getting context flags #1", true, true, false, false},
    {"NWDSGetContext=-303@2", -3, "Failed getting context flags #2", true, true, false, false},
    {"NWDSSetContext=-303@2", -3, "Failed setting root context name #2", true, true, false, false},
    {"NWDSSetContext=-303@3", -3, "Failed setting root context name #3", true, true, true, false},
};
#endif

class NdsInitSteps : public NetworkTest, public ::testing::WithParamInterface<StepFailure> {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        nds_output_text().clear();
        nds_set_output(nds_capture_output);
    }
    void TearDown() override {
        nds_free_contexts();
        nds_set_output(nullptr);
        NetworkTest::TearDown();
    }
};

TEST_P(NdsInitSteps, FirstFailureEndsSetUpWithItsCodeAndReport) {
    const StepFailure& step = GetParam();
    ASSERT_EQ(nwsim_faults_parse(step.fault), 1);
    EXPECT_EQ(nds_init(), step.code);
    nwsim_faults_clear();

    const std::string expected = step.text[0] != '\0' ? "\nNDSERR " + std::to_string(step.code) + ", " + step.text + "\n" : "";
    EXPECT_EQ(nds_output_text(), expected);
    EXPECT_EQ(is_open(nds_root_context), step.root_open);
    EXPECT_EQ(is_open(nds_default_context), step.default_open);
    if (step.root_open) {
        EXPECT_EQ((flags_of(nds_root_context) & DCV_TYPELESS_NAMES) != 0, step.root_changed);
    }
    if (step.default_open) {
        EXPECT_EQ(flags_of(nds_default_context), step.default_changed ? kDefaultFlags : DCV_DEFAULT_FLAGS);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, NdsInitSteps, ::testing::ValuesIn(kSteps));

class NdsInit : public NdsInitSteps {};

TEST_F(NdsInit, OpensRootAndDefaultContextsAddingOnlyTheTypelessBit) {
    ASSERT_EQ(nds_init(), 1);
    EXPECT_EQ(nds_output_text(), "");
    EXPECT_EQ(name_context_of(nds_root_context), "[Root]");
    EXPECT_EQ(name_context_of(nds_default_context), kDefaultNameContext);  // the workstation's
    EXPECT_EQ(flags_of(nds_root_context), DCV_DEFAULT_FLAGS | DCV_TYPELESS_NAMES);
    EXPECT_EQ(flags_of(nds_default_context), kDefaultFlags);
}

TEST_F(NdsInit, WithoutAClientSetUpFailsAtItsFirstTestedStep) {
    // No network: the client is not loaded, so there is no locale to set up;
    // the command-line builds, which do not test the locale, fail at the
    // Unicode tables.
#ifdef _WIN32
    _putenv_s("NWNET", "");  // an empty value removes it
#else
    unsetenv("NWNET");
#endif
    nwsim_client_reset();
    EXPECT_EQ(nds_init(), NDS_DOS_BUILD ? NDS_INIT_NO_UNICODE : NDS_INIT_NO_LOCALE);
    EXPECT_FALSE(is_open(nds_root_context));
}

TEST_F(NdsInit, FreeingTheRootContextLeavesTheDefaultOne) {
    ASSERT_EQ(nds_init(), 1);
    const NWDSContextHandle root = nds_root_context;
    nds_free_root_context();
    EXPECT_FALSE(is_open(root));
    EXPECT_TRUE(is_open(nds_default_context));
    nds_free_contexts();
    EXPECT_FALSE(is_open(nds_default_context));
}

#if !NDS_DOS_BUILD
TEST_F(NdsInit, ReportIsCutTo255CharactersAndReturnsItsCode) {
    const std::string long_text(300, 'x');
    EXPECT_EQ(nds_report_error(-7, "%s", long_text.c_str()), -7);
    EXPECT_EQ(nds_output_text(), "\nNDSERR -7, " + std::string(255, 'x') + "\n");
}

TEST_F(NdsInit, DebugLogTakesEachReportWhenSetAndNothingByDefault) {
    testsupport::TempDir dir;
    const std::string log = dir.file("NDS.DBG");
    nds_report_error(-1, "first");
    EXPECT_FALSE(testsupport::file_exists(log));

    std::snprintf(nds_debug_log_path, sizeof nds_debug_log_path, "%s", log.c_str());
    nds_report_error(-2, "second %d", 2);
    nds_report_error(-3, "third");
    nds_debug_log_path[0] = '\0';
    // A DOS text file: CR LF line ends.
    EXPECT_EQ(testsupport::read_file(log), "-2: second 2\r\n-3: third\r\n");
    EXPECT_EQ(nds_output_text(), "\nNDSERR -1, first\n\nNDSERR -2, second 2\n\nNDSERR -3, third\n");
}

TEST_F(NdsInit, ALogThatDoesNotOpenIsPassedOver) {
    std::snprintf(nds_debug_log_path, sizeof nds_debug_log_path, "/nonexistent-dir/NDS.DBG");
    EXPECT_EQ(nds_report_error(-1, "still reported"), -1);
    nds_debug_log_path[0] = '\0';
    EXPECT_EQ(nds_output_text(), "\nNDSERR -1, still reported\n");
}
#endif

}  // namespace
