// Object IDs end to end: nwnet never hands out an ID an object holds, even
// from a counter set back, and an ID index entry (NDS or bindery) leads only
// to the object whose record carries that ID; a damaged one is named and
// followed nowhere, so no user's mail goes to another.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "nw_network.h"

namespace {

using e2e::NwNetwork;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const char* const kIdNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
dir SRV1/SYS:USERS\JOE\KOLVA
bindery SRV1 user JOE id=01000025 nds=JOE.SALES.ACME maildir
file SRV1/SYS:MAIL\1000025\0001.QZM "for joe"
file SRV1/SYS:MAIL\1000025\0002.QZM "for joe too"
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
dir SRV1/SYS:USERS\ANN\KOLVA
bindery SRV1 user ANN id=01000030 nds=ANN.SALES.ACME maildir
bindery SRV1 user OLD
)";

// The IDs the records carry: what objects hold, whatever the indexes say.
std::set<std::string> ids_held(const std::string& net) {
    std::set<std::string> ids;
    std::regex id_field("\"id\": \"([0-9A-F]{8})\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(net)) {
        std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        if (contains(path, "/trustees/")) continue;  // trustee lists name IDs, they hold none
        std::string text = testsupport::read_file(path);
        for (std::sregex_iterator it(text.begin(), text.end(), id_field), end; it != end; ++it) ids.insert((*it)[1]);
    }
    return ids;
}

std::string id_of(const std::string& record_text) {
    std::smatch found;
    return std::regex_search(record_text, found, std::regex("\"id\": \"([0-9A-F]{8})\"")) ? found[1].str() : "";
}

testsupport::RunResult load(const NwNetwork& net, const std::string& statements) {
    testsupport::write_file(net.work() + "/more.txt", statements);
    return net.run("nwnet", {"load", net.work() + "/more.txt"});
}

}  // namespace

// A counter set back to an ID in use (the root's, SUPERVISOR's bindery ID,
// a user's) goes on past the highest ID in use: the new object, NDS or
// bindery, gets an ID no object holds, and the index keeps its entries.
TEST(ObjectIds, AStaleCounterNeverHandsOutAnIdInUse) {
    struct Case {
        const char* what;
        std::string counter;  // "SUPERVISOR": that bindery object's ID
    } cases[] = {
        {"the root's ID", "01000001"},
        {"SUPERVISOR's bindery ID", "SUPERVISOR"},
        {"JOE's ID (NDS and bindery)", "01000025"},
        {"a bindery-only user's ID", "OLD"},
        {"the first ID, short", "1000001"},
    };
    for (const Case& c : cases) {
        for (const char* statement : {"user NEWGUY.ACME\n", "bindery SRV1 user NEWGUY\n"}) {
            NwNetwork net(kIdNetwork);
            std::string where = std::string(c.what) + ", " + statement;
            std::string counter = c.counter;
            if (counter == "SUPERVISOR" || counter == "OLD")
                counter = id_of(net.record("bindery/SRV1/0001/" + counter + ".json"));
            ASSERT_EQ(counter.size() == 8 || counter == "1000001", true) << where;
            std::set<std::string> before = ids_held(net.dir());
            std::string root_entry = net.record("ids/01000001");
            testsupport::write_file(net.dir() + "/next-id", counter + "\n");

            auto r = load(net, statement);
            EXPECT_EQ(r.exit_code, 0) << where << "\n" << r.err;
            std::string record = contains(statement, "bindery") ? "bindery/SRV1/0001/NEWGUY.json" : "nds/ACME/NEWGUY.json";
            std::string id = id_of(net.record(record));
            ASSERT_EQ(id.size(), 8u) << where;
            EXPECT_EQ(before.count(id), 0u) << where << ": NEWGUY got " << id << ", held already";
            EXPECT_EQ(net.record("ids/01000001"), root_entry) << where;
            EXPECT_GT(std::stoul(net.record("next-id"), nullptr, 16), std::stoul(id, nullptr, 16)) << where;
            // Every ID is held once.
            std::set<std::string> after = ids_held(net.dir());
            EXPECT_EQ(after.size(), before.size() + 1) << where;
        }
    }
}

// Without the counter and the ID index a counter cannot be told: no ID is
// handed out, rather than the first one again.
TEST(ObjectIds, NoCounterAndNoIndexHandOutNoId) {
    for (const char* statement : {"user NEWGUY.ACME\n", "bindery SRV1 user NEWGUY\n"}) {
        NwNetwork net(kIdNetwork);
        std::filesystem::remove(net.dir() + "/next-id");
        std::filesystem::remove_all(net.dir() + "/ids");
        auto r = load(net, statement);
        EXPECT_EQ(r.exit_code, 1) << statement << r.err;   // damage, not a bad line
        EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + net.dir() + "/next-id: missing while objects have IDs"))
            << statement << r.err;
        EXPECT_EQ(net.record("nds/ACME/NEWGUY.json"), "") << statement;
        EXPECT_EQ(net.record("bindery/SRV1/0001/NEWGUY.json"), "") << statement;
    }
}

