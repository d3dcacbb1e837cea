// Message boxes and prompts.
#include "console/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/kbd.h"
#include "console/win.h"

// Message boxes are built in a list of MsgLine entries: msgbox_init comes first, the add functions
// append lines, and msgbox_show measures them, opens a centred window, prints them and empties the
// list. Texts added by msgbox_add and msgbox_addf are heap copies that the box frees, while those
// from msgbox_add_lines stay with the caller, told apart by MSGBOX_STATIC in each line's attr. The
// yes/no question is read by msgbox_yes_no at the cursor of the top window, so a prompt must be
// printed just before it is called.
const char* const MSGBOX_CONTINUE_TEXT = "(press any key to continue)";

namespace {

// msgbox_show works on a copy of this, so its values carry over from box to box; on a mono screen
// its flags and attr are used as they stand.
WinTemplate g_box_window = {1, 1, 10, 5, 7, 7, ' ', 1};

MsgLine* line_of(ListNode* node) { return static_cast<MsgLine*>(node->data); }

// Takes over the text: if the list refuses the line, a heap copy is freed here, since free_lines
// would never see it.
void append_line(ListHeader* list, char* text, int16_t attr) {
    MsgLine line{text, attr};
    if (!list_append(list, &line) && !(attr & MSGBOX_STATIC)) std::free(text);
}

void free_lines(ListHeader* list) {
    // The texts go first because their pointers are held in the nodes that list_clear removes.
    for (ListNode* n = list->head; n != nullptr; n = n->next)
        if (!(line_of(n)->attr & MSGBOX_STATIC)) std::free(line_of(n)->text);
    list_clear(list);
}

// Colour schemes by the low nibble of the box type: frame (with the shadow), text.
void scheme(int16_t type, uint16_t* flags, uint8_t* attr) {
    switch (type & 0x0F) {
    case 1: *flags = WIN_SHADOW | 0x4E; *attr = 0x47; break;
    case 2: *flags = WIN_SHADOW | 0x5E; *attr = 0x57; break;
    default: *flags = WIN_SHADOW | 0x1E; *attr = 0x17; break;
    }
}

}  // namespace

void msgbox_init(ListHeader* list) { list_init(list, int16_t(sizeof(MsgLine)), LIST_MODE_COPY, 0); }

void msgbox_add(ListHeader* list, int16_t attr, const char* text) {
    size_t len = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (copy == nullptr) return;  // the box simply lacks the line
    std::memcpy(copy, text, len + 1);
    // A MSGBOX_STATIC bit from the caller is stripped, or the copy made here would never be freed.
    append_line(list, copy, int16_t(attr & ~MSGBOX_STATIC));
}

void msgbox_addf(ListHeader* list, int16_t attr, const char* format, ...) {
    char buffer[80];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 79 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    msgbox_add(list, attr, buffer);
}

void msgbox_add_lines(ListHeader* list, int16_t attr, const char* const lines[]) {
    // The array ends with a null pointer. The cast is harmless because the static bit keeps
    // free_lines off these strings, but they must live until the box has been shown.
    for (int i = 0; lines[i] != nullptr; ++i) append_line(list, const_cast<char*>(lines[i]), int16_t(attr | MSGBOX_STATIC));
}

