// Text helpers: the token scanner and the key-and-value line parser (two
// small state machines over a text), code page 437 casing and substring search.
#include "core/text_tokens.h"

#include "core/txt_strings.h"
#include "platform/netware/namecase.h"

#include <cstdint>
#include <cstring>
#include <limits>

const unsigned char (&TEXT_CP437_LOWER)[26] = nwsim::CP437_LOWER;
const unsigned char (&TEXT_CP437_UPPER)[26] = nwsim::CP437_UPPER;

namespace {

// Indexes are 16-bit: a scan treats this position as the end of the text, so
// that no index it returns can wrap.
constexpr int TEXT_INDEX_LIMIT = std::numeric_limits<std::int16_t>::max();

bool is_one_of(char c, const char* set) { return c != '\0' && set && std::strchr(set, c) != nullptr; }

// A caller's output area: characters beyond its capacity are dropped, and
// length counts only what was stored.
struct OutArea {
    char* text;
    std::size_t size;
    std::size_t length = 0;

    OutArea(char* area, std::size_t capacity) : text(capacity ? area : nullptr), size(text ? capacity : 0) {
        if (size) text[0] = '\0';
    }
    void put(char c) {
        if (length + 1 < size) text[length++] = c;
    }
    void close() {
        if (size) text[length] = '\0';
    }
};

// Whether start is a usable position of text: not negative and not past its end.
bool start_in_text(const char* text, std::int16_t start) {
    if (!text || start < 0) return false;
    return std::strlen(text) >= static_cast<std::size_t>(start);
}

}  // namespace

std::int16_t text_next_token(const char* text, const char* delimiters, char* token, std::size_t token_size,
                             std::int16_t start) {
    OutArea out(token, token_size);
    if (!start_in_text(text, start)) return 0;

    enum { BEFORE, PLAIN, QUOTED, ESCAPED } state = BEFORE;
    int pos = start;
    bool complete = false;
    for (; pos < TEXT_INDEX_LIMIT && text[pos] != '\0' && !complete; ++pos) {
        const char c = text[pos];
        switch (state) {
        case BEFORE:
            if (c == '"')
                state = QUOTED;
            else if (!is_one_of(c, delimiters)) {
                out.put(c);
                state = PLAIN;
            }
            break;
        case PLAIN:
            if (is_one_of(c, delimiters))
                complete = true;  // the delimiter is consumed
            else
                out.put(c);
            break;
        case QUOTED:
            if (c == '"')
                complete = true;  // the closing quote is consumed
            else if (c == '\\')
                state = ESCAPED;
            else
                out.put(c);
            break;
        case ESCAPED:
            out.put(c);
            state = QUOTED;
            break;
        }
    }
    out.close();
    if (state == BEFORE) return 0;
    if (!complete && (state == QUOTED || state == ESCAPED)) return -1;
    return static_cast<std::int16_t>(pos);
}

std::int16_t text_parse_key_value(const char* line, std::int16_t start, char* key, std::size_t key_size,
                                  char* value, std::size_t value_size, const char* separators,
                                  const char* terminators, std::int16_t flags) {
    OutArea key_out(key, key_size);
    OutArea value_out(value, value_size);
    if (!start_in_text(line, start)) return 0;

    enum { LEADING, KEY, BEFORE_VALUE, PLAIN, QUOTED, ESCAPED, AFTER_QUOTE, AT_TERMINATOR } state = LEADING;
    const bool blank_separates = (flags & TEXT_KV_BLANK_SEPARATES) != 0;
    // Whether anything went into key and value, counted before truncation.
    bool key_seen = false;
    bool value_seen = false;
    // Trailing blanks are trimmed from here on: a closing quote protects the
    // quoted value's own blanks.
    std::size_t trim_mark = 0;

    int pos = start;
    while (pos < TEXT_INDEX_LIMIT && line[pos] != '\0' && state != AT_TERMINATOR) {
        const char c = line[pos];
        const bool blank = is_one_of(c, TEXT_WHITESPACE);
        switch (state) {
        case LEADING:
            if (is_one_of(c, terminators) || blank) {
                ++pos;
            } else {
                state = KEY;  // this same character starts the key
            }
            continue;
        case KEY:
            if (is_one_of(c, separators) || (blank_separates && blank)) {
                if (!key_seen) {
                    key_out.close();
                    value_out.close();
                    return -1;
                }
                state = BEFORE_VALUE;
            } else {
                key_out.put(c);
                key_seen = true;
            }
            break;
        case BEFORE_VALUE:
            if (c == '"') {
                state = QUOTED;
            } else if (!blank && !is_one_of(c, separators)) {
                state = PLAIN;  // this same character starts the value
                continue;
            }
            break;
        case PLAIN:
            if (is_one_of(c, terminators)) {
                state = AT_TERMINATOR;  // not consumed: the result points at it
                continue;
            }
            value_out.put(c);
            value_seen = true;
            break;
        case QUOTED:
            if (c == '\\') {
                state = ESCAPED;
            } else if (c == '"') {
                state = AFTER_QUOTE;
                trim_mark = value_out.length;
            } else {
                value_out.put(c);
                value_seen = true;
            }
            break;
        case ESCAPED:
            value_out.put(c);
            value_seen = true;
            state = QUOTED;
            break;
        case AFTER_QUOTE:
            if (is_one_of(c, terminators)) {
                state = AT_TERMINATOR;
                continue;
            }
            break;  // blanks and any other text after the quote are ignored
        case AT_TERMINATOR:
            break;
        }
        ++pos;
    }

    key_out.close();
    value_out.close();
    if (!(flags & TEXT_KV_NO_TRIM)) {
        if (key_out.size) txt_trim_right(key_out.text);
        if (value_out.size) txt_trim_right(value_out.text + trim_mark);
    }
    if (!key_seen && !value_seen) return 0;
    if (state == AFTER_QUOTE || state == AT_TERMINATOR || state == PLAIN) return static_cast<std::int16_t>(pos);
    return -1;
}

// ASCII letters are cased here rather than by toupper, which follows the locale.
std::int16_t text_toupper(std::int16_t character) {
    const unsigned char c = static_cast<unsigned char>(character);
    if (c >= 33 && c <= 127) return static_cast<std::int16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (int i = 0; TEXT_CP437_LOWER[i]; ++i)
        if (TEXT_CP437_LOWER[i] == c) return TEXT_CP437_UPPER[i];
    return c;
}

std::int16_t text_tolower(std::int16_t character) {
    const unsigned char c = static_cast<unsigned char>(character);
    if (c >= 33 && c <= 127) return static_cast<std::int16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int i = 0; TEXT_CP437_UPPER[i]; ++i)
        if (TEXT_CP437_UPPER[i] == c) return TEXT_CP437_LOWER[i];
    return c;
}

char* text_strupr(char* text) {
    if (!text) return nullptr;
    for (; *text; ++text) *text = static_cast<char>(text_toupper(static_cast<unsigned char>(*text)));
    return text;
}

const char* text_strstr(const char* text, const char* pattern) {
    if (!text || !pattern) return nullptr;
    if (*pattern == '\0') return text;
    for (; *text; ++text) {
        if (*text != *pattern) continue;
        std::size_t i = 1;
        while (pattern[i] && text[i] == pattern[i]) ++i;
        if (pattern[i] == '\0') return text;
        if (text[i] == '\0') return nullptr;  // the text ended inside a partial match
    }
    return nullptr;
}
