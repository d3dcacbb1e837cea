// Trustee assignments on volume paths: one list per directory, in
// "trustees/<server>/<volume>/<directory>/#trustees.json", holding the
// directory's own trustees (key ".") and those of its files (key: file name).
#pragma once

#include <cstdint>
#include <string>

#include "platform/netware/store.h"
#include "platform/netware/volpath.h"

namespace nwsim {

// Sets the trustee's mask on a resolved path (replacing an earlier one).
// 0, NWE_NO_SUCH_OBJECT or NWE_FAILURE.
uint16_t trustee_set(const VolumePath& target, uint32_t id, uint16_t rights);
// Reads the list of the directory that holds target's entry.
bool trustee_list(const VolumePath& target, Json& entries);
// The store path of the list for a resolved path.
std::string trustee_file(const VolumePath& target);
// Carries every trustee entry of ID from, in every list of every server, to
// ID to (an object whose ID changed); an entry of to in the same list gives
// way. Every list is read before any is written: false, with nothing
// changed, when one cannot be read (named on stderr). The caller holds the
// store lock.
bool trustees_move_id(uint32_t from, uint32_t to);

}  // namespace nwsim
