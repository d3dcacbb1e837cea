// The network's one '*' and '?' matcher: the same answers as a plain
// recursive reference on random patterns, and a bounded number of steps for
// patterns of many '*' that once took exponential time.
#include <cctype>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/netware/wildcard.h"

using nwsim::WildQuestion;

namespace {

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Every way a '*' can take characters, tried one after another.
bool reference_match(const char* p, const char* t, WildQuestion question) {
    if (*p == '\0') return *t == '\0';
    if (*p == '*') return reference_match(p + 1, t, question) || (*t != '\0' && reference_match(p, t + 1, question));
    if (*t == '\0') return false;
    if (!(question == WildQuestion::AnyOne && *p == '?') && !same_letter(*p, *t)) return false;
    return reference_match(p + 1, t + 1, question);
}

std::string random_text(std::mt19937& random, const char* alphabet, size_t max_length) {
    std::string text(random() % (max_length + 1), ' ');
    const size_t letters = std::char_traits<char>::length(alphabet);
    for (char& c : text) c = alphabet[random() % letters];
    return text;
}

}  // namespace

TEST(WildMatch, AgreesWithTheReferenceOnRandomPatterns) {
    std::mt19937 random(15);
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = random_text(random, "aAb?**", 9);
        const std::string text = random_text(random, "aAbB?", 10);
        for (WildQuestion question : {WildQuestion::AnyOne, WildQuestion::Literal}) {
            ASSERT_EQ(nwsim::wild_match(pattern.c_str(), text.c_str(), question),
                      reference_match(pattern.c_str(), text.c_str(), question))
                << "'" << pattern << "' ~ '" << text << "' question " << static_cast<int>(question);
        }
    }
}

TEST(WildMatch, Cases) {
    struct Case {
        const char* pattern;
        const char* text;
        WildQuestion question;
        bool matched;
    };
    const Case cases[] = {
        {"", "", WildQuestion::AnyOne, true},
        {"", "A", WildQuestion::AnyOne, false},
        {"*", "", WildQuestion::AnyOne, true},
        {"jo*", "JOHN", WildQuestion::AnyOne, true},
        {"J?E", "JOE", WildQuestion::AnyOne, true},
        {"J?E", "JOE", WildQuestion::Literal, false},
        {"J?E", "J?E", WildQuestion::Literal, true},
        {"*N", "JOHN", WildQuestion::AnyOne, true},
        {"*N", "JOHNS", WildQuestion::AnyOne, false},
        {"A*B*C", "AXBYBZC", WildQuestion::AnyOne, true},
        {"A*B*C", "AXBYBZ", WildQuestion::AnyOne, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nwsim::wild_match(c.pattern, c.text, c.question), c.matched) << c.pattern << " ~ " << c.text;
}

// Steps, not time: the old matcher tried every way the stars could split the
// name, which for these patterns never ends in practice.
TEST(WildMatch, ManyStarsTakeStepsInProportionToTheText) {
    struct Case {
        size_t stars;
        size_t text_length;
    };
    for (const Case c : {Case{8, 47}, Case{10, 47}, Case{60, 47}, Case{60, 5000}}) {
        std::string pattern;
        for (size_t i = 0; i < c.stars; ++i) pattern += "*A";
        pattern += "*B";
        const std::string text(c.text_length, 'A');
        uint64_t steps = 0;
        EXPECT_FALSE(nwsim::wild_match(pattern.c_str(), text.c_str(), WildQuestion::AnyOne, &steps));
        // Runs between stars are one character long.
        EXPECT_LE(steps, (text.size() + 1) * 2 + pattern.size()) << c.stars << " stars, " << c.text_length;
        EXPECT_TRUE(nwsim::wild_match(pattern.c_str(), (text + "B").c_str(), WildQuestion::AnyOne, &steps) ==
                    (c.stars <= c.text_length));
    }
    // A long run between stars: still bounded by the text times the run.
    const std::string pattern = "*" + std::string(20, 'A') + "B*";
    const std::string text(3000, 'A');
    uint64_t steps = 0;
    EXPECT_FALSE(nwsim::wild_match(pattern.c_str(), text.c_str(), WildQuestion::AnyOne, &steps));
    EXPECT_LE(steps, (text.size() + 1) * 22 + pattern.size());
}
