// A fixture's bindery line with id= and nds= gives the NDS object the
// bindery ID. What the store keeps by the object's old ID goes with it, so
// that no reference is left naming an ID no object holds.
#include <filesystem>

#include "platform/netware/bindery.h"
#include "platform/netware/nwnet_build.h"
#include "platform/netware/trustees.h"

using namespace nwsim;

namespace nwnet {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> server_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(store_path("servers"), ec), end; !ec && it != end; it.increment(ec)) {
        Json server;
        if (store_read_json("servers/" + it->path().filename().string(), server))
            names.push_back(server.value("name", ""));
    }
    return names;
}

}  // namespace

std::string build_move_nds_id(ObjectRecord& record, const std::string& name, uint32_t from, uint32_t to) {
    ObjectRecord holder;
    if (id_index_find(to, holder) != ERR_NO_SUCH_ENTRY) return "ID " + store_id_text(to) + " is in use";
    for (const auto& server : server_names()) {
        BinderyObject object;
        if (bindery_find_id(server, to, object))
            return "ID " + store_id_text(to) + " is in use (bindery object " + object.name + " on " + server + ")";
        // A bindery object that is this NDS object carries its ID too, and
        // so do that bindery's sets: the ID stays.
        if (bindery_find_id(server, from, object))
            return "the ID of " + name + " (" + store_id_text(from) + ") is bindery object " + object.name + "'s on " +
                   server + " too, and cannot change";
    }
    // Trustees first: a list that cannot be read stops the change before anything is written.
    if (!trustees_move_id(from, to)) return "cannot carry the trustees of " + name + " to ID " + store_id_text(to);
    if (!store_reserve_id(to) || !id_index_set(to, record.dn)) return "cannot write the ID index";
    record.json["id"] = store_id_text(to);
    if (!object_save(record)) return "cannot update " + name;
    nwhost::remove_file(store_path("ids/" + store_id_text(from)));
    return "";
}

}  // namespace nwnet
