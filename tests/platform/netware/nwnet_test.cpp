// The nwnet tool as people and tests use it: making, loading and showing
// networks, and refusing bad command lines and fixture lines.
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Runs the real nwnet program as a child process and judges it by exit code, output and the files
// it leaves. Each test makes its own Nwnet, whose directory holds the network and the fixture
// files, so tests share no state. A typical test creates a network with init, demo or load,
// changes it with further loads, and checks the text of dump. Exit code 1 stands for a network
// that is absent, damaged or already there, and 2 for a wrong command line or a fixture line that
// was refused.
struct Nwnet {
    testsupport::TempDir dir;
    // Just a path below the scratch directory: nothing creates it here, so until a command makes a
    // network, dump has none to show.
    std::string net() const { return dir.path() + "/net"; }
    testsupport::RunResult run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{testsupport::bin_path("nwnet")};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::RunOptions options;
        // NWNET goes to the child through its options, so the test process keeps its own
        // environment.
        options.env["NWNET"] = net();
        return testsupport::run_program(argv, options);
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(NwnetTool, DemoThenDumpShowsTheOrganisation) {
    Nwnet n;
    ASSERT_EQ(n.run({"demo"}).exit_code, 0);
    testsupport::RunResult dump = n.run({"dump"});
    ASSERT_EQ(dump.exit_code, 0);
    // These parts come from different areas of the dump: the tree, the bindery, files, trustees
    // and the workstation. The user's ID 01000025 names the mail directory without its leading
    // zero, MAIL\1000025.
    for (const char* part : {"O=ACME", "OU=SALES", "CN=JOE  (User", "Home Directory: SRV1_SYS.ACME : USERS\\JOE",
                             "Host Server: SRV2.ACME", "Member: CARL.ENG.ACME", "01000025  user JOE  = NDS JOE.SALES.ACME",
                             "print queue MAILQ", "MAIL\\1000025\\0001.QZM", "USERS\\JOE  JOE.SALES.ACME [RWCEAFM]",
                             "name context: SALES.ACME", "drive F: SRV1/SYS:"})
        EXPECT_TRUE(contains(dump.out, part)) << part;
    // A second demo over the first is refused; the network stays.
    EXPECT_EQ(n.run({"demo"}).exit_code, 1);
    EXPECT_EQ(n.run({"dump"}).out, dump.out);
}

TEST(NwnetTool, InitMakesTheEmptyNetwork) {
    Nwnet n;
    ASSERT_EQ(n.run({"init"}).exit_code, 0);
    std::string out = n.run({"dump"}).out;
    // Empty means no more than the basics: an organisation, its administrator and one server with
    // a SYS volume. Later tests build on these names.
    for (const char* part : {"[Root]", "O=ACME", "CN=ADMIN", "CN=SRV1_SYS", "user: ADMIN.ACME", "default server: SRV1"})
        EXPECT_TRUE(contains(out, part)) << part;
}

TEST(NwnetTool, LoadAddsAFixtureAndNamesTheBadLine) {
    Nwnet n;
    // The comment and the blank line must be skipped without ending the load, since the user
    // checked below comes after them.
    testsupport::write_file(n.dir.file("net.txt"), "org ACME\n# comment\n\nou SALES.ACME\nuser JOE.SALES.ACME full=\"Joe Smith\"\n");
    ASSERT_EQ(n.run({"load", n.dir.file("net.txt")}).exit_code, 0);
    EXPECT_TRUE(contains(n.run({"dump"}).out, "Full Name: Joe Smith"));

    // The cases share the network loaded above, which is why JOE exists already and "tree" comes
    // too late. The bad IDs are given with a server that does not exist, yet the ID is what gets
    // reported, so it is checked first.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"ou X.ACME\nfrobnicate now\n", ":2: unknown statement \"frobnicate\""},
        {"user ANN.NOWHERE.ACME\n", ":1: a value or the container of ANN.NOWHERE.ACME does not exist"},
        {"user JOE.SALES.ACME\n", ":1: object JOE.SALES.ACME exists already"},
        {"user \"ANN.SALES.ACME\n", ":1: unbalanced quotes"},
        {"user ANN.SALES.ACME colour=red\n", ":1: unknown option \"colour=red\""},
        {"trustee SRV9/SYS:X JOE.SALES.ACME 1\n", ":1: path SRV9/SYS:X does not exist"},
        {"bindery SRV9 user X\n", ":1: unknown server SRV9"},
        {"bindery SRV9 user X id=nothex\n", ":1: an id is 1 to 8 hex digits"},
        {"bindery SRV9 user X id=FFFFFFFF\n", ":1: an id is 1 to 8 hex digits, neither 0 nor FFFFFFFF"},
        {"bindery SRV9 user X id=0\n", ":1: an id is 1 to 8 hex digits, neither 0 nor FFFFFFFF"},
        {"tree LATE\n", ":1: tree must come first"},
    };
    for (const auto& c : cases) {
        testsupport::write_file(n.dir.file("bad.txt"), c.text);
        testsupport::RunResult r = n.run({"load", n.dir.file("bad.txt")});
        EXPECT_EQ(r.exit_code, 2) << c.text;
        // The message follows the file's path directly, as in "bad.txt:2:", so both the file and
        // the line number are checked.
        EXPECT_TRUE(contains(r.err, n.dir.file("bad.txt") + c.message)) << r.err;
    }
}

