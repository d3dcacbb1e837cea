// The viewer run headless on a program file with an attached document:
// start-up screen, menus, topic windows, topic search, printing and saving.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/viewer/doc_builder.h"
#include "viewer/doc_reader.h"
#include "console/prn.h"
#include "viewer/view.h"
#include "platform/dos/dos.h"
#include "tests/console/controls_fixture.h"

namespace {

using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// A document: the top menu (group 0) with three topics and a submenu
// (group 5); a welcome topic (group 90) and a status topic (group 91).
std::vector<DocTopic> sample_topics() {
    std::vector<DocTopic> t;
    t.push_back({"Installing", "Run the installer.\nThen restart the server.\n", 0, 0,
                 TOPIC_CAN_PRINT | TOPIC_CAN_SAVE | TOPIC_CAN_EDIT, 25});
    t.push_back({"Configuration", "", 0, 5, 0, 0});
    t.push_back({"Release notes", "Fixed the mailbox maker.\nThe server needs 4 MB.\n", 0, 0, 0, 24});
    t.push_back({"Server options", "Options of the Server.\nSee [Installing].\n", 5, 0, 0, 23});
    t.push_back({"Client options", "Options of the client.\n", 5, 0, 0, 23});
    t.push_back({"Welcome", "Welcome to the guide.\n", 90, 0, 0, 22});
    t.push_back({"Status", "F1 Help  \1Esc\1 Leave\n", 91, 0, 0, 20});
    return t;
}

class View : public ConsoleTest {
protected:
    TempDir dir;
    std::string program;
    void SetUp() override {
        ConsoleTest::SetUp();
        prn_reset_all();
        view_pattern[0] = '\0';
        view_search_pos = -1;
        view_menu_depth = 0;
        view_search_menu.selected = 0;
        write_program(sample_topics(), 90, 91);
    }
    void TearDown() override {
        view_close_data();
        kbd_key_hook = nullptr;
    }
    void write_program(const std::vector<DocTopic>& topics, int16_t welcome = 0, int16_t status = 0) {
        program = dir.file("README.EXE");
        write_file(program, doc_image(1000) + doc_data("Mail Tools Guide", topics, welcome, status));
    }
    int status = -1;  // what view_main returned
    // Runs the viewer until it ends (true) or waits for a key nobody queued (false).
    bool run(std::vector<std::string> args = {}) { return run_as(program, std::move(args)); }
    // The same, started as the program file argv0.
    bool run_as(std::string argv0, std::vector<std::string> args) {
        std::vector<char*> argv = {argv0.data()};
        for (std::string& a : args) argv.push_back(a.data());
        status = -1;
        try {
            status = view_main(int(argv.size()), argv.data());
            return true;
        } catch (const BiosKeysDry&) {
            return false;
        }
    }
};

TEST_F(View, StartUpDrawsTitleBackdropWelcomeStatusAndTheTopMenu) {
    // The welcome topic waits first: check it, then close it and stop in the menu.
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("Welcome to the guide."), 0);
    push_keys({KEY_ESC});
    EXPECT_FALSE(run());
    EXPECT_EQ(find_on_row(0, "Mail Tools Guide"), (80 - 16) / 2 - 1);  // one left of centre on the bare screen
    EXPECT_EQ(cell(0, 0).attr, 0x1E);
    EXPECT_EQ(cell(0, 5).ch, 0xB0);
    EXPECT_EQ(find_on_row(24, "F1 Help  Esc Leave"), 0);
    EXPECT_EQ(cell(79, 24).attr, 7);
    EXPECT_EQ(find_row("Welcome to the guide."), -1);
    // The menu: window at (8, 5), width longest title + 7, one row per entry.
    EXPECT_EQ(win_top->x, 8);
    EXPECT_EQ(win_top->y, 5);
    EXPECT_EQ(win_top->width, 13 + 7);
    EXPECT_EQ(win_top->height, 3 + 2);
    EXPECT_GE(find_on_row(4, " Topics "), 8);
    EXPECT_EQ(text_at(10, 5, 10), "Installing");
    EXPECT_EQ(cell(10, 5).attr, 0x1E);  // the bar
    EXPECT_EQ(cell(10, 6).attr, 0x71);
}

