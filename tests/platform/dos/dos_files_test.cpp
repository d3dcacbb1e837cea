// Handles, status, directories, renames, identity, times and free space of
// the DOS file services.
#include "dos_test_env.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_share.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/dos/dos_fault.h"
#endif

namespace {

class DosFiles : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/Users/Joe");
        mkdirs("volumes/SRV2/DATA");
    }
};

TEST_F(DosFiles, CreateWriteReadSeekAndExclusiveCreate) {
    const char* path = "\\\\SRV1\\SYS\\USERS\\JOE\\MSG.KTR";
    int h = dos_open(path, DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "hello world", 11), 11);
    EXPECT_EQ(dos_seek(h, 6, DOS_SEEK_SET), 6);
    char buf[16] = {};
    EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(dos_read(h, buf, sizeof buf), 0);
    EXPECT_EQ(dos_handle_length(h), 11);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/Users/Joe/MSG.KTR")), "hello world");

    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\users\\joe\\msg.ktr", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_EXISTS);
    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\NONE.KTR", DOS_OPEN_READ), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\USERS\\JOE", DOS_OPEN_READ), -1);   // a directory is no file
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
}

// Positioned reads and writes leave the handle's position where it was:
// several threads share one handle through them.
TEST_F(DosFiles, PositionedReadsAndWritesLeaveThePositionAlone) {
    int h = dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\AT.DAT", DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "0123456789", 10), 10);
    EXPECT_EQ(dos_seek(h, 2, DOS_SEEK_SET), 2);
    EXPECT_EQ(dos_write_at(h, 6, "ab", 2), 2);
    char buf[8] = {};
    EXPECT_EQ(dos_read_at(h, 5, buf, 4), 4);
    EXPECT_STREQ(buf, "5ab8");
    EXPECT_EQ(dos_read_at(h, 8, buf, sizeof buf), 2);   // as far as the end
    EXPECT_EQ(dos_read_at(h, 10, buf, sizeof buf), 0);  // at the end
    EXPECT_EQ(dos_read_at(h, -1, buf, 1), -1);
    EXPECT_EQ(dos_write_at(h, -1, "x", 1), -1);
    EXPECT_EQ(dos_seek(h, 0, DOS_SEEK_CUR), 2);
    EXPECT_EQ(dos_read(h, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "234");
    EXPECT_EQ(dos_close(h), 0);
}

TEST_F(DosFiles, FileTimesRoundTripThroughDosWords) {
    int h = dos_open("SRV1/SYS:T.DAT", DOS_OPEN_WRITE | DOS_OPEN_CREATE);
    ASSERT_GE(h, 0);
    uint16_t date = static_cast<uint16_t>((19 << 9) | (3 << 5) | 5);   // 5 March 1999
    uint16_t time = static_cast<uint16_t>((14 << 11) | (7 << 5) | 4);  // 14:07:08
    ASSERT_EQ(dos_set_ftime(h, date, time), 0);
    uint16_t d2 = 0, t2 = 0;
    ASSERT_EQ(dos_get_ftime(h, &d2, &t2), 0);
    EXPECT_EQ(d2, date);
    EXPECT_EQ(t2, time);
    dos_close(h);
}

TEST(DosClock, ASetClockStandsStillUntilTheHostClockIsBack) {
    const std::time_t set = 992606400;   // 15 June 2001, 12:00 UTC
    dos_set_clock(set);
    EXPECT_EQ(dos_time_now(), set);
    EXPECT_EQ(dos_time_now(), set);
    dos_set_clock(DOS_HOST_CLOCK);
    const std::time_t before = std::time(nullptr);
    const std::time_t now = dos_time_now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

TEST_F(DosFiles, DirectoriesAndDeletes) {
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA"), 0);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\users\\joe\\kolva"), -1);   // exists, whatever its case
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    uint8_t attr = 0;
    ASSERT_EQ(dos_get_attributes("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA", &attr), 0);
    EXPECT_EQ(attr & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
    EXPECT_EQ(dos_unlink("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA"), -1);

    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/KOLVA/RO.TXT"), "x");
    ASSERT_EQ(dos_set_attributes("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\RO.TXT", DOS_ATTR_READONLY), 0);
    EXPECT_EQ(dos_unlink("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\RO.TXT"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    ASSERT_EQ(dos_set_attributes("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\RO.TXT", DOS_ATTR_NORMAL), 0);
    EXPECT_EQ(dos_rmdir("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA"), -1);   // not empty
    EXPECT_EQ(dos_unlink("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\RO.TXT"), 0);
    EXPECT_EQ(dos_rmdir("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA"), 0);
    EXPECT_FALSE(testsupport::file_exists(host("volumes/SRV1/SYS/Users/Joe/KOLVA")));
}

TEST_F(DosFiles, AReadOnlyFileOpensForReadingOnly) {
    // Refused whoever runs the program (the host lets its superuser write
    // such a file), and nothing is cut on the way.
    const char* name = "\\\\SRV1\\SYS\\RO.TXT";
    testsupport::write_file(host("volumes/SRV1/SYS/RO.TXT"), "kept");
    ASSERT_EQ(dos_set_attributes(name, DOS_ATTR_READONLY), 0);
    struct Case {
        const char* what;
        unsigned flags;
    } cases[] = {
        {"write", DOS_OPEN_WRITE},
        {"read and write", DOS_OPEN_READWRITE},
        {"create over it", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE},
        {"append", DOS_OPEN_WRITE | DOS_OPEN_APPEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dos_open(name, c.flags), -1);
        EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    }
    for (const char* mode : {"w", "wb", "a", "ab", "r+", "rt+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(dos_fopen(name, mode), nullptr);
    }
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/RO.TXT")), "kept");
    const int h = dos_open(name, DOS_OPEN_READ);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_close(h), 0);
    FILE* f = dos_fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Writable again, it is cut by a creating open.
    ASSERT_EQ(dos_set_attributes(name, DOS_ATTR_NORMAL), 0);
    const int w = dos_open(name, DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE);
    ASSERT_GE(w, 0);
    EXPECT_EQ(dos_close(w), 0);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/RO.TXT")), "");
}

TEST_F(DosFiles, RenameStaysOnOneVolumeAndNeverReplaces) {
    testsupport::write_file(host("volumes/SRV1/SYS/A.TXT"), "a");
    testsupport::write_file(host("volumes/SRV1/SYS/B.TXT"), "b");
    EXPECT_EQ(dos_rename("\\\\SRV1\\SYS\\A.TXT", "\\\\SRV2\\DATA\\A.TXT"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_NOT_SAME_DEVICE);
    EXPECT_EQ(dos_rename("\\\\SRV1\\SYS\\A.TXT", "\\\\SRV1\\SYS\\b.txt"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_EXISTS);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/B.TXT")), "b");
    EXPECT_EQ(dos_rename("\\\\SRV1\\SYS\\a.txt", "SRV1/SYS:USERS\\C.TXT"), 0);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/Users/C.TXT")), "a");
    EXPECT_EQ(dos_replace("\\\\SRV1\\SYS\\USERS\\C.TXT", "\\\\SRV1\\SYS\\B.TXT"), 0);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/B.TXT")), "a");
}

bool is_work_name(const char* name, const void* prefix) {
    return std::string(name).rfind(static_cast<const char*>(prefix), 0) == 0;
}

// A read-only file is neither replaced nor removed, whoever runs the program
// (the host lets its superuser do both): a replace over it and a delete of
// it are refused with access denied, a rename onto it with the error of an
// existing name, and a clearing of dead work files passes it by. The file
// keeps its bytes and its mark, and the file meant to replace it stays.
TEST_F(DosFiles, AReadOnlyFileIsNeitherReplacedNorRemoved) {
    enum class Call { Replace, Rename, Unlink, ClearDead };
    struct Case {
        const char* what;
        Call call;
        const char* target_host;   // the read-only file, under the network directory
        const char* target;        // its DOS path ("" for its host path)
        const char* work;          // the file put over it, beside it ("" for its host path + ".NEW")
        int error;
    };
    const Case cases[] = {
        {"replace on a volume", Call::Replace, "volumes/SRV1/SYS/Users/Joe/QZXF.INI",
         "\\\\SRV1\\SYS\\USERS\\JOE\\QZXF.INI", "\\\\SRV1\\SYS\\USERS\\JOE\\$XF00001.$$$", DOS_ERR_ACCESS_DENIED},
        {"replace of a name in another case", Call::Replace, "volumes/SRV1/SYS/Users/Joe/AREPLY.QZ",
         "srv1/sys:users\\joe\\areply.qz", "SRV1/SYS:USERS\\JOE\\$ED0000A.$$$", DOS_ERR_ACCESS_DENIED},
        {"replace of a host file", Call::Replace, "HOST.TXT", "", "", DOS_ERR_ACCESS_DENIED},
        {"rename onto it", Call::Rename, "volumes/SRV2/DATA/ALIAS.DAT", "\\\\SRV2\\DATA\\ALIAS.DAT",
         "\\\\SRV2\\DATA\\ALIAS.NEW", DOS_ERR_FILE_EXISTS},
        {"delete on a volume", Call::Unlink, "volumes/SRV1/SYS/Users/Joe/AREPLY", "\\\\SRV1\\SYS\\USERS\\JOE\\AREPLY",
         "", DOS_ERR_ACCESS_DENIED},
        {"delete of a host file", Call::Unlink, "HOST.TXT", "", "", DOS_ERR_ACCESS_DENIED},
        {"clearing dead work files", Call::ClearDead, "volumes/SRV1/SYS/Users/Joe/WORK.1",
         "\\\\SRV1\\SYS\\USERS\\JOE\\WORK.1", "", DOS_ERR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target_host = host(c.target_host);
        const std::string target = *c.target ? c.target : target_host;
        const std::string work = *c.work ? c.work : target_host + ".NEW";
        testsupport::write_file(target_host, "kept");
        ASSERT_EQ(dos_set_attributes(target.c_str(), DOS_ATTR_READONLY), 0);
        if (c.call == Call::Replace || c.call == Call::Rename) {
            const int h = dos_open(work.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
            ASSERT_GE(h, 0);
            EXPECT_EQ(dos_write(h, "new", 3), 3);
            EXPECT_EQ(dos_close(h), 0);
        }
        dos_set_last_error(DOS_ERR_NONE);
        switch (c.call) {
        case Call::Replace: EXPECT_EQ(dos_replace(work.c_str(), target.c_str()), -1); break;
        case Call::Rename: EXPECT_EQ(dos_rename(work.c_str(), target.c_str()), -1); break;
        case Call::Unlink: EXPECT_EQ(dos_unlink(target.c_str()), -1); break;
        case Call::ClearDead: EXPECT_EQ(dos_temp_clear_dead("SRV1/SYS:USERS/JOE", is_work_name, "WORK."), 0); break;
        }
        EXPECT_EQ(dos_last_error(), c.error);

        EXPECT_EQ(testsupport::read_file(target_host), "kept");
        uint8_t attrib = 0;
        ASSERT_EQ(dos_get_attributes(target.c_str(), &attrib), 0);
        EXPECT_EQ(attrib & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
        const auto perms = std::filesystem::status(target_host).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
        if (c.call == Call::Replace || c.call == Call::Rename) {
            DosFileInfo info;
            EXPECT_EQ(dos_stat(work.c_str(), &info), 0) << "the new file is gone";
            EXPECT_EQ(dos_unlink(work.c_str()), 0);
        }
        // Writable again, it is replaced as any file is.
        ASSERT_EQ(dos_set_attributes(target.c_str(), DOS_ATTR_NORMAL), 0);
        if (c.call == Call::Replace) {
            const int h = dos_open(work.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
            ASSERT_GE(h, 0);
            EXPECT_EQ(dos_close(h), 0);
            EXPECT_EQ(dos_replace(work.c_str(), target.c_str()), 0);
            EXPECT_EQ(testsupport::read_file(target_host), "");
        }
        EXPECT_EQ(dos_unlink(target.c_str()), 0);
    }
}

// A name that stands in another case is the one a call works on: opened,
// refused to an exclusive create, and replaced by a file renamed over it,
// so that no second file of the name in another case appears beside it.
TEST_F(DosFiles, ANameInAnotherCaseIsTheOneWorkedOn) {
    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/qzxf.ini"), "old");
    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/Mail.Txt"), "mail");
    int h = dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.TXT", DOS_OPEN_READ);
    ASSERT_GE(h, 0);
    char buffer[8] = {};
    EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "mail");
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\QZXF.INI", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE),
              -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_EXISTS);

    h = dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\$XF00001.$$$", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "new", 3), 3);
    EXPECT_EQ(dos_close(h), 0);
    ASSERT_EQ(dos_replace("\\\\SRV1\\SYS\\USERS\\JOE\\$xf00001.$$$", "\\\\SRV1\\SYS\\USERS\\JOE\\QZXF.INI"), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host("volumes/SRV1/SYS/Users/Joe"))) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MAIL.TXT", "QZXF.INI"}));
    DosFileInfo info;
    ASSERT_EQ(dos_stat("\\\\SRV1\\SYS\\USERS\\JOE\\QZXF.INI", &info), 0);
    EXPECT_EQ(info.size, 3u);
}

TEST_F(DosFiles, SameFileIsIdentityNotNameSizeAndTime) {
    mkdirs("volumes/SRV1/SYS/D1");
    mkdirs("volumes/SRV1/SYS/D2");
    testsupport::write_file(host("volumes/SRV1/SYS/D1/X.TXT"), "same");
    testsupport::write_file(host("volumes/SRV1/SYS/D2/X.TXT"), "same");
    std::filesystem::last_write_time(host("volumes/SRV1/SYS/D2/X.TXT"),
                                     std::filesystem::last_write_time(host("volumes/SRV1/SYS/D1/X.TXT")));
    EXPECT_EQ(dos_same_file("\\\\SRV1\\SYS\\D1\\X.TXT", "\\\\SRV1\\SYS\\D2\\X.TXT"), 0);
    EXPECT_EQ(dos_same_file("\\\\SRV1\\SYS\\D1\\X.TXT", "\\\\srv1\\sys\\d1\\..\\D1\\x.txt"), 1);
    EXPECT_EQ(dos_same_file("\\\\SRV1\\SYS\\D1\\X.TXT", "\\\\SRV1\\SYS\\D1\\NONE.TXT"), 0);
}

TEST_F(DosFiles, InjectedWriteFaultHitsTheNthCall) {
    int h = dos_open("\\\\SRV1\\SYS\\F.DAT", DOS_OPEN_WRITE | DOS_OPEN_CREATE);
    ASSERT_GE(h, 0);
    dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
    EXPECT_EQ(dos_write(h, "a", 1), 1);
    EXPECT_EQ(dos_write(h, "b", 1), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_DISK_FULL);
    EXPECT_EQ(dos_write(h, "c", 1), 1);
    dos_close(h);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/F.DAT")), "ac");
}

// Commits started in the background while writing go on: more handles than
// run at once, handles closed with a commit still running, handle numbers
// reused by other files; every file ends whole, and committing still works.
TEST_F(DosFiles, BackgroundCommitsNeverOutliveTheirHandles) {
    const std::string block(256 * 1024, 'x');
    for (int round = 0; round < 2; ++round) {
        std::vector<int> handles;
        for (int f = 0; f < 7; ++f) {
            std::string path = "\\\\SRV1\\SYS\\C" + std::to_string(round) + std::to_string(f) + ".DAT";
            int h = dos_open(path.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE);
            ASSERT_GE(h, 0);
            handles.push_back(h);
        }
        for (int pass = 0; pass < 4; ++pass) {
            for (int h : handles) {
                ASSERT_EQ(dos_write(h, block.data(), static_cast<uint32_t>(block.size())),
                          static_cast<int32_t>(block.size()));
                dos_start_commit(h);
                dos_start_commit(h);   // while one runs: nothing more
            }
        }
        for (std::size_t i = 0; i < handles.size(); ++i) {
            if (i % 2 == 0) {
                EXPECT_EQ(dos_commit(handles[i]), 0);
            }
            EXPECT_EQ(dos_close(handles[i]), 0);
        }
        for (int f = 0; f < 7; ++f) {
            std::string name = "volumes/SRV1/SYS/C" + std::to_string(round) + std::to_string(f) + ".DAT";
            EXPECT_EQ(testsupport::read_file(host(name)).size(), 4 * block.size()) << name;
        }
    }
}

// A temporary file is held by its program from dos_temp_track to
// dos_temp_forget, closed or not; a clearer removes only files nobody holds,
// and a file cleared in the moment before its hold is reported as gone.
TEST_F(DosFiles, ClearingDeadTemporaryFilesPassesHeldOnesBy) {
    const std::string dir = "SRV1/SYS:USERS/JOE";
    const std::string held = dir + "/WORK.1", dead = dir + "/WORK.2", late = dir + "/WORK.3";
    int h = dos_open(held.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    const int token = dos_temp_track(held.c_str(), h);
    ASSERT_GE(token, 0);
    EXPECT_EQ(dos_close(h), 0);
    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/WORK.2"), "left by a killed program");
    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/KEEP.2"), "not a work file");

    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), 1);
    DosFileInfo info;
    EXPECT_EQ(dos_stat(held.c_str(), &info), 0);
    EXPECT_NE(dos_stat(dead.c_str(), &info), 0);
    EXPECT_EQ(dos_stat((dir + "/KEEP.2").c_str(), &info), 0);

    int l = dos_open(late.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(l, 0);
#ifdef _WIN32
    // Windows keeps an open file from deletion: the maker's handle holds it.
    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), 0);
    const int late_token = dos_temp_track(late.c_str(), l);
    EXPECT_GE(late_token, 0);
    dos_close(l);
    dos_temp_forget(late_token);
    const int leftovers = 2;
#else
    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), 1);  // not held yet
    EXPECT_EQ(dos_temp_track(late.c_str(), l), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_NOT_FOUND);
    dos_close(l);
    const int leftovers = 1;
#endif

    dos_temp_forget(token);  // no longer held: now a leftover like any other
    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), leftovers);
    EXPECT_NE(dos_stat(held.c_str(), &info), 0);
}

