// The filter text tokenizer: every operator, names, values, escapes, the
// e-mail mark, errors and the end of the text, read as a caller reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nds_filter.h"

namespace {

struct Token {
    int code;
    std::string value;
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t) { return os << "{" << t.code << ", \"" << t.value << "\"}"; }

// Reads tokens until FTOK_END or an error, as nds_search_begin does.
std::vector<Token> tokens_of(const std::string& text) {
    std::vector<Token> result;
    uint16_t position = 0;
    char value[NDS_FILTER_VALUE_SIZE];
    for (int guard = 0; guard < 100; ++guard) {
        const int code = nds_filter_next_token(text.c_str(), &position, value);
        result.push_back({code, value});
        if (code == FTOK_END || code == -1) break;
    }
    return result;
}

struct Case {
    const char* text;
    std::vector<Token> expected;
};

class FilterTokens : public ::testing::TestWithParam<Case> {};

TEST_P(FilterTokens, GiveTheTableTokens) { EXPECT_EQ(tokens_of(GetParam().text), GetParam().expected); }

const Token END{FTOK_END, ""};

INSTANTIATE_TEST_SUITE_P(
    Table, FilterTokens,
    ::testing::Values(
        Case{"\\aobject class=user", {{FTOK_ANAME, "object class"}, {FTOK_EQ, ""}, {FTOK_AVAL, "user"}, END}},
        Case{"", {END}},
        Case{"|&!()=~", {{FTOK_OR, ""}, {FTOK_AND, ""}, {FTOK_NOT, ""}, {FTOK_LPAREN, ""}, {FTOK_RPAREN, ""},
                         {FTOK_EQ, ""}, {FTOK_APPROX, ""}, END}},
        Case{">=<=", {{FTOK_GE, ""}, {FTOK_LE, ""}, END}},
        // a<b: the value a, then '<' followed by 'b' is an error (the b is consumed).
        Case{"a<b", {{FTOK_AVAL, "a"}, {-1, ""}}},
        Case{"\\ejoe@acme.com", {{FILTER_TOKEN_EMAIL, "joe@acme.com"}, END}},
        // Any other escaped character starts a value and is kept.
        Case{"\\xyz", {{FTOK_AVAL, "xyz"}, END}},
        // A backslash inside a value takes the next character literally.
        Case{"\\acn=a\\=b", {{FTOK_ANAME, "cn"}, {FTOK_EQ, ""}, {FTOK_AVAL, "a=b"}, END}},
        // Blanks belong to names and values.
        Case{" x & y ", {{FTOK_AVAL, " x "}, {FTOK_AND, ""}, {FTOK_AVAL, " y "}, END}},
        Case{"(\\aSurname~smith|\\aGiven Name>=b)",
             {{FTOK_LPAREN, ""}, {FTOK_ANAME, "Surname"}, {FTOK_APPROX, ""}, {FTOK_AVAL, "smith"}, {FTOK_OR, ""},
              {FTOK_ANAME, "Given Name"}, {FTOK_GE, ""}, {FTOK_AVAL, "b"}, {FTOK_RPAREN, ""}, END}},
        // A lone '<', '>' or '\' at the end starts nothing.
        Case{"x=<", {{FTOK_AVAL, "x"}, {FTOK_EQ, ""}, END}},
        Case{">", {END}},
        Case{"\\", {END}},
        // A mark with nothing after it still gives its token, with no value.
        Case{"\\a", {{FTOK_ANAME, ""}, END}},
        // A backslash at the very end of a value is dropped.
        Case{"ab\\", {{FTOK_AVAL, "ab"}, END}},
        Case{"a>x", {{FTOK_AVAL, "a"}, {-1, ""}}}));

TEST(FilterTokenizer, PositionMovesPastEachTokenAndStaysAtTheEnd) {
    const char* text = "\\aCN=x";
    uint16_t position = 0;
    char value[NDS_FILTER_VALUE_SIZE];
    EXPECT_EQ(nds_filter_next_token(text, &position, value), FTOK_ANAME);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(nds_filter_next_token(text, &position, value), FTOK_EQ);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(nds_filter_next_token(text, &position, value), FTOK_AVAL);
    EXPECT_EQ(position, 6);
    // The terminator is never consumed: asking again keeps giving the end.
    EXPECT_EQ(nds_filter_next_token(text, &position, value), FTOK_END);
    EXPECT_EQ(nds_filter_next_token(text, &position, value), FTOK_END);
    EXPECT_EQ(position, 6);
}

TEST(FilterTokenizer, ValueOfTheLongestSizeFitsAndOneMoreIsAnError) {
    const std::string fits(NDS_FILTER_VALUE_SIZE - 1, 'v');
    EXPECT_EQ(tokens_of(fits), (std::vector<Token>{{FTOK_AVAL, fits}, END}));

    // One character more would not fit the caller's 80-byte area: the token is
    // refused rather than searched for as a different, cut value.
    const std::string too_long(NDS_FILTER_VALUE_SIZE, 'v');
    char value[NDS_FILTER_VALUE_SIZE + 8];
    std::fill(std::begin(value), std::end(value), '#');
    uint16_t position = 0;
    EXPECT_EQ(nds_filter_next_token(too_long.c_str(), &position, value), -1);
    EXPECT_EQ(value[NDS_FILTER_VALUE_SIZE], '#') << "wrote past the value area";
    EXPECT_EQ(std::string(value), std::string(NDS_FILTER_VALUE_SIZE - 1, 'v'));
}

TEST(FilterTokenizer, TextLongerThanThePositionCanCountEndsThere) {
    // The position is 16-bit: a text past 65535 characters ends at that index
    // instead of wrapping round to its start.
    const std::string text(70000, '(');
    uint16_t position = 0;
    char value[NDS_FILTER_VALUE_SIZE];
    int tokens = 0;
    while (nds_filter_next_token(text.c_str(), &position, value) == FTOK_LPAREN) ++tokens;
    EXPECT_EQ(tokens, UINT16_MAX);
    EXPECT_EQ(position, UINT16_MAX);
}

TEST(FilterFreeValue, ReleasesTextsAndAddressRecords) {
    // Run under the leak checker: every allocation must be released.
    auto* email = static_cast<EMail_Address_T*>(std::malloc(sizeof(EMail_Address_T)));
    email->type = 0;
    email->address = strdup("joe@acme.com");
    nds_filter_free_value(SYN_EMAIL_ADDRESS, email);
    nds_filter_free_value(SYN_CLASS_NAME, strdup("user"));
    nds_filter_free_value(SYN_CLASS_NAME, nullptr);
    int untouched = 7;
    nds_filter_free_value(SYN_INTEGER, &untouched);  // not ours to free
    EXPECT_EQ(untouched, 7);
}

}  // namespace
