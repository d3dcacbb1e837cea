// Tests of the text helpers: the token scanner and the key-and-value parser
// (results, outputs, and truncation into small areas), casing and search.
#include "core/text_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Token scanner -----------------------------------------------------------

struct TokenCase {
    const char* name;
    const char* text;
    const char* delimiters;
    // Index at which the scan begins. Negative values and values past the end are allowed and find
    // nothing.
    std::int16_t start;
    // Where the next call should start. A plain token's index is one past the delimiter that ended
    // it, or the text's length if none did; a quoted token's index is just past the closing quote,
    // with the delimiter still unread. 0 means no token and -1 an unterminated quote.
    std::int16_t result;
    // Checked on failure too: an unterminated quote still leaves the characters read so far.
    const char* token;
};

// In "  alpha;beta" the semicolon is at index 7, so the first call returns 8; from 8 the token
// runs to the end and returns 12; from 12 the result is 0. An empty quoted token returns 2 with
// empty text, so only the result, not the text, tells it from no token.
const TokenCase kTokenCases[] = {
    {"blanks belong to the token when not delimiters", "  alpha;beta", ";", 0, 8, "  alpha"},
    {"leading delimiters are skipped", "  alpha;beta", " ;", 0, 8, "alpha"},
    {"plain token ended by the end of the text", "  alpha;beta", " ;", 8, 12, "beta"},
    {"nothing left after the last token", "  alpha;beta", " ;", 12, 0, ""},
    {"quoted token with an escaped quote", "\"a\\\"b\"", ";", 0, 6, "a\"b"},
    {"delimiters inside quotes are kept", "\"a;b c\";d", "; ", 0, 7, "a;b c"},
    {"escaped backslash", "\"a\\\\b\"", ";", 0, 6, "a\\b"},
    {"quote inside a plain token is stored", "ab\"c;d", ";", 0, 5, "ab\"c"},
    {"character after the closing quote is left", "\"ab\"c;", ";", 0, 4, "ab"},
    {"the next call skips a delimiter after a quote", "\"ab\";c", ";", 4, 6, "c"},
    {"empty quoted token is a token", "\"\";x", ";", 0, 2, ""},
    {"unterminated quote", "\"abc", ";", 0, -1, "abc"},
    {"unterminated after a backslash", "\"ab\\", ";", 0, -1, "ab"},
    {"delimiters only", ";;; ;", "; ", 0, 0, ""},
    {"empty text", "", ";", 0, 0, ""},
    {"start past the end of the text", "ab", ";", 9, 0, ""},
    {"negative start", "ab", ";", -1, 0, ""},
    {"no delimiters at all", "a b;c", "", 0, 5, "a b;c"},
};

// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of its raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TokenCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenCases, GivesTokenAndNextIndex) {
    const TokenCase& c = GetParam();
    char token[64];
    // With the area full of X, a missing terminator makes the string comparison fail.
    std::memset(token, 'X', sizeof token);
    EXPECT_EQ(text_next_token(c.text, c.delimiters, token, sizeof token, c.start), c.result);
    EXPECT_STREQ(token, c.token);
}

// GoogleTest allows only letters, digits and underscores in these names, so the index is used
// instead of the row's sentence.
INSTANTIATE_TEST_SUITE_P(Text, TokenCases, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextToken, WalksATextWithRepeatedCalls) {
    const char* text = "one, \"two, three\" ,four";
    std::vector<std::string> tokens;
    char token[32];
    // The result is both the loop test and the next start, and 0 or -1 ends the walk. Here it runs
    // 4, 17, 23, 0: the quoted token stops at 17, and the third call skips the blank and comma
    // before "four".
    for (std::int16_t next = 0; (next = text_next_token(text, ", ", token, sizeof token, next)) > 0;)
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two, three", "four"}));
}

