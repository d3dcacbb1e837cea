// Client set-up, connections and paths, and fault injection.
#include <cstring>

#include "network_fixture.h"
#include "nds_helpers.h"

using ConnectionTest = NetworkTest;
using FaultTest = NetworkTest;

// Runs without the fixture, on an empty directory. The calls show failure in different ways, by a
// nonzero code, a null pointer or ERR_CONTEXT_CREATION in place of a context, so a caller cannot
// test them all alike.
TEST(ClientWithoutNetwork, SetUpCallsFail) {
    testsupport::TempDir empty;
    set_network_variable(empty.path());
    nwsim_client_reset();
    EXPECT_GT(NWCallsInit(nullptr, nullptr), 1);
    LCONV lconv{};
    EXPECT_EQ(NWLlocaleconv(&lconv), nullptr);
    EXPECT_NE(NWInitUnicodeTables(1, 437), 0);
    EXPECT_EQ(NWDSCreateContext(), ERR_CONTEXT_CREATION);
    NWCONN_HANDLE conn = 0;
    EXPECT_NE(NWGetDefaultConnectionID(&conn), 0);
    set_network_variable("");
    EXPECT_GT(NWCallsInit(nullptr, nullptr), 1);
    nwsim_client_reset();
}

TEST_F(ConnectionTest, SetUpAndTheDefaultConnection) {
    EXPECT_EQ(NWCallsInit(nullptr, nullptr), 0);
    LCONV lconv{};
    // Success is the caller's own pointer handed back; failure is null.
    ASSERT_EQ(NWLlocaleconv(&lconv), &lconv);
    EXPECT_EQ(NWInitUnicodeTables(lconv.country_id, lconv.code_page), 0);
    NWCONN_HANDLE conn = 0;
    ASSERT_EQ(NWGetDefaultConnectionID(&conn), 0);
    char server[NW_MAX_SERVER_NAME_LEN];
    ASSERT_EQ(NWGetFileServerName(conn, server), 0);
    EXPECT_STREQ(server, "SRV1");
    NWCONN_NUM number = 0;
    // The information call below asks by connection number as well as by handle, so the number has
    // to be fetched first.
    EXPECT_EQ(NWGetConnectionNumber(conn, &number), 0);
    char user[NW_MAX_OBJECT_NAME_LEN];
    nuint16 type = 0;
    nuint32 id = 0;
    nuint8 login_time[7];
    EXPECT_EQ(NWGetConnectionInformation(conn, number, user, &type, &id, login_time), 0);
    EXPECT_STREQ(user, "ADMIN");
    EXPECT_EQ(type, OT_USER);
    EXPECT_EQ(NWGetFileServerName(42, server), NWE_INVALID_CONNECTION);
}

TEST_F(ConnectionTest, AttachingTwiceReportsTheExistingConnection) {
    NWCONN_HANDLE conn = 0, again = 0;
    // SRV1 is the default connection and so is attached before the test asks for it.
    EXPECT_EQ(NWAttachToFileServer("SRV1", 0, &conn), NWE_ALREADY_ATTACHED);
    EXPECT_EQ(NWAttachToFileServer("srv2", 0, &conn), 0);
    // Server names match without regard to case: srv2 and SRV2 are one connection, and the handle
    // looked up by name equals the one from the attach.
    EXPECT_EQ(NWAttachToFileServer("SRV2", 0, &again), NWE_ALREADY_ATTACHED);
    ASSERT_EQ(NWGetConnectionHandle("SRV2", 0, &again, nullptr), 0);
    EXPECT_EQ(again, conn);
    EXPECT_EQ(NWDSAuthenticate(conn, 0, nullptr), 0);
    char server[NW_MAX_SERVER_NAME_LEN];
    ASSERT_EQ(NWGetFileServerName(conn, server), 0);
    EXPECT_STREQ(server, "SRV2");
    EXPECT_EQ(NWAttachToFileServer("NOSUCH", 0, &conn), NWE_SERVER_UNKNOWN);
    EXPECT_NE(NWGetConnectionHandle("NOSUCH", 0, &conn, nullptr), 0);
    // A name of 60 letters gets the same answer as a shorter unknown one.
    std::string long_name(60, 'S');
    EXPECT_EQ(NWAttachToFileServer(long_name.c_str(), 0, &conn), NWE_SERVER_UNKNOWN);
}

