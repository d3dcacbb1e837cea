// The state of the network in NWNET, as nwnet commands see it first.
#include "platform/netware/nwnet_check.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

using namespace nwsim;

namespace nwnet {

namespace fs = std::filesystem;

bool store_files_present() {
    static const char* const kNames[] = {"network.json", "workstation.json", "nds.json", "next-id",
                                         "schema.json",  "ids",              "nds",      "streams",
                                         "servers",      "bindery",          "trustees", "volumes"};
    for (const char* name : kNames)
        if (nwhost::record_exists(store_path(name))) return true;
    return false;
}

namespace {

// The names in a store directory, links not followed; none when it is missing.
std::set<std::string> names_in(const std::string& relative) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(store_path(relative), ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Every server's record reads, and every server whose bindery or volumes
// stand in the store has one: the load's checks (IDs in use, names taken)
// look through the servers their records name, so a server without a
// sound record would hide what it holds. Damage is named.
bool servers_sound() {
    bool sound = true;
    std::set<std::string> keys;
    for (const std::string& name : names_in("servers")) {
        const size_t json = name.rfind(".json");
        if (json != std::string::npos && json > 0) keys.insert(name.substr(0, json));
    }
    for (const char* folder : {"bindery", "volumes"})
        for (const std::string& key : names_in(folder)) keys.insert(key);
    for (const std::string& key : keys) {
        const std::string relative = "servers/" + key + ".json";
        Json record;
        if (store_read_json(relative, record)) continue;
        if (errno == ENOENT) store_report_damaged(relative, "missing while the server's bindery or volumes are there");
        sound = false;
    }
    return sound;
}

}  // namespace

StoreState store_state() {
    bool damaged = false;
    Json record;
    if (!store_read_json("network.json", record)) {
        // A record there but unreadable is named by the read.
        if (errno == ENOENT) {
            if (!store_files_present()) return StoreState::None;
            store_report_damaged("network.json",
                                 "missing while the network's other files are there (a making of the network "
                                 "that did not finish leaves this: empty the directory and make the network again)");
        }
        damaged = true;
    }
    if (!workstation_load(record)) {
        if (errno == ENOENT) store_report_damaged("workstation.json", "missing");
        damaged = true;
    }
    ObjectRecord root;
    int32_t rc = object_load(Dn{}, root);
    if (rc == ERR_NO_SUCH_ENTRY) store_report_damaged(object_record_path(Dn{}), "missing (the tree's [Root])");
    if (rc != 0) damaged = true;
    if (!servers_sound() || !store_counter_sound()) damaged = true;
    return damaged ? StoreState::Damaged : StoreState::Sound;
}

}  // namespace nwnet
