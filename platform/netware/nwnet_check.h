// What stands in NWNET before an nwnet command works on it: no network yet,
// a network whose own files read, or a damaged one. A network whose
// network.json is missing while its other files are there is damaged, not
// absent: nothing is made over it.
#pragma once

namespace nwnet {

enum class StoreState { None, Sound, Damaged };

// Reads network.json, workstation.json and [Root] (nds.json); what is
// missing or damaged among them is named on stderr.
StoreState store_state();
// Whether any file or folder of a network stands in NWNET.
bool store_files_present();

}  // namespace nwnet
