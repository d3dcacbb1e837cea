// What a whole-file replace keeps of the file it replaces: on POSIX hosts its
// permission bits, owner and group; under Wine its attributes. A host link
// at the name leads the replace to its file, also one that is not there yet.
#include "dos_test_env.h"
#include "host_shell.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class DosReplaceKeeps : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/USERS/JOE");
        mkdirs("home");
    }
    // A work file made as the programs make theirs: dos_open, the host's own
    // access for new files.
    static bool make_work(const std::string& path, const std::string& text) {
        const int h = dos_open(path.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (h < 0) return false;
        const bool written = dos_write(h, text.data(), static_cast<uint32_t>(text.size())) ==
                             static_cast<int32_t>(text.size());
        return dos_close(h) == 0 && written;
    }
    // The same file through a volume path, a UNC path and a host path.
    struct Where {
        const char* how;
        std::string dos_dir;    // DOS path of the directory
        std::string host_dir;   // its host path
    };
    std::vector<Where> places() const {
        return {{"volume path", "SRV1/SYS:USERS/JOE", host("volumes/SRV1/SYS/USERS/JOE")},
                {"UNC path", "\\\\SRV1\\SYS\\USERS\\JOE", host("volumes/SRV1/SYS/USERS/JOE")},
                {"host path", host("home"), host("home")}};
    }
};

#ifndef _WIN32

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(DosReplaceKeeps, ThePermissionBitsOfTheReplacedFile) {
    const mode_t modes[] = {0600, 0640, 0604, 0664, 0751, 0666};
    int n = 0;
    for (const Where& where : places()) {
        for (mode_t mode : modes) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
            SCOPED_TRACE(std::string(where.how) + " mode " + octal);
            const std::string name = "F" + std::to_string(n++) + ".TXT";
            const std::string target = where.host_dir + "/" + name;
            testsupport::write_file(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), mode), 0);
            const std::string dos_target = where.dos_dir + "/" + name;
            ASSERT_TRUE(make_work(dos_target + ".$$$", "new"));
            ASSERT_EQ(dos_replace((dos_target + ".$$$").c_str(), dos_target.c_str()), 0);
            EXPECT_EQ(testsupport::read_file(target), "new");
            EXPECT_EQ(mode_of(target), mode);
        }
    }
    // A new name gets the host's access for new files, as before.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(make_work(host("home/NEW.TXT.$$$"), "new"));
    ASSERT_EQ(dos_replace(host("home/NEW.TXT.$$$").c_str(), host("home/NEW.TXT").c_str()), 0);
    EXPECT_EQ(mode_of(host("home/NEW.TXT")), 0666 & ~mask);
}

