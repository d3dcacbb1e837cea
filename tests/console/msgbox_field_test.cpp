// Message boxes, the yes/no prompts and the single-line input field.
#include <cstring>

#include "console/field.h"
#include "console/msgbox.h"
#include "tests/console/controls_fixture.h"

namespace {

// The tests share one list of lines that msgbox_show empties itself, so a new box can be built by
// adding lines again. TearDown clears what is left when a test ends without showing its lines.
class MsgBox : public ConsoleTest {
protected:
    ListHeader list{};
    void SetUp() override {
        ConsoleTest::SetUp();
        msgbox_init(&list);
    }
    void TearDown() override { list_clear(&list); }
};

// The box is its text plus fixed space: two lines and 4 rows give a height of 6, and 28 characters
// plus 8 give a width of 36. Centring then puts the corner at column (80 - 36 - 1) / 2 = 21 and
// row (25 - 6 - 1) / 2 = 9.
TEST_F(MsgBox, YesNoBoxIsSizedToItsLines) {
    msgbox_add(&list, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "Do you want to overwrite");
    msgbox_addf(&list, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "%.20s (Y/N)? ", "A-VERY-LONG-FILE-NAME.TXT");
    WinRecord* base = win_top;
    // No key queued: the box is caught open, waiting for the answer.
    EXPECT_THROW(msgbox_show(&list, "File exists", 0x11, 4), BiosKeysDry);
    ASSERT_NE(win_top, base);
    EXPECT_EQ(win_top->height, 6);
    EXPECT_EQ(win_top->width, 28 + 8);  // the second line is the wider: 20 + 8 characters
    // The 1-based frame corner, which is also the 0-based first interior cell.
    EXPECT_EQ(win_top->x, (80 - 36 - 1) / 2);
    EXPECT_EQ(win_top->y, (25 - 6 - 1) / 2);
    EXPECT_EQ(win_top->flags & 0xFF, 0x4E);
    EXPECT_EQ(win_top->attr, 0x47);
    // The throw came while the box waited for its answer, so a count of 0 shows that the lines are
    // released before any key is read.
    EXPECT_EQ(list.count, 0);
    int row = find_row("A-VERY-LONG-FILE-NAM (Y/N)?");
    ASSERT_GE(row, 0);
    EXPECT_EQ(find_row("A-VERY-LONG-FILE-NAME"), -1);  // cut to 20 characters
    // The prompt stands right behind the second line, the default letter bright.
    int at = find_on_row(row, "(Y/N)? [Y]");
    ASSERT_GE(at, 0);
    // In "(Y/N)? [Y]" the default letter is at offset 8. The mask drops the background, leaving
    // the bright foreground to compare.
    EXPECT_EQ(cell(at + 8, row).attr & 0x0F, 0x0F);
}

// A space switches the default answer between yes and no, starting at yes: two spaces and Enter
// give 1, one space and Enter give 0. Y and N answer at once in either case, and Esc or another
// letter is passed over.
TEST_F(MsgBox, YesNoPromptKeys) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int16_t answer;
    };
    const Case cases[] = {
        {"space_space_enter_default", {' ', ' ', KEY_ENTER}, 1},
        {"space_enter_other", {' ', KEY_ENTER}, 0},
        {"n_at_once", {'n'}, 0},
        {"lower_y", {'y'}, 1},
        {"esc_ignored", {KEY_ESC, 'x', 'N'}, 0},
    };
    for (const Case& c : cases) {
        msgbox_add(&list, 7, "Question");
        push_keys(c.keys);
        EXPECT_EQ(msgbox_show(&list, nullptr, 0x10, 4), c.answer) << c.name;
        EXPECT_EQ(bios_headless_queued(), 0u) << c.name;
    }
}

// The wait text has 27 characters and is longer than the message, so it sets the width of 35. The
// five interior rows hold the message on row 2 and the wait text on row 4.
TEST_F(MsgBox, ContinuationRowsAndStayOpen) {
    msgbox_add(&list, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "Failed saving to file!");
    EXPECT_THROW(msgbox_show(&list, " Failed! ", 0x21, 4), BiosKeysDry);
    EXPECT_EQ(win_top->height, 7);
    EXPECT_EQ(win_top->width, 27 + 8);  // the continuation text is the widest
    int line_row = find_row("Failed saving to file!");
    int cont_row = find_row("(press any key to continue)");
    EXPECT_EQ(cont_row - line_row, 2);
    EXPECT_EQ(cont_row, win_top->y + 3);  // window row 4
    EXPECT_GE(find_row(" Failed! "), 0);

    // The throw left the first box open, so the console and the list are started again before the
    // second half.
    console_start();
    msgbox_init(&list);
    msgbox_add(&list, 7, "Working");
    WinRecord* base = win_top;
    // This kind of box returns 0 without reading a key and stays on the screen. The caller has to
    // close it with win_close, which brings the former top window back.
    EXPECT_EQ(msgbox_show(&list, nullptr, 0x40, 6), 0);
    EXPECT_NE(win_top, base);
    win_close();
    EXPECT_EQ(win_top, base);
}

