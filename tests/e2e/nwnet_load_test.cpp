// nwnet load on a network that exists: a line is applied whole or not at
// all, whichever step refuses it, and a server whose record is missing or
// damaged while its bindery or volumes are there is damage that fails every
// load before it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "nw_network.h"

namespace {

namespace fs = std::filesystem;

const char* const kNetwork = R"(tree T
org ACME
ou ENG.ACME
ou SALES.ACME
server SRV1 in=ACME
server SRV2 in=ACME
server OLD3
user ADMIN.ACME
user CARL.ENG.ACME home=SRV1/SYS:USERS\CARL
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
workstation context=ACME user=ADMIN.ACME server=SRV1
trustee SRV1/SYS:USERS\CARL CARL.ENG.ACME 0xFB
bindery OLD3 user MARY id=2000007 maildir
bindery SRV1 user JOE nds=JOE.SALES.ACME maildir
)";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every name under dir with its kind and, for a file, its bytes (a link: its
// target), links not followed: what a change leaves, whatever files it
// replaced with equal ones.
std::map<std::string, std::string> store_contents(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        std::string& entry = out[fs::relative(it->path(), dir).generic_string()];
        if (fs::is_symlink(status)) entry = "link " + fs::read_symlink(it->path(), ec).string();
        else if (fs::is_directory(status)) entry = "directory";
        else if (fs::is_regular_file(status)) entry = "file\n" + testsupport::read_file(it->path().string());
        else entry = "other";
    }
    return out;
}

}  // namespace

// Every check that can refuse a line runs before its first write: the
// refused line leaves every file of the network as it was.
TEST(NwnetLoad, ARefusedLineChangesNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"bindery OLD3 user MARY id=2000099 nds=CARL.ENG.ACME", "bindery object MARY exists already"},
        {"bindery OLD3 user NEWU id=2000007 nds=CARL.ENG.ACME", "ID 02000007 is in use"},
        {"user CARL.ENG.ACME home=SRV1/SYS:USERS\\OTHER", "object CARL.ENG.ACME exists already"},
        {"server SRV3 in=ENG.ACME volumes=DATA", ""},  // the control: it is made
        {"server SRV4 in=ENG.ACME volumes=DATA", ""},
        {"server SRV3 in=ENG.ACME", "server SRV3 exists already"},
    };
    e2e::NwNetwork net(kNetwork);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto before = e2e::store_snapshot(net.dir());
        auto r = net.load(c.line);
        if (!*c.message) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(e2e::store_snapshot(net.dir()), before);
    }
    // A volume object of the name a server line would make stops the line before its first write.
    const auto before = e2e::store_snapshot(net.dir());
    ASSERT_EQ(net.load("object SRV5_DATA.ENG.ACME Volume \"Host Server=SRV3.ENG.ACME\" "
                        "\"Host Resource Name=DATA\"")
                  .exit_code,
              0);
    const auto with_volume = e2e::store_snapshot(net.dir());
    ASSERT_NE(with_volume, before);
    auto r = net.load("server SRV5 in=ENG.ACME volumes=DATA");
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "object SRV5_DATA.ENG.ACME exists already")) << r.err;
    EXPECT_EQ(e2e::store_snapshot(net.dir()), with_volume);
    // CARL keeps his ID and his trustee; MARY hers.
    EXPECT_TRUE(contains(net.dump(), "MARY")) << net.dump();
}

// A server whose record is missing, not JSON or no file while its bindery
// and volumes are there is named as damage: every load fails with 1 and
// changes nothing, whether or not its line names that server.
TEST(NwnetLoad, AServerWithoutASoundRecordFailsEveryLoadBeforeItWrites) {
    struct Damage {
        const char* what;
        void (*make)(const std::string& path);
        const char* problem;
    };
    const Damage damages[] = {
        {"missing", [](const std::string& path) { fs::remove(path); },
         "missing while the server's bindery or volumes are there"},
        {"not JSON", [](const std::string& path) { testsupport::write_file(path, "{ not json"); }, ""},
        {"a FIFO",
         [](const std::string& path) {
             fs::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         "not a regular file (a FIFO, a device or a socket)"},
    };
    const char* const lines[] = {"bindery SRV2 user JOE id=1000077 nds=JOE.SALES.ACME", "ou NEWOU.ACME",
                                 "bindery SRV1 user NEWU"};
    for (const Damage& d : damages) {
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(d.what) + ", " + line);
            e2e::NwNetwork net(kNetwork);
            const std::string path = net.dir() + "/servers/SRV1.json";
            d.make(path);
            const auto before = e2e::store_snapshot(net.dir());
            auto r = net.load(line);
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_TRUE(contains(r.err, "NWNET: damaged record " + path + ": " + d.problem)) << r.err;
            EXPECT_EQ(e2e::store_snapshot(net.dir()), before);
        }
    }
}

