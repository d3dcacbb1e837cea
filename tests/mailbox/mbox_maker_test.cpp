// The mailbox maker's configurator build against a simulated network: the
// lines it sends to the message pane and what it leaves in the store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mailbox/mbox_maker.h"
#include "mailbox/program_supply.h"
#include "platform/netware/nwnet_dump.h"
#include "tests/core/nds_test_support.h"
#include "tests/mailbox/maker_lines.h"
#include "tests/mailbox/recording_pane.h"

// The message pane: every line the maker printed, in order, as the tests'
// supply of the program's routines records them.
static std::string& pane = recording_pane().text;

namespace {

const char* const kNetwork = R"(tree T
org ACME
ou SALES.ACME
ou NORTH.SALES.ACME
ou EMPTY.ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE full="Joe Smith"
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN full="Ann Lee"
user BOB.NORTH.SALES.ACME full="Bob Brown"
user ROOTY.ACME home=SRV1/SYS:\
group STAFF.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
)";

const char* const kTemplate = "[Features]\r\nForward=0\r\n";

class MailboxMaker : public NdsTest {
protected:
    void SetUp() override {
        NdsTest::SetUp();
        use(kNetwork);
        // The template is looked up in the current directory.
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::create_directories(work_.path());
        testsupport::write_file(work_.file("QZXFDFLT.INI"), kTemplate);
        std::filesystem::current_path(work_.path());
        pane.clear();
        app_settings = ProgramSettings{"[Root]", false, 0, false, false, "", MSG_NORMAL, false};
    }
    void TearDown() override {
        std::filesystem::current_path(previous_dir_);
        NdsTest::TearDown();
    }
    std::string dump() {
        std::ostringstream out;
        nwnet::dump_network(out);
        return out.str();
    }
    std::string volume_file(const std::string& relative) {
        return net_dir() + "/volumes/" + relative;
    }
    TreeItem item(uint32_t object_class, const char* full_name) {
        TreeItem row{};
        row.object_class = object_class;
        std::snprintf(row.full_name, sizeof row.full_name, "%s", full_name);
        return row;
    }

    testsupport::TempDir work_;
    std::filesystem::path previous_dir_;
};

// The configurator updates the rights of an existing extended-features file
// where Ornell leaves it alone; its content is kept either way.
TEST_F(MailboxMaker, SecondRunUpdatesTheFileRightsAndKeepsItsContent) {
    ASSERT_EQ(mbox_make_for_user("JOE.SALES.ACME", "STAFF.ACME", 0), 1);
    EXPECT_EQ(pane, maker_lines_made("JOE.SALES.ACME", "STAFF.ACME"));
    std::string xf = volume_file("SRV1/SYS/USERS/JOE/KOLVA/QZXF.INI");
    EXPECT_EQ(testsupport::read_file(xf), kTemplate);
    testsupport::write_file(xf, "[Features]\r\nForward=1\r\n");

    pane.clear();
    EXPECT_EQ(mbox_make_for_user("JOE.SALES.ACME", "STAFF.ACME", 0), 1);
    EXPECT_EQ(pane,
              "Creating mailbox for user 'JOE.SALES.ACME'\n"
              "  * Mailbox directory already exists\n"
              "  * Granted [C] rights to 'STAFF.ACME'\n"
              "  - Error 4 defining 'Home directory' ACL (ACL probably already exists).\n"
              "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
              "  - User's QZXF.INI file exists - updating rights.\n"
              "  * Added [RF] rights for STAFF.ACME to QZXF.INI.\n"
              "  * Changed user rights for QZXF.INI to [RF].\n"
              "OK - mailbox is ready for use.\n");
    EXPECT_EQ(testsupport::read_file(xf), "[Features]\r\nForward=1\r\n");
    std::string state = dump();
    for (const char* line : {"SYS:USERS\\JOE\\KOLVA  STAFF.ACME [C]", "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  STAFF.ACME [RF]",
                             "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]",
                             "ACL: \"Home Directory\" for STAFF.ACME, privileges 2",
                             "ACL: \"Full Name\" for STAFF.ACME, privileges 3"})
        EXPECT_NE(state.find(line), std::string::npos) << line;
}

