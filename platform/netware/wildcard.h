// The one '*' and '?' matcher of the simulated network: bindery scans match
// object and property names with it, search filters their values. It never
// backtracks more than to the last '*', so its time grows with the text's
// length, never exponentially with the number of '*'.
#pragma once

#include <cstdint>

namespace nwsim {

enum class WildQuestion {
    AnyOne,   // '?' matches any one character (bindery names)
    Literal,  // '?' is an ordinary character (filter values: only '*' is wild)
};

// Whether the whole text matches the whole pattern, ignoring the case of
// ASCII letters. '*' matches any run of characters, the empty run included.
// When steps is given, it receives the number of comparison steps taken: in
// the order of (text length + pattern length) x (longest run between two
// '*' + 1), so linear in the text for any one pattern.
bool wild_match(const char* pattern, const char* text, WildQuestion question, uint64_t* steps = nullptr);

}  // namespace nwsim
