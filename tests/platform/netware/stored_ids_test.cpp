// What the store keeps by object ID (the ID indexes, trustee lists, bindery
// sets, bindery objects that are NDS objects) names only IDs that objects
// hold, after the demo and after loads that give NDS objects bindery IDs.
// The check reads the store's files itself, not through the layer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "network_fixture.h"
#include "platform/netware/nwnet_programs.h"
#include "platform/netware/store.h"

namespace {

namespace fs = std::filesystem;
using nwsim::Json;

// Parsing runs with exceptions turned off, so malformed text comes back as a discarded value and a
// false result instead of a throw. out is overwritten in both cases.
bool read_json(const fs::path& path, Json& out) {
    out = Json::parse(testsupport::read_file(path.string()), nullptr, false);
    return !out.is_discarded();
}

// Strips line ends from the back and nothing else, so spaces that belong to an object name still
// count when the text is compared.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool record_file(const fs::path& path) { return path.extension() == ".json" && fs::is_regular_file(path); }

// Every reference by ID in the store that names no object holding that ID,
// or an ID held twice, as readable lines.
std::vector<std::string> dangling_ids(const std::string& net) {
    // The NDS records are gathered first, then the bindery records, then the trustee lists,
    // because each later check looks IDs up in the maps filled before it.
    std::vector<std::string> problems;
    std::map<std::string, std::string> nds;  // ID -> full typed name
    // emplace keeps the first holder of an ID, so a second record with the same ID is reported and
    // the map still names the first. An unreadable record never enters the map, so an index entry
    // for it is reported as well.
    auto add_nds = [&](const fs::path& path) {
        Json r;
        if (!read_json(path, r) || !r.is_object()) return problems.push_back("unreadable " + path.string());
        std::string id = r.value("id", "");
        if (!nds.emplace(id, r.value("dn", "")).second) problems.push_back("NDS ID " + id + " held twice");
    };
    // This record lies beside the nds directory, where the recursive walk below does not reach it.
    add_nds(net + "/nds.json");
    for (const auto& e : fs::recursive_directory_iterator(net + "/nds"))
        if (record_file(e.path())) add_nds(e.path());
    for (const auto& e : fs::directory_iterator(net + "/ids")) {
        // An index entry is a file named by the ID whose text is the holder's full typed name.
        std::string id = e.path().filename().string(), dn = trimmed(testsupport::read_file(e.path().string()));
        // count comes first because nds[id] would insert an empty holder for an unknown ID, and
        // the next loop would then report that invented holder as missing from the index.
        if (nds.count(id) == 0 || nds[id] != dn) problems.push_back("ids/" + id + " names " + dn + ", which is not its holder");
    }
    // The opposite direction: the loop above finds entries without a holder, this one finds
    // holders without an entry. Passing both means the index and the records match one to one.
    for (const auto& [id, dn] : nds)
        if (!fs::exists(net + "/ids/" + id)) problems.push_back(dn + " (" + id + ") has no index entry");

    // IDs are kept apart by server, so the same bindery ID on two servers is not counted as held
    // twice.
    std::map<std::string, std::map<std::string, std::string>> bindery;  // server -> ID -> "TYPE/NAME.json"
    // Records wait here until all servers are read, since a set may name a member whose type
    // directory comes later in the walk.
    std::vector<std::pair<std::string, Json>> bindery_records;           // (server, record)
    if (fs::exists(net + "/bindery"))
        for (const auto& server : fs::directory_iterator(net + "/bindery"))
            for (const auto& type : fs::directory_iterator(server.path())) {
                // The ids directory sits among the type directories but holds the server's index,
                // not objects.
                if (type.path().filename() == "ids") continue;
                for (const auto& e : fs::directory_iterator(type.path())) {
                    Json r;
                    if (!record_file(e.path()) || !read_json(e.path(), r)) continue;
                    std::string key = server.path().filename().string(), id = r.value("id", "");
                    // Built in the same form as the text of an index entry, so the two can be
                    // compared directly below.
                    std::string below = type.path().filename().string() + "/" + e.path().filename().string();
                    if (!bindery[key].emplace(id, below).second) problems.push_back(key + " bindery ID " + id + " held twice");
                    bindery_records.emplace_back(key, r);
                }
            }
    for (const auto& [server, r] : bindery_records) {
        std::string id = r.value("id", ""), name = server + " " + r.value("name", "");
        // The bindery index is split into two directory levels taken from the ID: 01000025 is
        // looked for at ids/0100/00/01000025.
        std::string entry = net + "/bindery/" + server + "/ids/" + id.substr(0, 4) + "/" + id.substr(4, 2) + "/" + id;
        if (!fs::exists(entry) || trimmed(testsupport::read_file(entry)) != bindery[server][id])
            problems.push_back(name + " (" + id + ") is not indexed as itself");
        // One ID, one object: a bindery object holding an NDS object's ID is that object.
        if (nds.count(id) && nds[id] != r.value("nds", "")) problems.push_back(name + " holds NDS ID " + id + " of " + nds[id]);
        // The link is checked from the bindery side too. The NDS map is keyed by ID, so the object
        // is searched for by its name, and the ID found must be the one the bindery record holds.
        if (r.contains("nds")) {
            auto held = std::find_if(nds.begin(), nds.end(), [&](const auto& n) { return n.second == r["nds"]; });
            if (held == nds.end() || held->first != id)
                problems.push_back(name + " (" + id + ") is NDS " + r["nds"].get<std::string>() + ", which holds another ID");
        }
        // Members are IDs just in properties flagged as sets; other properties are passed over. A
        // member must be an object of the same server, because a set has no meaning beyond its own
        // bindery.
        for (const auto& [property, value] : r["properties"].items())
            if (value.value("set", false))
                for (const auto& member : value["members"])
                    if (!bindery[server].count(member.get<std::string>()))
                        problems.push_back(name + " " + property + " names " + member.get<std::string>());
    }
    // Networks without any grants may have no trustees directory, and that is not a problem to
    // report.
    if (fs::exists(net + "/trustees"))
        for (const auto& e : fs::recursive_directory_iterator(net + "/trustees")) {
            if (e.path().filename() != "#trustees.json") continue;
            std::string relative = fs::relative(e.path(), net + "/trustees").generic_string();
            // The first part of the path is the server: SRV2/DATA/HOME/ANN/#trustees.json gives
            // SRV2. generic_string makes the separator a forward slash on all platforms, which the
            // search relies on.
            std::string server = relative.substr(0, relative.find('/'));
            Json list;
            if (!read_json(e.path(), list)) problems.push_back("unreadable " + relative);
            for (const auto& [key, entries] : list.items())
                for (const auto& t : entries) {
                    std::string id = t.value("id", "");
                    // A grant may go to an NDS object or to a bindery object, but a bindery ID
                    // counts just on the server whose volume carries the list.
                    if (!nds.count(id) && !bindery[server].count(id))
                        problems.push_back(relative + " (" + key + ") grants " + t.value("name", "") + " under " + id +
                                           ", which no object holds");
                }
        }
    return problems;
}

// The rights an ID holds on a path through NWScanForTrustees, -1 for none.
int rights_of(NWCONN_HANDLE conn, const char* path, nuint32 id) {
    // The scan keeps its place in this variable between calls, so it is set to zero once, before
    // the loop, and then left alone.
    nuint32 iteration = 0;
    TRUSTEE_INFO found[NW_TRUSTEES_PER_SCAN];
    // The limit keeps a scan that never reports its end from hanging the test.
    for (int calls = 0; calls < 10; ++calls) {
        nuint16 count = 0;
        // A real error and the normal end of the list both stop here, so a caller sees -1 for
        // either.
        if (NWScanForTrustees(conn, 0, path, &iteration, &count, found) != 0) break;
        for (nuint16 i = 0; i < count; ++i)
            if (found[i].objectID == id) return found[i].objectRights;
    }
    return -1;
}

// JOE holds grants on both servers, on directories and on a file, and shares lists with ADMIN and
// ANN. Moving him to a new ID therefore has to touch several lists while leaving neighbouring
// entries in them alone.
const char* const kGrants = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user ADMIN.ACME
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN
file SRV1/SYS:USERS\JOE\QZXF.INI "x"
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
trustee SRV1/SYS:USERS\JOE JOE.SALES.ACME 0xFB
trustee SRV1/SYS:USERS\JOE\QZXF.INI JOE.SALES.ACME 0x41
trustee SRV1/SYS:USERS\JOE ADMIN.ACME 0x1FF
trustee SRV2/DATA:HOME\ANN JOE.SALES.ACME 0x01
trustee SRV2/DATA:HOME\ANN ANN.SALES.ACME 0xFB
)";

