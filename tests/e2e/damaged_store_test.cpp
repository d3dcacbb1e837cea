// A damaged network store: records with fields of the wrong type, or that
// are not JSON. Every program that reads such a record names it on stderr
// and fails as it fails for a missing record, never aborts; nwnet dump
// names it, shows the rest and fails.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include <sys/stat.h>

#include "nw_network.h"

namespace {

const char* const kNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
bindery SRV1 user JOE nds=JOE.SALES.ACME synonym=joe maildir
)";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Replaces the first occurrence of from in a record's text.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    std::string out = text;
    size_t at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
}

struct Damage {
    const char* what;
    const char* record;   // relative to the network
    const char* from;     // replaced in the record's text ("" replaces the whole text)
    const char* to;
    const char* readers;  // the programs that need the record and must name it
};

const Damage kDamages[] = {
    {"name context a number", "workstation.json", "\"name_context\": \"OU=SALES.O=ACME\"", "\"name_context\": 5",
     "ornell veskar tulven nwnet"},
    {"access level a text", "workstation.json", "\"access\": {}", "\"access\": {\"SRV1\": \"high\"}",
     "ornell veskar tulven nwnet"},
    {"e-mail value a number", "nds/ACME/SALES/JOE.json", "\"attributes\": {", "\"attributes\": {\"Email address\": [7],",
     "ornell veskar tulven nwnet"},
    {"full name an object", "nds/ACME/SALES/JOE.json", "\"attributes\": {", "\"attributes\": {\"Full Name\": [{}],",
     "ornell veskar tulven nwnet"},
    // A record naming another place would make the tree a loop.
    {"user record naming the root", "nds/ACME/SALES/JOE.json", "\"dn\": \"CN=JOE.OU=SALES.O=ACME\"",
     "\"dn\": \"[Root]\"", "ornell veskar tulven nwnet"},
    {"organization's name a number", "nds/ACME.json", "\"dn\": \"O=ACME\"", "\"dn\": 5", "nwnet"},
    {"server's volumes a list", "servers/SRV1.json", "\"volumes\": {", "\"volumes\": [{", "ornell tulven nwnet"},
    {"bindery name a number", "bindery/SRV1/0001/JOE.json", "\"name\": \"JOE\"", "\"name\": 5", "tulven nwnet"},
    // FFFFFFFF would start a bindery scan again; a longer one is no 32-bit ID.
    {"bindery ID FFFFFFFF", "bindery/SRV1/0001/JOE.json", "\"id\": \"", "\"id\": \"FFFFFFFF\", \"was\": \"",
     "tulven nwnet"},
    {"bindery ID beyond 32 bits", "bindery/SRV1/0001/JOE.json", "\"id\": \"",
     "\"id\": \"FFFFFFFFFFFFFFFFFF\", \"was\": \"", "tulven nwnet"},
    {"network record garbage", "network.json", "", "{\"tree\": [[[[\x1b[2J", "ornell veskar tulven nwnet"},
};

struct Program {
    const char* name;
    std::vector<std::string> args;
};

const Program kPrograms[] = {
    {"ornell", {"JOE.SALES.ACME"}},
    {"veskar", {"SALES.ACME", "SYN.DVN"}},
    {"tulven", {"JOE"}},
    {"nwnet", {"dump"}},
};

}  // namespace

