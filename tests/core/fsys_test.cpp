// File and path helpers: joins and splits, path kinds, copies (whole buffers,
// failures, one file under two names), moves, temporary names and sizes.
#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "tests/platform/dos/dos_test_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The expected text is the whole joined path, so a doubled or missing separator, or one turned the
// other way, fails the comparison.
struct JoinCase {
    const char* dir;
    const char* name;
    const char* out;
};

// A separator goes in only where the directory does not already end in one. "C:" plus "X" stays
// "C:X", since a backslash there would change a drive-relative path into one at the root. A
// closing "/" counts as a separator and is kept, and an empty directory gives the name alone.
TEST(FsysPaths, JoinTable) {
    const JoinCase cases[] = {
        {"C:", "X", "C:X"},
        {"C:\\DIR", "X", "C:\\DIR\\X"},
        {"C:\\DIR\\", "X", "C:\\DIR\\X"},
        {"C:/DIR/", "X", "C:/DIR/X"},
        {"", "X", "X"},
        {"\\\\SRV\\SYS\\USERS\\JOE\\KOLVA", "QZXF.INI", "\\\\SRV\\SYS\\USERS\\JOE\\KOLVA\\QZXF.INI"},
    };
    for (const JoinCase& c : cases) {
        char out[FSYS_PATH_SIZE];
        EXPECT_STREQ(fsys_join_path(out, c.dir, c.name), c.out) << c.dir << " + " << c.name;
    }
}

TEST(FsysPaths, JoinThatDoesNotFitGivesNoPathAtAll) {
    // 120 directory characters, one separator and the 12 of LONGNAME.TXT make 133. That is too
    // long for FSYS_PATH_SIZE but fits the 256-byte buffer, so the same join is seen both failing
    // and succeeding. The failure gives an empty string, not a shortened path that could name some
    // other file.
    std::string dir(120, 'D');
    char out[FSYS_PATH_SIZE];
    EXPECT_STREQ(fsys_join_path(out, dir.c_str(), "LONGNAME.TXT"), "");
    char big[256];
    EXPECT_EQ(std::strlen(fsys_join_path(big, dir.c_str(), "LONGNAME.TXT", sizeof big)), 133u);
    // The directory and the output are the same buffer here. The join has to keep the directory
    // text readable until it is in place, so clearing the output first would lose it.
    char in_place[FSYS_PATH_SIZE] = "C:\\DIR";
    EXPECT_STREQ(fsys_join_path(in_place, in_place, "X"), "C:\\DIR\\X");
}

