// The topic window: one topic text in the editor control, sized to the
// text, with the viewer's keys, the options menu and an edit mode.
#include <cstdio>
#include <cstring>

#include "console/kbd.h"
#include "console/srch.h"
#include "viewer/view.h"

// Shows one topic in a window and runs its key loop until a key closes it. view_show_topic loads
// the text into the caller's EditRecord, sizes and opens the window, marks the first match of a
// search pattern, then turns keys into editor calls. A TopicView on its stack carries pattern,
// mode and colours to the helpers. The options menu can hand a key back, which the loop treats as
// if it had been typed. The text is freed on every way out, so the caller has to load it again to
// show it again.
EditRecord view_editor_template = [] {
    EditRecord e{};
    e.x = 2;
    e.y = 1;
    e.width = 73;
    e.height = 20;
    e.wrap = 150;
    e.attr = 7;
    e.insert = 0;
    e.tab_size = 4;
    return e;
}();

// options_menu picks entries by index and switches on the fourth field, so order and numbers have
// to stay in step with it.
MenuItem view_options_items[5] = {
    {0, 0, 'F', 0, "\1F\1ind text   <F7>"},
    {0, 0, 'A', 1, "find \1A\1gain  <F8>"},
    {0, 0, 'P', 2, "\1P\1rint entry     "},
    {0, 0, 'S', 3, "\1S\1ave entry      "},
    {0, 0, 'E', 4, "\1E\1dit entry      "},
};
MenuDef view_options_menu = {nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0};