// The hold keeps other programs from the file, not its maker: it reopens,
// renames and removes the file while it is tracked.
TEST_F(DosFiles, AHeldTemporaryFileStaysItsMakersToUse) {
    const std::string dir = "SRV1/SYS:USERS/JOE";
    const std::string work = dir + "/WORK.1", target = dir + "/TARGET.DAT", other = dir + "/WORK.2";
    testsupport::write_file(host("volumes/SRV1/SYS/Users/Joe/TARGET.DAT"), "old");
    int h = dos_open(work.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    const int token = dos_temp_track(work.c_str(), h);
    ASSERT_GE(token, 0);
    EXPECT_EQ(dos_write(h, "new", 3), 3);
    EXPECT_EQ(dos_close(h), 0);
    h = dos_open(work.c_str(), DOS_OPEN_READWRITE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_replace(work.c_str(), target.c_str()), 0);
    dos_temp_forget(token);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/Users/Joe/TARGET.DAT")), "new");

    h = dos_open(other.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    const int other_token = dos_temp_track(other.c_str(), h);
    ASSERT_GE(other_token, 0);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_unlink(other.c_str()), 0);
    dos_temp_forget(other_token);
    DosFileInfo info;
    EXPECT_NE(dos_stat(other.c_str(), &info), 0);
}

#ifdef _WIN32
// Another test program's part, not a case of its own: makes, tracks and
// closes the work file that NW_TEST_HOLD_FILE names on the network
// NW_TEST_HOLD_NET, makes the file NW_TEST_HOLD_READY, then waits to be
// killed. It is registered only in a process started with those set
// (start_holder), so that no listing or run of the cases meets it.
class DosTempHolder : public testing::Test {
public:
    void TestBody() override {
        const char* file = std::getenv("NW_TEST_HOLD_FILE");
        dos_test_setenv("NWNET", std::getenv("NW_TEST_HOLD_NET"));
        const int h = dos_open(file, DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        ASSERT_GE(h, 0);
        ASSERT_GE(dos_temp_track(file, h), 0);
        ASSERT_EQ(dos_close(h), 0);
        testsupport::write_file(std::getenv("NW_TEST_HOLD_READY"), "");
        Sleep(INFINITE);
    }
};

[[maybe_unused]] const bool holder_registered = [] {
    const char* net = std::getenv("NW_TEST_HOLD_NET");
    if (!net || !*net || !std::getenv("NW_TEST_HOLD_FILE") || !std::getenv("NW_TEST_HOLD_READY")) return false;
    testing::RegisterTest("DosTempHolder", "HoldsAWorkFileUntilKilled", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> DosTempHolder* { return new DosTempHolder; });
    return true;
}();

// Starts this test program as a holder of the work file path and waits until
// it holds it; false (process closed) when it ended before.
bool start_holder(const std::string& net, const std::string& path, const std::string& ready, PROCESS_INFORMATION& pi) {
    char exe[MAX_PATH];
    if (GetModuleFileNameA(nullptr, exe, sizeof exe) == 0) return false;
    std::string command = std::string("\"") + exe + "\" --gtest_filter=DosTempHolder.*";
    dos_test_setenv("NW_TEST_HOLD_NET", net.c_str());
    dos_test_setenv("NW_TEST_HOLD_FILE", path.c_str());
    dos_test_setenv("NW_TEST_HOLD_READY", ready.c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    for (const char* name : {"NW_TEST_HOLD_NET", "NW_TEST_HOLD_FILE", "NW_TEST_HOLD_READY"}) dos_test_setenv(name, nullptr);
    if (!started) return false;
    // Ready once the file exists; a holder that ends first has failed.
    while (!testsupport::file_exists(ready)) {
        if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) {
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
            return false;
        }
    }
    return true;
}

void kill_holder(PROCESS_INFORMATION& pi) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// A work file held by another running program stays; one whose maker was
// killed goes with the next clearing.
TEST_F(DosFiles, ClearingPassesByAnotherProgramsWorkFileButNotAKilledOnes) {
    const std::string dir = "SRV1/SYS:USERS/JOE";
    PROCESS_INFORMATION live = {}, killed = {};
    ASSERT_TRUE(start_holder(net_.path(), dir + "/WORK.1", host("ready.1"), live));
    ASSERT_TRUE(start_holder(net_.path(), dir + "/WORK.2", host("ready.2"), killed));
    kill_holder(killed);

    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), 1);
    DosFileInfo info;
    EXPECT_EQ(dos_stat((dir + "/WORK.1").c_str(), &info), 0);
    EXPECT_NE(dos_stat((dir + "/WORK.2").c_str(), &info), 0);

    kill_holder(live);
    EXPECT_EQ(dos_temp_clear_dead(dir.c_str(), is_work_name, "WORK."), 1);
    EXPECT_NE(dos_stat((dir + "/WORK.1").c_str(), &info), 0);
}
#endif