TEST_F(View, EscInTheTopMenuEndsAndClearsTheScreen) {
    push_keys({KEY_ESC, KEY_ESC});
    EXPECT_TRUE(run());
    EXPECT_EQ(find_row("Mail Tools Guide"), -1);
    EXPECT_EQ(cell(0, 5).ch, ' ');
}

TEST_F(View, PopUpModeKeepsTheScreenAndAGroupArgumentSkipsTheWelcome) {
    paint_pattern();
    std::vector<uint16_t> before = snapshot();
    push_keys({KEY_ESC});
    EXPECT_TRUE(run({"-x", "/S", "5"}));  // the last switch wins; group 5 opens, no welcome
    EXPECT_EQ(snapshot(), before);
}

TEST_F(View, ArgumentsSelectTheModeAndTheGroup) {
    struct Case {
        std::vector<std::string> args;
        bool popup;
        const char* shown;  // the first menu entry
    };
    const Case cases[] = {
        {{"-s"}, true, nullptr},  {{"-S", "-X"}, false, nullptr}, {{"5abc"}, false, "Server options"},
        {{"/s", "5"}, true, "Server options"},
    };
    for (const Case& c : cases) {
        // Stops at the first wait: the welcome topic, or the menu of the group given.
        console_start();
        EXPECT_FALSE(run(c.args));
        if (c.shown != nullptr) {
            EXPECT_GE(find_row(c.shown), 0);
        } else {
            EXPECT_GE(find_row("Welcome to the guide."), 0);
        }
        EXPECT_EQ(find_row("Mail Tools Guide") >= 0, !c.popup);
    }
}

TEST_F(View, EnterOpensTopicsAndSubmenus) {
    push_keys({KEY_ESC, KEY_DOWN, KEY_ENTER});
    EXPECT_FALSE(run());
    // The submenu sits 2 columns right of and 1 row below its parent.
    EXPECT_EQ(win_top->x, 10);
    EXPECT_EQ(win_top->y, 6);
    EXPECT_GE(find_on_row(win_top->y - 1, "Configuration"), 0);
    console_start();
    push_keys({KEY_ESC, KEY_DOWN, KEY_ENTER, KEY_ENTER});
    EXPECT_FALSE(run());
    // A topic of 3 lines and width 23: 5 rows, 27 columns, centred.
    EXPECT_EQ(win_top->height, 5);
    EXPECT_EQ(win_top->width, 27);
    EXPECT_EQ(win_top->x, (80 - 27) / 2 + 1);
    EXPECT_EQ(win_top->y, (25 - 5) / 2 + 1);
    int row = find_row("Options of the Server.");
    EXPECT_EQ(row, win_top->y);
    EXPECT_GE(find_on_row(win_top->y - 1, " Server options "), 0);
    EXPECT_GE(find_on_row(win_top->y + 3, "Line 1 of 3"), 0);
}

TEST_F(View, TabJumpsBehindTheNextBracket) {
    push_keys({KEY_ESC, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_TAB});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("Line 2 of 3"), 0);
    EXPECT_EQ(vid_where_x() - win_top->x, 2 + 5);  // behind "See ["
}

TEST_F(View, TopicSearchMarksTheHitAndF8GoesOnToTheNextTopic) {
    push_keys({KEY_ESC, KEY_F7});
    push_text("server");
    push_keys({KEY_ENTER});
    EXPECT_FALSE(run());
    // The first topic holding "server": Installing, hit marked.
    ASSERT_GE(find_row(" Installing "), 0);
    int row = find_row("Then restart the server.");
    ASSERT_GE(row, 0);
    int col = find_on_row(row, "server");
    EXPECT_NE(cell(col, row).attr, cell(col - 2, row).attr);  // the marked block stands out
    EXPECT_STREQ(view_pattern, "server");  // the typed pattern is kept as typed
    console_start();
    view_search_pos = -1;
    push_keys({KEY_ESC, KEY_F7, KEY_ENTER, KEY_F8});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row(" Release notes "), 0);
}

