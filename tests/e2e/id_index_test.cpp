// ID indexes end to end: the records are the truth and an index only
// derived from them. An index that does not hold every record (missing,
// emptied, a file or a link to another server's in its place, entries
// removed) is made again from the records before it is used, so no scan
// shows fewer objects than the records hold and no ID in use is handed out;
// while a record cannot be read it is not made, and the call fails naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "nw_network.h"

namespace {

namespace fs = std::filesystem;
using e2e::NwNetwork;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// SRV2 comes first so that MARY2 (05000000) holds the highest ID.
const char* const kNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
server SRV2 in=ACME
user ADMIN.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
bindery SRV2 user BOB synonym=bob.c
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
dir SRV1/SYS:USERS\JOE\KOLVA
bindery SRV1 user JOE id=01000025 nds=JOE.SALES.ACME maildir synonym=joe.b
file SRV1/SYS:MAIL\1000025\0001.QZM "for joe"
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
dir SRV1/SYS:USERS\ANN\KOLVA
bindery SRV1 user ANN id=01000030 nds=ANN.SALES.ACME maildir synonym=ann.l
file SRV1/SYS:MAIL\1000030\0001.QZM "for ann"
bindery SRV1 user MARY2 id=05000000 maildir synonym=mary.two
file SRV1/SYS:MAIL\5000000\0001.QZM "for mary2"
)";

// How an index is damaged; index is its path in the store ("ids" or
// "bindery/SRV1/ids"), some the entries removed in the last shape.
enum class Shape { Removed, Emptied, AFile, ALink, EntriesRemoved };
struct ShapeCase {
    const char* what;
    Shape shape;
};
const ShapeCase kShapes[] = {
    {"removed", Shape::Removed},
    {"emptied", Shape::Emptied},
    {"a plain file", Shape::AFile},
    {"a link to another index", Shape::ALink},
    {"entries removed", Shape::EntriesRemoved},
};

void damage(const NwNetwork& net, const std::string& index, Shape shape, const std::string& link_to,
            const std::vector<std::string>& some) {
    std::string path = net.dir() + "/" + index;
    switch (shape) {
    case Shape::Removed: fs::remove_all(path); break;
    case Shape::Emptied:
        for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
        break;
    case Shape::AFile:
        fs::remove_all(path);
        testsupport::write_file(path, "not an index\n");
        break;
    case Shape::ALink:
        fs::remove_all(path);
        fs::create_symlink(net.dir() + "/" + link_to, path);
        break;
    case Shape::EntriesRemoved:
        for (const auto& entry : some) ASSERT_TRUE(fs::remove(path + "/" + entry)) << entry;
        break;
    }
}

size_t files_below(const std::string& dir) {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) ++n;
    return n;
}

std::string id_of(const std::string& record_text) {
    std::smatch found;
    return std::regex_search(record_text, found, std::regex("\"id\": \"([0-9A-F]{8})\"")) ? found[1].str() : "";
}

// The IDs the records carry.
std::set<std::string> ids_held(const std::string& net) {
    std::set<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(net)) {
        std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        if (contains(path, "/trustees/")) continue;  // trustee lists name IDs, they hold none
        std::string id = id_of(testsupport::read_file(path));
        if (!id.empty()) ids.insert(id);
    }
    return ids;
}

testsupport::RunResult load(const NwNetwork& net, const std::string& statements) {
    testsupport::write_file(net.work() + "/more.txt", statements);
    return net.run("nwnet", {"load", net.work() + "/more.txt"});
}

const std::vector<std::string> kSomeBinderyEntries = {"0100/00/01000025", "0500/00/05000000"};

}  // namespace