TEST(TextToken, TruncatesToTheAreaAndKeepsTheIndex) {
    const std::string text = std::string(255, 'a') + ";b";
    // One byte larger than the size passed, so that index 80 can show a write past the end.
    char area[81];
    std::memset(area, 'X', sizeof area);
    // The index is the one the whole token gives: the next call finds "b".
    EXPECT_EQ(text_next_token(text.c_str(), ";", area, 80, 0), 256);
    EXPECT_EQ(std::string(area), std::string(79, 'a'));
    EXPECT_EQ(area[80], 'X');
    EXPECT_EQ(text_next_token(text.c_str(), ";", area, 80, 256), 257);
    EXPECT_STREQ(area, "b");

    // Quoted tokens too, and an area of one byte holds only the terminator.
    EXPECT_EQ(text_next_token("\"abcdef\"", ";", area, 4, 0), 8);
    EXPECT_STREQ(area, "abc");
    EXPECT_EQ(text_next_token("abc", ";", area, 1, 0), 3);
    EXPECT_STREQ(area, "");
    // With no area at all the token is still measured, and the index comes back as usual.
    EXPECT_EQ(text_next_token("abc", ";", nullptr, 0, 0), 3);
}

TEST(TextToken, IndexesStayWithinSixteenBits) {
    const std::string text(40000, 'a');
    char token[8];
    const std::int16_t next = text_next_token(text.c_str(), ";", token, sizeof token, 0);
    // The text is longer than a 16-bit index can express. The index stops at 32767 instead of
    // turning negative, which a caller would take for an unterminated quote, and a call from there
    // returns 0, so a loop over such a text ends.
    EXPECT_EQ(next, INT16_MAX);
    EXPECT_EQ(text_next_token(text.c_str(), ";", token, sizeof token, next), 0);
}

// ---- Key and value lines -----------------------------------------------------------

struct KeyValueCase {
    const char* name;
    const char* line;
    // These characters end an unquoted value and are also skipped in front of a key, but inside a
    // key or a quoted value they are ordinary text.
    const char* terminators;
    std::int16_t flags;
    // Index of the terminator that ended the entry, or of the line's end. Unlike the token
    // scanner, the parser does not step past the terminator: in "k = v ;comment" the result is 6,
    // the semicolon itself. 0 means nothing but blanks and terminators, and -1 an entry without a
    // separator, key or value, or with an open quote.
    std::int16_t result;
    const char* key;
    // On -1 the parts read before the error are still stored, so "k=\"abc" gives key "k" and value
    // "abc".
    const char* value;
};

// An empty value is accepted only when quoted: k="" returns 4, while "key=" returns -1. Text
// between a closing quote and the terminator is dropped, yet the index still moves over it to the
// terminator.
const KeyValueCase kKeyValueCases[] = {
    {"comment after the value", "k = v ;comment", ";", 0, 6, "k", "v"},
    {"value to the end of the line", "Forward=joe@acme", ";", 0, 16, "Forward", "joe@acme"},
    {"line end is a terminator", "Key=Value\nNext=x", "\n;", 0, 9, "Key", "Value"},
    {"quoted value keeps its blanks", "k=\"  v  \"", ";", 0, 9, "k", "  v  "},
    {"text after the closing quote is ignored", "k=\"a b\" junk ;c", ";", 0, 13, "k", "a b"},
    {"escapes inside quotes", "k=\"a\\\"b\\\\c\"", ";", 0, 11, "k", "a\"b\\c"},
    {"terminators inside quotes are kept", "k=\"a;b\";c", ";", 0, 7, "k", "a;b"},
    {"empty quoted value", "k=\"\"", ";", 0, 4, "k", ""},
    {"key keeps inner blanks, loses trailing", "my key = v", ";", 0, 10, "my key", "v"},
    {"terminator inside the key is part of it", "a;b=c", ";", 0, 5, "a;b", "c"},
    {"leading terminators and blanks are skipped", " ;; k=v", ";", 0, 7, "k", "v"},
    {"blank separates", "key value", ";", TEXT_KV_BLANK_SEPARATES, 9, "key", "value"},
    {"no trim keeps trailing blanks", "k =v \t;", ";", TEXT_KV_NO_TRIM, 6, "k ", "v \t"},
    {"separator without a value", "key=", ";", 0, -1, "key", ""},
    {"separator and blanks without a value", "key =  ", ";", 0, -1, "key", ""},
    {"key without a separator", "key", ";", 0, -1, "key", ""},
    {"line that begins with the separator", "=value", ";", 0, -1, "", ""},
    {"unterminated quote", "k=\"abc", ";", 0, -1, "k", "abc"},
    {"unterminated after a backslash", "k=\"ab\\", ";", 0, -1, "k", "ab"},
    {"blank line", " \t\r\n", ";", 0, 0, "", ""},
    {"terminators and blanks only", " ; ;", ";", 0, 0, "", ""},
    {"empty line", "", ";", 0, 0, "", ""},
};

