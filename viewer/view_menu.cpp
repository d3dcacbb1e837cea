// The viewer's start-up, colour schemes, status lines, topic menus with
// their search commands, the one-line input box and the About box.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/kbd.h"
#include "platform/dos/dos.h"
#include "console/msgbox.h"
#include "viewer/view.h"

int16_t view_menu_depth = 0;
char view_pattern[VIEW_PATTERN_SIZE] = "";
WinTemplate view_menu_window = {8, 5, 35, 12, WIN_SHADOW | WIN_NO_ANIMATION | 7, 7, ' ', 3};
WinTemplate view_topic_window = {1, 2, 77, 22, WIN_SHADOW | WIN_NO_ANIMATION | 7, 7, ' ', 3};
WinTemplate view_about_window = {22, 8, 36, 9, WIN_SHADOW | 0x7E, 0x70, ' ', 3};
WinTemplate view_input_window = {10, 17, 60, 3, WIN_SHADOW | WIN_NO_ANIMATION | 7, 7, ' ', 3};
FieldDef view_input_field = {3, 1, 53, 53, 0, 0, 0, VIEW_FIELD_FILE_NAME, 0, nullptr, nullptr, 0, 0};
PickerDef view_menu_picker = {nullptr, view_format_menu_item, view_menu_key, 3, 1, 25, 10, 0, nullptr, 0, 0, 0, 0, 0};
uint16_t view_popup_flags = 7;
MenuItem view_search_items[2] = {
    {0, 0, 'F', 0, "\1F\1ind text   <F7>"},
    {0, 0, 'A', 1, "find \1A\1gain  <F8>"},
};
MenuDef view_search_menu = {nullptr, 2, nullptr, MENU_KEEP_INDEX, 0, 0, nullptr, 0, 0};

namespace {

// The frame takes two of the twelve rows, which leaves the ten the picker shows.
constexpr int16_t MENU_MAX_ROWS = 12;     // a menu window of more entries scrolls
constexpr int16_t MENU_SCROLL_ROWS = 10;  // rows its picker shows then
constexpr uint8_t BACKDROP_CHAR = 0xB0;
constexpr uint8_t DEFAULT_TITLE_COLOUR = 0x1E;

uint8_t g_title_attr = DEFAULT_TITLE_COLOUR;

TopicRecord* record_of(ListNode* node) { return static_cast<TopicRecord*>(node->data); }

// A topic's text and the editor record that shows it, released together
// however the showing ends.
struct ShownTopic {
    char* text = nullptr;
    EditRecord* editor = nullptr;
    // Takes over the text, which may be NULL. Callers test only editor: it stays NULL when either
    // the text or the memory for the record is lacking.
    explicit ShownTopic(char* t) : text(t) {
        if (text == nullptr) return;
        editor = static_cast<EditRecord*>(std::malloc(sizeof(EditRecord)));
        if (editor == nullptr) return;
        *editor = view_editor_template;
        // The editor refers to the text without owning it, so the text has to outlive the editor.
        editor->source = text;
    }
    ~ShownTopic() {
        // edit_free needs the record, so it runs before the record itself is freed. It is skipped
        // for an editor that never got a buffer.
        if (editor != nullptr && editor->buffer != nullptr) edit_free(editor);
        std::free(editor);
        std::free(text);
    }
    // A copy would free the same text and editor a second time.
    ShownTopic(const ShownTopic&) = delete;
    ShownTopic& operator=(const ShownTopic&) = delete;
};

// Shows a record's text in a topic window; the window's result, 0 when the
// text or memory cannot be had.
int16_t show_record(const TopicRecord* record, const char* pattern, int16_t from_menu) {
    ShownTopic shown(view_load_text(record));
    if (shown.editor == nullptr) return 0;
    return view_show_topic(shown.editor, record, pattern, from_menu);
}

// Releases a menu's record copies however the menu ends.
struct MenuList {
    ListHeader list;
    // Copy mode lets view_run_menu read every record into one variable and still keep each entry
    // it appended.
    MenuList() { list_init(&list, int16_t(sizeof(TopicRecord)), LIST_MODE_COPY, 0); }
    ~MenuList() { list_clear(&list); }
    MenuList(const MenuList&) = delete;
    MenuList& operator=(const MenuList&) = delete;
};

// value is 0 for a new search and 1 for the next hit. Passed on as value - 1 it becomes the
// restart argument: -1, nonzero, starts at the top of the table, and 0 goes on from the last hit.
int16_t run_search(int16_t value) {
    win_open(25, 10, 30, 3, WIN_SHADOW | 0x70, 0x70, ' ');
    win_print(1, 1, WIN_ATTR_CENTRE | WIN_ATTR_ASIS, " --- Searching --- ");
    TopicRecord found{};
    if (view_search_topics(view_pattern, &found, int16_t(value - 1))) {
        // The notice is closed before the topic opens, so the topic window does not lie on top of
        // it.
        win_close();
        return show_record(&found, view_pattern, 1);
    }
    win_clear();
    win_print(1, 1, 4 | WIN_ATTR_CENTRE, "No matching entries found.");
    kbd_getkey();
    win_close();
    return 0;
}

// A switch begins with '-' or '/'; a host path such as /home/guide/README.EXE
// begins with '/' too, but a switch holds no second '/'.
bool is_switch(const char* arg) {
    if (arg[0] == '-') return true;
    return arg[0] == '/' && std::strchr(arg + 1, '/') == nullptr;
}

// The command line: switches, a start group, and the program file that holds
// the document (the first other argument; the running program's own file
// without one, as on DOS where the document sits inside the program).
void parse_arguments(int argc, char** argv, bool* popup, int16_t* start_group, bool* group_given,
                     const char** document) {
    *document = argc > 0 ? argv[0] : nullptr;
    // document already holds the program's own path, so a separate flag tells whether a name was
    // given. The first name wins and later ones are ignored.
    bool document_given = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Each switch sets popup afresh, so the last one decides: "/S" alone turns it on, while
        // "/S /X" leaves it off.
        if (is_switch(arg)) {
            *popup = kbd_upcase(static_cast<unsigned char>(arg[1])) == 'S';
        } else if (std::isdigit(static_cast<unsigned char>(arg[0]))) {
            // A leading digit makes the argument a group, and reading stops at the first other
            // character, so a file name starting with a digit is not taken as the document.
            // Masking at every digit keeps the product far from 32-bit overflow: "70000" becomes
            // 4464.
            int32_t value = 0;
            for (const char* p = arg; std::isdigit(static_cast<unsigned char>(*p)); ++p)
                value = (value * 10 + (*p - '0')) & 0xFFFF;  // truncated to 16 bits as it goes
            *start_group = int16_t(uint16_t(value));
            *group_given = true;
        } else if (!document_given) {
            *document = arg;
            document_given = true;
        }
    }
}

