// The text import: "synonym == user" lines become synonym records.
#include "addrdb/syndb_import.h"

#include <cstring>

#include "addrdb/alias.h"
#include "addrdb/syndb.h"
#include "platform/dos/dos.h"

// Each piece of the source is trimmed, split at its first "==" and checked; accepted records
// gather in a block that is written when full and once more at the end. A rejected line costs a
// warning and the import goes on, while a failed write ends it. The handle must already stand
// where records belong, and sorting them is left to the caller.
int syndb_import_count = 0;

void syndb_trim_right(char* line) {
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r' || line[n - 1] == '\n'))
        line[--n] = '\0';
}

SyndbImportLine syndb_parse_import_line(char* line, SynonymRecord* record) {
    syndb_trim_right(line);
    if (line[0] == '\0' || line[0] == '#') return SYNDB_IMPORT_SKIPPED;
    char* separator = std::strstr(line, "==");
    if (!separator) return SYNDB_IMPORT_MALFORMED;
    *separator = '\0';
    const char* user = alias_skip_space(separator + 2);
    syndb_trim_right(line);
    if (std::strlen(line) > SYNDB_SYNONYM_MAX) return SYNDB_IMPORT_SYNONYM_TOO_LONG;
    if (user[0] == '\0') return SYNDB_IMPORT_NO_USER;
    std::memset(record, 0, sizeof *record);
    syndb_copy_text(record->synonym, line, SYNDB_SYNONYM_MAX);
    syndb_copy_text(record->user, user, SYNDB_USER_MAX);
    return SYNDB_IMPORT_RECORD;
}

namespace {

// Records go out in blocks: one write per record would cost more than the
// import itself.
constexpr std::size_t APPEND_BLOCK_RECORDS = 400;

struct AppendBlock {
    SynonymRecord records[APPEND_BLOCK_RECORDS];
    std::size_t count = 0;
};

bool flush_block(int handle, AppendBlock& block) {
    const int32_t bytes = static_cast<int32_t>(block.count * sizeof(SynonymRecord));
    block.count = 0;
    if (bytes == 0 || dos_write(handle, block.records, static_cast<uint32_t>(bytes)) == bytes) return true;
    std::printf("Error: unable to write to synonym database.\n");  // fixed text
    return false;
}

}  // namespace

int syndb_import_text(FILE* source, int handle) {
    char line[SYNDB_IMPORT_LINE_PIECE + 1];
    int number = 0;
    syndb_import_count = 0;
    // 400 records of 160 bytes make 64,000 bytes, held in static storage to spare the stack; two
    // imports must therefore not run at once.
    static AppendBlock block;
    block.count = 0;
    while (std::fgets(line, sizeof line, source)) {
        ++number;
        SynonymRecord record;
        switch (syndb_parse_import_line(line, &record)) {
        case SYNDB_IMPORT_SKIPPED: continue;
        case SYNDB_IMPORT_MALFORMED:  // fixed texts, as the administrator knows them
            std::printf("Warning: line %d is malformed and has been skipped.\n", number);
            continue;
        case SYNDB_IMPORT_SYNONYM_TOO_LONG:
            std::printf("Warning: synonym too long on line %d - skipped.\n", number);
            continue;
        case SYNDB_IMPORT_NO_USER:
            std::printf("Warning: missing username on line %d - skipped.\n", number);
            continue;
        case SYNDB_IMPORT_RECORD: break;
        }
        block.records[block.count++] = record;
        if (block.count == APPEND_BLOCK_RECORDS && !flush_block(handle, block)) return 0;
        ++syndb_import_count;
    }
    // Writes the last, partly filled block: 950 records go out as 400, 400 and 150. With nothing
    // left to write this still counts as success.
    return flush_block(handle, block) ? 1 : 0;
}
