// Replacing store records, on every host: the old content a dead writer
// left beside a record is found and cleared by the next write, a
// replacement leaves nothing beside the record, a damaged record stays as
// it is and a missing one is told from it.
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/netware/host.h"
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

}  // namespace