// Says why there is no document; the reader has said it already when the
// file is no DOS program or has nothing attached.
void report_no_document(const char* document) {
    if (view_open_failure == VIEW_OPEN_NO_FILE) {
        // This goes to standard error, unlike the reader's own message, which goes to standard
        // output.
        std::fprintf(stderr, "Readme error: cannot open %s.\n", document != nullptr ? document : "the program file");
    } else if (view_open_failure == VIEW_OPEN_SHORT_HEADER) {
        view_no_data_message();
    }
}

}  // namespace

// Must run after the header is read, since the title colour comes from it. On a monochrome screen
// it returns early: the document's title colour is ignored and the window templates keep their
// initial attributes.
void view_choose_colours() {
    if (vid_mono) {
        g_title_attr = uint8_t(win_attr_reverse);
        return;
    }
    g_title_attr = view_doc_header.title_colour != 0 ? uint8_t(view_doc_header.title_colour) : DEFAULT_TITLE_COLOUR;
    // Only the low byte, the attribute, is replaced; the option bits in the high byte stay.
    view_topic_window.flags = uint16_t((view_topic_window.flags & 0xFF00) | 0x1E);
    view_topic_window.attr = 0x17;
    view_menu_window.flags = uint16_t((view_menu_window.flags & 0xFF00) | 0x7E);
    view_menu_window.attr = 0x71;
    view_menu_picker.normal_attr = 0x71;
    view_menu_picker.highlight_attr = 0x1E;
    view_popup_flags = WIN_SHADOW | 0x1E;
}

int view_main(int argc, char** argv) {
    bool popup = false;
    bool group_given = false;
    int16_t start_group = 0;
    const char* document = nullptr;
    parse_arguments(argc, argv, &popup, &start_group, &group_given, &document);
    // Opened before the screen is set up, so a failure is reported as ordinary text and there is
    // no screen to restore.
    if (!view_open_data(document)) {
        report_no_document(document);
        return VIEW_EXIT_NO_DOCUMENT;
    }
    win_init();
    kbd_key_hook = view_about_hook;
    view_choose_colours();
    // In popup mode the existing screen stays: no backdrop, title row or status lines are drawn,
    // and there is no screen reset at the end.
    if (!popup) {
        vid_clear_screen();
        vid_fill_cells(BACKDROP_CHAR, uint8_t(win_attr_default), 0, 0, 80 * 25);
        vid_fill_cells(' ', g_title_attr, 0, 0, 80);
        win_print_abs(1, 1, uint16_t(g_title_attr | WIN_ATTR_CENTRE), view_doc_header.title);
    }
    // Any group on the command line suppresses the welcome topic, even 0, which still opens the
    // top menu.
    if (!group_given && view_doc_header.welcome_group != 0) view_popup_topic(view_doc_header.welcome_group);
    if (!popup) view_draw_status_lines(view_doc_header.status_group);
    view_run_menu(start_group, " Topics ");
    // Menus and topics are read from the file on demand, so it can be closed only once the
    // outermost menu has ended.
    view_close_data();
    if (!popup) win_reset_screen();
    return 0;
}

