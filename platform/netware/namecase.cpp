// Names in the network as the server compares them (see namecase.h).
#include "platform/netware/namecase.h"

namespace nwsim {

// Folds single bytes to upper case through two tables matched by position, and builds both a
// whole-name key and a direct comparison on that one fold, so the two cannot disagree.
const unsigned char CP437_LOWER[26] = {0x84, 0x82, 0x94, 0x81, 0x8A, 0xA4, 0x87, 0x8C, 0x86,
                                       0x85, 0xA0, 0x91, 0x88, 0x83, 0x89, 0x8B, 0x8D, 0x93,
                                       0x95, 0x96, 0x97, 0x98, 0xA1, 0xA2, 0xA3, 0x00};
const unsigned char CP437_UPPER[26] = {0x8E, 0x90, 0x99, 0x9A, 0x45, 0xA5, 0x80, 0x49, 0x8F,
                                       0x41, 0x41, 0x92, 0x45, 0x41, 0x45, 0x49, 0x49, 0x4F,
                                       0x4F, 0x55, 0x55, 0x59, 0x49, 0x4F, 0x55, 0x00};

unsigned char name_upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c < 0x80) return c;
    // The zero byte ending the small-letter table stops the scan. 0x82 is found at index 1 and
    // becomes 0x90; a high byte not in the table is returned unchanged.
    for (int i = 0; CP437_LOWER[i]; ++i)
        if (CP437_LOWER[i] == c) return CP437_UPPER[i];
    return c;
}

std::string name_key(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(name_upper(static_cast<unsigned char>(c)));
    return key;
}

bool names_equal(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Testing for a difference before the end makes a shorter name fail at its terminator, so
        // neither pointer runs past its string.
        if (name_upper(static_cast<unsigned char>(*a)) != name_upper(static_cast<unsigned char>(*b))) return false;
        if (*a == '\0') return true;
    }
}

}  // namespace nwsim
