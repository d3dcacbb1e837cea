// nwnet on a network whose own files (network.json, workstation.json, the
// tree's [Root]) are missing or no records: every command names the damage
// and fails with 1, never aborts, and leaves every file of the network as
// it was (init, demo and load never make a network over the remains of one).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <csignal>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "nw_network.h"

namespace {

namespace fs = std::filesystem;

const char* const kNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
drive H SRV1/SYS:USERS\ADMIN
bindery SRV1 user JOE nds=JOE.SALES.ACME synonym=joe maildir
trustee SRV1/SYS:USERS\JOE JOE.SALES.ACME 0xFB
)";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

enum class Kind { Missing, Fifo, Socket, LinkToDirectory, TooLarge };

struct DamageKind {
    const char* what;
    Kind kind;
    const char* problem;  // as the store names it; "" for a missing file (its own text per file)
};

const DamageKind kKinds[] = {
    {"missing", Kind::Missing, ""},
    {"a FIFO", Kind::Fifo, "not a regular file (a FIFO, a device or a socket)"},
    {"a socket", Kind::Socket, "not a regular file (a FIFO, a device or a socket)"},
    {"a link to a directory", Kind::LinkToDirectory, "a directory stands where the record should be"},
    {"over 64 MiB", Kind::TooLarge, "larger than any record (over 67108864 bytes)"},
};

struct OwnFile {
    const char* name;
    const char* missing_problem;
};

const OwnFile kFiles[] = {
    {"network.json",
     "missing while the network's other files are there (a making of the network that did not finish leaves this: "
     "empty the directory and make the network again)"},
    {"workstation.json", "missing"},
    {"nds.json", "missing (the tree's [Root])"},
};

void damage(const std::string& path, Kind kind, const std::string& some_dir) {
    ASSERT_TRUE(fs::remove(path)) << path;
    switch (kind) {
    case Kind::Missing: break;
    case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
    case Kind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path) << path;
        path.copy(address.sun_path, path.size());
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        ::close(fd);  // the socket's file stays
        break;
    }
    case Kind::LinkToDirectory: fs::create_directory_symlink(some_dir, path); break;
    case Kind::TooLarge:
        testsupport::write_file(path, "{}");
        fs::resize_file(path, 70u << 20);  // sparse: no disk taken
        break;
    }
}

}  // namespace

TEST(NwnetDamagedStore, EveryCommandNamesTheDamageFailsAndChangesNothing) {
    for (const OwnFile& file : kFiles) {
        for (const DamageKind& kind : kKinds) {
            e2e::NwNetwork net(kNetwork);
            std::string path = net.dir() + "/" + file.name;
            damage(path, kind.kind, net.dir() + "/volumes");
            std::string adds = net.work() + "/adds.txt", fresh = net.work() + "/fresh.txt";
            testsupport::write_file(adds, "user NEW.SALES.ACME\nworkstation user=NEW.SALES.ACME\ndrive G SRV1/SYS:\n");
            testsupport::write_file(fresh, "tree OTHER\norg ACME\n");
            std::string prefix = net.work() + "/prefix";
            const std::vector<std::vector<std::string>> commands = {
                {"dump"}, {"load", adds}, {"load", fresh}, {"init"}, {"demo"}, {"generate", "--users", "2"},
                {"wine-links", prefix},
            };
            std::string problem = kind.kind == Kind::Missing ? file.missing_problem : kind.problem;
            auto before = e2e::store_snapshot(net.dir());
            for (const auto& args : commands) {
                std::string where = std::string(file.name) + " " + kind.what + ", nwnet " + args[0] + " " +
                                    (args.size() > 1 ? fs::path(args[1]).filename().string() : "");
                auto r = net.run("nwnet", args, {}, std::chrono::seconds(60));
                EXPECT_FALSE(r.timed_out) << where;
                EXPECT_EQ(r.exit_code, 1) << where << "\n" << r.err;
                EXPECT_FALSE(contains(r.err, "terminate called")) << where;
                EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + path + ": " + problem + "\n"))
                    << where << "\n" << r.err;
                EXPECT_EQ(e2e::store_snapshot(net.dir()), before) << where;
            }
            EXPECT_FALSE(fs::exists(prefix)) << file.name << " " << kind.what;
        }
    }
}

// A dump shows what still reads, and fails.
TEST(NwnetDamagedStore, ADumpShowsTheRestAndFails) {
    e2e::NwNetwork net(kNetwork);
    damage(net.dir() + "/workstation.json", Kind::Fifo, "");
    auto r = net.run("nwnet", {"dump"}, {}, std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 1) << r.err;
    for (const char* part : {"Network T", "CN=JOE", "Servers", "USERS\\JOE  JOE.SALES.ACME"})
        EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
}

// A program's options with NWNET set to dir and a time limit.
testsupport::RunOptions on_network(const std::string& dir) {
    testsupport::RunOptions options;
    options.env["NWNET"] = dir;
    options.limit = std::chrono::seconds(60);
    return options;
}

