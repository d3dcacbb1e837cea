// The single-line input field.
#include "console/field.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/kbd.h"
#include "console/win.h"
#include "console/msgbox.h"

// Edits one line of text in a local buffer and stores it in the caller's variable only when the
// edit ends with a key other than Esc. field_edit has the converter fill the buffer, then repeats:
// field_getkey fetches and filters a key, apply_key changes the text or cursor, field_draw scrolls
// and repaints. field_show does the same load and draw once, without keys. Cursor, length and
// scroll live in the FieldDef and so outlast the buffer, while insert mode and the change flag are
// globals shared by all fields. field_form_nav can turn the ending key into the next field number.
int16_t field_insert_mode = 1;
int16_t field_changed = 0;
FieldKeySource field_key_hook = nullptr;
uint8_t field_default_attr = 7;
const char* field_word_delims = " .,@:;";
int16_t field_display_only = 0;

namespace {

constexpr uint16_t KEY_LF = 10;
constexpr uint16_t KEY_CTRL_P = 16;
constexpr uint16_t KEY_CTRL_T = 20;
// Code page 437 draws this code as a bullet. Only the picture is replaced; the buffer keeps the
// real characters.
constexpr uint8_t HIDDEN_CHAR = 7;

// Accent composition: a base character and its accent/result pairs.
struct ComposeEntry {
    char base;
    const char* pairs;  // accent, result, accent, result, ...
};
// A hex escape takes in every hex digit after it, so a literal is split where the accent 'e'
// follows a code: \x85 directly before e would read as one longer escape. The lookup stops at the
// first entry with a matching base, so all pairs of a base belong in a single entry.
const ComposeEntry FIELD_COMPOSE[] = {
    {'a', "\"\x84^\x83o\x86`\x85" "e\x91'\xA0-\xA6"},
    {'A', "\"\x8Eo\x8F" "e\x92" "E\x92"},
    {'e', "\"\x89^\x88`\x8A'\x82"},
    {'E', "'\x90"},
    {'i', "\"\x8B^\x8C`\x8D'\xA1"},
    {'o', "\"\x94^\x93`\x95'\xA2-\xA7/\xED"},
    {'O', "\"\x99"},
    {'u', "\"\x81^\x96`\x97'\xA3"},
    {'U', "\"\x9A"},
    {'n', "~\xA4"},
    {'N', "~\xA5"},
    {'c', ",\x87"},
    {'C', ",\x80"},
    {'?', "?\xA8"},
    {'!', "!\xAD"},
    {'<', "<\xAE"},
    {'>', ">\xAF"},
};

bool is_delim(char c) { return c == '\0' || std::strchr(field_word_delims, c) != nullptr; }

// Writes one cell at a window position, in a resolved attribute.
void put_cell(int16_t px, int16_t py, uint8_t ch, uint8_t attr) {
    // Positions inside the window start at 1, hence the -1: with win_top->x at 10, px 3 lands on
    // screen column 12.
    vid_put_cell(int16_t(win_top->x + px - 1), int16_t(win_top->y + py - 1), win_effective_attr(attr), ch);
}

void blank_cells(int16_t px, int16_t py, int16_t n, uint8_t attr) {
    for (int16_t i = 0; i < n; ++i) put_cell(int16_t(px + i), py, ' ', attr);
}

// The visible part of the text (or bullets) from the first cell, padded with blanks.
void draw_text(const FieldDef* f, const char* text, int16_t from, int16_t cells, uint8_t attr) {
    for (int16_t i = 0; i < cells; ++i) {
        int16_t at = int16_t(from + i);
        uint8_t ch = ' ';
        // The length, not the terminator, decides where the blanks begin. With 10 cells and 4
        // characters, 6 blanks follow and wipe what a longer text left there.
        if (at < f->length) ch = (f->flags & FIELD_HIDDEN) ? HIDDEN_CHAR : uint8_t(text[at]);
        put_cell(int16_t(f->x + i), f->y, ch, attr);
    }
}

// The defaults are written into the FieldDef, so a later change of field_default_attr or
// win_attr_bright does not reach a field already used. Attribute 0 means unset and cannot be
// requested as a colour.
void set_defaults(FieldDef* f) {
    if (f->converter == nullptr) f->converter = field_convert;
    if (f->normal_attr == 0) f->normal_attr = field_default_attr;
    if (f->edit_attr == 0) f->edit_attr = uint8_t(win_attr_bright);
}

void clear_text(FieldDef* f, char* text) {
    std::memset(text, 0, FIELD_TEXT_SIZE - 1);
    f->length = f->cursor = f->scroll = 0;
}

// field_edit tests this before apply_key, so a key listed here can have no editing meaning; it is
// returned to the caller instead.
bool is_ending_key(uint16_t key) {
    return key == KEY_ENTER || key == KEY_LF || key == KEY_UP || key == KEY_PGUP || key == KEY_DOWN ||
           key == KEY_PGDN || key == KEY_ESC;
}

// Applies one editing key; true when the text changed.
bool apply_key(FieldDef* f, char* text, uint16_t key) {
    switch (key) {
    case KEY_LEFT:
        if (f->cursor > 0) --f->cursor;
        return false;
    case KEY_RIGHT:
        if (f->cursor < f->length) ++f->cursor;
        return false;
    case KEY_HOME: f->cursor = 0; return false;
    case KEY_END: f->cursor = f->length; return false;
    case KEY_CTRL_LEFT:
        // The first step leaves the start of the current word; the loop then runs back to the
        // start of the word before. In "ab cd" with the cursor at 3, it goes to 2 and then to 0.
        if (f->cursor > 0) --f->cursor;
        while (f->cursor > 0 && !is_delim(text[f->cursor - 1])) --f->cursor;
        return false;
    // Skips the rest of the word, then the delimiters after it: in "ab cd" the cursor goes from 0
    // to 2 and on to 3.
    case KEY_CTRL_RIGHT:
        while (f->cursor < f->length && !is_delim(text[f->cursor])) ++f->cursor;
        while (f->cursor < f->length && is_delim(text[f->cursor])) ++f->cursor;
        return false;
    case KEY_INS: field_insert_mode = field_insert_mode ? 0 : 1; return false;
    case KEY_DEL: return field_delete_char(f, text) != 0;
    case KEY_BS:
        // The cursor is unsigned, so stepping left from 0 would wrap to 255.
        if (f->cursor == 0) return false;
        --f->cursor;
        return field_delete_char(f, text) != 0;
    case KEY_CTRL_T: {
        bool changed = false;
        // The character under the cursor picks what goes: a run of word characters or a run of
        // delimiters. In "ab cd" at 0, the first press leaves " cd" and the second "cd".
        bool delims = is_delim(text[f->cursor]);
        while (f->cursor < f->length && is_delim(text[f->cursor]) == delims) changed |= field_delete_char(f, text) != 0;
        return changed;
    }
    case KEY_CTRL_END:
        // Zeroes up to the full FIELD_TEXT_SIZE, so the buffer passed in must really be that
        // large.
        std::memset(text + f->cursor, 0, size_t(FIELD_TEXT_SIZE - f->cursor));
        f->length = f->cursor;
        f->flags |= FIELD_MODIFIED;
        field_changed = 1;
        return true;
    case KEY_CTRL_HOME:
        clear_text(f, text);
        f->flags |= FIELD_MODIFIED;
        field_changed = 1;
        return true;
    // The next key is read straight from kbd_getkey, past the field's key source and type filters,
    // so a control character can be entered as text.
    case KEY_CTRL_P: return field_insert_char(f, text, char(kbd_getkey() & 0xFF)) != 0;
    default:
        if (key >= 32 && key <= 255) return field_insert_char(f, text, char(key)) != 0;
        return false;
    }
}

}  // namespace

