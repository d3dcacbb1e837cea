// The MAIL_OPTIONS item walk: the synonym item among others, long texts,
// items in a later segment, and malformed lengths that must stop the walk.
#include "addrdb/mail_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds option values by hand, walks each with syndb_walk_mail_options and compares the result
// and the collected fields with those expected. An item is a type byte, a length byte that counts
// itself and the type, then the data, so item(4, "s") gives 04 03 73. Since the length is one
// byte, the data can be at most 253 bytes long.
std::string item(uint8_t type, const std::string& data) {
    return std::string(1, static_cast<char>(type)) + static_cast<char>(data.size() + 2) + data;
}

struct WalkCase {
    const char* name;
    std::string value;    // the joined value; a copy of exactly this size is walked
    int result;
    std::string synonym;
    std::string text1;
    uint16_t value3;
};

class MailOptionsWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(MailOptionsWalk, FindsTheItemsAndStaysInsideTheData) {
    const WalkCase& c = GetParam();
    std::vector<uint8_t> data(c.value.begin(), c.value.end());
    // Starts zeroed, so an item absent from the value shows as an empty text or 0.
    MailOptionsInfo info{};
    EXPECT_EQ(syndb_walk_mail_options(data.data(), data.size(), &info), c.result);
    EXPECT_EQ(std::string(info.synonym), c.synonym);
    EXPECT_EQ(std::string(info.item1_text), c.text1);
    EXPECT_EQ(info.item3_value, c.value3);
}

// Type 0 ends the walk, so these zeros follow the items as unused space.
const std::string kPadding(200, '\0');

// In the second-segment case the first two items take 122 and 6 bytes, so the synonym item starts
// at offset 128. A walk that stops with 0 still keeps the items read before the bad length, such
// as the text "a".
INSTANTIATE_TEST_SUITE_P(
    Items, MailOptionsWalk,
    ::testing::Values(
        WalkCase{"three items", item(1, "John Smith") + item(3, "\x34\x12") + item(4, "john.smith") + kPadding, 1,
                 "john.smith", "John Smith", 0x1234},
        WalkCase{"terminated texts", item(1, std::string("JS\0", 3)) + item(4, std::string("js\0xx", 5)), 1, "js",
                 "JS", 0},
        WalkCase{"unknown types skipped", item(9, "zzz") + item(200, "") + item(4, "s") + kPadding, 1, "s", "", 0},
        WalkCase{"long synonym cut to 59", item(4, std::string(80, 'x')) + kPadding, 1, std::string(59, 'x'), "", 0},
        WalkCase{"synonym in the second segment", item(1, std::string(120, 'n')) + item(2, "more") +
                                                      item(4, "late.user") + kPadding,
                 1, "late.user", std::string(59, 'n'), 0},
        WalkCase{"nothing after type 0", item(1, "a") + std::string(1, '\0') + item(4, "hidden"), 1, "", "a", 0},
        WalkCase{"empty value", "", 1, "", "", 0},
        WalkCase{"length 0 stops", item(1, "a") + std::string("\x04\x00", 2) + item(4, "never"), 0, "", "a", 0},
        WalkCase{"length 1 stops", std::string("\x04\x01", 2) + item(4, "never"), 0, "", "", 0},
        WalkCase{"length past the data stops", item(1, "a") + std::string("\x04\x40short", 7), 0, "", "a", 0},
        WalkCase{"type byte at the very end", item(1, "a") + std::string("\x04", 1), 0, "", "a", 0},
        WalkCase{"short value item", item(3, "\x07"), 1, "", "", 7}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest test names must be made of letters, digits and underscores, so "three items"
        // becomes three_items.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