TEST(FsysPaths, NamePartsExtensionsAndBaseNames) {
    struct Case {
        const char* path;
        const char* name;
        const char* ext;    // nullptr: none
        const char* base;
    } const cases[] = {
        {"\\FILE", "\\FILE", nullptr, "FILE"},
        {"C:FILE", "FILE", nullptr, "FILE"},
        {"", "", nullptr, ""},
        {"\\\\SRV\\SYS\\A\\B.TXT", "B.TXT", ".TXT", "B"},
        {"dir/sub/NOTES.TXT", "NOTES.TXT", ".TXT", "NOTES"},
        {"README", "README", nullptr, "README"},
        {".PROFILE", ".PROFILE", nullptr, ""},
        {"C:\\A.DIR\\FILE", "FILE", nullptr, "A"},
        {"C:\\DIR.X\\FILE", "FILE", nullptr, "DIR"},
        {"A.B.C", "A.B.C", ".C", "A.B"},
        {"X", "X", nullptr, "X"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT", ".TXT", "ABCDEFGHIJKLMNOPQRS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(fsys_name_part(c.path), c.name);
        const char* ext = fsys_extension(c.path);
        if (c.ext)
            EXPECT_STREQ(ext, c.ext);
        else
            EXPECT_EQ(ext, nullptr);
        EXPECT_STREQ(fsys_base_name(c.path), c.base);
    }
}

// The last component goes together with the separator before it. In "A/B/" the last component is
// empty, so only the closing slash goes. A path without a slash comes back unchanged, and the
// colon of "C:X" does not count as one.
TEST(FsysPaths, StripLastAndBackslashes) {
    struct Case {
        const char* path;
        const char* out;
    } const cases[] = {
        {"C:\\A\\B", "C:\\A"}, {"FILE", "FILE"}, {"A/B/", "A/B"}, {"\\\\SRV\\SYS", "\\\\SRV"}, {"C:X", "C:X"},
    };
    for (const Case& c : cases) {
        char out[FSYS_PATH_SIZE];
        EXPECT_STREQ(fsys_strip_last(c.path, out), c.out) << c.path;
    }
    // The conversion works in place, so the path has to be a writable array and not a string
    // literal.
    char path[] = "C:/A\\B/C";
    EXPECT_STREQ(fsys_to_backslashes(path), "C:\\A\\B\\C");
}

// Fixture with two servers, SRV1 with volume SYS and SRV2 with volume DATA, kept as directories on
// the host. Tests call the helpers with DOS or network paths, then look at the result through host
// paths, so a fault in the path mapping cannot hide itself. Drive F: and a default server are
// supplied by hooks.
class FsysFiles : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/USERS/JOE/KOLVA");
        mkdirs("volumes/SRV2/DATA");
        // Only F: is mapped, to the root of SYS on SRV1; for other letters the false result counts
        // and the text in out does not. The comparison is with a capital F, so the lower-case
        // paths in the tests work only when the letter reaches the hook in upper case.
        dos_set_drive_map_hook([](char letter, std::string& out) {
            out = "SRV1/SYS:";
            return letter == 'F';
        });
        // Lets a path that names a volume but no server, such as SYS:USERS\JOE, resolve to SRV1.
        dos_set_default_server_hook([](std::string& out) {
            out = "SRV1";
            return true;
        });
    }
    std::string vol(const std::string& rel) { return host("volumes/" + rel); }
    // Names in a volume directory, to see that no stray copies are left.
    std::set<std::string> listing(const std::string& rel) {
        // A set makes two listings comparable whatever order the host returns entries in. Names
        // keep the case they have on the host, and subdirectories are included but not entered.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(vol(rel))) names.insert(e.path().filename().string());
        return names;
    }
};