// A path without a server takes the default, SRV1, and slashes in the directory become
// backslashes. The volume comes back as SYS for sys, while the directory keeps its case. Drive G
// leads to SRV2/DATA:HOME, so G:ANN gives HOME\ANN; Q has no mapping and is refused.
TEST_F(ConnectionTest, ParsePathForms) {
    use_network(std::string(kSmallNetwork) + "drive G SRV2/DATA:HOME\n");
    struct Case {
        const char* path;
        NWCCODE rc;
        const char* server;
        const char* volume;
        const char* dir;
    } cases[] = {
        {"SRV2/DATA:HOME\\ANN", 0, "SRV2", "DATA", "HOME\\ANN"},
        {"sys:users/joe", 0, "SRV1", "SYS", "users\\joe"},
        {"G:ANN", 0, "SRV2", "DATA", "HOME\\ANN"},
        {"Q:ANN", NWE_INVALID_PATH, "", "", ""},
        {"NOVOL:X", NWE_INVALID_PATH, "", "", ""},
        {"NOSRV/SYS:X", NWE_SERVER_UNKNOWN, "", "", ""},
        {"no colon", NWE_INVALID_PATH, "", "", ""},
    };
    for (const auto& c : cases) {
        char server[NW_MAX_SERVER_NAME_LEN] = "", volume[NW_MAX_VOLUME_NAME_LEN] = "", dir[MAX_DN_BYTES] = "";
        NWCONN_HANDLE conn = 0;
        EXPECT_EQ(NWParsePath(c.path, server, &conn, volume, dir), c.rc) << c.path;
        // After a failure only the code is checked, not what the call left in the buffers.
        if (c.rc != 0) continue;
        EXPECT_STREQ(server, c.server) << c.path;
        EXPECT_STREQ(volume, c.volume) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
}

TEST_F(FaultTest, SpecificationsParseOrAreRefusedWhole) {
    // Entries are parted by semicolons, each a call's name and a code, decimal or hex, with an
    // optional call count after @ and an object after #.
    EXPECT_EQ(nwsim_faults_parse("NWDSRead=-601;NWAttachToFileServer=0x8801@2+#SRV2"), 1);
    // Calls count from 1, so @0 is refused, as are a count or object left blank. In the last text
    // the good entry A=1 does not save the bad B.
    for (const char* bad : {"NWDSRead", "=-601", "NWDSRead=x", "NWDSRead=1@0", "NWDSRead=1@", "NWDSRead=1#", "A=1;B"})
        EXPECT_EQ(nwsim_faults_parse(bad), 0) << bad;
}

TEST_F(FaultTest, AFaultFiresAtTheNthCallOnly) {
    NWDSContextHandle root = context_at("[Root]");
    // The count is of NWDSRead calls, so the test relies on read_texts making just one each time:
    // the first passes, the second fails and the third passes again.
    nwsim_fault_add("NWDSRead", ERR_NO_SUCH_ENTRY, 2, false, nullptr);
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Full Name").rc, 0);
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Full Name").rc, ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Full Name").rc, 0);
}

TEST_F(FaultTest, AFaultForANamedObjectLeavesOthersAlone) {
    NWDSContextHandle sales = context_at("SALES.ACME");
    // The fault names the object in full and in small letters, while the call says ANN in the
    // context SALES.ACME; the two must still match.
    ASSERT_EQ(nwsim_faults_parse("NWDSModifyObject=-672#ann.sales.acme"), 1);
    EXPECT_EQ(change_texts(sales, "ANN", DS_ADD_VALUE, "Title", SYN_CI_STRING, {"Boss"}), ERR_NO_ACCESS);
    EXPECT_EQ(change_texts(sales, "JOE", DS_ADD_VALUE, "Title", SYN_CI_STRING, {"Boss"}), 0);
    EXPECT_EQ(read_texts(sales, "ANN", "Title").rc, ERR_NO_SUCH_ATTRIBUTE);  // nothing was done
}

TEST_F(FaultTest, FaultsReachFailuresOfEveryKind) {
    // The context has to be made before the faults are set, because NWDSCreateContext fails from
    // then on.
    NWDSContextHandle root = context_at("[Root]");
    NWCONN_HANDLE conn = 0;
    ASSERT_EQ(NWGetDefaultConnectionID(&conn), 0);
    nwsim_faults_parse("NWDSCreateContext=-328;NWLlocaleconv=1;NWInitUnicodeTables=5;NWCallsInit=0x88FF;"
                       "NWAttachToFileServer=0x8801;NWAddTrusteeToDirectory=0x8C;NWScanObject=0x89FC;"
                       "NWAddObjectToSet=0x89E9;NWDSAllocBuf=-301;NWDSGetAttrVal=-307");
    LCONV lconv{};
    EXPECT_EQ(NWDSCreateContext(), ERR_CONTEXT_CREATION);
    // This call returns a pointer, so the fault's code cannot reach the caller; only null shows.
    EXPECT_EQ(NWLlocaleconv(&lconv), nullptr);
    EXPECT_EQ(NWInitUnicodeTables(1, 437), 5);
    EXPECT_EQ(NWCallsInit(nullptr, nullptr), NWE_CLIENT_NOT_LOADED);
    NWCONN_HANDLE other = 0;
    EXPECT_EQ(NWAttachToFileServer("SRV2", 0, &other), NWE_INVALID_CONNECTION);
    EXPECT_EQ(NWAddTrusteeToDirectory(conn, 0, "SYS:USERS\\JOE", 1, TR_CREATE), 0x8C);
    nuint32 id = 0xFFFFFFFF;
    EXPECT_EQ(NWScanObject(conn, "*", OT_USER, &id, nullptr, nullptr, nullptr, nullptr, nullptr), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(NWAddObjectToSet(conn, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER),
              NWE_MEMBER_ALREADY_EXISTS);
    // A value that is not null, never followed, so that the null afterwards proves the failed call
    // cleared it.
    pBuf_T buf = reinterpret_cast<pBuf_T>(1);
    EXPECT_EQ(NWDSAllocBuf(NDS_BUFFER_SIZE, &buf), ERR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(buf, nullptr);
    // With the NWDSAllocBuf fault still set, the read could fail before it came to NWDSGetAttrVal.
    nwsim_faults_clear();
    nwsim_fault_add("NWDSGetAttrVal", ERR_BUFFER_EMPTY, 0, false, nullptr);
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Full Name").rc, ERR_BUFFER_EMPTY);
}
