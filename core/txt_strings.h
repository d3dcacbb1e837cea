// String helpers: trimming and skipping blanks, removing characters and
// quotes, prefix comparisons without case, a reader for sections of INI-style
// text files and (Windows) a row painter that right-aligns a text's last
// word. The date and size helpers of the same family are in txt_dates.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Removes trailing LF, CR, blanks and tabs in place, down to the empty text
// (as syndb_trim_right; alias_trim_right keeps the first character).
void txt_trim_right(char* text);
// Removes trailing LF and CR characters in place.
void txt_strip_newline(char* text);
// The first character that is not white space (blank, tab, LF, VT, FF, CR).
const char* txt_skip_spaces(const char* text);
char* txt_skip_spaces(char* text);
// Removes every character of set from text in place; returns text.
char* txt_remove_chars(char* text, const char* set);
// Removes a leading double quote and then a trailing one.
void txt_strip_quotes(char* text);
// 0 when text begins with prefix, ignoring the case of ASCII letters.
int txt_starts_with(const char* prefix, const char* text);
// The case-insensitive comparison of the first n characters of b with those of a.
int txt_compare_prefix(const char* a, const char* b, uint16_t n);
// A zero-filled heap block (free with std::free), or NULL.
void* txt_alloc_zeroed(uint16_t size);
// Positions the stream after the head line "[name]" of a section: 1, or 0.
int txt_ini_find_section(FILE* stream, const char* name);
// The next entry line of the section (comment and trailing blanks cut,
// leading blanks skipped), inside out; NULL at the next section or the end.
char* txt_ini_next_line(char* out, uint16_t size, FILE* stream);

#ifdef _WIN32
#include <windows.h>
// Paints a table row: the text right-aligned short of the right edge, and its
// last word right-aligned at the edge in a column six digits wide.
void txt_draw_right_split(HDC dc, const char* text, RECT rect);
#endif