// No key is queued, so a box that waited would throw. The equal snapshots show that nothing was
// drawn either.
TEST_F(MsgBox, EmptyListShowsNothing) {
    std::vector<uint16_t> before = snapshot();
    EXPECT_EQ(msgbox_show(&list, "Title", 0x11, 4), 0);
    EXPECT_EQ(snapshot(), before);
}

// The colour argument 4 gives attribute 0x47 on a colour screen; with vid_mono set it has no
// effect and 7 stays.
TEST_F(MsgBox, MonochromeKeepsTheTemplateColoursWithoutShadow) {
    vid_mono = 1;
    msgbox_add(&list, 7, "Line");
    EXPECT_THROW(msgbox_show(&list, nullptr, 0x11, 4), BiosKeysDry);
    EXPECT_EQ(win_top->flags, 7);
    EXPECT_EQ(win_top->attr, 7);
    EXPECT_EQ(win_top->shadow, 0);
}

TEST_F(MsgBox, StaticLinesAreNotFreedAndFormattedLinesAreBounded) {
    static const char* const lines[] = {"one", "two", nullptr};
    msgbox_add_lines(&list, 7, lines);
    std::string longer(200, 'x');
    msgbox_addf(&list, 7, "%s", longer.c_str());
    ASSERT_EQ(list.count, 3);
    // Both sides are pointers, so this compares addresses and not text. The list keeps the
    // caller's string itself, which must therefore outlive the box. The formatted line has its own
    // storage and is cut from 200 to 79 characters.
    EXPECT_EQ(static_cast<MsgLine*>(list.head->data)->text, lines[0]);
    EXPECT_EQ(std::strlen(static_cast<MsgLine*>(list.tail->data)->text), 79u);
    push_keys({KEY_ENTER});
    EXPECT_EQ(msgbox_show(&list, nullptr, 0, 4), 0);
    EXPECT_EQ(win_top->prev, nullptr);  // closed after the key
    EXPECT_EQ(win_top->width, 80);
}

TEST_F(MsgBox, ConfirmQuit) {
    win_open(10, 5, 60, 15, WIN_NO_ANIMATION, 7, ' ');
    // The 'x' is ignored and Enter takes the default, which is yes.
    push_keys({'x', KEY_ENTER});
    EXPECT_EQ(msgbox_confirm_quit(), 1);
    push_keys({'N'});
    EXPECT_EQ(msgbox_confirm_quit(), 0);
}

// ---- The input field ---------------------------------------------------------

class Field : public ConsoleTest {
protected:
    FieldDef def{};
    // The buffer is larger than max_length, so a full field of 53 characters still fits with its
    // terminator.
    char value[80] = "old";
    void SetUp() override {
        ConsoleTest::SetUp();
        win_open(10, 17, 60, 3, WIN_NO_ANIMATION, 7, ' ');
        def.x = 3;
        def.y = 1;
        def.width = 20;
        def.max_length = 53;
        // Insert mode is a global that outlives a field, and one test below leaves it off, so each
        // test has to start by setting it.
        field_insert_mode = 1;
    }
    // The field's cells on screen (interior row 1 is screen row 17).
    std::string shown(int n) { return text_at(win_top->x + def.x - 1, 17, n); }
};

