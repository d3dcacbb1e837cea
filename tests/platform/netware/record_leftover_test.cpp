// Replacing store records, on every host: the old content a dead writer
// left beside a record is found and cleared by the next write, a
// replacement leaves nothing beside the record, and a missing record is
// told from a damaged one.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/netware/host.h"
#include "tests/support/test_support.h"

namespace {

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

        ASSERT_TRUE(nwhost::write_file_atomic(path, "newer"));
        EXPECT_EQ(testsupport::read_file(path), "newer");
        EXPECT_FALSE(testsupport::file_exists(nwhost::kept_record_path(path)));
    }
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
}

TEST(RecordReplace, ReplacementLeavesOnlyTheRecord) {
    testsupport::TempDir dir;
    std::string path = dir.file("R.json");
    for (const char* content : {"first", "second", "third"}) {
        ASSERT_TRUE(nwhost::write_file_atomic(path, content));
        EXPECT_EQ(testsupport::read_file(path), content);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"R.json"});
}

}  // namespace