// An NDS ID index entry that does not name the object carrying its ID is
// damaged: tulven gets no NDS name for JOE, the entry is named once, and no
// mail goes to the object it names. An entry whose object was never written
// (its writer died) is no object, and not damage. One that names a sound
// object of another ID is index damage: named, the index is made again from
// the records, and JOE is found.
TEST(ObjectIds, AnNdsIndexEntryLeadsOnlyToTheObjectCarryingItsId) {
    for (const char* entry_text : {"CN=ANN.OU=SALES.O=ACME\n", "[Root]\n"}) {
        NwNetwork net(kIdNetwork);
        std::string entry = net.dir() + "/ids/01000025";
        testsupport::write_file(entry, entry_text);
        auto r = net.run("tulven", {"JOE"});
        EXPECT_TRUE(contains(r.out, "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n")) << entry_text << r.out;
        EXPECT_EQ(count_of(r.err, "NWNET: damaged index entry " + entry + ": "), 1u) << entry_text << r.err;
        EXPECT_EQ(count_of(r.err, "NWNET: damaged record"), 0u) << entry_text << r.err;
        EXPECT_EQ(testsupport::read_file(entry), "CN=JOE.OU=SALES.O=ACME\n");
    }
    struct Case {
        const char* what;
        const char* entry;  // nullptr: a directory
        bool damaged;
    } cases[] = {
        {"empty", "", true},
        {"a directory", nullptr, true},
        {"garbage", "zork\x1b[2J\n", true},
        {"a typeless name", "JOE.SALES.ACME\n", true},
        {"two names", "CN=JOE.OU=SALES.O=ACME\nCN=ANN.OU=SALES.O=ACME\n", true},
        {"an object outside the tree", "CN=JOE.OU=GONE.O=NOWHERE\n", true},
        {"an object never written", "CN=GHOST.OU=SALES.O=ACME\n", false},
    };
    for (const Case& c : cases) {
        NwNetwork net(kIdNetwork);
        std::string entry = net.dir() + "/ids/01000025";
        std::filesystem::remove(entry);
        if (c.entry) testsupport::write_file(entry, c.entry);
        else std::filesystem::create_directories(entry + "/inside");
        auto r = net.run("tulven", {"JOE"});
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_TRUE(contains(r.out, "Bindery user 'JOE' - unable to get NDS username.\n")) << c.what << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "Copying")) << c.what;
        EXPECT_EQ(count_of(r.err, "NWNET: damaged record " + entry + ": "), c.damaged ? 1u : 0u) << c.what << "\n" << r.err;
        EXPECT_FALSE(contains(r.err, "\x1b")) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA"))) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA"))) << c.what;
        if (!c.entry) {
            EXPECT_TRUE(std::filesystem::is_directory(entry + "/inside")) << c.what;  // left for a person
        }
    }
}

// A record whose ID the index gives another object is damaged: its name
// maps to no ID (ornell would grant the other object rights on its
// mailbox), and its own ID's entry leads nowhere.
TEST(ObjectIds, ARecordCarryingAnotherObjectsIdIsDamaged) {
    NwNetwork net(kIdNetwork);
    std::string ann = net.dir() + "/nds/ACME/SALES/ANN.json";
    std::string text = testsupport::read_file(ann);
    size_t at = text.find("\"id\": \"01000030\"");
    ASSERT_NE(at, std::string::npos) << text;
    testsupport::write_file(ann, text.replace(at, 16, "\"id\": \"01000025\""));

    auto ornell = net.run("ornell", {"ANN.SALES.ACME"});
    EXPECT_TRUE(contains(ornell.err, "NWNET: damaged record " + ann + ": \"id\" is not the ID the index has for it"))
        << ornell.err;
    std::string trustees = net.record("trustees/SRV1/SYS/USERS/ANN/KOLVA/#trustees.json") +
                           net.record("trustees/SRV1/SYS/USERS/ANN/#trustees.json");
    EXPECT_FALSE(contains(trustees, "01000025")) << trustees;

    auto tulven = net.run("tulven", {"*"});
    EXPECT_TRUE(contains(tulven.out, "Bindery user 'ANN' - unable to get NDS username.\n")) << tulven.out;
    EXPECT_TRUE(contains(tulven.err, "NWNET: damaged record " + net.dir() + "/ids/01000030: ")) << tulven.err;
    // JOE's entry still leads to JOE.
    EXPECT_TRUE(contains(tulven.out, "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n")) << tulven.out;
}