class StoredIdsTest : public NetworkTest {
protected:
    // Left empty so that the base class loads no network; a test picks its own with use_network
    // before it calls the helpers below.
    void SetUp() override {}

    // Names are resolved from [Root], so they must be given whole, as in JOE.SALES.ACME. The
    // result is in the byte order of the client calls, the reverse of the order in which the store
    // writes IDs.
    nuint32 id_of(const char* name) {
        NWDSContextHandle ctx = context_at("[Root]");
        NWCONN_HANDLE conn = 0;
        nuint32 id = 0;
        EXPECT_EQ(NWGetDefaultConnectionID(&conn), 0);
        EXPECT_EQ(NWDSMapNameToID(ctx, conn, name, &id), 0) << name;
        NWDSFreeContext(ctx);
        return id;
    }

    // Attaches just when there is no connection to the server yet, so the helper can be called
    // repeatedly for the same server.
    NWCONN_HANDLE connection(const char* server) {
        NWCONN_HANDLE conn = 0;
        if (NWGetConnectionHandle(server, 0, &conn, nullptr) != 0) {
            EXPECT_EQ(NWAttachToFileServer(server, 0, &conn), 0) << server;
        }
        return conn;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// The demo's bindery line gives JOE the bindery user's ID after his home
// directory's trustee was granted: the grant goes with him.
TEST_F(StoredIdsTest, TheDemosGrantsNameTheirHoldersCurrentIds) {
    use_network(nwnet::demo_fixture());
    EXPECT_EQ(dangling_ids(net_dir()), Lines{});
    nuint32 joe = id_of("JOE.SALES.ACME"), ann = id_of("ANN.SALES.ACME");
    // The store's 01000025 reaches a client as 0x25000001, hence the swap.
    EXPECT_EQ(joe, NWLongSwap(0x01000025u));
    EXPECT_EQ(rights_of(connection("SRV1"), "SYS:USERS\\JOE", joe), 0xFB);
    EXPECT_EQ(rights_of(connection("SRV2"), "DATA:HOME\\ANN", ann), 0xFB);
}

#ifndef _WIN32
// The same through the tool as people run it.
TEST_F(StoredIdsTest, TheDemoMadeByNwnetKeepsNoStaleId) {
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    // Points the child program at a directory of its own, which is the one checked afterwards, not
    // the network of this process.
    options.env["NWNET"] = dir.file("net");
    auto made = testsupport::run_program({testsupport::bin_path("nwnet"), "demo"}, options);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(dangling_ids(dir.file("net")), Lines{});
}
#endif

// Grants on directories and files of two servers, then a later load that
// gives the grantees bindery IDs: every grant is found under the new ID and
// the others' grants stay as they were.
TEST_F(StoredIdsTest, ALoadThatChangesIdsCarriesEveryGrant) {
    use_network(kGrants);
    // Taken before the load on purpose. ADMIN gets no bindery line, so this same value must still
    // find his grant afterwards.
    nuint32 admin = id_of("ADMIN.ACME");
    // The member line comes after JOE's ID has changed, so the group must record the new ID for
    // the check of set members to pass.
    ASSERT_EQ(nwnet::fixture_apply("bindery SRV1 user JOE id=1000025 nds=JOE.SALES.ACME maildir\n"
                                   "bindery SRV2 user ANN id=2000031 nds=ANN.SALES.ACME\n"
                                   "bindery SRV1 group MAILERS\n"
                                   "property SRV1 group MAILERS GROUP_MEMBERS set\n"
                                   "member SRV1 group MAILERS GROUP_MEMBERS user JOE\n",
                                   "ids"),
              "");
    // The helpers ask for contexts and connections anew on each call, so nothing obtained before
    // the reset is used after it.
    nwsim_client_reset();
    EXPECT_EQ(dangling_ids(net_dir()), Lines{});
    nuint32 joe = id_of("JOE.SALES.ACME"), ann = id_of("ANN.SALES.ACME");
    ASSERT_EQ(joe, NWLongSwap(0x01000025u));
    ASSERT_EQ(ann, NWLongSwap(0x02000031u));
    // JOE's bindery line names SRV1, yet his 0x01 on SRV2 is expected under the new ID too: the
    // change has to reach the lists of all servers.
    struct Grant {
        const char* server;
        const char* path;
        nuint32 id;
        int rights;
    } grants[] = {
        {"SRV1", "SYS:USERS\\JOE", joe, 0xFB},   {"SRV1", "SYS:USERS\\JOE\\QZXF.INI", joe, 0x41},
        {"SRV1", "SYS:USERS\\JOE", admin, 0x1FF}, {"SRV2", "DATA:HOME\\ANN", joe, 0x01},
        {"SRV2", "DATA:HOME\\ANN", ann, 0xFB},
    };
    for (const Grant& g : grants) EXPECT_EQ(rights_of(connection(g.server), g.path, g.id), g.rights) << g.path;
}

// A change that would leave a reference behind, or give one ID to two
// objects, is refused with a message and changes nothing.
TEST_F(StoredIdsTest, AnIdChangeThatCannotCarryEverythingIsRefused) {
    // Two markers are replaced at run time: @DAMAGE in before means spoil a trustee list instead
    // of loading text, and @ANN in line stands for ANN's current ID.
    struct Case {
        const char* what;
        const char* before;  // loaded first
        const char* line;    // the refused line
        const char* message;
    } cases[] = {
        {"the ID is another NDS object's", "", "bindery SRV1 user JOE id=@ANN nds=JOE.SALES.ACME", " is in use"},
        {"the ID is a bindery object's on another server", "bindery SRV2 user X id=3000001\n",
         "bindery SRV1 user JOE id=3000001 nds=JOE.SALES.ACME", "ID 03000001 is in use (bindery object X on SRV2)"},
        {"a bindery object is the user under the old ID", "bindery SRV2 user JOE nds=JOE.SALES.ACME\n",
         "bindery SRV1 user JOE id=1000025 nds=JOE.SALES.ACME", "is bindery object JOE's on SRV2 too, and cannot change"},
        {"a trustee list cannot be read", "@DAMAGE", "bindery SRV1 user JOE id=1000025 nds=JOE.SALES.ACME",
         "cannot carry the trustees of JOE.SALES.ACME"},
    };
    for (const Case& c : cases) {
        // A fresh network for each case keeps IDs and damage from leaking into the next one.
        use_network(kGrants);
        std::string before = c.before;
        // This list holds a grant of JOE's, so his ID cannot be changed without reading it.
        std::string damaged = net_dir() + "/trustees/SRV2/DATA/HOME/ANN/#trustees.json";
        if (before == "@DAMAGE") testsupport::write_file(damaged, "{not json");
        else ASSERT_EQ(nwnet::fixture_apply(before, "before"), "") << c.what;
        nwsim_client_reset();
        nuint32 joe = id_of("JOE.SALES.ACME");
        std::string line = c.line;
        if (line.find("@ANN") != std::string::npos) {
            char hex[16];
            // Fixture lines take the ID in store order, so the client value is swapped back:
            // 0x31000002 is written as 2000031.
            std::snprintf(hex, sizeof hex, "%X", NWLongSwap(id_of("ANN.SALES.ACME")));
            line.replace(line.find("@ANN"), 4, hex);
        }
        // The whole text of a readable list is kept, to show that a refusal found elsewhere did
        // not leave this list half changed.
        std::string trustees = testsupport::read_file(net_dir() + "/trustees/SRV1/SYS/USERS/JOE/#trustees.json");
        std::string error = nwnet::fixture_apply(line + "\n", "ids");
        nwsim_client_reset();
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(id_of("JOE.SALES.ACME"), joe) << c.what;
        EXPECT_EQ(testsupport::read_file(net_dir() + "/trustees/SRV1/SYS/USERS/JOE/#trustees.json"), trustees) << c.what;
        EXPECT_EQ(rights_of(connection("SRV1"), "SYS:USERS\\JOE", joe), 0xFB) << c.what;
        // The checker reports unreadable lists, so the damage is replaced with an empty list
        // before the rest of the store is checked.
        if (before == "@DAMAGE") testsupport::write_file(damaged, "{}");
        EXPECT_EQ(dangling_ids(net_dir()), Lines{}) << c.what;
    }
}