void PrintTo(const KeyValueCase& c, std::ostream* os) { *os << c.name; }

class KeyValueCases : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(KeyValueCases, GivesKeyValueAndIndex) {
    const KeyValueCase& c = GetParam();
    char key[64], value[64];
    std::memset(key, 'X', sizeof key);
    std::memset(value, 'X', sizeof value);
    // The separator is "=" in each row; the blank-separates flag lets a blank do the same work.
    EXPECT_EQ(text_parse_key_value(c.line, 0, key, sizeof key, value, sizeof value, "=", c.terminators, c.flags),
              c.result);
    EXPECT_STREQ(key, c.key);
    EXPECT_STREQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Text, KeyValueCases, ::testing::ValuesIn(kKeyValueCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextKeyValue, WalksARecordOfEntries) {
    const char* record = "Server=MAIL1;Path=\"SYS:\\\\MAIL\";Retry=5";
    std::vector<std::string> seen;
    char key[32], value[32];
    std::int16_t next = 0;
    // The returned index points at the semicolon, and the next call skips leading terminators, so
    // it can be passed back unchanged.
    while ((next = text_parse_key_value(record, next, key, sizeof key, value, sizeof value, "=", ";", 0)) > 0) {
        seen.push_back(std::string(key) + "|" + value);
        // An index on the closing null means that the last entry ended with the record.
        if (record[next] == '\0') break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Server|MAIL1", "Path|SYS:\\MAIL", "Retry|5"}));
    // A start past the end of the line finds nothing.
    EXPECT_EQ(text_parse_key_value(record, 200, key, sizeof key, value, sizeof value, "=", ";", 0), 0);
    EXPECT_STREQ(key, "");
}

TEST(TextKeyValue, LongLineIsTruncatedIntoSmallAreas) {
    // A 255-character key and value must not run past 80-byte areas.
    const std::string line = std::string(255, 'k') + "=" + std::string(255, 'v') + ";";
    // Arrays of char have no padding between them, so a write past the end of an area lands in its
    // guard.
    struct Areas {
        char key[80];
        char key_guard[8];
        char value[80];
        char value_guard[8];
    } areas;
    std::memset(&areas, 'G', sizeof areas);
    // The result 511 counts the whole line, 255 for the key, 1 for the separator and 255 for the
    // value, although only 79 characters of each are stored.
    EXPECT_EQ(text_parse_key_value(line.c_str(), 0, areas.key, sizeof areas.key, areas.value, sizeof areas.value,
                                   "=", ";", 0),
              511);
    EXPECT_EQ(std::string(areas.key), std::string(79, 'k'));
    EXPECT_EQ(std::string(areas.value), std::string(79, 'v'));
    EXPECT_EQ(std::string(areas.key_guard, 8), std::string(8, 'G'));
    EXPECT_EQ(std::string(areas.value_guard, 8), std::string(8, 'G'));
}

TEST(TextKeyValue, TruncatedValuesAreTrimmedAsWholeOnes) {
    // Four bytes hold three characters, so "ab  cdef" is first cut to "ab ". Trimming after the
    // cut gives "ab" for the plain value, while the quoted one keeps its blank.
    char key[4], value[4];
    // Unquoted: the stored part loses its trailing blanks.
    EXPECT_EQ(text_parse_key_value("k=ab  cdef", 0, key, sizeof key, value, sizeof value, "=", ";", 0), 10);
    EXPECT_STREQ(value, "ab");
    // Quoted: the stored part keeps them.
    EXPECT_EQ(text_parse_key_value("k=\"ab  cdef\"", 0, key, sizeof key, value, sizeof value, "=", ";", 0), 12);
    EXPECT_STREQ(value, "ab ");
    // An area of one byte still reports the line as it is.
    EXPECT_EQ(text_parse_key_value("key=value", 0, key, 1, value, 1, "=", ";", 0), 9);
    EXPECT_STREQ(key, "");
    EXPECT_STREQ(value, "");
}

// ---- Casing and search -----------------------------------------------------------

TEST(TextCase, CodePageTablesPairTheLetters) {
    struct Case {
        int in;
        int upper;
        int lower;
    };
    // Pairs need not be symmetric: 0x84 and 0x8E map to each other, but 0x8A goes up to plain 'E',
    // whose small letter is 'e'. Raising and then lowering a text may therefore not restore it.
    const Case cases[] = {
        {'a', 'A', 'a'},   {'E', 'E', 'e'},   {'z', 'Z', 'z'},   {'1', '1', '1'},   {' ', ' ', ' '},
        {0x7F, 0x7F, 0x7F}, {0x84, 0x8E, 0x84}, {0x8E, 0x8E, 0x84}, {0x8A, 'E', 0x8A}, {0x98, 'Y', 0x98},
        {0xA4, 0xA5, 0xA4}, {0xA5, 0xA5, 0xA4}, {0x91, 0x92, 0x91}, {0x92, 0x92, 0x91}, {0x80, 0x80, 0x87},
        {0x8F, 0x8F, 0x86}, {0x90, 0x90, 0x82}, {0x99, 0x99, 0x94}, {0x9A, 0x9A, 0x81}, {0xE1, 0xE1, 0xE1},
        {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_toupper(static_cast<std::int16_t>(c.in)), c.upper) << std::hex << c.in;
        EXPECT_EQ(text_tolower(static_cast<std::int16_t>(c.in)), c.lower) << std::hex << c.in;
        // A signed char holding the byte gives the same answer.
        const auto as_char = static_cast<std::int16_t>(static_cast<signed char>(c.in));
        // On this path 0x84 arrives as -124 and must still give 0x8E, and 0xFF arrives as -1 and
        // must come back as 0xFF.
        EXPECT_EQ(text_toupper(as_char), c.upper) << std::hex << c.in;
    }
    // Outside ASCII only the eight capitals with a small letter of their own change.
    int lowered = 0;
    // The table above already holds eight such capitals, so this count proves that no other byte
    // in the upper half changes.
    for (int c = 128; c < 256; ++c)
        if (text_tolower(static_cast<std::int16_t>(c)) != c) ++lowered;
    EXPECT_EQ(lowered, 8);
}

TEST(TextCase, StruprUppercasesInPlaceAndPointsAtTheEnd) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the 'c'
    // of "cole" would become part of it.
    char text[] = "b\x84r \x8a" "cole 7";
    char* end = text_strupr(text);
    EXPECT_STREQ(text, "B\x8eR ECOLE 7");
    // The result is the terminator's address, which for an empty text is the start itself.
    EXPECT_EQ(end, text + std::strlen(text));
    char empty[] = "";
    EXPECT_EQ(text_strupr(empty), empty);
}

TEST(TextSearch, FindsTheFirstOccurrence) {
    struct Case {
        const char* text;
        const char* pattern;
        int at;  // -1: NULL
    };
    // In "aaab" the match for "aab" fails at its third character and must be tried again from
    // index 1, not from where it failed. An empty pattern matches at 0, even in an empty text.
    const Case cases[] = {
        {"abcabc", "", 0},   {"abcabc", "bc", 1}, {"aaab", "aab", 1}, {"abc", "abcd", -1},
        {"abc", "x", -1},    {"", "a", -1},       {"", "", 0},        {"xabc", "abc", 1},
        {"ab\x84", "\x84", 2},
    };
    for (const Case& c : cases) {
        const char* found = text_strstr(c.text, c.pattern);
        if (c.at < 0)
            EXPECT_EQ(found, nullptr) << c.text << " / " << c.pattern;
        else
            EXPECT_EQ(found, c.text + c.at) << c.text << " / " << c.pattern;
    }
}

}  // namespace
