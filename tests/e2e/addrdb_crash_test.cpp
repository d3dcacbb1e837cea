// Crash safety of the synonym builders, run as a user runs them: iskeld is
// killed at every file write, rename and removal it makes while it adds
// records to a database (through the appends, the runs, the merge and the
// final replace), interrupted, starved of disk space, and run twice at once.
// The database must always hold its old records or the complete sorted set,
// and the next run must succeed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "addrdb/msort.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"
#include "test_support.h"

namespace {

using testsupport::read_file;
using testsupport::write_file;

std::string import_text(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string((i * 7919) % count) + "@acme.com == " + prefix + "USER" + std::to_string(i) + "\n";
    return text;
}

class IskeldCrash : public ::testing::Test {
protected:
    // Sizes that keep CI short but still make runs: 1,500 new records cut
    // into four runs, merged with 1,000 old records.
    static constexpr int kOld = 1000;
    static constexpr int kNew = 1500;

    void SetUp() override {
        options.cwd = dir.path();
        std::filesystem::create_directory(dir.file("tmp"));
        options.env["TMP"] = dir.file("tmp");
        options.unset_env = {"TEMP", "DOSFS_FAULTS"};
        write_file(dir.file("OLD.TXT"), import_text("old", kOld));
        write_file(dir.file("NEW.TXT"), import_text("new", kNew));
        ASSERT_EQ(run("NEW.TXT").exit_code, 0);  // a warm-up that proves the sizes make runs
        std::filesystem::remove(dir.file("SYN.DVN"));
        ASSERT_EQ(run("OLD.TXT").exit_code, 0);
        old_bytes = read_file(dir.file("SYN.DVN"));
        ASSERT_EQ(run("NEW.TXT").exit_code, 0);
        once_bytes = read_file(dir.file("SYN.DVN"));
        ASSERT_EQ(run("NEW.TXT").exit_code, 0);
        twice_bytes = read_file(dir.file("SYN.DVN"));
        ASSERT_EQ(once_bytes.size(), 128u + 160 * (kOld + kNew));
    }

    testsupport::RunResult run(const std::string& source, const std::string& faults = "") {
        testsupport::RunOptions o = options;
        if (!faults.empty()) o.env["DOSFS_FAULTS"] = faults;
        return testsupport::run_program({testsupport::bin_path("iskeld"), source, "SYN.DVN"}, o);
    }

    // Puts the old database back and clears what a killed run left behind.
    void restore_old() {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("SYN.DVN.", 0) == 0) std::filesystem::remove(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("tmp")))
            std::filesystem::remove(entry.path());
        write_file(dir.file("SYN.DVN"), old_bytes);
    }

    std::vector<std::string> leftovers() {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("SYN.DVN.", 0) == 0) left.push_back(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("tmp"))) left.push_back(entry.path());
        return left;
    }

    testsupport::TempDir dir;
    testsupport::RunOptions options;
    std::string old_bytes, once_bytes, twice_bytes;
};

TEST_F(IskeldCrash, KilledAtAnyPointLeavesTheOldOrTheCompleteDatabase) {
    int kills = 0;
    for (const char* call : {"write", "rename", "unlink", "close"}) {
        for (int nth = 1; nth < 400; ++nth) {
            restore_old();
            std::string point = std::string(call) + ":" + std::to_string(nth);
            auto r = run("NEW.TXT", point + ":kill");
            if (r.exit_code == 0) break;  // the run makes fewer such calls
            ASSERT_EQ(r.exit_code, -1) << point << r.out;
            ++kills;
            const std::string after = read_file(dir.file("SYN.DVN"));
            const bool old = after == old_bytes;
            ASSERT_TRUE(old || after == once_bytes) << "killed at " << point << ": " << after.size() << " bytes";
            auto next = run("NEW.TXT");
            ASSERT_EQ(next.exit_code, 0) << "after a kill at " << point << "\n" << next.out;
            EXPECT_EQ(read_file(dir.file("SYN.DVN")), old ? once_bytes : twice_bytes) << point;
            EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the run after a kill at " << point;
        }
    }
    EXPECT_GT(kills, 15);
}

TEST_F(IskeldCrash, InterruptedRunRemovesItsTemporaryFiles) {
    // Writes 1-4 append, 5 is the new file's header, 6-9 write runs, 10 the
    // merged records.
    for (int nth : {2, 7, 10}) {
        restore_old();
        auto r = run("NEW.TXT", "write:" + std::to_string(nth) + ":term");
        ASSERT_EQ(r.exit_code, -1) << nth;
        EXPECT_EQ(read_file(dir.file("SYN.DVN")), old_bytes) << nth;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << nth;
    }
}