TEST_F(View, SearchWithoutAHitSaysSo) {
    push_keys({KEY_ESC, KEY_F8});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("No matching entries found."), 0);
}

TEST_F(View, AltAShowsTheAboutBoxAndConsumesTheKey) {
    push_keys({KEY_ESC, KEY_F7, KEY_ALT_A});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row(" About this Guide "), 0);
    EXPECT_GE(find_row("Lumvex Readme Compiler v2.11"), 0);
    ASSERT_NE(win_top->prev, nullptr);
    EXPECT_EQ(win_top->prev->width, 60);  // the search prompt stays open below
}

TEST_F(View, OptionsMenuOffersTheTopicsEntries) {
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10});
    EXPECT_FALSE(run());
    EXPECT_EQ(win_top->height, 5 + 2);
    console_start();
    push_keys({KEY_ESC, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_F10});
    EXPECT_FALSE(run());
    EXPECT_EQ(win_top->height, 2 + 2);
}

TEST_F(View, PrintsPlainAndThenPostScriptToAPrinterFile) {
    std::string lpt = dir.file("lpt2.out");
    setenv("NWLPT2", lpt.c_str(), 1);
    // F10, Print: port to LPT2, PostScript no, print; then again with PostScript.
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'P', ' ', KEY_ENTER, KEY_ENTER});
    push_keys({KEY_F10, 'P', KEY_DOWN, ' ', KEY_ENTER, KEY_ESC, KEY_ESC});
    EXPECT_TRUE(run());
    bios_printer_close_all();
    unsetenv("NWLPT2");
    std::string out = read_file(lpt);
    const std::string plain = "   " "   \n\nRun the installer.\r\n   Then restart the server.\r\n   \r\n   \f";
    ASSERT_GE(out.size(), plain.size());
    EXPECT_EQ(out.substr(0, plain.size()), plain);
    std::string ps = out.substr(plain.size());
    EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0\n", 0), 0u);
    EXPECT_NE(ps.find("/bot { 54 } bind def /top { 732 } bind def\n"), std::string::npos);
    EXPECT_NE(ps.find("ptsize /Courier F\n"), std::string::npos);
    EXPECT_NE(ps.find("(Run the installer.) show newline\n(Then restart the server.) show newline\n() show newline\n"
                      "newline\nshowpage restore\n\x04"),
              std::string::npos);
}

TEST_F(View, SavesTheTopicAndAsksBeforeOverwriting) {
    std::string file = dir.file("OUT.TXT");
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'S'});
    push_text(file);
    push_keys({KEY_ENTER, KEY_ESC, KEY_ESC});
    EXPECT_TRUE(run());
    EXPECT_EQ(read_file(file), "Run the installer.\r\nThen restart the server.\r\n\r\n");

    write_file(file, "keep me");
    console_start();
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'S'});
    push_text(file);
    push_keys({KEY_ENTER, 'N', KEY_ESC, KEY_ESC});
    EXPECT_TRUE(run());
    EXPECT_EQ(read_file(file), "keep me");

    console_start();
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'S'});
    push_text(file);
    push_keys({KEY_ENTER});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("File exists"), 0);
}

TEST_F(View, SaveThatCannotCreateTheFileReportsIt) {
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'S'});
    push_text(dir.file("no-such-dir/OUT.TXT"));
    push_keys({KEY_ENTER});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("Failed saving to file!"), 0);
    EXPECT_GE(find_row(" Failed! "), 0);
}

