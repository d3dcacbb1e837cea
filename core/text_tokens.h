// Text helpers of the configurator: a scanner for delimited tokens with quotes
// and escapes, a parser for key-and-value lines, code page 437 casing and a
// plain substring search.
//
// Both scanners are position based: a call starts at an index into the text
// and returns the index where the next call should start. Output areas are
// passed with their capacity in bytes; what does not fit is dropped and the
// area always ends with a zero byte (when its capacity is not 0).
#pragma once

#include <cstddef>
#include <cstdint>

// The blanks of the line parser.
inline constexpr const char* TEXT_WHITESPACE = " \t\n\r";

// Flag bits of text_parse_key_value.
constexpr std::int16_t TEXT_KV_BLANK_SEPARATES = 1;  // blanks also end the key
constexpr std::int16_t TEXT_KV_NO_TRIM = 2;          // keep trailing blanks of key and value

// Code page 437 letters paired by position: an accented small letter and its
// capital (or the plain capital where the code page has none). 25 pairs,
// each table ending with a zero byte. The same table the network's volumes
// compare names with.
extern const unsigned char (&TEXT_CP437_LOWER)[26];
extern const unsigned char (&TEXT_CP437_UPPER)[26];

// Reads the next token of text from start on: delimiters before it are
// skipped; a token beginning with a double quote runs to the closing quote,
// with a backslash taking the next character as it is. Returns the index after
// the token, 0 when no token is left, -1 for a quote that is never closed.
std::int16_t text_next_token(const char* text, const char* delimiters, char* token, std::size_t token_size,
                             std::int16_t start);

// Parses "key <separator> value [terminator ...]" from start on; a value may
// be double-quoted with backslash escapes. Returns the index where parsing
// stopped (the terminator, or the end of the line), 0 for a line with neither
// key nor value, -1 for a malformed line.
std::int16_t text_parse_key_value(const char* line, std::int16_t start, char* key, std::size_t key_size,
                                  char* value, std::size_t value_size, const char* separators,
                                  const char* terminators, std::int16_t flags);

// Casing by the ASCII rule for 33..127 and by the code page 437 tables above
// 127; characters are taken and given as the 8-bit value the text holds.
std::int16_t text_toupper(std::int16_t character);
std::int16_t text_tolower(std::int16_t character);

// Upper-cases text in place; returns the address of its terminating zero.
char* text_strupr(char* text);

// First occurrence of pattern in text (bytes compared exactly); text itself
// for an empty pattern; NULL when absent.
const char* text_strstr(const char* text, const char* pattern);
