// The console library's multi-line text editor and viewer control: its
// record, its line storage (one inline list node per line), loading and
// saving, the display with cursor moves and Shift marking, and the editing
// operations.
//
// Two builds come from the edit_*.cpp sources:
// - the library's own build (no definition): a 523-byte edit buffer and a
//   5000-byte heap floor for file loading;
// - the readme viewer's build (EDIT_LVXVIEW_BUILD): a 519-byte buffer, a
//   3000-byte heap floor, and word moves that draw only once at their end.
// Both compile against the DOS programs' list header (LIST_DOS_BUILD).
#pragma once

#include <cstdint>

#include "core/list.h"

// Bits of EditRecord::flags.
constexpr uint8_t EDIT_FROM_FILE = 1;     // source names a file (else it is the text)
constexpr uint8_t EDIT_MISSING_OK = 2;    // a missing file loads as one empty line
constexpr uint8_t EDIT_FREE_SOURCE = 4;   // the source string is freed by the load; save allocates a new one

// Bits of EditRecord::options and EditRecord::marking.
constexpr uint8_t EDIT_OPT_PLAIN = 0x80;  // draw with the plain writer (display codes shown as glyphs)
constexpr uint8_t EDIT_MARKING = 0x80;    // a Shift-marked block is being extended

// EditRecord::display given before loading: load without drawing.
constexpr uint8_t EDIT_LOAD_QUIET = 0xFF;

// Values of EditRecord::error (list errors are copied from list_error as they are).
constexpr int16_t EDIT_ERR_FILE = 1;
constexpr int16_t EDIT_ERR_MEMORY = 2;

#ifdef EDIT_LVXVIEW_BUILD
constexpr int16_t EDIT_BUFFER_SIZE = 519;
constexpr int32_t EDIT_MIN_HEAP = 3000;
#else
constexpr int16_t EDIT_BUFFER_SIZE = 523;
constexpr int32_t EDIT_MIN_HEAP = 5000;
#endif
// The longest line the edit buffer holds (its last byte is the NUL).
constexpr int16_t EDIT_LINE_MAX = EDIT_BUFFER_SIZE - 1;
// The longest line a load collects; a longer one goes on in the next line.
constexpr int16_t EDIT_LOAD_LINE_MAX = 250;
// The longest text edit_append_line and edit_insert_line take; longer is cut.
constexpr int16_t EDIT_ADD_LINE_MAX = 255;
// The most text bytes edit_save writes into a string.
constexpr int32_t EDIT_MAX_MEMORY_TEXT = 65280;

// Update modes of edit_update.
constexpr int16_t EDIT_UPDATE_CURSOR = 0;  // the cursor moved within the line
constexpr int16_t EDIT_UPDATE_LINE = 1;    // the current line changed
constexpr int16_t EDIT_UPDATE_ALL = 2;     // everything may have changed

// Reason given to the line hook before a row's text is drawn in its normal attribute.
constexpr int16_t EDIT_HOOK_DRAW_ROW = 1;

// The inline data of one line node: this header, then the text and its NUL.
// A node holds exactly length + 1 text bytes; length is what the editor
// believes the node can hold.
struct EditLine {
    int16_t number;  // 1-based, assigned by edit_renumber
    int16_t length;  // characters of the text
};

struct EditRecord;
using EditLineHook = void (*)(int16_t reason, EditRecord* rec, const char* text, int16_t* attr);

struct EditRecord {
    // --- set by the client before edit_load ---
    char* source;           // file name (EDIT_FROM_FILE) or text; edit_save's new string with EDIT_FREE_SOURCE
    int32_t source_size;    // bytes at source that edit_save may fill when it writes into the caller's string
    int16_t x, y;           // window position of the text area's top-left cell
    int16_t width;          // the area shows width + 1 columns
    int16_t height;         // rows of the area
    int16_t wrap;           // typing into a line this long or longer wraps it; at least 1
    int16_t max_lines;      // line limit, 0 = none
    int32_t max_chars;      // character limit, 0 = none
    uint8_t attr;           // text attribute request (0 = the last print attribute)
    uint8_t insert;         // nonzero: insert mode, 0: overwrite mode
    uint8_t flags;          // EDIT_FROM_FILE, EDIT_MISSING_OK, EDIT_FREE_SOURCE
    uint8_t options;        // EDIT_OPT_PLAIN
    uint8_t tab_size;       // tab stop distance; 0 is taken as 4 at load
    // --- the control's state ---
    uint8_t marking;        // EDIT_MARKING while a Shift block grows
    int16_t anchor_line;    // line where the block was started; 0 = no block
    int16_t anchor_column;  // column where the block was started
    ListHeader lines;       // inline nodes, one EditLine each
    ListNode* current;      // the current line's node
    char* buffer;           // the edit buffer, EDIT_BUFFER_SIZE bytes; the current line's text
    int16_t row;            // screen row of the current line in the area, 0..height - 1
    int16_t column;         // cursor column in the current line, 0-based
    int16_t error;          // 0, EDIT_ERR_FILE, EDIT_ERR_MEMORY or a list error
    uint8_t view_columns;   // width + 1, the columns drawn
    int16_t scroll;         // first shown column (16 bits: joined lines outgrow 255 columns)
    uint8_t dirty;          // the buffer differs from the current line's node
    uint8_t display;        // 0 = screen updates off; EDIT_LOAD_QUIET before loading = load quietly
    int32_t chars;          // characters of the text (sum of line lengths at the last renumbering)
    int16_t line_count;     // number of lines
    int16_t block_start_line, block_start_column;  // ordered block bounds (edit_block_bounds)
    int16_t block_end_line, block_end_column;
    int16_t longest;        // longest line loaded or added
    uint8_t modified;       // changed since loaded or saved
    EditLineHook line_hook; // optional; called before a row is drawn
};

