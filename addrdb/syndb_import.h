// Import of synonyms from a text file of "synonym == user" lines into the
// synonym database.
#pragma once

#include <cstdio>

// A source line arrives in pieces of at most this many characters.
constexpr int SYNDB_IMPORT_LINE_PIECE = 255;

// Records written by the last syndb_import_text.
extern int syndb_import_count;

// Removes trailing space, tab, CR and LF in place, down to and including the
// first character, as txt_trim_right (alias_trim_right keeps the first one).
void syndb_trim_right(char* line);

enum SyndbImportLine {
    SYNDB_IMPORT_SKIPPED,
    SYNDB_IMPORT_MALFORMED,       // no "=="
    SYNDB_IMPORT_SYNONYM_TOO_LONG,
    SYNDB_IMPORT_NO_USER,
    SYNDB_IMPORT_RECORD,
};

struct SynonymRecord;
// Turns one piece of import text (changed in place) into a record.
SyndbImportLine syndb_parse_import_line(char* line, SynonymRecord* record);

// Appends one record per accepted line at the handle's position, reporting
// malformed lines. 1 at the end of the source, 0 after a failed write.
int syndb_import_text(FILE* source, int handle);
