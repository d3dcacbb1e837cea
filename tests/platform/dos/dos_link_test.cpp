// Symbolic links inside a volume are not followed: reads, writes, directory
// making and listings through one are refused, so nothing a program does on
// the network reaches the host files around it. Host paths keep their links.
// The Windows build runs the same cases under Wine, where the links are the
// host's own, made by its ln.
#include "dos_test_env.h"
#include "host_shell.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The host's shell makes the links with its ln, as the POSIX build's tests
// make theirs, and then a marker file; the links are there once the marker is.
bool make_links(const std::vector<std::pair<std::string, std::string>>& links, const std::string& marker) {
    std::string script = ":";
    for (const auto& [target, link] : links) {
        std::string from = unix_name(target), at = unix_name(link);
        if (from.empty() || at.empty()) return false;
        script += " && ln -s '" + from + "' '" + at + "'";
    }
    return run_host_script(script, marker);
}
#else
bool make_links(const std::vector<std::pair<std::string, std::string>>& links, const std::string&) {
    for (const auto& [target, link] : links) {
        std::error_code error;
        fs::create_symlink(target, link, error);
        if (error) return false;
    }
    return true;
}
#endif

class DosLinks : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/USERS/JOE");
        outside_ = mkdirs("outside");
        testsupport::write_file(outside_ + "/SECRET.TXT", "host file");
        if (!make_links({{outside_, host("volumes/SRV1/SYS/USERS/LINKED")},
                         {outside_ + "/SECRET.TXT", host("volumes/SRV1/SYS/USERS/JOE/MAIL.KTR")},
                         {outside_ + "/NEW.TXT", host("volumes/SRV1/SYS/USERS/JOE/DANGLING.KTR")}},
                        mkdirs("links") + "/MADE"))
            GTEST_SKIP() << "no symbolic links here";
#ifdef _WIN32
        DWORD linked = GetFileAttributesA(host("volumes/SRV1/SYS/USERS/LINKED").c_str());
        if (linked == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "the host's ln made no link";
#endif
        testsupport::write_file(host("volumes/SRV1/SYS/USERS/JOE/A.TXT"), "a");
    }
    // What the outside directory holds afterwards: it must stay as it was.
    std::vector<std::string> outside_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outside_)) names.push_back(entry.path().filename().string());
        return names;
    }
    std::string outside_;
};

