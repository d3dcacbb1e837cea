// Object IDs: the counter hands out no ID an object holds, and the ID
// indexes lead only to the object whose record carries the ID.
#include <filesystem>

#include "network_fixture.h"
#include "platform/netware/bindery.h"
#include "platform/netware/store.h"

namespace {

uint32_t counter_in(const std::string& net) {
    return static_cast<uint32_t>(std::stoul(testsupport::read_file(net + "/next-id"), nullptr, 16));
}

}  // namespace

class ObjectIdsTest : public NetworkTest {
protected:
    // Sets the counter file; the block this process holds is given up.
    void set_counter(uint32_t next) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X\n", next);
        testsupport::write_file(net_dir() + "/next-id", hex);
        nwsim::store_forget_ids();
    }
    uint32_t bindery_id(const char* name, uint16_t type) {
        for (const auto& object : nwsim::bindery_objects("SRV1"))
            if (object.name == name && object.type == type) return object.id;
        ADD_FAILURE() << name;
        return 0;
    }
};

// A counter behind an ID in use, NDS or bindery only, moves past the
// highest ID in use; a counter ahead of every ID is used as it is.
TEST_F(ObjectIdsTest, AStaleCounterMovesPastTheHighestIdInUse) {
    uint32_t queue = bindery_id("MAILQ", 3);
    uint32_t highest = 0;
    for (const auto& object : nwsim::bindery_objects("SRV1")) highest = std::max(highest, object.id);
    for (const auto& entry : std::filesystem::directory_iterator(net_dir() + "/ids"))
        highest = std::max(highest, static_cast<uint32_t>(std::stoul(entry.path().filename().string(), nullptr, 16)));
    for (uint32_t stale : {0x01000001u, 0x01000025u, queue}) {
        set_counter(stale);
        uint32_t id = nwsim::store_allocate_id();
        EXPECT_EQ(id, highest + 1) << std::hex << stale;
        EXPECT_GT(counter_in(net_dir()), id) << std::hex << stale;
        EXPECT_EQ(nwsim::store_allocate_id(), id + 1) << std::hex << stale;  // the rest of the block follows
    }
    set_counter(0x02000000);
    EXPECT_EQ(nwsim::store_allocate_id(), 0x02000000u);
    // Near the end of the IDs, a stale counter whose IDs ahead are spent hands out none.
    set_counter(0x01000001);
    ASSERT_TRUE(nwsim::id_index_set(0xFFFFFFFE, nwsim::Dn{}));
    EXPECT_EQ(nwsim::store_allocate_id(), 0u);
}

// What an NDS index entry leads to, by what it holds.
TEST_F(ObjectIdsTest, AnIndexEntryLeadsOnlyToTheObjectCarryingItsId) {
    struct Case {
        const char* entry;  // nullptr: a directory
        int32_t rc;
    } cases[] = {
        {"CN=JOE.OU=SALES.O=ACME\n", 0},
        // A sound object of another ID: the index is made again, JOE found.
        {"CN=ANN.OU=SALES.O=ACME\n", 0},
        {"[Root]\n", 0},
        {"", ERR_STORE_FAILURE},
        {"JOE.SALES.ACME\n", ERR_STORE_FAILURE},
        {"OU=JOE.OU=SALES.O=ACME\n", ERR_STORE_FAILURE},
        {nullptr, ERR_STORE_FAILURE},
        {"CN=JOE.OU=NOWHERE.O=ACME\n", ERR_STORE_FAILURE},
        {"CN=GHOST.OU=SALES.O=ACME\n", ERR_NO_SUCH_ENTRY},  // its writer died before the record
    };
    std::string entry = net_dir() + "/ids/01000025";
    for (const Case& c : cases) {
        nwsim_client_reset();   // each case in a process of its own
        std::filesystem::remove_all(entry);
        if (c.entry) testsupport::write_file(entry, c.entry);
        else std::filesystem::create_directory(entry);
        nwsim::ObjectRecord record;
        EXPECT_EQ(nwsim::id_index_find(0x01000025, record), c.rc) << (c.entry ? c.entry : "a directory");
        if (c.rc == 0) {
            EXPECT_EQ(nwsim::dn_format(record.dn, true), "JOE.SALES.ACME");
        }
    }
    std::filesystem::remove_all(entry);
    nwsim::ObjectRecord record;
    EXPECT_EQ(nwsim::id_index_find(0x01000025, record), ERR_NO_SUCH_ENTRY);
}

// A bindery scan ends with NWE_FAILURE at a damaged index entry, and passes
// over an entry whose record was never written.
TEST_F(ObjectIdsTest, ABinderyScanEndsAtADamagedEntry) {
    use_network(std::string(kSmallNetwork) + "bindery SRV1 user ZED\n");
    NWCONN_HANDLE conn = 0;
    ASSERT_EQ(NWGetDefaultConnectionID(&conn), 0);
    std::string entry = net_dir() + "/bindery/SRV1/ids/0100/00/01000025";
    auto scan = [&](std::vector<std::string>& names) {
        nuint32 id = 0xFFFFFFFF;
        char name[NW_MAX_OBJECT_NAME_LEN];
        NWCCODE rc;
        while ((rc = NWScanObject(conn, "*", OT_USER, &id, name, nullptr, nullptr, nullptr, nullptr)) == 0)
            names.push_back(name);
        return rc;
    };
    std::vector<std::string> names;
    EXPECT_EQ(scan(names), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(names, (std::vector<std::string>{"SUPERVISOR", "JOE", "ZED"}));
    // An entry of a sound record of another ID is mended from the records.
    testsupport::write_file(entry, "0001/ZED.json\n");
    names.clear();
    EXPECT_EQ(scan(names), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(names, (std::vector<std::string>{"SUPERVISOR", "JOE", "ZED"}));
    EXPECT_EQ(testsupport::read_file(entry), "0001/JOE.json\n");
    for (const char* text : {"zork\n", "0001/../../x.json\n", ""}) {
        testsupport::write_file(entry, text);
        names.clear();
        EXPECT_EQ(scan(names), NWE_FAILURE) << text;
        EXPECT_EQ(names, std::vector<std::string>{"SUPERVISOR"}) << text;
    }
    testsupport::write_file(entry, "0001/GHOST.json\n");
    names.clear();
    EXPECT_EQ(scan(names), NWE_NO_SUCH_OBJECT);
    EXPECT_EQ(names, (std::vector<std::string>{"SUPERVISOR", "ZED"}));
}
