// The editor control on the screen: rows and scrolling kept in the area,
// what each update draws, cursor moves by character, word, line and page,
// and Shift marking with its highlight.
#include <string>
#include <vector>

#include "platform/pcbios/bios.h"
#include "tests/console/edit_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each test loads a text into an edit record, sets fields such as column, row or anchor directly
// or calls an edit move, then compares both the record and the cells read back from the headless
// screen. A field set by hand shows on the screen after the next move or edit_update. Marking
// tests go through press, because Shift is known from the BIOS state and not from the key code.
// Line numbers start at 1, while rows and columns start at 0.
constexpr uint8_t REVERSE = 0x70;

class EditView : public EditTest {
protected:
    // Reads one queued key (so that the BIOS shift state is that key's) and
    // runs the move it stands for.
    int16_t press(const std::string& input) {
        bios_headless_push_input(input);
        const uint16_t key = kbd_getkey();
        // A shifted arrow arrives here with the same code as the plain one, so one case serves
        // both; the edit_key functions tell them apart by the shift state that kbd_getkey has just
        // left behind.
        switch (key) {
        case KEY_RIGHT: return edit_key_right(&rec);
        case KEY_LEFT: return edit_key_left(&rec);
        case KEY_DOWN: return edit_key_down(&rec);
        case KEY_UP: return edit_key_up(&rec);
        default: ADD_FAILURE() << "unexpected key " << key; return 0;
        }
    }
    // The modifier 2 in the terminal sequence means Shift: shift("C") gives ESC [1;2C for
    // Shift+Right, plain("C") gives ESC [C.
    static std::string shift(const char* final) { return std::string("\x1b[1;2") + final; }
    static std::string plain(const char* final) { return std::string("\x1b[") + final; }

    // Attributes of row y, columns 0..n-1, as a string of 'r' (reverse) and '.'.
    static std::string marks(int y, int n) {
        std::string out;
        // The whole attribute byte is compared, so a cell in another highlight colour counts as
        // unmarked.
        for (int x = 0; x < n; ++x) out += attr_at(x, y) == REVERSE ? 'r' : '.';
        return out;
    }
    static int cursor_x() { return bios_cursor_column(); }
    static int cursor_y() { return bios_cursor_row(); }
};

TEST_F(EditView, LoadDrawsTheTextAndClearsTheArea) {
    // The screen must hold non-blank cells first, or the blank rows expected below would prove
    // nothing about clearing.
    paint_pattern();
    load_string("first\nsecond", 20, 4);
    EXPECT_EQ(row_text(0), "first                ");
    EXPECT_EQ(row_text(1), "second               ");
    EXPECT_EQ(row_text(2), std::string(21, ' '));
    EXPECT_EQ(row_text(3), std::string(21, ' '));
    EXPECT_NE(row_text(4, 0, 1), " ");  // below the area nothing is touched
    EXPECT_NE(row_text(0, 21, 1), " ");  // nor right of its width + 1 columns
    EXPECT_EQ(cursor_x(), 0);
    EXPECT_EQ(cursor_y(), 0);
}

TEST_F(EditView, QuietLoadDrawsNothing) {
    setup();
    text = "hello";
    rec.source = text.data();
    // The quiet value serves a single load: edit_load leaves 1 in its place, so later updates
    // draw.
    rec.display = EDIT_LOAD_QUIET;
    edit_load(&rec);
    EXPECT_EQ(row_text(0, 0, 5), "     ");
    EXPECT_EQ(rec.display, 1);
}

TEST_F(EditView, FullRedrawPullsTheRowUpNearTheTextStart) {
    load_string("a\nb\nc", 20, 20);
    edit_goto_line(&rec, 3);
    rec.row = 10;
    edit_update(&rec, EDIT_UPDATE_ALL);
    EXPECT_EQ(rec.row, 2);
    EXPECT_EQ(row_text(2, 0, 1), "c");
}

struct ScrollCase {
    const char* name;
    int16_t scroll_before;
    int16_t column;
    int16_t scroll_after;
};

// With a width of 73 the cursor may stand 0 to 74 cells from the left edge. Column 75 is one too
// far, so scroll becomes 75 - 74 = 1; column 5 under scroll 10 lies left of the view, so scroll
// drops to 5; column 40 is 30 cells in and changes nothing.
const ScrollCase SCROLLS[] = {
    {"last_column_plus_one_needs_none", 0, 74, 0},
    {"one_more_scrolls_by_one", 0, 75, 1},
    {"back_left_in_one_update", 10, 5, 5},
    {"scrolled_view_stays_while_cursor_inside", 10, 40, 10},
};

