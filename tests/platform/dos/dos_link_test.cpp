// Symbolic links inside a volume are not followed: reads, writes, directory
// making and listings through one are refused, so nothing a program does on
// the network reaches the host files around it. Host paths keep their links.
#include "dos_test_env.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DosLinks : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/USERS/JOE");
        outside_ = mkdirs("outside");
        testsupport::write_file(outside_ + "/SECRET.TXT", "host file");
        fs::create_directory_symlink(outside_, host("volumes/SRV1/SYS/USERS/LINKED"));
        fs::create_symlink(outside_ + "/SECRET.TXT", host("volumes/SRV1/SYS/USERS/JOE/MAIL.KTR"));
        fs::create_symlink(outside_ + "/NEW.TXT", host("volumes/SRV1/SYS/USERS/JOE/DANGLING.KTR"));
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
    EXPECT_TRUE(fs::is_symlink(host("volumes/SRV1/SYS/USERS/JOE/MAIL.KTR")));
    EXPECT_TRUE(fs::exists(host("volumes/SRV1/SYS/USERS/JOE/A.TXT")));
}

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

}  // namespace
