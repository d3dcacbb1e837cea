// Alias records, their order, and the conversion of the alias source text.
#include "addrdb/alias.h"

#include <cstring>

#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"

namespace {

// Turns alias source text into fixed-size records and writes them behind a 128-byte header.
// alias_convert_source and alias_count_records both read pieces with fgets and hand each one to
// alias_parse_line, so the count agrees with what a conversion writes. The parser changes the
// piece in place and fills the caller's record. Records go out in source order;
// alias_compare_records supplies the order for a later sort.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_trailing(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void copy_field(char* field, const char* text) {
    std::size_t n = std::strlen(text);
    // Cuts at 179 characters and copies no NUL: the field must be zeroed beforehand, so that at
    // least one zero byte is left to end the text.
    if (n > ALIAS_TEXT_MAX) n = ALIAS_TEXT_MAX;
    std::memcpy(field, text, n);
}

bool write_all(int out, const void* data, uint32_t size) {
    return dos_write(out, data, size) == static_cast<int32_t>(size);
}

}  // namespace

int16_t alias_compare_records(const void* a, const void* b) {
    return addrdb_compare_folded(static_cast<const AliasRecord*>(a)->alias, static_cast<const AliasRecord*>(b)->alias,
                                 ALIAS_FIELD_SIZE);
}

void alias_strip_line_end(char* line) {
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n')) line[--n] = '\0';
}

void alias_trim_right(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 1 && is_trailing(text[n - 1])) text[--n] = '\0';
}

char* alias_skip_space(char* text) {
    while (is_blank(*text)) ++text;
    return text;
}

const char* alias_skip_space(const char* text) {
    while (is_blank(*text)) ++text;
    return text;
}

AliasLineKind alias_parse_line(char* line, AliasRecord* record) {
    alias_strip_line_end(line);
    alias_trim_right(line);
    if (line[0] == '\0' || line[0] == ';' || line[0] == '*' || line[0] == '#') return ALIAS_LINE_SKIPPED;
    // The first "==" separates, so "a==b==c" gives the alias "a" and the value "b==c".
    char* separator = std::strstr(line, "==");
    if (!separator) return ALIAS_LINE_MALFORMED;
    *separator = '\0';
    char* value = separator + 2;
    // The NUL put over the separator makes two strings of one buffer: "ab == cd" becomes "ab " and
    // " cd", which trimming and skipping reduce to "ab" and "cd".
    alias_trim_right(line);
    alias_trim_right(value);
    std::memset(record, 0, sizeof *record);
    copy_field(record->alias, alias_skip_space(line));
    copy_field(record->value, alias_skip_space(value));
    return ALIAS_LINE_RECORD;
}

int alias_convert_source(FILE* source, int out) {
    // The zero fill supplies header bytes 27 to 127; only the text is copied over it.
    char line[ALIAS_LINE_PIECE + 1] = {};
    std::memcpy(line, ALIAS_HEADER_TEXT, ALIAS_HEADER_TEXT_LENGTH);
    static_assert(sizeof line >= ALIAS_HEADER_SIZE, "the header goes out through the line buffer");
    if (!write_all(out, line, ALIAS_HEADER_SIZE)) {
        std::printf("Error writing to output file.\n");  // fixed text
        return 0;
    }
    int number = 0;
    while (std::fgets(line, sizeof line, source)) {
        ++number;
        AliasRecord record;
        AliasLineKind kind = alias_parse_line(line, &record);
        if (kind == ALIAS_LINE_MALFORMED) std::printf("Line %d is malformed - ignored.\n", number);  // fixed text
        if (kind != ALIAS_LINE_RECORD) continue;
        if (!write_all(out, &record, sizeof record)) {
            std::printf("Error writing to output file.\n");  // fixed text
            return 0;
        }
    }
    return 1;
}

int64_t alias_count_records(FILE* source) {
    char line[ALIAS_LINE_PIECE + 1];
    int64_t count = 0;
    while (std::fgets(line, sizeof line, source)) {
        AliasRecord record;
        if (alias_parse_line(line, &record) == ALIAS_LINE_RECORD) ++count;
    }
    // fgets returns null at the end and on a read error alike, so ferror must be asked before
    // clearerr wipes the answer.
    const bool read_whole = !std::ferror(source);
    std::clearerr(source);
    if (!read_whole || std::fseek(source, 0, SEEK_SET) != 0) return -1;
    return count;
}
