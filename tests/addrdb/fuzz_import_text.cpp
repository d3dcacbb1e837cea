// Fuzzes the synonym import line parser with text cut into pieces as the
// builder reads it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "addrdb/syndb.h"
#include "addrdb/syndb_import.h"

// Cuts the input after each newline or at SYNDB_IMPORT_LINE_PIECE bytes, so the rest of a long
// line reaches the parser as a line of its own. Aborts when an accepted record has an unterminated
// synonym or user, a server, or an empty user.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        char line[SYNDB_IMPORT_LINE_PIECE + 1];
        size_t n = 0;
        while (at < size && n < SYNDB_IMPORT_LINE_PIECE) {
            char c = static_cast<char>(data[at++]);
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = '\0';
        SynonymRecord record;
        if (syndb_parse_import_line(line, &record) == SYNDB_IMPORT_RECORD) {
            if (std::memchr(record.synonym, 0, sizeof record.synonym) == nullptr) std::abort();
            if (std::memchr(record.user, 0, sizeof record.user) == nullptr) std::abort();
            if (record.server[0] != 0 || record.user[0] == 0) std::abort();
        }
    }
    return 0;
}