// When nonzero, trailing blanks are trimmed from lines as the cursor leaves
// them and when saving. Nothing in the suite sets it.
extern int16_t edit_trim_enabled;

// Free heap in bytes as file loading sees it. The host's heap has no fixed
// floor, so without a probe this reports plenty; tests install a probe.
using EditHeapProbe = int32_t (*)();
extern EditHeapProbe edit_heap_probe;

// Line node access.
inline EditLine* edit_line(ListNode* node) { return static_cast<EditLine*>(list_inline_bytes(node)); }
inline char* edit_line_text(ListNode* node) { return reinterpret_cast<char*>(edit_line(node) + 1); }

// --- model, load and save ---
void edit_load(EditRecord* rec);
int16_t edit_free(EditRecord* rec);
void edit_save(EditRecord* rec);
void edit_test_load(EditRecord* rec);
void edit_store_buffer_line(EditRecord* rec, int16_t end);
int16_t edit_append_line(EditRecord* rec, const char* text);
int16_t edit_insert_line(EditRecord* rec, const char* text, int16_t n);
void edit_renumber(EditRecord* rec);
// 1 when the buffer is in its node (or was not dirty), 0 when a larger node
// could not be had (the buffer then stays dirty and error says why).
int16_t edit_commit_line(EditRecord* rec);
ListNode* edit_resize_line(EditRecord* rec, ListNode* node, int16_t size);
int16_t edit_trim_blanks(char* text);
void edit_trim_current(EditRecord* rec);
void edit_set_display(EditRecord* rec, int16_t on);
int16_t edit_is_blank(int16_t c);
void edit_nop();

// --- display, cursor and marking ---
void edit_update(EditRecord* rec, int16_t mode);
void edit_redraw(EditRecord* rec, int16_t s);
void edit_redraw_line(EditRecord* rec, int16_t s);
void edit_draw_block_part(EditRecord* rec, int16_t s);
void edit_block_bounds(EditRecord* rec);
int16_t edit_line_down(EditRecord* rec);
int16_t edit_line_up(EditRecord* rec);
int16_t edit_cursor_left(EditRecord* rec, int16_t track);
int16_t edit_cursor_right(EditRecord* rec, int16_t track);
int16_t edit_key_left(EditRecord* rec);
int16_t edit_key_right(EditRecord* rec);
int16_t edit_key_down(EditRecord* rec);
int16_t edit_key_up(EditRecord* rec);
void edit_page_down(EditRecord* rec);
void edit_page_up(EditRecord* rec);
void edit_goto_top(EditRecord* rec);
void edit_goto_bottom(EditRecord* rec);
void edit_line_home(EditRecord* rec);
void edit_line_end(EditRecord* rec);
int16_t edit_goto_line(EditRecord* rec, int16_t n);
int16_t edit_word_left(EditRecord* rec);
int16_t edit_word_right(EditRecord* rec);
int16_t edit_char_at_cursor(EditRecord* rec);
void edit_track_shift(EditRecord* rec);

// --- editing operations ---
// Words are broken after these characters when a line wraps: TAB, blank, "-".
extern const char edit_wrap_breaks[];
void edit_insert_char(EditRecord* rec, char ch);
int16_t edit_delete_char(EditRecord* rec);
int16_t edit_backspace(EditRecord* rec);
void edit_split_line(EditRecord* rec);
void edit_delete_line(EditRecord* rec);
// The text of line n from column: with length nonzero copied into out (at
// most length - 1 characters) and out returned; with length 0 a new heap
// copy that the caller frees. NULL when the line does not exist.
char* edit_get_line_text(EditRecord* rec, char* out, int16_t n, int16_t column, int16_t length);