// Draws the group's text on the bottom rows of the 25-row screen, and does nothing when the group
// is 0 or has no topic.
void view_draw_status_lines(int16_t group) {
    if (group == 0) return;
    TopicRecord record{};
    char* text = view_find_topic(group, &record);
    if (text == nullptr) return;
    const uint8_t attr = (record.text_colour & 0xFF) != 0 ? uint8_t(record.text_colour) : uint8_t(7);
    int16_t lines = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '\n') ++lines;
    // Rows count from 0, and each line feed claims one: two line feeds start the text at row 23,
    // so it fills rows 23 and 24. With more than 25 the start is negative, and the loop passes
    // over the lines above the screen without drawing them.
    int16_t row = int16_t(25 - lines);
    for (char* line = text; *line != '\0' && row < 25; ++row) {
        char* end = std::strchr(line, '\n');
        // The text is a private copy, so it can be cut into lines in place.
        if (end != nullptr) *end = '\0';
        char shown[82];
        std::snprintf(shown, sizeof shown, "%.81s", line);
        if (row >= 0) {
            vid_fill_cells(' ', attr, 0, row, 80);
            // win_print_abs counts rows from 1 and vid_fill_cells from 0, hence the + 1.
            win_print_abs(1, int16_t(row + 1), uint16_t(attr | WIN_ATTR_ASIS), shown);
        }
        if (end == nullptr) break;
        line = end + 1;
    }
    std::free(text);
}

void view_popup_topic(int16_t group) {
    if (group == 0) return;
    TopicRecord record{};
    // When no record has the group the text is NULL, so editor stays NULL and nothing is shown.
    ShownTopic shown(view_find_topic(group, &record));
    if (shown.editor != nullptr) view_show_topic(shown.editor, &record, nullptr, 0);
}

// Runs one menu level. Enter on an entry with a submenu calls this again through view_menu_key, so
// each level keeps its own list and its own copies of the window and picker templates.
void view_run_menu(int16_t group, const char* title) {
    MenuList menu;
    ListHeader& list = menu.list;
    int16_t longest = 0;
    TopicRecord record{};
    // The whole table is scanned, so a group's records need not be adjacent; they appear in table
    // order.
    for (int32_t i = 0; i < view_topic_count; ++i) {
        if (!view_read_topic(i, &record) || record.group != group) continue;
        if (!list_append(&list, &record)) continue;  // memory short: the entry is left out
        int16_t len = int16_t(std::strlen(record.title));
        if (len > longest) longest = len;
    }
    int16_t title_length = int16_t(std::strlen(title));
    // A title wider than every entry sets the width, with two columns to spare: " Topics " is 8
    // characters, so over entries of up to 5 longest becomes 10, the window 17 wide and the picker
    // 11.
    if (title_length > longest) longest = int16_t(title_length + 2);
    if (list.count == 0) return;
    view_editor_template.attr = view_topic_window.attr;
    // A group with a single leaf topic opens it directly, without a menu. A single entry that
    // leads to a submenu still gets its menu.
    if (list.count == 1 && record_of(list.head)->submenu_group == 0) {
        show_record(record_of(list.head), nullptr, 0);
        return;
    }
    WinTemplate window = view_menu_window;
    // Each level is shifted two columns right and one row down: at depth 2 the window moves from
    // 8, 5 to 10, 6.
    window.x = uint8_t(window.x + view_menu_depth);
    window.y = uint8_t(window.y + view_menu_depth / 2);
    window.width = uint8_t(longest + 7);
    PickerDef picker = view_menu_picker;
    picker.list = &list;
    picker.width = int16_t(longest + 1);
    // Eleven entries all fit in a window 13 high; from twelve on it is 12 high and the list
    // scrolls.
    if (list.count < MENU_MAX_ROWS) {
        window.height = uint8_t(list.count + 2);
        picker.rows = int16_t(list.count);
    } else {
        window.height = uint8_t(MENU_MAX_ROWS);
        picker.rows = MENU_SCROLL_ROWS;
    }
    win_open_template(&window);
    win_set_title(title);
    pick_run(&picker);
    win_close();
}

