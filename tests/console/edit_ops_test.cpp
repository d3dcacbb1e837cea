// The editor control's editing operations: typing with word wrap, deleting
// and joining, backspace, splitting and deleting lines, reading lines.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/console/edit_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Typing goes through edit_insert_char one character at a time, so word wrap and the limits act on
// each of them.
class EditOps : public EditTest {
protected:
    void type(const std::string& s) {
        for (char c : s) edit_insert_char(&rec, c);
    }
};

// The length equals the wrap column the tests load it with, so one more character forces a wrap.
const char* const FULL_LINE = "abcd efgh ijkl mnopq";  // 20 characters, blanks at 4, 9 and 14

struct WrapCase {
    const char* name;
    const char* after;  // the text behind the full line ("" = none)
    Lines lines;        // after typing x at the end of the full line
};

// The break comes after the blank at 14, which stays on the first line, and the word behind it
// moves down. It joins a following line with one blank between them, unless that line already
// begins with one. Before the 16-character line it gets its own line, as 5 + 1 + 16 = 22 exceeds
// 20.
const WrapCase WRAPS[] = {
    {"new_last_line", "", {"abcd efgh ijkl ", "mnopqx"}},
    {"joined_to_short_next_line", "\nrest", {"abcd efgh ijkl ", "mnopqx rest"}},
    {"next_line_beginning_with_blank", "\n rest", {"abcd efgh ijkl ", "mnopqx rest"}},
    {"empty_next_line_stays_a_paragraph_break", "\n\nnext", {"abcd efgh ijkl ", "mnopqx", "", "next"}},
    {"next_line_too_long_gets_a_new_line_before_it",
     "\n0123456789abcdef",
     {"abcd efgh ijkl ", "mnopqx", "0123456789abcdef"}},
};

class EditWrap : public EditOps, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(EditWrap, CarriesTheLastWordOver) {
    const WrapCase& c = GetParam();
    // The area is 40 wide, so the wrap column of 20 breaks the line and not the window's edge.
    load_string(std::string(FULL_LINE) + c.after, 40, 10, 20);
    edit_line_end(&rec);
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 6);  // the cursor followed to column 5 and the letter went there
    EXPECT_EQ(rec.row, 1);
    EXPECT_EQ(row_text(1, 0, 6), "mnopqx");
    expect_consistent();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditWrap, ::testing::ValuesIn(WRAPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditOps, WrapWithTheCursorBeforeTheBreakKeepsIt) {
    load_string(FULL_LINE, 40, 10, 20);
    rec.column = 2;
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(lines(), (Lines{"abxcd efgh ijkl ", "mnopq"}));
    EXPECT_EQ(current_number(), 1);
    EXPECT_EQ(rec.column, 3);
    expect_consistent();
}

// Twenty letters without a blank leave no place to break, so the letter is dropped and the line is
// not even marked dirty.
TEST_F(EditOps, LineWithoutABreakRefusesTheCharacter) {
    load_string("abcdefghijklmnopqrst", 40, 10, 20);
    edit_line_end(&rec);
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(lines(), (Lines{"abcdefghijklmnopqrst"}));
    EXPECT_EQ(rec.column, 20);
    EXPECT_EQ(rec.dirty, 0);
}

// Carrying the word over needs a new line node. When that is refused, neither the word nor the
// rest of the line may change, and the typed x is given up.
TEST_F(EditOps, WrapWithoutMemoryLosesNothing) {
    load_string(FULL_LINE, 40, 10, 20);
    edit_line_end(&rec);
    list_alloc_hook = [](std::size_t) { return false; };
    edit_insert_char(&rec, 'x');
    list_alloc_hook = nullptr;
    EXPECT_EQ(rec.error, LIST_ERR_NO_MEMORY);
    EXPECT_EQ(lines(), (Lines{FULL_LINE}));
    edit_goto_top(&rec);  // commits the line: the whole text is in it
    EXPECT_EQ(std::string(edit_line_text(rec.current)), FULL_LINE);
    expect_consistent();
}

TEST_F(EditOps, InsertAndOverwrite) {
    load_string("abcd");
    rec.column = 1;
    edit_insert_char(&rec, 'X');
    EXPECT_EQ(lines(), (Lines{"aXbcd"}));
    // The cursor stands at column 2 after the X, so overwriting replaces the b. At the line's end
    // there is nothing to replace and the Z is added, even in this mode.
    rec.insert = 0;
    edit_insert_char(&rec, 'Y');
    EXPECT_EQ(lines(), (Lines{"aXYcd"}));
    edit_line_end(&rec);
    edit_insert_char(&rec, 'Z');
    EXPECT_EQ(lines(), (Lines{"aXYcdZ"}));
    EXPECT_EQ(row_text(0, 0, 7), "aXYcdZ ");
    EXPECT_EQ(rec.column, 6);
}

