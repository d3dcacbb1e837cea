// Fixture files: a network stated in a few lines (format in README.md,
// "Network fixtures"). Applied statement by statement to the network in NWNET.
#pragma once

#include <string>

namespace nwnet {

// Applies a fixture text; "" on success, else "SOURCE:LINE: message" for the
// first statement that failed (statements before it stay applied).
std::string fixture_apply(const std::string& text, const std::string& source);

}  // namespace nwnet
