// Folded comparison of fixed-width text fields (see text_compare.h).
#include "addrdb/text_compare.h"

namespace {

// Folds both texts byte by byte and returns the difference at the first unequal pair, or 0 at a
// shared NUL or the end of the width.
unsigned fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace

int16_t addrdb_compare_folded(const char* a, const char* b, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        unsigned ca = fold(static_cast<unsigned char>(a[i]));
        unsigned cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb || ca == 0) return static_cast<int16_t>(static_cast<int>(ca) - static_cast<int>(cb));
    }
    return 0;
}
