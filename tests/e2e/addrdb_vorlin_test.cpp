// vorlin against bindery networks made by nwnet: the records, messages and
// exit codes a supervisor meets, and what happens on rights, scan and write
// failures and on damaged MAIL_OPTIONS values.
#include "addrdb_network_builders_common.h"

namespace {

using addrdb_e2e::synonym;
using addrdb_e2e::synonym_header;
using Vorlin = addrdb_e2e::NetworkBuilder;

const std::string kBanner = "\nVorlin: Dorvane/Zoriel Synonym Database Builder\nTandril Mail administration suite.\n";
const std::string kUsage =
    "\n  Usage:  Vorlin <output_file> [search_pattern]\n"
    "     - output_file: the name of the Dorvane/Zoriel Synonym Database.\n"
    "     - search_pattern: an optional search limiter.\n\n"
    "  Vorlin always appends to the filename specified -  this allows\n"
    "  a single file to be put together for multiple servers.\n\n";

const char kUsers[] =
    "bindery SRV1 user JSMITH synonym=john.smith\n"
    "bindery SRV1 user MARY synonym=Mary.Jones\n"
    "bindery SRV1 user NOSYN\n"
    "bindery SRV1 user JANE synonym=jane.doe\n";

TEST_F(Vorlin, CollectsTheSynonymsOfTheDefaultServer) {
    network(kUsers);
    auto r = run("vorlin", {"SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kBanner + "\nCreating Zoriel Synonym Database 'SYN.DVN'...\n"
                               "Searching for * . . .\n"
                               "   User JSMITH, synonym john.smith\n"
                               "   User MARY, synonym Mary.Jones\n"
                               "   User JANE, synonym jane.doe\n"
                               "\n3 entries with synonyms found: merge-sorting...\n"
                               "Synonym Database SYN.DVN created successfully.\n");
    EXPECT_EQ(database(), synonym_header(true) + synonym("jane.doe", "JANE", "SRV1") +
                              synonym("john.smith", "JSMITH", "SRV1") + synonym("Mary.Jones", "MARY", "SRV1"));
    EXPECT_TRUE(tmp_empty());
}

TEST_F(Vorlin, PatternIsUpperCased) {
    network(kUsers);
    auto r = run("vorlin", {"SYN.DVN", "j*"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Searching for J* . . .\n"), std::string::npos);
    EXPECT_EQ(database(), synonym_header(true) + synonym("jane.doe", "JANE", "SRV1") +
                              synonym("john.smith", "JSMITH", "SRV1"));
}

TEST_F(Vorlin, TwoServersInOneDatabaseOrderedByServer) {
    network(std::string("server SRV2\n") + "bindery SRV1 user AL synonym=same\n"
            "bindery SRV2 user BO synonym=SAME\n" + "bindery SRV2 user CY synonym=other\n");
    options.env["NWNET"] = dir.file("net");
    ASSERT_EQ(run("vorlin", {"SYN.DVN"}).exit_code, 0);
    testsupport::write_file(dir.file("ws.txt"), "workstation server=SRV2\n");
    ASSERT_EQ(run("nwnet", {"load", dir.file("ws.txt")}).exit_code, 0);
    auto r = run("vorlin", {"SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\nAppending to file 'SYN.DVN'...\n"), std::string::npos);
    EXPECT_EQ(database(), synonym_header(true) + synonym("other", "CY", "SRV2") + synonym("same", "AL", "SRV1") +
                              synonym("SAME", "BO", "SRV2"));
}

TEST_F(Vorlin, MailOptionsValuesAsStored) {
    // JOE: a text item of 120 bytes puts the synonym into the second segment.
    // LONG: an 80-character synonym. BAD: an item of length 0 before the
    // synonym. PAST: a synonym item whose length runs past the value, into
    // the zero bytes after it: its text ends with the value.
    std::string long_text(120, 'N'), hex;
    auto to_hex = [](const std::string& bytes) {
        std::string out;
        char buf[3];
        for (unsigned char c : bytes) {
            std::snprintf(buf, sizeof buf, "%02X", c);
            out += buf;
        }
        return out;
    };
    auto item = [](int type, const std::string& data) {
        return std::string(1, static_cast<char>(type)) + static_cast<char>(data.size() + 2) + data;
    };
    std::string joe = item(1, long_text) + item(2, "xy") + item(4, "joe.second") + std::string(1, '\0');
    std::string bad = item(1, "B") + std::string("\x05\x00", 2) + item(4, "never");
    std::string past = item(1, "P") + std::string("\x04\xF0", 2) + "past.end";
    network("bindery SRV1 user JOE\nbindery SRV1 user LONG synonym=" + std::string(80, 's') +
            "\nbindery SRV1 user BAD\nbindery SRV1 user PAST\n"
            "property SRV1 user JOE MAIL_OPTIONS item " + to_hex(joe) + "\n"
            "property SRV1 user BAD MAIL_OPTIONS item " + to_hex(bad) + "\n"
            "property SRV1 user PAST MAIL_OPTIONS item " + to_hex(past) + "\n");
    auto r = run("vorlin", {"SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\n3 entries with synonyms found"), std::string::npos) << r.out;
    EXPECT_EQ(database(), synonym_header(true) + synonym("joe.second", "JOE", "SRV1") +
                              synonym("past.end", "PAST", "SRV1") + synonym(std::string(59, 's'), "LONG", "SRV1"));
}

TEST_F(Vorlin, CommandLineRightsAndNetworkFailures) {
    struct Case {
        const char* name;
        std::string fixture;             // "" : no network at all
        std::vector<std::string> args;
        int exit_code;
        std::string out, err;
    };
    const Case cases[] = {
        {"no argument", "", {}, 1, kBanner + kUsage, ""},
        // The client says once what is missing, before the program's own message.
        {"no network", "", {"SYN.DVN"}, 2, "",
         "NWNET: " + dir.file("net") + " is not a network made by nwnet\n" + kBanner + "\nError: NetWare not installed!\n"},
        {"not supervisor", "access SRV1 0x11\n", {"SYN.DVN"}, 3,
         kBanner + "\nYou must be SUPERVISOR-equivalent to use this program.\n", ""},
        {"object write only", "access SRV1 0x23\n", {"SYN.DVN"}, 3,
         kBanner + "\nYou must be SUPERVISOR-equivalent to use this program.\n", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.file("net"));
        if (!c.fixture.empty()) network(c.fixture);
        auto r = run("vorlin", c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_FALSE(testsupport::file_exists(dir.file("SYN.DVN"))) << c.name;
    }
}

// A scan cut short, by a damaged bindery record or index entry or by a
// failing call, found only some users: the build fails with its own exit
// code and the database keeps its old records (a run after the mend then
// adds each user once). The damage is named on stderr.
TEST_F(Vorlin, AScanCutShortLeavesTheDatabaseAsItWas) {
    struct Case {
        const char* what;
        const char* target;   // "record": MARY's record; "entry": her ID index entry; "": none
        std::string from, to;  // replaced in its text; to "/" makes it a directory
        const char* faults;
    } cases[] = {
        {"a failing scan call", "", "", "", "NWScanObject=0x89FF@3"},  // after SUPERVISOR and JSMITH
        {"record a directory", "record", "", "/", ""},
        {"record not JSON", "record", "", "{\"name\": ", ""},
        {"ID FFFFFFFF", "record", "\"id\": \"", "\"id\": \"FFFFFFFF\", \"was\": \"", ""},
        {"ID beyond 32 bits", "record", "\"id\": \"", "\"id\": \"FFFFFFFFFFFFFFFFFF\", \"was\": \"", ""},
        {"ID 0", "record", "\"id\": \"", "\"id\": \"00000000\", \"was\": \"", ""},
        {"ID empty", "record", "\"id\": \"", "\"id\": \"\", \"was\": \"", ""},
        {"ID not hex", "record", "\"id\": \"", "\"id\": \"1G\", \"was\": \"", ""},
        {"ID another user's", "record", "\"id\": \"", "\"id\": \"JSMITH\", \"was\": \"", ""},
        {"name another user's", "record", "\"name\": \"MARY\"", "\"name\": \"JANE\"", ""},
        {"type a group's", "record", "\"type\": 1", "\"type\": 2", ""},
        {"index entry a directory", "entry", "", "/", ""},
        {"index entry garbage", "entry", "", "zork\n", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.file("net"));
        std::filesystem::remove(dir.file("SYN.DVN"));
        options.env.erase("NWNET_FAULTS");
        network(kUsers);
        ASSERT_EQ(run("vorlin", {"SYN.DVN", "J*"}).exit_code, 0) << c.what;
        std::string old = database();
        ASSERT_EQ(old, synonym_header(true) + synonym("jane.doe", "JANE", "SRV1") + synonym("john.smith", "JSMITH", "SRV1"));

        std::string record = dir.file("net/bindery/SRV1/0001/MARY.json");
        std::string text = testsupport::read_file(record);
        std::string id = text.substr(text.find("\"id\": \"") + 7, 8);
        std::string jsmith = testsupport::read_file(dir.file("net/bindery/SRV1/0001/JSMITH.json"));
        std::string jsmith_id = jsmith.substr(jsmith.find("\"id\": \"") + 7, 8);
        std::string entry = dir.file("net/bindery/SRV1/ids/" + id.substr(0, 4) + "/" + id.substr(4, 2) + "/" + id);
        std::string target = std::string(c.target) == "record" ? record : std::string(c.target) == "entry" ? entry : "";
        if (!target.empty()) {
            std::string damaged = testsupport::read_file(target);
            if (c.from.empty()) {
                damaged = c.to;
            } else {
                size_t at = damaged.find(c.from);
                ASSERT_NE(at, std::string::npos) << c.what << "\n" << damaged;
                std::string to = c.to;
                if (to.find("JSMITH") != std::string::npos) to.replace(to.find("JSMITH"), 6, jsmith_id);
                damaged.replace(at, c.from.size(), to);
            }
            std::filesystem::remove(target);
            if (damaged == "/") std::filesystem::create_directories(target + "/inside");
            else testsupport::write_file(target, damaged);
        }
        if (*c.faults) options.env["NWNET_FAULTS"] = c.faults;

        auto r = run("vorlin", {"SYN.DVN"});
        EXPECT_EQ(r.exit_code, 2) << c.what << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.find("   User JSMITH, synonym john.smith\n"
                               "Error scanning the bindery (0x89FF): the database keeps its old records.\n") !=
                    std::string::npos)
            << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("MARY"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("merge-sorting"), std::string::npos) << c.what;
        EXPECT_EQ(r.out.find("successfully"), std::string::npos) << c.what;
        if (!target.empty()) {
            // The record the damage is in: the entry, or the record it leads to.
            bool named = r.err.find("NWNET: damaged record " + target + ": ") != std::string::npos ||
                         r.err.find("NWNET: damaged record " + entry + ": ") != std::string::npos;
            EXPECT_TRUE(named) << c.what << "\n" << r.err;
        }
        EXPECT_EQ(database(), old) << c.what;
        EXPECT_TRUE(work_files().empty()) << c.what;
        EXPECT_TRUE(tmp_empty()) << c.what;
    }
}

// A scan goes in ID order across the bindery's ID index however far apart
// the IDs lie, and a bindery without an index (made before there was one)
// gets one from its records.
TEST_F(Vorlin, ScansInIdOrderAcrossTheIndexAndWithoutOne) {
    network("bindery SRV1 user E id=FFFFFFFE synonym=e\n"
            "bindery SRV1 user C id=01010000 synonym=c\n"
            "bindery SRV1 user A id=010000FF synonym=a\n"
            "bindery SRV1 user D id=02000000 synonym=d\n"
            "bindery SRV1 user B id=01000100 synonym=b\n");
    const std::string found = "   User A, synonym a\n   User B, synonym b\n   User C, synonym c\n"
                              "   User D, synonym d\n   User E, synonym e\n";
    for (bool indexed : {true, false}) {
        if (!indexed) std::filesystem::remove_all(dir.file("net/bindery/SRV1/ids"));
        std::filesystem::remove(dir.file("SYN.DVN"));
        auto r = run("vorlin", {"SYN.DVN"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find(found), std::string::npos) << indexed << "\n" << r.out;
        EXPECT_EQ(r.err, "") << indexed;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("net/bindery/SRV1/ids")));
}

TEST_F(Vorlin, WriteFailureEndsTheRun) {
    network(kUsers);
    options.env["DOSFS_FAULTS"] = "write:3:29";  // the header, a record, then this one
    auto r = run("vorlin", {"SYN.DVN"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(r.out.find("   User JSMITH, synonym john.smith\nError writing to file!\n"), std::string::npos) << r.out;
    // The run's records never reached the database: it holds what it held.
    EXPECT_EQ(database(), synonym_header(true));
    EXPECT_TRUE(work_files().empty());
}

TEST_F(Vorlin, RefusesAFileThatIsNoSynonymDatabase) {
    network(kUsers);
    testsupport::write_file(dir.file("SYN.DVN"), "some other file");
    auto r = run("vorlin", {"SYN.DVN"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("is not a synonym database"), std::string::npos);
    EXPECT_EQ(database(), "some other file");
}

}  // namespace