TEST(DamagedStore, EveryProgramNamesTheRecordAndFailsWithoutAborting) {
    for (const Damage& d : kDamages) {
        e2e::NwNetwork net(kNetwork);
        std::string text = net.record(d.record);
        ASSERT_FALSE(text.empty()) << d.record;
        text = std::string(d.from).empty() ? std::string(d.to) : edited(text, d.from, d.to);
        testsupport::write_file(net.dir() + "/" + d.record, text);
        for (const Program& p : kPrograms) {
            auto result = net.run(p.name, p.args);
            std::string where = std::string(d.what) + ", " + p.name;
            EXPECT_NE(result.exit_code, -1) << where << "\n" << result.err;  // no abort, no crash signal
            EXPECT_FALSE(contains(result.err, "terminate called")) << where;
            EXPECT_FALSE(contains(result.err, "\x1b")) << where;  // the record's bytes are shown escaped
            bool reader = contains(std::string(" ") + d.readers + " ", std::string(" ") + p.name + " ");
            EXPECT_EQ(contains(result.err, "damaged record"), reader) << where << "\n" << result.err;
            // A program that met the record names it and made no mailbox with it.
            if (contains(result.err, "damaged record")) {
                EXPECT_TRUE(contains(result.err, d.record)) << where << "\n" << result.err;
                if (std::string(p.name) == "ornell") {
                    EXPECT_EQ(result.exit_code, 0) << where << "\n" << result.out;
                }
                if (std::string(p.name) == "veskar") {
                    EXPECT_NE(result.exit_code, 0) << where << "\n" << result.out;
                }
            }
        }
        // The dump names the record, goes on to the rest and fails.
        auto dump = net.run("nwnet", {"dump"});
        EXPECT_TRUE(contains(dump.err, "damaged record") || contains(dump.err, "not a network made by nwnet"))
            << d.what << "\n" << dump.err;
        if (std::string(d.record) != "network.json") {
            EXPECT_EQ(dump.exit_code, 1) << d.what;
            EXPECT_TRUE(contains(dump.out, "Servers")) << d.what;
        }
        // The damaged record is left as it was, for a person to mend.
        EXPECT_EQ(net.record(d.record), text) << d.what;
    }
}

// A container whose record is missing while the objects it holds are there
// hides nothing: every scan that reaches it names it and fails, rather than
// reporting fewer objects than the records hold. The builder keeps the old
// database; the dump shows the rest and fails.
TEST(DamagedStore, AContainerWithoutItsRecordIsNamedByEveryScan) {
    e2e::NwNetwork net(std::string(kNetwork) + "user ANN.SALES.ACME email=SMTP:ann@acme.example\n"
                                               "ou NORTH.SALES.ACME\nuser BOB.NORTH.SALES.ACME\n");
    auto sound = net.run("veskar", {"ACME", "V.DVN", "SUB"});
    ASSERT_EQ(sound.exit_code, 0) << sound.out << sound.err;
    const std::string database = testsupport::read_file(net.work() + "/V.DVN");
    const std::string record = net.dir() + "/nds/ACME/SALES.json";
    ASSERT_TRUE(std::filesystem::remove(record));
    const std::string named = "damaged record " + record + ": missing while the objects it holds are there";

    auto veskar = net.run("veskar", {"ACME", "V.DVN", "SUB"});
    EXPECT_NE(veskar.exit_code, 0) << veskar.out;
    EXPECT_TRUE(contains(veskar.err, named)) << veskar.err;
    EXPECT_FALSE(contains(veskar.out, "successfully")) << veskar.out;
    EXPECT_EQ(testsupport::read_file(net.work() + "/V.DVN"), database);

    auto ornell = net.run("ornell", {"-s", "ACME", "-r"});
    EXPECT_TRUE(contains(ornell.err, named)) << ornell.out << ornell.err;

    auto dump = net.run("nwnet", {"dump"});
    EXPECT_EQ(dump.exit_code, 1);
    EXPECT_TRUE(contains(dump.err, named)) << dump.err;
    EXPECT_TRUE(contains(dump.out, "Servers")) << dump.out;
    EXPECT_TRUE(std::filesystem::is_directory(net.dir() + "/nds/ACME/SALES/NORTH"));  // left for a person
}