TEST_F(DosLinks, ReadsWritesAndDirectoriesThroughALinkAreRefused) {
    struct Case {
        const char* what;
        int (*call)();
    };
    const Case cases[] = {
        {"read a linked file", [] { return dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR", DOS_OPEN_READ); }},
        {"read through a linked directory",
         [] { return dos_open("\\\\SRV1\\SYS\\USERS\\LINKED\\SECRET.TXT", DOS_OPEN_READ); }},
        {"stream read, other case", [] { return dos_fopen("srv1/sys:users\\linked\\secret.txt", "rb") ? 0 : -1; }},
        {"status", [] {
             DosFileInfo info;
             return dos_stat("\\\\SRV1\\SYS\\USERS\\LINKED\\SECRET.TXT", &info);
         }},
        {"write a new file through a linked directory",
         [] { return dos_fopen("\\\\SRV1\\SYS\\USERS\\LINKED\\QZXF.INI", "w") ? 0 : -1; }},
        {"write over a linked file", [] { return dos_fopen("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR", "wb") ? 0 : -1; }},
        {"create through a link to nothing",
         [] { return dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\DANGLING.KTR", DOS_OPEN_WRITE | DOS_OPEN_CREATE); }},
        {"make a directory in a linked directory", [] { return dos_mkdir("\\\\SRV1\\SYS\\USERS\\LINKED\\KOLVA"); }},
        {"delete a linked file", [] { return dos_unlink("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR"); }},
        {"move a file into a linked directory",
         [] { return dos_rename("\\\\SRV1\\SYS\\USERS\\JOE\\A.TXT", "\\\\SRV1\\SYS\\USERS\\LINKED\\A.TXT"); }},
    };
    for (const Case& c : cases) {
        dos_set_last_error(DOS_ERR_NONE);
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED) << c.what;
    }
    EXPECT_EQ(outside_names(), std::vector<std::string>{"SECRET.TXT"});
    EXPECT_EQ(testsupport::read_file(outside_ + "/SECRET.TXT"), "host file");
#ifndef _WIN32  // Wine shows a link to a file as the file itself
    EXPECT_TRUE(fs::is_symlink(host("volumes/SRV1/SYS/USERS/JOE/MAIL.KTR")));
#endif
    EXPECT_TRUE(fs::exists(host("volumes/SRV1/SYS/USERS/JOE/A.TXT")));
}

#ifndef _WIN32
// A network directory reached through a link of the host's own (above the
// volumes) is no link on a volume: calls there work as ever, and the links
// inside the volume are still refused.
TEST_F(DosLinks, ANetworkReachedThroughAHostLinkWorksAndStillRefusesVolumeLinks) {
    const std::string through = host("links/NET");
    ASSERT_TRUE(make_links({{net_.path(), through}}, std::string()));
    dos_test_setenv("NWNET", through.c_str());
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA"), 0);
    int h = dos_open("\\\\srv1\\sys\\users\\joe\\kolva\\$XF00001.$$$",
                     DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "x", 1), 1);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_replace("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\$XF00001.$$$", "\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\QZXF.INI"),
              0);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/USERS/JOE/KOLVA/QZXF.INI")), "x");
    DosFindData find;
    ASSERT_EQ(dos_find_first("\\\\SRV1\\SYS\\USERS\\JOE\\*.*", DOS_ATTR_DIRECTORY, &find), 0);
    EXPECT_STREQ(find.name, "A.TXT");
    dos_find_close(&find);

    EXPECT_EQ(dos_open("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR", DOS_OPEN_READ), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(dos_mkdir("\\\\SRV1\\SYS\\USERS\\LINKED\\KOLVA"), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(outside_names(), std::vector<std::string>{"SECRET.TXT"});
}
#endif

TEST_F(DosLinks, FindFirstDoesNotListLinksOrLookThroughThem) {
    DosFindData find;
    ASSERT_EQ(dos_find_first("\\\\SRV1\\SYS\\USERS\\*.*", DOS_ATTR_DIRECTORY, &find), 0);
    EXPECT_STREQ(find.name, "JOE");
    EXPECT_EQ(dos_find_next(&find), -1);
    ASSERT_EQ(dos_find_first("\\\\SRV1\\SYS\\USERS\\JOE\\*.*", 0, &find), 0);
    EXPECT_STREQ(find.name, "A.TXT");
    EXPECT_EQ(dos_find_next(&find), -1);
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\USERS\\LINKED\\*.*", 0, &find), -1);
}

TEST_F(DosLinks, AMappedDriveOntoALinkIsRefusedAndHostPathsKeepTheirLinks) {
    dos_set_drive_map_hook([](char letter, std::string& netware_path) {
        netware_path = "SRV1/SYS:USERS\\LINKED";
        return letter == 'H';
    });
    EXPECT_EQ(dos_open("H:\\SECRET.TXT", DOS_OPEN_READ), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    dos_set_drive_map_hook(nullptr);
    // A host path is the host's own business: its links are followed.
    FILE* f = dos_fopen((host("volumes/SRV1/SYS/USERS/LINKED") + "/SECRET.TXT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// A whole-file replace of a host path that is a link replaces the file the
// link leads to, in its own directory, and keeps the link; a directory
// standing at the name is refused and kept.
TEST_F(DosLinks, AReplaceThroughAHostLinkReplacesItsFileAndKeepsTheLink) {
    const std::string real = mkdirs("real");
    testsupport::write_file(real + "/NOTES.TXT", "old notes");
    const std::string link = host("links/NOTES.TXT");
    ASSERT_TRUE(make_links({{real + "/NOTES.TXT", link}}, host("links/MADE2")));
    const std::string work = host("links/NOTES.TXT.$$$");
    testsupport::write_file(work, "new notes");
    ASSERT_EQ(dos_replace(work.c_str(), link.c_str()), 0);
    EXPECT_EQ(testsupport::read_file(real + "/NOTES.TXT"), "new notes");
    EXPECT_EQ(testsupport::read_file(link), "new notes");
    EXPECT_FALSE(fs::exists(work));
#ifndef _WIN32  // Wine shows a link to a file as the file itself
    EXPECT_TRUE(fs::is_symlink(link));
#endif

    const std::string dir = mkdirs("links/FOLDER.TXT");
    testsupport::write_file(work, "over a folder");
    dos_set_last_error(DOS_ERR_NONE);
    EXPECT_EQ(dos_replace(work.c_str(), dir.c_str()), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(testsupport::read_file(work), "over a folder");
}

// A file replaced by renaming another over it is the file a host link
// names: the link stays. Volume paths are given back as they are (their
// links are refused by every call).
TEST_F(DosLinks, LinkTargetOfAHostPathIsTheFileItNames) {
    const std::string linked = host("volumes/SRV1/SYS/USERS/JOE/MAIL.KTR");
    std::string out;
    ASSERT_EQ(dos_link_target(linked.c_str(), out), 0);
    EXPECT_NE(dos_test_path_key(out), dos_test_path_key(linked));
    EXPECT_EQ(dos_same_file(out.c_str(), (outside_ + "/SECRET.TXT").c_str()), 1);
    const std::string plain = host("volumes/SRV1/SYS/USERS/JOE/A.TXT");
    ASSERT_EQ(dos_link_target(plain.c_str(), out), 0);
    EXPECT_EQ(out, plain);
    ASSERT_EQ(dos_link_target("\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR", out), 0);
    EXPECT_EQ(out, "\\\\SRV1\\SYS\\USERS\\JOE\\MAIL.KTR");
#ifndef _WIN32  // Windows keeps a link to nothing as it is; loops are POSIX's own
    ASSERT_EQ(dos_link_target(host("volumes/SRV1/SYS/USERS/JOE/DANGLING.KTR").c_str(), out), 0);
    EXPECT_EQ(out, outside_ + "/NEW.TXT");
    // Relative targets count from the link's directory, through a chain.
    ASSERT_TRUE(make_links({{"NEXT.KTR", host("links/FIRST.KTR")}, {"../outside/SECRET.TXT", host("links/NEXT.KTR")}},
                           std::string()));
    ASSERT_EQ(dos_link_target(host("links/FIRST.KTR").c_str(), out), 0);
    EXPECT_EQ(out, host("links/../outside/SECRET.TXT"));
    ASSERT_TRUE(make_links({{"LOOP2", host("links/LOOP1")}, {"LOOP1", host("links/LOOP2")}}, std::string()));
    EXPECT_EQ(dos_link_target(host("links/LOOP1").c_str(), out), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_PATH_NOT_FOUND);
    // A target that reads as a volume path is no host path to write.
    ASSERT_TRUE(make_links({{"SRV1/SYS:USERS", host("links/ODD")}}, std::string()));
    EXPECT_EQ(dos_link_target(host("links/ODD").c_str(), out), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
#endif
}

}  // namespace
