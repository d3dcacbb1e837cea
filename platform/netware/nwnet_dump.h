// A readable account of a network: workstation, NDS tree with every value,
// servers with their bindery, trustees and the files on the volumes.
#pragma once

#include <ostream>

namespace nwnet {

// Writes the network in NWNET; false when there is none.
bool dump_network(std::ostream& out);

}  // namespace nwnet