// A bindery index that misses records, in each shape: vorlin finds every
// synonym and tulven migrates every user, and the index is a folder of its
// own again, the other server's left as it was.
TEST(IdIndex, ABinderyIndexMissingRecordsIsMadeAgainForEachScan) {
    struct Program {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // each must be in the output
    } programs[] = {
        {"vorlin",
         {"NEW.DVN"},
         {"   User JOE, synonym joe.b\n", "   User ANN, synonym ann.l\n", "   User MARY2, synonym mary.two\n",
          "\n3 entries with synonyms found: merge-sorting...\n"}},
        {"tulven",
         {"*"},
         {"Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n", "Bindery user 'ANN' = NDS user 'ANN.SALES.ACME'.\n",
          "Bindery user 'MARY2' - unable to get NDS username.\n"}},
    };
    for (const ShapeCase& s : kShapes) {
        for (const Program& p : programs) {
            std::string where = std::string(s.what) + ", " + p.name;
            NwNetwork net(kNetwork);
            size_t other = files_below(net.dir() + "/bindery/SRV2/ids");
            damage(net, "bindery/SRV1/ids", s.shape, "bindery/SRV2/ids", kSomeBinderyEntries);

            auto r = net.run(p.name, p.args);
            EXPECT_EQ(r.exit_code, p.name == std::string("vorlin") ? 0 : 1) << where << "\n" << r.out << r.err;
            for (const auto& line : p.lines)
                EXPECT_TRUE(contains(r.out, line)) << where << ": " << line << "\n" << r.out;
            EXPECT_EQ(r.err, "") << where;
            if (p.name == std::string("tulven")) {
                EXPECT_TRUE(testsupport::file_exists(net.volume("SRV1", "SYS", "USERS/JOE/KOLVA/0001.QZM"))) << where;
                EXPECT_TRUE(testsupport::file_exists(net.volume("SRV1", "SYS", "USERS/ANN/KOLVA/0001.QZM"))) << where;
            }
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(net.dir() + "/bindery/SRV1/ids"))) << where;
            EXPECT_TRUE(testsupport::file_exists(net.dir() + "/bindery/SRV1/ids/0500/00/05000000")) << where;
            EXPECT_EQ(files_below(net.dir() + "/bindery/SRV2/ids"), other) << where;
        }
    }
}

// A counter set back to a bindery user's ID, with that bindery's index
// missing records: the new NDS user gets an ID no object holds, and tulven
// never copies the bindery user's mail into the new user's mailbox.
TEST(IdIndex, ABinderyUsersIdIsNotHandedOutWhateverItsIndex) {
    for (const ShapeCase& s : kShapes) {
        NwNetwork net(kNetwork);
        std::set<std::string> before = ids_held(net.dir());
        damage(net, "bindery/SRV1/ids", s.shape, "bindery/SRV2/ids", kSomeBinderyEntries);
        testsupport::write_file(net.dir() + "/next-id", "05000000\n");

        auto r = load(net, "user NEWU.SALES.ACME home=SRV1/SYS:USERS\\NEWU\ndir SRV1/SYS:USERS\\NEWU\\KOLVA\n");
        EXPECT_EQ(r.exit_code, 0) << s.what << "\n" << r.err;
        std::string id = id_of(net.record("nds/ACME/SALES/NEWU.json"));
        ASSERT_EQ(id.size(), 8u) << s.what;
        EXPECT_EQ(before.count(id), 0u) << s.what << ": NEWU got " << id << ", held already";

        auto tulven = net.run("tulven", {"*"});
        EXPECT_TRUE(contains(tulven.out, "Bindery user 'MARY2' - unable to get NDS username.\n")) << s.what << tulven.out;
        EXPECT_FALSE(contains(tulven.out, "NDS user 'NEWU.SALES.ACME'")) << s.what << tulven.out;
        EXPECT_TRUE(fs::is_empty(net.volume("SRV1", "SYS", "USERS/NEWU/KOLVA"))) << s.what;
        EXPECT_TRUE(testsupport::file_exists(net.volume("SRV1", "SYS", "MAIL/5000000/0001.QZM"))) << s.what;
    }
}