// The text ends at column 2, so columns 2 to 4 are filled with blanks before x goes to column 5.
TEST_F(EditOps, TypingBeyondTheLineEndPadsWithBlanks) {
    load_string("ab");
    rec.column = 5;
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(lines(), (Lines{"ab   x"}));
}

TEST_F(EditOps, CharacterLimitRefusesTyping) {
    setup();
    text = "abc";
    rec.source = text.data();
    rec.max_chars = 4;
    edit_load(&rec);
    edit_line_end(&rec);
    type("xyz");  // chars 3 < 4 + 1 lines; then 4; then 5 refused
    EXPECT_EQ(lines(), (Lines{"abcxy"}));
}

// A load cannot make a line this long, so the buffer is filled by hand, and the large wrap value
// keeps word wrap out of the way. Inserting must be refused at the end and in the middle alike,
// since both would lengthen the text.
TEST_F(EditOps, FullBufferRefusesTyping) {
    load_string(std::string(EDIT_LOAD_LINE_MAX, 'a'), 40, 5, 30000);
    std::memset(rec.buffer, 'b', EDIT_LINE_MAX);
    rec.buffer[EDIT_LINE_MAX] = '\0';
    rec.column = EDIT_LINE_MAX;
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(std::strlen(rec.buffer), static_cast<std::size_t>(EDIT_LINE_MAX));
    rec.column = 3;
    edit_insert_char(&rec, 'x');
    EXPECT_EQ(std::strlen(rec.buffer), static_cast<std::size_t>(EDIT_LINE_MAX));
}

TEST_F(EditOps, DeleteCharRemovesAndJoins) {
    load_string("abc\nde\nf");
    rec.column = 1;
    EXPECT_EQ(edit_delete_char(&rec), 1);
    EXPECT_EQ(lines(), (Lines{"ac", "de", "f"}));
    // At the end of a line, deleting pulls up the next line. The rows below must be redrawn too,
    // down to the one that is now empty.
    edit_line_end(&rec);
    EXPECT_EQ(edit_delete_char(&rec), 1);
    EXPECT_EQ(lines(), (Lines{"acde", "f"}));
    EXPECT_EQ(row_text(0, 0, 5), "acde ");
    EXPECT_EQ(row_text(1, 0, 2), "f ");
    EXPECT_EQ(row_text(2, 0, 2), "  ");
    expect_consistent();
    edit_goto_bottom(&rec);
    // Nothing follows the end of the last line, so the call reports 0 and changes nothing.
    EXPECT_EQ(edit_delete_char(&rec), 0);
    EXPECT_EQ(lines(), (Lines{"acde", "f"}));
}

// The join makes 18 characters with blanks at 4 and 13. Only the first lies within the wrap of 12,
// so the break comes after it and the remaining 13 characters stay one line.
TEST_F(EditOps, JoinReWrapsTheResult) {
    load_string("abcd efgh\nijkl mnop", 40, 10, 12);
    edit_line_end(&rec);
    EXPECT_EQ(edit_delete_char(&rec), 1);
    EXPECT_EQ(lines(), (Lines{"abcd ", "efghijkl mnop"}));
    expect_consistent();
}

// The buffer sets the limit here, as the wrap value is far larger. A refused join must leave both
// lines in the list.
TEST_F(EditOps, JoinThatWouldOverflowTheBufferIsRefused) {
    const std::string a(EDIT_LOAD_LINE_MAX, 'a');
    load_string(a + "\n" + a + "\n" + a, 40, 5, 30000);
    edit_line_end(&rec);
    ASSERT_EQ(edit_delete_char(&rec), 1);  // 500 characters fit
    edit_line_end(&rec);
    EXPECT_EQ(edit_delete_char(&rec), 0);  // 750 would not
    EXPECT_EQ(rec.line_count, 2);
    expect_consistent();
}

// The cursor lands where the two lines meet, at column 2, the old length of "ab". In front of the
// first line there is nothing to join, so the second call gives 0.
TEST_F(EditOps, BackspaceJoinsWithThePreviousLine) {
    load_string("ab\ncd");
    edit_line_down(&rec);
    EXPECT_EQ(edit_backspace(&rec), 1);
    EXPECT_EQ(lines(), (Lines{"abcd"}));
    EXPECT_EQ(rec.column, 2);
    edit_line_home(&rec);
    EXPECT_EQ(edit_backspace(&rec), 0);
    expect_consistent();
}

// Lines are numbered from 1 and columns from 0; the last field is the line number the cursor must
// be on afterwards.
struct SplitCase {
    const char* name;
    const char* text;
    int16_t line;
    int16_t column;
    Lines lines;
    int16_t current;
};

// The cursor always goes to column 0 of the lower half. That holds at column 0 too, where the text
// moves down and an empty line is left above it.
const SplitCase SPLITS[] = {
    {"at_column_0_leaves_empty_line_above", "abc\nxyz", 1, 0, {"", "abc", "xyz"}, 2},
    {"at_line_end_adds_empty_line_below", "abc\nxyz", 1, 3, {"abc", "", "xyz"}, 2},
    {"in_the_middle", "abcdef", 1, 2, {"ab", "cdef"}, 2},
    {"last_line_end", "abc\nxyz", 2, 3, {"abc", "xyz", ""}, 3},
};

