// The bindery: scans, IDs high byte first, item and set properties, and the
// access level of a connection.
#include <cstring>

#include "network_fixture.h"

// Checks the bindery calls against a simulated network, which a test may replace by giving
// use_network the small network with lines of its own added. Objects are found by name pattern and
// type, and their properties are then read by object name, type and property name. Scans carry
// their position in a number that the caller keeps between calls. A test that loads another
// network asks for conn_ again before it uses it.
class BinderyTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_EQ(NWGetDefaultConnectionID(&conn_), 0);
    }

    // Gives the names in the order of the scan. The ID goes both ways: 0xFFFFFFFF starts the scan,
    // and the ID of one hit tells the next call where to go on. A nonzero return of whatever kind
    // ends the loop, so a failed call looks like the end of the list.
    std::vector<std::string> scan(const char* pattern, nuint16 type) {
        std::vector<std::string> names;
        nuint32 id = 0xFFFFFFFF;
        char name[NW_MAX_OBJECT_NAME_LEN];
        nuint16 found_type = 0;
        while (NWScanObject(conn_, pattern, type, &id, name, &found_type, nullptr, nullptr, nullptr) == 0)
            names.push_back(name);
        return names;
    }

    NWCONN_HANDLE conn_ = 0;
};

TEST_F(BinderyTest, ScanMatchesWildcardsAndTypesInIdOrder) {
    use_network(std::string(kSmallNetwork) + "bindery SRV1 user JANE\nbindery SRV1 user JOHN\nbindery SRV1 group JOBBERS\n");
    ASSERT_EQ(NWGetDefaultConnectionID(&conn_), 0);
    // JOE comes before JANE because the order is that of the IDs, not of the alphabet. In the
    // patterns below, ? stands for one character, so J?E leaves out JANE; case does not count; and
    // OT_WILD lets the group JOBBERS in beside the users.
    EXPECT_EQ(scan("*", OT_USER), (std::vector<std::string>{"SUPERVISOR", "JOE", "JANE", "JOHN"}));
    EXPECT_EQ(scan("J?E", OT_USER), std::vector<std::string>{"JOE"});
    EXPECT_EQ(scan("jo*", OT_USER), (std::vector<std::string>{"JOE", "JOHN"}));
    EXPECT_EQ(scan("JO*", OT_WILD), (std::vector<std::string>{"JOE", "JOHN", "JOBBERS"}));
    EXPECT_EQ(scan("MAILQ", OT_PRINT_QUEUE), std::vector<std::string>{"MAILQ"});
    // The name alone is not enough: MAILQ exists, but as a print queue.
    EXPECT_TRUE(scan("MAILQ", OT_USER).empty());
}

TEST_F(BinderyTest, IdsArriveHighByteFirst) {
    nuint32 id = 0xFFFFFFFF;
    char name[NW_MAX_OBJECT_NAME_LEN];
    ASSERT_EQ(NWScanObject(conn_, "JOE", OT_USER, &id, name, nullptr, nullptr, nullptr, nullptr), 0);
    unsigned char bytes[4];
    std::memcpy(bytes, &id, 4);
    EXPECT_EQ(id, 0x25000001u);          // the bytes 01 00 00 25 read on this host
    // The swap turns the four bytes round: 25 00 00 01 becomes 01 00 00 25.
    EXPECT_EQ(NWLongSwap(id), 0x01000025u);
    NWDSContextHandle root = context_at("[Root]");
    char nds[MAX_DN_BYTES];
    // The ID goes in just as the scan gave it, without a swap. With the context at the root, the
    // name comes back complete up to ACME.
    ASSERT_EQ(NWDSMapIDToName(root, conn_, id, nds), 0);
    EXPECT_STREQ(nds, "JOE.SALES.ACME");
    // The scan goes on from JOE's own ID, and a pattern without wildcards has no second match of
    // this type.
    EXPECT_EQ(NWScanObject(conn_, "JOE", OT_USER, &id, name, nullptr, nullptr, nullptr, nullptr), NWE_NO_SUCH_OBJECT);
}