int16_t msgbox_show(ListHeader* list, const char* title, int16_t type, int16_t margin) {
    if (list->count == 0) return 0;
    int16_t n = int16_t(list->count);
    int16_t widest = 0;
    for (ListNode* node = list->head; node != nullptr; node = node->next) {
        int16_t len = vid_coded_length(line_of(node)->text);
        if (len > widest) widest = len;
    }
    // Text starts on row 2, so three lines take rows 2 to 4 of a height of 7; with the
    // continuation rows the height is 9 and the key prompt goes on row 6.
    int16_t height = int16_t(n + 4);
    if (type & MSGBOX_CONTINUATION_ROWS) {
        height = int16_t(height + 2);
        int16_t len = vid_coded_length(MSGBOX_CONTINUE_TEXT);
        if (len > widest) widest = len;
    }
    int16_t width = int16_t(widest + 2 * margin);
    // Only the box is capped, not the lines: on 80 columns it is at most 76 wide.
    if (width > vid_columns - 4) width = int16_t(vid_columns - 4);

    WinTemplate box = g_box_window;
    if (!vid_mono) scheme(type, &box.flags, &box.attr);
    box.width = uint8_t(width);
    box.height = uint8_t(height);
    box.x = uint8_t((vid_columns - width - 1) / 2);
    box.y = uint8_t((vid_rows - height - 1) / 2);
    win_open_template(&box);
    if (title != nullptr) win_set_title(title);

    int16_t row = 2;
    for (ListNode* node = list->head; node != nullptr; node = node->next, ++row)
        win_print(margin, row, uint16_t(line_of(node)->attr & ~MSGBOX_STATIC), line_of(node)->text);
    // The lines are already on screen, so the list is empty and reusable before the wait for a
    // key, and also when the box stays open.
    free_lines(list);

    // The whole high nibble is compared, so MSGBOX_CONTINUATION_ROWS alone (0x20) takes the
    // default ending. After MSGBOX_STAY_OPEN the caller has to close the window.
    switch (type & 0xF0) {
    case MSGBOX_YES_NO: {
        int16_t answer = msgbox_yes_no(char(kbd_yes_key));
        win_close();
        return answer;
    }
    case MSGBOX_STAY_OPEN: return 0;
    default:
        win_print(1, int16_t(height - 3), uint16_t(win_attr_normal | WIN_ATTR_CENTRE), MSGBOX_CONTINUE_TEXT);
        kbd_getkey();
        win_close();
        return 0;
    }
}

void msgbox_show_lines(const char* const lines[], const char* title, int16_t type) {
    ListHeader list;
    msgbox_init(&list);
    msgbox_add_lines(&list, int16_t(win_attr_bright | WIN_ATTR_CENTRE), lines);
    msgbox_show(&list, title, type, MSGBOX_DEFAULT_MARGIN);
    list_clear(&list);
}

void msgbox_error_beep() {
    kbd_tone(5, 220);
    kbd_tone(5, 440);
}

int16_t msgbox_yes_no(char default_key) {
    // The cursor position is on the screen while win_printf and win_gotoxy work within the window,
    // hence the subtraction.
    const int16_t px = int16_t(vid_where_x() - win_top->x);
    const int16_t py = int16_t(vid_where_y() - win_top->y);
    int letter = uint8_t(default_key);
    for (;;) {
        win_printf(px, py, uint16_t(win_attr_normal), "[\1%c\1]", letter);
        win_gotoxy(int16_t(px + 1), py);
        int key = kbd_upcase(kbd_getkey());
        win_clear_eol(px, py, 3);
        if (key == kbd_yes_key) return 1;
        if (key == kbd_no_key) return 0;
        // Enter takes the letter shown; a default that is not the yes key counts as no. Keys not
        // tested here, Esc among them, just redraw the field.
        if (key == KEY_ENTER) return letter == kbd_yes_key ? 1 : 0;
        if (key == ' ') letter = letter == kbd_yes_key ? kbd_no_key : kbd_yes_key;
    }
}

int16_t msgbox_confirm_quit() {
    win_open(0, 0, 38, 7, uint16_t(WIN_CENTRED | uint8_t(win_attr_bright)), uint8_t(win_attr_normal), ' ');
    win_print(1, 2, uint16_t(win_attr_bright | WIN_ATTR_CENTRE), "<ESC>\1 key pressed:");
    win_print(1, 3, uint16_t(win_attr_normal | WIN_ATTR_CENTRE), "Please confirm cancel/quit");
    win_print(1, 4, uint16_t(win_attr_normal | WIN_ATTR_CENTRE), "(\1Y\1 or \1N\1) \20\20 ");
    int16_t answer = msgbox_yes_no(char(kbd_yes_key));
    win_close();
    return answer;
}

int16_t msgbox_accept_data(int16_t x, int16_t y, char default_key) {
    // Callers give 'Y' whatever the configured keys are; any other character, even 'y', makes no
    // the default.
    char letter = char(default_key == 'Y' ? kbd_yes_key : kbd_no_key);
    static const char PROMPT[] = "Accept this data?  ";
    // x and y count from inside the window on top at the call. The width is 19 prompt characters
    // plus 9 for the answer field and borders.
    win_open(int16_t(win_top->x + 1 + x), int16_t(win_top->y + 1 + y), int16_t(sizeof PROMPT - 1 + 9), 3,
             uint8_t(win_attr_bright), uint8_t(win_attr_normal), ' ');
    win_print(3, 1, uint16_t(win_attr_bright), PROMPT);
    int16_t answer = msgbox_yes_no(letter);
    win_close();
    return answer;
}
