// The network's '*' and '?' matcher. A '*' only ever needs its leftmost
// possible end: once the part after the last '*' seen fails, the match goes
// back to that '*' alone and lets it take one more character; earlier '*'
// are never revisited, because a later '*' can absorb whatever they would
// have taken.
#include "platform/netware/wildcard.h"

#include <cctype>

namespace nwsim {

namespace {

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

bool wild_match(const char* pattern, const char* text, WildQuestion question, uint64_t* steps) {
    uint64_t count = 0;
    const char* p = pattern;
    const char* t = text;
    const char* star = nullptr;       // the pattern after the last '*' seen
    const char* star_text = nullptr;  // where that '*' stopped taking characters
    bool matched = false;
    for (;;) {
        ++count;
        if (*p == '*') {
            while (*p == '*') ++p;
            if (*p == '\0') {  // a final '*' takes the rest
                matched = true;
                break;
            }
            star = p;
            star_text = t;
            continue;
        }
        if (*t == '\0') {
            matched = *p == '\0';
            break;
        }
        if (*p != '\0' && ((question == WildQuestion::AnyOne && *p == '?') || same_letter(*p, *t))) {
            ++p;
            ++t;
            continue;
        }
        if (star == nullptr) break;
        p = star;  // the last '*' takes one more character
        t = ++star_text;
    }
    if (steps) *steps = count;
    return matched;
}

}  // namespace nwsim
