// The topic window on its own: sizes and placement, frame styles, the
// scrolling keys, the search keys and what it returns.
#include <cstring>
#include <string>
#include <vector>

#include "viewer/view.h"
#include "tests/console/controls_fixture.h"

namespace {

// Runs view_show_topic on a text of the test's own and reads the outcome from the screen cells,
// the top window and the editor record. Each test sets up the record, queues its keys and then
// calls show, since the keys must be waiting before the window opens. When the queue runs dry the
// thrown BiosKeysDry leaves the window and its lines in place, so the test can look at them. When
// a key closes the window, the value returned is checked instead.
class Topic : public ConsoleTest {
protected:
    EditRecord editor{};
    TopicRecord record{};
    std::string text;
    void SetUp() override {
        ConsoleTest::SetUp();
        kbd_key_hook = nullptr;
        editor = view_editor_template;
        std::snprintf(record.title, sizeof record.title, "Topic");
    }
    void TearDown() override {
        if (editor.buffer != nullptr) edit_free(&editor);
    }
    // Shows the text; the result, or -1 when it waits for a key nobody queued.
    int show(const std::string& t, int16_t width, const char* pattern = nullptr, int16_t from_menu = 1) {
        // A call that ended in -1 still owns its lines. They go before the template overwrites the
        // record, which would lose the pointer.
        if (editor.buffer != nullptr) edit_free(&editor);
        // The editor's source points into this string, so it is a member that outlives the call
        // and not a local.
        text = t;
        editor = view_editor_template;
        editor.source = text.data();
        record.text_width = width;
        try {
            // The cast brings a result into 0 to 65535, so -1 can only mean the wait for a key.
            return uint16_t(view_show_topic(&editor, &record, pattern, from_menu));
        } catch (const BiosKeysDry&) {
            return -1;
        }
    }
    // Every line ends in a line feed, and the editor counts the empty line after the last one:
    // lines(3) shows as 4 lines.
    static std::string lines(int n, const char* word = "line") {
        std::string t;
        for (int i = 1; i <= n; ++i) t += std::string(word) + " " + std::to_string(i) + "\n";
        return t;
    }
};

TEST_F(Topic, WindowIsSizedToTheTextAndCentred) {
    struct Case {
        const char* name;
        int line_feeds;
        int16_t text_width;
        int x, y, w, h;  // window: first interior cell (0-based) = frame corner (1-based), outer size
    };
    // The outer width is the text width + 4 and the height the lines + 2: 30 gives 34, and five
    // line feeds make six lines and 8 rows. The narrow window is placed for its width of 14 and
    // then grows to 25 to the right. 75 + 4 = 79 columns are cut to 77, and 26 + 2 = 28 rows to
    // 22.
    const Case cases[] = {
        {"small", 5, 30, (80 - 34) / 2 + 1, (25 - 8) / 2 + 1, 34, 8},
        {"narrow_widened_left_edge_kept", 5, 10, (80 - 14) / 2 + 1, (25 - 8) / 2 + 1, 25, 8},
        {"tall_full_height", 25, 30, (80 - 34) / 2 + 1, 2, 34, 22},
        {"wide_full_width", 5, 75, 1, (25 - 8) / 2 + 1, 77, 8},
    };
    for (const Case& c : cases) {
        console_start();
        EXPECT_EQ(show(lines(c.line_feeds), c.text_width), -1) << c.name;
        EXPECT_EQ(win_top->x, c.x) << c.name;
        EXPECT_EQ(win_top->y, c.y) << c.name;
        EXPECT_EQ(win_top->width, c.w) << c.name;
        EXPECT_EQ(win_top->height, c.h) << c.name;
        // show frees a buffer that is not null, so this relies on edit_free clearing the pointer.
        edit_free(&editor);
    }
}

TEST_F(Topic, FrameStyleAndColoursComeFromTheRecord) {
    struct Case {
        int16_t flags;
        uint8_t corner;
    };
    // The last case sets both style bits: the block frame wins over the double one.
    const Case cases[] = {{0, 0xDA}, {TOPIC_FRAME_BLANK, ' '}, {TOPIC_FRAME_DOUBLE, 0xC9},
                          {TOPIC_FRAME_BLOCK, 0xDC}, {TOPIC_FRAME_DOUBLE | TOPIC_FRAME_BLOCK, 0xDC}};
    for (const Case& c : cases) {
        console_start();
        record.flags = c.flags;
        record.frame_colour = 0x4F;
        record.text_colour = 0x2E;
        EXPECT_EQ(show(lines(3), 20), -1);
        EXPECT_EQ(cell(win_top->x - 1, win_top->y - 1).ch, c.corner) << c.flags;
        EXPECT_EQ(cell(win_top->x - 1, win_top->y - 1).attr, 0x4F);
        EXPECT_EQ(cell(win_top->x + 1, win_top->y).attr, 0x2E);
        edit_free(&editor);
    }
}

TEST_F(Topic, EscEnterAndF7CloseWithTheirResults) {
    struct Case {
        uint16_t key;
        int result;
    };
    // F7 closes the window as Esc and Enter do, but hands its own key code to the caller.
    const Case cases[] = {{KEY_ESC, 0}, {KEY_ENTER, 0}, {KEY_F7, KEY_F7}};
    for (const Case& c : cases) {
        WinRecord* base = win_top;
        push_keys({c.key});
        EXPECT_EQ(show(lines(3), 20), c.result) << c.key;
        EXPECT_EQ(win_top, base);
        EXPECT_EQ(editor.buffer, nullptr);  // the lines are released
    }
}

TEST_F(Topic, PatternIsMarkedAndF8FindsTheNextThenCloses) {
    char pattern[] = "dog";
    push_keys({KEY_LEFT});
    EXPECT_EQ(show("a dog\nno\nthe DOG\n", 20, pattern), -1);
    EXPECT_STREQ(pattern, "dog");  // the caller's pattern is left as it was
    EXPECT_GE(find_row("Line 1 of 4"), 0);
    // The key removed the mark: the row is drawn in the text attribute again.
    int row = find_row("a dog");
    EXPECT_EQ(cell(find_on_row(row, "dog"), row).attr, cell(find_on_row(row, "a dog"), row).attr);
    console_start();
    push_keys({KEY_F8});
    EXPECT_EQ(show("a dog\nno\nthe DOG\n", 20, pattern), -1);
    EXPECT_GE(find_row("Line 3 of 4"), 0);
    console_start();
    push_keys({KEY_F8, KEY_F8});
    EXPECT_EQ(show("a dog\nno\nthe DOG\n", 20, pattern), KEY_F8);
    push_keys({KEY_F8, KEY_ESC});
    EXPECT_EQ(show("a dog\n", 20), 0);  // without a pattern F8 does nothing
}

TEST_F(Topic, ScrollKeysMoveTheTextByOneLine) {
    // Ctrl with a letter arrives as the letter's place in the alphabet.
    constexpr uint16_t CTRL_W = 23, CTRL_Z = 26;
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t line, row;
    };
    const Case cases[] = {
        {"ctrl_w_moves_the_text_down", {KEY_PGDN, KEY_PGDN, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, CTRL_W}, 34, 15},
        {"ctrl_w_with_the_first_line_shown", {KEY_DOWN, KEY_DOWN, KEY_DOWN, CTRL_W}, 4, 3},
        {"ctrl_w_on_the_last_row_takes_the_line_above", {KEY_PGDN, KEY_PGDN, CTRL_W}, 38, 19},
        {"ctrl_w_at_the_top_of_the_text", {CTRL_W}, 1, 0},
        {"ctrl_z_moves_the_text_up", {KEY_DOWN, KEY_DOWN, CTRL_Z}, 3, 1},
        {"ctrl_z_on_the_top_row_takes_the_line_below", {CTRL_Z}, 2, 0},
    };
    for (const Case& c : cases) {
        console_start();
        push_keys(c.keys);
        EXPECT_EQ(show(lines(40), 30), -1) << c.name;
        EXPECT_EQ(edit_line(editor.current)->number, c.line) << c.name;
        EXPECT_EQ(editor.row, c.row) << c.name;
    }
}

