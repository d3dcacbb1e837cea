// Home directories end to end against the simulated network, in every
// program's build: the stored forms of "Home Directory", missing volume
// objects and host names, servers that will not attach, paths that do not
// fit; and the UNC path opened through the DOS file services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/nds_attr.h"
#include "core/nds_home.h"
#include "platform/dos/dos.h"
#include "platform/netware/store.h"
#include "tests/core/nds_test_support.h"

namespace {

const char* const kHomeNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user ADMIN.ACME
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN
user NOHOME.SALES.ACME
object VOLX.ACME Volume "Host Server=SRV1.ACME" "Host Resource Name=VOLX"
user ORPHAN.SALES.ACME
attr ORPHAN.SALES.ACME "Home Directory" VOLX.ACME:USERS\ORPHAN
user ROOTY.SALES.ACME
attr ROOTY.SALES.ACME "Home Directory" SRV1_SYS.ACME:\
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
)";

// Removes attributes from the record of the volume object VOLX.ACME.
bool drop_from_volx(const std::vector<std::string>& attributes) {
    nwsim::Json volume;
    if (!nwsim::store_read_json("nds/ACME/VOLX.json", volume)) return false;
    for (const auto& name : attributes)
        if (volume["attributes"].erase(name) != 1) return false;
    return nwsim::store_write_json("nds/ACME/VOLX.json", volume);
}

struct HomeCase {
    const char* name;          // for the test's name
    const char* stored;        // "Home Directory" stored for TEST.SALES.ACME, or "" to take user as it is
    const char* user;          // the user resolved (in the root context unless bare)
    const char* fault;         // injected before resolving, or ""
    int result;                // what every build returns ...
    int dos_result;            // ... and what the command-line builds return
    const char* unc;
    const char* volume;
    const char* server;
    const char* diag;          // Ornell's diagnostic line, or ""
};

std::ostream& operator<<(std::ostream& os, const HomeCase& c) { return os << c.name; }

const HomeCase kCases[] = {
    {"Plain", "", "JOE.SALES.ACME", "", 1, 1, "\\\\SRV1\\SYS\\USERS\\JOE", "SYS:USERS\\JOE", "SRV1", ""},
    {"BareNameInDefaultContext", "", "JOE", "", 1, 1, "\\\\SRV1\\SYS\\USERS\\JOE", "SYS:USERS\\JOE", "SRV1", ""},
    {"TrailingSeparator", "SRV1_SYS.ACME:USERS\\JOE\\", "TEST.SALES.ACME", "", 1, 1, "\\\\SRV1\\SYS\\USERS\\JOE",
     "SYS:USERS\\JOE", "SRV1", ""},
    {"LeadingSeparatorKeptInUncOnly", "SRV1_SYS.ACME:\\USERS\\JOE", "TEST.SALES.ACME", "", 1, 1,
     "\\\\SRV1\\SYS\\\\USERS\\JOE", "SYS:USERS\\JOE", "SRV1", ""},
    {"LowerCaseUpperedInNetWarePathOnly", "SRV1_SYS.ACME:users\\joe", "TEST.SALES.ACME", "", 1, 1,
     "\\\\SRV1\\SYS\\users\\joe", "SYS:USERS\\JOE", "SRV1", ""},
    {"SecondServer", "", "ANN.SALES.ACME", "", 1, 1, "\\\\SRV2\\DATA\\HOME\\ANN", "DATA:HOME\\ANN", "SRV2", ""},
    {"VolumeRootSeparator", "SRV1_SYS.ACME:\\", "TEST.SALES.ACME", "", NDS_HOME_VOLUME_ROOT, NDS_HOME_VOLUME_ROOT,
     "", "", "", "Home directory of 'TEST.SALES.ACME' is the root of its volume"},
    {"VolumeRootEmpty", "SRV1_SYS.ACME:", "TEST.SALES.ACME", "", NDS_HOME_VOLUME_ROOT, NDS_HOME_VOLUME_ROOT, "", "",
     "", "Home directory of 'TEST.SALES.ACME' is the root of its volume"},
    {"NoHomeDirectory", "", "NOHOME.SALES.ACME", "", NDS_HOME_NO_HOME_DIRECTORY, NDS_HOME_NO_HOME_DIRECTORY, "",
     "", "", "NDS failed getting \"Home Directory\" attribute"},
    {"NoSuchUser", "", "NOBODY.SALES.ACME", "", NDS_HOME_NO_HOME_DIRECTORY, NDS_HOME_NO_HOME_DIRECTORY, "-", "-",
     "-", "NDS failed getting \"Home Directory\" attribute"},
    {"MissingVolumeObject", "", "ORPHAN.SALES.ACME", "NWDSRead=-601#VOLX.ACME", NDS_HOME_NO_RESOURCE_NAME,
     NDS_HOME_NO_RESOURCE_NAME, "-", "-", "-", "NDS failed getting \"Host Resource Name\" attribute"},
    // The second read of the volume object, for "Host Server", fails.
    {"HostServerReadFails", "", "ORPHAN.SALES.ACME", "NWDSRead=-603@2#VOLX.ACME", NDS_HOME_NO_HOST_SERVER,
     NDS_HOME_NO_HOST_SERVER, "-", "-", "-", "NDS failed getting \"Host Server\" attribute"},
    // The full build does not fail on the attach (the caller's connection
    // lookup does); the command-line builds give up on the user.
    {"ServerWillNotAttach", "", "ANN.SALES.ACME", "NWAttachToFileServer=0x8847#SRV2", 1, 0,
     "\\\\SRV2\\DATA\\HOME\\ANN", "DATA:HOME\\ANN", "SRV2", "NWAttachToFileServer for 'SRV2' failed, 8847 / -30649"},
    {"NetWarePathTooLong", "LONG", "TEST.SALES.ACME", "", NDS_HOME_TOO_LONG, NDS_HOME_TOO_LONG, "", "", "",
     "Home directory of 'TEST.SALES.ACME' does not fit the path areas"},
};