// A value of 300 bytes takes three segments, 128 + 128 + 44, and zero bytes fill the last one: 384
// - 300 = 84 of them.
TEST_F(BinderyTest, ItemPropertyReadsInSegmentsOf128Bytes) {
    std::string long_value(300, 'q');
    std::string hex;
    // The network text gives the value in hex, two digits for each byte; 71 is the letter q.
    for (size_t i = 0; i < long_value.size(); ++i) hex += "71";
    use_network(std::string(kSmallNetwork) + "property SRV1 user JOE NOTES item " + hex + "\n");
    ASSERT_EQ(NWGetDefaultConnectionID(&conn_), 0);

    nuint32 iter = 0xFFFFFFFF;
    char prop[NW_MAX_PROPERTY_NAME_LEN];
    nuint8 flags = 0, security = 0, has_value = 0, more = 0;
    ASSERT_EQ(NWScanProperty(conn_, "JOE", OT_USER, "MAIL_OPTIONS", &iter, prop, &flags, &security, &has_value, &more), 0);
    EXPECT_STREQ(prop, "MAIL_OPTIONS");
    EXPECT_EQ(flags, BF_ITEM);
    EXPECT_EQ(has_value, 0xFF);
    // iter still holds the place of the first hit, so the same call now looks past the only match.
    EXPECT_EQ(NWScanProperty(conn_, "JOE", OT_USER, "MAIL_OPTIONS", &iter, prop, &flags, &security, &has_value, &more),
              NWE_NO_SUCH_PROPERTY);

    std::string joined;
    nuint8 segment[NW_SEGMENT_SIZE];
    // Starts nonzero to let the loop in; each read then sets it, and zero after the last segment
    // ends the loop.
    nuint8 more_segments = 0xFF;
    int segments = 0;
    // Segments count from 1, not 0.
    for (nuint8 n = 1; more_segments; ++n, ++segments) {
        ASSERT_EQ(NWReadPropertyValue(conn_, "JOE", OT_USER, "NOTES", n, segment, &more_segments, &flags), 0);
        joined.append(reinterpret_cast<char*>(segment), NW_SEGMENT_SIZE);
    }
    EXPECT_EQ(segments, 3);
    EXPECT_EQ(joined.substr(0, 300), long_value);
    EXPECT_EQ(joined.substr(300), std::string(84, '\0'));
    // The three failures differ by what is missing: the segment, the property or the object.
    EXPECT_EQ(NWReadPropertyValue(conn_, "JOE", OT_USER, "NOTES", 4, segment, &more_segments, &flags), NWE_NO_SUCH_SEGMENT);
    EXPECT_EQ(NWReadPropertyValue(conn_, "JOE", OT_USER, "NOPE", 1, segment, &more_segments, &flags), NWE_NO_SUCH_PROPERTY);
    EXPECT_EQ(NWReadPropertyValue(conn_, "NOBODY", OT_USER, "NOTES", 1, segment, &more_segments, &flags), NWE_NO_SUCH_OBJECT);
}

TEST_F(BinderyTest, MailOptionsHoldsTheSynonymItem) {
    nuint8 segment[NW_SEGMENT_SIZE];
    nuint8 more = 0, flags = 0;
    ASSERT_EQ(NWReadPropertyValue(conn_, "JOE", OT_USER, "MAIL_OPTIONS", 1, segment, &more, &flags), 0);
    // Items: type, length counting the two head bytes, data; type 4 is the synonym.
    std::string synonym;
    // The length counts the two head bytes, so adding it to the position leads to the next item:
    // joe.smith has 9 characters and a length of 11. A type of 0 ends the list, and the first test
    // keeps both head bytes inside the segment.
    for (size_t at = 0; at + 1 < sizeof segment && segment[at] != 0; at += segment[at + 1]) {
        if (segment[at] == 4) synonym.assign(reinterpret_cast<char*>(segment) + at + 2, segment[at + 1] - 2);
        // A length of 0 would leave the position where it is and the loop would not end.
        if (segment[at + 1] < 2) break;
    }
    EXPECT_EQ(synonym, "joe.smith");
}