TEST_F(Topic, TabWithoutBracketsStaysAtTheTop) {
    push_keys({KEY_TAB});
    EXPECT_EQ(show(lines(5), 20), -1);
    EXPECT_EQ(edit_line(editor.current)->number, 1);
    EXPECT_EQ(editor.column, 0);
}

TEST_F(Topic, EditingKeysOnlyInEditModeAndF10OnlyFromAMenu) {
    push_keys({'x', KEY_DEL, KEY_F10});
    EXPECT_EQ(show("abc\n", 20, nullptr, 0), -1);
    // The buffer holds the current line without its line feed.
    EXPECT_STREQ(editor.buffer, "abc");
    EXPECT_EQ(win_top->height, 4);  // no options menu opened
    edit_free(&editor);
    console_start();
    record.flags = TOPIC_CAN_EDIT;
    // 'x' overwrites the a, F2 and Alt+X put nothing into the text, and 16 makes the next key
    // literal, so byte 1 replaces the b.
    push_keys({KEY_F10, 'E', 'x', 0x3C20 /* F2 */, KEY_ALT_X, 16, 1});
    EXPECT_EQ(show("abc\n", 20), -1);
    EXPECT_EQ(std::string(editor.buffer), std::string("x\1c"));  // topics open in overwrite mode
    EXPECT_GE(find_on_row(win_top->y - 1, "EDIT"), 0);
}

}  // namespace
