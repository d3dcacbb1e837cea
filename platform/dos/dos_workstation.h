// The workstation's drive map and default server from the network, read
// when no hook is installed.
#pragma once

#include <string>

// The NetWare path ("SERVER/VOLUME:dir") a drive is mapped to.
bool dos_workstation_drive(char drive, std::string& netware_path);
bool dos_workstation_default_server(std::string& server);
