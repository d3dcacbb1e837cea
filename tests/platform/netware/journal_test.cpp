// The store's journal: while it is open, every change the host's calls make
// to files and directories is recorded; rolled back, they are undone whole
// (names, kinds, bytes), committed, they stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/netware/host.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Every name under dir with its kind and, for a file, its bytes.
std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        std::string& entry = out[fs::relative(it->path(), dir).generic_string()];
        if (fs::is_directory(status)) entry = "directory";
        else if (fs::is_regular_file(status)) entry = "file\n" + testsupport::read_file(it->path().string());
        else entry = "other";
    }
    return out;
}

// A store of each kind of thing a change can meet.
void make_store(const std::string& dir) {
    fs::create_directories(dir + "/tree/x");
    fs::create_directories(dir + "/index");
    testsupport::write_file(dir + "/rec.json", "old record");
    testsupport::write_file(dir + "/kept.json.prev", "old content of a record being replaced");
    testsupport::write_file(dir + "/from", "renamed");
    testsupport::write_file(dir + "/to", "renamed over");
    testsupport::write_file(dir + "/gone", "removed");
    testsupport::write_file(dir + "/tree/x/y", "in a removed tree");
    testsupport::write_file(dir + "/stream", "old stream");
    testsupport::write_file(dir + "/index/00000001", "entry");
}

// One change of each kind, through the host's calls.
void change_each(const std::string& dir) {
    ASSERT_TRUE(nwhost::write_file_atomic(dir + "/rec.json", "new record"));
    ASSERT_TRUE(nwhost::write_file_atomic(dir + "/kept.json", "new record in place of the kept one"));
    ASSERT_TRUE(nwhost::write_file_atomic(dir + "/a/b/c.json", "made with its directories"));
    ASSERT_TRUE(nwhost::make_dirs(dir + "/d/e"));
    ASSERT_TRUE(nwhost::rename_file(dir + "/from", dir + "/to"));
    ASSERT_TRUE(nwhost::remove_file(dir + "/gone"));
    ASSERT_TRUE(nwhost::remove_tree(dir + "/tree"));
    ASSERT_TRUE(nwhost::rename_file(dir + "/index", dir + "/index.old"));
    for (const char* name : {"/stream", "/new stream"}) {
        int handle = nwhost::open_file(dir + name, true);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(nwhost::write_handle(handle, "text", 4), 4);
        ASSERT_EQ(nwhost::close_handle(handle), 0);
    }
}

}  // namespace

TEST(StoreJournal, RollingBackUndoesEveryChangeWhole) {
    testsupport::TempDir temp;
    const std::string dir = temp.file("store");
    make_store(dir);
    const auto before = contents(dir);
    nwhost::journal_begin();
    change_each(dir);
    EXPECT_NE(contents(dir), before);
    EXPECT_TRUE(nwhost::journal_roll_back());
    EXPECT_EQ(contents(dir), before);
}

TEST(StoreJournal, CommittingKeepsTheChangesAsWithoutAJournal) {
    testsupport::TempDir temp;
    const std::string plain = temp.file("plain"), journaled = temp.file("journaled");
    make_store(plain);
    make_store(journaled);
    change_each(plain);
    nwhost::journal_begin();
    change_each(journaled);
    nwhost::journal_commit();
    EXPECT_EQ(contents(journaled), contents(plain));
    // Closed, the journal records nothing: a roll-back then undoes nothing.
    ASSERT_TRUE(nwhost::write_file_atomic(journaled + "/later", "after the commit"));
    EXPECT_TRUE(nwhost::journal_roll_back());
    EXPECT_EQ(testsupport::read_file(journaled + "/later"), "after the commit");
}

// A directory the change made is removed only when it is empty again: what
// else stands in it was not made by the change.
TEST(StoreJournal, ADirectoryMadeIsRemovedOnlyWhenEmptyAgain) {
    testsupport::TempDir temp;
    const std::string dir = temp.file("store");
    make_store(dir);
    nwhost::journal_begin();
    ASSERT_TRUE(nwhost::write_file_atomic(dir + "/made/rec.json", "made"));
    std::ofstream(dir + "/made/other") << "not the change's";
    EXPECT_TRUE(nwhost::journal_roll_back());
    EXPECT_FALSE(fs::exists(dir + "/made/rec.json"));
    EXPECT_EQ(testsupport::read_file(dir + "/made/other"), "not the change's");
}

#ifndef _WIN32
// What cannot be put back is not changed: a link in a record's place.
TEST(StoreJournal, AChangeOverWhatCannotBeKeptIsRefused) {
    testsupport::TempDir temp;
    const std::string dir = temp.file("store");
    make_store(dir);
    fs::create_symlink("rec.json", dir + "/link.json");
    nwhost::journal_begin();
    EXPECT_FALSE(nwhost::write_file_atomic(dir + "/link.json", "over a link"));
    EXPECT_TRUE(nwhost::journal_roll_back());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir + "/link.json")));
    EXPECT_EQ(testsupport::read_file(dir + "/rec.json"), "old record");
}
#endif