class EditScroll : public EditView, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(EditScroll, KeepsTheCursorInTheArea) {
    const ScrollCase& c = GetParam();
    std::string line;
    // Repeating digits let the leftmost cell tell the scroll: a scroll of 5 shows '5' there.
    for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
    load_string(line, 73, 3);
    rec.scroll = c.scroll_before;
    rec.column = c.column;
    // Even this update, asked for the cursor alone, has to redraw the text when the scroll
    // changes, as the check of the first cell shows.
    edit_update(&rec, EDIT_UPDATE_CURSOR);
    EXPECT_EQ(rec.scroll, c.scroll_after);
    EXPECT_EQ(cursor_x(), c.column - c.scroll_after);
    EXPECT_EQ(row_text(0, 0, 1), std::string(1, static_cast<char>('0' + c.scroll_after % 10)));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditScroll, ::testing::ValuesIn(SCROLLS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditView, DownOnTheLastLineCommitsAndStays) {
    load_string("a\nb");
    edit_line_down(&rec);
    std::strcpy(rec.buffer, "bee");
    // Copying into the buffer bypasses the editing calls, so dirty is set by hand; without it the
    // move would have no reason to store the buffer in the line.
    rec.dirty = 1;
    // The result 0 says that there is no line below, yet the buffer is committed before the call
    // returns.
    EXPECT_EQ(edit_line_down(&rec), 0);
    EXPECT_EQ(rec.dirty, 0);
    EXPECT_EQ(std::string(edit_line_text(rec.current)), "bee");
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.row, 1);
}

TEST_F(EditView, LineMovesKeepTheColumnInsideTheLine) {
    load_string("abcdef\nab\nabcdef");
    rec.column = 5;
    ASSERT_EQ(edit_line_down(&rec), 1);
    // Column 5 does not exist in "ab", so the cursor lands at 2, just past the last character.
    EXPECT_EQ(rec.column, 2);
    EXPECT_EQ(std::string(rec.buffer), "ab");
    ASSERT_EQ(edit_line_up(&rec), 1);
    EXPECT_EQ(rec.row, 0);
    EXPECT_EQ(edit_line_up(&rec), 0);
}

TEST_F(EditView, LeftAndRightCrossLineEnds) {
    load_string("ab\ncd");
    edit_line_down(&rec);
    EXPECT_EQ(edit_cursor_left(&rec, 0), 1);
    EXPECT_EQ(current_number(), 1);
    EXPECT_EQ(rec.column, 2);
    EXPECT_EQ(cursor_x(), 2);
    EXPECT_EQ(cursor_y(), 0);
    EXPECT_EQ(edit_cursor_right(&rec, 0), 1);
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 0);
    edit_goto_top(&rec);
    EXPECT_EQ(edit_cursor_left(&rec, 0), 0);
    edit_goto_bottom(&rec);
    EXPECT_EQ(rec.column, 2);
    EXPECT_EQ(edit_cursor_right(&rec, 0), 0);
}

TEST_F(EditView, PagesMoveOneScreen) {
    std::string t;
    for (int i = 1; i <= 30; ++i) t += "line" + std::to_string(i) + (i < 30 ? "\n" : "");
    load_string(t, 20, 5);
    edit_page_down(&rec);  // to the last row first
    EXPECT_EQ(current_number(), 5);
    EXPECT_EQ(rec.row, 4);
    edit_page_down(&rec);  // then a screen less one line
    EXPECT_EQ(current_number(), 9);
    EXPECT_EQ(rec.row, 4);
    EXPECT_EQ(row_text(0, 0, 5), "line5");
    edit_page_up(&rec);
    EXPECT_EQ(current_number(), 5);
    EXPECT_EQ(rec.row, 0);
    EXPECT_EQ(row_text(0, 0, 5), "line5");
    edit_goto_bottom(&rec);
    EXPECT_EQ(current_number(), 30);
    EXPECT_EQ(rec.row, 4);
    EXPECT_EQ(row_text(4, 0, 6), "line30");
    edit_page_down(&rec);  // fewer at the text's end
    EXPECT_EQ(current_number(), 30);
    edit_goto_top(&rec);
    // The trailing blank tells line1 from line10 to line19.
    EXPECT_EQ(row_text(0, 0, 6), "line1 ");
}