class EditSplit : public EditOps, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(EditSplit, SplitsAtTheCursor) {
    const SplitCase& c = GetParam();
    load_string(c.text);
    edit_goto_line(&rec, c.line);
    rec.row = static_cast<int16_t>(c.line - 1);
    rec.column = c.column;
    edit_split_line(&rec);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(current_number(), c.current);
    EXPECT_EQ(rec.column, 0);
    EXPECT_EQ(rec.row, c.current - 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(row_text(static_cast<int>(i), 0, static_cast<int>(c.lines[i].size())), c.lines[i]);
    expect_consistent();
    edit_goto_top(&rec);  // the new line's text is committed when the cursor leaves it
    EXPECT_EQ(lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditSplit, ::testing::ValuesIn(SPLITS),
                         [](const auto& info) { return std::string(info.param.name); });

// The node was made for "ab" while the buffer holds "abxyz". The split at column 1 must cut the
// buffer's text, not the node's older one.
TEST_F(EditOps, SplitOfALineThatOutgrewItsNode) {
    load_string("ab\ncd");
    edit_line_end(&rec);
    type("xyz");  // the commit of the split needs a larger node
    rec.column = 1;
    edit_split_line(&rec);
    EXPECT_EQ(lines(), (Lines{"a", "bxyz", "cd"}));
    edit_goto_top(&rec);
    EXPECT_EQ(lines(), (Lines{"a", "bxyz", "cd"}));
    expect_consistent();
}

TEST_F(EditOps, SplitRespectsTheLineLimit) {
    setup();
    text = "ab\ncd";
    rec.source = text.data();
    // The text already has as many lines as allowed, so the split is refused and no text is lost.
    rec.max_lines = 2;
    edit_load(&rec);
    edit_split_line(&rec);
    EXPECT_EQ(lines(), (Lines{"ab", "cd"}));
}

// A text keeps at least one line: deleting the last or only line empties it in place, and typing
// goes on in it.
TEST_F(EditOps, DeleteLine) {
    load_string("one\ntwo\nthree");
    edit_delete_line(&rec);
    EXPECT_EQ(lines(), (Lines{"two", "three"}));
    EXPECT_EQ(rec.modified, 1);
    edit_goto_bottom(&rec);
    edit_delete_line(&rec);  // the last line is emptied, not removed
    EXPECT_EQ(lines(), (Lines{"two", ""}));
    EXPECT_EQ(rec.column, 0);
    expect_consistent();
    edit_free(&rec);
    load_string("only");
    edit_delete_line(&rec);
    EXPECT_EQ(lines(), (Lines{""}));
    type("new");
    edit_goto_top(&rec);
    EXPECT_EQ(std::string(edit_line_text(rec.current)), "new");
    expect_consistent();
}

TEST_F(EditOps, GetLineText) {
    load_string("first\n012345678901234567890123456789\n\nlast", 20, 3);
    edit_goto_line(&rec, 4);
    rec.row = 2;
    rec.column = 2;
    edit_update(&rec, EDIT_UPDATE_ALL);
    char out[16];
    // The size includes the end mark: 10 bytes take nine characters, starting at column 5.
    EXPECT_EQ(edit_get_line_text(&rec, out, 2, 5, 10), out);
    EXPECT_STREQ(out, "567890123");
    // With no target the call returns a string of its own, which the caller frees. Size 0 then
    // means the whole rest of the line.
    char* copy = edit_get_line_text(&rec, nullptr, 1, 1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "irst");
    std::free(copy);
    copy = edit_get_line_text(&rec, nullptr, 3, 0, 0);  // an empty line from column 0
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    std::free(copy);
    // Column 1 lies behind the end of an empty line, which gives null, while column 0 gave an
    // empty string.
    EXPECT_EQ(edit_get_line_text(&rec, nullptr, 3, 1, 0), nullptr);
    EXPECT_EQ(edit_get_line_text(&rec, out, 9, 0, 10), nullptr);
    // A line number that does not exist gives null and also empties the caller's string, so the
    // earlier text is not left in it.
    EXPECT_STREQ(out, "");
    // The cursor and the view are where they were.
    EXPECT_EQ(current_number(), 4);
    EXPECT_EQ(rec.column, 2);
    EXPECT_EQ(rec.row, 2);
    EXPECT_EQ(rec.display, 1);
    // Drawing again shows that reading other lines did not move the view.
    edit_update(&rec, EDIT_UPDATE_ALL);
    EXPECT_EQ(row_text(0, 0, 6), "012345");
    EXPECT_EQ(row_text(2, 0, 4), "last");
}

}  // namespace
