// The workstation's drive map and default server as the network directory
// keeps them, read when no hook is installed.
#pragma once

#include <string>

bool dos_workstation_drive(char drive, std::string& netware_path);
bool dos_workstation_default_server(std::string& server);