namespace {

constexpr uint16_t KEY_CTRL_C = 3;
constexpr uint16_t KEY_CTRL_P = 16;
constexpr uint16_t KEY_CTRL_R = 18;
constexpr uint16_t KEY_CTRL_T = 20;
constexpr uint16_t KEY_CTRL_W = 23;
constexpr uint16_t KEY_CTRL_Y = 25;
constexpr uint16_t KEY_CTRL_Z = 26;
constexpr int16_t FULL_LINES = 20;   // a text of this many lines or more fills the window's height
constexpr int16_t FULL_WIDTH = 75;   // a text this wide or wider fills the window's width
constexpr int16_t MIN_WIDTH = 25;

// One of these lives for a single view_show_topic call; editor and record belong to the caller and
// must outlast it.
struct TopicView {
    EditRecord* editor;
    const TopicRecord* record;
    char pattern[VIEW_PATTERN_SIZE + 8];  // the search folds its copy in place
    bool has_pattern;
    bool from_menu;
    bool edit_mode;
    bool marked;
    uint8_t frame_attr;
    uint8_t hint_attr;
    int16_t width, height;  // of the window
};

int16_t line_number(const EditRecord* e) { return e->current != nullptr ? edit_line(e->current)->number : 0; }

void print_title(const TopicView& v) {
    win_printf(1, 0, uint16_t(v.frame_attr | WIN_ATTR_CENTRE), " %.53s ", v.record->title);
}

// Printing moves the screen cursor, so the editing position is saved first and put back
// afterwards.
void print_line_counter(const TopicView& v) {
    const int16_t cx = vid_where_x(), cy = vid_where_y();
    win_printf(int16_t(v.width - 18), int16_t(v.height - 1), v.hint_attr, " Line %d of %d ", line_number(v.editor),
               v.editor->line_count);
    vid_gotoxy(cx, cy);
}

int16_t close_topic(TopicView& v, int16_t result) {
    edit_free(v.editor);
    win_close();
    return result;
}

// Makes line n current with the cursor kept on its screen row, and redraws.
void goto_line_keep_row(EditRecord* e, int16_t n) {
    // The row is read before the jump, because edit_goto_line may choose another one; display
    // stays off meanwhile, so one full redraw shows the result.
    const int16_t row = e->row;
    edit_set_display(e, 0);
    edit_goto_line(e, n);
    edit_set_display(e, 1);
    e->row = row;
    edit_update(e, EDIT_UPDATE_ALL);
}

void scroll_back(EditRecord* e) {
    const int16_t n = line_number(e);
    // With the text's first line on the top row the text cannot move down.
    if (e->row < e->height - 1) {
        if (n - e->row <= 1) return;
        ++e->row;
        edit_update(e, EDIT_UPDATE_ALL);
    } else if (e->current->prev != nullptr) {
        edit_commit_line(e);
        goto_line_keep_row(e, int16_t(n - 1));
    }
}

void scroll_forward(EditRecord* e) {
    if (e->current->next == nullptr) return;
    if (e->row > 0) {
        // The current line moves up one row together with the text. From row 0 it can't, so the
        // branch below makes the next line current instead, provided that a further line follows
        // it.
        --e->row;
        edit_update(e, EDIT_UPDATE_ALL);
    } else if (e->current->next->next != nullptr) {
        edit_commit_line(e);
        goto_line_keep_row(e, int16_t(line_number(e) + 1));
    } else {
        edit_update(e, EDIT_UPDATE_ALL);
    }
}

// Looks onward from the cursor for the next bracket and, failing that, once more from the top, so
// repeated presses go round the text. The pattern is written again before the second search
// because the first may have altered it.
void jump_to_bracket(EditRecord* e) {
    char bracket[2] = "[";
    if (!srch_find(e, 0, bracket)) {
        std::strcpy(bracket, "[");
        srch_find(e, SRCH_FROM_TOP, bracket);
    }
    edit_update(e, EDIT_UPDATE_ALL);
}

// Removes the run of characters of the same kind as the one under the cursor. On the "f" of "foo
// bar" the first call deletes "foo" and the next one the two blanks. The guard bounds the loop
// whatever the editor reports.
void delete_word(EditRecord* e) {
    const bool blank = edit_is_blank(edit_char_at_cursor(e)) != 0;
    for (int guard = 0; guard < 32767; ++guard) {
        const int16_t c = edit_char_at_cursor(e);
        if ((edit_is_blank(c) != 0) != blank) break;
        if (!blank && c == '\n') break;  // a line end ends a word
        if (!edit_delete_char(e)) break;
    }
}

void delete_to_line_end(EditRecord* e) {
    edit_set_display(e, 0);
    // The length is taken anew on each pass, as every deletion shortens the buffer. Stopping at
    // its end keeps the following line from being joined on.
    while (e->column < int16_t(std::strlen(e->buffer)))
        if (!edit_delete_char(e)) break;
    edit_set_display(e, 1);
    edit_update(e, EDIT_UPDATE_LINE);
}

// Searches on from the cursor: true when found (and marked).
bool find_next(TopicView& v) {
    // The stored pattern must stay as given for the next F8, so the search works on a copy.
    char copy[sizeof v.pattern];
    std::memcpy(copy, v.pattern, sizeof copy);
    if (!srch_find(v.editor, SRCH_MARK | SRCH_IGNORE_CASE, copy)) return false;
    edit_update(v.editor, EDIT_UPDATE_ALL);
    v.marked = true;
    return true;
}

void toggle_edit_mode(TopicView& v) {
    v.edit_mode = !v.edit_mode;
    if (v.edit_mode) {
        view_popup_topic(view_doc_header.edit_help_group);
        win_print(int16_t(v.width - 6), 0, 0x0F, "EDIT");
    } else {
        // Resetting the title clears the EDIT sign from the frame, after which the topic's own
        // title is printed again.
        win_set_title(" ");
        print_title(v);
    }
    edit_update(v.editor, EDIT_UPDATE_CURSOR);
}

// The options menu: -1 to go on with the key loop, else a key to act on.
uint16_t options_menu(TopicView& v) {
    MenuItem items[5];
    int16_t count = 0;
    items[count++] = view_options_items[0];
    items[count++] = view_options_items[1];
    if (v.record->flags & TOPIC_CAN_PRINT) items[count++] = view_options_items[2];
    if (v.record->flags & TOPIC_CAN_SAVE) items[count++] = view_options_items[3];
    if (v.record->flags & TOPIC_CAN_EDIT) items[count++] = view_options_items[4];
    MenuDef menu = view_options_menu;
    // The count depends on the record's flags, so the shared definition is copied and only the
    // copy changed.
    menu.count = count;
    if (menu_popup(0, 0, view_popup_flags, &menu, items) == KEY_ESC) return 0;
    // Cases go by the item's value, not its position: with editing alone permitted, "Edit entry"
    // is third in the list but still arrives as 4. A return of 0 sends the loop back to the
    // keyboard.
    switch (menu.result_value) {
    case 0: return KEY_F7;
    case 1: return KEY_F8;
    case 2:
        // The line under the cursor is edited in a buffer of its own and has to be committed
        // before the text is printed or saved.
        edit_commit_line(v.editor);
        view_print_dialog(v.editor);
        break;
    case 3:
        edit_commit_line(v.editor);
        view_save_to_file(v.editor);
        break;
    case 4: toggle_edit_mode(v); break;
    default: break;
    }
    return 0;
}

// Editing keys, in edit mode only.
void edit_key(TopicView& v, uint16_t key) {
    EditRecord* e = v.editor;
    switch (key) {
    case KEY_BS:
        // Backspace is a step left and a deletion there; where the cursor cannot step, nothing is
        // deleted.
        if (edit_cursor_left(e, 0)) edit_delete_char(e);
        break;
    case KEY_DEL: edit_delete_char(e); break;
    case KEY_INS: e->insert = e->insert ? 0 : 1; break;
    case KEY_CTRL_Y: edit_delete_line(e); break;
    case KEY_CTRL_T: delete_word(v.editor); break;
    case KEY_CTRL_END: delete_to_line_end(e); break;
    // Takes the next key as text, so control characters that are otherwise commands can be
    // entered; just the low byte is kept.
    case KEY_CTRL_P: edit_insert_char(e, char(kbd_getkey() & 0xFF)); break;
    default:
        if (key >= 32 && key <= 255) edit_insert_char(e, char(key));
        break;
    }
}

}  // namespace

