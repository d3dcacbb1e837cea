// Replacing store records: a reader never finds a record missing while it is
// replaced, and the old content a dead writer left beside it is found and
// cleared by the next write.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/netware/host.h"
#include "platform/netware/store.h"
#include "tests/support/test_support.h"

namespace {

// The names in a directory.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct LeftoverCase {
    const char* what;
    bool record_there;  // the writer died after putting the new record in place
    bool kept_there;    // ... or before: only the old content stands, moved aside
    const char* expected_read;
};

TEST(RecordReplace, LeftoversOfADeadWriterAreReadAndCleared) {
    const LeftoverCase cases[] = {
        {"died between the two renames", false, true, "old"},
        {"died before removing the old content", true, true, "new"},
        {"nothing left over", true, false, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        std::string path = dir.file("R.json");
        if (c.record_there) testsupport::write_file(path, "new");
        if (c.kept_there) testsupport::write_file(nwhost::kept_record_path(path), "old");

        std::string text;
        ASSERT_TRUE(nwhost::read_record(path, text));
        EXPECT_EQ(text, c.expected_read);
        EXPECT_TRUE(nwhost::record_exists(path));

        {
            // Record writers hold the store lock, under which leftovers are theirs to clear.
            nwhost::StoreLock lock(dir.file(".lock"));
            ASSERT_TRUE(lock.held());
            ASSERT_TRUE(nwhost::write_file_atomic(path, "newer"));
        }
        EXPECT_EQ(testsupport::read_file(path), "newer");
        EXPECT_EQ(entries(dir.path()), (std::set<std::string>{".lock", "R.json"}));
    }
}

TEST(RecordReplace, ReplacingLeavesOnlyTheNewRecord) {
    testsupport::TempDir dir;
    std::string path = dir.file("R.json");
    for (const char* content : {"one", "two", "three"}) {
        ASSERT_TRUE(nwhost::write_file_atomic(path, content));
        EXPECT_EQ(testsupport::read_file(path), content);
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"R.json"});
    }
}

TEST(RecordReplace, ADirectoryInARecordsPlaceIsNotReplaced) {
    // A damaged record is left for a person to mend.
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("R.json"));
    testsupport::write_file(dir.file("R.json/kept"), "data");
    EXPECT_FALSE(nwhost::write_file_atomic(dir.file("R.json"), "new"));
    EXPECT_EQ(testsupport::read_file(dir.file("R.json/kept")), "data");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"R.json"});
}

TEST(RecordReplace, MissingRecordIsReportedMissingAndADirectoryDamaged) {
    testsupport::TempDir dir;
    std::string text;
    EXPECT_FALSE(nwhost::read_record(dir.file("none.json"), text));
    EXPECT_FALSE(nwhost::record_exists(dir.file("none.json")));
    // A directory in a record's place is a damaged record, not a missing one.
    EXPECT_TRUE(nwhost::record_exists(dir.path()));
    EXPECT_FALSE(nwhost::read_record(dir.path(), text));
    EXPECT_EQ(errno, EISDIR);
}

TEST(RecordReplace, NewRecordGetsItsDirectories) {
    testsupport::TempDir dir;
    std::string path = dir.file("a/b/R.json");
    ASSERT_TRUE(nwhost::write_file_atomic(path, "x"));
    EXPECT_EQ(testsupport::read_file(path), "x");
    ASSERT_TRUE(nwhost::write_file_atomic(dir.file("a/c/R.json"), "y"));
    EXPECT_EQ(entries(dir.file("a")), (std::set<std::string>{"b", "c"}));
    // A file where a directory should be stops the write.
    testsupport::write_file(dir.file("f"), "");
    EXPECT_FALSE(nwhost::write_file_atomic(dir.file("f/g/R.json"), "z"));
    EXPECT_TRUE(nwhost::make_dirs(dir.file("a/b")));
    EXPECT_FALSE(nwhost::make_dirs(dir.file("f")));
}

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
