// Video output: string writers with display codes, lengths, cell fills,
// adapter detection with KVMODE, and the cursor.
#include <cstdlib>

#include "console_fixture.h"

namespace {

// Checks the low-level screen routines by writing through them and then reading the headless
// cells, the cursor and the adapter variables. The string writers and the cursor count columns and
// rows from 1, while single cells, fills and the read-back helpers count from 0, so text written
// at (10, 5) is looked for at (9, 4). Behaviour with many small variants, the display codes and
// the adapter detection, runs from tables whose rows hold the expected result. The routines share
// global state such as vid_attr, vid_suppress and vid_mono, so a test sets what it depends on just
// before the call.
class Vid : public ConsoleTest {};

// The limit is a 1-based column that is itself not written. From column 10, limit 12 leaves room
// for columns 10 and 11, so "ab" appears and the cursor rests on 12; limit 10 leaves no room and
// the cursor stays at 10.
TEST_F(Vid, WriterStopsAtTheRightLimitAndPlacesTheCursor) {
    vid_attr = 0x07;
    vid_write_plain(10, 5, "abc", 80);
    EXPECT_EQ(text_at(9, 4, 3), "abc");
    EXPECT_EQ(vid_where_x(), 13);
    EXPECT_EQ(vid_where_y(), 5);
    vid_write_plain(10, 6, "abc", 12);
    EXPECT_EQ(text_at(9, 5, 3), "ab ");
    EXPECT_EQ(vid_where_x(), 12);
    vid_write_plain(10, 7, "abc", 10);
    EXPECT_EQ(text_at(9, 6, 1), " ");
    EXPECT_EQ(vid_where_x(), 10);
}

// One row for the coded writer: the text goes out at the top left with start_attr in force, and
// the cells must follow from column 0 without gaps.
struct CodedCase {
    const char* name;
    std::string text;
    uint8_t start_attr;
    std::vector<std::pair<char, uint8_t>> cells;  // letter and attribute of each cell written
};

// Code 1 flips the intensity bit (07 to 0F and back). Code 2 exchanges the two three-bit colours
// but leaves blink and intensity in place: 9C has colours 1 and 4, giving C9. Code 3 takes the
// next byte: 'N' is 4E, whose low digit E becomes the foreground, and '@' brings back the starting
// attribute. Literals are split before letters such as A or B, since a hex escape would otherwise
// swallow them as digits.
const CodedCase CODED_CASES[] = {
    {"bright_pair", "\x01" "A\x01" "B", 0x07, {{'A', 0x0F}, {'B', 0x07}}},
    {"swap", "\x02X", 0x1E, {{'X', 0x69}}},
    {"swap_keeps_blink_and_intensity", "\x02X", 0x9C, {{'X', 0xC9}}},
    {"colour_and_back", "\x03NX\x03@Y", 0x17, {{'X', 0x1E}, {'Y', 0x17}}},
    {"colour_letter_a", "\x03" "AZ", 0x70, {{'Z', 0x71}}},
    {"other_colour_byte_no_change", "\x03!Q", 0x70, {{'Q', 0x70}}},
    {"lone_colour_code_ends", "QR\x03", 0x07, {{'Q', 0x07}, {'R', 0x07}}},
    {"byte_after_code_not_printed", "\x03\x05Q", 0x07, {{'Q', 0x07}}},
    {"control_glyphs_print", "\x04\x1f", 0x07, {{'\x04', 0x07}, {'\x1f', 0x07}}},
};

class CodedWriter : public ::testing::TestWithParam<CodedCase> {
protected:
    void SetUp() override { console_start(); }
};

TEST_P(CodedWriter, CodesChangeTheAttribute) {
    const CodedCase& c = GetParam();
    vid_attr = c.start_attr;
    vid_write_coded(1, 1, c.text.c_str(), 80);
    for (size_t i = 0; i < c.cells.size(); ++i) {
        EXPECT_EQ(bios_headless_cell(int(i), 0).ch, uint8_t(c.cells[i].first)) << "cell " << i;
        EXPECT_EQ(bios_headless_cell(int(i), 0).attr, c.cells[i].second) << "cell " << i;
    }
    // The cell after the last expected one must still be blank and the cursor must stand on it,
    // which proves that codes take up no column.
    EXPECT_EQ(bios_headless_cell(int(c.cells.size()), 0).ch, ' ');
    EXPECT_EQ(vid_where_x(), int16_t(1 + c.cells.size()));
}

INSTANTIATE_TEST_SUITE_P(Vid, CodedWriter, ::testing::ValuesIn(CODED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vid, PlainWriterPrintsCodesAsCharacters) {
    vid_write_plain(1, 1, "\x01" "A\x03N", 80);
    EXPECT_EQ(text_at(0, 0, 4), "\x01" "A\x03N");
}

// The length counts printed cells, not bytes. Codes 1 and 2 drop out alone, while 3 and 4 take the
// following byte with them, so "\x03NXY" measures 2; a final 3 with nothing after it is also left
// out.
TEST_F(Vid, CodedLength) {
    EXPECT_EQ(vid_coded_length("\x01" "before\x01"), 6);
    EXPECT_EQ(vid_coded_length("\x03NXY"), 2);
    EXPECT_EQ(vid_coded_length("\x02" "ab\x03"), 2);
    EXPECT_EQ(vid_coded_length("\x04xab"), 2);
    EXPECT_EQ(vid_coded_length(""), 0);
}

// The start is 0-based and the count runs on over row ends: 100 cells from column 70 are 10 on row
// 3, 80 on row 4 and 10 on row 5. A count of 0 writes nothing.
TEST_F(Vid, FillCellsWrapsToTheNextRow) {
    vid_fill_cells('#', 0x1F, 70, 3, 100);
    EXPECT_EQ(text_at(70, 3, 10), std::string(10, '#'));
    EXPECT_EQ(text_at(0, 4, 80), std::string(80, '#'));
    EXPECT_EQ(text_at(0, 5, 11), std::string(10, '#') + " ");
    vid_fill_cells('!', 0x1F, 0, 0, 0);
    EXPECT_EQ(cell(0, 0).ch, ' ');
}

TEST_F(Vid, SuppressStopsTheWritersButNotTheClear) {
    vid_suppress = 1;
    vid_put_cell(0, 0, 7, 'a');
    vid_fill_cells('b', 7, 0, 1, 5);
    vid_write_coded(1, 3, "cc", 80);
    vid_write_plain(1, 4, "dd", 80);
    EXPECT_EQ(text_at(0, 0, 1) + text_at(0, 1, 1) + text_at(0, 2, 1) + text_at(0, 3, 1), "    ");
    // Suppression is lifted for one write so that the clear, run with it on again, has a visible
    // cell to erase.
    vid_suppress = 0;
    vid_put_cell(5, 5, 0x4E, 'z');
    vid_suppress = 1;
    vid_clear_screen();
    EXPECT_EQ(cell(5, 5).ch, ' ');
    EXPECT_EQ(cell(5, 5).attr, 7);
    EXPECT_EQ(vid_where_x(), 1);
}

// Rows 25 (0-based) and 26 (1-based) are the same row, the first below the screen, so both ways of
// counting are tried at the edge.
TEST_F(Vid, WritesOffTheScreenAreDropped) {
    std::vector<uint16_t> before = snapshot();
    vid_put_cell(-1, 0, 7, 'x');      // just before the screen
    vid_put_cell(0, 25, 7, 'x');      // the row below the last
    vid_put_cell(0, -300, 7, 'x');
    vid_fill_cells('x', 7, 0, 25, 500);
    vid_write_coded(1, 26, "off the screen", 80);
    vid_write_plain(1, -5, "off the screen", 80);
    EXPECT_EQ(snapshot(), before);
}

// One start-up: the BIOS mode and KVMODE go in, the video segment and the monochrome flag must
// come out.
struct AdapterCase {
    const char* name;
    uint8_t mode;
    const char* kvmode;  // nullptr: unset
    uint16_t segment;
    int16_t mono;
};

// A value starting with m selects the mono segment and mono attributes, b keeps the colour segment
// with mono attributes, and the other values tried leave the detected result as it was, even on a
// mono adapter.
const AdapterCase ADAPTER_CASES[] = {
    {"colour", BIOS_MODE_COLOUR80, nullptr, BIOS_SEG_COLOUR, 0},
    {"black_and_white_mode", BIOS_MODE_BW80, nullptr, BIOS_SEG_COLOUR, 1},
    {"mono_adapter", BIOS_MODE_MONO80, nullptr, BIOS_SEG_MONO, 1},
    {"kvmode_m_lower", BIOS_MODE_COLOUR80, "m", BIOS_SEG_MONO, 1},
    {"kvmode_b_lower", BIOS_MODE_COLOUR80, "b", BIOS_SEG_COLOUR, 1},
    {"kvmode_mono_word", BIOS_MODE_COLOUR80, "Mono", BIOS_SEG_MONO, 1},
    {"kvmode_other", BIOS_MODE_COLOUR80, "c", BIOS_SEG_COLOUR, 0},
    {"kvmode_empty", BIOS_MODE_COLOUR80, "", BIOS_SEG_COLOUR, 0},
    {"kvmode_other_on_mono", BIOS_MODE_MONO80, "x", BIOS_SEG_MONO, 1},
};

class Adapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(Adapter, DetectionAndKvmode) {
    const AdapterCase& c = GetParam();
    // KVMODE has to be settled before console_start, and a null row removes any value inherited
    // from the environment. It is removed again after the start so that it cannot reach later
    // tests.
    if (c.kvmode != nullptr) setenv("KVMODE", c.kvmode, 1);
    else unsetenv("KVMODE");
    BiosHeadlessSetup setup;
    setup.mode = c.mode;
    console_start(setup);
    unsetenv("KVMODE");
    EXPECT_EQ(vid_segment, c.segment);
    EXPECT_EQ(vid_mono, c.mono);
}

INSTANTIATE_TEST_SUITE_P(Vid, Adapter, ::testing::ValuesIn(ADAPTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vid, ColumnsComeFromTheBiosButTheBaseWindowStaysEightyWide) {
    BiosHeadlessSetup wide;
    wide.columns = 132;
    console_start(wide);
    EXPECT_EQ(vid_columns, 132);
    EXPECT_EQ(win_top->width, 80);
    win_set_title("T");
    // The title bar paints 80 cells, 0 to 79, so cell 80 of the 132-column row keeps the normal
    // attribute.
    EXPECT_EQ(cell(79, 0).attr, 0x70);
    EXPECT_EQ(cell(80, 0).attr, 0x07);
}

// Hiding sets the BIOS shape to 0x2000 but must not lose the remembered one, or showing the cursor
// could not bring it back.
TEST_F(Vid, CursorShowAndHideKeepsTheShape) {
    uint16_t shape = vid_cursor_shape;
    vid_show_cursor(0);
    EXPECT_EQ(bios_cursor_shape(), 0x2000);
    vid_show_cursor(1);
    EXPECT_EQ(bios_cursor_shape(), shape);
}

TEST_F(Vid, ScrollAndModeAndBlink) {
    vid_put_cell(0, 1, 7, 'x');
    // Scrolling up by one row moves the x from row 1 to row 0, and the row freed at the bottom
    // takes the given attribute.
    vid_scroll(0, 0, 0, 79, 24, 1, 0x1F);
    EXPECT_EQ(cell(0, 0).ch, 'x');
    EXPECT_EQ(cell(0, 24).attr, 0x1F);
    EXPECT_EQ(vid_get_mode(), BIOS_MODE_COLOUR80);
    vid_set_blink(0);
    EXPECT_FALSE(bios_blink());
    EXPECT_EQ(vid_detect_desqview(), 0);
}

}  // namespace