TEST_F(EditView, GotoLineOnlyToExistingLines) {
    load_string("a\nb\nc");
    ASSERT_EQ(edit_goto_line(&rec, 3), 1);
    EXPECT_EQ(std::string(rec.buffer), "c");
    for (int16_t n : {0, 4, -1}) {
        EXPECT_EQ(edit_goto_line(&rec, n), 0) << n;
        EXPECT_EQ(current_number(), 3);
    }
    ASSERT_EQ(edit_goto_line(&rec, 1), 1);
    EXPECT_EQ(std::string(rec.buffer), "a");
}

TEST_F(EditView, CharAtCursor) {
    load_string("ab");
    EXPECT_EQ(edit_char_at_cursor(&rec), 'a');
    edit_line_end(&rec);
    // Past the last character the result is 10, the line feed code, and not a zero.
    EXPECT_EQ(edit_char_at_cursor(&rec), 10);
}

TEST_F(EditView, WordMoves) {
    load_string("one   two\nthree");
    EXPECT_EQ(edit_word_right(&rec), 1);
    EXPECT_EQ(rec.column, 6);
    EXPECT_EQ(edit_word_right(&rec), 1);  // the line end counts as blank
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 0);
    // A result of 0 does not mean that the cursor stayed: here it still goes from column 0 to 5,
    // the end of "three". The last move left likewise returns 0 while going from column 6 to 0.
    EXPECT_EQ(edit_word_right(&rec), 0);  // last word: stops at the text's end
    EXPECT_EQ(rec.column, 5);
    EXPECT_EQ(edit_word_left(&rec), 1);
    EXPECT_EQ(rec.column, 0);
    EXPECT_EQ(edit_word_left(&rec), 1);
    EXPECT_EQ(current_number(), 1);
    EXPECT_EQ(rec.column, 6);
    EXPECT_EQ(edit_word_left(&rec), 0);  // first word: the move ends at the start
    EXPECT_EQ(rec.column, 0);
    EXPECT_EQ(cursor_x(), 0);
    EXPECT_EQ(cursor_y(), 0);
}

TEST_F(EditView, WordMoveThatScrollsRedrawsTheView) {
    load_string("a\nb\nc\nd", 20, 2);
    edit_line_down(&rec);
    edit_line_end(&rec);
    edit_word_right(&rec);  // onto line 3, below the area's last row
    EXPECT_EQ(current_number(), 3);
    EXPECT_EQ(rec.row, 1);
    EXPECT_EQ(row_text(0, 0, 1), "b");
    EXPECT_EQ(row_text(1, 0, 1), "c");
}

TEST_F(EditView, ShiftMarksAndPlainMoveUnmarks) {
    load_string("abcdefgh\nxyz");
    rec.column = 2;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(press(shift("C")), 1);
    EXPECT_EQ(rec.anchor_line, 1);
    EXPECT_EQ(rec.anchor_column, 2);
    EXPECT_EQ(marks(0, 8), "..rrr...");
    EXPECT_EQ(row_text(0, 0, 8), "abcdefgh");
    EXPECT_EQ(cursor_x(), 5);
    EXPECT_EQ(press(plain("C")), 1);
    EXPECT_EQ(rec.anchor_line, 0);
    EXPECT_EQ(marks(0, 8), "........");
    EXPECT_EQ(row_text(0, 0, 8), "abcdefgh");
}

TEST_F(EditView, ShiftDownMarksAcrossLines) {
    load_string("abcdefgh\nxyz\nlast");
    rec.column = 5;
    press(shift("B"));  // the anchor at line 1 column 5, cursor to line 2 column 3
    EXPECT_EQ(marks(0, 8), ".....rrr");
    EXPECT_EQ(marks(1, 3), "rrr");
    // Unmarking has to repaint the row the cursor leaves as well as the one it reaches.
    press(plain("A"));
    EXPECT_EQ(marks(0, 8), "........");
    EXPECT_EQ(marks(1, 3), "...");
}

