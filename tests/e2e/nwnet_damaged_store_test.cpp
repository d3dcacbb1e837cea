// nwnet on a network whose own files (network.json, workstation.json, the
// tree's [Root]) are missing or no records: every command names the damage
// and fails with 1, never aborts, and leaves every file of the network as
// it was (init, demo and load never make a network over the remains of one).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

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
    {"network.json", "missing while the network's other files are there"},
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

// Every entry of the network, links not followed: its kind, inode, size,
// change time and (for a small regular file) its bytes. A file replaced,
// written, made or removed shows.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat info {};
        std::string path = it->path().string();
        if (::lstat(path.c_str(), &info) != 0) continue;
        std::string line = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " +
                           std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                           std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode) && info.st_size < (1 << 20)) line += "\n" + testsupport::read_file(path);
        out[fs::relative(it->path(), dir).generic_string()] = line;
    }
    return out;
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
            auto before = snapshot(net.dir());
            for (const auto& args : commands) {
                std::string where = std::string(file.name) + " " + kind.what + ", nwnet " + args[0] + " " +
                                    (args.size() > 1 ? fs::path(args[1]).filename().string() : "");
                auto r = net.run("nwnet", args, {}, std::chrono::seconds(60));
                EXPECT_FALSE(r.timed_out) << where;
                EXPECT_EQ(r.exit_code, 1) << where << "\n" << r.err;
                EXPECT_FALSE(contains(r.err, "terminate called")) << where;
                EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + path + ": " + problem + "\n"))
                    << where << "\n" << r.err;
                EXPECT_EQ(snapshot(net.dir()), before) << where;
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