#ifdef _WIN32
// A Win32 error reaches callers as the DOS error of the same meaning: a
// full volume is a full volume (the File Editor says so), not access denied.
TEST(DosWin32Errors, EachCodeGivesTheDosCodeOfItsMeaning) {
    struct Case {
        unsigned long win32;
        int dos;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, DOS_ERR_FILE_NOT_FOUND},
        {ERROR_PATH_NOT_FOUND, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_TOO_MANY_OPEN_FILES, DOS_ERR_TOO_MANY_OPEN_FILES},
        {ERROR_ACCESS_DENIED, DOS_ERR_ACCESS_DENIED},
        {ERROR_INVALID_HANDLE, DOS_ERR_INVALID_HANDLE},
        {ERROR_NOT_ENOUGH_MEMORY, DOS_ERR_NOT_ENOUGH_MEMORY},
        {ERROR_NOT_SAME_DEVICE, DOS_ERR_NOT_SAME_DEVICE},
        {ERROR_WRITE_FAULT, DOS_ERR_WRITE_FAULT},
        {ERROR_READ_FAULT, DOS_ERR_READ_FAULT},
        {ERROR_SHARING_VIOLATION, 32},
        {ERROR_LOCK_VIOLATION, 33},
        {ERROR_HANDLE_DISK_FULL, DOS_ERR_DISK_FULL},
        {ERROR_FILE_EXISTS, DOS_ERR_FILE_EXISTS},
        {ERROR_DISK_FULL, DOS_ERR_DISK_FULL},
        {ERROR_ALREADY_EXISTS, DOS_ERR_FILE_EXISTS},
        {ERROR_INVALID_NAME, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_BAD_PATHNAME, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_FILENAME_EXCED_RANGE, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_DIRECTORY, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_CANT_RESOLVE_FILENAME, DOS_ERR_PATH_NOT_FOUND},
        {ERROR_DIR_NOT_EMPTY, DOS_ERR_ACCESS_DENIED},
        {ERROR_PRIVILEGE_NOT_HELD, DOS_ERR_ACCESS_DENIED},
        {ERROR_SUCCESS, DOS_ERR_ACCESS_DENIED},   // a failure that names no cause
    };
    for (const Case& c : cases) EXPECT_EQ(dos_error_from_win32(c.win32), c.dos) << "Win32 error " << c.win32;
}
#endif

