// Names on a volume as the server compares them. A workstation's DOS
// upper-cases every name with its code page's table (437) before the name
// reaches the server, so two spellings that differ only in case, for the
// code page's accented letters as for ASCII ones, are one entry.
#pragma once

#include <string>

namespace nwsim {

// Code page 437 letters paired by position: an accented small letter and
// what DOS upper-cases it to (its capital, or the plain capital where the
// code page has none). 25 pairs, each table ending with a zero byte. The
// mailbox maker's text casing uses the same table.
extern const unsigned char CP437_LOWER[26];
extern const unsigned char CP437_UPPER[26];

// The byte upper-cased by that table (an accented letter without an upper
// case of its own becomes its plain letter, as DOS makes it).
unsigned char volume_upper(unsigned char c);
// The name upper-cased so: equal keys name one entry.
std::string volume_name_key(const std::string& name);
// Whether two names on a volume name one entry.
bool volume_names_equal(const char* a, const char* b);

}  // namespace nwsim