// The cursor starts before the first character. A letter typed first replaces the old text, while
// a cursor key first keeps it, and FIELD_APPEND turns the replacing off: 'x' on "old" gives
// "xold". The key that ends the edit is returned, and all ending keys except Esc store the new
// text.
TEST_F(Field, EditingKeys) {
    struct Case {
        const char* name;
        const char* start;
        int16_t flags;
        std::vector<uint16_t> keys;
        const char* result;
        uint16_t end_key;
    };
    const Case cases[] = {
        {"typing_replaces", "old", 0, {'x', KEY_ENTER}, "x", KEY_ENTER},
        {"end_then_type_appends", "old", 0, {KEY_END, 'x', KEY_ENTER}, "oldx", KEY_ENTER},
        {"append_flag_never_clears", "old", FIELD_APPEND, {'x', KEY_ENTER}, "xold", KEY_ENTER},
        {"esc_keeps_value", "old", 0, {'n', 'e', 'w', KEY_ESC}, "old", KEY_ESC},
        {"f1_ignored", "old", 0, {KEY_F1, KEY_END, KEY_ENTER}, "old", KEY_ENTER},
        {"backspace", "hello", 0, {KEY_END, KEY_BS, KEY_BS, KEY_DOWN}, "hel", KEY_DOWN},
        {"del_at_home", "hello", 0, {KEY_HOME, KEY_DEL, KEY_UP}, "ello", KEY_UP},
        {"ctrl_left_word_start", "one two", 0, {KEY_END, KEY_CTRL_LEFT, 'X', 10}, "one Xtwo", 10},
        {"ctrl_right_next_word", "one two", 0, {KEY_RIGHT, KEY_CTRL_RIGHT, 'X', KEY_PGDN}, "one Xtwo", KEY_PGDN},
        {"ctrl_t_word", "one two", 0, {KEY_RIGHT, 20, KEY_ENTER}, "o two", KEY_ENTER},
        {"ctrl_t_delims", "one  two", 0, {KEY_END, KEY_CTRL_LEFT, KEY_LEFT, KEY_LEFT, 20, KEY_ENTER}, "onetwo", KEY_ENTER},
        {"ctrl_end", "one two", 0, {KEY_RIGHT, KEY_RIGHT, KEY_CTRL_END, KEY_PGUP}, "on", KEY_PGUP},
        {"ctrl_home_clears", "one two", 0, {KEY_CTRL_HOME, 'z', KEY_ENTER}, "z", KEY_ENTER},
        {"overwrite_mode", "abc", 0, {KEY_INS, KEY_RIGHT, 'X', 'Y', 'Z', KEY_INS, KEY_ENTER}, "aXYZ", KEY_ENTER},
        {"ctrl_p_inserts_code", "", 0, {16, 1, 'a', KEY_ENTER}, "\1a", KEY_ENTER},
    };
    for (const Case& c : cases) {
        // The editor writes its own state into the definition, so each case works on a copy and
        // starts from the fixture's values.
        FieldDef f = def;
        f.flags = c.flags;
        std::snprintf(value, sizeof value, "%s", c.start);
        push_keys(c.keys);
        EXPECT_EQ(field_edit(&f, value), c.end_key) << c.name;
        EXPECT_STREQ(value, c.result) << c.name;
        // Ins switches the global mode, so the overwrite case presses it twice; otherwise the
        // cases after it would run in the wrong mode.
        EXPECT_EQ(field_insert_mode, 1) << c.name;
    }
}

// The field type decides what the value pointer refers to: an int16_t here, a single char for
// yes/no and text otherwise. Of the keys typed, the 'a', the second minus and the minus after Home
// are dropped, which leaves "-12".
TEST_F(Field, DigitsAcceptOneLeadingMinus) {
    def.type = FIELD_DIGITS;
    int16_t number = 5;
    push_keys({'-', '1', 'a', '-', '2', KEY_HOME, '-', KEY_ENTER});
    EXPECT_EQ(field_edit(&def, &number), KEY_ENTER);
    EXPECT_EQ(number, -12);
    EXPECT_EQ(kbd_delay_unit > 0, true);
    EXPECT_EQ(bios_headless_port61_writes(), 0u);  // dropped letters do not beep
}

TEST_F(Field, YesNoTakesOneLetter) {
    def.type = FIELD_YES_NO;
    char flag = 0;
    push_keys({'q', 'y', KEY_ENTER});
    EXPECT_EQ(field_edit(&def, &flag), KEY_ENTER);
    EXPECT_EQ(flag, 1);
    // The editor narrows the field to one cell itself, whatever width the caller set.
    EXPECT_EQ(def.width, 1);
    push_keys({'n', KEY_ENTER});
    EXPECT_EQ(field_edit(&def, &flag), KEY_ENTER);
    EXPECT_EQ(flag, 0);
}

// The insert function is called directly, so the test must set length and cursor as the editor
// would, in step with the text. X and Y replace the characters at 2 and 3, and the cursor moves on
// by itself. At position 5 there is nothing to replace, so even overwrite mode refuses to grow the
// text.
TEST_F(Field, FullFieldRefusesInInsertModeAndOverwritesInOverwriteMode) {
    def.max_length = 5;
    std::snprintf(value, sizeof value, "abcde");
    char text[FIELD_TEXT_SIZE] = "abcde";
    def.length = 5;
    def.cursor = 2;
    field_insert_mode = 1;
    // Port 61h drives the PC speaker. The count is taken first because only writes made by this
    // call should prove the beep.
    uint32_t writes = bios_headless_port61_writes();
    EXPECT_EQ(field_insert_char(&def, text, 'X'), 0);
    EXPECT_GT(bios_headless_port61_writes(), writes);  // the error beep
    EXPECT_STREQ(text, "abcde");
    field_insert_mode = 0;
    EXPECT_EQ(field_insert_char(&def, text, 'X'), 1);
    EXPECT_EQ(field_insert_char(&def, text, 'Y'), 1);
    EXPECT_STREQ(text, "abXYe");
    EXPECT_EQ(def.length, 5);
    def.cursor = 5;
    EXPECT_EQ(field_insert_char(&def, text, 'Z'), 0);
}