TEST(DosDateTime, WordsAndHostTimes) {
    std::tm tm{};
    tm.tm_year = 99;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    uint16_t date = 0, time = 0;
    dos_time_to_words(t, &date, &time);
    EXPECT_EQ(date, (19 << 9) | (3 << 5) | 5);
    EXPECT_EQ(time, (14 << 11) | (7 << 5) | 4);   // seconds in two-second steps
    EXPECT_EQ(dos_words_to_time(date, time), t - 1);

    tm = std::tm{};
    tm.tm_year = 210;                             // 2110: past the last DOS date
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    dos_time_to_words(std::mktime(&tm), &date, &time);
    EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
    EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
    tm = std::tm{};
    tm.tm_year = 207;                             // the last DOS date itself
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
    tm.tm_isdst = -1;
    dos_time_to_words(std::mktime(&tm), &date, &time);
    EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
    EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
    dos_time_to_words(0, &date, &time);           // 1970: before the DOS epoch
    EXPECT_EQ(date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(dos_words_to_time(static_cast<uint16_t>((1 << 9) | (13 << 5) | 1), 0), static_cast<std::time_t>(-1));
    EXPECT_EQ(dos_words_to_time(static_cast<uint16_t>((1 << 9) | (1 << 5) | 0), 0), static_cast<std::time_t>(-1));
}

TEST_F(DosFiles, FreeSpaceOfCurrentAndMappedDrives) {
    DosDiskFree df;
    ASSERT_EQ(dos_disk_free(0, &df), 0);
    EXPECT_EQ(df.bytes_per_sector, 512);
    EXPECT_EQ(df.sectors_per_cluster, 64);
    EXPECT_LE(df.avail_clusters, df.total_clusters);
    EXPECT_EQ(dos_disk_free('Q' - 64, &df), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_INVALID_DRIVE);
    dos_set_drive_map_hook([](char letter, std::string& out) {
        out = "SRV1/SYS:";
        return letter == 'F';
    });
    EXPECT_EQ(dos_disk_free('F' - 64, &df), 0);
}

}  // namespace

