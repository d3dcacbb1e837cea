// Fixture files: a network stated in a few lines (format in README.md,
// "Network fixtures"). Applied statement by statement to the network in NWNET.
#pragma once

#include <string>

namespace nwnet {

// Applies a fixture text; "" on success, else "SOURCE:LINE: message" for the
// first statement that failed (statements before it stay applied). A
// network that the text makes is marked whole (store_finish_making) once
// every statement is applied, unless `finish` is false: the caller then
// makes more of it and marks it itself.
std::string fixture_apply(const std::string& text, const std::string& source, bool finish = true);

}  // namespace nwnet