// A closing backslash is accepted on a drive root but makes a network directory count as missing.
// A wildcard is a file when something matches it, as *.KTR does through MSG1.KTR. Case does not
// matter, and both an unmapped drive and an empty path are missing.
TEST_F(FsysFiles, PathKinds) {
    testsupport::write_file(vol("SRV1/SYS/USERS/JOE/KOLVA/MSG1.KTR"), "m");
    struct Case {
        const char* path;
        int kind;
    } const cases[] = {
        {"F:\\", FSYS_KIND_DIRECTORY},
        {"f:/", FSYS_KIND_DIRECTORY},
        {"Q:\\", FSYS_KIND_MISSING},
        {"\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA", FSYS_KIND_DIRECTORY},
        {"\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\", FSYS_KIND_MISSING},
        {"\\\\srv1\\sys\\users\\joe\\kolva\\msg1.ktr", FSYS_KIND_FILE},
        {"\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\*.KTR", FSYS_KIND_FILE},
        {"\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\QZXF.INI", FSYS_KIND_MISSING},
        {"SYS:USERS\\JOE", FSYS_KIND_DIRECTORY},
        {"", FSYS_KIND_MISSING},
    };
    for (const Case& c : cases) EXPECT_EQ(fsys_path_kind(c.path), c.kind) << c.path;
}

TEST_F(FsysFiles, CopiesWholeBuffersAndTheRestWithTheReadsExpected) {
    // The copy reads 20480 bytes at a time and stops at the first read that is not full, so the
    // count is size / 20480 + 1. For 20479 the first read is already short; for 20480 a second,
    // empty read is needed to find the end; 40960 takes two full reads and an empty one.
    struct Case {
        size_t size;
        int reads;   // reads the copy makes: the last one is short (or empty)
    } const cases[] = {{0, 1}, {1, 1}, {20479, 1}, {20480, 2}, {20481, 2}, {40960, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string data(c.size, '\0');
        // The i / 251 term keeps the buffers different. With i * 7 alone the bytes would repeat
        // every 256, and 20480 is a multiple of 256, so a buffer written twice would go unseen.
        // With it, byte 0 is 0 and byte 20480 is 81.
        for (size_t i = 0; i < c.size; ++i) data[i] = static_cast<char>(i * 7 + i / 251);
        testsupport::write_file(vol("SRV1/SYS/SRC.DAT"), data);
        // One read more than expected would fail the copy.
        dos_fault_set(DosCall::Read, c.reads + 1, DOS_ERR_READ_FAULT);
        EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\DST.DAT", "\\\\SRV1\\SYS\\SRC.DAT"), 1);
        dos_fault_clear();
        EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/USERS/JOE/KOLVA/DST.DAT")), data);
        // And one read fewer is not enough.
        if (c.reads > 1) {
            // Makes the last expected read fail. The copy must report this even though it may
            // already hold all the data, as with 20480 bytes, where only the empty read is left.
            dos_fault_set(DosCall::Read, c.reads, DOS_ERR_READ_FAULT);
            EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\DST2.DAT", "\\\\SRV1\\SYS\\SRC.DAT"), 0);
            dos_fault_clear();
        }
    }
}

// The same file is named by an identical path, by other case with a ".." step, by the volume form
// and by the mapped drive. Comparing path text would catch only the first. A copy that opened its
// destination for writing would empty its own source, so the contents are checked as well as the
// result.
TEST_F(FsysFiles, NoCopyOfAFileOntoItselfUnderAnyOfItsNames) {
    testsupport::write_file(vol("SRV1/SYS/A.TXT"), "keep me");
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\A.TXT", "\\\\SRV1\\SYS\\A.TXT"), 0);
    EXPECT_EQ(fsys_copy_file("\\\\srv1\\sys\\users\\..\\a.txt", "SRV1/SYS:A.TXT"), 0);
    EXPECT_EQ(fsys_copy_file("F:\\A.TXT", "\\\\SRV1\\SYS\\A.TXT"), 0);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/A.TXT")), "keep me");
}

TEST_F(FsysFiles, TwoFilesAlikeInNameSizeAndTimeAreStillTwoFiles) {
    testsupport::write_file(vol("SRV1/SYS/X.TXT"), "new!");
    testsupport::write_file(vol("SRV2/DATA/X.TXT"), "old.");
    // Set after both files are written, since a later write would change the time again. Both hold
    // four bytes, so name, size and time all agree and only the contents and the place differ.
    std::filesystem::last_write_time(vol("SRV2/DATA/X.TXT"), std::filesystem::last_write_time(vol("SRV1/SYS/X.TXT")));
    EXPECT_EQ(fsys_same_file("\\\\SRV1\\SYS\\X.TXT", "\\\\SRV2\\DATA\\X.TXT"), 0);
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\X.TXT", "\\\\SRV1\\SYS\\X.TXT"), 1);
    EXPECT_EQ(testsupport::read_file(vol("SRV2/DATA/X.TXT")), "new!");
}

TEST_F(FsysFiles, AFailedCopyLeavesNoPartFileAndTheOldFileWhole) {
    testsupport::write_file(vol("SRV1/SYS/BIG.DAT"), std::string(50000, 'n'));
    testsupport::write_file(vol("SRV2/DATA/OLD.DAT"), "previous contents");
    auto before = listing("SRV2/DATA");
    // 50000 bytes need three writes with 20480-byte buffers: 20480, 20480 and 9040. Failing the
    // second stops a copy to a new name halfway; failing the third, below, stops one over an
    // existing file when all but the last part is written.
    dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\NEW.DAT", "\\\\SRV1\\SYS\\BIG.DAT"), 0);
    dos_fault_set(DosCall::Write, 3, DOS_ERR_DISK_FULL);
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\OLD.DAT", "\\\\SRV1\\SYS\\BIG.DAT"), 0);
    dos_fault_clear();
    // Equal listings rule out both a partial NEW.DAT and a work file left under some other name.
    EXPECT_EQ(listing("SRV2/DATA"), before);
    EXPECT_EQ(testsupport::read_file(vol("SRV2/DATA/OLD.DAT")), "previous contents");

    // A source that cannot be opened, and a destination that cannot be made.
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\NEW.DAT", "\\\\SRV1\\SYS\\NONE.DAT"), 0);
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\NODIR\\NEW.DAT", "\\\\SRV1\\SYS\\BIG.DAT"), 0);
    EXPECT_EQ(fsys_copy_file("\\\\SRV2\\DATA", "\\\\SRV1\\SYS\\BIG.DAT"), 0);   // a directory
    EXPECT_EQ(listing("SRV2/DATA"), before);
}

TEST_F(FsysFiles, CopyLeavesTheCallersRandomSequenceAlone) {
    // Pruning seeds the generator and draws names from it around its copies.
    testsupport::write_file(vol("SRV1/SYS/R.KTR"), "r");
    // The first draw after seed 77 is noted and the seed set again, so the draw after the copy
    // matches only if the copy neither drew from the generator nor seeded it.
    std::srand(77);
    int expected = std::rand();
    std::srand(77);
    ASSERT_EQ(fsys_copy_file("\\\\SRV2\\DATA\\R.KTR", "\\\\SRV1\\SYS\\R.KTR"), 1);
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(FsysFiles, CopyReplacesAnExistingFileButNotAReadOnlyOne) {
    testsupport::write_file(vol("SRV1/SYS/AREPLY"), "reply text");
    testsupport::write_file(vol("SRV1/SYS/AREPLY.QZ"), "older");
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\AREPLY.QZ", "\\\\SRV1\\SYS\\AREPLY"), 1);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/AREPLY.QZ")), "reply text");
    ASSERT_EQ(dos_set_attributes("\\\\SRV1\\SYS\\AREPLY.QZ", DOS_ATTR_READONLY), 0);
    // The source gets new text so that a replacement would show. With the old text still in it,
    // the file would look untouched even after being overwritten.
    testsupport::write_file(vol("SRV1/SYS/AREPLY"), "changed");
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\AREPLY.QZ", "\\\\SRV1\\SYS\\AREPLY"), 0);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/AREPLY.QZ")), "reply text");
    dos_set_attributes("\\\\SRV1\\SYS\\AREPLY.QZ", DOS_ATTR_NORMAL);
}