// A line refused by a step after an earlier step of the same line wrote is
// undone whole: the store is as it was (names, kinds, bytes), every command
// still works, and the mended line then loads.
TEST(NwnetLoad, ALineRefusedAfterItWroteIsUndoneWhole) {
    const std::string a(55, 'A'), b(55, 'B'), c(55, 'C'), d(55, 'D');
    const std::string deepest = d + "." + c + "." + b + "." + a + ".ACME";
    const std::string nested_ous = "ou " + a + ".ACME\nou " + b + "." + a + ".ACME\nou " + c + "." + b + "." + a +
                                   ".ACME\nou " + deepest;
    struct Case {
        std::string setup;    // loaded first, from a file of its own ("" for none)
        std::string line;     // refused
        std::string message;  // what the refusal says
        std::string mended;   // loads fine afterwards
    };
    const Case cases[] = {
        {"", "user NEWF.SALES.ACME home=SRV1/SYS:USERS\\NEWF\\..\\..\\..\\X", "a path may not leave its volume",
         "user NEWF.SALES.ACME home=SRV1/SYS:USERS\\NEWF"},
        {"file SRV1/SYS:USERS\\JOE\\QX x", "user NEWU.SALES.ACME home=SRV1/SYS:USERS\\JOE\\QX\\NEWU",
         "cannot create SRV1/SYS:USERS\\JOE\\QX\\NEWU", "user NEWU.SALES.ACME home=SRV1/SYS:USERS\\JOE\\NEWU"},
        {"file SRV1/SYS:MAIL\\7001 x", "bindery SRV1 user NEWC id=7001 maildir", "cannot create SRV1/SYS:MAIL\\7001",
         "bindery SRV1 user NEWC id=7002 maildir"},
        {"file SRV1/SYS:MAIL\\7001 x", "bindery SRV1 user NEWC id=7001 nds=CARL.ENG.ACME maildir",
         "cannot create SRV1/SYS:MAIL\\7001", "bindery SRV1 user NEWC id=7002 nds=CARL.ENG.ACME maildir"},
        {"", "file SRV1/SYS:NEWDIR\\" + std::string(300, 'N') + " x", "cannot write",
         "file SRV1/SYS:NEWDIR\\" + std::string(8, 'N') + " x"},
        {nested_ous, "server SSS in=" + deepest + " volumes=LONGVOLUMENAMEX",
         "is longer than a full name may be: at most 254 characters with its types (CN= and the like) (-314)",
         "server SSS in=" + deepest + " volumes=DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        e2e::NwNetwork net("");
        ASSERT_EQ(net.run("nwnet", {"demo"}).exit_code, 0);
        if (!c.setup.empty()) {
            ASSERT_EQ(net.load(c.setup).exit_code, 0);
        }
        const auto before = store_contents(net.dir());
        auto r = net.load(c.line);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(store_contents(net.dir()), before);
        // Every command still works on the network the refusal left.
        auto dumped = net.run("nwnet", {"dump"});
        EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
        EXPECT_EQ(dumped.err, "");
        auto links = net.run("nwnet", {"wine-links", net.work() + "/prefix"});
        EXPECT_EQ(links.exit_code, 0) << links.err;
        r = net.load(c.mended);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(net.run("nwnet", {"dump"}).exit_code, 0);
    }
}

namespace {

// The entries of a host directory, sorted.
std::vector<std::string> host_entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Every name a load line looks up on a volume compares by the code page 437
// case table, and the host keeps each name in UTF-8: a file beside a folder
// of its name in another case goes into that folder; a file of its name in
// another case is replaced and keeps its spelling; a folder is not replaced.
TEST(NwnetLoad, VolumeNamesAreFoundInAnyCaseAndKeptInUtf8) {
    e2e::NwNetwork net(kNetwork);
    const std::string sys = net.volume("SRV1", "SYS", "");
    struct Case {
        const char* line;
        int exit_code;
        const char* dir;                       // host directory under SYS
        std::vector<std::string> entries;      // its entries afterwards
    };
    const Case cases[] = {
        {"dir SRV1/SYS:PUBLIC\\DOCS", 0, "PUBLIC", {"DOCS"}},
        {"file SRV1/SYS:PUBLIC\\docs\\x one", 0, "PUBLIC/DOCS", {"x"}},
        {"file SRV1/SYS:PUBLIC\\DOCS\\X two", 0, "PUBLIC/DOCS", {"x"}},
        {"file SRV1/SYS:PUBLIC\\docs three", 2, "PUBLIC", {"DOCS"}},
        {"dir SRV1/SYS:USERS\\R\x82NE\\SUB", 0, "USERS", {"CARL", "JOE", "R\xC3\xA9NE"}},
        {"file SRV1/SYS:USERS\\R\x90NE\\\x90T\x82.TXT four", 0, "USERS/R\xC3\xA9NE", {"SUB", "\xC3\x89T\xC3\xA9.TXT"}},
        {"file SRV1/SYS:USERS\\r\x82ne\\\x82T\x90.txt five", 0, "USERS/R\xC3\xA9NE", {"SUB", "\xC3\x89T\xC3\xA9.TXT"}},
        {"dir SRV1/SYS:USERS\\R\x90NE\\sub", 0, "USERS/R\xC3\xA9NE", {"SUB", "\xC3\x89T\xC3\xA9.TXT"}},
    };
    for (const Case& c : cases) {
        auto result = net.load(c.line);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.line << "\n" << result.out << result.err;
        EXPECT_EQ(host_entries(sys + c.dir), c.entries) << c.line;
    }
    EXPECT_EQ(testsupport::read_file(sys + "PUBLIC/DOCS/x"), "two");
    EXPECT_EQ(testsupport::read_file(sys + "USERS/R\xC3\xA9NE/\xC3\x89T\xC3\xA9.TXT"), "five");
    // The dump shows the names the programs see.
    EXPECT_TRUE(contains(net.dump(), "USERS\\R\x82NE\\\x90T\x82.TXT  (4 bytes)")) << net.dump();
}
