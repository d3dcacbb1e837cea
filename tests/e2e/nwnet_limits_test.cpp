// nwnet load and the size of each place a load line stores a value in: a
// value that fits is stored whole and read back whole by the programs, one
// that does not is refused with its key and limit, and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "nw_network.h"

namespace {

const char* const kNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME
user JOE.SALES.ACME
workstation context=ACME user=ADMIN.ACME server=SRV1
bindery SRV1 user JOE nds=JOE.SALES.ACME
)";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// count letters of one case from first on, round the alphabet.
std::string letters(size_t count, char first = 'a') {
    const char base = first >= 'a' ? 'a' : 'A';
    std::string out;
    for (size_t i = 0; i < count; ++i) out += static_cast<char>(base + (first - base + i) % 26);
    return out;
}

std::string hex_bytes(size_t count) {
    std::string out;
    const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        out += digits[(i >> 4) & 0xF];
        out += digits[i & 0xF];
    }
    return out;
}

// A path on a volume of exactly count characters: folders of 40 letters.
std::string path_of(size_t count) {
    std::string out;
    while (out.size() < count) {
        if (!out.empty()) out += '\\';
        out += letters(std::min<size_t>(40, count - out.size()), static_cast<char>('A' + out.size() % 26));
    }
    return out;
}

struct Limit {
    const char* what;
    std::string fits, does_not;  // lines up to one at the limit, and one line past it
    std::string message;         // the refusal of the last
    // A program and what it shows of the value stored by the first lines
    // ({"record", PATH}: the text of a record of the store).
    std::vector<std::string> reader;
    std::string shown;
};

// Four levels of names: three OUs of 64 letters and a user whose leaf of
// leaf_size letters makes the full name with its types 214 + leaf_size long
// (CN=X.OU=C.OU=B.OU=A.O=ACME).
std::string deep_user(size_t leaf_size) {
    return "user " + letters(leaf_size, 'X') + "." + letters(64, 'C') + "." + letters(64, 'B') + "." +
           letters(64, 'A') + ".ACME";
}
const std::string kDeepOus = "ou " + letters(64, 'A') + ".ACME\n" +
                             "ou " + letters(64, 'B') + "." + letters(64, 'A') + ".ACME\n" +
                             "ou " + letters(64, 'C') + "." + letters(64, 'B') + "." + letters(64, 'A') + ".ACME\n";

}  // namespace

TEST(NwnetLimits, AValueIsStoredWholeOrTheLineIsRefused) {
    const std::vector<std::string> dump = {"nwnet", "dump"};
    const Limit limits[] = {
        // A MAIL_OPTIONS item's one-byte length counts its two head bytes;
        // the database builder takes the first 59 characters.
        {"synonym", "bindery SRV1 user ZED1 synonym=" + letters(253), "bindery SRV1 user ZED2 synonym=" + letters(254),
         "synonym=: at most 253 characters", {"vorlin", "SYN.DVN"}, "   User ZED1, synonym " + letters(59) + "\n"},
        {"synonym far past an item's length", "bindery SRV1 user ZED3 synonym=x",
         "bindery SRV1 user ZED4 synonym=" + letters(300), "synonym=: at most 253 characters",
         {"vorlin", "SYN.DVN"}, "   User ZED3, synonym x\n"},
        {"bindery object name", "bindery SRV1 user " + letters(47, 'A') + " synonym=long.name",
         "bindery SRV1 user " + letters(48, 'A'), "a bindery object name: at most 47 characters",
         {"vorlin", "SYN.DVN"}, "   User " + letters(47, 'A') + ", synonym long.name\n"},
        {"property name", "property SRV1 user JOE " + letters(15, 'A') + " item 0102",
         "property SRV1 user JOE " + letters(16, 'A') + " item 0102", "a property name: at most 15 characters",
         dump, "        " + letters(15, 'A') + " item: 0102\n"},
        {"item value", "property SRV1 user JOE BIG item " + hex_bytes(255 * 128),
         "property SRV1 user JOE BIG item " + hex_bytes(255 * 128 + 1),
         "an item value: at most 32640 bytes (255 segments of 128)", dump,
         "        BIG item: " + hex_bytes(255 * 128) + "\n"},
        {"full name", "user F1.SALES.ACME full=" + letters(127), "user F2.SALES.ACME full=" + letters(128),
         "full=: at most 127 characters", dump, "    Full Name: " + letters(127) + "\n"},
        {"empty full name", "user F3.SALES.ACME full=x", "user F4.SALES.ACME full=", "full=: at least 1 character",
         dump, "    Full Name: x\n"},
        {"surname", "user S1.SALES.ACME surname=" + letters(64), "user S2.SALES.ACME surname=" + letters(65),
         "surname=: at most 64 characters", dump, "    Surname: " + letters(64) + "\n"},
        {"home directory", "user H1.SALES.ACME nodir home=SRV1/SYS:" + path_of(255),
         "user H2.SALES.ACME nodir home=SRV1/SYS:" + path_of(256), "home=: at most 255 characters in the path",
         dump, "    Home Directory: SRV1_SYS.ACME : " + path_of(255) + "\n"},
        {"uid", "user U1.SALES.ACME uid=4294967295", "user U2.SALES.ACME uid=4294967296",
         "uid=: a number from 0 to 4294967295", dump, "    UID: 4294967295\n"},
        {"e-mail type", "user E1.SALES.ACME email=4294967295:e1@acme.com",
         "user E2.SALES.ACME email=4294967296:e2@acme.com", "email=: a type from 0 to 4294967295", dump,
         "    Email address: type 4294967295, e1@acme.com\n"},
        {"an attribute word", "ou D1.ACME \"Description=" + letters(1024) + "\"",
         "ou D2.ACME \"Description=" + letters(1025) + "\"", "Description=: at most 1024 characters",
         {"record", "nds/ACME/D1.json"}, letters(1024) + "\""},
        {"an attr line", "attr JOE.SALES.ACME \"Title\" " + letters(64), "attr JOE.SALES.ACME \"Title\" " + letters(65),
         "\"Title\": at most 64 characters", dump, "    Title: " + letters(64) + "\n"},
        {"schema attribute name", "schema-attr \"" + letters(32, 'A') + "\" 3",
         "schema-attr \"" + letters(33, 'A') + "\" 3", "an attribute name: at most 32 characters", dump,
         "  attribute \"" + letters(32, 'A') + "\" syntax 3\n"},
        {"leaf of a name", "user " + letters(64, 'L') + ".SALES.ACME", "user " + letters(65, 'L') + ".SALES.ACME",
         "the leaf of " + letters(65, 'L') + ".SALES.ACME: at most 64 characters", dump,
         "    CN=" + letters(64, 'L') + "  (User"},
        {"length of a full name", kDeepOus + deep_user(40), deep_user(41),
         "the name does not parse, or is longer than a full name may be: at most 254 characters with its types "
         "(CN= and the like) (-314)",
         dump, "        CN=" + letters(40, 'X') + "  (User"},
        {"server name", "server " + letters(47, 'A'), "server " + letters(48, 'A'),
         "a server name: at most 47 characters", dump, "\n  " + letters(47, 'A') + "\n"},
        {"volume name", "server SRVV volumes=" + letters(16, 'A'), "server SRVW volumes=" + letters(17, 'A'),
         "a volume name: at most 16 characters", dump, "  Volume " + letters(16, 'A') + "\n"},
    };
    e2e::NwNetwork net(kNetwork);
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.what);
        auto r = net.load(l.fits);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        if (l.reader[0] == "record") {
            EXPECT_TRUE(contains(net.record(l.reader[1]), l.shown)) << net.record(l.reader[1]);
        } else {
            std::vector<std::string> args(l.reader.begin() + 1, l.reader.end());
            r = net.run(l.reader[0], args, {}, std::chrono::seconds(60));
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_TRUE(contains(r.out, l.shown)) << r.out;
        }

        const auto before = e2e::store_snapshot(net.dir());
        r = net.load(l.does_not);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_EQ(r.err, "nwnet: " + net.work() + "/line.txt:1: " + l.message + "\n");
        EXPECT_TRUE(e2e::store_snapshot(net.dir()) == before) << "the store was changed";
    }
}

