// Code page 437, the PC's character set, to Unicode and back, and names in
// code page 437 to UTF-8 and back. The one table of the system: the
// terminal shows the glyphs by it, and the volumes keep their entries'
// host names by it.
#pragma once

#include <cstdint>
#include <string>

// The glyph a PC screen shows for a character byte (0 shows as a blank).
char32_t cp437_to_unicode(uint8_t ch);
// The byte for a Unicode character, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t code);
// Appends the UTF-8 form of a code point.
void cp437_append_utf8(std::string& out, char32_t code);

// A name in code page 437 as UTF-8: bytes below 80h stay themselves (a name
// holds no glyphs of the control bytes), the others become their letters.
std::string cp437_name_to_utf8(const std::string& name);
// The code page 437 name of a UTF-8 name: false when the text is not UTF-8
// or holds a character code page 437 has not.
bool cp437_name_from_utf8(const std::string& utf8, std::string& name);

// The host name of an entry on a volume: the UTF-8 form of its code page
// 437 name. Back, a host name that is no such UTF-8 (left by a store made
// before names were kept so) stands for its own bytes, as it did then.
std::string cp437_host_name(const std::string& name);
std::string cp437_name_of_host(const std::string& host_name);
