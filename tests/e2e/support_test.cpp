// The program runner that every end-to-end test relies on.
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

using testsupport::run_program;

TEST(RunProgram, CapturesStreamsExitCodeEnvironmentAndDirectory) {
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    options.cwd = dir.path();
    options.env["NW_PROBE"] = "probe-value";
    options.input = "from-stdin";
    // cat echoes stdin, which has no newline, so echo's leading space joins the two parts into one
    // line. pwd goes to stderr, so a mix-up of the streams would show.
    auto result = run_program({"/bin/sh", "-c", "cat; echo \" $NW_PROBE\"; pwd >&2; exit 3"}, options);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "from-stdin probe-value\n");
    EXPECT_NE(result.err.find(dir.path()), std::string::npos);
}

TEST(RunProgram, UnsetsVariables) {
    testsupport::RunOptions options;
    options.unset_env = {"HOME"};
    // Without a colon, ${HOME-unset} falls back only when HOME is absent; a HOME set to empty
    // would print [] and fail.
    auto result = run_program({"/bin/sh", "-c", "echo \"[${HOME-unset}]\""}, options);
    EXPECT_EQ(result.out, "[unset]\n");
}

TEST(RunProgram, AProgramThatCannotStartGives127) {
    auto result = run_program({"/nonexistent/program"});
    EXPECT_EQ(result.exit_code, 127);
    EXPECT_NE(result.err.find("/nonexistent/program"), std::string::npos) << result.err;
    testsupport::RunOptions options;
    // The program exists here, so the 127 comes from the directory that cannot be entered.
    options.cwd = "/nonexistent/directory";
    EXPECT_EQ(run_program({"/bin/true"}, options).exit_code, 127);
}

TEST(RunProgram, ProgramsStartWithDefaultSignalHandling) {
    // The runner ignores SIGPIPE for itself; what it starts must not, nor
    // inherit a blocked signal.
    run_program({"/bin/true"});
    // grep reads its own status, so the masks are those the started program received. SigBlk comes
    // before SigIgn there, hence the test for it at the very start.
    auto result = run_program({"/bin/grep", "-E", "^Sig(Ign|Blk)", "/proc/self/status"});
    const std::string blocked = "SigBlk:\t", ignored = "SigIgn:\t";
    ASSERT_EQ(result.out.compare(0, blocked.size(), blocked), 0) << result.out;
    const size_t at = result.out.find(ignored);
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(std::stoull(result.out.substr(blocked.size()), nullptr, 16), 0u) << result.out;
    const unsigned long long ignored_mask = std::stoull(result.out.substr(at + ignored.size()), nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGPIPE, 13, is bit 12, or 0x1000.
    EXPECT_EQ((ignored_mask >> (SIGPIPE - 1)) & 1, 0u) << result.out;
}

// Programs run from two threads at once: the one started second holds no
// descriptor of the first one's pipes (else the first one's output would
// not end until the second one ends).
TEST(RunProgram, ConcurrentProgramsShareNoPipes) {
    testsupport::TempDir dir;
    const std::vector<std::string> list_fds = {"/bin/ls", "/proc/self/fd"};
    // The listing with nothing else running is the baseline; an inherited pipe end would add an
    // entry to the later one.
    const std::string alone = run_program(list_fds).out;
    ASSERT_NE(alone, "");

    const std::string flag = dir.file("stop");
    testsupport::RunResult waiter;
    std::thread first([&] {
        // The argument "sh" becomes $0, which makes the flag path $1.
        waiter = run_program({"/bin/sh", "-c", "touch \"$1.started\"; while [ ! -e \"$1\" ]; do sleep 0.01; done",
                              "sh", flag});
    });
    // The first program ends however this test ends.
    struct Release {
        std::string flag;
        std::thread& thread;
        // The flag must be written before the join, or the shell loops on and the join never
        // returns. As a destructor this also covers a failed ASSERT, where destroying an unjoined
        // thread would terminate the process.
        ~Release() {
            testsupport::write_file(flag, "");
            thread.join();
        }
    };
    {
        Release release{flag, first};
        ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::file_exists(flag + ".started"); },
                                            std::chrono::seconds(60)));
        EXPECT_EQ(run_program(list_fds).out, alone);
    }
    // The inner block has ended, so the thread is joined and waiter is no longer being written.
    EXPECT_EQ(waiter.exit_code, 0);
}

TEST(StartProgram, GivesThePidAndTheExitCode) {
    int pid = testsupport::start_program({"/bin/sh", "-c", "exit 4"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testsupport::wait_program(pid), 4);
}

TEST(WaitUntil, SaysWhetherTheConditionCameTrue) {
    int asked = 0;
    EXPECT_TRUE(testsupport::wait_until([&] { return ++asked == 3; }, std::chrono::seconds(60)));
    // Exactly 3 shows that polling stops at the first true answer.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(testsupport::wait_until([] { return false; }, std::chrono::milliseconds(30)));
}