TEST(NwnetTool, BadCommandLinesExitWithTwo) {
    Nwnet n;
    // No command, an unknown one, a missing or non-numeric count, a missing file name and a
    // surplus argument all print the usage text.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frob"}, {"generate"}, {"generate", "--users", "many"}, {"load"}, {"dump", "extra"}}) {
        testsupport::RunResult r = n.run(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(contains(r.err, "usage: nwnet"));
    }
    EXPECT_EQ(n.run({"dump"}).exit_code, 1);  // no network yet
    testsupport::RunOptions no_network;
    // Without the variable there is no place to look for a network, which counts as wrong use (2),
    // unlike a named place that holds none (1).
    no_network.unset_env = {"NWNET"};
    EXPECT_EQ(testsupport::run_program({testsupport::bin_path("nwnet"), "dump"}, no_network).exit_code, 2);
}

TEST(NwnetTool, GenerateAndWineLinks) {
    Nwnet n;
    ASSERT_EQ(n.run({"generate", "--users", "25"}).exit_code, 0);
    std::string out = n.run({"dump"}).out;
    // Users are numbered from 1 with five digits, so USER00025 is the last of the 25.
    EXPECT_TRUE(contains(out, "CN=USER00025"));
    EXPECT_TRUE(contains(out, "USERS\\USER00025\\"));
    std::string prefix = n.dir.file("wine");
    ASSERT_EQ(n.run({"wine-links", prefix}).exit_code, 0);
    std::filesystem::path link = prefix + "/dosdevices/unc/SRV1/SYS";
    // This looks at the link itself, while the next check follows it, so a link that leads nowhere
    // would pass here and fail there.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(link / "USERS" / "USER00001"));
    ASSERT_EQ(n.run({"wine-links", prefix}).exit_code, 0);  // again: links are replaced
}

TEST(NwnetTool, ParallelLoadsKeepEveryChange) {
    Nwnet n;
    // The network must exist before the parallel loads start, so that they compete over changing
    // it and not over creating it.
    ASSERT_EQ(n.run({"init"}).exit_code, 0);
    // One process per drive letter, all at once, each rewriting the workstation record.
    std::string script;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string file = n.dir.file(std::string("drive-") + letter + ".txt");
        testsupport::write_file(file, std::string("drive ") + letter + " SRV1/SYS:PUBLIC\naccess SRV1 0x33\n");
        // The ampersand puts each load in the background, so all 26 can overlap; the quotes keep
        // paths with spaces whole.
        script += "'" + testsupport::bin_path("nwnet") + "' load '" + file + "' &\n";
    }
    script += "wait\n";
    testsupport::RunOptions options;
    options.env["NWNET"] = n.net();
    // A plain "wait" returns 0 whatever the loads returned, so this just shows that the script
    // ran. A failed load or an overwritten change shows up below as a missing drive.
    ASSERT_EQ(testsupport::run_program({"/bin/sh", "-c", script}, options).exit_code, 0);
    std::string out = n.run({"dump"}).out;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        EXPECT_TRUE(contains(out, std::string("drive ") + letter + ": SRV1/SYS:PUBLIC")) << letter;
}

