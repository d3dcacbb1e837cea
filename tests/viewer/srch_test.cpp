// Text search over an editor's lines: occurrences, case folding, cursor
// and row placement, marking, and the wildcard grammar.
#include <cstring>

#include "tests/console/edit_fixture.h"
#include "viewer/srch.h"

namespace {

class Srch : public EditTest {
protected:
    // Searches with a pattern copy (the search may upper-case it in place).
    int16_t find(int16_t flags, const char* pattern) {
        std::snprintf(buffer, sizeof buffer, "%s", pattern);
        return srch_find(&rec, flags, buffer);
    }
    char buffer[80] = {};
};

TEST_F(Srch, CountsOccurrencesAndPlacesTheCursorBehindTheMatch) {
    load_string("one cat\ntwo cat cat\nthree\n", 40, 10);
    struct Case {
        const char* name;
        int16_t flags;
        int16_t result;
        int16_t line, column;
    };
    const Case cases[] = {
        {"n0_first", SRCH_FROM_TOP | 0, 1, 1, 7},
        {"n1_first", SRCH_FROM_TOP | 1, 1, 1, 7},
        {"n3_third", SRCH_FROM_TOP | 3, 3, 2, 11},
        {"n4_only_three", SRCH_FROM_TOP | 4, 3, 1, 0},  // stays at the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.flags, "cat"), c.result) << c.name;
        EXPECT_EQ(current_number(), c.line) << c.name;
        EXPECT_EQ(rec.column, c.column) << c.name;
        EXPECT_EQ(rec.display, 1) << c.name;
    }
}

TEST_F(Srch, SearchingAgainFindsTheNextAndTheCursorCharacterIsTriedFirst) {
    load_string("cat cat\ncat\n", 40, 10);
    EXPECT_EQ(find(0, "cat"), 1);  // the cursor stands on the first c
    EXPECT_EQ(rec.column, 3);
    EXPECT_EQ(find(0, "cat"), 1);
    EXPECT_EQ(rec.column, 7);
    EXPECT_EQ(find(0, "cat"), 1);
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 3);
    EXPECT_EQ(find(0, "cat"), 0);  // no more: the cursor stays
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 3);
}

TEST_F(Srch, IgnoreCaseFoldsAsciiAndNationalLettersAndUpperCasesThePattern) {
    load_string("x Uber\nUBER\n\x9A" "ber\n", 40, 10);
    EXPECT_EQ(find(SRCH_IGNORE_CASE | SRCH_FROM_TOP | 2, "uber"), 2);
    EXPECT_EQ(current_number(), 2);
    EXPECT_STREQ(buffer, "UBER");
    EXPECT_EQ(find(SRCH_IGNORE_CASE | SRCH_FROM_TOP, "\x81" "ber"), 1);
    EXPECT_EQ(current_number(), 3);
    EXPECT_EQ(find(SRCH_FROM_TOP, "uber"), 0);  // case kept without the flag
}

TEST_F(Srch, MarkCoversExactlyTheMatchedCharacters) {
    load_string("abc needle def\n", 40, 10);
    EXPECT_EQ(find(SRCH_MARK | SRCH_FROM_TOP, "needle"), 1);
    EXPECT_EQ(rec.anchor_line, 1);
    EXPECT_EQ(rec.anchor_column, 4);
    EXPECT_EQ(rec.column, 10);
}

TEST_F(Srch, RowFollowsTheMatchWithinTheWindow) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i == 4 || i == 25 ? "hit" : "line") + std::string("\n");
    load_string(text, 40, 10);
    EXPECT_EQ(find(SRCH_FROM_TOP, "hit"), 1);
    EXPECT_EQ(rec.row, 3);  // three lines below, with room: the text stays still
    EXPECT_EQ(find(0, "hit"), 1);
    EXPECT_EQ(current_number(), 25);
    EXPECT_EQ(rec.row, 8);  // below the window: height - 2
}

TEST_F(Srch, LiteralMatchesDoNotRunAcrossLineEnds) {
    load_string("ab\ncd\n", 40, 10);
    EXPECT_EQ(find(SRCH_FROM_TOP, "bc"), 0);
    EXPECT_EQ(find(SRCH_FROM_TOP, "b\nc"), 1);
    EXPECT_EQ(current_number(), 2);
    EXPECT_EQ(rec.column, 1);
}

// Many '*' before a character the text lacks once took exponential time; it
// must end, with the same answer as one '*'.
TEST_F(Srch, ManyStarsBeforeAMissingCharacterEndAndFindNothing) {
    load_string(std::string(300, 'x') + "\n" + std::string(300, 'y') + "\n", 40, 10);
    std::string pattern = std::string(30, '*') + "\"" + std::string(30, '*');
    EXPECT_EQ(find(SRCH_WILDCARDS, pattern.c_str()), 0);
    EXPECT_EQ(find(SRCH_WILDCARDS, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
}

TEST_F(Srch, WildcardGrammar) {
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {"abbbc", "a*c", true},
        {"xa\ncx", "a*c", true},  // across a line end
        {"abbbc", "ab+c", true},
        {"ac", "ab+c", false},
        {"d", "[^a-c]", true},
        {"^", "[^a-c]", true},
        {"b", "[^a-c]", false},
        {"ax", "[aa]x", false},
        {"x", "?x", false},
        {"yx", "?x", true},
        {"abc", "a*", true},
        {"zzz", "z+", true},
        {"abc", "+a", false},
        {"abbc", "a*+c", false},
        {"ab", "a?+", true},  // '+' after '?' repeats the element before it
        {"abc", "[a-", false},
        {"-a", "[-a]", false},
        {"ab]", "b[]]", false},  // ']' at once: an empty class
        {"q", "[]", false},
        {"q", "[^]", true},
    };
    for (const Case& c : cases) {
        load_string(c.text, 40, 10);  // no final line feed: it would be a character too
        EXPECT_EQ(find(SRCH_WILDCARDS | SRCH_FROM_TOP, c.pattern) != 0, c.found) << c.text << " ~ " << c.pattern;
        edit_free(&rec);
    }
}

TEST_F(Srch, ClassesFoldWithThePattern) {
    load_string("abc Q\n", 40, 10);
    EXPECT_EQ(find(SRCH_WILDCARDS | SRCH_IGNORE_CASE | SRCH_FROM_TOP, " [a-z]"), 1);
    EXPECT_EQ(rec.column, 5);
}

TEST_F(Srch, ParseClassLeavesThePositionOnTheBracket) {
    uint8_t set[SRCH_CLASS_BYTES];
    const char* p = "a-cx]rest";
    ASSERT_EQ(srch_parse_class(set, &p), 1);
    EXPECT_STREQ(p, "]rest");
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(srch_class_has(set, uint8_t(c)), (c >= 'a' && c <= 'c') || c == 'x' ? 1 : 0) << c;
}

TEST_F(Srch, SeekClampsAndAdvanceStopsAtTheEnd) {
    load_string("abc\nde\n", 40, 10);
    srch_set_position(rec.lines.head, 0);
    srch_seek(2, 99);
    EXPECT_EQ(srch_cur_char(), '\n');  // end of line 2, another (empty) line follows
    EXPECT_EQ(srch_advance(), 1);
    EXPECT_EQ(srch_cur_char(), 0);
    EXPECT_EQ(srch_advance(), 0);
    srch_seek(1, 2);
    EXPECT_EQ(srch_cur_char(), 'c');
}

}  // namespace
