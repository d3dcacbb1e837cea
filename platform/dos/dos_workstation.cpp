// The workstation's default server and drive map as the NetWare client
// layer's network keeps them (read when no hook is installed).
#include "platform/dos/dos_workstation.h"
#include "platform/netware/nwsim.h"

bool dos_workstation_drive(char drive, std::string& netware_path) {
    std::string server, volume, dir;
    if (!nwsim_drive_mapping(drive, server, volume, dir)) return false;
    netware_path = server + "/" + volume + ":" + dir;
    return true;
}

bool dos_workstation_default_server(std::string& server) {
    server = nwsim_default_server();
    return !server.empty();
}