uint16_t field_edit(FieldDef* f, void* variable) {
    set_defaults(f);
    char text[FIELD_TEXT_SIZE] = {};
    field_changed = 1;
    f->converter(f, variable, text, 0);
    // With FIELD_KEEP, length, cursor and scroll stay as the caller left them and must fit the
    // text just loaded.
    if (!(f->flags & FIELD_KEEP)) {
        f->length = uint8_t(std::strlen(text));
        f->cursor = f->scroll = 0;
        f->flags |= FIELD_CLEAR_FIRST;
    }
    field_draw(f, text, 0, f->edit_attr);
    uint16_t key;
    for (;;) {
        key = field_getkey(f, text);
        if (is_ending_key(key)) break;
        bool changed = apply_key(f, text, key);
        // Whatever the first key did, the chance to replace the old text ends here. An arrow key
        // first therefore keeps the text for editing.
        f->flags &= ~FIELD_CLEAR_FIRST;
        field_draw(f, text, changed ? 0 : 1, f->edit_attr);
    }
    f->flags &= ~FIELD_CLEAR_FIRST;
    if (key == KEY_ESC) {
        // Esc drops the edits by loading the variable again. The buffer is zeroed first so that
        // nothing typed remains behind a shorter value.
        std::memset(text, 0, sizeof text);
        f->converter(f, variable, text, 0);
        f->length = uint8_t(std::strlen(text));
    } else {
        f->converter(f, variable, text, 1);
    }
    // Covers the text cells and the mark on either side: width 9 means 10 cells plus 2 marks, 12
    // in all, starting one column left of the field.
    blank_cells(int16_t(f->x - 1), f->y, int16_t(f->width + 3), f->normal_attr);
    draw_text(f, text, 0, int16_t(f->width + 1), f->normal_attr);
    return key;
}

