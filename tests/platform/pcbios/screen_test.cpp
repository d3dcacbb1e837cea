// Checked video memory, the video services and the code page 437 glyphs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pcbios/bios.h"
#include "platform/pcbios/cp437.h"
#include "platform/pcbios/headless.h"

namespace {

// Writes cells through the video memory and scroll calls and looks at the result through the
// headless screen. The fixture restarts the headless BIOS before each of its tests, so they begin
// with a blank 80 by 25 colour screen; a test that needs another mode or width starts it again
// with its own setup. The code page tests compare glyph tables and need no screen, except the one
// that reads a dump.
class Screen : public ::testing::Test {
protected:
    void SetUp() override { bios_headless_start(); }
    // Byte offset of a cell, two bytes each, on an 80-column screen only. The last cell (79, 24)
    // is at (24 * 80 + 79) * 2 = 3998, so 4000 is the first offset past the end.
    static int32_t offset(int column, int row) { return (row * 80 + column) * 2; }
};

TEST_F(Screen, CellsLandAtTheirOffsets) {
    bios_vram_put(BIOS_SEG_COLOUR, offset(79, 24), BiosCell{'Z', 0x1E});
    EXPECT_EQ(bios_headless_cell(79, 24).ch, 'Z');
    EXPECT_EQ(bios_headless_cell(79, 24).attr, 0x1E);
    EXPECT_EQ(bios_vram_get(BIOS_SEG_COLOUR, offset(79, 24)).ch, 'Z');
}

TEST_F(Screen, AccessOutsideTheScreenIsHarmless) {
    std::string before = bios_headless_dump();
    // One cell before the start, the first cells past the end, and values large enough to upset
    // careless arithmetic. Offset 3 is within the screen but falls in the middle of a cell, and is
    // ignored too.
    const int32_t outside[] = {-2, -4000, 4000, 4002, 1 << 30, -(1 << 30), 3};
    for (int32_t off : outside) bios_vram_put(BIOS_SEG_COLOUR, off, BiosCell{'X', 0x4F});
    bios_vram_put(0xA000, 0, BiosCell{'X', 0x4F});  // not a text segment
    EXPECT_EQ(bios_headless_dump(), before);
    BiosCell outside_cell = bios_vram_get(BIOS_SEG_COLOUR, 4000);
    // A read outside gives a grey-on-black blank, not stale or neighbouring data.
    EXPECT_EQ(outside_cell.ch, ' ');
    EXPECT_EQ(outside_cell.attr, 0x07);
}

TEST_F(Screen, BlocksAreClippedToTheScreen) {
    // A fill that starts before the screen and runs past its end.
    bios_vram_fill(BIOS_SEG_COLOUR, -20, BiosCell{'#', 0x70}, 3000);
    // Offset -20 is ten cells early, so the 3000 cells run from -10 to 2989 and cover all of 0 to
    // 1999.
    EXPECT_EQ(bios_headless_cell(0, 0).ch, '#');
    EXPECT_EQ(bios_headless_cell(79, 24).ch, '#');
    // A store that runs past the end writes what fits.
    std::vector<BiosCell> row(100, BiosCell{'s', 0x02});
    // Column 30 leaves 50 cells on the last row, so half of the 100 are written and the rest
    // dropped.
    bios_vram_store(BIOS_SEG_COLOUR, offset(30, 24), row.data(), 100);
    EXPECT_EQ(bios_headless_cell(79, 24).ch, 's');
    EXPECT_EQ(bios_headless_cell(29, 24).ch, '#');
    // A load past the end gives blanks for the missing cells.
    std::vector<BiosCell> loaded(4, BiosCell{0, 0});
    // Two cells exist, at columns 78 and 79. The buffer was zeroed, so the blanks in the other two
    // show that the load fills every entry.
    bios_vram_load(BIOS_SEG_COLOUR, offset(78, 24), loaded.data(), 4);
    EXPECT_EQ(loaded[1].ch, 's');
    EXPECT_EQ(loaded[2].ch, ' ');
    EXPECT_EQ(loaded[3].attr, 0x07);
}

TEST_F(Screen, FillRunsOnIntoTheNextRow) {
    // The 100 cells split into 10 on row 3, 80 on row 4 and 10 on row 5, which end at column 9.
    bios_vram_fill(BIOS_SEG_COLOUR, offset(70, 3), BiosCell{'*', 0x07}, 100);
    EXPECT_EQ(bios_headless_cell(79, 3).ch, '*');
    EXPECT_EQ(bios_headless_cell(0, 4).ch, '*');
    EXPECT_EQ(bios_headless_cell(79, 4).ch, '*');
    EXPECT_EQ(bios_headless_cell(9, 5).ch, '*');
    EXPECT_EQ(bios_headless_cell(10, 5).ch, ' ');
}

TEST_F(Screen, MonochromeAdapterShowsInTheEquipmentWordAndSegment) {
    // Bits 4 and 5 of the equipment word give the adapter: 0x20 is 80-column colour, 0x30
    // monochrome.
    EXPECT_EQ(bios_equipment() & 0x30, 0x20);
    EXPECT_EQ(bios_video_mode(), BIOS_MODE_COLOUR80);
    BiosHeadlessSetup mono;
    mono.mode = BIOS_MODE_MONO80;
    bios_headless_start(mono);
    EXPECT_EQ(bios_equipment() & 0x30, 0x30);
    EXPECT_EQ(bios_headless_last_segment(), BIOS_SEG_MONO);
    bios_vram_put(BIOS_SEG_COLOUR, 0, BiosCell{'a', 7});
    // The last segment follows the caller's write, not the mode: it reads colour here although the
    // adapter is monochrome.
    EXPECT_EQ(bios_headless_last_segment(), BIOS_SEG_COLOUR);
}

TEST_F(Screen, ColumnsComeFromTheSetup) {
    BiosHeadlessSetup wide;
    wide.columns = 132;
    bios_headless_start(wide);
    EXPECT_EQ(bios_columns(), 132);
    EXPECT_EQ(bios_vram_cells(), 132 * 25);
}

TEST_F(Screen, ScrollMovesTheRectangleAndBlanksNewLines) {
    // Each row is filled with its own digit, so a cell tells which row it came from.
    for (int row = 0; row < 5; ++row) bios_vram_fill(BIOS_SEG_COLOUR, offset(0, row), BiosCell{uint8_t('0' + row), 7}, 80);
    // Up by one line within columns 10 to 19, rows 1 to 3: these held 1, 2, 3 and now hold 2, 3
    // and a blank in the new attribute.
    bios_scroll(false, 10, 1, 19, 3, 1, 0x1F);
    EXPECT_EQ(bios_headless_cell(10, 1).ch, '2');
    EXPECT_EQ(bios_headless_cell(19, 2).ch, '3');
    EXPECT_EQ(bios_headless_cell(10, 3).ch, ' ');
    EXPECT_EQ(bios_headless_cell(10, 3).attr, 0x1F);
    EXPECT_EQ(bios_headless_cell(9, 1).ch, '1');   // outside the rectangle
    EXPECT_EQ(bios_headless_cell(10, 4).ch, '4');
    bios_scroll(true, 0, 0, 79, 4, 2, 0x07);
    // False scrolled up and true scrolls down: row 0 lands on row 2, and rows 0 and 1 are blanked.
    EXPECT_EQ(bios_headless_cell(0, 2).ch, '0');
    EXPECT_EQ(bios_headless_cell(0, 0).ch, ' ');
    // Zero lines blanks it; a rectangle reaching off the screen is clipped.
    bios_scroll(false, 70, 20, 200, 300, 0, 0x70);
    // Clipped to columns 70 to 79 and rows 20 to 24, so column 69 keeps its attribute.
    EXPECT_EQ(bios_headless_cell(79, 24).attr, 0x70);
    EXPECT_EQ(bios_headless_cell(69, 24).attr, 0x07);
}

TEST_F(Screen, CursorAndShapeAreKept) {
    bios_set_cursor(12, 4);
    bios_set_cursor_shape(0x2000);
    EXPECT_EQ(bios_cursor_column(), 12);
    EXPECT_EQ(bios_cursor_row(), 4);
    EXPECT_EQ(bios_cursor_shape(), 0x2000);
}

TEST(Cp437, GlyphsOfTheDisplay) {
    struct Glyph {
        uint8_t ch;
        char32_t code;
    };
    // The low bytes are display glyphs here, not control codes, and 0x00 shows as a space.
    const Glyph glyphs[] = {{0x00, U' '},     {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'},
                            {0x41, U'A'},     {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x84, U'\u00E4'},
                            {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
                            {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}};
    for (const Glyph& g : glyphs) EXPECT_EQ(cp437_to_unicode(g.ch), g.code) << int(g.ch);
}

TEST(Cp437, EveryUpperByteComesBackFromItsGlyph) {
    // Only the upper half is tried: 0x00 shares its glyph with the space, so it could not come
    // back as itself.
    for (int ch = 0x80; ch < 0x100; ++ch) EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(uint8_t(ch))), ch);
    // -1 is outside the byte range and cannot be mistaken for a character.
    EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // the euro sign is not in the code page
}

// Where the locale cannot show a glyph: the line-drawing letter and the ASCII stand-in.
TEST(Cp437, StandInsForATerminalWithoutTheGlyphs) {
    struct StandIn {
        uint8_t ch;
        // Letter of the VT100 line-drawing set. Single and double lines share one, such as 'q' for
        // 0xC4 and 0xCD; only the ASCII column tells them apart.
        char line_drawing;  // 0: the set has none
        char ascii;
    };
    const StandIn cases[] = {
        {0xC4, 'q', '-'}, {0xCD, 'q', '='}, {0xB3, 'x', '|'}, {0xBA, 'x', '|'},  // lines of the frame styles
        {0xDA, 'l', '+'}, {0xC9, 'l', '+'}, {0xD5, 'l', '+'}, {0xBF, 'k', '+'},  // corners
        {0xB8, 'k', '+'}, {0xC0, 'm', '+'}, {0xD4, 'm', '+'}, {0xD9, 'j', '+'},
        {0xBE, 'j', '+'}, {0xC5, 'n', '+'}, {0xC3, 't', '+'}, {0xB4, 'u', '+'},
        {0xB0, 'a', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'},  // the backdrop's shading, blocks
        {0xDC, '0', '#'}, {0xDF, '0', '#'}, {0x1E, '-', '^'}, {0x1F, '.', 'v'},  // the menus' scroll marks
        {0x18, '-', '^'}, {0x19, '.', 'v'}, {0x10, '+', '>'}, {0x11, ',', '<'},
        {0xFA, '~', '.'}, {0xF8, 'f', 'o'}, {0x9C, '}', 'L'},
        {0x81, 0, 'u'},   {0x84, 0, 'a'},   {0x8E, 0, 'A'},   {0x9A, 0, 'U'},    // national letters lose the accent
        {0xE1, 0, 'B'},   {0x41, 0, 'A'},   {0x7E, 0, '~'},   {0x00, 0, ' '},  {0xFF, 0, ' '},
    };
    for (const StandIn& c : cases) {
        EXPECT_EQ(cp437_line_drawing(c.ch), c.line_drawing) << std::hex << int(c.ch);
        EXPECT_EQ(cp437_to_ascii(c.ch), c.ascii) << std::hex << int(c.ch);
    }
    // Covers bytes missing from the table too: a control code sent to the terminal would act on it
    // instead of showing.
    for (int ch = 0; ch < 0x100; ++ch) {
        char ascii = cp437_to_ascii(uint8_t(ch));
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << std::hex << ch;
    }
}

TEST(Cp437, DumpIsUtf8) {
    bios_headless_start();
    bios_vram_put(BIOS_SEG_COLOUR, 0, BiosCell{0xC9, 7});
    bios_vram_put(BIOS_SEG_COLOUR, 2, BiosCell{0x82, 7});
    // Counted in bytes: the corner takes three in UTF-8 and the accented e two.
    std::string first_line = bios_headless_dump().substr(0, 5);
    EXPECT_EQ(first_line, "\xe2\x95\x94\xc3\xa9");
}

}  // namespace
