// Names on a volume as the server compares them. A workstation's DOS
// upper-cases every name with its code page's table (437) before the name
// reaches the server, so two spellings that differ only in case, for the
// code page's accented letters as for ASCII ones, are one entry.
#pragma once

#include <string>

namespace nwsim {

// The byte upper-cased by that table (an accented letter without an upper
// case of its own becomes its plain letter, as DOS makes it).
unsigned char volume_upper(unsigned char c);
// The name upper-cased so: equal keys name one entry.
std::string volume_name_key(const std::string& name);
// Whether two names on a volume name one entry.
bool volume_names_equal(const char* a, const char* b);

}  // namespace nwsim
