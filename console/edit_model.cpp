// The editor control's model: the line list, loading a text from a file or a
// string (tab expansion, line and character limits), saving it to a file or
// a string, and the line bookkeeping the display and editing operations share.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/edit_record.h"
#include "platform/dos/dos.h"

int16_t edit_trim_enabled = 0;
EditHeapProbe edit_heap_probe = nullptr;

namespace {

// Loaded lines are collected in the edit buffer from this byte on; bytes
// 0-3 stand for the EditLine header, so a line is stored by copying the
// buffer's first bytes into a node.
constexpr int16_t COLLECT_AT = static_cast<int16_t>(sizeof(EditLine));
// Bytes zeroed after each stored line: the collect area and its NUL.
constexpr int16_t COLLECT_AREA = 255;
static_assert(COLLECT_AT + EDIT_LOAD_LINE_MAX < COLLECT_AREA, "a collected line and its NUL fit the zeroed area");

int32_t free_heap() { return edit_heap_probe ? edit_heap_probe() : INT32_MAX; }

// Where the load stands: the length of the line being collected, and
// whether a limit has ended the load.
struct Collector {
    EditRecord* rec;
    int16_t length = 0;
    bool stopped = false;

    void store() {
        edit_store_buffer_line(rec, static_cast<int16_t>(COLLECT_AT + length));
        length = 0;
    }
    // Appends one byte; a line at its limit goes on in a new line.
    void put(char c) {
        if (length >= EDIT_LOAD_LINE_MAX) store();
        rec->buffer[COLLECT_AT + length++] = c;
    }
    // The character limit: chars counts the lines stored so far.
    bool limit_reached() const { return rec->max_chars != 0 && rec->chars >= rec->max_chars - 1; }
    // A byte subject to the limit; false when the limit ended the load.
    bool put_limited(char c) {
        if (limit_reached()) {
            stopped = true;
            store();
            return false;
        }
        put(c);
        return true;
    }
    // A TAB: always to the next stop, stops at multiples of tab_size. A
    // stop beyond the line limit (tab sizes above it) ends at the limit.
    bool tab() {
        const int16_t size = rec->tab_size;
        if (length % size == 0) put(' ');
        while (length % size != 0 && length < EDIT_LOAD_LINE_MAX)
            if (!put_limited(' ')) return false;
        return true;
    }
};

// Text of the current line's node into the edit buffer.
void fetch_current(EditRecord* rec) {
    const char* text = edit_line_text(rec->current);
    std::size_t n = std::min<std::size_t>(std::strlen(text), EDIT_LINE_MAX);
    std::memcpy(rec->buffer, text, n);
    rec->buffer[n] = '\0';
}

void load_file(EditRecord* rec, Collector& c, bool& ok) {
    FILE* f = rec->source ? dos_fopen(rec->source, "rt") : nullptr;
    if (!f) {
        if (rec->flags & EDIT_MISSING_OK) {
            c.store();
            return;
        }
        rec->error = EDIT_ERR_FILE;
        ok = false;
        return;
    }
    for (;;) {
        int ch = std::fgetc(f);
        if (ch == EOF) {
            c.store();
            break;
        }
        if (ch == '\n') {
            if (free_heap() < EDIT_MIN_HEAP) {
                rec->error = EDIT_ERR_MEMORY;
                ok = false;
                break;
            }
            c.store();
            // max_lines + 1 lines at most: the limit is tested before the store above counts.
            if (rec->max_lines != 0 && rec->line_count > rec->max_lines) break;
            continue;
        }
        if (ch == '\t') {
            if (!c.tab()) break;
            continue;
        }
        if (!c.put_limited(static_cast<char>(ch))) break;
    }
    std::fclose(f);
}

void load_string(EditRecord* rec, Collector& c) {
    const char* p = rec->source;
    if (!p || !*p) {
        c.store();
    } else {
        for (; *p; ++p) {
            const bool last = p[1] == '\0';
            if (last) {
                // The last byte is taken as it is; an LF there adds an empty line.
                if (*p == '\n') {
                    c.store();
                    c.store();
                } else {
                    c.put(*p);
                    c.store();
                }
                break;
            }
            if (*p == '\n') {
                c.store();
            } else if (*p == '\t') {
                if (!c.tab()) break;
            } else if (!c.put_limited(*p)) {
                break;
            }
        }
    }
    if (rec->flags & EDIT_FREE_SOURCE) {
        std::free(rec->source);
        rec->source = nullptr;  // the string is gone; edit_save makes a new one
    }
}

// The text edit_save writes into a string: lines joined by LF, no LF after
// the last, ending once more than EDIT_MAX_MEMORY_TEXT bytes are out.
std::string text_for_string(EditRecord* rec) {
    std::string out;
    for (ListNode* node = rec->lines.head; node; node = node->next) {
        EditLine* line = edit_line(node);
        if (edit_trim_enabled) line->length = static_cast<int16_t>(line->length - edit_trim_blanks(edit_line_text(node)));
        out.append(edit_line_text(node), std::strlen(edit_line_text(node)));
        if (static_cast<int32_t>(out.size()) > EDIT_MAX_MEMORY_TEXT) break;
        if (node->next) out += '\n';
    }
    return out;
}

void save_string(EditRecord* rec) {
    std::string text = text_for_string(rec);
    if (rec->flags & EDIT_FREE_SOURCE) {
        // The caller owns the new string; the spare bytes keep room for a client that appends.
        char* block = static_cast<char*>(std::malloc(text.size() + 128));
        if (!block) {
            rec->error = EDIT_ERR_MEMORY;
            return;
        }
        rec->source = block;
    } else if (!rec->source || rec->source_size <= 0 || text.size() >= static_cast<std::size_t>(rec->source_size)) {
        // The caller's string is too small: nothing is written rather than too much.
        rec->error = EDIT_ERR_MEMORY;
        return;
    }
    std::memcpy(rec->source, text.data(), text.size());
    rec->source[text.size()] = '\0';
}

// Writes the lines to a new file beside the target and puts it in the
// target's place only when every byte is out, so a failed save leaves the
// old file as it was.
void save_file(EditRecord* rec) {
    if (!rec->source) {
        rec->error = EDIT_ERR_FILE;
        return;
    }
    std::string temp = std::string(rec->source) + ".$ED";
    FILE* f = dos_fopen(temp.c_str(), "wt");
    if (!f) {
        rec->error = EDIT_ERR_FILE;
        return;
    }
    bool ok = true;
    for (ListNode* node = rec->lines.head; node && ok; node = node->next) {
        EditLine* line = edit_line(node);
        if (edit_trim_enabled) line->length = static_cast<int16_t>(line->length - edit_trim_blanks(edit_line_text(node)));
        const char* text = edit_line_text(node);
        std::size_t n = std::strlen(text);
        if (n && std::fwrite(text, 1, n, f) != n) ok = false;
        if (ok && node->next && std::fputc('\n', f) == EOF) ok = false;
    }
    if (std::fclose(f) != 0) ok = false;
    if (!ok || dos_replace(temp.c_str(), rec->source) != 0) {
        dos_unlink(temp.c_str());
        rec->error = EDIT_ERR_FILE;
    }
}

}  // namespace