// Through a host link the file the link leads to keeps its bits, and the
// link stays.
TEST_F(DosReplaceKeeps, TheBitsOfTheFileAHostLinkLeadsTo) {
    const std::string real = mkdirs("real") + "/NOTES.TXT";
    testsupport::write_file(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = host("home/NOTES.TXT");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(make_work(link + ".$$$", "new"));
    ASSERT_EQ(dos_replace((link + ".$$$").c_str(), link.c_str()), 0);
    EXPECT_EQ(testsupport::read_file(real), "new");
    EXPECT_EQ(mode_of(real), 0640u);
    EXPECT_TRUE(fs::is_symlink(link));
}

// The superuser gives the new file the old one's owner and group. A process
// that may not (here one running as nobody) makes the file its own, as
// editors do, and a group it cannot keep gets no more than everyone else.
TEST_F(DosReplaceKeeps, TheOwnerAndGroupWhereTheProcessMaySetThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    for (const Where& where : places()) {
        SCOPED_TRACE(where.how);
        const std::string target = where.host_dir + "/THEIRS.TXT";
        testsupport::write_file(target, "old");
        ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        const std::string dos_target = where.dos_dir + "/THEIRS.TXT";
        ASSERT_TRUE(make_work(dos_target + ".$$$", "new"));
        ASSERT_EQ(dos_replace((dos_target + ".$$$").c_str(), dos_target.c_str()), 0);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(testsupport::read_file(target), "new");
    }

    const uid_t nobody = 65534;
    const std::string dir = mkdirs("nobody");
    ASSERT_EQ(::chmod(net_.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    const std::string target = dir + "/ROOTS.TXT";
    testsupport::write_file(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);   // root's, group root
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        const bool made = make_work(target + ".$$$", "new");
        ::_exit(made && dos_replace((target + ".$$$").c_str(), target.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    EXPECT_EQ(st.st_mode & 07777, 0644u);   // the group's write went with the group
    EXPECT_EQ(testsupport::read_file(target), "new");
}

#else

// Wine keeps the attributes hidden and system in the host's extended
// attributes of the file (and shows every file as archived): those of the
// replaced file go over to the new one.
TEST_F(DosReplaceKeeps, TheAttributesOfTheReplacedFile) {
    const DWORD cases[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_NORMAL};
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    int n = 0;
    for (const Where& where : places()) {
        for (DWORD attrs : cases) {
            SCOPED_TRACE(std::string(where.how) + " attributes " + std::to_string(attrs));
            const std::string name = "F" + std::to_string(n++) + ".TXT";
            const std::string target = where.host_dir + "\\" + name;
            testsupport::write_file(target, "old");
            ASSERT_TRUE(SetFileAttributesA(target.c_str(), attrs));
            const DWORD before = GetFileAttributesA(target.c_str()) & kKept;
            ASSERT_EQ(before & attrs & kKept, attrs & kKept);
            const std::string dos_target = where.dos_dir + "\\" + name;
            ASSERT_TRUE(make_work(dos_target + ".$$$", "new"));
            ASSERT_EQ(dos_replace((dos_target + ".$$$").c_str(), dos_target.c_str()), 0);
            EXPECT_EQ(testsupport::read_file(target), "new");
            EXPECT_EQ(GetFileAttributesA(target.c_str()) & kKept, before);
        }
    }
}

#endif

// A host link to a file that is not there yet: the replace makes that file
// and keeps the link, on both hosts (Wine hides such a link from every
// look). A link into a directory that is missing makes nothing: the replace
// fails and the work file stays.
TEST_F(DosReplaceKeeps, AHostLinkToAFileNotThereYetLeadsTheReplaceToIt) {
    const std::string conf = mkdirs("conf");
    const std::string link = host("home/SETTINGS.INI"), astray = host("home/ASTRAY.INI");
    const std::string target = conf + "/SETTINGS.INI";
    std::string script = "ln -s '" + unix_name(target) + "' '" + unix_name(link) + "' && ln -s '" +
                         unix_name(conf) + "/missing/ASTRAY.INI' '" + unix_name(astray) + "'";
    ASSERT_TRUE(run_host_script(script, host("home/MADE")));
    ASSERT_FALSE(testsupport::file_exists(target));

    ASSERT_TRUE(make_work(link + ".$$$", "new"));
    ASSERT_EQ(dos_replace((link + ".$$$").c_str(), link.c_str()), 0);
    EXPECT_EQ(testsupport::read_file(target), "new");
    EXPECT_EQ(testsupport::read_file(link), "new");   // still leads there
    EXPECT_FALSE(testsupport::file_exists(link + ".$$$"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(link));
#else
    EXPECT_TRUE(run_host_script("test -L '" + unix_name(link) + "'", host("home/STILL")));
#endif

    ASSERT_TRUE(make_work(astray + ".$$$", "new"));
    EXPECT_EQ(dos_replace((astray + ".$$$").c_str(), astray.c_str()), -1);
    EXPECT_EQ(testsupport::read_file(astray + ".$$$"), "new");
    EXPECT_FALSE(fs::exists(conf + "/missing"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(astray));
#else
    EXPECT_TRUE(run_host_script("test -L '" + unix_name(astray) + "'", host("home/STILL2")));
#endif
}

}  // namespace