// A making of a network cut short (Ctrl-C in `nwnet generate`, or a load
// into an empty directory whose line fails) leaves no network that looks
// whole: network.json is written last, so every command names the remains
// as damage and says how to start again, and no program runs over them.
TEST(NwnetDamagedStore, AMakingCutShortLeavesNoNetworkThatLooksWhole) {
    testsupport::TempDir temp;
    const std::string dir = temp.file("net");
    const int pid =
        testsupport::start_program({testsupport::bin_path("nwnet"), "generate", "--users", "200000"}, on_network(dir));
    // Stopped once it has made some users.
    EXPECT_TRUE(testsupport::wait_until([&] { return fs::exists(dir + "/volumes/SRV1/SYS/USERS/USER00020"); },
                                        std::chrono::seconds(60)));
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    testsupport::wait_program(pid);
    ASSERT_TRUE(fs::exists(dir + "/nds.json"));
    EXPECT_FALSE(fs::exists(dir + "/network.json"));
    const std::string named = "NWNET: damaged record " + dir + "/network.json: " + kFiles[0].missing_problem + "\n";
    auto nwnet = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {testsupport::bin_path("nwnet")};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::run_program(argv, on_network(dir));
    };
    for (const auto& args : std::vector<std::vector<std::string>>{{"dump"}, {"generate", "--users", "2"}, {"init"}}) {
        auto r = nwnet(args);
        EXPECT_EQ(r.exit_code, 1) << args[0] << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, named)) << args[0] << "\n" << r.err;
    }
    auto r = testsupport::run_program({testsupport::bin_path("ornell"), "-s", "ACME", "-r"}, on_network(dir));
    EXPECT_TRUE(contains(r.err, "is not a network made by nwnet")) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/volumes/SRV1/SYS/USERS/USER00001/KOLVA")) << r.out;

    // A load that makes a network and fails on a line leaves it unfinished too;
    // one that succeeds is whole.
    const std::string other = temp.file("other"), fixture = temp.file("bad.txt"), good = temp.file("good.txt");
    testsupport::write_file(fixture, "tree T\norg ACME\nuser JOE.NOWHERE.ACME\n");
    testsupport::write_file(good, "tree T\norg ACME\n");
    r = testsupport::run_program({testsupport::bin_path("nwnet"), "load", fixture}, on_network(other));
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_FALSE(fs::exists(other + "/network.json"));
    const std::string fresh = temp.file("fresh");
    r = testsupport::run_program({testsupport::bin_path("nwnet"), "load", good}, on_network(fresh));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::exists(fresh + "/network.json"));
}

namespace {

// A record's text with one text replaced by another (the test fails when it is not there).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The value of a record's "id" (8 hex digits).
std::string id_of(const std::string& record) {
    size_t key = record.find("\"id\"");
    size_t open = record.find('"', record.find(':', key) + 1);
    return key == std::string::npos || open == std::string::npos ? "" : record.substr(open + 1, 8);
}

}  // namespace

// Two records that carry one ID are damage the dump names, as every reader
// does: it exits 1. A bindery object carrying the ID of the NDS object it is
// (on one server or on two) is no damage.
TEST(NwnetDamagedStore, ADumpNamesTwoRecordsThatCarryOneId) {
    const std::string fixture = std::string(kNetwork) +
                                "ou ENG.ACME\nuser CARL.ENG.ACME\nserver SRV2\n"
                                "bindery SRV2 user JOE nds=JOE.SALES.ACME\nbindery SRV1 user MARY\n";
    struct Case {
        const char* what;
        const char* copy_from;  // "" : the record is changed in its place
        const char* copy_to;
        std::string (*change)(const std::string& record, const e2e::NwNetwork& net);
        std::vector<const char*> named;  // one of these records is named
    };
    const Case cases[] = {
        {"nothing changed", "", "", nullptr, {}},
        {"an NDS user copied to another container", "nds/ACME/SALES/JOE.json", "nds/ACME/ENG/JOE2.json",
         [](const std::string& r, const e2e::NwNetwork&) {
             return replaced(r, "CN=JOE.OU=SALES.O=ACME", "CN=JOE2.OU=ENG.O=ACME");
         },
         {"nds/ACME/SALES/JOE.json", "nds/ACME/ENG/JOE2.json"}},
        {"a bindery object copied beside itself", "bindery/SRV1/0001/JOE.json", "bindery/SRV1/0001/JOE2.json",
         [](const std::string& r, const e2e::NwNetwork&) { return replaced(r, "\"JOE\"", "\"JOE2\""); },
         {"bindery/SRV1/0001/JOE.json", "bindery/SRV1/0001/JOE2.json"}},
        {"a bindery object given an NDS object's ID", "", "bindery/SRV1/0001/MARY.json",
         [](const std::string& r, const e2e::NwNetwork& net) {
             return replaced(r, id_of(r), id_of(net.record("nds/ACME/ENG/CARL.json")));
         },
         {"bindery/SRV1/0001/MARY.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::NwNetwork net(fixture);
        if (c.change) {
            const std::string from = *c.copy_from ? c.copy_from : c.copy_to;
            testsupport::write_file(net.dir() + "/" + c.copy_to, c.change(net.record(from), net));
        }
        auto r = net.run("nwnet", {"dump"}, {}, std::chrono::seconds(60));
        EXPECT_EQ(r.exit_code, c.named.empty() ? 0 : 1) << r.err;
        bool named = c.named.empty() && r.err.empty();
        for (const char* record : c.named)
            named = named || contains(r.err, "NWNET: damaged record " + net.dir() + "/" + record +
                                                 ": \"id\" is another object's ID too\n");
        EXPECT_TRUE(named) << r.err;
        EXPECT_TRUE(contains(r.out, "CN=JOE  (User")) << r.out;  // the rest is shown
    }
}
