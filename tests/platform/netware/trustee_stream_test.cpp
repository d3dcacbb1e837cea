// Trustee grants on volume paths and stream attributes as real files.
#include <fstream>
#include <utility>
#include <vector>

#include "network_fixture.h"
#include "nds_helpers.h"
#include "platform/netware/store.h"

// Grants are made through the client calls and then looked at in two ways: in the stored list,
// through trustees(), and through the client's own scan.
class TrusteeTest : public NetworkTest {
protected:
    void SetUp() override {
        // The base class has to load the network first; the context, the connection and the ID
        // below all come from it.
        NetworkTest::SetUp();
        root_ = context_at("[Root]");
        ASSERT_EQ(NWGetDefaultConnectionID(&conn_), 0);
        ASSERT_EQ(NWDSMapNameToID(root_, conn_, "[Root]", &everyone_), 0);
        // Written straight into the volume's directory, so the file exists for grants to name but
        // starts with no trustees.
        std::ofstream(net_dir() + "/volumes/SRV1/SYS/USERS/JOE/QZXF.INI") << "[x]\n";
    }

    // The trustees of a directory's list entry, as "name rights".
    std::vector<std::string> trustees(const std::string& dir, const std::string& entry) {
        // One list file serves a directory and its files: the entry "." is the directory itself,
        // other entries are file names. A missing list or entry gives an empty result. Rights are
        // printed in decimal, so 0x41 appears as 65.
        nwsim::Json list;
        std::vector<std::string> out;
        if (!nwsim::store_read_json("trustees/SRV1/SYS/" + dir + "/#trustees.json", list)) return out;
        for (const auto& t : list[entry]) out.push_back(t.value("name", "") + " " + std::to_string(t.value("rights", 0)));
        return out;
    }

    NWDSContextHandle root_ = 0;
    NWCONN_HANDLE conn_ = 0;
    nuint32 everyone_ = 0;
};

// The second grant spells the path in lower case with a forward slash and must still reach the
// same entry. The mask goes from 8 to 65; merging the two would have given 73.
TEST_F(TrusteeTest, AGrantReplacesTheTrusteesMask) {
    EXPECT_EQ(NWAddTrusteeToDirectory(conn_, 0, "SYS:USERS\\JOE", everyone_, TR_CREATE), 0);
    EXPECT_EQ(trustees("USERS/JOE", "."), std::vector<std::string>{"[Root] 8"});
    EXPECT_EQ(NWAddTrusteeToDirectory(conn_, 0, "sys:users/joe", everyone_, TR_READ | TR_FILE_SCAN), 0);
    EXPECT_EQ(trustees("USERS/JOE", "."), std::vector<std::string>{"[Root] 65"});
    nuint32 joe = 0;
    ASSERT_EQ(NWDSMapNameToID(root_, conn_, "JOE.SALES.ACME", &joe), 0);
    // The path names the server, mixes separators and uses lower case, while the next call uses
    // the plain form. Both must land under QZXF.INI, in the order they were granted.
    EXPECT_EQ(NWAddTrustee(conn_, 0, "SRV1/SYS:USERS\\JOE/qzxf.ini", joe, TR_READ | TR_FILE_SCAN), 0);
    EXPECT_EQ(NWAddTrustee(conn_, 0, "SYS:USERS\\JOE\\QZXF.INI", everyone_, TR_READ), 0);
    EXPECT_EQ(trustees("USERS/JOE", "QZXF.INI"), (std::vector<std::string>{"JOE.SALES.ACME 65", "[Root] 1"}));
}

