// Names in the network compare by the code page 437 case table: an NDS
// name or a bindery name that differs from one there only in the case of
// an accented letter names that object, as it does for ASCII letters. A
// second object so named is refused, and a lookup by either spelling finds
// the one object, which keeps the spelling it was made with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nw_network.h"

namespace {

const char* const kOrnellBannerEnd = "ORNELL v1.10: NDS-mode mailbox management utility for Tandril Mail.\n";
const char* const kTemplate = "[Features]\r\nForward=0\r\n";

// e acute and E acute, c cedilla and C cedilla in code page 437.
const std::string kSmallE = "\x82";
const std::string kCapitalE = "\x90";
const std::string kSmallC = "\x87";
const std::string kCapitalC = "\x80";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A network made by `nwnet init`, with lines loaded from files of their own;
// programs run in a working directory that holds the mailbox template.
struct InitNetwork {
    testsupport::TempDir temp;
    std::string net = temp.file("net");
    std::string work = temp.file("work");
    int loads = 0;

    InitNetwork() {
        std::filesystem::create_directories(work);
        testsupport::write_file(work + "/QZXFDFLT.INI", kTemplate);
        testsupport::RunResult made = run("nwnet", {"init"});
        EXPECT_EQ(made.exit_code, 0) << made.err;
    }
    testsupport::RunResult run(const std::string& program, const std::vector<std::string>& args) const {
        std::vector<std::string> argv{testsupport::bin_path(program)};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::RunOptions options;
        options.cwd = work;
        options.env["NWNET"] = net;
        options.limit = std::chrono::seconds(60);
        return testsupport::run_program(argv, options);
    }
    testsupport::RunResult load(const std::string& lines) {
        const std::string file = temp.file("load" + std::to_string(++loads) + ".txt");
        testsupport::write_file(file, lines);
        return run("nwnet", {"load", file});
    }
    std::string dump() const { return run("nwnet", {"dump"}).out; }
};

// éVA.CORP with its home, made from one load file.
void make_eva(InitNetwork& n) {
    testsupport::RunResult r = n.load("org CORP\nuser " + kSmallE + "VA.CORP home=SRV1/SYS:USERS\\" + kSmallE + "VA\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace

// ÉVA.CORP from another file is the user there: refused, the store as it was.
TEST(NetworkNames, AnNdsNameDifferingOnlyInTheCaseOfAnAccentedLetterIsRefused) {
    InitNetwork n;
    make_eva(n);
    const auto before = e2e::store_snapshot(n.net);
    testsupport::RunResult r = n.load("user " + kCapitalE + "VA.CORP home=SRV1/SYS:USERS\\" + kCapitalE + "VA\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(contains(r.err, ":1: object " + kCapitalE + "VA.CORP exists already")) << r.err;
    EXPECT_EQ(e2e::store_snapshot(n.net), before);
    // The ASCII letters of a name fold as they always did.
    r = n.load("user " + kSmallE + "va.corp\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(contains(r.err, "exists already")) << r.err;
    EXPECT_EQ(e2e::store_snapshot(n.net), before);
    // The object keeps the spelling it was made with.
    const std::string dump = n.dump();
    EXPECT_TRUE(contains(dump, "CN=" + kSmallE + "VA  (User")) << dump;
    EXPECT_FALSE(contains(dump, "CN=" + kCapitalE + "VA")) << dump;
}

// ornell finds the one user by either spelling, and its grants name that user.
TEST(NetworkNames, OrnellFindsTheUserByEitherSpelling) {
    for (const std::string& letter : {kSmallE, kCapitalE}) {
        InitNetwork n;
        make_eva(n);
        const std::string name = letter + "VA.CORP";
        testsupport::RunResult r = n.run("ornell", {name});
        EXPECT_EQ(e2e::after_banner(r.out, kOrnellBannerEnd),
                  "\nUser " + name + " in context '[Root]':\n"
                  "  * Mailbox directory created\n"
                  "  * Granted [C] rights to '[Root]'\n"
                  "  * Added [Read] ACL on 'Home directory' for '[Root]'\n"
                  "  * Added [Read] ACL on 'Full name' for '[Root]'\n"
                  "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                  "  * Changed user rights for QZXF.INI to [RF].\n"
                  "  Mailbox created and ready for use.\n")
            << r.out << r.err;
        EXPECT_EQ(r.exit_code, 1);
        const std::string dump = n.dump();
        EXPECT_TRUE(contains(dump, "KOLVA\\QZXF.INI  " + kSmallE + "VA.CORP [RF]")) << dump;
    }
}

// A container's run after both load files: one user, one mailbox, and no
// user's rights on another's QZXF.INI.
TEST(NetworkNames, OrnellOverTheContainerMakesOneMailbox) {
    InitNetwork n;
    make_eva(n);
    n.load("user " + kCapitalE + "VA.CORP home=SRV1/SYS:USERS\\" + kCapitalE + "VA\n");
    testsupport::RunResult r = n.run("ornell", {"-s", "CORP"});
    const std::string out = e2e::after_banner(r.out, kOrnellBannerEnd);
    EXPECT_EQ(count_of(out, "\nUser "), 1u) << out;
    EXPECT_EQ(count_of(out, "  Mailbox created and ready for use.\n"), 1u) << out;
    EXPECT_EQ(r.exit_code, 1);
    const std::string dump = n.dump();
    EXPECT_EQ(count_of(dump, " [RF]\n"), 2u) << dump;  // [Root]'s grant on QZXF.INI and the user's own
    EXPECT_EQ(count_of(dump, "KOLVA\\QZXF.INI  " + kSmallE + "VA.CORP [RF]"), 1u) << dump;
}

// A bindery name is upper-cased by the same table before it reaches the
// server: çARL and ÇARL are one object, found by either spelling.
TEST(NetworkNames, ABinderyNameDifferingOnlyInTheCaseOfAnAccentedLetterIsOneObject) {
    InitNetwork n;
    testsupport::RunResult r = n.load("bindery SRV1 user " + kSmallC + "ARL synonym=carl.s\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto before = e2e::store_snapshot(n.net);
    r = n.load("bindery SRV1 user " + kCapitalC + "ARL\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(contains(r.err, ":1: bindery object " + kCapitalC + "ARL exists already")) << r.err;
    EXPECT_EQ(e2e::store_snapshot(n.net), before);

    // Lines that name the object find it by either spelling.
    r = n.load("trustee SRV1/SYS:PUBLIC " + kSmallC + "ARL 1\nproperty SRV1 user " + kCapitalC +
               "ARL NOTE item 41\nproperty SRV1 user " + kSmallC + "ARL FRIENDS set\nmember SRV1 user " + kCapitalC +
               "ARL FRIENDS user SUPERVISOR\nproperty SRV1 user SUPERVISOR PALS set\n"
               "member SRV1 user SUPERVISOR PALS user " + kSmallC + "ARL\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string dump = n.dump();
    EXPECT_TRUE(contains(dump, "user " + kCapitalC + "ARL")) << dump;
    EXPECT_FALSE(contains(dump, kSmallC + "ARL")) << dump;
    EXPECT_TRUE(contains(dump, "SYS:PUBLIC  " + kCapitalC + "ARL (bindery)")) << dump;

    for (const std::string& letter : {kSmallC, kCapitalC}) {
        const std::string database = "SYN" + std::to_string(letter == kSmallC) + ".DVN";
        testsupport::RunResult v = n.run("vorlin", {database, letter + "ARL"});
        EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
        EXPECT_TRUE(contains(v.out, "   User " + kCapitalC + "ARL, synonym carl.s\n")) << v.out;
        EXPECT_TRUE(contains(v.out, "\n1 entry with synonyms found")) << v.out;
        testsupport::RunResult t = n.run("tulven", {letter + "ARL"});
        EXPECT_TRUE(contains(t.out, "Bindery user '" + kCapitalC + "ARL'")) << t.out;
    }
}

// A store made before names folded by the table keeps an object whose key
// holds a lower-case accented byte: its record's name leads to another
// place than the one it stands in, which is named as damage.
TEST(NetworkNames, AnOldKeyWithALowerCaseAccentedByteIsNamedAsDamage) {
    InitNetwork n;
    make_eva(n);
    const std::string folder = n.net + "/nds/CORP/";
    std::filesystem::rename(folder + "%90VA.json", folder + "%82VA.json");
    testsupport::RunResult r = n.run("nwnet", {"dump"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.err, "%82VA.json: \"dn\" names another object than its place")) << r.err;
}
