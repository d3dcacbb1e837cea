// The alias file that the mail transport reads, and the conversion of the
// administrator's alias source text into it.
//
// Alias file, no byte-order concerns (texts only):
//   offset 0    128 bytes   header: ALIAS_HEADER_TEXT, then zero bytes
//   offset 128  360 bytes   AliasRecord, repeated to the end of the file
// Records are sorted by alias under alias_compare_records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "addrdb/file_checks.h"

constexpr uint16_t ALIAS_HEADER_SIZE = 128;
constexpr uint16_t ALIAS_RECORD_SIZE = 360;
constexpr std::size_t ALIAS_FIELD_SIZE = 180;
constexpr std::size_t ALIAS_TEXT_MAX = ALIAS_FIELD_SIZE - 1;
// Header text (27 bytes) as the transport expects it.
constexpr char ALIAS_HEADER_TEXT[] = "v1.0 Dorvane Alias File.\r\n\x1a";
constexpr std::size_t ALIAS_HEADER_TEXT_LENGTH = sizeof ALIAS_HEADER_TEXT - 1;
// A source line arrives in pieces of at most this many characters.
constexpr int ALIAS_LINE_PIECE = 511;
// The most records one alias file holds (2 GB); a record takes at least
// three bytes of source ("==" and the line end, the last line none).
constexpr int64_t ALIAS_MAX_RECORDS = addrdb_max_records(ALIAS_HEADER_SIZE, ALIAS_RECORD_SIZE);
constexpr int ALIAS_LEAST_SOURCE_PER_RECORD = 3;

struct AliasRecord {
    char alias[ALIAS_FIELD_SIZE];  // at most 179 characters, NUL-terminated, zero-filled
    char value[ALIAS_FIELD_SIZE];  // what the alias stands for, same form
};
static_assert(sizeof(AliasRecord) == ALIAS_RECORD_SIZE, "alias record layout");

// RecordComparator over two AliasRecords: folded comparison of the aliases.
int16_t alias_compare_records(const void* a, const void* b);

// Removes all trailing CR and LF characters in place.
void alias_strip_line_end(char* line);
// Removes trailing space, tab, CR and LF, but never the first character: a
// text of one blank stays one blank (txt_trim_right and syndb_trim_right
// empty it).
void alias_trim_right(char* text);
// First character that is not a blank (codes 9 to 13 and 32), or the NUL.
char* alias_skip_space(char* text);
const char* alias_skip_space(const char* text);

enum AliasLineKind { ALIAS_LINE_SKIPPED, ALIAS_LINE_MALFORMED, ALIAS_LINE_RECORD };

// Turns one piece of source text (changed in place) into a record: comments
// and empty lines are skipped, a line without "==" is malformed.
AliasLineKind alias_parse_line(char* line, AliasRecord* record);

// Writes the header and one record per accepted source line to the binary
// handle `out`, reporting malformed lines. 1 at the end of the source, 0
// after a failed write (reported).
int alias_convert_source(FILE* source, int out);

// Reads the source to its end, counting the records alias_convert_source
// would write from it, and goes back to its start; -1 when it cannot be
// read or cannot go back.
int64_t alias_count_records(FILE* source);
