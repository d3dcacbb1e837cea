// Escaping and cutting texts for the terminal.
#include "platform/netware/shown_text.h"

#include <cstdio>

namespace nwsim {

std::string shown_text(const std::string& text, size_t limit) {
    std::string out;
    size_t taken = 0;
    // The limit is tested before each byte and an escape is never split: at 159 of 160, a control
    // byte still adds four characters.
    for (; taken < text.size() && out.size() < limit; ++taken) {
        unsigned char c = static_cast<unsigned char>(text[taken]);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    // Judged by input left over, so 160 plain bytes at limit 160 get no dots.
    if (taken < text.size()) out += "...";
    return out;
}

}  // namespace nwsim
