// The window stack: geometry, shadows, saved backgrounds, attributes,
// printing, clearing and titles, checked cell by cell on a headless screen.
#include <random>

#include "console_fixture.h"

namespace {

// Opens, prints in and closes windows, then compares the headless screen with what the geometry
// and attribute rules predict. An open window covers part of the screen and becomes win_top;
// closing it must put back the cells beneath, so several tests take a snapshot first and compare
// it after the close. Window positions and print positions count from 1, and printing is relative
// to the interior, while cell and text_at count from 0: in a window at (5, 3), print position (1,
// 1) is cell (5, 3). The attribute, geometry and printing tests build on these same conversions.
class Win : public ConsoleTest {};

// The requested x and y are 1-based and the expected frame corner is 0-based, so an unmoved window
// at 10, 5 has its frame at 9, 4.
struct GeometryCase {
    const char* name;
    int16_t x, y, w, h;
    uint16_t flags;
    int16_t frame_x, frame_y;  // expected 0-based frame corner
    uint8_t shadow;
};

// A window that does not fit is moved, not shrunk: width 30 at x 60 goes to 80 - 30 = 50, frame
// column 49, and anything below 1 is then raised to 1. Centring gives (80 - 36) / 2 = 22 and (25 -
// 9) / 2 = 8, frame 21, 7. A shadow needs a column to the left and a row below that is not the
// screen's last: height 10 at y 15 would put it on row 24 and loses it, y 14 puts it on row 23 and
// keeps it.
const GeometryCase GEOMETRY_CASES[] = {
    {"plain", 10, 5, 30, 10, WIN_NO_ANIMATION, 9, 4, 0},
    {"clipped_right_and_bottom", 60, 20, 30, 10, WIN_NO_ANIMATION, 49, 14, 0},
    {"raised_to_one", 0, 0, 30, 10, WIN_NO_ANIMATION, 0, 0, 0},
    {"negative_raised", -40, -9, 30, 10, WIN_NO_ANIMATION, 0, 0, 0},
    {"full_screen", 1, 1, 80, 25, WIN_NO_ANIMATION, 0, 0, 0},
    {"centred_on_base", 5, 5, 36, 9, WIN_NO_ANIMATION | WIN_CENTRED, 21, 7, 0},
    {"centring_beats_cursor", 5, 5, 36, 9, WIN_NO_ANIMATION | WIN_CENTRED | WIN_AT_CURSOR, 21, 7, 0},
    {"at_cursor", 1, 1, 20, 5, WIN_NO_ANIMATION | WIN_AT_CURSOR, 39, 11, 0},
    {"shadow", 10, 5, 30, 10, WIN_NO_ANIMATION | WIN_SHADOW, 9, 4, 1},
    {"no_shadow_in_first_column", 1, 5, 30, 10, WIN_NO_ANIMATION | WIN_SHADOW, 0, 4, 0},
    {"no_shadow_above_last_row", 10, 15, 30, 10, WIN_NO_ANIMATION | WIN_SHADOW, 9, 14, 0},
    {"shadow_one_row_higher", 10, 14, 30, 10, WIN_NO_ANIMATION | WIN_SHADOW, 9, 13, 1},
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {
protected:
    void SetUp() override { console_start(); }
};

TEST_P(Geometry, PlacesClipsAndFramesTheWindow) {
    const GeometryCase& c = GetParam();
    // The at_cursor row depends on this position: cursor 40, 12 becomes frame corner 39, 11.
    vid_gotoxy(40, 12);
    std::vector<BiosCell> before;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) before.push_back(bios_headless_cell(x, y));
    // The low byte of the flags word carries the frame attribute, here 1F, separate from the
    // window attribute 17, so the checks can tell border cells from interior ones.
    win_open(c.x, c.y, c.w, c.h, uint16_t(c.flags | 0x1F), 0x17, '.');
    const WinRecord* w = win_top;
    EXPECT_EQ(w->x, c.frame_x + 1);
    EXPECT_EQ(w->y, c.frame_y + 1);
    EXPECT_EQ(w->shadow, c.shadow);
    int fx = c.frame_x, fy = c.frame_y;
    int right = fx + c.w - 1, bottom = fy + c.h - 1;
    // Frame corners and edges in the frame attribute, interior in the window's.
    if (right < 80) {
        EXPECT_EQ(bios_headless_cell(fx, fy).ch, 0xD5);
        EXPECT_EQ(bios_headless_cell(right, fy).ch, 0xB8);
        EXPECT_EQ(bios_headless_cell(fx, bottom).ch, 0xD4);
        EXPECT_EQ(bios_headless_cell(right, bottom).ch, 0xBE);
        EXPECT_EQ(bios_headless_cell(fx + 1, fy).ch, 0xCD);
        EXPECT_EQ(bios_headless_cell(fx, fy + 1).ch, 0xB3);
        EXPECT_EQ(bios_headless_cell(fx, fy).attr, 0x1F);
        EXPECT_EQ(bios_headless_cell(fx + 1, fy + 1).ch, '.');
        EXPECT_EQ(bios_headless_cell(right - 1, bottom - 1).attr, 0x17);
        // The right member is the border's 1-based column. As the writers stop before their limit,
        // it keeps text off the border.
        EXPECT_EQ(w->right, fx + c.w);
    }
    // Outside the window and its shadow nothing changed.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool inside = x >= fx && x <= right && y >= fy && y <= bottom;
            // The shadow falls to the left and below: one column beside the frame, starting a row
            // under its top, and one row beneath, ending a column short of its right edge. For
            // frame 9, 4 of 30 x 10 that is column 8, rows 5 to 14, and row 14, columns 8 to 37.
            bool in_shadow = c.shadow && ((x == fx - 1 && y > fy && y <= bottom + 1) || (y == bottom + 1 && x >= fx - 1 && x < right));
            BiosCell now = bios_headless_cell(x, y);
            if (in_shadow) {
                EXPECT_EQ(now.attr, 0x07) << x << "," << y;
                EXPECT_EQ(now.ch, ' ') << x << "," << y;
            } else if (!inside) {
                ASSERT_EQ(now.ch, before[y * 80 + x].ch) << x << "," << y;
                ASSERT_EQ(now.attr, before[y * 80 + x].attr) << x << "," << y;
            }
        }
    }
    // The cursor goes to the first interior cell.
    EXPECT_EQ(vid_where_x(), w->x + 1);
    EXPECT_EQ(vid_where_y(), w->y + 1);
}