// Returns 0 when closed by Esc or Enter or when loading fails, KEY_F7 for a new search, and KEY_F8
// when a repeated search finds nothing further here. A null or empty pattern turns searching off.
int16_t view_show_topic(EditRecord* editor, const TopicRecord* record, const char* pattern, int16_t from_menu) {
    TopicView v{};
    v.editor = editor;
    v.record = record;
    v.from_menu = from_menu != 0;
    v.has_pattern = pattern != nullptr && pattern[0] != '\0';
    if (v.has_pattern) std::snprintf(v.pattern, sizeof v.pattern, "%s", pattern);

    WinTemplate w = view_topic_window;
    if (record->frame_colour & 0xFF) w.flags = uint16_t((w.flags & 0xFF00) | (record->frame_colour & 0xFF));
    if (record->text_colour & 0xFF) {
        w.attr = uint8_t(record->text_colour);
        editor->attr = w.attr;
    }
    editor->display = EDIT_LOAD_QUIET;
    edit_load(editor);
    // No window is open yet, so this exit frees the editor without going through close_topic.
    if (editor->error != 0) {
        edit_free(editor);
        return 0;
    }
    if (editor->line_count < FULL_LINES) {
        // Two rows go to the frame. Five lines give height 7 and y = (25 - 7) / 2 + 1 = 10. Longer
        // texts keep the template's size and scroll.
        w.height = uint8_t(editor->line_count + 2);
        w.y = uint8_t((25 - w.height) / 2 + 1);
        editor->height = editor->line_count;
    }
    if (record->text_width < FULL_WIDTH) {
        const int16_t text_width = record->text_width < 0 ? int16_t(0) : record->text_width;
        // Four columns go to frame and margins: a text 30 wide gives width 34 and x = (80 - 34) /
        // 2 + 1 = 24.
        w.width = uint8_t(text_width + 4);
        w.x = uint8_t((80 - w.width) / 2 + 1);
        editor->width = text_width;
        if (w.width < MIN_WIDTH) w.width = MIN_WIDTH;
    }
    editor->view_columns = uint8_t(editor->width + 1);
    w.style = 3;
    // Each test overrides the one before, so with several flags set block wins over double, and
    // double over blank.
    if (record->flags & TOPIC_FRAME_BLANK) w.style = 5;
    if (record->flags & TOPIC_FRAME_DOUBLE) w.style = 1;
    if (record->flags & TOPIC_FRAME_BLOCK) w.style = 2;
    win_open_template(&w);
    v.width = w.width;
    v.height = w.height;
    v.frame_attr = win_effective_attr(uint16_t(w.flags & 0xFF) | WIN_ATTR_ASIS);
    v.hint_attr = (w.attr & 0x70) == 0x70 ? v.frame_attr : uint8_t(win_attr_normal);

    if (v.has_pattern) {
        char copy[sizeof v.pattern];
        std::memcpy(copy, v.pattern, sizeof copy);
        v.marked = srch_find(editor, SRCH_MARK | SRCH_IGNORE_CASE | SRCH_FROM_TOP, copy) != 0;
    }
    edit_update(editor, EDIT_UPDATE_ALL);
    print_title(v);
    win_print(2, int16_t(v.height - 1), v.hint_attr, v.from_menu ? "\x18\x19 PgUp/Dn: \1<F10>\1 options" : "\x18\x19 PgUp/Dn");
    edit_update(editor, EDIT_UPDATE_CURSOR);

    uint16_t pending = 0;
    for (;;) {
        uint16_t key = pending;
        pending = 0;
        // A key handed over by the menu skips the keyboard read and the clearing of the mark,
        // which the F10 press has already done.
        if (key == 0) {
            print_line_counter(v);
            key = kbd_getkey();
            // A match stays highlighted until the next key. Clearing comes before the key is acted
            // on, so an F8 can set a new mark.
            if (v.marked) {
                v.marked = false;
                editor->anchor_line = editor->anchor_column = 0;
                edit_update(editor, EDIT_UPDATE_LINE);
            }
        }
        switch (key) {
        case KEY_ESC: return close_topic(v, 0);
        case KEY_ENTER:
            if (!v.edit_mode) return close_topic(v, 0);
            edit_split_line(editor);
            break;
        case KEY_F1: break;
        case KEY_F7: return close_topic(v, int16_t(KEY_F7));
        case KEY_F8:
            if (v.has_pattern && !find_next(v)) return close_topic(v, int16_t(KEY_F8));
            break;
        case KEY_F10:
            if (v.from_menu) pending = options_menu(v);
            break;
        case KEY_UP: edit_line_up(editor); break;
        case KEY_DOWN: edit_line_down(editor); break;
        case KEY_LEFT: edit_cursor_left(editor, 0); break;
        case KEY_RIGHT: edit_cursor_right(editor, 0); break;
        case KEY_HOME: edit_line_home(editor); break;
        case KEY_END: edit_line_end(editor); break;
        case KEY_PGUP:
        case KEY_CTRL_R: edit_page_up(editor); break;
        case KEY_PGDN:
        case KEY_CTRL_C: edit_page_down(editor); break;
        case KEY_CTRL_PGUP: edit_goto_top(editor); break;
        case KEY_CTRL_PGDN: edit_goto_bottom(editor); break;
        case KEY_CTRL_LEFT: edit_word_left(editor); break;
        case KEY_CTRL_RIGHT: edit_word_right(editor); break;
        case KEY_CTRL_W: scroll_back(editor); break;
        case KEY_CTRL_Z: scroll_forward(editor); break;
        case KEY_TAB: jump_to_bracket(editor); break;
        default:
            if (v.edit_mode) edit_key(v, key);
            break;
        }
    }
}
