// PC text attributes to terminal looks. PC colour bits are blue 1, green 2,
// red 4; the terminal's are red 1, green 2, blue 4: the red and blue bits swap.
#include "platform/pcbios/termstyle.h"

namespace {

int16_t terminal_colour(int pc) { return static_cast<int16_t>((pc & 0x0A) | (pc & 1) << 2 | (pc & 4) >> 2); }

}  // namespace

TermStyle bios_term_style(uint8_t attr, int colours, bool mono, bool blink) {
    TermStyle style{-1, -1, false, false, false, false, false};
    int fg = attr & 0x0F;
    int bg = attr >> 4 & 0x07;
    bool bit7 = (attr & 0x80) != 0;
    style.blink = bit7 && blink;
    if (mono || colours == 0) {
        // A monochrome adapter: reverse on a lit background, underline for
        // foreground 1, nothing for black on black; bit 3 is intensity.
        if (bg != 0 || (bit7 && !blink)) style.reverse = true;
        else if ((fg & 7) == 0) style.hidden = true;
        else if ((fg & 7) == 1) style.underline = true;
        style.bold = (fg & 8) != 0;
        return style;
    }
    if (colours < 16) {
        style.bold = (fg & 8) != 0;  // bright foreground as bold
        fg &= 7;
    } else if (bit7 && !blink) {
        bg |= 8;
    }
    style.fg = static_cast<int16_t>(terminal_colour(fg & 7) | (fg & 8));
    style.bg = static_cast<int16_t>(terminal_colour(bg & 7) | (bg & 8));
    return style;
}
