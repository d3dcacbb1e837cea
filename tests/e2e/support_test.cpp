// The program runner that every end-to-end test relies on.
#include <gtest/gtest.h>

#include "test_support.h"

using testsupport::run_program;

TEST(RunProgram, CapturesStreamsExitCodeEnvironmentAndDirectory) {
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    options.cwd = dir.path();
    options.env["NW_PROBE"] = "probe-value";
    options.input = "from-stdin";
    auto result = run_program({"/bin/sh", "-c", "cat; echo \" $NW_PROBE\"; pwd >&2; exit 3"}, options);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "from-stdin probe-value\n");
    EXPECT_NE(result.err.find(dir.path()), std::string::npos);
}

TEST(RunProgram, UnsetsVariables) {
    testsupport::RunOptions options;
    options.unset_env = {"HOME"};
    auto result = run_program({"/bin/sh", "-c", "echo \"[${HOME-unset}]\""}, options);
    EXPECT_EQ(result.out, "[unset]\n");
}