// A synonym a line gives is stored whole, and the database builder lists
// its first 59 characters; a longer one than its item holds is refused (the
// one-byte item length would wrap, or leave the user out of the database
// without a word).
TEST(NwnetLimits, EverySynonymStoredIsListedWhole) {
    e2e::NwNetwork net(kNetwork);
    for (size_t length : {1u, 58u, 59u, 60u, 253u, 254u, 255u, 300u}) {
        SCOPED_TRACE(length);
        const std::string user = "SYN" + std::to_string(length);
        auto r = net.load("bindery SRV1 user " + user + " synonym=" + letters(length));
        EXPECT_EQ(r.exit_code, length <= 253 ? 0 : 2) << r.err;
        r = net.run("vorlin", {"SYN" + std::to_string(length) + ".DVN", user}, {}, std::chrono::seconds(60));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::string listed = "   User " + user + ", synonym " + letters(std::min<size_t>(length, 59)) + "\n";
        if (length <= 253) EXPECT_TRUE(contains(r.out, listed)) << r.out;
        else EXPECT_TRUE(contains(r.out, "\n0 entries with synonyms found")) << r.out;
    }
}

// A set property holds what its 255 segments of 32 IDs hold: 8160 members.
TEST(NwnetLimits, ASetTakesMembersUpToItsSegments) {
    e2e::NwNetwork net(std::string(kNetwork) +
                       "bindery SRV1 group BIG\nproperty SRV1 group BIG GROUP_MEMBERS set\nbindery SRV1 user MARY\n");
    // 8159 members put in its record (making as many objects with load lines takes minutes).
    const std::string path = "bindery/SRV1/0002/BIG.json";
    std::string members;
    for (unsigned id = 0x30000000; id < 0x30000000 + 8159; ++id) {
        char text[16];
        std::snprintf(text, sizeof text, "\"%08X\"", id);
        members += (members.empty() ? "" : ",") + std::string(text);
    }
    std::string record = net.record(path);
    const size_t at = record.find("\"members\": []");
    ASSERT_NE(at, std::string::npos) << record;
    testsupport::write_file(net.dir() + "/" + path, record.replace(at, 13, "\"members\": [" + members + "]"));

    auto r = net.load("member SRV1 group BIG GROUP_MEMBERS user JOE");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    r = net.run("nwnet", {"dump"}, {}, std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, " 30001FDE JOE\n")) << r.out.substr(0, 2000);

    const auto before = e2e::store_snapshot(net.dir());
    r = net.load("member SRV1 group BIG GROUP_MEMBERS user MARY");
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err, "nwnet: " + net.work() +
                         "/line.txt:1: the set GROUP_MEMBERS: at most 8160 members (255 segments of 32 IDs)\n");
    EXPECT_TRUE(e2e::store_snapshot(net.dir()) == before) << "the store was changed";
}