class NdsHome : public NdsTest, public ::testing::WithParamInterface<HomeCase> {
protected:
    std::string fixture() const override {
        std::string stored = GetParam().stored;
        if (stored.empty()) return kHomeNetwork;
        if (stored == "LONG") stored = "SRV1_SYS.ACME:USERS\\" + std::string(130, 'L');
        return std::string(kHomeNetwork) + "user TEST.SALES.ACME\nattr TEST.SALES.ACME \"Home Directory\" " + stored +
               "\n";
    }
};

TEST_P(NdsHome, ResolvesTheStoredForm) {
    const HomeCase& c = GetParam();
    if (c.fault[0] != '\0') {
        ASSERT_EQ(nwsim_faults_parse(c.fault), 1);
    }
    HomeDirectoryPaths paths;
    std::snprintf(paths.unc_path, sizeof paths.unc_path, "-");
    std::snprintf(paths.volume_path, sizeof paths.volume_path, "-");
    std::snprintf(paths.server_name, sizeof paths.server_name, "-");
    // A name with '.' resolves in the root context, a bare one in the default context.
    const NWDSContextHandle context = std::strchr(c.user, '.') ? nds_root_context : nds_default_context;
    const int result = nds_get_home_directory(context, c.user, paths.unc_path, sizeof paths.unc_path,
                                              paths.volume_path, sizeof paths.volume_path, paths.server_name,
                                              sizeof paths.server_name, 1);
#if NDS_DOS_BUILD
    EXPECT_EQ(result, c.dos_result);
#else
    EXPECT_EQ(result, c.result);
#endif
    if (result == 1) {
        EXPECT_STREQ(paths.unc_path, c.unc);
        EXPECT_STREQ(paths.volume_path, c.volume);
        EXPECT_STREQ(paths.server_name, c.server);
        // The UNC path names the home directory on its volume.
        nwsim_faults_clear();
        DosFileInfo info;
        ASSERT_EQ(dos_stat(paths.unc_path, &info), 0) << paths.unc_path;
        EXPECT_NE(info.attrib & DOS_ATTR_DIRECTORY, 0);
    } else {
        // A failed read leaves the outputs as they were; a failure after the
        // reads leaves them empty, never a partial path.
        const char* left = result <= -1 && result >= -3 ? "-" : "";
        EXPECT_STREQ(paths.unc_path, left);
        EXPECT_STREQ(paths.volume_path, left);
        EXPECT_STREQ(paths.server_name, left);
    }
#ifdef NDS_BUILD_ORNELL
    EXPECT_EQ(nds_output_text(), result != 1 ? c.diag : "");
#elif defined(NDS_BUILD_TULVEN)
    EXPECT_EQ(nds_output_text(), "");
#endif
}

