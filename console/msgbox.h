// Message boxes built line by line in a list and shown centred on the
// screen, and the small yes/no, quit-confirmation and accept-data prompts.
#pragma once

#include <cstdint>

#include "core/list.h"

// One line of a message box; attr is a print request of the console library.
struct MsgLine {
    char* text;
    int16_t attr;
};

constexpr int16_t MSGBOX_STATIC = 0x4000;  // the box must not free the text
constexpr int16_t MSGBOX_DEFAULT_MARGIN = 6;
// Box types: low nibble the colour scheme, 0x20 two rows for the continuation
// text, high nibble the ending.
constexpr int16_t MSGBOX_CONTINUATION_ROWS = 0x20;
constexpr int16_t MSGBOX_YES_NO = 0x10;
constexpr int16_t MSGBOX_STAY_OPEN = 0x40;
extern const char* const MSGBOX_CONTINUE_TEXT;  // "(press any key to continue)"

void msgbox_init(ListHeader* list);
void msgbox_add(ListHeader* list, int16_t attr, const char* text);
void msgbox_addf(ListHeader* list, int16_t attr, const char* format, ...) __attribute__((format(printf, 3, 4)));
void msgbox_add_lines(ListHeader* list, int16_t attr, const char* const lines[]);
// 1 yes / 0 no for a yes/no box, else 0. Empties the list.
int16_t msgbox_show(ListHeader* list, const char* title, int16_t type, int16_t margin);
void msgbox_show_lines(const char* const lines[], const char* title, int16_t type);
void msgbox_error_beep();
int16_t msgbox_yes_no(char default_key);
int16_t msgbox_confirm_quit();
int16_t msgbox_accept_data(int16_t x, int16_t y, char default_key);