INSTANTIATE_TEST_SUITE_P(Win, Geometry, ::testing::ValuesIn(GEOMETRY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The base window has no predecessor to return to, so both closing calls must leave it as win_top.
TEST_F(Win, ClosingTheBaseWindowDoesNothing) {
    WinRecord* base = win_top;
    win_close();
    win_close_all();
    EXPECT_EQ(win_top, base);
    EXPECT_EQ(base->prev, nullptr);
}

// Builds random stacks and checks that closing undoes opening at each depth. The under vector
// mirrors the window stack: it holds the screen as it was just before each window still open, so
// its last entry is what the next close must bring back. The seed is constant, so the generator
// repeats its sequence.
TEST_F(Win, RandomStackOfWindowsRestoresTheFirstScreen) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        console_start();
        // A patterned screen matters here: on a blank one, a cell restored from the wrong place
        // would look right.
        paint_pattern();
        vid_gotoxy(7, 9);
        std::vector<uint16_t> first = snapshot();
        std::vector<std::vector<uint16_t>> under;
        std::uniform_int_distribution<int> pos(-5, 85), size(1, 40), style(0, 6), flagbits(0, 63);
        int depth = 1 + int(random() % 8);
        for (int i = 0; i < depth; ++i) {
            under.push_back(snapshot());
            // Not WIN_WIDE: its text limit is the screen's edge, so prints may leave the window.
            uint16_t flags = uint16_t((flagbits(random) << 8) & ~WIN_WIDE) | uint16_t(random() & 0xFF);
            win_set_frame_style(int16_t(style(random)));
            // Positions reach past the screen on both sides, -5 to 85 across and -1 to 28 down, so
            // clipping is mixed in with saving and restoring. Sizes run from 3 x 2 to 42 x 12.
            int16_t x = int16_t(pos(random)), y = int16_t(pos(random) / 3);
            int16_t w = int16_t(size(random) + 2), h = int16_t(size(random) / 2 + 2);
            win_open(x, y, w, h, flags, uint8_t(random() & 0xFF), uint8_t('A' + i));
            win_print(1, 1, 0, "text that may run past the window edge");
            // The title has 7 characters and the frame two corners, hence the minimum width of 9.
            if (win_top->width >= 9) win_set_title("a title");  // a longer title would run past the frame
            // Sometimes close one at once, to mix the order.
            if (random() % 4 == 0) {
                win_close();
                ASSERT_EQ(snapshot(), under.back()) << "round " << round << " window " << i;
                // The entry goes with its window; otherwise the unwinding loop below would close
                // one window too many and compare with the wrong screen.
                under.pop_back();
            }
        }
        while (!under.empty()) {
            win_close();
            ASSERT_EQ(snapshot(), under.back()) << "round " << round;
            under.pop_back();
        }
        EXPECT_EQ(snapshot(), first);
        // The cursor set before the first open must be back as well, not just the cells.
        EXPECT_EQ(vid_where_x(), 7);
        EXPECT_EQ(vid_where_y(), 9);
    }
}