// A width of 10 shows 11 cells. After 25 Rights the cursor is on 'z' at index 25, so the text must
// scroll by 15 to show 'p' to 'z'. The marks stand just outside these cells, and vid_where_x
// counts columns from 1, hence the extra 1.
TEST_F(Field, LongTextScrollsAndShowsMarks) {
    def.width = 10;
    std::snprintf(value, sizeof value, "%s", "abcdefghijklmnopqrstuvwxyz0123");
    std::vector<uint16_t> keys(25, KEY_RIGHT);
    push_keys(keys);
    EXPECT_THROW(field_edit(&def, value), BiosKeysDry);
    EXPECT_EQ(def.scroll, 15);
    int x0 = win_top->x + def.x - 1;
    EXPECT_EQ(text_at(x0, 17, 11), "pqrstuvwxyz");
    EXPECT_EQ(cell(x0 - 1, 17).ch, 0x11);
    EXPECT_EQ(cell(x0 + 11, 17).ch, 0x10);
    EXPECT_EQ(vid_where_x(), x0 + 10 + 1);  // the cursor in the last cell
    EXPECT_EQ(cell(x0, 17).attr, 0x0F);     // edit attribute

    push_keys({KEY_END});
    EXPECT_THROW(field_edit(&def, value), BiosKeysDry);
    // At the end of the text nothing more lies to the right, so the arrow gives way to a bracket.
    EXPECT_EQ(cell(x0 + 11, 17).ch, ']');
}

// The value keeps its real letters; only the display is masked. After the backspace five bullets
// remain and the sixth cell must be blanked, or the old length would still show.
TEST_F(Field, EndingRedrawsInTheNormalAttributeAndHiddenShowsBullets) {
    def.flags = FIELD_HIDDEN;
    std::snprintf(value, sizeof value, "secret");
    push_keys({KEY_END, KEY_BS, KEY_ENTER});
    EXPECT_EQ(field_edit(&def, value), KEY_ENTER);
    EXPECT_STREQ(value, "secre");
    int x0 = win_top->x + def.x - 1;
    EXPECT_EQ(text_at(x0, 17, 6), "\7\7\7\7\7 ");
    EXPECT_EQ(cell(x0, 17).attr, 7);
    EXPECT_EQ(cell(x0 - 1, 17).ch, ' ');  // the marks are blanked at the end
}

TEST_F(Field, ComposeAccent) {
    struct Case {
        char base, accent;
        unsigned char result;
    };
    // A result of 0 means that the pair has no combined character. The cast at the check is needed
    // because codes from 0x80 up are negative where char is signed.
    const Case cases[] = {{'a', '"', 0x84}, {'E', '"', 0}, {'o', '/', 0xED}, {'A', 'E', 0x92},
                          {'?', '?', 0xA8}, {'x', '"', 0},  {'N', '~', 0xA5}, {'c', ',', 0x87}};
    for (const Case& c : cases)
        EXPECT_EQ(uint8_t(field_compose_accent(c.base, c.accent)), c.result) << c.base << c.accent;
}

TEST_F(Field, FormNavigation) {
    struct Case {
        uint16_t key;
        int16_t from, to;
    };
    // Positions count from 1 in a form of 5 fields. Up stops at 1, Page Up goes to the first
    // field, line feed goes to the last, an ordinary ending key moves on by one, and 0xFFFF, which
    // is -1 as int16_t, stays put.
    const Case cases[] = {{10, 2, 5}, {KEY_UP, 3, 2}, {KEY_UP, 1, 1}, {KEY_PGUP, 4, 1},
                          {KEY_PGDN, 2, 4}, {'x', 2, 3}, {0xFFFF, 2, 2}};
    for (const Case& c : cases) {
        int16_t index = c.from;
        field_form_nav(int16_t(c.key), &index, 5);
        EXPECT_EQ(index, c.to) << c.key;
    }
    field_changed = 0;
    int16_t index = 1;
    field_form_nav(KEY_ESC, &index, 5);
    // Esc sets the index to 6, one past the last field, so a loop over the form ends.
    EXPECT_EQ(index, 6);
}

}  // namespace