// Tulven resolves every name in the root context (its default context has
// typed names), so the bare names are no case of its build.
std::vector<HomeCase> cases_of_this_build() {
    std::vector<HomeCase> cases;
    for (const HomeCase& c : kCases) {
#ifdef NDS_BUILD_TULVEN
        if (std::strchr(c.user, '.') == nullptr) continue;
#endif
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StoredForms, NdsHome, ::testing::ValuesIn(cases_of_this_build()),
                         [](const ::testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

class NdsHomeDirectory : public NdsTest {
protected:
    std::string fixture() const override { return kHomeNetwork; }
};

TEST_F(NdsHomeDirectory, UncPathOpensThroughTheDosFileServices) {
    HomeDirectoryPaths paths;
    ASSERT_EQ(nds_get_home_directory(nds_root_context, "JOE.SALES.ACME", paths.unc_path, sizeof paths.unc_path,
                                     paths.volume_path, sizeof paths.volume_path, paths.server_name,
                                     sizeof paths.server_name, 1),
              1);
    std::string mailbox = std::string(paths.unc_path) + "\\" + MAILBOX_DIR_NAME;
    ASSERT_EQ(dos_mkdir(mailbox.c_str()), 0);
    std::FILE* file = dos_fopen((mailbox + "\\QZXF.INI").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[General]\n", file);
    std::fclose(file);
    // The file is where the NetWare path says, on the volume's host directory.
    EXPECT_EQ(testsupport::read_file(net_dir() + "/volumes/SRV1/SYS/USERS/JOE/KOLVA/QZXF.INI"), "[General]\r\n");
}

TEST_F(NdsHomeDirectory, AVolumeLackingAHostNameFailsForTheNameItLacks) {
    // Each name missing fails its own read; with both missing the first
    // read fails. (The schema makes both mandatory: such a volume was made
    // before, or its record edited by hand.)
    struct Case {
        std::vector<std::string> dropped;
        int result;
        const char* attribute;  // the one reported
    } cases[] = {
        {{"Host Resource Name"}, NDS_HOME_NO_RESOURCE_NAME, "Host Resource Name"},
        {{"Host Server"}, NDS_HOME_NO_HOST_SERVER, "Host Server"},
        {{"Host Resource Name", "Host Server"}, NDS_HOME_NO_RESOURCE_NAME, "Host Resource Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute + std::string(c.dropped.size() > 1 ? " (both dropped)" : ""));
        use(kHomeNetwork);
        ASSERT_TRUE(drop_from_volx(c.dropped));

        HomeDirectoryPaths paths;
        std::snprintf(paths.unc_path, sizeof paths.unc_path, "-");
        EXPECT_EQ(nds_get_home_directory(nds_root_context, "ORPHAN.SALES.ACME", paths.unc_path, sizeof paths.unc_path,
                                         paths.volume_path, sizeof paths.volume_path, paths.server_name,
                                         sizeof paths.server_name, 1),
                  c.result);
        EXPECT_STREQ(paths.unc_path, "-");
        EXPECT_EQ(nds_last_error, ERR_NO_SUCH_ATTRIBUTE);
#if defined(NDS_BUILD_ORNELL)
        EXPECT_EQ(nds_output_text(), "NDS failed getting \"" + std::string(c.attribute) + "\" attribute");
        EXPECT_EQ(nds_step_reports(), (std::vector<std::pair<int, std::string>>{{24, "NWDSRead"}}));
#elif defined(NDS_BUILD_TULVEN)
        EXPECT_EQ(nds_output_text(), "");
#else
        EXPECT_EQ(nds_output_text(), "\nNDSERR -1, _get_attribute failed: obj='VOLX.ACME', attr='" +
                                         std::string(c.attribute) + "', err=-603, step=3\n   context='[Root]'\n");
#endif
    }
}

#if !NDS_DOS_BUILD
TEST_F(NdsHomeDirectory, AttachKeepsTheConnectionAndReusesAnExistingOne) {
    // SRV2 is not attached yet: a new connection.
    const int32_t first = nds_attach_server("SRV2");
    ASSERT_GT(first, 0);
    EXPECT_EQ(nds_connection, first);
    // Attached already (0x8800): the connection is looked up.
    nds_connection = 0;
    EXPECT_EQ(nds_attach_server("SRV2/DATA"), first);  // the name ends at its first '/'
    EXPECT_EQ(nds_connection, first);
    EXPECT_EQ(nds_attach_server("NOSUCHSERVER"), -1);
    EXPECT_EQ(nds_attach_server(std::string(48, 'S').c_str()), -1);  // longer than a server name
    EXPECT_EQ(nds_connection, first);
}

TEST_F(NdsHomeDirectory, AttachedServerBecomesTheConnection) {
    HomeDirectoryPaths paths;
    ASSERT_EQ(nds_get_home_directory(nds_root_context, "ANN.SALES.ACME", paths.unc_path, sizeof paths.unc_path,
                                     paths.volume_path, sizeof paths.volume_path, paths.server_name,
                                     sizeof paths.server_name, 1),
              1);
    NWCONN_HANDLE srv2 = 0;
    ASSERT_EQ(NWGetConnectionHandle("SRV2", 0, &srv2, nullptr), 0);
    EXPECT_EQ(nds_connection, srv2);
}

TEST_F(NdsHomeDirectory, MailboxPathIsKolvaUnderTheHomeDirectory) {
    char out[HOME_UNC_PATH_SIZE];
    EXPECT_EQ(nds_get_mailbox_path("JOE.SALES.ACME", out, sizeof out, 1), 1);
    EXPECT_STREQ(out, "\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA");
    // Again: the server is attached already and its connection is looked up.
    EXPECT_EQ(qz_mailbox("ANN.SALES.ACME", out, sizeof out), 1);
    EXPECT_EQ(qz_mailbox("ANN.SALES.ACME", out, sizeof out), 1);
    EXPECT_STREQ(out, "\\\\SRV2\\DATA\\HOME\\ANN\\KOLVA");
    EXPECT_EQ(qz_mailbox("ANN.SALES.ACME", nullptr, 0), 1);  // only asks whether there is one
    EXPECT_EQ(nds_output_text(), "");
}

TEST_F(NdsHomeDirectory, MailboxPathFailuresAreReported) {
    char out[HOME_UNC_PATH_SIZE] = "-";
    EXPECT_EQ(qz_mailbox("NOHOME.SALES.ACME", out, sizeof out), -1);
    EXPECT_NE(nds_output_text().find("\nNDSERR -1, qz_mailbox failed\n"), std::string::npos) << nds_output_text();
    EXPECT_STREQ(out, "-");

    clear_reports();
    ASSERT_TRUE(drop_from_volx({"Host Server"}));  // its volume has no "Host Server"
    EXPECT_EQ(qz_mailbox("ORPHAN.SALES.ACME", out, sizeof out), -3);
    EXPECT_NE(nds_output_text().find("\nNDSERR -3, qz_mailbox failed\n"), std::string::npos) << nds_output_text();

    // A home directory at a volume's root has no mailbox: never "\\SRV1\SYS\\KOLVA".
    clear_reports();
    EXPECT_EQ(qz_mailbox("ROOTY.SALES.ACME", out, sizeof out), -1);
    EXPECT_EQ(qz_mailbox("ROOTY.SALES.ACME", nullptr, 0), -1);
    EXPECT_NE(nds_output_text().find("is a volume root"), std::string::npos) << nds_output_text();

    clear_reports();
    ASSERT_EQ(nwsim_faults_parse("NWAttachToFileServer=0x8847#SRV2"), 1);
    EXPECT_EQ(qz_mailbox("ANN.SALES.ACME", out, sizeof out), -5);
    EXPECT_EQ(nds_output_text(), "\nNDSERR -5, qz_mailbox failed to bind\n");
    nwsim_faults_clear();

    // The path must fit whole: \\SRV1\SYS\USERS\JOE\KOLVA is 26 characters.
    clear_reports();
    EXPECT_EQ(qz_mailbox("JOE.SALES.ACME", out, 26), -4);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(qz_mailbox("JOE.SALES.ACME", out, 27), 1);
}
#endif

TEST_F(NdsHomeDirectory, OutputsMayBeLeftOut) {
    char unc[HOME_UNC_PATH_SIZE];
    char volume[HOME_VOLUME_PATH_SIZE];
    EXPECT_EQ(nds_get_home_directory(nds_root_context, "JOE.SALES.ACME", unc, sizeof unc, volume, sizeof volume,
                                     nullptr, 0, 0),
              1);
    EXPECT_STREQ(unc, "\\\\SRV1\\SYS\\USERS\\JOE");
}

// Each form goes into the caller's area only when it fits whole: areas of 128
// bytes (Tulven's) take a home directory whose UNC form has 127 characters
// and refuse one of 128 that the full-size areas take. A guard after each
// area shows that nothing is written past it.
TEST_F(NdsHomeDirectory, FormsFitTheCallersAreasOrNothingIsWritten) {
    struct Areas {
        char unc[128];
        char unc_guard[8];
        char volume[128];
        char volume_guard[8];
        char server[5];
        char server_guard[8];
    };
    // \\SRV1\SYS\USERS\ and the name: 17 characters before it.
    for (const size_t name_length : {110u, 111u, 200u}) {
        SCOPED_TRACE(name_length);
        const std::string name(name_length, 'H');
        use(std::string(kHomeNetwork) + "user LONGHOME.SALES.ACME\nattr LONGHOME.SALES.ACME \"Home Directory\" " +
            "SRV1_SYS.ACME:USERS\\" + name + "\n");
        Areas areas;
        std::memset(&areas, '#', sizeof areas);
        const int result = nds_get_home_directory(nds_root_context, "LONGHOME.SALES.ACME", areas.unc,
                                                  sizeof areas.unc, areas.volume, sizeof areas.volume, areas.server,
                                                  sizeof areas.server, 0);
        const std::string unc = "\\\\SRV1\\SYS\\USERS\\" + name;
        if (unc.size() < sizeof areas.unc) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(areas.unc, unc);
            EXPECT_EQ(areas.volume, "SYS:USERS\\" + name);
            EXPECT_STREQ(areas.server, "SRV1");
        } else {
            EXPECT_EQ(result, NDS_HOME_TOO_LONG);
            EXPECT_STREQ(areas.unc, "");
            EXPECT_STREQ(areas.volume, "");
            EXPECT_STREQ(areas.server, "");
            // The full-size areas take it.
            HomeDirectoryPaths paths;
            EXPECT_EQ(nds_get_home_directory(nds_root_context, "LONGHOME.SALES.ACME", paths.unc_path,
                                             sizeof paths.unc_path, paths.volume_path, sizeof paths.volume_path,
                                             paths.server_name, sizeof paths.server_name, 0),
                      name_length < 118 ? 1 : NDS_HOME_TOO_LONG);
        }
        EXPECT_EQ(std::string(areas.unc_guard, sizeof areas.unc_guard), std::string(8, '#'));
        EXPECT_EQ(std::string(areas.volume_guard, sizeof areas.volume_guard), std::string(8, '#'));
        EXPECT_EQ(std::string(areas.server_guard, sizeof areas.server_guard), std::string(8, '#'));
    }
    // A server name longer than its area refuses the home directory too.
    char unc[HOME_UNC_PATH_SIZE];
    char volume[HOME_VOLUME_PATH_SIZE];
    char server[4] = "-";
    EXPECT_EQ(nds_get_home_directory(nds_root_context, "JOE.SALES.ACME", unc, sizeof unc, volume, sizeof volume,
                                     server, sizeof server, 0),
              NDS_HOME_TOO_LONG);
    EXPECT_STREQ(server, "");
    EXPECT_STREQ(unc, "");
}

}  // namespace

namespace {

const char* const kMhsNetwork = R"(tree T
org ACME
server SRV1 in=ACME
object MHSSRV.ACME "Messaging Server"
attr MHSSRV.ACME "Messaging Database Location" SRV1_SYS.ACME:MHSDB\
object ROOTDB.ACME "Messaging Server"
attr ROOTDB.ACME "Messaging Database Location" SRV1_SYS.ACME:\
user JOE.ACME
attr JOE.ACME "Mailbox ID" JOE01
attr JOE.ACME "Mailbox Location" MHSSRV.ACME
user ANN.ACME
attr ANN.ACME "Mailbox ID" ANN01
attr ANN.ACME "Mailbox Location" ROOTDB.ACME
user NOID.ACME
user NOLOC.ACME
attr NOLOC.ACME "Mailbox ID" X
user NODB.ACME
attr NODB.ACME "Mailbox ID" X
attr NODB.ACME "Mailbox Location" JOE.ACME
user ADMIN.ACME
workstation context=ACME user=ADMIN.ACME server=SRV1
)";

class NdsMhsMailbox : public NdsTest {
protected:
    std::string fixture() const override { return kMhsNetwork; }
};

TEST_F(NdsMhsMailbox, MailboxIsTheUsersDirectoryInTheMessagingDatabase) {
    char out[HOME_UNC_PATH_SIZE];
    ASSERT_EQ(mhs_mailbox("JOE.ACME", out, sizeof out, 1), 1);
    EXPECT_STREQ(out, "\\\\SRV1\\SYS\\MHSDB\\MHS\\MAIL\\USERS\\JOE01");
    // A database at the volume's root leaves the path and its separator out.
    ASSERT_EQ(mhs_mailbox("ANN.ACME", out, sizeof out, 1), 1);
    EXPECT_STREQ(out, "\\\\SRV1\\SYS\\MHS\\MAIL\\USERS\\ANN01");
#if !NDS_DOS_BUILD
    nds_mailbox_mode = MAILBOX_MODE_MHS;
    EXPECT_EQ(nds_get_mailbox_path("JOE.ACME", out, sizeof out, 1), 1);
    nds_mailbox_mode = MAILBOX_MODE_STANDARD;
    EXPECT_STREQ(out, "\\\\SRV1\\SYS\\MHSDB\\MHS\\MAIL\\USERS\\JOE01");
#endif
}

TEST_F(NdsMhsMailbox, EachMissingStepHasItsCode) {
    char out[HOME_UNC_PATH_SIZE];
    EXPECT_EQ(mhs_mailbox("NOID.ACME", out, sizeof out, 1), -1);
#ifdef NDS_BUILD_ORNELL
    EXPECT_EQ(nds_output_text(), "Failed getting \"Mailbox ID\"");
#endif
    EXPECT_EQ(mhs_mailbox("NOLOC.ACME", out, sizeof out, 1), -2);
    EXPECT_EQ(mhs_mailbox("NODB.ACME", out, sizeof out, 1), -3);
    // "\\SRV1\SYS\MHSDB\MHS\MAIL\USERS\JOE01" is 37 characters and must fit whole.
    EXPECT_EQ(mhs_mailbox("JOE.ACME", out, 37, 1), -6);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(mhs_mailbox("JOE.ACME", out, 38, 1), 1);
}

}  // namespace
