// The single-line input field: a text edited in place inside the current
// console window, with horizontal scrolling, scroll marks, insert and
// overwrite modes, word movement, input filters and a value converter.
#pragma once

#include <cstdint>

struct FieldDef;

// Field types (other bits are the caller's own).
constexpr int16_t FIELD_DIGITS = 0x01;  // digits and one leading '-'; the value is an int16
constexpr int16_t FIELD_YES_NO = 0x08;  // the value is a char flag shown as the yes or no letter
constexpr int16_t FIELD_UPPER = 0x80;   // typed letters upper-cased
// Display flags.
constexpr int16_t FIELD_APPEND = 0x0002;       // typing never clears the old text
constexpr int16_t FIELD_HIDDEN = 0x0004;       // each character shown as character 7
constexpr int16_t FIELD_MODIFIED = 0x0100;     // set by deletions and clearing
constexpr int16_t FIELD_NO_MARKS = 0x0800;     // no scroll marks
constexpr int16_t FIELD_CLEAR_FIRST = 0x1000;  // the next typed character replaces the text
constexpr int16_t FIELD_KEEP = 0x2000;         // keep length, cursor and scroll from the last call

constexpr int FIELD_TEXT_SIZE = 256;  // the field's text buffer

// store 0: variable -> text; store 1: text -> variable.
using FieldConverter = void (*)(FieldDef* field, void* variable, char* text, int16_t store);
using FieldKeySource = int16_t (*)(FieldDef* field, char* text);

struct FieldDef {
    uint8_t x, y;              // window position of the first cell
    uint8_t width;             // the field shows width + 1 cells
    uint8_t max_length;        // most characters of the text
    uint8_t cursor;            // cursor index in the text
    uint8_t edit_attr;         // 0: win_attr_bright
    uint8_t normal_attr;       // 0: field_default_attr
    int16_t type;              // FIELD_ type bits
    int16_t flags;             // FIELD_ display flags
    FieldConverter converter;  // null: field_convert
    FieldKeySource key_source; // null: field_key_hook, else kbd_getkey
    uint8_t length;            // text length
    uint8_t scroll;            // index of the first visible character
};

extern int16_t field_insert_mode;      // 1 insert, 0 overwrite; Ins toggles it for all fields
extern int16_t field_changed;          // set when editing starts and by every change
extern FieldKeySource field_key_hook;  // key source of fields without one
extern uint8_t field_default_attr;     // 7
extern const char* field_word_delims;  // " .,@:;"
extern int16_t field_display_only;     // set while field_show draws

uint16_t field_edit(FieldDef* field, void* variable);
void field_show(FieldDef* field, void* variable);
uint16_t field_getkey(FieldDef* field, char* text);
void field_convert(FieldDef* field, void* variable, char* text, int16_t store);
void field_draw(FieldDef* field, char* text, int16_t cursor_only, int16_t attribute);
int16_t field_insert_char(FieldDef* field, char* text, char c);
int16_t field_delete_char(FieldDef* field, char* text);
void field_form_nav(int16_t key, int16_t* index, int16_t count);
char field_compose_accent(char base, char accent);