// A read-only file is not saved over, even when the user says to overwrite
// it: the save fails as any other does, and the file keeps its bytes and
// its mark.
TEST_F(View, SaveOverAReadOnlyFileReportsIt) {
    const std::string file = dir.file("OUT.TXT");
    write_file(file, "keep me");
    ASSERT_EQ(dos_set_attributes(file.c_str(), DOS_ATTR_READONLY), 0);
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'S'});
    push_text(file);
    push_keys({KEY_ENTER, 'Y'});
    EXPECT_FALSE(run());
    EXPECT_GE(find_row("Failed saving to file!"), 0);
    EXPECT_EQ(read_file(file), "keep me");
    uint8_t attrib = 0;
    ASSERT_EQ(dos_get_attributes(file.c_str(), &attrib), 0);
    EXPECT_EQ(attrib & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
    EXPECT_FALSE(testsupport::file_exists(file + ".$$$"));
    dos_set_attributes(file.c_str(), DOS_ATTR_NORMAL);
}

TEST_F(View, EditModeChangesTheLinesThatAreSaved) {
    std::string file = dir.file("EDITED.TXT");
    push_keys({KEY_ESC, KEY_ENTER, KEY_F10, 'E', KEY_END});
    push_text("!");
    push_keys({16, 1, KEY_F10, 'S'});
    push_text(file);
    push_keys({KEY_ENTER, KEY_ESC, KEY_ESC});
    EXPECT_TRUE(run());
    EXPECT_EQ(read_file(file), "Run the installer.!\1\r\nThen restart the server.\r\n\r\n");
}

TEST_F(View, LongMenusScrollWithMarksAndShortOnesShowEveryEntry) {
    struct Case {
        int entries;
        int height, rows_shown;
    };
    const Case cases[] = {{11, 13, 11}, {12, 12, 10}, {20, 12, 10}};
    for (const Case& c : cases) {
        std::vector<DocTopic> topics;
        for (int i = 1; i <= c.entries; ++i)
            topics.push_back({"Entry " + std::to_string(100 + i), "Text.\n", 0, 0, 0, 6});
        write_program(topics);
        console_start();
        EXPECT_FALSE(run());
        EXPECT_EQ(win_top->height, c.height) << c.entries;
        const int first = win_top->y, last = win_top->y + c.rows_shown - 1;
        EXPECT_EQ(text_at(10, last, 9), "Entry " + std::to_string(100 + c.rows_shown)) << c.entries;
        // Column 1 of the window: the up mark never (the first entry is on top),
        // the down mark on the last row when entries lie below.
        EXPECT_EQ(cell(8, first).ch, ' ');
        EXPECT_EQ(cell(8, last).ch, c.entries > c.rows_shown ? 0x1F : ' ') << c.entries;
    }
    // Down past the last visible row scrolls: the up mark appears.
    console_start();
    push_keys(std::vector<uint16_t>(10, KEY_DOWN));
    EXPECT_FALSE(run());
    EXPECT_EQ(cell(8, win_top->y).ch, 0x1E);
    EXPECT_EQ(text_at(10, win_top->y, 9), "Entry 102");
}

TEST_F(View, AMenuTitleLongerThanItsEntriesWidensTheWindow) {
    std::vector<DocTopic> topics = sample_topics();
    topics[1].title = "A very long configuration title";  // 31 characters
    write_program(topics);
    push_keys({KEY_DOWN, KEY_ENTER});
    EXPECT_FALSE(run({"0"}));
    EXPECT_EQ(win_top->width, 31 + 9);
}

TEST_F(View, SearchPopupRemembersTheLastChoice) {
    push_keys({KEY_ESC, KEY_F10, 'a', KEY_ESC, KEY_F10});
    EXPECT_FALSE(run());
    ASSERT_GE(find_row("find Again"), 0);
    int row = find_row("find Again");
    EXPECT_EQ(cell(find_on_row(row, "find Again") + 1, row).attr, 0x70);  // the bar
    int find_row_at = find_row("Find text");
    EXPECT_NE(cell(find_on_row(find_row_at, "Find text") + 1, find_row_at).attr, 0x70);
}

