// Fuzzes the alias source line parser with text cut into pieces as the
// builder reads it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "addrdb/alias.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        char line[ALIAS_LINE_PIECE + 1];
        size_t n = 0;
        while (at < size && n < ALIAS_LINE_PIECE) {
            char c = static_cast<char>(data[at++]);
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = '\0';
        AliasRecord record;
        if (alias_parse_line(line, &record) == ALIAS_LINE_RECORD) {
            if (std::memchr(record.alias, 0, sizeof record.alias) == nullptr) std::abort();
            if (std::memchr(record.value, 0, sizeof record.value) == nullptr) std::abort();
        }
    }
    return 0;
}