void field_show(FieldDef* f, void* variable) {
    set_defaults(f);
    char text[FIELD_TEXT_SIZE] = {};
    f->converter(f, variable, text, 0);
    if (!(f->flags & FIELD_KEEP)) {
        f->length = uint8_t(std::strlen(text));
        f->cursor = f->scroll = 0;
    }
    // While this is set, field_draw paints blanks for the marks and leaves the window's cursor
    // position alone. It is reset at once because field_edit uses the same drawing code.
    field_display_only = 1;
    field_draw(f, text, 0, f->normal_attr);
    field_display_only = 0;
}

uint16_t field_getkey(FieldDef* f, char* text) {
    for (;;) {
        uint16_t key;
        // The field's own source wins over the global hook, and the keyboard comes last. The cast
        // restores codes above 7FFFh, which are negative as int16_t.
        if (f->key_source != nullptr) key = uint16_t(f->key_source(f, text));
        else if (field_key_hook != nullptr) key = uint16_t(field_key_hook(f, text));
        else key = kbd_getkey();
        // Control and extended keys skip the type filters, so editing and ending keys work in
        // every kind of field. Rejected characters loop for another key without returning.
        if (key < 32 || key > 255) return key;
        if (f->type & FIELD_UPPER) key = uint16_t(kbd_upcase(key));
        if (f->type & FIELD_DIGITS) {
            if (key == '-' && f->cursor == 0 && text[0] != '-') return key;
            if (key >= '0' && key <= '9') return key;
            continue;
        }
        if (f->type & FIELD_YES_NO) {
            key = uint16_t(kbd_upcase(key));
            if (key == uint16_t(kbd_yes_key) || key == uint16_t(kbd_no_key)) {
                // Emptying the text first lets the new letter go in at index 0; otherwise the
                // one-character limit would refuse it.
                std::memset(text, 0, FIELD_TEXT_SIZE - 1);
                f->length = f->cursor = 0;
                return key;
            }
            continue;
        }
        return key;
    }
}

void field_convert(FieldDef* f, void* variable, char* text, int16_t store) {
    if (f->type & FIELD_DIGITS) {
        int16_t* value = static_cast<int16_t*>(variable);
        // Text without digits, such as an empty field or a lone '-', stores 0.
        if (store) *value = int16_t(std::atoi(text));
        else std::snprintf(text, FIELD_TEXT_SIZE, "%d", *value);
    } else if (f->type & FIELD_YES_NO) {
        char* flag = static_cast<char*>(variable);
        if (store) {
            *flag = (uint8_t(text[0]) == uint8_t(kbd_yes_key)) ? 1 : 0;
        } else {
            text[0] = char(*flag ? kbd_yes_key : kbd_no_key);
            text[1] = '\0';
            // The field is sized here as well, so the converter has to run before the first draw.
            f->max_length = 1;
            f->width = 1;
        }
    } else {
        char* value = static_cast<char*>(variable);
        const char* from = store ? text : value;
        char* to = store ? value : text;
        size_t n = 0;
        // The terminator is written after at most max_length characters, so the caller's variable
        // needs max_length + 1 bytes.
        while (n < f->max_length && from[n] != '\0') {
            to[n] = from[n];
            ++n;
        }
        to[n] = '\0';
    }
}