// Returns a static buffer that the next call overwrites. As a side effect, drawing the first or
// last visible row updates the scroll arrow beside it, or blanks it when nothing lies beyond.
const char* view_format_menu_item(ListHeader*, ListNode* node, int16_t row_flags) {
    static char text[80];
    if (row_flags & PICK_ROW_FIRST) {
        bool above = node->prev != nullptr;
        win_print(1, 1, uint16_t(above ? win_attr_bright : win_attr_normal), above ? "\x1E" : " ");
    }
    if (row_flags & PICK_ROW_LAST) {
        bool below = node->next != nullptr;
        win_print(1, int16_t(win_top->height - 2), uint16_t(below ? win_attr_bright : win_attr_normal),
                  below ? "\x1F" : " ");
    }
    std::snprintf(text, sizeof text, "%-50.50s", record_of(node)->title);
    // The window is longest + 7 wide, so the cut falls at longest + 1, exactly the picker's width.
    // The padding to 50 makes short titles fill the row.
    int16_t cut = int16_t(win_top->width - 6);
    if (cut >= 0 && cut < int16_t(sizeof text)) text[cut] = '\0';
    return text;
}

int16_t view_menu_key(int16_t key, int16_t, PickerDef*, ListNode** current) {
    if (current == nullptr || *current == nullptr) return 0;
    const TopicRecord* r = record_of(*current);
    int16_t value = 0;
    switch (uint16_t(key)) {
    case KEY_ENTER:
        if (r->submenu_group != 0) {
            TopicRecord entry = *r;
            // Raised only while the submenu runs, so the next submenu opened from this level
            // starts at the same offset.
            view_menu_depth = int16_t(view_menu_depth + 2);
            view_run_menu(entry.submenu_group, entry.title);
            view_menu_depth = int16_t(view_menu_depth - 2);
            return 0;
        }
        // Hands on the topic window's result: 0, KEY_F7 or KEY_F8.
        return show_record(r, nullptr, 1);
    case KEY_F7: value = 0; break;
    case KEY_F8: value = 1; break;
    case KEY_F10:
        if (menu_popup(0, 0, view_popup_flags, &view_search_menu, view_search_items) == KEY_ESC) return 0;
        // The popup's values are those set for F7 and F8 above, so all three ways share the code
        // below.
        value = view_search_menu.result_value;
        if (value != 0 && value != 1) return 0;
        break;
    default: return 0;
    }
    // Only a new search asks for a pattern. Find again uses the one still in view_pattern.
    if (value == 0 && !view_input_box(view_pattern, " Search for ", 0, VIEW_PATTERN_MAX, 0)) return 0;
    return run_search(value);
}

// The buffer must hold max_length + 1 bytes, and max_length must fit in 8 bits. Returns 0 when the
// field was not ended with Enter.
int16_t view_input_box(char* buffer, const char* title, int16_t field_type, int16_t max_length, int16_t confirm) {
    win_open_template(&view_input_window);
    win_set_title(title);
    win_gotoxy(2, 1);
    FieldDef field = view_input_field;
    field.type = field_type;
    field.max_length = uint8_t(max_length);
    int16_t result = field_edit(&field, buffer) == KEY_ENTER ? 1 : 0;
    DosFileInfo info;
    // The question is asked only after Enter, for a file name, when the caller wants it and the
    // file exists. Its answer then replaces the result, so callers that pass confirm compare with
    // 1.
    if (field_type == VIEW_FIELD_FILE_NAME && confirm && result && dos_stat(buffer, &info) == 0) {
        ListHeader box;
        msgbox_init(&box);
        msgbox_add(&box, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "Do you want to overwrite");
        msgbox_addf(&box, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "%.20s (Y/N)? ", buffer);
        // A yes keeps the file until the new one is written in full (view_save_to_file).
        result = msgbox_show(&box, "File exists", 0x11, 4);
        list_clear(&box);
    }
    win_close();
    return result;
}

// Any other key passes through unchanged; 0 marks Alt-A as used up.
uint16_t view_about_hook(uint16_t key) {
    if (key != KEY_ALT_A) return key;
    win_open_template(&view_about_window);
    win_set_title(" About this Guide ");
    static const char* const LINES[] = {"Created using", "Lumvex Readme Compiler v2.11",
                                        "Copyright the compiler's authors", "",
                                        "Ask your network administrator"};
    for (int16_t i = 0; i < 5; ++i) win_print(1, int16_t(2 + i), 0x70 | WIN_ATTR_ASIS | WIN_ATTR_CENTRE, LINES[i]);
    kbd_getkey();
    win_close();
    return 0;
}