// A directory where a record should be is a damaged record, not a missing
// object: the programs that need it name it as they name any damaged record.
TEST(DamagedStore, ADirectoryWhereARecordShouldBeIsNamedAsDamaged) {
    struct Case {
        const char* record;
        const char* readers;
    } cases[] = {
        {"nds/ACME/SALES/JOE.json", "ornell veskar nwnet"},
        {"bindery/SRV1/0001/JOE.json", "tulven nwnet"},
    };
    for (const Case& c : cases) {
        e2e::NwNetwork net(kNetwork);
        std::string path = net.dir() + "/" + c.record;
        ASSERT_TRUE(std::filesystem::remove(path)) << path;
        std::filesystem::create_directories(path + "/inside");
        for (const Program& p : kPrograms) {
            if (!contains(std::string(" ") + c.readers + " ", std::string(" ") + p.name + " ")) continue;
            auto result = net.run(p.name, p.args);
            std::string where = std::string(c.record) + ", " + p.name;
            EXPECT_NE(result.exit_code, -1) << where;
            EXPECT_TRUE(contains(result.err, "damaged record " + path)) << where << "\n" << result.err;
            if (std::string(p.name) == "veskar") {
                EXPECT_NE(result.exit_code, 0) << where << "\n" << result.out;
                EXPECT_TRUE(contains(result.out, "the NDS search failed")) << where << "\n" << result.out;
            }
        }
        EXPECT_TRUE(std::filesystem::is_directory(path + "/inside")) << c.record;  // left for a person
    }
}

TEST(DamagedStore, WithoutANetworkTheProgramsSaySoOnce) {
    testsupport::TempDir empty;
    testsupport::write_file(empty.file("not-a-network/readme"), "x");
    struct Case {
        const char* what;
        bool set;
        std::string value;
        const char* message;
    } cases[] = {
        {"unset", false, "", "NWNET is not set: no network\n"},
        {"empty", true, "", "NWNET is not set: no network\n"},
        {"a directory without a network", true, empty.file("not-a-network"), "is not a network made by nwnet\n"},
    };
    for (const Case& c : cases) {
        for (const char* program : {"ornell", "tulven", "veskar"}) {
            testsupport::RunOptions options;
            if (c.set) options.env["NWNET"] = c.value;
            else options.unset_env.push_back("NWNET");
            std::vector<std::string> argv{testsupport::bin_path(program), "JOE"};
            if (std::string(program) == "veskar") argv = {testsupport::bin_path(program), "ACME", empty.file("SYN.DVN")};
            auto result = testsupport::run_program(argv, options);
            std::string where = std::string(c.what) + ", " + program;
            EXPECT_NE(result.exit_code, -1) << where;
            size_t first = result.err.find(c.message);
            EXPECT_NE(first, std::string::npos) << where << "\n" << result.err;
            if (first != std::string::npos) {
                EXPECT_EQ(result.err.find(c.message, first + 1), std::string::npos) << where << ": said once";
            }
        }
    }
}

namespace {

// What a store file that is no record can be in a record's place.
enum class NoRecord { Fifo, LinkToZero, TooLarge, LinkLoop };

struct NoRecordKind {
    const char* what;
    NoRecord kind;
    const char* problem;  // as the programs name it
};

const NoRecordKind kNoRecords[] = {
    {"a FIFO", NoRecord::Fifo, "not a regular file (a FIFO, a device or a socket)"},
    {"a link to /dev/zero", NoRecord::LinkToZero, "not a regular file (a FIFO, a device or a socket)"},
    {"a file of 80 MB", NoRecord::TooLarge, "larger than any record (over 67108864 bytes)"},
    {"a link to itself", NoRecord::LinkLoop, "a loop of links"},
};

void put_no_record(const std::string& path, NoRecord kind) {
    std::filesystem::remove(path);
    switch (kind) {
    case NoRecord::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
    case NoRecord::LinkToZero: std::filesystem::create_symlink("/dev/zero", path); break;
    case NoRecord::TooLarge:
        testsupport::write_file(path, "{}");
        std::filesystem::resize_file(path, 80u << 20);  // sparse: no disk taken
        break;
    case NoRecord::LinkLoop: std::filesystem::create_symlink(std::filesystem::path(path).filename(), path); break;
    }
}

std::string id_in(const std::string& record_text) {
    std::smatch found;
    return std::regex_search(record_text, found, std::regex("\"id\": \"([0-9A-F]{8})\"")) ? found[1].str() : "";
}

const char* const kScanNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
dir SRV1/SYS:USERS\JOE\KOLVA
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
dir SRV1/SYS:USERS\ANN\KOLVA
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
bindery SRV1 user JOE nds=JOE.SALES.ACME synonym=joe maildir
bindery SRV1 user ANN nds=ANN.SALES.ACME synonym=ann maildir
bindery SRV1 queue Q1
stream JOE.SALES.ACME "Login Script" "MAP F:=SRV1/SYS:"
)";

}  // namespace

