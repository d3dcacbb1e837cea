// The readme viewer lvxview: start-up and colour schemes, the welcome
// topic and status lines, nested topic menus with their search commands,
// the input box, the About box, the topic window, printing and saving.
#pragma once

#include <cstdint>

#include "console/edit_record.h"
#include "console/win.h"
#include "core/list.h"
#include "viewer/doc_reader.h"
#include "console/field.h"
#include "console/menu.h"
#include "console/pick.h"

constexpr int VIEW_PATTERN_SIZE = 70;
constexpr int16_t VIEW_PATTERN_MAX = 64;  // characters typed into the search prompt
constexpr int16_t VIEW_FILE_NAME_MAX = 64;
constexpr int16_t VIEW_FIELD_FILE_NAME = 0x40;  // input box type: a file name

extern int16_t view_menu_depth;            // +2 per open submenu level
extern char view_pattern[VIEW_PATTERN_SIZE];  // the topic-search pattern
extern WinTemplate view_menu_window;
extern WinTemplate view_topic_window;
extern WinTemplate view_about_window;
extern WinTemplate view_input_window;
extern FieldDef view_input_field;
extern PickerDef view_menu_picker;
extern uint16_t view_popup_flags;
extern MenuItem view_search_items[2];
extern MenuDef view_search_menu;
extern EditRecord view_editor_template;
extern MenuItem view_options_items[5];
extern MenuDef view_options_menu;

// Print settings kept for the whole run.
extern int16_t view_print_port;        // 0 = LPT1
extern int16_t view_print_ps_choice;  // 1 = PostScript
extern const char* view_font_name;     // "Courier"
extern int16_t view_page_lines;        // 66

// Exit status when the program file cannot be opened or holds no document.
constexpr int VIEW_EXIT_NO_DOCUMENT = 1;

// The program: returns the exit status (0 at a normal end).
int view_main(int argc, char** argv);
void view_choose_colours();
void view_draw_status_lines(int16_t group);
void view_popup_topic(int16_t group);
void view_run_menu(int16_t group, const char* title);
const char* view_format_menu_item(ListHeader* list, ListNode* node, int16_t row_flags);
int16_t view_menu_key(int16_t key, int16_t row, PickerDef* picker, ListNode** current);
int16_t view_input_box(char* buffer, const char* title, int16_t field_type, int16_t max_length, int16_t confirm);
uint16_t view_about_hook(uint16_t key);

// The topic window: 0 after Esc or Enter, KEY_F7 for a new search, KEY_F8
// when no further occurrence of the pattern is in the text.
int16_t view_show_topic(EditRecord* editor, const TopicRecord* record, const char* pattern, int16_t from_menu);

void view_print_dialog(EditRecord* editor);
void view_print_plain(EditRecord* editor, int16_t port);
void view_print_postscript(EditRecord* editor, int16_t port);
void view_save_to_file(EditRecord* editor);