TEST_F(MailboxMaker, ContainerRowOneLevelOrSubtree) {
    TreeItem sales = item(TREE_CLASS_OU, "SALES.ACME");
    EXPECT_EQ(mbox_make_for_item(&sales, 0), 2);
    EXPECT_EQ(pane, maker_lines_made("ANN.SALES.ACME", "[Root]") + maker_lines_made("JOE.SALES.ACME", "[Root]"));

    pane.clear();
    app_settings.recurse_contexts = true;
    EXPECT_EQ(mbox_make_for_item(&sales, MBOX_NO_TRUSTEE_RIGHTS | MBOX_NO_HOME_DIRECTORY_ACL | MBOX_NO_FULL_NAME_ACL), 2);
    EXPECT_NE(pane.find("Creating mailbox for user 'BOB.NORTH.SALES.ACME'\n"
                        "  - No home directory defined.\n"
                        "Failed - mailbox not complete.\n"),
              std::string::npos)
        << pane;

    pane.clear();
    TreeItem empty = item(TREE_CLASS_OU, "EMPTY.ACME");
    EXPECT_EQ(mbox_make_for_item(&empty, 0), 0);
    EXPECT_EQ(pane, "");

    // A name the search base cannot hold is refused, not cut short.
    std::string long_name = std::string(125, 'X') + ".ACME";
    TreeItem too_long = item(TREE_CLASS_ORG, long_name.c_str());
    EXPECT_EQ(mbox_make_for_item(&too_long, 0), 0);
    EXPECT_EQ(pane, "Container name too long: '" + long_name + "'\n");
}

TEST_F(MailboxMaker, UserRowUsesTheRightsGroupOption) {
    std::snprintf(app_settings.rights_group, sizeof app_settings.rights_group, "%s", "STAFF.ACME");
    TreeItem ann = item(TREE_CLASS_USER, "ANN.SALES.ACME");
    EXPECT_EQ(mbox_make_for_item(&ann, 0), 1);
    EXPECT_EQ(pane, maker_lines_made("ANN.SALES.ACME", "STAFF.ACME"));
    EXPECT_NE(dump().find("DATA:HOME\\ANN\\KOLVA  STAFF.ACME [C]"), std::string::npos);
}

// A home directory at a volume's root has no paths to build on: the maker
// must never make "\KOLVA" on the workstation's own drive.
TEST_F(MailboxMaker, VolumeRootHomeMakesNothingLocally) {
    EXPECT_EQ(mbox_make_for_user("ROOTY.ACME", "[Root]", 0), 0);
    EXPECT_EQ(pane,
              "Creating mailbox for user 'ROOTY.ACME'\n"
              "  - Home directory is the root of a volume; no mailbox made there.\n"
              "Failed - mailbox not complete.\n");
    pane.clear();
    EXPECT_EQ(mbox_make_mailbox(nds_root_context, "ROOTY.ACME", "", "", "SRV1", "[Root]", 0), 0);
    EXPECT_EQ(pane, "  - No home directory defined.\n");
    EXPECT_FALSE(std::filesystem::exists(work_.file("KOLVA")));
    EXPECT_FALSE(std::filesystem::exists("/KOLVA"));
}

TEST_F(MailboxMaker, PathsThatDoNotFitFailBeforeAnythingIsMade) {
    std::string long_dir = "\\\\SRV1\\SYS\\USERS\\" + std::string(100, 'L');
    std::string long_volume = "SYS:USERS\\" + std::string(100, 'L');
    EXPECT_EQ(mbox_make_mailbox(nds_root_context, "JOE.SALES.ACME", long_dir.c_str(), long_volume.c_str(), "SRV1",
                                "[Root]", 0),
              0);
    EXPECT_EQ(pane, "  - Home directory path too long for a mailbox.\n");
    EXPECT_EQ(dump().find("KOLVA"), std::string::npos);
}

TEST_F(MailboxMaker, FeaturesFileFromTheTemplateOrEmpty) {
    std::string target = volume_file("SRV1/SYS/USERS/JOE/X.INI");
    ASSERT_EQ(mbox_create_xf_file(target.c_str(), "QZXFDFLT.INI"), 1);
    EXPECT_EQ(testsupport::read_file(target), kTemplate);
    ASSERT_EQ(mbox_create_xf_file(target.c_str(), "NOSUCH.INI"), 1);
    EXPECT_EQ(testsupport::read_file(target), "");
    EXPECT_EQ(pane, "");

    std::string unwritable = volume_file("SRV1/SYS/NOSUCHDIR/QZXF.INI");
    EXPECT_EQ(mbox_create_xf_file(unwritable.c_str(), "QZXFDFLT.INI"), 0);
    EXPECT_EQ(pane, "  - Warning; failed creating QZXF.INI for user.\n");
}

}  // namespace