void edit_load(EditRecord* rec) {
    // A loaded text (even one of empty lines) is kept; edit_free comes first.
    if (rec->longest != 0 || rec->buffer != nullptr) return;
    list_init(&rec->lines, static_cast<int16_t>(sizeof(EditLine)), LIST_MODE_INLINE, 0);
    rec->current = nullptr;
    const bool quiet = rec->display == EDIT_LOAD_QUIET;
    rec->buffer = static_cast<char*>(std::calloc(EDIT_BUFFER_SIZE, 1));
    if (!rec->buffer) {
        rec->error = EDIT_ERR_MEMORY;
        return;
    }
    rec->dirty = 0;
    rec->scroll = 0;
    rec->row = 0;
    rec->error = 0;
    rec->column = 0;
    if (rec->tab_size == 0) rec->tab_size = 4;
    rec->display = 1;
    rec->view_columns = static_cast<uint8_t>(rec->width + 1);
    rec->chars = 0;
    rec->anchor_line = 0;
    rec->anchor_column = 0;
    rec->marking = 0;
    rec->line_count = 0;

    Collector c{rec};
    bool ok = true;
    if (rec->flags & EDIT_FROM_FILE)
        load_file(rec, c, ok);
    else
        load_string(rec, c);
    if (!ok) return;

    if (rec->line_count == 0) {
        c.store();
        rec->dirty = 1;
    }
    edit_renumber(rec);
    rec->current = rec->lines.head;
    if (!rec->current) {  // not even one line could be stored
        rec->error = EDIT_ERR_MEMORY;
        return;
    }
    fetch_current(rec);
    if (!quiet) edit_update(rec, EDIT_UPDATE_ALL);
}

int16_t edit_free(EditRecord* rec) {
    list_clear(&rec->lines);
    std::free(rec->buffer);
    rec->buffer = nullptr;
    rec->current = nullptr;
    rec->longest = 0;
    rec->modified = 0;
    return 0;
}

void edit_save(EditRecord* rec) {
    // A line that cannot be committed would be saved without its edits.
    if (!edit_commit_line(rec)) {
        rec->error = EDIT_ERR_MEMORY;
        return;
    }
    rec->error = 0;
    if (rec->flags & EDIT_FROM_FILE)
        save_file(rec);
    else
        save_string(rec);
    if (rec->error == 0) rec->modified = 0;
}

void edit_test_load(EditRecord* rec) {
    const uint8_t flags = rec->flags;
    rec->flags = static_cast<uint8_t>(rec->flags & ~EDIT_FREE_SOURCE);
    edit_load(rec);
    edit_free(rec);
    rec->flags = flags;
}