TEST(NwnetTool, LeftoversOfKilledWritersAreCleared) {
    Nwnet n;
    testsupport::write_file(n.dir.file("init.txt"), "tree T\norg ACME\nserver SRV1 in=ACME\nuser ADMIN.ACME\n"
                                                    "stream ADMIN.ACME \"Login Script\" old\n");
    ASSERT_EQ(n.run({"load", n.dir.file("init.txt")}).exit_code, 0);
    // Writers that no longer run (no process has a number this high), and
    // ones that do: a record writer's "<record>.tmp<pid>" and a stream
    // writer's "<value>.tmp<pid>.<n>".
    std::string alive = std::to_string(getpid());
    struct Leftover {
        std::string path;
        bool cleared;
    } leftovers[] = {
        {n.net() + "/workstation.json.tmp99999999", true},
        {n.net() + "/workstation.json.tmp" + alive, false},
        {n.net() + "/streams/ACME/ADMIN/LOGIN SCRIPT.tmp99999999.1", true},
        {n.net() + "/streams/ACME/ADMIN/LOGIN SCRIPT.tmp99999999.12", true},
        {n.net() + "/streams/ACME/ADMIN/LOGIN SCRIPT.tmp" + alive + ".1", false},
    };
    for (const Leftover& l : leftovers) testsupport::write_file(l.path, "{\"half\":");
    // One statement rewrites the workstation record and the other the login script, so the load
    // writes in both places where leftovers lie.
    testsupport::write_file(n.dir.file("more.txt"), "drive G SRV1/SYS:PUBLIC\nstream ADMIN.ACME \"Login Script\" \"new text\"\n");
    ASSERT_EQ(n.run({"load", n.dir.file("more.txt")}).exit_code, 0);
    for (const Leftover& l : leftovers) EXPECT_EQ(std::filesystem::exists(l.path), !l.cleared) << l.path;
    std::string dump = n.run({"dump"}).out;
    EXPECT_TRUE(contains(dump, "drive G: SRV1/SYS:PUBLIC")) << dump;
    // "new text" has 8 bytes: the new value replaced "old", and no leftover was taken for the
    // stream.
    EXPECT_TRUE(contains(dump, "stream of 8 bytes")) << dump;
}

// The ID counter: a damaged one is named and hands out nothing, so no ID
// in use is handed out again (the load fails as on any damage, with 1); a
// spent one hands out nothing either (the line fails, with 2).
TEST(NwnetTool, ADamagedOrSpentIdCounterHandsOutNoId) {
    // The damaged counters are not a valid ID of up to 32 bits: zero is refused, and 1FFFFFFFF has
    // nine digits. FFFFFFFF is well formed but marks the end of the range, so it is spent and not
    // damaged.
    struct Case {
        const char* what;
        const char* counter;  // nullptr: removed; "/": a directory
        bool damaged;
    } cases[] = {
        {"empty", "", true},           {"garbage", "zork\n", true},      {"zero", "00000000\n", true},
        {"beyond 32 bits", "1FFFFFFFF\n", true}, {"removed", nullptr, true}, {"a directory", "/", true},
        {"spent", "FFFFFFFF\n", false},
    };
    for (const Case& c : cases) {
        Nwnet n;
        ASSERT_EQ(n.run({"init"}).exit_code, 0);
        std::string counter = n.net() + "/next-id";
        // Kept for comparison: an ID handed out again from the start of the range could overwrite
        // this record.
        std::string root_id = testsupport::read_file(n.net() + "/ids/01000001");
        ASSERT_FALSE(root_id.empty());
        // The old file goes first in every case, so that a directory can take its place or the
        // counter can stay missing.
        std::filesystem::remove(counter);
        if (c.counter && std::string(c.counter) == "/") std::filesystem::create_directory(counter);
        else if (c.counter) testsupport::write_file(counter, c.counter);
        // A bindery user and an NDS user both need a new ID, so both ways of asking for one are
        // tried.
        for (const char* statement : {"bindery SRV1 user NEW\n", "user NEW.ACME\n"}) {
            testsupport::write_file(n.dir.file("new.txt"), statement);
            testsupport::RunResult r = n.run({"load", n.dir.file("new.txt")});
            std::string where = std::string(c.what) + ", " + statement;
            EXPECT_EQ(r.exit_code, c.damaged ? 1 : 2) << where << r.err;
            // A spent counter must not be reported as damaged, so this checks that the message is
            // absent as well as present.
            EXPECT_EQ(contains(r.err, "damaged record " + counter), c.damaged) << where << r.err;
        }
        EXPECT_EQ(testsupport::read_file(n.net() + "/ids/01000001"), root_id) << c.what;
        EXPECT_FALSE(contains(n.run({"dump"}).out, "NEW")) << c.what;
    }
}

