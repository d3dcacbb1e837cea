// Code page 437, the PC's character set, to Unicode and back.
#pragma once

#include <cstdint>
#include <string>

// The glyph a PC screen shows for a character byte (0 shows as a blank).
char32_t cp437_to_unicode(uint8_t ch);
// The byte for a Unicode character, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t code);
// For a terminal whose locale cannot show a glyph: the letter of the VT100
// line-drawing set (ncurses' alternate character set, acsc) that stands for
// it, or 0 when that set has none.
char cp437_line_drawing(uint8_t ch);
// The plain ASCII character nearest to a glyph: the letter without its
// accent, '+' for a line crossing, '#' for shading and blocks.
char cp437_to_ascii(uint8_t ch);
// Appends the UTF-8 form of a code point.
void cp437_append_utf8(std::string& out, char32_t code);
