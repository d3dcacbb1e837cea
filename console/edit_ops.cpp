// The editor control's editing operations: typing with word wrap at the wrap
// column, deleting and joining, backspace, splitting and deleting lines, and
// reading the text of any line.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/edit_record.h"

const char edit_wrap_breaks[] = "\t -";

namespace {

int16_t buffer_length(const EditRecord* rec) { return static_cast<int16_t>(strnlen(rec->buffer, EDIT_LINE_MAX)); }

void fetch_line(EditRecord* rec, ListNode* node) {
    rec->current = node;
    const char* text = edit_line_text(node);
    std::size_t n = strnlen(text, EDIT_LINE_MAX);
    std::memcpy(rec->buffer, text, n);
    rec->buffer[n] = '\0';
}

// The bytes of a new line node holding text.
std::vector<char> line_bytes(const std::string& text) {
    std::vector<char> bytes(sizeof(EditLine) + text.size() + 1, '\0');
    EditLine header{0, static_cast<int16_t>(text.size())};
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, text.data(), text.size());
    return bytes;
}

// A new line before `position` (or at the end when it is null); null with
// the list's error in the record when no node could be had.
ListNode* add_line(EditRecord* rec, ListNode* position, const std::string& text) {
    std::vector<char> bytes = line_bytes(text);
    const auto size = static_cast<int16_t>(bytes.size());
    ListNode* node = nullptr;
    if (position)
        node = list_insert_before_sized(&rec->lines, position, bytes.data(), size);
    else if (list_append_sized(&rec->lines, bytes.data(), size))
        node = rec->lines.tail;
    if (!node) {
        rec->error = list_error;
        return nullptr;
    }
    ++rec->line_count;
    return node;
}

// Puts a node's text in place, resizing the node when it is too small.
ListNode* set_line_text(EditRecord* rec, ListNode* node, const std::string& text) {
    const auto n = static_cast<int16_t>(text.size());
    if (n > edit_line(node)->length) {
        node = edit_resize_line(rec, node, n);
        if (!node) return nullptr;
    }
    std::memcpy(edit_line_text(node), text.data(), text.size());
    edit_line_text(node)[n] = '\0';
    edit_line(node)->length = n;
    return node;
}

// Puts the tail cut from the current line at the start of the next line
// when it fits there, else in a new line after the current one.
bool carry_tail(EditRecord* rec, const std::string& tail) {
    ListNode* next = rec->current->next;
    if (next && edit_line(next)->length == 0) {
        // An empty next line is a paragraph break: it stays, and the tail goes in a new line before it.
        next = add_line(rec, next, std::string());
        if (!next) return false;
    }
    if (!next) return add_line(rec, nullptr, tail) != nullptr;
    const std::string next_text(edit_line_text(next));
    const int16_t next_len = edit_line(next)->length;
    if (next_len < rec->wrap && static_cast<int>(tail.size()) < rec->wrap - next_len) {
        std::string joined = tail;
        if (!tail.empty() && tail.back() != ' ' && !next_text.empty() && next_text.front() != ' ') joined += ' ';
        joined += next_text;
        return set_line_text(rec, next, joined) != nullptr;
    }
    return add_line(rec, next, tail) != nullptr;
}

// Breaks the current line (n characters, n >= wrap) after its last TAB,
// blank or hyphen before the wrap column and carries the tail over to the
// next line. false when the line cannot be broken (the character typed is
// then refused).
bool wrap_line(EditRecord* rec, int16_t n) {
    if (rec->max_lines != 0 && rec->line_count >= rec->max_lines) return false;
    int16_t b = 0;
    for (int16_t i = static_cast<int16_t>(std::min<int>(rec->wrap - 1, n - 1)); i >= 1; --i) {
        if (std::strchr(edit_wrap_breaks, rec->buffer[i]) && rec->buffer[i] != '\0') {
            b = i;
            break;
        }
    }
    if (b == 0) return false;

    const std::string whole(rec->buffer);
    const std::string tail(rec->buffer + b + 1);
    rec->buffer[b + 1] = '\0';
    rec->dirty = 1;
    if (!edit_commit_line(rec)) {
        std::memcpy(rec->buffer, whole.c_str(), whole.size() + 1);
        return false;
    }
    if (!carry_tail(rec, tail)) {
        // No line could take the tail: the line gets it back rather than lose it.
        std::memcpy(rec->buffer, whole.c_str(), whole.size() + 1);
        rec->dirty = 1;
        return false;
    }

    if (rec->column >= b + 1) {
        // The cursor follows its text to the next line.
        const auto column = static_cast<int16_t>(rec->column - (b + 1));
        edit_line_down(rec);
        rec->column = column;
    }
    edit_renumber(rec);
    edit_update(rec, EDIT_UPDATE_ALL);
    return true;
}

}  // namespace

