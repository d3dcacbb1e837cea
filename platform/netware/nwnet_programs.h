// The nwnet commands besides load and dump.
#pragma once

#include <string>

namespace nwnet {

// The demo network as fixture text.
const char* demo_fixture();
// The empty network: server SRV1 with volume SYS, [Root], organisation
// ACME and the logged-in user ADMIN.ACME; marked whole unless `finish` is
// false (the caller makes more of it first).
std::string make_initial(bool finish = true);
// A large network: make_initial, then users spread over organisational
// units, each with a home directory on SRV1; marked whole once every user
// is made.
std::string make_generated(unsigned long users);
// Links PREFIX/dosdevices/unc/SERVER/VOLUME to each volume's directory.
std::string make_wine_links(const std::string& prefix);

}  // namespace nwnet
