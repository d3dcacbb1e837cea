// Work files beside the file a builder replaces: the finished file takes
// the target's place, but never a read-only target's, and the work file of
// a refused replace can still go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addrdb/beside.h"
#include "platform/dos/dos.h"
#include "test_support.h"

namespace {

// A database made read-only after the builder opened it: the replace is
// refused, the database keeps its bytes and its mark, and the work file
// leaves with it (none stands beside the database afterwards).
TEST(AddrdbBeside, AReadOnlyTargetIsNotReplacedAndTheWorkFileGoes) {
    testsupport::TempDir dir;
    const std::string target = dir.file("SYN.DB");
    testsupport::write_file(target, "old database");
    std::string work;
    int token = -1;
    const int out = addrdb_create_beside(target, work, token);
    ASSERT_GE(out, 0);
    EXPECT_EQ(dos_write(out, "new", 3), 3);
    EXPECT_EQ(dos_close(out), 0);
    ASSERT_EQ(dos_set_attributes(target.c_str(), DOS_ATTR_READONLY), 0);

    EXPECT_EQ(addrdb_replace_with(work, token, target.c_str()), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    addrdb_remove_beside(work, token);
    EXPECT_EQ(testsupport::read_file(target), "old database");
    uint8_t attrib = 0;
    ASSERT_EQ(dos_get_attributes(target.c_str(), &attrib), 0);
    EXPECT_EQ(attrib & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
    int names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string(), "SYN.DB");
        ++names;
    }
    EXPECT_EQ(names, 1);
    dos_set_attributes(target.c_str(), DOS_ATTR_NORMAL);
}

}  // namespace
