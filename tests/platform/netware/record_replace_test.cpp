// Replacing store records with other programs about (POSIX host: they are
// forked processes): the lock excludes them, and a reader never finds a
// record missing while it is replaced.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/netware/host.h"
#include "platform/netware/store.h"
#include "tests/support/test_support.h"

namespace {


// Adds one to the number in the file, n times, each under the lock.
bool count_up(const std::string& lock_path, const std::string& counter, int n) {
    for (int i = 0; i < n; ++i) {
        nwhost::StoreLock lock(lock_path);
        std::string text;
        if (!lock.held() || !nwhost::read_record(counter, text)) return false;
        if (!nwhost::write_file_atomic(counter, std::to_string(std::stoi(text) + 1))) return false;
    }
    return true;
}

TEST(RecordReplace, TheLockExcludesAForkedChildAndOutlivesItsFile) {
    // This process keeps its lock file open between locks: a child must not
    // share that open file (flock would let both in), and a lock file
    // removed meanwhile must not be the one locked any more.
    for (bool remove_lock_file : {false, true}) {
        SCOPED_TRACE(remove_lock_file ? "lock file removed" : "lock file kept");
        testsupport::TempDir dir;
        std::string lock_path = dir.file(".lock"), counter = dir.file("count");
        testsupport::write_file(counter, "0");
        ASSERT_TRUE(count_up(lock_path, counter, 1));
        if (remove_lock_file) std::filesystem::remove(lock_path);

        ASSERT_EQ(testsupport::thread_count(), 1) << "the child runs on without exec";
        const int n = 400;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(count_up(lock_path, counter, n) ? 0 : 1);
        EXPECT_TRUE(count_up(lock_path, counter, n));
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(testsupport::read_file(counter), std::to_string(2 * n + 1));
    }
}

TEST(RecordReplace, ReaderNeverFindsTheRecordMissingOrMixed) {
    // Another program replaces a record back to back, as store writers do
    // (under the store lock); this one reads it without the lock meanwhile.
    testsupport::TempDir dir;
    setenv("NWNET", dir.path().c_str(), 1);
    const nwsim::Json first = {{"v", std::string(3000, 'a')}};
    const nwsim::Json second = {{"v", std::string(5000, 'b')}};
    ASSERT_TRUE(nwsim::store_write_json("R.json", first));

    ASSERT_EQ(testsupport::thread_count(), 1) << "the child runs on without exec";
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        bool ok = true;
        for (int i = 0; i < 2000 && ok; ++i) {
            nwsim::StoreLockGuard lock;
            ok = lock.held() && nwsim::store_write_json("R.json", i % 2 ? first : second);
        }
        _exit(ok ? 0 : 1);
    }
    int bad_reads = 0, reads = 0, status = 0;
    while (waitpid(writer, &status, WNOHANG) == 0) {
        nwsim::Json value;
        if (!nwsim::store_read_json("R.json", value) || (value != first && value != second)) ++bad_reads;
        ++reads;
    }
    unsetenv("NWNET");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bad_reads, 0) << "out of " << reads << " reads";
}

TEST(RecordReplace, CachedReadSeesEveryReplacement) {
    // Same size each time, written quicker than the clock may tick: only the
    // file's identity tells the versions apart.
    testsupport::TempDir dir;
    setenv("NWNET", dir.path().c_str(), 1);
    for (const char* v : {"a", "b", "c", "b"}) {
        ASSERT_TRUE(nwsim::store_write_json("servers/S.json", {{"v", v}}));
        nwsim::Json value;
        ASSERT_TRUE(nwsim::store_read_json_cached("servers/S.json", value));
        EXPECT_EQ(value.value("v", ""), v);
    }
    std::remove(dir.file("servers/S.json").c_str());
    nwsim::Json value;
    EXPECT_FALSE(nwsim::store_read_json_cached("servers/S.json", value));
    unsetenv("NWNET");
}

}  // namespace