void field_draw(FieldDef* f, char* text, int16_t cursor_only, int16_t attribute) {
    bool forced = false;
    if (f->cursor < f->scroll) {
        f->scroll = f->cursor;
        forced = true;
    } else if (f->cursor > f->scroll + f->width) {
        // Scrolls just far enough to put the cursor in the last cell. With width 9 and scroll 0,
        // cursor 10 gives scroll 1, and cells show characters 1 to 10.
        f->scroll = uint8_t(f->cursor - f->width);
        forced = true;
    }
    // A cursor-only call still repaints when the scroll moved, since every visible character has
    // then shifted.
    if (!cursor_only || forced) {
        vid_show_cursor(0);
        draw_text(f, text, f->scroll, int16_t(f->width + 1), uint8_t(attribute));
        vid_show_cursor(1);
        if (!(f->flags & FIELD_NO_MARKS)) {
            uint8_t left = field_display_only ? ' ' : f->scroll > 0 ? 0x11 : '[';
            uint8_t right = field_display_only ? ' ' : (f->length - f->scroll > f->width) ? 0x10 : ']';
            put_cell(int16_t(f->x - 1), f->y, left, f->normal_attr);
            put_cell(int16_t(f->x + f->width + 1), f->y, right, f->normal_attr);
        }
    }
    if (!field_display_only) win_gotoxy(int16_t(f->x + f->cursor - f->scroll), f->y);
}

int16_t field_insert_char(FieldDef* f, char* text, char c) {
    if (c == '\0') return 0;  // a NUL would cut the text short
    // Clearing comes before the limit check, so typing can replace a text that is already full.
    if ((f->flags & FIELD_CLEAR_FIRST) && !(f->flags & FIELD_APPEND)) {
        clear_text(f, text);
        f->flags &= ~FIELD_CLEAR_FIRST;
    }
    const int limit = f->max_length < FIELD_TEXT_SIZE - 1 ? f->max_length : FIELD_TEXT_SIZE - 1;
    if (f->cursor >= f->length) {
        if (f->length >= limit) {
            msgbox_error_beep();
            return 0;
        }
        text[f->cursor] = c;
        ++f->cursor;
        ++f->length;
        text[f->length] = '\0';
    } else if (field_insert_mode) {
        if (f->length >= limit) {
            msgbox_error_beep();
            return 0;
        }
        // The extra byte carries the terminator along. For "abc" with the cursor at 1, 3 bytes
        // move: b, c and the NUL.
        std::memmove(text + f->cursor + 1, text + f->cursor, size_t(f->length - f->cursor + 1));
        text[f->cursor] = c;
        ++f->cursor;
        ++f->length;
    } else {
        // Overwriting leaves the length alone, so a full field still accepts it.
        text[f->cursor] = c;
        ++f->cursor;
    }
    field_changed = 1;
    return 1;
}

int16_t field_delete_char(FieldDef* f, char* text) {
    if (f->cursor >= f->length) return 0;
    // Moves the tail with its terminator, so the text stays ended without a separate write.
    std::memmove(text + f->cursor, text + f->cursor + 1, size_t(f->length - f->cursor));
    --f->length;
    field_changed = 1;
    f->flags |= FIELD_MODIFIED;
    return 1;
}

// Fields count from 1. With count 5, line feed gives 5, PgDn 4 and a confirmed Esc 6, one past the
// end; Enter, Down and unlisted keys advance by one.
void field_form_nav(int16_t key, int16_t* index, int16_t count) {
    const uint16_t k = uint16_t(key);
    if (k == 0xFFFF) return;
    if (k == KEY_LF) {
        *index = count;
    } else if (k == KEY_ESC) {
        if ((*index == 1 && field_changed == 0) || msgbox_confirm_quit()) *index = int16_t(count + 1);
    } else if (k == KEY_UP) {
        if (*index > 1) --*index;
    } else if (k == KEY_PGUP) {
        *index = 1;
    } else if (k == KEY_PGDN) {
        *index = int16_t(count - 1 < 1 ? 1 : count - 1);
    } else {
        ++*index;
    }
}

char field_compose_accent(char base, char accent) {
    for (const ComposeEntry& entry : FIELD_COMPOSE) {
        if (entry.base != base) continue;
        // Steps over accent and result together, so a result byte is never compared as an accent.
        // A return of 0 means no such combination.
        for (const char* p = entry.pairs; p[0] != '\0' && p[1] != '\0'; p += 2)
            if (p[0] == accent) return p[1];
        return 0;
    }
    return 0;
}