namespace {

TEST_F(DosFiles, FaultTextSyntaxOfTheEnvironmentSetting) {
    EXPECT_EQ(dos_fault_from_text("open:2:5,write:x:3,bogus:1:5,mkdir:1,unlink:0:80"), 2);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\D1"), 0);   // the malformed mkdir item was skipped
    int h = dos_open("\\\\SRV1\\SYS\\F1.DAT", DOS_OPEN_WRITE | DOS_OPEN_CREATE);
    ASSERT_GE(h, 0);
    dos_close(h);
    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\F1.DAT", DOS_OPEN_READ), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(dos_unlink("\\\\SRV1\\SYS\\F1.DAT"), -1);   // nth 0: every call
    EXPECT_EQ(dos_unlink("\\\\SRV1\\SYS\\F1.DAT"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_EXISTS);
    EXPECT_EQ(dos_fault_from_text(""), 0);
    EXPECT_EQ(dos_fault_from_text(nullptr), 0);
}

// An injected race: another program makes the directory between the call's
// look and its make, which fails as making an existing name does (access
// denied). Other calls go on.
TEST_F(DosFiles, InjectedRaceMakesTheDirectoryBeforeTheMakeFails) {
    EXPECT_EQ(dos_fault_from_text("mkdir:2:race,open:1:race"), 2);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\D1"), 0);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\D2"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(host("volumes/SRV1/SYS/D2")));
    int h = dos_open("\\\\SRV1\\SYS\\F1.DAT", DOS_OPEN_WRITE | DOS_OPEN_CREATE);
    ASSERT_GE(h, 0);
    dos_close(h);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\D3"), 0);
    const std::string host_dir = host("H1");
    dos_fault_set(DosCall::Mkdir, 1, DOS_FAULT_RACE);
    EXPECT_EQ(dos_mkdir(host_dir.c_str()), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(host_dir));
}

}  // namespace