TEST_F(TrusteeTest, GrantFailures) {
    // An ID left in the index by a program that died before writing its object.
    nwsim::Dn ghost;
    // Only the index is written, no object record. The index takes the ID in store order, whereas
    // the client calls below need it swapped.
    ASSERT_TRUE(nwsim::dn_parse_full("CN=GHOST.O=ACME", ghost));
    ASSERT_TRUE(nwsim::id_index_set(0x0EEEEEEF, ghost));
    // The calls run while the table is being filled, so all of them are finished before the first
    // result is checked.
    struct Case {
        const char* what;
        NWCCODE rc;
        NWCCODE expected;
    } cases[] = {
        {"missing directory", NWAddTrusteeToDirectory(conn_, 0, "SYS:USERS\\NOBODY\\KOLVA", everyone_, TR_CREATE),
         NWE_INVALID_PATH},
        {"missing file", NWAddTrustee(conn_, 0, "SYS:USERS\\JOE\\NOFILE.INI", everyone_, TR_READ), NWE_INVALID_PATH},
        {"directory call on a file", NWAddTrusteeToDirectory(conn_, 0, "SYS:USERS\\JOE\\QZXF.INI", everyone_, TR_READ),
         NWE_INVALID_PATH},
        {"unknown volume", NWAddTrustee(conn_, 0, "NOVOL:USERS", everyone_, TR_READ), NWE_INVALID_PATH},
        {"climbing out of the volume", NWAddTrustee(conn_, 0, "SYS:USERS\\..\\..\\..", everyone_, TR_READ), NWE_INVALID_PATH},
        {"unknown object", NWAddTrustee(conn_, 0, "SYS:USERS\\JOE", NWLongSwap(0x0EEEEEEE), TR_READ), NWE_NO_SUCH_OBJECT},
        {"object never written", NWAddTrustee(conn_, 0, "SYS:USERS\\JOE", NWLongSwap(0x0EEEEEEF), TR_READ),
         NWE_NO_SUCH_OBJECT},
        {"no connection", NWAddTrustee(99, 0, "SYS:USERS\\JOE", everyone_, TR_READ), NWE_INVALID_CONNECTION},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
    // Several of the refused calls name this directory, so an empty list shows that they failed
    // before storing anything.
    EXPECT_TRUE(trustees("USERS/JOE", ".").empty());
}

// Everything a path's scan hands out: (ID, rights) in list order, and the
// result that ended the scan.
struct TrusteeScan {
    // The order is kept, because the tests compare it with the order of the grants.
    std::vector<std::pair<nuint32, nuint16>> trustees;
    NWCCODE end = 0;
    int calls = 0;
};

TrusteeScan scan_trustees(NWCONN_HANDLE conn, const char* path) {
    TrusteeScan scan;
    nuint32 iteration = 0;
    TRUSTEE_INFO found[NW_TRUSTEES_PER_SCAN];
    for (;;) {
        nuint16 count = 0;
        ++scan.calls;
        scan.end = NWScanForTrustees(conn, 0, path, &iteration, &count, found);
        // A scan that never ends stops at the eleventh call with end still zero, and the tests'
        // check of end then fails instead of hanging.
        if (scan.end != 0 || scan.calls > 10) break;
        for (nuint16 i = 0; i < count; ++i) scan.trustees.emplace_back(found[i].objectID, found[i].objectRights);
    }
    return scan;
}

TEST_F(TrusteeTest, ScanHandsOutThePathsOwnTrustees) {
    nuint32 joe = 0;
    ASSERT_EQ(NWDSMapNameToID(root_, conn_, "JOE.SALES.ACME", &joe), 0);
    ASSERT_EQ(NWAddTrusteeToDirectory(conn_, 0, "SYS:USERS\\JOE", everyone_, TR_CREATE), 0);
    ASSERT_EQ(NWAddTrustee(conn_, 0, "SYS:USERS\\JOE\\QZXF.INI", joe, TR_READ | TR_FILE_SCAN), 0);
    ASSERT_EQ(NWAddTrustee(conn_, 0, "SYS:USERS\\JOE\\QZXF.INI", everyone_, TR_READ), 0);
    // A file without a grant in a directory that has one, and whose list file also exists, so a
    // scan that mixed entries would show here.
    std::ofstream(net_dir() + "/volumes/SRV1/SYS/USERS/JOE/OTHER.INI") << "[x]\n";

    using List = std::vector<std::pair<nuint32, nuint16>>;
    // An existing path without trustees and a path that does not exist both yield nothing; the
    // result that ends the scan is what tells them apart.
    struct Case {
        const char* path;
        List trustees;
        NWCCODE end;
    } cases[] = {
        {"SRV1/SYS:users/joe/qzxf.ini", {{joe, 0x41}, {everyone_, 0x01}}, NWE_NO_MORE_TRUSTEES},
        {"SYS:USERS\\JOE", {{everyone_, 0x08}}, NWE_NO_MORE_TRUSTEES},  // the directory's own only
        {"SYS:USERS\\JOE\\OTHER.INI", {}, NWE_NO_MORE_TRUSTEES},       // inherits, holds none
        {"SYS:USERS\\ADMIN", {}, NWE_NO_MORE_TRUSTEES},                 // no list in that directory
        {"SYS:USERS\\JOE\\NOFILE.INI", {}, NWE_INVALID_PATH},
    };
    for (const Case& c : cases) {
        TrusteeScan scan = scan_trustees(conn_, c.path);
        EXPECT_EQ(scan.trustees, c.trustees) << c.path;
        EXPECT_EQ(scan.end, c.end) << c.path;
    }
    nuint32 iteration = 0;
    // Starts at a value other than zero to show that a failing call clears the count itself, so a
    // caller cannot read stale entries.
    nuint16 count = 7;
    TRUSTEE_INFO found[NW_TRUSTEES_PER_SCAN];
    EXPECT_EQ(NWScanForTrustees(99, 0, "SYS:USERS\\JOE", &iteration, &count, found), NWE_INVALID_CONNECTION);
    EXPECT_EQ(count, 0);
}

// A path with more trustees than one call hands out takes further calls,
// each going on where the last stopped.
TEST_F(TrusteeTest, ScanOfManyTrusteesGoesOnAcrossCalls) {
    // Twenty-five is more than one call hands out but less than two full calls, so the second call
    // is partly filled.
    std::string users;
    for (int i = 0; i < 25; ++i) users += "user U" + std::to_string(i) + ".ACME\n";
    ASSERT_EQ(nwnet::fixture_apply(users, "more"), "");
    std::vector<std::pair<nuint32, nuint16>> granted;
    for (int i = 0; i < 25; ++i) {
        nuint32 id = 0;
        ASSERT_EQ(NWDSMapNameToID(root_, conn_, ("U" + std::to_string(i) + ".ACME").c_str(), &id), 0);
        // The masks run from 1 to 25, one per user, so a skipped, repeated or swapped entry
        // changes the comparison.
        const nuint16 rights = static_cast<nuint16>(i + 1);
        ASSERT_EQ(NWAddTrustee(conn_, 0, "SYS:USERS\\JOE\\QZXF.INI", id, rights), 0);
        granted.emplace_back(id, rights);
    }
    TrusteeScan scan = scan_trustees(conn_, "SYS:USERS\\JOE\\QZXF.INI");
    EXPECT_EQ(scan.trustees, granted);
    EXPECT_EQ(scan.end, NWE_NO_MORE_TRUSTEES);
    // The partly filled second call still reports success; the end is learned from a further call.
    EXPECT_EQ(scan.calls, 3);  // 20, 5, then the end
}

using StreamTest = TrusteeTest;

TEST_F(StreamTest, WrittenStreamIsReadBackThroughFileHandles) {
    // The object name contains a space, so it is quoted, and the opens below give just that name
    // because their context is already SALES.ACME.
    ASSERT_EQ(nwnet::fixture_apply("object \"Tandril Mail.SALES.ACME\" Profile \"Login Script=\"\n", "more"), "");
    NWDSContextHandle sales = context_at("SALES.ACME");
    NWFILE_HANDLE file = -1;
    ASSERT_EQ(NWDSOpenStream(sales, "Tandril Mail", "Login Script", DS_WRITE_STREAM, &file), 0);
    // The line end and the final 0x1A must come back unchanged, which a handle in text mode would
    // not ensure. Without the terminating zero the text is 16 bytes long.
    const char text[] = "Mail Path = X\r\n\x1A";
    EXPECT_EQ(_lwrite(file, text, sizeof text - 1), sizeof text - 1);
    EXPECT_EQ(_lclose(file), 0);

    ASSERT_EQ(NWDSOpenStream(sales, "Tandril Mail", "Login Script", DS_READ_STREAM, &file), 0);
    // Zero-filled, so the 16 bytes read are terminated for the string comparison. The second read
    // returns 0, the sign of the end of the stream.
    char back[64] = {};
    EXPECT_EQ(_lread(file, back, sizeof back), sizeof text - 1);
    EXPECT_EQ(_lread(file, back, sizeof back), 0u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_STREQ(back, text);
}

TEST_F(StreamTest, StreamFailures) {
    NWFILE_HANDLE file = -1;
    // Reading needs an attribute that is already there, whereas opening the same one for writing
    // succeeds in the next test. The other calls fail on a missing object and on an attribute that
    // is not a stream.
    EXPECT_EQ(NWDSOpenStream(root_, "JOE.SALES.ACME", "Login Script", DS_READ_STREAM, &file), ERR_NO_SUCH_ATTRIBUTE);
    EXPECT_EQ(NWDSOpenStream(root_, "GHOST.SALES.ACME", "Login Script", DS_WRITE_STREAM, &file), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(NWDSOpenStream(root_, "JOE.SALES.ACME", "Full Name", DS_WRITE_STREAM, &file), ERR_ILLEGAL_ATTRIBUTE);
    EXPECT_EQ(_lread(-5, nullptr, 4), NW_HFILE_ERROR);
}

// Written text takes effect at the close, not at the write. The new text is longer than the old,
// so a partial replacement would also be noticed.
TEST_F(StreamTest, AFailedCloseKeepsTheOldText) {
    NWFILE_HANDLE file = -1;
    ASSERT_EQ(NWDSOpenStream(root_, "JOE.SALES.ACME", "Login Script", DS_WRITE_STREAM, &file), 0);
    _lwrite(file, "old", 3);
    ASSERT_EQ(_lclose(file), 0);
    ASSERT_EQ(NWDSOpenStream(root_, "JOE.SALES.ACME", "Login Script", DS_WRITE_STREAM, &file), 0);
    _lwrite(file, "new text", 8);
    nwsim_fault_add("_lclose", -1, 0, false, nullptr);
    EXPECT_EQ(static_cast<nuint>(_lclose(file)), NW_HFILE_ERROR);
    // Cleared before the stream is opened again, so the reading handle is closed without the
    // forced failure.
    nwsim_faults_clear();
    ASSERT_EQ(NWDSOpenStream(root_, "JOE.SALES.ACME", "Login Script", DS_READ_STREAM, &file), 0);
    char back[16] = {};
    // One byte less than the buffer keeps the final zero in place for the comparison.
    _lread(file, back, sizeof back - 1);
    _lclose(file);
    EXPECT_STREQ(back, "old");
}