// A read-only file is not replaced whole: the call fails with access
// denied, the file keeps its bytes and its mark, and no work file stays.
TEST_F(FsysFiles, ReplaceWholeLeavesAReadOnlyFileAsItIs) {
    testsupport::write_file(vol("SRV1/SYS/QZXF.INI"), "Local autoforward = BOB\r\n");
    ASSERT_EQ(dos_set_attributes("\\\\SRV1\\SYS\\QZXF.INI", DOS_ATTR_READONLY), 0);
    const auto before = listing("SRV1/SYS");
    // Cleared first, so that the access-denied code checked below comes from this call and not
    // from an earlier one.
    dos_set_last_error(DOS_ERR_NONE);
    EXPECT_EQ(fsys_replace_whole("\\\\SRV1\\SYS\\QZXF.INI", "$XF", "Local autoforward = ANN\r\n"), 0);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/QZXF.INI")), "Local autoforward = BOB\r\n");
    uint8_t attrib = 0;
    ASSERT_EQ(dos_get_attributes("\\\\SRV1\\SYS\\QZXF.INI", &attrib), 0);
    EXPECT_EQ(attrib & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
    EXPECT_EQ(listing("SRV1/SYS"), before);
    dos_set_attributes("\\\\SRV1\\SYS\\QZXF.INI", DOS_ATTR_NORMAL);
    // The same call succeeds once the mark is off, which shows that the read-only attribute alone
    // caused the refusal.
    EXPECT_EQ(fsys_replace_whole("\\\\SRV1\\SYS\\QZXF.INI", "$XF", "Local autoforward = ANN\r\n"), 1);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/QZXF.INI")), "Local autoforward = ANN\r\n");
}

// The copy to a new name never replaces a file: a name taken (in any case)
// is reported as such and its file kept; a failed copy leaves nothing.
TEST_F(FsysFiles, CopyToANewNameNeverReplaces) {
    testsupport::write_file(vol("SRV1/SYS/MSG.KTR"), "message");
    testsupport::write_file(vol("SRV1/SYS/USERS/JOE/KOLVA/taken.ktr"), "already here");
    const char* source = "\\\\SRV1\\SYS\\MSG.KTR";
    // The result has three values: 1 for copied, 0 for failed and FSYS_COPY_NAME_TAKEN. Callers
    // can then try another name only when that would help. The name on disk is in lower case, so
    // the check has to ignore case even where the host's file system does not.
    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\TAKEN.KTR", source), FSYS_COPY_NAME_TAKEN);
    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA", source), FSYS_COPY_NAME_TAKEN);  // a directory
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/USERS/JOE/KOLVA/taken.ktr")), "already here");
    EXPECT_EQ(listing("SRV1/SYS/USERS/JOE/KOLVA"), std::set<std::string>{"taken.ktr"});

    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\FREE.KTR", source), 1);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/USERS/JOE/KOLVA/FREE.KTR")), "message");

    // The first write fails, when the new file may already have been created. The listing at the
    // end shows that FULL.KTR was removed again.
    dos_fault_set(DosCall::Write, 1, DOS_ERR_DISK_FULL);
    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\FULL.KTR", source), 0);
    dos_fault_clear();
    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\NONE.KTR", "\\\\SRV1\\SYS\\NONE.KTR"), 0);
    EXPECT_EQ(fsys_copy_new_file("\\\\SRV1\\SYS\\NODIR\\NEW.KTR", source), 0);
    EXPECT_EQ(listing("SRV1/SYS/USERS/JOE/KOLVA"), (std::set<std::string>{"taken.ktr", "FREE.KTR"}));
}

