// The parts of the prune and wizard dialogs that are no window code: the
// reading of the prune dialog's number fields and its criteria bits, the
// wizard's page order and its reading of the mail client's version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "configurator/prune_criteria.h"
#include "configurator/wizard.h"

namespace {

// Checks prune_parse_number, the prune criteria table, wizard_next_page and wizard_client_kind
// against fixed rows of input and expected result. The tests share no state, and a failing row
// doesn't stop the rows after it.
TEST(PruneNumbers, WholeDecimalNumbersOnly) {
    struct {
        const char* text;
        bool taken;
        int32_t value;
    } const cases[] = {{"", true, 0},       {"30", true, 30},      {" 7 ", true, 7},         {"-2", true, -2},
                       {"+5", true, 5},     {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
                       {"2147483648", false, 0}, {"50k", false, 0}, {"5O", false, 0}, {"1.5", false, 0},
                       {"0x10", false, 0},  {"--1", false, 0}};
    for (const auto& c : cases) {
        // No row expects -99, so a text that is accepted without a value being written fails; the
        // empty text, for one, must write 0.
        int32_t value = -99;
        EXPECT_EQ(prune_parse_number(c.text, &value), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(PruneCriteria, EachListEntryGivesItsBits) {
    // Order counts, as entries are compared by position. After four single bits come pairs with
    // and without 0x10: 0x15 is 0x10 + 0x04 + 0x01, and 0x05 is the same less 0x10.
    const uint32_t expected[PRUNE_CRITERIA_COUNT] = {0x01, 0x02, 0x04, 0x08, 0x15, 0x05,
                                                     0x19, 0x09, 0x16, 0x06, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(PRUNE_CRITERIA_TABLE)));
}

// Going back isn't always one page down: 6 returns to 4, and 1 cancels. Skipping from 2 or 4 lands
// on 6, from 6 or 7 on 8, and a result of 0 stays on the page.
TEST(WizardPages, NextPageByResult) {
    struct {
        int page, result, next;
    } const cases[] = {
        {1, WIZARD_NEXT, 2},  {8, WIZARD_NEXT, WIZARD_FINISHED}, {4, WIZARD_CANCEL, WIZARD_CANCELLED},
        {1, WIZARD_BACK, WIZARD_CANCELLED}, {3, WIZARD_BACK, 2}, {6, WIZARD_BACK, 4}, {5, WIZARD_BACK, 4},
        {2, WIZARD_SKIP, 6},  {4, WIZARD_SKIP, 6}, {6, WIZARD_SKIP, 8}, {7, WIZARD_SKIP, 8},
        {7, 0, 7},            {5, -1, WIZARD_CANCELLED},
    };
    for (const auto& c : cases) EXPECT_EQ(wizard_next_page(c.page, c.result), c.next) << c.page << "/" << c.result;
}

// The number counts only directly after the first space: "x 16" gives 1, while "a b 32" gives 0.
TEST(WizardPages, ClientKindFromTheVersionText) {
    struct {
        const char* version;
        int kind;
    } const cases[] = {{"Tandril 32-bit", 2}, {"Tandril 16-bit", 1}, {"Tandril32", 0}, {"Tandril 3.2", 0},
                       {"x 16", 1},           {"", 0},               {"a b 32", 0}};
    for (const auto& c : cases) EXPECT_EQ(wizard_client_kind(c.version), c.kind) << c.version;
}

}  // namespace