// A store file that is no record (a FIFO, a device, a file far larger than
// any record, a loop of links) is named as damaged by every program that
// reads it, and its call fails as for any damaged record: never a program
// that waits for ever, reads until memory runs out, or goes on in silence.
TEST(DamagedStore, AFileThatIsNoRecordIsNamedAndNeverWaitedOn) {
    struct Place {
        const char* what;
        std::string file;  // relative to the network; "@JOE-BINDERY-ENTRY" and the like are looked up
        Program program;
        int exit_code;     // the program's failure code
    };
    const std::vector<Place> places = {
        {"a bindery record", "bindery/SRV1/0001/JOE.json", {"tulven", {"*"}}, 1},
        {"a bindery record", "bindery/SRV1/0001/JOE.json", {"vorlin", {"SYN.DVN"}}, 2},
        {"a bindery index entry", "@JOE-BINDERY-ENTRY", {"tulven", {"*"}}, 1},
        {"a bindery index entry", "@JOE-BINDERY-ENTRY", {"vorlin", {"SYN.DVN"}}, 2},
        {"a bindery index entry", "@JOE-BINDERY-ENTRY", {"runevo", {"Q1"}}, 1},
        {"an NDS record", "nds/ACME/SALES/JOE.json", {"veskar", {"SALES.ACME", "SYN.DVN"}}, 2},
        {"an NDS index entry", "@JOE-NDS-ENTRY", {"tulven", {"JOE"}}, 1},
        {"the ID counter", "next-id", {"nwnet", {"load", "NEW.TXT"}}, 1},
        {"the workstation", "workstation.json", {"tulven", {"JOE"}}, 0},
        {"a stream value", "streams/ACME/SALES/JOE/LOGIN SCRIPT", {"nwnet", {"dump"}}, 1},
    };
    for (const NoRecordKind& k : kNoRecords) {
        for (const Place& place : places) {
            // A stream value is no record: it may be of any size.
            if (k.kind == NoRecord::TooLarge && place.file.rfind("streams/", 0) == 0) continue;
            e2e::NwNetwork net(kScanNetwork);
            testsupport::write_file(net.work() + "/NEW.TXT", "user NEW.ACME\n");
            std::string file = place.file;
            std::string joe_id = id_in(net.record("bindery/SRV1/0001/JOE.json"));
            if (file == "@JOE-BINDERY-ENTRY") file = "bindery/SRV1/ids/0100/00/" + joe_id;
            if (file == "@JOE-NDS-ENTRY") file = "ids/" + id_in(net.record("nds/ACME/SALES/JOE.json"));
            std::string path = net.dir() + "/" + file;
            std::string where = std::string(k.what) + " as " + place.what + ", " + place.program.name;
            ASSERT_TRUE(std::filesystem::exists(path)) << where;
            put_no_record(path, k.kind);

            auto r = net.run(place.program.name, place.program.args, {}, std::chrono::seconds(60));
            EXPECT_FALSE(r.timed_out) << where;
            EXPECT_EQ(r.exit_code, place.exit_code) << where << "\n" << r.out << r.err;
            EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + path + ": " + k.problem + "\n"))
                << where << "\n" << r.err;
            EXPECT_FALSE(contains(r.err, "terminate called")) << where;
            // Nothing was migrated past the damage, and the file is left for a person.
            EXPECT_TRUE(std::filesystem::is_empty(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA"))) << where;
            struct stat info;
            EXPECT_EQ(::lstat(path.c_str(), &info), 0) << where;
        }
    }
}
