// The merge asks for a handle per run before it falls back to reopening runs:
// with a low open-file limit, a sort of many runs still keeps every run open.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>
#include <string>

#include "addrdb/alias.h"
#include "addrdb/msort.h"
#include "addrdb/syndb.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_handles.h"
#include "recording_io.h"
#include "test_support.h"

namespace {

// Lowers the soft open-file limit for one test and restores it after.
class LowFileLimit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0);
        if (saved_.rlim_max != RLIM_INFINITY && saved_.rlim_max < 1000) GTEST_SKIP() << "hard limit too low";
        rlimit low = saved_;
        low.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    }
    void TearDown() override { setrlimit(RLIMIT_NOFILE, &saved_); }
    rlimit saved_{};
};

TEST_F(LowFileLimit, HandleCountIsRaisedTowardsTheHardLimit) {
    EXPECT_GE(dos_set_handle_count(500), 500u);
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_GE(now.rlim_cur, 500u);
    EXPECT_GE(dos_set_handle_count(10), 500u) << "never lowered";
}

TEST_F(LowFileLimit, ManyRunsStayOpenThroughTheMerge) {
    testsupport::TempDir dir;
    RecordingIo io;
    io.env["TMP"] = dir.path();
    // 200 runs of 181 alias records: more runs than the limit allowed at the
    // start.
    std::mt19937 rng(1);
    std::string bytes(128, 'H');
    for (int i = 0; i < 200 * 181; ++i) {
        AliasRecord r{};
        std::snprintf(r.alias, sizeof r.alias, "s%08u", static_cast<unsigned>(rng()));
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::string path = dir.file("DATA.DB");
    testsupport::write_file(path, bytes);
    int h = dos_open(path.c_str(), DOS_OPEN_READWRITE);
    ASSERT_GE(h, 0);
    ASSERT_EQ(msort_sort_file(h, 128, ALIAS_RECORD_SIZE, 0, alias_compare_records, nullptr), 1);
    dos_close(h);
    EXPECT_EQ(io.open_reads, 200) << "each run opened once: no run was reopened";
    EXPECT_GE(io.max_open_handles, 201);
}

}  // namespace