TEST_F(EditView, BlockOverSeveralLines) {
    load_string("line1\nline2\n0123456789\nfour\nfive\nABCDEFGH\nseven", 20, 7);
    edit_goto_line(&rec, 6);
    rec.row = 5;  // the rows follow the lines
    rec.column = 2;
    rec.anchor_line = 3;
    rec.anchor_column = 5;
    edit_update(&rec, EDIT_UPDATE_ALL);
    // The update derives the block from anchor and cursor and puts the earlier place first. The
    // first line is marked from column 5 on, the lines between over their text, and the last up to
    // but not including column 2.
    EXPECT_EQ(rec.block_start_line, 3);
    EXPECT_EQ(rec.block_start_column, 5);
    EXPECT_EQ(rec.block_end_line, 6);
    EXPECT_EQ(rec.block_end_column, 2);
    EXPECT_EQ(marks(1, 10), "..........");
    EXPECT_EQ(marks(2, 10), ".....rrrrr");
    EXPECT_EQ(marks(3, 4), "rrrr");
    EXPECT_EQ(marks(4, 4), "rrrr");
    EXPECT_EQ(marks(5, 8), "rr......");
    EXPECT_EQ(row_text(5, 0, 8), "ABCDEFGH");
    EXPECT_EQ(marks(6, 5), ".....");
    // The same block ending on a line that is not the current one.
    edit_goto_line(&rec, 3);
    rec.column = 5;
    // Anchor and cursor change places, so the same cells must be marked although the cursor is now
    // at the block's start.
    rec.anchor_line = 6;
    rec.anchor_column = 2;
    edit_update(&rec, EDIT_UPDATE_ALL);
    EXPECT_EQ(marks(2, 10), ".....rrrrr");
    EXPECT_EQ(marks(5, 8), "rr......");
    EXPECT_EQ(row_text(5, 0, 8), "ABCDEFGH");
}

TEST_F(EditView, DisplayCodesAndThePlainWriter) {
    // The literal is split because A and B are hex digits and would join the \x01 escape. Code 1
    // takes no cell: it turns the attribute to 0x0F, and 'A' stands in column 0.
    load_string(std::string("\x01" "AB", 3));
    EXPECT_EQ(cell(0, 0).ch, 'A');
    EXPECT_EQ(attr_at(0, 0), 0x0F);
    edit_free(&rec);
    setup();
    text = std::string("\x01" "AB", 3);
    rec.source = text.data();
    // With the plain option the code is an ordinary character with a cell of its own, which pushes
    // 'A' to column 1 in the normal attribute.
    rec.options = EDIT_OPT_PLAIN;
    edit_load(&rec);
    EXPECT_EQ(cell(0, 0).ch, 0x01);
    EXPECT_EQ(cell(1, 0).ch, 'A');
    EXPECT_EQ(attr_at(1, 0), 0x07);
    EXPECT_EQ(win_writer, vid_write_coded);  // the writer is put back
}

TEST_F(EditView, LineRedrawLeavesNoStaleCells) {
    load_string(std::string("\x01" "AB\x01 tail", 9));
    // The new text has 4 bytes but fills 2 cells. Blanking must start at column 2; counted in
    // bytes it would start at column 4 and leave the old 't' in column 3.
    std::strcpy(rec.buffer, "\x01" "AB\x01");
    rec.dirty = 1;
    edit_update(&rec, EDIT_UPDATE_LINE);
    EXPECT_EQ(row_text(0, 0, 8), "AB      ");
}

TEST_F(EditView, DisplayOffDrawsNothingButKeepsTheRows) {
    load_string("a\nb\nc\nd\ne\nf", 20, 3);
    edit_set_display(&rec, 0);
    for (int i = 0; i < 4; ++i) edit_line_down(&rec);
    EXPECT_EQ(rec.row, 2);
    EXPECT_EQ(row_text(0, 0, 1), "a");
    edit_set_display(&rec, 1);
    edit_update(&rec, EDIT_UPDATE_ALL);
    EXPECT_EQ(row_text(0, 0, 1), "c");
    EXPECT_EQ(row_text(2, 0, 1), "e");
}

TEST_F(EditView, LineHookChoosesTheRowAttribute) {
    setup();
    text = "plain\nhot";
    rec.source = text.data();
    // The hook must be in place before the load, which already draws. It writes through attr for a
    // matching row; other rows keep the attribute they came with.
    rec.line_hook = [](int16_t reason, EditRecord*, const char* t, int16_t* attr) {
        if (reason == EDIT_HOOK_DRAW_ROW && std::string(t) == "hot") *attr = 0x0C;
    };
    edit_load(&rec);
    EXPECT_EQ(attr_at(0, 0), 0x07);
    EXPECT_EQ(attr_at(0, 1), 0x0C);
}

}  // namespace