TEST_F(BinderyTest, AddObjectToSetAndItsFailures) {
    EXPECT_EQ(NWAddObjectToSet(conn_, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER), 0);
    // Relies on the call before it having put SUPERVISOR into the set.
    EXPECT_EQ(NWAddObjectToSet(conn_, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER), NWE_MEMBER_ALREADY_EXISTS);
    EXPECT_EQ(NWAddObjectToSet(conn_, "NOQUEUE", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(NWAddObjectToSet(conn_, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", "NOBODY", OT_USER), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(NWAddObjectToSet(conn_, "MAILQ", OT_PRINT_QUEUE, "Q_NOTHING", "SUPERVISOR", OT_USER), NWE_NO_SUCH_PROPERTY);
    // MAIL_OPTIONS exists but is an item property, which takes no members.
    EXPECT_EQ(NWAddObjectToSet(conn_, "JOE", OT_USER, "MAIL_OPTIONS", "SUPERVISOR", OT_USER), NWE_PROPERTY_NOT_SET);

    nuint8 segment[NW_SEGMENT_SIZE];
    nuint8 more = 0, flags = 0;
    ASSERT_EQ(NWReadPropertyValue(conn_, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", 1, segment, &more, &flags), 0);
    EXPECT_EQ(flags, BF_SET);
    nuint32 member = 0;
    // A set's segment holds object IDs of four bytes each. The first is compared with the ID from
    // a scan without a swap, so both must use the same byte order.
    std::memcpy(&member, segment, 4);
    nuint32 supervisor = 0xFFFFFFFF;
    NWScanObject(conn_, "SUPERVISOR", OT_USER, &supervisor, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(member, supervisor);
}

TEST_F(BinderyTest, AccessLevelIsPerConnectionAndGuardsSetWrites) {
    use_network(std::string(kSmallNetwork) + "access SRV2 0x11\nbindery SRV2 queue LOWQ\n");
    ASSERT_EQ(NWGetDefaultConnectionID(&conn_), 0);
    nuint8 level = 0;
    ASSERT_EQ(NWGetBinderyAccessLevel(conn_, &level, nullptr), 0);
    EXPECT_EQ(level, 0x33);
    NWCONN_HANDLE srv2 = 0;
    ASSERT_EQ(NWAttachToFileServer("SRV2", 0, &srv2), 0);
    ASSERT_EQ(NWGetBinderyAccessLevel(srv2, &level, nullptr), 0);
    EXPECT_EQ(level, 0x11);
    // LOWQ exists on SRV2, so it is the level 0x11 that stops the write; the same kind of write
    // succeeds on SRV1, where the level is 0x33.
    EXPECT_EQ(NWAddObjectToSet(srv2, "LOWQ", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER),
              NWE_NO_PROPERTY_WRITE_PRIVILEGE);
}

TEST_F(BinderyTest, ReadLevelsHideObjectsAndPropertiesAboveTheConnection) {
    use_network(std::string(kSmallNetwork) +
                "bindery SRV2 user AL\n"
                "property SRV2 user AL OPEN item 01 security=0x31\n"
                "property SRV2 user AL OWNER item 02 security=0x32\n"
                "property SRV2 user AL SECRET item 03 security=0x33\n");
    NWCONN_HANDLE srv2 = 0;
    ASSERT_EQ(NWAttachToFileServer("SRV2", 0, &srv2), 0);
    auto read = [&](const char* property) {
        nuint8 segment[NW_SEGMENT_SIZE], more = 0, flags = 0;
        return NWReadPropertyValue(srv2, "AL", OT_USER, property, 1, segment, &more, &flags);
    };
    auto scan_properties = [&] {
        std::vector<std::string> names;
        // Each call starts a new scan, so one level's result does not depend on where the last one
        // stopped.
        nuint32 iteration = 0xFFFFFFFF;
        char name[NW_MAX_PROPERTY_NAME_LEN];
        while (NWScanProperty(srv2, "AL", OT_USER, "*", &iteration, name, nullptr, nullptr, nullptr, nullptr) == 0)
            names.push_back(name);
        return names;
    };
    auto scan_objects = [&] {
        std::vector<std::string> names;
        nuint32 id = 0xFFFFFFFF;
        char name[NW_MAX_OBJECT_NAME_LEN];
        while (NWScanObject(srv2, "*", OT_USER, &id, name, nullptr, nullptr, nullptr, nullptr) == 0) names.push_back(name);
        return names;
    };
    // The low digit of a property's security is the level needed to read it. With access 0x22,
    // OPEN (1) and OWNER (2) can be read and SECRET (3) cannot. A property out of reach is missing
    // from the scan, while reading it by name reports the lack of privilege.
    struct Level {
        const char* access;
        std::vector<std::string> objects, properties;
        NWCCODE open, owner, secret;
    } levels[] = {
        {"0x33", {"SUPERVISOR", "AL"}, {"OPEN", "OWNER", "SECRET"}, 0, 0, 0},
        {"0x22", {"SUPERVISOR", "AL"}, {"OPEN", "OWNER"}, 0, 0, NWE_NO_PROPERTY_READ_PRIVILEGE},
        {"0x11", {"SUPERVISOR", "AL"}, {"OPEN"}, 0, NWE_NO_PROPERTY_READ_PRIVILEGE, NWE_NO_PROPERTY_READ_PRIVILEGE},
        // Objects readable by logged-in connections only are not seen at all.
        {"0x00", {}, {}, NWE_NO_SUCH_OBJECT, NWE_NO_SUCH_OBJECT, NWE_NO_SUCH_OBJECT},
    };
    for (const Level& level : levels) {
        // Changes the level while srv2 stays attached: the same handle must follow each new level.
        ASSERT_EQ(nwnet::fixture_apply(std::string("access SRV2 ") + level.access + "\n", "level"), "");
        EXPECT_EQ(scan_objects(), level.objects) << level.access;
        EXPECT_EQ(scan_properties(), level.properties) << level.access;
        EXPECT_EQ(read("OPEN"), level.open) << level.access;
        EXPECT_EQ(read("OWNER"), level.owner) << level.access;
        EXPECT_EQ(read("SECRET"), level.secret) << level.access;
    }
}