// The NDS index (ids/ at the store's root) missing records, and a counter
// set back to FAR's ID: the next new object gets an ID no object holds, and
// ornell finds FAR's ID for the rights on his mailbox.
TEST(IdIndex, AnNdsIndexMissingRecordsIsMadeAgain) {
    for (const ShapeCase& s : kShapes) {
        NwNetwork net(kNetwork);
        // FAR takes an ID of a block that holds no bindery object.
        testsupport::write_file(net.dir() + "/next-id", "03000000\n");
        ASSERT_EQ(load(net, "user FAR.SALES.ACME home=SRV1/SYS:USERS\\FAR\n").exit_code, 0) << s.what;
        ASSERT_EQ(id_of(net.record("nds/ACME/SALES/FAR.json")), "03000000") << s.what;
        std::set<std::string> before = ids_held(net.dir());
        size_t bindery_entries = files_below(net.dir() + "/bindery/SRV1/ids");
        damage(net, "ids", s.shape, "bindery/SRV1/ids", {"03000000", "01000025"});
        testsupport::write_file(net.dir() + "/next-id", "03000000\n");

        auto ornell = net.run("ornell", {"FAR.SALES.ACME"});
        EXPECT_TRUE(contains(ornell.out, "  Mailbox created and ready for use.\n")) << s.what << "\n" << ornell.out;
        std::string trustees = net.record("trustees/SRV1/SYS/USERS/FAR/KOLVA/#trustees.json") +
                               net.record("trustees/SRV1/SYS/USERS/FAR/#trustees.json");
        EXPECT_TRUE(contains(trustees, "\"03000000\"")) << s.what << "\n" << trustees;

        auto r = load(net, "user NEWU.SALES.ACME\n");
        EXPECT_EQ(r.exit_code, 0) << s.what << "\n" << r.err;
        std::string id = id_of(net.record("nds/ACME/SALES/NEWU.json"));
        ASSERT_EQ(id.size(), 8u) << s.what;
        EXPECT_EQ(before.count(id), 0u) << s.what << ": NEWU got " << id << ", held already";
        EXPECT_EQ(net.record("ids/03000000"), "CN=FAR.OU=SALES.O=ACME\n") << s.what;
        EXPECT_EQ(files_below(net.dir() + "/bindery/SRV1/ids"), bindery_entries) << s.what;  // a linked-to index is left alone
    }
}

// While a record cannot be read, an index that misses records is not made
// without it: the call fails naming the record, no scan looks complete and
// no ID is handed out.
TEST(IdIndex, AnIndexIsNotMadeWithoutARecordThatCannotBeRead) {
    struct Case {
        const char* what;
        const char* index;
        const char* record;  // made not JSON
        const char* program;
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {"bindery, vorlin", "bindery/SRV1/ids", "bindery/SRV1/0001/ANN.json", "vorlin", {"NEW.DVN"}, 2},
        {"bindery, tulven", "bindery/SRV1/ids", "bindery/SRV1/0001/ANN.json", "tulven", {"*"}, 1},
        {"bindery, a new user", "bindery/SRV1/ids", "bindery/SRV1/0001/ANN.json", "nwnet", {"load", "more.txt"}, 2},
        {"NDS, a new user", "ids", "nds/ACME/SALES/ANN.json", "nwnet", {"load", "more.txt"}, 2},
    };
    for (const Case& c : cases) {
        for (Shape shape : {Shape::Emptied, Shape::EntriesRemoved}) {
            std::string where = std::string(c.what) + (shape == Shape::Emptied ? ", emptied" : ", entries removed");
            NwNetwork net(kNetwork);
            std::vector<std::string> some = c.index == std::string("ids") ? std::vector<std::string>{"01000025"}
                                                                           : kSomeBinderyEntries;
            damage(net, c.index, shape, "", some);
            testsupport::write_file(net.dir() + "/next-id", "05000000\n");
            testsupport::write_file(net.dir() + "/" + c.record, "{ not json");
            testsupport::write_file(net.work() + "/more.txt", "user NEWU.SALES.ACME\n");
            size_t entries = files_below(net.dir() + "/" + c.index);

            auto r = net.run(c.program, c.args);
            EXPECT_EQ(r.exit_code, c.exit_code) << where << "\n" << r.out << r.err;
            EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + net.dir() + "/" + c.record + ": not JSON"))
                << where << "\n" << r.err;
            EXPECT_FALSE(contains(r.out, "created successfully")) << where << "\n" << r.out;
            EXPECT_FALSE(contains(r.out, "Bindery user 'MARY2'")) << where << "\n" << r.out;
            EXPECT_EQ(net.record("nds/ACME/SALES/NEWU.json"), "") << where;
            EXPECT_EQ(files_below(net.dir() + "/" + c.index), entries) << where;
        }
    }
}

