// Reading the settings file's values: the window state's ten numbers, Y/N
// values, and the message filter and line ends of the pane.
#include <gtest/gtest.h>

#include <string>

#include "configurator/app_pane.h"
#include "configurator/app_settings_file.h"

namespace {

// The minus signs must survive parsing. The last four numbers become the window's normal
// rectangle: left 10, top 20, right 400, bottom 500.
TEST(WindowState, TenNumbersSeparatedByBlanksAreRead) {
    int32_t n[APP_WINDOW_STATE_COUNT] = {};
    ASSERT_EQ(app_parse_window_state("1 1 -1 -1 -1 -1 10 20 400 500", n), 1);
    const int32_t expected[APP_WINDOW_STATE_COUNT] = {1, 1, -1, -1, -1, -1, 10, 20, 400, 500};
    for (int i = 0; i < APP_WINDOW_STATE_COUNT; ++i) EXPECT_EQ(n[i], expected[i]) << i;
}

// A state is taken whole or not at all: one number short gives 0, the same as an empty text.
TEST(WindowState, NineNumbersAreNoState) {
    int32_t n[APP_WINDOW_STATE_COUNT] = {};
    EXPECT_EQ(app_parse_window_state("1 1 -1 -1 -1 -1 10 20 400", n), 0);
    EXPECT_EQ(app_parse_window_state("", n), 0);
}

// "Yes" passes because the text need only begin with the capital Y.
TEST(SettingsValues, OnlyAnUpperCaseYIsTrue) {
    EXPECT_TRUE(app_settings_yes("Y"));
    EXPECT_TRUE(app_settings_yes("Yes"));
    EXPECT_FALSE(app_settings_yes("y"));
    EXPECT_FALSE(app_settings_yes("N"));
    EXPECT_FALSE(app_settings_yes(""));
}

// At the minimal level the first character decides: a blank or tab drops the text, while a leading
// line feed does not. The other levels keep even an empty text.
TEST(MessageFilter, MinimalDropsEmptyAndIndentedTexts) {
    struct Case {
        uint8_t level;
        const char* text;
        int16_t shown;
    };
    const Case cases[] = {
        {MSG_MINIMAL, "  * Mailbox directory created\n", 0},
        {MSG_MINIMAL, "", 0},
        {MSG_MINIMAL, "\tx", 0},
        {MSG_MINIMAL, "\nMailbox for JOE\n", 1},
        {MSG_MINIMAL, "JOE\n", 1},
        {MSG_NORMAL, "  * Mailbox directory created\n", 1},
        {MSG_NORMAL, "", 1},
        {MSG_VERBOSE, "  indented\n", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(app_pane_keeps(c.level, c.text), c.shown) << int(c.level) << c.text;
}

// Each line feed gets a carriage return whether or not one is already there, so "dos\r\n" comes
// out with two. Callers should pass bare line feeds.
TEST(MessageFilter, LineFeedsBecomeCrLfPairs) {
    char out[APP_PANE_TEXT_SIZE];
    app_pane_convert("one\ntwo\n", out, sizeof out);
    EXPECT_STREQ(out, "one\r\ntwo\r\n");
    app_pane_convert("dos\r\n", out, sizeof out);
    EXPECT_STREQ(out, "dos\r\r\n");
}

// 200 line feeds would need 400 characters. The result stops at 254, which is 127 whole pairs, so
// the cut never leaves a carriage return without its line feed.
TEST(MessageFilter, OverlongConversionIsCutWholeAndTerminated) {
    std::string text(200, '\n');
    char out[APP_PANE_TEXT_SIZE];
    app_pane_convert(text.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out).size(), 254u);
    EXPECT_EQ(std::string(out).substr(252), "\r\n");
}

// Setting a level returns the previous one, which the second call uses to check the first and to
// restore the shared setting. app_verbose is shared too and is put back to false.
TEST(MessageFilter, LevelChangeKeepsTheVerboseFlag) {
    uint8_t saved = app_settings.message_level;
    app_verbose = true;
    EXPECT_EQ(app_set_message_level(MSG_MINIMAL), saved);
    EXPECT_TRUE(app_verbose);
    EXPECT_EQ(app_set_message_level(saved), MSG_MINIMAL);
    app_verbose = false;
}

}  // namespace