TEST(NwnetTool, MessagesShowControlBytesEscapedAndLongWordsCut) {
    Nwnet n;
    ASSERT_EQ(n.run({"init"}).exit_code, 0);
    // The word has over a million letters after an escape sequence, so printing it raw would reach
    // the terminal and flood it.
    testsupport::write_file(n.dir.file("bad.txt"), "frob\x1b[2J" + std::string(1 << 20, 'W') + " now\n");
    testsupport::RunResult r = n.run({"load", n.dir.file("bad.txt")});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(contains(r.err, "unknown statement \"frob\\x1B[2JWWW")) << r.err.substr(0, 300);
    EXPECT_FALSE(contains(r.err, "\x1b"));
    // Room for the path and a shortened word, far below the 1,048,576 letters given.
    EXPECT_LT(r.err.size(), 2000u);
    // Texts stored in the network are shown the same way.
    testsupport::write_file(n.dir.file("ok.txt"), "user EVE.ACME \"full=Eve\x1b]0;owned\x07\"\n");
    ASSERT_EQ(n.run({"load", n.dir.file("ok.txt")}).exit_code, 0);
    std::string out = n.run({"dump"}).out;
    // The control bytes are stored with the name and become visible text, \x1B and \x07, when
    // shown.
    EXPECT_TRUE(contains(out, "Full Name: Eve\\x1B]0;owned\\x07")) << out;
    EXPECT_FALSE(contains(out, "\x1b"));
}

TEST(NwnetTool, FixtureObjectsKeepTheSchema) {
    Nwnet n;
    ASSERT_EQ(n.run({"init"}).exit_code, 0);
    // Each line is well formed and breaks one schema rule: a missing mandatory attribute, a wrong
    // container, a class that objects cannot have as their own, and an attribute the class does
    // not allow. The number in brackets is the NDS error code.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"object VOLX.ACME Volume\n", ":1: VOLX.ACME would lack an attribute its class requires (-609)"},
        {"user LONELY\n", ":1: an object of class \"User\" cannot be made where LONELY names (-611)"},
        {"object SRV9.ACME Server\n", ":1: no object can be of class \"Server\" itself (-607)"},
        {"attr ACME \"Home Directory\" SRV1_SYS.ACME:X\n", ":1: the class of ACME does not allow an attribute given (-608)"},
    };
    for (const auto& c : cases) {
        testsupport::write_file(n.dir.file("bad.txt"), c.text);
        testsupport::RunResult r = n.run({"load", n.dir.file("bad.txt")});
        EXPECT_EQ(r.exit_code, 2) << c.text;
        EXPECT_TRUE(contains(r.err, n.dir.file("bad.txt") + c.message)) << r.err;
    }
    // The first refused line with the attribute it lacked: success shows that "Host Server" was
    // all that was missing, and that the refused load left no half-made VOLX.
    testsupport::write_file(n.dir.file("ok.txt"), "object VOLX.ACME Volume \"Host Server=SRV1.ACME\"\n");
    EXPECT_EQ(n.run({"load", n.dir.file("ok.txt")}).exit_code, 0);
}