void edit_insert_char(EditRecord* rec, char ch) {
    if (rec->max_chars != 0 && rec->chars >= rec->max_chars + rec->line_count) return;
    int16_t n = buffer_length(rec);
    // The buffer must keep room for the padding, the character and the NUL.
    if (rec->column >= EDIT_LINE_MAX || (ch != '\0' && n >= EDIT_LINE_MAX)) return;
    if (rec->column > n) {
        std::memset(rec->buffer + n, ' ', static_cast<std::size_t>(rec->column - n));
        rec->buffer[rec->column] = '\0';
        n = rec->column;
        rec->dirty = 1;
    }
    if (n >= rec->wrap && !wrap_line(rec, n)) return;  // refused: nothing typed
    if (ch != '\0') {
        n = buffer_length(rec);
        if (n >= EDIT_LINE_MAX) return;
        if (rec->column >= n) {
            rec->buffer[n] = ch;
            rec->buffer[n + 1] = '\0';
        } else if (rec->insert) {
            std::memmove(rec->buffer + rec->column + 1, rec->buffer + rec->column,
                         static_cast<std::size_t>(n - rec->column + 1));
            rec->buffer[rec->column] = ch;
        } else {
            rec->buffer[rec->column] = ch;
        }
        ++rec->column;
        rec->dirty = 1;
        ++rec->chars;
    }
    edit_update(rec, EDIT_UPDATE_LINE);
}

int16_t edit_delete_char(EditRecord* rec) {
    const int16_t n = buffer_length(rec);
    if (rec->column < n) {
        std::memmove(rec->buffer + rec->column, rec->buffer + rec->column + 1, static_cast<std::size_t>(n - rec->column));
        --rec->chars;
        rec->dirty = 1;
        edit_update(rec, EDIT_UPDATE_LINE);
        return 1;
    }
    ListNode* next = rec->current->next;
    if (!next) return 0;
    const char* next_text = edit_line_text(next);
    const auto next_len = static_cast<int16_t>(std::strlen(next_text));
    // A join that would outgrow the edit buffer is refused; both lines stay.
    if (n + next_len > EDIT_LINE_MAX) return 0;
    std::memcpy(rec->buffer + n, next_text, static_cast<std::size_t>(next_len) + 1);
    rec->dirty = 1;
    list_remove(&rec->lines, next);
    --rec->line_count;
    edit_renumber(rec);
    edit_insert_char(rec, '\0');
    rec->dirty = 1;
    edit_update(rec, EDIT_UPDATE_ALL);
    return 1;
}

int16_t edit_backspace(EditRecord* rec) {
    if (!edit_cursor_left(rec, 0)) return 0;
    edit_delete_char(rec);
    return 1;
}

void edit_split_line(EditRecord* rec) {
    if (rec->max_lines != 0 && rec->line_count >= rec->max_lines) return;
    const int16_t b = rec->column;
    // Committed first: a commit may give the line a new node.
    if (!edit_commit_line(rec)) return;
    ListNode* old = rec->current;
    if (old->next) {
        if (!edit_line_down(rec)) return;
        ListNode* fresh = add_line(rec, rec->current, std::string());
        if (!fresh) return;
        rec->current = fresh;
    } else {
        ListNode* fresh = add_line(rec, nullptr, std::string());
        if (!fresh) return;
        rec->current = fresh;
        ++rec->row;
    }
    rec->buffer[0] = '\0';
    EditLine* line = edit_line(old);
    char* text = edit_line_text(old);
    if (line->length > b && static_cast<int16_t>(std::strlen(text)) > b) {
        std::strcpy(rec->buffer, text + b);  // the node's text is shorter than the buffer
        text[b] = '\0';
        line->length = b;
        rec->modified = 1;
    }
    edit_renumber(rec);
    rec->column = 0;
    rec->dirty = 1;
    edit_update(rec, EDIT_UPDATE_ALL);
}

void edit_delete_line(EditRecord* rec) {
    rec->chars -= buffer_length(rec);
    rec->buffer[0] = '\0';
    ListNode* next = rec->current->next;
    if (next) {
        list_remove(&rec->lines, rec->current);
        --rec->line_count;
        fetch_line(rec, next);
    } else {
        edit_line_text(rec->current)[0] = '\0';
        edit_line(rec->current)->length = 0;
    }
    rec->dirty = 1;
    rec->modified = 1;
    edit_renumber(rec);
    rec->column = 0;
    edit_update(rec, EDIT_UPDATE_ALL);
}

char* edit_get_line_text(EditRecord* rec, char* out, int16_t n, int16_t column, int16_t length) {
    // Where the view stands is put back afterwards, row and scroll included,
    // so that reading a line does not move the text on the screen.
    const int16_t back_to = edit_line(rec->current)->number;
    const int16_t saved_column = rec->column, saved_row = rec->row, saved_scroll = rec->scroll;
    const uint8_t saved_display = rec->display;
    edit_set_display(rec, 0);
    if (length != 0 && out) out[0] = '\0';

    char* result = nullptr;
    if (column >= 0 && edit_goto_line(rec, n)) {
        const int16_t len = buffer_length(rec);
        if (len > column) {
            if (length != 0) {
                if (out && length > 0) {
                    const auto count = static_cast<std::size_t>(std::min<int>(len - column, length - 1));
                    std::memcpy(out, rec->buffer + column, count);
                    out[count] = '\0';
                    result = out;
                }
            } else {
                result = static_cast<char*>(std::malloc(static_cast<std::size_t>(len - column) + 1));
                if (result) std::memcpy(result, rec->buffer + column, static_cast<std::size_t>(len - column) + 1);
            }
        } else if (column == 0 && length == 0) {
            result = static_cast<char*>(std::calloc(1, 1));
        }
    }
    edit_goto_line(rec, back_to);
    rec->column = saved_column;
    rec->row = saved_row;
    rec->scroll = saved_scroll;
    edit_set_display(rec, saved_display);
    return result;
}
