// The case-insensitive text comparison shared by the synonym database and the
// alias file: only a-z fold to A-Z, bytes compare as unsigned values. Readers
// of both files search them in this order, so it must not change.
#pragma once

#include <cstddef>
#include <cstdint>

// Compares two NUL-terminated texts held in fields of `width` bytes; a field
// without a NUL ends at its width, so a damaged record never reads past it.
int16_t addrdb_compare_folded(const char* a, const char* b, std::size_t width);
