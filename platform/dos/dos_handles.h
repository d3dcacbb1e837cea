// The number of file handles the process may hold, as DOS's "set handle
// count" call raises it: programs that keep many files open at once ask for
// what they need and learn what they got.
#pragma once

#include <cstdint>

// Asks for at least `wanted` handles, up to what the host allows. Returns the
// number of handles the process may now hold.
uint32_t dos_set_handle_count(uint32_t wanted);
