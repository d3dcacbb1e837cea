// Names on a volume as the server compares them: as every name in the
// network (namecase.h), by the code page 437 case table.
#pragma once

#include <string>

#include "platform/netware/namecase.h"

namespace nwsim {

// The byte upper-cased by the network's case table.
inline unsigned char volume_upper(unsigned char c) { return name_upper(c); }
// The name upper-cased so: equal keys name one entry.
inline std::string volume_name_key(const std::string& name) { return name_key(name); }
// Whether two names on a volume name one entry.
inline bool volume_names_equal(const char* a, const char* b) { return names_equal(a, b); }

}  // namespace nwsim
