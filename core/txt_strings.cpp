// String helpers (see txt_strings.h); the Windows row painter is in
// txt_row_windows.cpp.
#include "core/txt_strings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Edits and compares zero-terminated texts and reads INI-style sections. One trimming loop and one
// ASCII-only caseless comparison serve the public functions. The INI pair is linked by the stream
// position alone: txt_ini_find_section must succeed first, then txt_ini_next_line is called until
// it returns null.
int lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Stops at n characters or at a shared terminating zero, so a huge n compares whole texts.
int compare_nocase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int ca = lower_ascii(static_cast<unsigned char>(a[i]));
        int cb = lower_ascii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

void trim_set(char* text, const char* set) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && std::strchr(set, text[n - 1])) text[--n] = '\0';
}

}  // namespace

void txt_trim_right(char* text) { trim_set(text, "\n\r \t"); }

void txt_strip_newline(char* text) { trim_set(text, "\n\r"); }

const char* txt_skip_spaces(const char* text) {
    // Characters of 128 and above are never white space.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    return text;
}

// The cast to const selects the other overload; without it this function would call itself.
char* txt_skip_spaces(char* text) { return const_cast<char*>(txt_skip_spaces(static_cast<const char*>(text))); }

char* txt_remove_chars(char* text, const char* set) {
    // The write position never passes the read position, so the text can be compacted in place.
    char* to = text;
    for (const char* from = text; *from; ++from)
        if (!std::strchr(set, *from)) *to++ = *from;
    *to = '\0';
    return text;
}

void txt_strip_quotes(char* text) {
    if (text[0] != '"') return;
    // The old length counts the terminating zero once the quote is skipped.
    std::memmove(text, text + 1, std::strlen(text));
    size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '"') text[n - 1] = '\0';
}

// A text shorter than prefix differs at its terminating zero and gives 1; an empty prefix gives 0.
int txt_starts_with(const char* prefix, const char* text) {
    return compare_nocase(prefix, text, std::strlen(prefix)) == 0 ? 0 : 1;
}

int txt_compare_prefix(const char* a, const char* b, uint16_t n) {
    // The first n characters of each, without changing either text.
    return compare_nocase(b, a, n);
}

void* txt_alloc_zeroed(uint16_t size) { return std::calloc(1, size); }

int txt_ini_find_section(FILE* stream, const char* name) {
    std::rewind(stream);
    char line[180];   // lines of at most 179 characters
    while (std::fgets(line, sizeof line, stream)) {
        if (line[0] != '[') continue;
        txt_strip_newline(line);
        size_t n = std::strlen(line);
        // A lone "[" has no closing character to cut.
        if (n < 2) continue;
        line[n - 1] = '\0';   // the closing ']'
        if (compare_nocase(line + 1, name, std::numeric_limits<size_t>::max()) == 0) return 1;
    }
    return 0;
}

char* txt_ini_next_line(char* out, uint16_t size, FILE* stream) {
    // fgets needs room for one character and the zero, and gets size - 1.
    if (size < 3) return nullptr;
    out[size - 1] = '\0';
    while (std::fgets(out, size - 1, stream)) {   // at most size - 2 characters
        // Cut before trimming, so blanks ahead of a comment go too.
        out[std::strcspn(out, ";#")] = '\0';
        txt_trim_right(out);
        if (out[0] == '\0') continue;
        // This consumes the next section's head line; txt_ini_find_section rewinds, so it can
        // still be found.
        if (out[0] == '[') return nullptr;
        return txt_skip_spaces(out);
    }
    return nullptr;
}
