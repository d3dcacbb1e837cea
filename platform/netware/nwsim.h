// The simulated network behind the NetWare client layer, as the other
// platform layers (DOS file services) and the nwnet tool see it.
//
// The network lives in the directory named by NWNET. Without NWNET, or
// without a network there (no "network.json"), the client is not loaded.
//
// Names. NDS names are resolved against a context's name context:
//  - "[Root]" is the root; a last part "[Root]" anchors a name there (ACME.[Root]).
//  - A leading '.' makes the rest a full name (.JOE.SALES.ACME).
//  - Each trailing '.' drops one part of the name context before the name is
//    joined to it (JOE. in SALES.ACME is JOE.ACME).
//  - Otherwise the name is joined to the name context (nothing is joined to [Root]).
//  - Parts may be typed (CN=JOE.OU=SALES.O=ACME) or typeless (JOE.SALES.ACME);
//    a given type must match the object's. Case never matters. '\' takes the
//    next character literally ("A\.B" is one part).
// Names handed out (search replies, IDs mapped to names, distinguished-name
// values) are full names in a context whose name context is [Root], names
// relative to the name context for objects below it, and otherwise full names
// with a leading '.'; typed or typeless as the context's DCV_TYPELESS_NAMES says.
#pragma once

#include <string>

// The network directory (NWNET), or "" when unset.
std::string nwsim_network_dir();
// True when NWNET names a directory that holds a network.
bool nwsim_network_present();
// Host directory of a volume, matched without regard to case; "" when the
// server or volume does not exist.
std::string nwsim_volume_dir(const std::string& server, const std::string& volume);
// The workstation's mapping of a drive letter: server, volume and the
// directory on the volume ("" for the root, '\' separated). False when the
// letter is not mapped.
bool nwsim_drive_mapping(char letter, std::string& server, std::string& volume, std::string& dir);
// The workstation's default server ("" without a network).
std::string nwsim_default_server();

// Forgets what this process holds of the client: contexts, iterations and
// connections (the next call starts afresh from the network in NWNET).
// Tests call it when they switch networks.
void nwsim_client_reset();
