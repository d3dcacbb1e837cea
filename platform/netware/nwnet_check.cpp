// The state of the network in NWNET, as nwnet commands see it first.
#include "platform/netware/nwnet_check.h"

#include <cerrno>

#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

using namespace nwsim;

namespace nwnet {

bool store_files_present() {
    static const char* const kNames[] = {"network.json", "workstation.json", "nds.json", "next-id",
                                         "schema.json",  "ids",              "nds",      "streams",
                                         "servers",      "bindery",          "trustees", "volumes"};
    for (const char* name : kNames)
        if (nwhost::record_exists(store_path(name))) return true;
    return false;
}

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
    return damaged ? StoreState::Damaged : StoreState::Sound;
}

}  // namespace nwnet
