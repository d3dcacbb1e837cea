// The header scan of new-mail message files (see prune_headers.h).
#include "mailbox/prune_headers.h"

#include <cstring>

#include "core/txt_strings.h"
#include "platform/dos/dos.h"

namespace {

// What a known header field does; fields not in the table are ignored.
enum class HeaderEffect { None, From, Subject, Date, Priority, Flags, Circulate };

struct HeaderKeyword {
    const char* name;      // upper case, compared exactly with the upper-cased name
    HeaderEffect effect;
};

// The header names the scan knows (fixed: the mail client's own fields).
const HeaderKeyword PRUNE_HEADER_KEYWORDS[] = {
    {"FROM", HeaderEffect::From},
    {"SUBJ", HeaderEffect::Subject},
    {"SUBJECT", HeaderEffect::Subject},
    {"REPLY-TO", HeaderEffect::None},
    {"DATE", HeaderEffect::Date},
    {"SENT", HeaderEffect::Date},
    {"X-FILE", HeaderEffect::None},
    {"X-QZUUE", HeaderEffect::None},
    {"X-QZENC", HeaderEffect::None},
    {"X-QZRQC", HeaderEffect::None},
    {"X-CS", HeaderEffect::None},
    {"TO", HeaderEffect::None},
    {"RESENT-FROM", HeaderEffect::None},
    {"PRIORITY", HeaderEffect::Priority},
    {"MIME-VERSION", HeaderEffect::None},
    {"X-BINHEX", HeaderEffect::None},
    {"EXPIRY-DATE", HeaderEffect::None},
    {"X-QZFLAGS", HeaderEffect::Flags},
    {"X-CONFIRM-READING-TO", HeaderEffect::None},
    {"X-ENCLOSURE-INFO", HeaderEffect::None},
    {"CONTENT-TYPE", HeaderEffect::None},
    {"X-QZ-ENCRYPTOR", HeaderEffect::None},
    {"X-QZ-CIRCULATE-TO", HeaderEffect::Circulate},
    {"X-QZDFROM", HeaderEffect::None},
    {"X-QZDSUBJECT", HeaderEffect::Subject},
    {"RETURN-PATH", HeaderEffect::None},
    {"RECEIVED", HeaderEffect::None},
};

// Bits of the X-QZFLAGS word.
constexpr uint32_t QZFLAG_READ = 0x80;
constexpr uint32_t QZFLAG_CIRCULATION = 0x400;
constexpr uint32_t QZFLAG_ANNOTATED = 0x4000000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number as the DOS run time's conversion reads it: white space
// skipped, an optional sign, digits up to the first other character. Digits
// beyond the range wrap around in 32 bits, as there, instead of overflowing.
uint32_t decimal_value(const char* text) {
    text = txt_skip_spaces(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint32_t n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10u + static_cast<uint32_t>(*text - '0');
    return negative ? 0u - n : n;
}

void copy_text(char* out, uint16_t size, const char* value) {
    if (out == nullptr || size == 0) return;
    std::strncpy(out, value, size - 1u);
    out[size - 1u] = '\0';
}

void empty_text(char* out, uint16_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
}

const HeaderKeyword* find_keyword(char* name) {
    for (char* c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    for (const HeaderKeyword& keyword : PRUNE_HEADER_KEYWORDS)
        if (std::strcmp(keyword.name, name) == 0) return &keyword;
    return nullptr;
}

MessageFlags flags_of_qzflags(const char* value) {
    const uint32_t n = decimal_value(value);
    MessageFlags flags = (n & QZFLAG_READ) ? MSGFLAG_READ : MSGFLAG_UNREAD;
    if (n & QZFLAG_CIRCULATION) flags |= MSGFLAG_CIRCULATION;
    if (n & QZFLAG_ANNOTATED) flags |= MSGFLAG_ANNOTATED;
    // The colour number follows the first blank; taken as 16 bits.
    if (const char* blank = std::strchr(value, ' ')) {
        const auto colour = static_cast<int16_t>(decimal_value(blank));
        if (colour > 0) flags |= MSGFLAG_COLOURED;
    }
    return flags;
}

}  // namespace

int32_t prune_read_header_line(FILE* stream, char* out, uint16_t size) {
    if (size == 0) return 0;
    int32_t stored = 0;
    for (;;) {
        int c = std::getc(stream);
        if (c == EOF) break;
        if (c == '\r') continue;
        if (c == '\n') {
            if (stored == 0) break;  // the empty line that ends the header
            int next = std::getc(stream);
            if (next == ' ' || next == '\t') {
                c = next;  // folding: the blank stands in the place of the line break
            } else {
                if (next != EOF) std::ungetc(next, stream);
                break;
            }
        }
        if (stored < size - 1) out[stored++] = static_cast<char>(c);
    }
    out[stored] = '\0';
    return stored;
}

char* prune_split_header_field(char* line) {
    txt_strip_newline(line);
    if (line[0] == '\0' || is_blank(line[0])) return nullptr;
    char* colon = std::strchr(line, ':');
    if (colon == nullptr) return nullptr;
    *colon = '\0';
    char* value = colon + 1;
    while (is_blank(*value)) ++value;
    txt_trim_right(line);
    return value;
}

int prune_scan_headers(const char* path, char* from, uint16_t from_size, char* subject, uint16_t subject_size,
                       char* date, uint16_t date_size, MessageFlags* flags) {
    *flags = 0;
    empty_text(from, from_size);
    empty_text(subject, subject_size);
    empty_text(date, date_size);
    FILE* stream = dos_fopen(path, "rt");
    if (stream == nullptr) return 0;

    bool flags_seen = false;
    char line[PRUNE_HEADER_LINE_SIZE];
    while (prune_read_header_line(stream, line, sizeof line) != 0) {
        char* value = prune_split_header_field(line);
        if (value == nullptr) continue;
        const HeaderKeyword* keyword = find_keyword(line);
        if (keyword == nullptr) continue;
        switch (keyword->effect) {
        case HeaderEffect::From: copy_text(from, from_size, value); break;
        case HeaderEffect::Subject: copy_text(subject, subject_size, value); break;
        case HeaderEffect::Date: copy_text(date, date_size, value); break;
        case HeaderEffect::Priority:
            if (txt_compare_prefix(value, "URGENT", 6) == 0) *flags |= MSGFLAG_URGENT;
            break;
        case HeaderEffect::Flags:
            flags_seen = true;
            *flags |= flags_of_qzflags(value);
            break;
        case HeaderEffect::Circulate: *flags |= MSGFLAG_CIRCULATION; break;
        case HeaderEffect::None: break;
        }
    }
    if (!flags_seen) *flags |= MSGFLAG_UNREAD;
    std::fclose(stream);
    return 1;
}
