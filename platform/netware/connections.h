// Servers and the connections of this process: the default server of the
// workstation is attached at start, others by NWAttachToFileServer.
#pragma once

#include <string>

#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

namespace nwsim {

// The server record "servers/<key>.json": {"name", "nds", "volumes": {VOLUME: volume object}}.
bool server_load(const std::string& name, Json& out);
// The canonical (stored) name of a server; "" when unknown.
std::string server_canonical(const std::string& name);
// The canonical volume name on a server; "" when unknown.
std::string volume_canonical(const std::string& server, const std::string& volume);
// Host directory of a volume (store path); "" when unknown.
std::string volume_host_dir(const std::string& server, const std::string& volume);

bool connection_valid(NWCONN_HANDLE conn);
// The server of a connection; "" when the handle is not attached.
std::string connection_server(NWCONN_HANDLE conn);
// The login name of the workstation's user on a server (bindery form, upper case).
std::string login_name();
// Whether the client has a network in NWNET; when not, says once on stderr
// what is wrong (the programs' own messages do not say).
bool client_network_ready();
// Forgets this process's connections (nwsim_client_reset).
void connections_reset();

}  // namespace nwsim
