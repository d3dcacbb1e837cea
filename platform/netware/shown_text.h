// Texts from a network or a fixture shown on a terminal: control bytes
// written as \xHH and overlong texts cut, so that what a file holds cannot
// drive the terminal or flood it.
#pragma once

#include <cstddef>
#include <string>

namespace nwsim {

// At most limit bytes of text (then "..."), control bytes escaped.
std::string shown_text(const std::string& text, size_t limit = 160);

}  // namespace nwsim
