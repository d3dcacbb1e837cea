// What is neither a file nor a directory (a FIFO, a character device, a
// socket, a host link to a device) never opens as a file: every open fails
// at once with access denied, in every mode, on a volume and on a host path,
// and the entry stays as it was. A listing still names it, so that a program
// can say which entry it passed by. The Windows build runs the same cases
// under Wine, with the entries made by the host's own tools.
#include "dos_test_env.h"
#include "host_shell.h"

#include <cctype>
#include <string>
#include <vector>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

struct SpecialKind {
    const char* what;
    const char* make;   // shell command that makes it at "$1"
    bool needs_root;
};

void PrintTo(const SpecialKind& k, std::ostream* os) { *os << k.what; }

const SpecialKind kKinds[] = {
    {"a FIFO", "mkfifo \"$1\"", false},
    {"a character device", "mknod \"$1\" c 1 5", true},   // the host's /dev/zero
    // Bound by its name in its own directory: a socket's whole path may be
    // too long for the host's socket address.
    {"a socket",
     "(cd \"$(dirname \"$1\")\" && for py in /usr/bin/python3 python3; do"
     " $py -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \"$(basename \"$1\")\""
     " 2>/dev/null && break; done) && test -S \"$1\"",
     false},
    {"a host link to /dev/zero", "ln -s /dev/zero \"$1\"", false},
};

class DosSpecial : public DosNetworkTest, public ::testing::WithParamInterface<SpecialKind> {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/MAIL/1000025");
        mkdirs("work");
        const SpecialKind& kind = GetParam();
#ifndef _WIN32
        if (kind.needs_root && ::geteuid() != 0) GTEST_SKIP() << kind.what << " needs root to be made";
#endif
        std::string script;
        for (const std::string& at : entries()) {
            const std::string unix_at = unix_name(at);
            ASSERT_FALSE(unix_at.empty()) << at;
            script += std::string(script.empty() ? "" : " && ") + "set -- '" + unix_at + "' && " + kind.make;
        }
        made_ = true;
        if (!run_host_script(script, host("work/MADE"))) {
            if (kind.needs_root) GTEST_SKIP() << kind.what << " cannot be made here (not root?)";
            FAIL() << kind.what << ": " << script;
        }
    }
    // The host removes the entries: Wine's own removal of the temporary
    // directory would open them, and a FIFO's open waits.
    void TearDown() override {
        if (made_) {
            std::string script = "rm -f";
            for (const std::string& at : entries()) script += " '" + unix_name(at) + "'";
            EXPECT_TRUE(run_host_script(script, host("work/REMOVED"))) << script;
        }
        DosNetworkTest::TearDown();
    }
    std::vector<std::string> entries() const {
        return {host("volumes/SRV1/SYS/MAIL/1000025/0003.QZM"), host("work/QZXFDFLT.INI")};
    }
    bool made_ = false;
};

// Every open there is of a DOS path; each fails at once with access denied.
TEST_P(DosSpecial, EveryOpenFailsAtOnceWithAccessDenied) {
    struct Open {
        const char* what;
        unsigned flags;     // dos_open's, or
        const char* mode;   // dos_fopen's
    };
    const Open opens[] = {
        {"read", DOS_OPEN_READ, nullptr},
        {"write", DOS_OPEN_WRITE, nullptr},
        {"read and write", DOS_OPEN_READWRITE, nullptr},
        {"create or cut", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE, nullptr},
        {"append", DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_APPEND, nullptr},
        {"text stream", 0, "rt"},
        {"binary stream", 0, "rb"},
        {"update stream", 0, "r+b"},
        {"written stream", 0, "wt"},
        {"appended stream", 0, "a"},
    };
    const std::string places[] = {"\\\\SRV1\\SYS\\MAIL\\1000025\\0003.QZM", host("work") + "\\QZXFDFLT.INI"};
    for (const std::string& path : places) {
        for (const Open& o : opens) {
            const std::string where = std::string(GetParam().what) + ", " + o.what + ", " + path;
            dos_set_last_error(DOS_ERR_NONE);
            if (o.mode) {
                FILE* f = dos_fopen(path.c_str(), o.mode);
                EXPECT_EQ(f, nullptr) << where;
                if (f) std::fclose(f);
            } else {
                const int h = dos_open(path.c_str(), o.flags);
                EXPECT_EQ(h, -1) << where;
                if (h >= 0) dos_close(h);
            }
            EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED) << where;
        }
    }
#ifndef _WIN32
    // Still what it was: no open made a file in its place.
    for (const std::string& at : entries()) {
        struct stat st;
        ASSERT_EQ(::lstat(at.c_str(), &st), 0) << at;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << at;
    }
#endif
}

// A whole-file replace onto it is refused with access denied and changes
// nothing: the entry stays what it was (an open of it still fails), and
// the file meant to replace it stays where it was made.
TEST_P(DosSpecial, AReplaceOntoItIsRefusedAndLeavesBoth) {
    const std::string places[] = {"\\\\SRV1\\SYS\\MAIL\\1000025\\0003.QZM", host("work") + "\\QZXFDFLT.INI"};
    for (const std::string& target : places) {
        SCOPED_TRACE(target);
        const std::string work = target + ".$$$";
        const int h = dos_open(work.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        ASSERT_GE(h, 0);
        EXPECT_EQ(dos_write(h, "new", 3), 3);
        EXPECT_EQ(dos_close(h), 0);
        dos_set_last_error(DOS_ERR_NONE);
        EXPECT_EQ(dos_replace(work.c_str(), target.c_str()), -1);
        EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
        DosFileInfo info;
        EXPECT_EQ(dos_stat(work.c_str(), &info), 0) << "the new file is gone";
        EXPECT_EQ(info.size, 3u);
        EXPECT_EQ(dos_unlink(work.c_str()), 0);
        EXPECT_EQ(dos_open(target.c_str(), DOS_OPEN_READ), -1) << "a file stands in its place";
    }
#ifndef _WIN32
    for (const std::string& at : entries()) {
        struct stat st;
        ASSERT_EQ(::lstat(at.c_str(), &st), 0) << at;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << at;
    }
#endif
}

// A search lists the name beside the files (a program names what it cannot
// copy), and a search that takes it for a directory finds nothing.
TEST_P(DosSpecial, FindNamesItAndNeverLooksInside) {
    testsupport::write_file(host("volumes/SRV1/SYS/MAIL/1000025/0001.QZM"), "mail");
    std::vector<std::string> names;
    DosFindData find;
    for (int more = dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\*.*", 0, &find); more == 0;
         more = dos_find_next(&find))
        names.push_back(find.name);
    dos_find_close(&find);
    // A link on a volume is no entry of the server's: it is not listed.
    const bool link = std::string(GetParam().what).find("link") != std::string::npos;
    const std::vector<std::string> listed =
        link ? std::vector<std::string>{"0001.QZM"} : std::vector<std::string>{"0001.QZM", "0003.QZM"};
    EXPECT_EQ(names, listed);
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\0003.QZM\\*.*", 0, &find), -1);
    EXPECT_EQ(dos_find_first((host("work") + "\\QZXFDFLT.INI\\*.*").c_str(), 0, &find), -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DosSpecial, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SpecialKind>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