// A directory's names read once: files and subdirectories, in any case.
TEST_F(FsysFiles, NameSetOfADirectory) {
    testsupport::write_file(vol("SRV1/SYS/USERS/JOE/KOLVA/msg1.ktr"), "m");
    testsupport::write_file(vol("SRV1/SYS/USERS/JOE/KOLVA/NOEXT"), "n");
    mkdirs("volumes/SRV1/SYS/USERS/JOE/KOLVA/SUB");
    // The directory is given in network form with and without a closing backslash, and relative to
    // the mapped drive. All three must read the same names.
    for (const char* dir : {"\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA", "\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\", "F:USERS\\JOE\\KOLVA"}) {
        SCOPED_TRACE(dir);
        FsysNameSet names = fsys_read_names(dir);
        EXPECT_TRUE(fsys_has_name(names, "MSG1.KTR"));
        EXPECT_TRUE(fsys_has_name(names, "Msg1.Ktr"));
        EXPECT_TRUE(fsys_has_name(names, "noext"));
        EXPECT_TRUE(fsys_has_name(names, "sub"));
        EXPECT_FALSE(fsys_has_name(names, "MSG2.KTR"));
        // This changes the set in memory and not the directory, so MSG2.KTR is absent again when
        // the next turn reads the names afresh.
        fsys_add_name(names, "msg2.KTR");
        EXPECT_TRUE(fsys_has_name(names, "MSG2.ktr"));
    }
    // A directory that does not exist gives an empty set, the same result as one with nothing in
    // it.
    EXPECT_TRUE(fsys_read_names("\\\\SRV1\\SYS\\NODIR").upper_names.empty());
}

// Moves return 0 for success and -1 for failure, unlike the copies, which return 1 and 0. An
// existing target is never replaced: M2.KTR stays where it is after the refused move and is then
// moved to the other server.
TEST_F(FsysFiles, MovesByRenameOrByCopyAcrossVolumes) {
    testsupport::write_file(vol("SRV1/SYS/M1.KTR"), "one");
    testsupport::write_file(vol("SRV1/SYS/M2.KTR"), "two");
    testsupport::write_file(vol("SRV1/SYS/M3.KTR"), std::string(30000, '3'));
    EXPECT_EQ(fsys_move_file("\\\\SRV1\\SYS\\M1.KTR", "\\\\SRV1\\SYS\\USERS\\M1.KTR"), 0);
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/USERS/M1.KTR")), "one");
    EXPECT_EQ(fsys_move_file("\\\\SRV1\\SYS\\M2.KTR", "\\\\SRV1\\SYS\\USERS\\M1.KTR"), -1);   // exists
    EXPECT_EQ(fsys_move_file("\\\\SRV1\\SYS\\M2.KTR", "\\\\SRV2\\DATA\\M2.KTR"), 0);
    EXPECT_FALSE(testsupport::file_exists(vol("SRV1/SYS/M2.KTR")));
    EXPECT_EQ(testsupport::read_file(vol("SRV2/DATA/M2.KTR")), "two");
    // 30000 bytes take two writes, 20480 and 9520, so the fault hits the last one. The source may
    // be deleted only after a complete copy: it must still have its full size, and the partial
    // target must be gone.
    dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
    EXPECT_EQ(fsys_move_file("\\\\SRV1\\SYS\\M3.KTR", "\\\\SRV2\\DATA\\M3.KTR"), -1);
    dos_fault_clear();
    EXPECT_EQ(testsupport::read_file(vol("SRV1/SYS/M3.KTR")).size(), 30000u);
    EXPECT_FALSE(testsupport::file_exists(vol("SRV2/DATA/M3.KTR")));
}

TEST_F(FsysFiles, WipeOverwritesThenDeletes) {
    testsupport::write_file(vol("SRV1/SYS/SECRET.TXT"), std::string(1300, 's'));
    // The test relies on 1300 bytes being overwritten in at least three writes; with larger blocks
    // the fault would not be reached and the first wipe would succeed.
    dos_fault_set(DosCall::Write, 3, DOS_ERR_WRITE_FAULT);
    EXPECT_EQ(fsys_wipe_file("\\\\SRV1\\SYS\\SECRET.TXT"), -1);   // not overwritten: kept, and reported
    dos_fault_clear();
    EXPECT_TRUE(testsupport::file_exists(vol("SRV1/SYS/SECRET.TXT")));
    EXPECT_EQ(fsys_wipe_file("\\\\SRV1\\SYS\\SECRET.TXT"), 0);
    EXPECT_FALSE(testsupport::file_exists(vol("SRV1/SYS/SECRET.TXT")));
    EXPECT_EQ(fsys_wipe_file("\\\\SRV1\\SYS\\SECRET.TXT"), -1);
}

// Both kinds of slash and a closing one are accepted, and levels that already exist are no error,
// so \\SRV1\SYS gives 1. A server without a volume gives 0, as there is nothing to create a
// directory in, and so does a name of 130 characters.
TEST_F(FsysFiles, MakePathLevelByLevel) {
    EXPECT_EQ(fsys_make_path("\\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\\OLD"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(vol("SRV1/SYS/USERS/ANN/KOLVA/OLD")));
    EXPECT_EQ(fsys_make_path("F:\\A/B\\"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(vol("SRV1/SYS/A/B")));
    EXPECT_EQ(fsys_make_path("\\\\SRV1"), 0);
    EXPECT_EQ(fsys_make_path("\\\\SRV1\\SYS"), 1);
    std::string host_dir = net_.path() + "/host/x/y";
    EXPECT_EQ(fsys_make_path(host_dir.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(host_dir));
    EXPECT_EQ(fsys_make_path(std::string(130, 'A').c_str()), 0);
}

TEST_F(FsysFiles, LocateAndBaseDirectory) {
    testsupport::write_file(net_.path() + "/PROG.INI", "x");
    // The program directory is a global that the lookups read. It is emptied again at the end, so
    // that tests run later in this process do not search this one's directory.
    std::snprintf(fsys_program_dir, sizeof fsys_program_dir, "%s", net_.path().c_str());
    char out[FSYS_PATH_SIZE];
    EXPECT_EQ(fsys_exists_in_base_dir(out, "PROG.INI"), 1);
    EXPECT_EQ(std::string(out), net_.path() + "\\PROG.INI");
    EXPECT_EQ(fsys_exists_in_base_dir(out, "NONE.INI"), 0);
    ASSERT_NE(fsys_locate_file("PROG.INI", out), nullptr);
    EXPECT_EQ(std::string(out), net_.path() + "\\PROG.INI");
    EXPECT_EQ(fsys_locate_file("NO-SUCH-FILE.XYZ", out), nullptr);
    testsupport::write_file(vol("SRV1/SYS/HERE.TXT"), "x");
    // A full path is found where it says and copied to the output as given, without the program
    // directory in front.
    ASSERT_NE(fsys_locate_file("\\\\SRV1\\SYS\\HERE.TXT", out), nullptr);
    EXPECT_STREQ(out, "\\\\SRV1\\SYS\\HERE.TXT");
    fsys_program_dir[0] = '\0';
}

TEST_F(FsysFiles, SizesAndFreeSpace) {
    testsupport::write_file(vol("SRV1/SYS/FIVE.TXT"), "12345");
    EXPECT_EQ(fsys_file_length("\\\\SRV1\\SYS\\FIVE.TXT"), 5);
    EXPECT_EQ(fsys_file_length("\\\\SRV1\\SYS\\NONE.TXT"), -1);
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\FIVE.TXT", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fsys_stream_length(f), 5);
    std::fclose(f);
    // Free space is looked up by drive letter, so a network path and an empty one give -1. "F:\"
    // and "f:" both name a drive.
    EXPECT_EQ(fsys_path_free_kb("\\\\SRV1\\SYS"), -1);
    EXPECT_EQ(fsys_path_free_kb(""), -1);
    EXPECT_GE(fsys_path_free_kb("F:\\"), 0);
    EXPECT_EQ(fsys_path_free_kb("f:"), static_cast<int32_t>(fsys_disk_free_kb('F')));
    EXPECT_LE(fsys_disk_free_kb(0), 2u * 1024 * 1024);   // as DOS reports it: at most 2 GB
}

// Takes the three variables out of the environment for each test, so the settings of the machine
// running it cannot decide the result, and puts them back afterwards.
class FsysTemp : public FsysFiles {
protected:
    void SetUp() override {
        FsysFiles::SetUp();
        for (const char* name : {"TEMP", "TMP", "BTMP"}) {
            const char* v = std::getenv(name);
            // The text is copied because a later change to the environment may invalidate the
            // pointer from getenv. An empty optional records a variable that was not set, which
            // differs from one set to nothing.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            dos_test_setenv(name, nullptr);
        }
    }
    void TearDown() override {
        const char* names[] = {"TEMP", "TMP", "BTMP"};
        // Values are matched by position, so this order has to stay the same as in SetUp.
        for (int i = 0; i < 3; ++i) dos_test_setenv(names[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        FsysFiles::TearDown();
    }
    std::vector<std::optional<std::string>> saved_;
};

// Each step adds a stronger variable while the weaker ones stay set, which shows the order TEMP,
// TMP, BTMP. A closing backslash is dropped except at a drive root, where "D:" would mean the
// current directory of the drive. Leading spaces are dropped too.
TEST_F(FsysTemp, TemporaryDirectoryFromTheEnvironment) {
    char out[FSYS_PATH_SIZE];
    EXPECT_STREQ(fsys_temp_dir(out), "");
    dos_test_setenv("BTMP", "E:\\B\\");
    EXPECT_STREQ(fsys_temp_dir(out), "E:\\B");
    dos_test_setenv("TMP", "D:\\");
    EXPECT_STREQ(fsys_temp_dir(out), "D:\\");
    dos_test_setenv("TEMP", " C:\\TEMP\\");
    EXPECT_STREQ(fsys_temp_dir(out), "C:\\TEMP");
}

TEST_F(FsysTemp, TemporaryNamesAreNewFilesNeverExistingOnes) {
    dos_test_setenv("TEMP", "\\\\SRV1\\SYS\\USERS\\");
    char out[FSYS_PATH_SIZE];
    ASSERT_STRNE(fsys_temp_message_name(out), "");
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\\\\SRV1\\SYS\\USERS\\\$WQZ[0-9A-F]{4}\.QZ\$)"))) << out;
    EXPECT_EQ(fsys_path_kind(out), FSYS_KIND_FILE);   // reserved: nobody else gets it
    ASSERT_STRNE(fsys_temp_name(out, 1, ".TMP"), "");
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(.*\\WQZ\$[0-9A-F]{4}\.TMP)"))) << out;

    // All ten candidates exist: no name is handed out.
    std::srand(4242);
    for (int i = 0; i < 10; ++i) {
        char name[32];
        // Has to match how the function draws and scales its numbers, one draw for each name. The
        // mask keeps 15 bits whatever RAND_MAX is, and the scaling gives 0 to 32766: a draw of 100
        // becomes 99, printed as 0063.
        std::snprintf(name, sizeof name, "$WQZ%.4X.QZ$", static_cast<unsigned>((std::rand() & 0x7FFF) * 32767L / 32768));
        testsupport::write_file(vol(std::string("SRV1/SYS/USERS/") + name), "busy");
    }
    // The same seed again makes the function try exactly the ten names just created.
    std::srand(4242);
    EXPECT_STREQ(fsys_temp_message_name(out), "");
    dos_test_setenv("TEMP", "\\\\SRV1\\SYS\\NO-SUCH-DIR");
    EXPECT_STREQ(fsys_temp_message_name(out), "");
}

// The length varies from draw to draw, so one name would prove little. The fixed seed makes the
// 2000 names the same on each run with a given C library.
TEST(FsysRandom, NamesAreFiveToEightHexDigits) {
    std::srand(1);
    for (int i = 0; i < 2000; ++i) {
        std::string name = fsys_random_name();
        ASSERT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{5,8}"))) << name;
    }
}

}  // namespace
