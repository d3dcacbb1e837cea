// Code page 437 on a terminal that cannot show every glyph.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage/cp437_unicode.h"

// For a terminal whose locale cannot show a glyph: the letter of the VT100
// line-drawing set (ncurses' alternate character set, acsc) that stands for
// it, or 0 when that set has none.
char cp437_line_drawing(uint8_t ch);
// The plain ASCII character nearest to a glyph: the letter without its
// accent, '+' for a line crossing, '#' for shading and blocks.
char cp437_to_ascii(uint8_t ch);