// Two entries swapped lead each to a sound record of another ID: that is
// the index's damage, not the records'. It is named as such, the index is
// made again from the records, and every program goes on whole: no scan
// ends early and no sound record is blamed.
TEST(IdIndex, SwappedEntriesAreMendedFromTheRecords) {
    auto swap = [](const std::string& a, const std::string& b) {
        const std::string text_a = testsupport::read_file(a), text_b = testsupport::read_file(b);
        ASSERT_FALSE(text_a.empty());
        ASSERT_FALSE(text_b.empty());
        testsupport::write_file(a, text_b);
        testsupport::write_file(b, text_a);
    };
    struct Program {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // each must be in the output
    } programs[] = {
        {"vorlin",
         {"NEW.DVN"},
         {"   User JOE, synonym joe.b\n", "   User ANN, synonym ann.l\n", "   User MARY2, synonym mary.two\n",
          "\n3 entries with synonyms found: merge-sorting...\n"}},
        {"tulven",
         {"*"},
         {"Bindery user 'JOE' = NDS user 'JOE.SALES.ACME'.\n", "Bindery user 'ANN' = NDS user 'ANN.SALES.ACME'.\n"}},
    };
    for (const char* index : {"bindery/SRV1/ids/0100/00/", "ids/"}) {
        for (const Program& p : programs) {
            if (index == std::string("ids/") && p.name == std::string("vorlin")) continue;  // reads no NDS index
            const std::string where = std::string(index) + ", " + p.name;
            NwNetwork net(kNetwork);
            const std::string joe = net.dir() + "/" + index + "01000025", ann = net.dir() + "/" + index + "01000030";
            const std::string joe_text = testsupport::read_file(joe), ann_text = testsupport::read_file(ann);
            swap(joe, ann);
            auto r = net.run(p.name, p.args);
            EXPECT_EQ(r.exit_code, p.name == std::string("vorlin") ? 0 : 1) << where << "\n" << r.out << r.err;
            for (const auto& line : p.lines) EXPECT_TRUE(contains(r.out, line)) << where << ": " << line << "\n" << r.out;
            EXPECT_TRUE(contains(r.err, "NWNET: damaged index entry " + net.dir() + "/" + index)) << where << r.err;
            EXPECT_FALSE(contains(r.err, "damaged record")) << where << "\n" << r.err;
            EXPECT_EQ(testsupport::read_file(joe), joe_text) << where;
            EXPECT_EQ(testsupport::read_file(ann), ann_text) << where;
        }
    }
    // The mailbox maker grants ANN's rights to ANN's own ID.
    NwNetwork net(kNetwork);
    swap(net.dir() + "/ids/01000025", net.dir() + "/ids/01000030");
    auto ornell = net.run("ornell", {"ANN.SALES.ACME"});
    EXPECT_TRUE(contains(ornell.out, "  Mailbox created and ready for use.\n")) << ornell.out << ornell.err;
    const std::string trustees = net.record("trustees/SRV1/SYS/USERS/ANN/KOLVA/#trustees.json");
    EXPECT_TRUE(contains(trustees, "\"01000030\"")) << trustees;
    EXPECT_FALSE(contains(trustees, "\"01000025\"")) << trustees;
}