TEST_F(View, MonochromeKeepsTheTemplateColours) {
    console_start({80, 25, BIOS_MODE_MONO80});
    WinTemplate topic = view_topic_window, menu = view_menu_window;
    PickerDef picker = view_menu_picker;
    uint16_t popup = view_popup_flags;
    view_topic_window.flags = WIN_SHADOW | WIN_NO_ANIMATION | 7;
    view_topic_window.attr = 7;
    view_menu_window.flags = WIN_SHADOW | WIN_NO_ANIMATION | 7;
    view_menu_window.attr = 7;
    view_menu_picker.normal_attr = view_menu_picker.highlight_attr = 0;
    view_popup_flags = 7;
    push_keys({KEY_ESC});
    EXPECT_FALSE(run());
    EXPECT_EQ(cell(0, 0).attr, 0x70);  // the title row in reverse
    EXPECT_EQ(win_top->attr, 7);
    EXPECT_EQ(cell(10, 5).attr, 0x70);  // the bar: the picker's default
    view_topic_window = topic;
    view_menu_window = menu;
    view_menu_picker = picker;
    view_popup_flags = popup;
}

TEST_F(View, NoDocumentPrintsTheMessageAndEndsWithAFailure) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"nothing_attached", doc_image(1000)},
        {"header_cut_short", doc_image(1000) + std::string(40, 'x')},
        {"no_dos_program", "\x7f" "ELF" + doc_data("Mail Tools Guide", sample_topics()).substr(4) +
                               std::string(2000, 'x')},
    };
    for (const Case& c : cases) {
        write_file(program, c.content);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(run()) << c.name;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Readme error: no attached data.\n"), std::string::npos) << c.name;
        EXPECT_EQ(status, VIEW_EXIT_NO_DOCUMENT) << c.name;
    }
}

TEST_F(View, TheFirstPlainArgumentNamesTheProgramFileWithTheDocument) {
    // Started as a file without a document, as the Linux program is.
    const std::string self = dir.file("lvxview");
    write_file(self, "\x7f" "ELF, no document here");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool popup;
    };
    const Case cases[] = {
        {"file", {program}, false},
        {"after_a_switch", {"-s", program}, true},
        {"absolute_path_is_no_switch", {"/S", program}, true},
        {"first_of_two", {program, self}, false},
    };
    ASSERT_EQ(program[0], '/');
    for (const Case& c : cases) {
        console_start();
        paint_pattern();
        push_keys({KEY_ESC, KEY_ESC});
        EXPECT_TRUE(run_as(self, c.args)) << c.name;
        EXPECT_EQ(status, 0) << c.name;
        // Pop-up mode leaves the screen as it was; normal mode clears it.
        EXPECT_EQ(cell(0, 5).ch == ' ', !c.popup) << c.name;
    }
    // Its welcome topic shows: the document was read from the named file.
    console_start();
    EXPECT_FALSE(run_as(self, {program}));
    EXPECT_GE(find_row("Welcome to the guide."), 0);
}

TEST_F(View, AMissingProgramFileIsNamedOnStandardError) {
    const std::string missing = dir.file("NONE.EXE");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(run({missing}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Readme error: cannot open " + missing + ".\n");
    EXPECT_EQ(status, VIEW_EXIT_NO_DOCUMENT);
}

TEST_F(View, AboutBoxTextStaysInsideItsFrame) {
    push_keys({KEY_ESC, KEY_ALT_A});
    EXPECT_FALSE(run());
    // The box: frame corner at screen cell (21, 7), 36 x 9.
    ASSERT_GE(find_row("About this Guide"), 7);
    for (int row = 8; row <= 14; ++row) {
        EXPECT_EQ(cell(21, row).ch, 0xB3) << row;
        EXPECT_EQ(cell(56, row).ch, 0xB3) << row;
    }
    EXPECT_GE(find_row("Ask your network administrator"), 8);
}

}  // namespace
