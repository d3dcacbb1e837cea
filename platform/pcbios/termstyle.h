// How a terminal shows a PC text attribute: colours for the terminal's
// palette, or the look of a monochrome adapter.
#pragma once

#include <cstdint>

struct TermStyle {
    int16_t fg;      // terminal colour number (red 1, green 2, blue 4, +8 bright); -1 on a monochrome display
    int16_t bg;
    bool bold;       // bright foreground where the terminal has only 8 colours, or intensity on monochrome
    bool blink;
    bool reverse;
    bool underline;
    bool hidden;     // monochrome black on black: nothing shows
};

// colours: 16 or 8 for a colour terminal, 0 for a monochrome one. mono: the
// cells are shown as a monochrome adapter would. blink: bit 7 blinks rather
// than brightening the background.
TermStyle bios_term_style(uint8_t attr, int colours, bool mono, bool blink);