void edit_store_buffer_line(EditRecord* rec, int16_t end) {
    end = std::clamp<int16_t>(end, COLLECT_AT, COLLECT_AT + EDIT_LOAD_LINE_MAX);
    const int16_t length = static_cast<int16_t>(end - COLLECT_AT);
    rec->buffer[end] = '\0';
    EditLine header{0, length};
    std::memcpy(rec->buffer, &header, sizeof header);
    if (list_append_sized(&rec->lines, rec->buffer, static_cast<int16_t>(end + 1))) {
        rec->longest = std::max(rec->longest, length);
        rec->chars += length;
        ++rec->line_count;
    }
    std::memset(rec->buffer, 0, COLLECT_AREA);
}

namespace {

// An EditLine with its text, as the bytes of a new node.
std::vector<char> line_bytes(const char* text, int16_t n) {
    std::vector<char> bytes(sizeof(EditLine) + static_cast<std::size_t>(n) + 1, '\0');
    EditLine header{0, n};
    std::memcpy(bytes.data(), &header, sizeof header);
    if (n) std::memcpy(bytes.data() + sizeof header, text, static_cast<std::size_t>(n));
    return bytes;
}

int16_t added_length(const char* text) {
    return static_cast<int16_t>(text ? std::min<std::size_t>(std::strlen(text), EDIT_ADD_LINE_MAX) : 0);
}

}  // namespace

int16_t edit_append_line(EditRecord* rec, const char* text) {
    const int16_t n = added_length(text);
    std::vector<char> bytes = line_bytes(text, n);
    if (!list_append_sized(&rec->lines, bytes.data(), static_cast<int16_t>(bytes.size()))) return 0;
    rec->longest = std::max(rec->longest, n);
    rec->chars += n;
    ++rec->line_count;
    return n;
}

int16_t edit_insert_line(EditRecord* rec, const char* text, int16_t n) {
    if (!edit_goto_line(rec, n)) return 0;
    const int16_t length = added_length(text);
    std::vector<char> bytes = line_bytes(text, length);
    if (!list_insert_before_sized(&rec->lines, rec->current, bytes.data(), static_cast<int16_t>(bytes.size()))) {
        rec->error = list_error;
        return 0;
    }
    ++rec->line_count;
    edit_renumber(rec);
    rec->longest = std::max(rec->longest, length);
    return length;
}

void edit_renumber(EditRecord* rec) {
    int16_t number = 0;
    int32_t chars = 0;
    for (ListNode* node = rec->lines.head; node; node = node->next) {
        EditLine* line = edit_line(node);
        line->number = ++number;
        chars += line->length;
    }
    rec->chars = chars;
}

int16_t edit_commit_line(EditRecord* rec) {
    if (!rec->dirty || !rec->current) return 1;
    const int16_t n = static_cast<int16_t>(strnlen(rec->buffer, EDIT_LINE_MAX));
    ListNode* node = rec->current;
    if (n > edit_line(node)->length) {
        node = edit_resize_line(rec, node, n);
        if (!node) return 0;
    }
    std::memcpy(edit_line_text(node), rec->buffer, static_cast<std::size_t>(n));
    edit_line_text(node)[n] = '\0';
    edit_line(node)->length = n;
    rec->modified = 1;
    rec->dirty = 0;
    return 1;
}

ListNode* edit_resize_line(EditRecord* rec, ListNode* node, int16_t size) {
    if (!node || size < 0 || size > EDIT_LINE_MAX) return nullptr;
    // The new node carries the old text as far as it fits, so a caller that
    // stops half way leaves a whole line behind.
    const EditLine* old = edit_line(node);
    const int16_t keep = std::min(size, static_cast<int16_t>(strnlen(edit_line_text(node), static_cast<std::size_t>(old->length))));
    std::vector<char> bytes = line_bytes(edit_line_text(node), keep);
    bytes.resize(sizeof(EditLine) + static_cast<std::size_t>(size) + 1, '\0');
    EditLine header{old->number, size};
    std::memcpy(bytes.data(), &header, sizeof header);
    ListNode* fresh = list_insert_before_sized(&rec->lines, node, bytes.data(), static_cast<int16_t>(bytes.size()));
    if (!fresh) {
        rec->error = list_error;  // the old node stays
        return nullptr;
    }
    list_remove(&rec->lines, node);
    if (rec->current == node) rec->current = fresh;
    return fresh;
}

int16_t edit_trim_blanks(char* text) {
    if (!edit_trim_enabled || !text) return 0;
    std::size_t n = std::strlen(text);
    std::size_t end = n;
    while (end > 0 && text[end - 1] == ' ') --end;
    text[end] = '\0';
    return static_cast<int16_t>(n - end);
}

void edit_trim_current(EditRecord* rec) {
    if (edit_trim_blanks(rec->buffer) == 0) return;
    const int16_t n = static_cast<int16_t>(std::strlen(rec->buffer));
    if (rec->column > n) rec->column = n;
    rec->dirty = 1;
}

void edit_set_display(EditRecord* rec, int16_t on) { rec->display = static_cast<uint8_t>(on); }

int16_t edit_is_blank(int16_t c) {
    if (c & 0x80) return 0;
    return std::isspace(static_cast<unsigned char>(c & 0xFF)) ? 1 : 0;
}

void edit_nop() {}
