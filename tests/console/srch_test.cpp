// Text search over an editor's lines: occurrences, case folding, cursor
// and row placement, marking, and the wildcard grammar.
#include <cstring>
#include <random>

#include "console/kbd.h"
#include "tests/console/edit_fixture.h"
#include "console/srch.h"

namespace {

// The wildcard grammar tried the slow, plain way over the text as one
// string: each '*' tries the rest of the pattern at every place from its own
// on, one after the other. Small inputs only: its time grows exponentially.
struct ReferenceSearch {
    std::string text;
    bool fold = false;
    size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }
    uint8_t folded(uint8_t c) const { return fold ? uint8_t(kbd_upcase(static_cast<signed char>(c)) & 0xFF) : c; }

    struct Repeat {
        int kind = 0;  // 0 none, 1 a byte, 2 a class
        uint8_t byte = 0;
        uint8_t set[SRCH_CLASS_BYTES] = {};
        bool has(uint8_t c) const { return kind == 1 ? c == byte : srch_class_has(set, c) != 0; }
    };

    bool match(const char* p, Repeat prev) {
        while (*p != '\0') {
            const uint8_t e = uint8_t(*p);
            if (e == '*') {
                if (p[1] == '\0') {
                    pos = text.size();
                    return true;
                }
                for (size_t from = pos;; ++from) {
                    pos = from;
                    if (match(p + 1, Repeat{})) return true;
                    if (from >= text.size()) return false;
                }
            }
            if (e == '+') {
                if (prev.kind == 0) return false;
                while (!at_end() && prev.has(folded(uint8_t(text[pos])))) ++pos;
                prev = Repeat{};
                ++p;
                continue;
            }
            if (at_end()) return false;
            const uint8_t c = folded(uint8_t(text[pos]));
            if (e == '?') {
                ++p;
            } else if (e == '[') {
                Repeat cls;
                cls.kind = 2;
                ++p;
                if (!srch_parse_class(cls.set, &p)) return false;
                ++p;
                if (!cls.has(c)) return false;
                prev = cls;
            } else {
                if (c != e) return false;
                prev = Repeat{};
                prev.kind = 1;
                prev.byte = e;
                ++p;
            }
            ++pos;
        }
        return true;
    }

    // srch_find from the top: the count, and where the n-th match starts and ends.
    int find(const std::string& pattern, int n, size_t& start, size_t& end) {
        int count = 0;
        for (size_t from = 0; from <= text.size(); ++from) {
            pos = from;
            if (match(pattern.c_str(), Repeat{}) && ++count >= n) {
                start = from;
                end = pos;
                return count;
            }
        }
        return count;
    }
};

// Line number (1-based) and column of a place in a text loaded as lines.
std::pair<int, int> line_and_column(const std::string& text, size_t pos) {
    int line = 1, column = 0;
    for (size_t i = 0; i < pos; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return {line, column};
}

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

TEST_F(Srch, WildcardsFindWhatTryingEverySplitFinds) {
    std::mt19937 random(16);
    const char* const pattern_letters[] = {"a", "b", "A", "*", "*", "?", "+", "[ab]", "[^a]", "[a-", "\n"};
    for (int i = 0; i < 6000; ++i) {
        std::string pattern;
        for (size_t k = random() % 7; k > 0; --k) pattern += pattern_letters[random() % std::size(pattern_letters)];
        std::string text(random() % 12, ' ');
        for (char& c : text) c = "abAB\n"[random() % 5];
        const bool fold = random() % 2 == 0;
        const int n = int(random() % 4);
        ReferenceSearch reference;
        reference.text = text;
        reference.fold = fold;
        std::string folded_pattern = pattern;
        if (fold) kbd_upcase_string(folded_pattern.data());
        size_t start = 0, end = 0;
        const int expected = reference.find(folded_pattern, n == 0 ? 1 : n, start, end);

        load_string(text, 40, 10);
        const int16_t flags = int16_t(SRCH_WILDCARDS | SRCH_FROM_TOP | SRCH_MARK | (fold ? SRCH_IGNORE_CASE : 0) | n);
        const std::string what = "'" + pattern + "' in '" + text + "' fold " + std::to_string(fold) + " n " +
                                 std::to_string(n);
        ASSERT_EQ(find(flags, pattern.c_str()), expected) << what;
        if (expected >= (n == 0 ? 1 : n)) {
            const auto [end_line, end_column] = line_and_column(text, end);
            const auto [start_line, start_column] = line_and_column(text, start);
            ASSERT_EQ(current_number(), end_line) << what;
            ASSERT_EQ(rec.column, end_column) << what;
            ASSERT_EQ(rec.anchor_line, start_line) << what;
            ASSERT_EQ(rec.anchor_column, start_column) << what;
        }
        edit_free(&rec);
    }
}

// Characters read, not time: a pattern the text cannot hold is given up after
// one pass, whatever stands before its first '*' and however many follow.
TEST_F(Srch, AWildcardMissReadsTheTextAFewTimesAtMost) {
    std::string text;
    for (int i = 0; i < 64; ++i) text += "the quick brown fox jumps over the lazy dog, seen here again " + std::to_string(i) + "\n";
    ASSERT_GT(text.size(), 4000u);
    const char* const patterns[] = {"*e*QQ", "e*QQ", "*e+*e*Q", "**o**o**o**o**o**o**o**o**o**o**o**o**Q", "[a-z]*Q*",
                                    "?*x*y*z*Q"};
    for (const char* pattern : patterns) {
        load_string(text, 80, 10);
        EXPECT_EQ(find(SRCH_WILDCARDS | SRCH_FROM_TOP, pattern), 0) << pattern;
        EXPECT_LE(srch_steps(), 8 * text.size()) << pattern;
        edit_free(&rec);
    }
    // Many hits are found one after the other, each at the same cost.
    load_string(text, 80, 10);
    EXPECT_EQ(find(SRCH_WILDCARDS | SRCH_FROM_TOP | 60, "*e*d"), 60);
    EXPECT_LE(srch_steps(), 8 * text.size());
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
