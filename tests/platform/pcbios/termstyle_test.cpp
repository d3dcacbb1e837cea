// PC attributes to terminal looks, for 16-colour, 8-colour and monochrome displays.
#include <gtest/gtest.h>

#include "platform/pcbios/termstyle.h"

namespace {

// Turns PC attribute bytes into terminal styles with bios_term_style and compares every field with
// a table row. The low four bits of an attribute are the foreground, bits 4 to 6 the background,
// and bit 7 is blink or a bright background. The rows cover the ways out: colour numbers where the
// terminal has colours, or -1 for both and a look made of bold, reverse, underline and hidden.
struct StyleCase {
    const char* name;
    uint8_t attr;
    // 0 means a terminal without colours. With 8, a bright foreground turns into bold and a bright
    // background loses its brightness.
    int colours;
    bool mono;
    // Chooses the meaning of bit 7: 0x9F is blinking white on blue, background 4, when set, and
    // steady white on bright blue, 12, when not.
    bool blink;
    TermStyle want;
};

// Terminal colours: black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7; +8 bright.
const StyleCase STYLE_CASES[] = {
    {"grey_on_black", 0x07, 16, false, true, {7, 0, false, false, false, false, false}},
    {"blue_swaps_to_terminal_blue", 0x01, 16, false, true, {4, 0, false, false, false, false, false}},
    {"red_swaps_to_terminal_red", 0x04, 16, false, true, {1, 0, false, false, false, false, false}},
    {"yellow_on_blue", 0x1E, 16, false, true, {11, 4, false, false, false, false, false}},
    {"bright_cyan_on_red", 0x4B, 16, false, true, {14, 1, false, false, false, false, false}},
    {"blink_bit_blinks", 0x9F, 16, false, true, {15, 4, false, true, false, false, false}},
    {"blink_off_brightens_background", 0x9F, 16, false, false, {15, 12, false, false, false, false, false}},
    {"eight_colours_bright_is_bold", 0x1E, 8, false, true, {3, 4, true, false, false, false, false}},
    {"eight_colours_bright_background_dropped", 0xC0, 8, false, false, {0, 1, false, false, false, false, false}},
    {"mono_normal", 0x07, 16, true, true, {-1, -1, false, false, false, false, false}},
    {"mono_reverse", 0x70, 16, true, true, {-1, -1, false, false, true, false, false}},
    {"mono_underline", 0x01, 16, true, true, {-1, -1, false, false, false, true, false}},
    {"mono_bright_underline", 0x09, 16, true, true, {-1, -1, true, false, false, true, false}},
    {"mono_hidden", 0x00, 16, true, true, {-1, -1, false, false, false, false, true}},
    {"mono_bright", 0x0F, 16, true, true, {-1, -1, true, false, false, false, false}},
    {"mono_blinking", 0x87, 16, true, true, {-1, -1, false, true, false, false, false}},
    {"monochrome_terminal", 0x1E, 0, false, true, {-1, -1, true, false, true, false, false}},
};

class Style : public ::testing::TestWithParam<StyleCase> {};

TEST_P(Style, MatchesTheDisplay) {
    const StyleCase& c = GetParam();
    TermStyle got = bios_term_style(c.attr, c.colours, c.mono, c.blink);
    // PC and terminal numbers swap the red and blue bits: in 0x1E the foreground 14 is 8 + 6, 6
    // becomes 3, and the result is 11.
    EXPECT_EQ(got.fg, c.want.fg);
    EXPECT_EQ(got.bg, c.want.bg);
    EXPECT_EQ(got.bold, c.want.bold);
    EXPECT_EQ(got.blink, c.want.blink);
    EXPECT_EQ(got.reverse, c.want.reverse);
    EXPECT_EQ(got.underline, c.want.underline);
    EXPECT_EQ(got.hidden, c.want.hidden);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Style, ::testing::ValuesIn(STYLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
