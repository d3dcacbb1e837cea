// Names in the network as the server compares them. A workstation
// upper-cases every name with its code page's table (437) before the name
// reaches the server, so two spellings that differ only in case, for the
// code page's accented letters as for ASCII ones, are one name: NDS names
// (each part of a distinguished name), bindery object and server names,
// and names on a volume alike.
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
unsigned char name_upper(unsigned char c);
// The name upper-cased so: equal keys name one thing.
std::string name_key(const std::string& name);
// Whether two names name one thing.
bool names_equal(const char* a, const char* b);
inline bool names_equal(const std::string& a, const std::string& b) {
    return a.size() == b.size() && names_equal(a.c_str(), b.c_str());
}

}  // namespace nwsim
