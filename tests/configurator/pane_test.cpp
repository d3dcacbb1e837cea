// The message pane over the main window's own pane control (from the
// program's resources): what each level shows, line ends, clearing, and
// output with no pane.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "configurator/app_pane.h"
#include "configurator/brasko_ids.h"
#include "program_dialog.h"

namespace {

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = program_dialog_open("FRAME");
        ASSERT_NE(frame_, nullptr);
        edit_ = GetDlgItem(frame_, IDC_PANE);
        ASSERT_NE(edit_, nullptr);
        previous_pane_ = app_set_message_pane(edit_);
        saved_level_ = app_set_message_level(MSG_NORMAL);
        app_verbose = false;
    }
    void TearDown() override {
        app_set_message_pane(previous_pane_);
        app_set_message_level(saved_level_);
        app_verbose = false;
        DestroyWindow(frame_);
    }
    std::string text() const {
        char buffer[4096] = {};
        GetWindowTextA(edit_, buffer, sizeof buffer);
        return buffer;
    }

    HWND frame_ = nullptr;  // the main window "FRAME", hidden
    HWND edit_ = nullptr;   // its message pane
    HWND previous_pane_ = nullptr;
    uint8_t saved_level_ = MSG_NORMAL;
};

TEST_F(PaneTest, LinesArriveWithCrLfAtTheCaret) {
    app_print("first %d\n", 1);
    app_print("  * step\n");
    EXPECT_EQ(text(), "first 1\r\n  * step\r\n");
}

TEST_F(PaneTest, MinimalLevelDropsIndentedLines) {
    app_set_message_level(MSG_MINIMAL);
    EXPECT_EQ(app_print("  * Mailbox directory created\n"), 0);
    EXPECT_EQ(app_print("%s", ""), 0);
    EXPECT_EQ(app_print("\nJOE.SALES.ACME\n"), 1);
    EXPECT_EQ(text(), "\r\nJOE.SALES.ACME\r\n");
}

TEST_F(PaneTest, VerboseOutputFollowsTheFlagNotTheLevel) {
    app_set_message_level(MSG_VERBOSE);
    EXPECT_EQ(app_print_verbose("hidden\n"), 1);
    app_verbose = true;
    app_set_message_level(MSG_MINIMAL);
    app_print_verbose("  shown\n");
    EXPECT_EQ(text(), "  shown\r\n");
}

TEST_F(PaneTest, ClearEmptiesThePaneAndHomeMovesTheCaret) {
    app_print("abc\n");
    EXPECT_EQ(app_pane_set_tabs(40), 1);
    EXPECT_EQ(app_pane_clear(), 1);
    EXPECT_EQ(text(), "");
    app_print("one\ntwo\n");
    app_pane_home();
    DWORD start = 1, end = 1;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    // The caret is not moved to the end first: the next line goes in at the start.
    app_print("zero\n");
    EXPECT_EQ(text(), "zero\r\none\r\ntwo\r\n");
}

TEST_F(PaneTest, NoPaneLosesOutputQuietly) {
    app_set_message_pane(nullptr);
    app_print("lost\n");
    EXPECT_EQ(app_pane_clear(), 1);
    app_set_message_pane(edit_);
    EXPECT_EQ(text(), "");
}

TEST_F(PaneTest, OverlongTextIsCutNotOverrun) {
    std::string longer(400, 'x');
    app_print("%s", longer.c_str());
    EXPECT_EQ(text(), std::string(255, 'x'));
}

// A run longer than an edit control's default 30,000 characters keeps its
// later lines.
TEST_F(PaneTest, LongRunKeepsItsLaterLines) {
    const int lines = 1000;  // 1000 lines of 48 characters and CR LF: 50,000
    for (int i = 1; i <= lines; ++i) app_print("Mailbox line %04d ..............................\n", i);
    const int length = GetWindowTextLengthA(edit_);
    EXPECT_EQ(length, lines * 50);
    std::string all(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit_, all.data(), length + 1);
    EXPECT_NE(all.find("Mailbox line 1000 ."), std::string::npos);
}

}  // namespace

namespace {

// A run holds its lines and hands them over in batches: whatever the
// timing, they arrive whole and in order, clearing drops what is held, and
// homing or switching panes shows it first.
TEST_F(PaneTest, RunShowsEveryLineInOrderByItsEnd) {
    app_pane_begin_run();
    app_pane_begin_run();  // runs nest: only the outer end shows the rest
    for (int i = 1; i <= 300; ++i) app_print("line %03d\n", i);
    app_pane_end_run();
    app_print("last\n");
    app_pane_end_run();
    std::string expected;
    for (int i = 1; i <= 300; ++i) expected += "line " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                                               std::to_string(i) + "\r\n";
    const int length = GetWindowTextLengthA(edit_);
    std::string all(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit_, all.data(), length + 1);
    all.resize(static_cast<size_t>(length));
    EXPECT_EQ(all, expected + "last\r\n");
}

TEST_F(PaneTest, RunClearHomeAndSwitchKeepOrder) {
    app_pane_begin_run();
    app_print("dropped\n");
    app_pane_clear();
    app_print("one\n");
    app_pane_home();  // shows "one", then the caret goes to the start
    app_print("zero\n");
    HWND other_frame = program_dialog_open("FRAME");
    HWND other = GetDlgItem(other_frame, IDC_PANE);
    app_set_message_pane(other);  // "zero" goes to the pane it was printed for
    app_print("elsewhere\n");
    app_pane_end_run();
    app_set_message_pane(edit_);
    EXPECT_EQ(text(), "zero\r\none\r\n");
    char buffer[64] = {};
    GetWindowTextA(other, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "elsewhere\r\n");
    DestroyWindow(other_frame);
}

// A container of thousands of users prints megabytes: the pane keeps them all.
TEST_F(PaneTest, LongRunOfAMegabyteKeepsEveryLine) {
    const int lines = 20000;  // 48 characters and CR LF each: 1,000,000
    app_pane_begin_run();
    for (int i = 1; i <= lines; ++i) app_print("Mailbox line %05d .............................\n", i);
    app_pane_end_run();
    const int length = GetWindowTextLengthA(edit_);
    EXPECT_EQ(length, lines * 50);
    std::string all(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit_, all.data(), length + 1);
    EXPECT_NE(all.find("Mailbox line 20000 .............................\r\n"), std::string::npos);
}

}  // namespace