TEST_F(IskeldCrash, FailedWriteKeepsTheDatabaseWhole) {
    // A full disk at an append, at a run file, at the merged output.
    for (int nth : {2, 7, 10}) {
        restore_old();
        auto r = run("NEW.TXT", "write:" + std::to_string(nth) + ":39");
        EXPECT_EQ(r.exit_code, 5) << nth;
        EXPECT_EQ(r.out.find("successfully"), std::string::npos) << nth;
        EXPECT_EQ(read_file(dir.file("SYN.DVN")), old_bytes) << nth;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << nth;
        ASSERT_EQ(run("NEW.TXT").exit_code, 0) << nth;
        EXPECT_EQ(read_file(dir.file("SYN.DVN")), once_bytes) << nth;
    }
}

TEST_F(IskeldCrash, RunFilesLeftByAKilledRunDoNotBlockTheNext) {
    // Every name a fixed sequence of names would draw first is taken.
    restore_old();
    msort_reset_names();
    for (int i = 0; i < 100; ++i) {
        char name[MSORT_NAME_SIZE];
        ASSERT_EQ(msort_make_temp_name(name, "tmp"), 1);
        write_file(dir.file(std::string(name).replace(3, 1, "/")), "left by a killed run");
    }
    auto r = run("NEW.TXT");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), once_bytes);
}

TEST_F(IskeldCrash, LeftoversOfKilledRunsGoButFilesOfLiveBuildersStay) {
    restore_old();
    // Work files as killed builders leave them, and look-alikes that are no
    // builder's; then one work file beside and one run file that a live
    // builder (this test) holds.
    const std::vector<std::string> dead = {"SYN.DVN.$1a2b", "syn.dvn.$0000", "tmp/0a1b2c3d.$$$", "tmp/7fff7fff.$$$"};
    const std::vector<std::string> others = {"SYN.DVN.$1a2", "SYN.DVN.BAK", "OTHER.DVN.$1a2b", "tmp/0a1b2c3.$$$",
                                             "tmp/notes.$$$", "tmp/0a1b2c3d.txt"};
    for (const std::string& name : dead) write_file(dir.file(name), "left by a killed run");
    for (const std::string& name : others) write_file(dir.file(name), "someone else's");
    std::vector<int> tokens;
    for (const char* name : {"SYN.DVN.$beef", "tmp/0000beef.$$$"}) {
        int h = dos_open(dir.file(name).c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        ASSERT_GE(h, 0) << name;
        int token = dos_temp_track(dir.file(name).c_str(), h);
        ASSERT_GE(token, 0) << name;
        dos_close(h);  // the hold outlasts the handle, as when a run file is reopened
        tokens.push_back(token);
    }

    auto r = run("NEW.TXT");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), once_bytes);
    for (const std::string& name : dead) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(dir.file("SYN.DVN.$beef")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("tmp/0000beef.$$$")));
    for (int token : tokens) dos_temp_forget(token);
}

TEST_F(IskeldCrash, TornLastRecordIsDroppedAndTheRunGoesOn) {
    restore_old();
    write_file(dir.file("SYN.DVN"), old_bytes + std::string(70, 'x'));
    auto r = run("NEW.TXT");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Warning: 'SYN.DVN' ends in a partial record of 70 bytes, which is dropped.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), once_bytes);
}

TEST_F(IskeldCrash, TwoBuildersAtOnceLoseNothing) {
    restore_old();
    write_file(dir.file("A.TXT"), import_text("a", 6000));
    write_file(dir.file("B.TXT"), import_text("b", 6000));
    testsupport::RunResult ra, rb;
    std::thread a([&] { ra = run("A.TXT"); });
    std::thread b([&] { rb = run("B.TXT"); });
    a.join();
    b.join();
    EXPECT_EQ(ra.exit_code, 0) << ra.out;
    EXPECT_EQ(rb.exit_code, 0) << rb.out;
    EXPECT_EQ(read_file(dir.file("SYN.DVN")).size(), old_bytes.size() + 160u * 12000);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(IskeldCrash, BuilderWaitsWhileAnotherHoldsTheDatabase) {
    restore_old();
    int held = dos_open(dir.file("SYN.DVN").c_str(), DOS_OPEN_READWRITE);
    ASSERT_GE(held, 0);
    ASSERT_EQ(dos_lock(held, 0), 0);
    // The builder's output goes to a file, read while it runs.
    const std::string out = dir.file("builder.out");
    testsupport::RunResult r;
    std::thread builder([&] {
        r = testsupport::run_program(
            {"/bin/sh", "-c", "exec \"$0\" NEW.TXT SYN.DVN > builder.out", testsupport::bin_path("iskeld")}, options);
    });
    const std::string waiting = "Waiting for another program to finish with 'SYN.DVN'...\n";
    EXPECT_TRUE(testsupport::wait_until([&] { return read_file(out).find(waiting) != std::string::npos; },
                                        std::chrono::seconds(120)))
        << read_file(out);
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), old_bytes) << "nothing happens while the lock is held";
    dos_close(held);
    builder.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), once_bytes);
}

}  // namespace