// Sizes of zero, below zero and beyond the screen must still give a window that closes back to the
// exact screen, so the save and the restore have to agree on the area they cover.
TEST_F(Win, WindowsOfNoCellsOrLargerThanTheScreenCloseCleanly) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    const int16_t sizes[][2] = {{0, 0}, {-5, 3}, {4, -2}, {1, 1}, {90, 5}, {30, 40}, {200, 200}};
    for (const auto& size : sizes) {
        win_open(10, 5, size[0], size[1], WIN_SHADOW | 0x1E, 0x17, ' ');
        win_close();
        ASSERT_EQ(snapshot(), first) << size[0] << " x " << size[1];
    }
}

TEST_F(Win, CloseAllUnwindsToTheBase) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    // Each window starts 4 columns right of and one row below the last, so they overlap and a
    // wrong closing order would leave traces.
    for (int i = 0; i < 5; ++i) win_open(int16_t(3 + i * 4), int16_t(2 + i), 30, 10, WIN_SHADOW | 0x1E, 0x30, ' ');
    win_close_all();
    EXPECT_EQ(win_top->prev, nullptr);
    EXPECT_EQ(win_top->next, nullptr);
    EXPECT_EQ(snapshot(), first);
}

// One attribute request, resolved against the window's attribute, the last printed attribute and
// the monochrome flag.
struct AttrCase {
    const char* name;
    int16_t mono;
    uint8_t window_attr;
    uint16_t request;
    int16_t last_attr;
    uint8_t expected;
};

// Request 0 means the last printed attribute, unchanged even in monochrome. In colour, a request
// with black background borrows the window's: 07 in a 71 window gives 77, and 8C in a 30 window
// gives BC with blink kept; the bit 1000 turns the borrowing off. In monochrome nothing is
// borrowed, and a nonzero colour on either side becomes 7 while blink and intensity stay: 94 gives
// F7 and 01 gives 07.
const AttrCase ATTR_CASES[] = {
    {"zero_is_last_print", 0, 0x17, 0x0000, 0x4E, 0x4E},
    {"foreground_takes_window_background", 0, 0x71, 0x07, 7, 0x77},
    {"asis_keeps_black_background", 0, 0x71, 0x1007, 7, 0x07},
    {"with_background_unchanged", 0, 0x71, 0x1E, 7, 0x1E},
    {"blink_bit_kept", 0, 0x30, 0x8C, 7, 0xBC},
    {"mono_colour_to_white", 1, 0x17, 0x1E, 7, 0x7F},
    {"mono_normal_stays", 1, 0x17, 0x07, 7, 0x07},
    {"mono_blue_on_black", 1, 0x17, 0x01, 7, 0x07},
    {"mono_reverse", 1, 0x17, 0x70, 7, 0x70},
    {"mono_blink_kept", 1, 0x17, 0x94, 7, 0xF7},
    {"mono_zero_is_last_print", 1, 0x17, 0x0000, 0x4E, 0x4E},
};