// A damaged entry of the bindery's ID index is named and ends the scan: it
// neither drops a user silently nor leads to another user's record. An
// entry whose record was never written is passed over. One that leads to
// another user's sound record is index damage: named, the index is made
// again from the records, and the scan goes on whole.
TEST(ObjectIds, ABinderyIndexEntryLeadsOnlyToTheObjectCarryingItsId) {
    {
        NwNetwork net(kIdNetwork);
        std::string entry = net.dir() + "/bindery/SRV1/ids/0100/00/01000025";
        testsupport::write_file(entry, "0001/ANN.json\n");
        auto r = net.run("tulven", {"*"});
        EXPECT_EQ(count_of(r.err, "NWNET: damaged index entry " + entry + ": "), 1u) << r.err;
        EXPECT_EQ(count_of(r.err, "NWNET: damaged record"), 0u) << r.err;
        EXPECT_TRUE(contains(r.out, "Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "Bindery user 'ANN'")) << r.out;
        EXPECT_EQ(testsupport::read_file(entry), "0001/JOE.json\n");
    }
    struct Case {
        const char* what;
        const char* entry;  // nullptr: a directory; "LOOP": a link to itself
        bool damaged;
    } cases[] = {
        {"a link to itself", "LOOP", true},
        {"empty", "", true},
        {"a directory", nullptr, true},
        {"garbage", "zork\n", true},
        {"out of the server's directory", "0001/../../../nds.json\n", true},
        {"an absolute path", "/etc/passwd\n", true},
        {"a record never written", "0001/GHOST.json\n", false},
    };
    for (const Case& c : cases) {
        NwNetwork net(kIdNetwork);
        std::string entry = net.dir() + "/bindery/SRV1/ids/0100/00/01000025";
        ASSERT_TRUE(testsupport::file_exists(entry));
        std::filesystem::remove(entry);
        if (c.entry && std::string(c.entry) == "LOOP") std::filesystem::create_symlink("01000025", entry);
        else if (c.entry) testsupport::write_file(entry, c.entry);
        else std::filesystem::create_directories(entry + "/inside");
        auto r = net.run("tulven", {"*"});
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(count_of(r.err, "NWNET: damaged record " + entry + ": "), c.damaged ? 1u : 0u) << c.what << "\n" << r.err;
        EXPECT_FALSE(contains(r.out, "Bindery user 'JOE'")) << c.what;
        // The scan ends at the damage: ANN, after JOE, is not reached.
        EXPECT_EQ(contains(r.out, "Bindery user 'ANN'"), !c.damaged) << c.what << "\n" << r.out;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA")),
                                std::filesystem::directory_iterator()),
                  0)
            << c.what;
    }
}

// A check for IDs in use sees every bindery object, also in a server whose
// ID index was removed: the index is made again first, so a new object
// never gets a bindery user's ID, and tulven never gives that user's mail
// to it. While a record of that bindery is damaged no index is made
// without it, and no ID is handed out.
TEST(ObjectIds, ABinderyWithoutItsIndexStillHoldsItsIds) {
    const std::string old2 = "bindery SRV1 user OLD2 id=01000050 maildir\n"
                             "file SRV1/SYS:MAIL\\1000050\\0001.QZM \"for old2\"\n";
    struct Case {
        const char* what;
        const char* statement;
        const char* record;  // the new object's
        bool damaged;        // JOE's bindery record is not JSON
    } cases[] = {
        {"an NDS user", "user EVE.SALES.ACME home=SRV1/SYS:USERS\\EVE\ndir SRV1/SYS:USERS\\EVE\\KOLVA\n",
         "nds/ACME/SALES/EVE.json", false},
        {"a bindery user", "bindery SRV1 user EVE\n", "bindery/SRV1/0001/EVE.json", false},
        {"an NDS user, a bindery record damaged", "user EVE.SALES.ACME\n", "nds/ACME/SALES/EVE.json", true},
    };
    for (const Case& c : cases) {
        NwNetwork net(std::string(kIdNetwork) + old2);
        std::set<std::string> before = ids_held(net.dir());
        ASSERT_EQ(before.count("01000050"), 1u) << c.what;
        std::filesystem::remove_all(net.dir() + "/bindery/SRV1/ids");
        testsupport::write_file(net.dir() + "/next-id", "01000050\n");
        std::string joe = net.dir() + "/bindery/SRV1/0001/JOE.json";
        if (c.damaged) testsupport::write_file(joe, "{ not json");

        auto r = load(net, c.statement);
        std::string id = id_of(net.record(c.record));
        if (c.damaged) {
            EXPECT_NE(r.exit_code, 0) << c.what;
            EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + joe + ": not JSON")) << c.what << "\n" << r.err;
            EXPECT_EQ(id, "") << c.what;
            EXPECT_FALSE(std::filesystem::exists(net.dir() + "/bindery/SRV1/ids")) << c.what;
            continue;
        }
        EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.err;
        ASSERT_EQ(id.size(), 8u) << c.what;
        EXPECT_EQ(before.count(id), 0u) << c.what << ": EVE got " << id << ", held already";
        EXPECT_TRUE(testsupport::file_exists(net.dir() + "/bindery/SRV1/ids/0100/00/01000050")) << c.what;

        auto tulven = net.run("tulven", {"OLD2"});
        EXPECT_EQ(tulven.exit_code, 1) << c.what;
        EXPECT_TRUE(contains(tulven.out, "Bindery user 'OLD2' - unable to get NDS username.\n")) << c.what << tulven.out;
        EXPECT_FALSE(contains(tulven.out, "Copying")) << c.what;
        if (std::filesystem::exists(net.volume("SRV1", "SYS", "USERS/EVE/KOLVA"))) {
            EXPECT_TRUE(std::filesystem::is_empty(net.volume("SRV1", "SYS", "USERS/EVE/KOLVA"))) << c.what;
        }
    }
}