class Attributes : public ::testing::TestWithParam<AttrCase> {
protected:
    void SetUp() override { console_start(); }
};

TEST_P(Attributes, ResolveForColourAndMonochrome) {
    const AttrCase& c = GetParam();
    win_open(5, 5, 20, 6, WIN_NO_ANIMATION | 0x0F, c.window_attr, ' ');
    // These are set after the window is open, so the resolver sees the row's values whatever
    // opening leaves in the globals.
    vid_mono = c.mono;
    vid_attr = c.last_attr;
    EXPECT_EQ(win_effective_attr(c.request), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Win, Attributes, ::testing::ValuesIn(ATTR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame attribute 07 comes from the low byte and obeys the same borrowing rule, giving 77 in a
// 71 window. With WIN_WIDE it stays 07, and the text limit becomes 80 instead of the border column
// 29.
TEST_F(Win, FrameAttributeFollowsTheFlagsWord) {
    win_open(10, 5, 20, 6, 0x2107, 0x71, ' ');
    EXPECT_EQ(cell(9, 4).attr, 0x77);
    win_close();
    win_open(10, 5, 20, 6, 0x2107 | WIN_WIDE, 0x71, ' ');
    EXPECT_EQ(cell(9, 4).attr, 0x07);
    EXPECT_EQ(win_top->right, 80);
}

// The interior is 38 cells, columns 5 to 42. Ten characters set right begin at 33; centred they
// begin (38 - 10) / 2 = 14 cells in, at 19. With both flags set neither applies, and x 3 is used
// as given, cell 7.
TEST_F(Win, PrintAlignment) {
    win_open(5, 3, 40, 8, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    ASSERT_EQ(win_top->x, 5);
    win_print(1, 1, 0x1E | WIN_ATTR_RIGHT, "0123456789");
    EXPECT_EQ(text_at(33, 3, 10), "0123456789");
    EXPECT_EQ(cell(32, 3).ch, ' ');
    EXPECT_EQ(cell(43, 3).ch, 0xB3);  // the right border is untouched
    win_print(1, 2, 0x1E | WIN_ATTR_CENTRE, "0123456789");
    EXPECT_EQ(text_at(19, 4, 10), "0123456789");
    win_print(3, 3, 0x1E | WIN_ATTR_CENTRE | WIN_ATTR_RIGHT, "both");
    EXPECT_EQ(text_at(7, 5, 4), "both");
    EXPECT_EQ(cell(7, 5).attr, 0x1E);
}

// Width 12 leaves 10 interior cells, so the text is cut after j and the border at column 15
// survives.
TEST_F(Win, PrintStopsBeforeTheRightBorder) {
    win_open(5, 3, 12, 5, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_print(1, 1, 0, "abcdefghijklmnop");
    EXPECT_EQ(text_at(5, 3, 10), "abcdefghij");
    EXPECT_EQ(cell(15, 3).ch, 0xB3);
}

TEST_F(Win, PrintOnTheBareScreen) {
    win_print_abs(1, 1, 0x07 | WIN_ATTR_RIGHT, "end");
    EXPECT_EQ(text_at(75, 0, 3), "end");  // ends two columns before the last one
    win_print_abs(1, 2, 0x07 | WIN_ATTR_CENTRE, "mid");
    EXPECT_EQ(text_at(37, 1, 3), "mid");
    win_print_abs(10, 3, 0x4E, "\x03" "Ax");
    EXPECT_EQ(cell(9, 2).attr, 0x41);
}

// The count is an upper bound: 3 cuts the longer text, while 5 on "ab" ends with the string and
// reads nothing past it.
TEST_F(Win, PrintNNeverWritesMoreThanN) {
    win_open(5, 3, 40, 8, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_print_n(2, 1, 0, "abcdefgh", 3);
    EXPECT_EQ(text_at(6, 3, 4), "abc ");
    win_print_n(2, 2, 0, "ab", 5);
    EXPECT_EQ(text_at(6, 4, 3), "ab ");
}

// 600 characters are formatted, yet output stops after 79 cells on the bare screen, leaving the
// last column blank and not running on to the next row. In an 80-column window the border in
// column 79 is the stop.
TEST_F(Win, PrintfIsBoundedToItsArea) {
    std::string long_text(300, 'x');
    win_printf_abs(1, 1, 0x07, "%s%s", long_text.c_str(), long_text.c_str());
    EXPECT_EQ(text_at(0, 0, 79), std::string(79, 'x'));
    EXPECT_EQ(cell(79, 0).ch, ' ');
    EXPECT_EQ(cell(0, 1).ch, ' ');
    win_open(1, 5, 80, 10, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_printf(1, 1, 0, "%d-%s", 42, long_text.c_str());
    EXPECT_EQ(text_at(1, 5, 5), "42-xx");
    EXPECT_EQ(cell(79, 5).ch, 0xB3);
}

// The list ends at a null pointer, which callers must supply, and each string goes one row below
// the one before.
TEST_F(Win, PrintLines) {
    win_open(1, 1, 30, 10, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    const char* lines[] = {"one", "two", "three", nullptr};
    win_print_lines(2, 3, 0, lines);
    EXPECT_EQ(text_at(2, 3, 3), "one");
    EXPECT_EQ(text_at(2, 5, 5), "three");
}

// The interior is 18 cells wide. The rectangle fill counts from 0 inside the window but the
// clearing calls count from 1, so clearing from column 5 leaves 4 marks and blanks 14 cells,
// however large the count.
TEST_F(Win, ClearEolClipsAtTheLastInteriorColumn) {
    win_open(5, 3, 20, 6, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_fill_rect(0, 0, 18, 4, 0x1F, '#');
    win_clear_eol(5, 1, 100);
    EXPECT_EQ(text_at(5, 3, 18), "####" + std::string(14, ' '));
    EXPECT_EQ(cell(23, 3).ch, 0xB3);
    win_clear_eol(20, 2, 5);  // starts past the interior: nothing
    EXPECT_EQ(text_at(5, 4, 18), std::string(18, '#'));
    win_clear_lines(1, 3, 2, 2);
    EXPECT_EQ(text_at(5, 5, 3), "  #");
    EXPECT_EQ(text_at(5, 6, 3), "  #");
}

// Two rows are filled so that a clear running past column 80 would show on the second. From column
// 75 just six cells are blanked.
TEST_F(Win, ClearEolOnTheBaseWindowEndsAtTheLastColumn) {
    vid_fill_cells('#', 7, 0, 0, 160);
    win_clear_eol(75, 1, 100);
    EXPECT_EQ(text_at(72, 0, 8), "##      ");
    EXPECT_EQ(cell(0, 1).ch, '#');
}

// In the window the row starts at cell 7 and is cut to 16 cells before the border. On the base
// window 20 cells from column 70 cover 11 on that row, and the other 9 go on to the next.
TEST_F(Win, FillRowClipsOnlyInAWindow) {
    win_open(5, 3, 20, 6, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_fill_row(3, 1, 50, '=', 0x1E);
    EXPECT_EQ(text_at(7, 3, 16), std::string(16, '='));
    EXPECT_EQ(cell(23, 3).ch, 0xB3);
    win_fill_column(2, 1, 3, '|', 0x1E);
    EXPECT_EQ(cell(6, 5).ch, '|');
    win_close();
    win_fill_row(70, 3, 20, '-', 0x07);  // the base window does not clip: runs on
    EXPECT_EQ(cell(5, 3).ch, '-');
}

// The title is centred in the top border: 18 cells less 2 leaves 8 on either side, so "Hi" starts
// at 4 + 1 + 8 = 13 in the frame attribute. On the base window it lies in a reverse bar over the
// whole first row.
TEST_F(Win, TitleOnAWindowAndOnTheBase) {
    win_open(5, 3, 20, 6, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    win_set_title("Hi");
    EXPECT_EQ(text_at(4, 2, 20), "\xd5\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcdHi\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xb8");
    EXPECT_EQ(cell(13, 2).attr, 0x1F);
    win_close();
    win_set_title("Screen");
    EXPECT_EQ(text_at(36, 0, 6), "Screen");
    EXPECT_EQ(cell(0, 0).attr, 0x70);
    EXPECT_EQ(cell(79, 0).attr, 0x70);
}

// The template's last value picks the style for its own window. The current style, 3, must be back
// afterwards, while the window itself keeps pointing to table entry 1.
TEST_F(Win, TemplateKeepsTheFrameStyle) {
    win_set_frame_style(3);
    const WinTemplate tmpl{10, 5, 20, 6, WIN_NO_ANIMATION | 0x0E, 0x30, ' ', 1};
    win_open_template(&tmpl);
    EXPECT_EQ(cell(9, 4).ch, 0xC9);
    EXPECT_EQ(win_frame_style_number, 3);
    EXPECT_EQ(win_top->style, &win_frame_styles[1]);
}

// The setters return the style in force before the call. A number outside 0 to 6 changes nothing,
// so it returns 6, the style still current.
TEST_F(Win, FrameStyleOutsideTheTableIsIgnored) {
    EXPECT_EQ(win_set_frame_style(6), 0);
    EXPECT_EQ(win_set_frame_style(7), 6);
    EXPECT_EQ(win_set_frame_style(-1), 6);
    EXPECT_EQ(win_frame_style, &win_frame_styles[6]);
    EXPECT_EQ(win_select_frame_style(0), 6);
}

// Writer 1 is the plain one, which prints byte 1 as a character, and 0 the coded one, where it
// brightens 07 to 0F. The return value is the former choice, so a caller can restore it.
TEST_F(Win, WriterToggle) {
    EXPECT_EQ(win_select_writer(1), 0);
    win_print_abs(1, 1, 0x07, "\x01" "A");
    EXPECT_EQ(cell(0, 0).ch, 0x01);
    EXPECT_EQ(win_select_writer(0), 1);
    win_print_abs(1, 2, 0x07, "\x01" "A");
    EXPECT_EQ(cell(0, 1).ch, 'A');
    EXPECT_EQ(cell(0, 1).attr, 0x0F);
}

// Unlike closing, a reset drops the open window without bringing back the pattern beneath: the
// screen ends blank in attribute 7 with the cursor at 1, 1.
TEST_F(Win, ResetScreenClearsEverything) {
    paint_pattern();
    win_open(5, 3, 20, 6, 0x0F, 0x1F, ' ');
    win_reset_screen();
    EXPECT_EQ(win_top->prev, nullptr);
    for (int y = 0; y < 25; ++y) ASSERT_EQ(text_at(0, y, 80), std::string(80, ' '));
    EXPECT_EQ(cell(40, 12).attr, 7);
    EXPECT_EQ(vid_where_x(), 1);
    EXPECT_EQ(vid_where_y(), 1);
}

// Positions far outside on both sides are passed to the printing, filling, framing and blanking
// calls. The snapshot is taken after the window opens, so a stray write over the frame, the
// interior or the rest of the screen would show.
TEST_F(Win, CoordinatesOffTheScreenAreHarmless) {
    win_open(5, 3, 20, 6, WIN_NO_ANIMATION | 0x0F, 0x1F, ' ');
    std::vector<uint16_t> before = snapshot();
    win_print(1, 400, 0, "far below");
    win_printf(-300, -300, 0, "%s", "far above");
    win_fill_rect(0, 200, 50, 50, 0x4F, '!');
    win_fill_column(1, 100, 300, '!', 0x4F);
    win_draw_frame(-200, 300, 10, 10, 0x4F);
    win_blank_abs(0, 30, 10);
    win_fill_block_abs(-100, 40, 30, 30, '!');
    win_clear_eol(1, 500, 10);
    win_gotoxy(1000, 1000);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
