// Fuzz target: any text loaded into the editor control, then any sequence of
// cursor moves and edits drawn on a headless screen. The line bookkeeping
// must hold after every step and nothing may leave its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/edit_record.h"
#include "console/win.h"
#include "platform/pcbios/headless.h"

namespace {

// Turns the fuzzer's bytes into an editor session: four bytes set the record's size and options,
// the text up to the first zero byte is loaded, and each following pair of bytes picks a step and
// its argument. The record's invariants are checked after the load and after each step, and a
// broken one aborts so that the fuzzer reports the input. A session that loads ends with a save,
// and the record is freed in either case.
void check(const EditRecord& rec) {
    if (rec.line_count != rec.lines.count) std::abort();
    int16_t number = 0;
    for (ListNode* n = rec.lines.head; n; n = n->next) {
        // Numbers must run from 1 without gaps in list order, so an insertion or deletion has to
        // renumber the lines after it.
        if (edit_line(n)->number != ++number) std::abort();
        if (std::strlen(edit_line_text(n)) > static_cast<std::size_t>(edit_line(n)->length)) std::abort();
    }
    // The bounded length finds a missing terminator without reading past the buffer.
    if (strnlen(rec.buffer, EDIT_BUFFER_SIZE) >= static_cast<std::size_t>(EDIT_BUFFER_SIZE)) std::abort();
    if (rec.row < 0 || rec.row >= rec.height) std::abort();
}

void run(EditRecord& rec, uint8_t op, uint8_t arg) {
    switch (op % 22) {
    // A zero would end the C string in the buffer, so a blank is inserted instead.
    case 0: edit_insert_char(&rec, static_cast<char>(arg ? arg : ' ')); break;
    case 1: edit_delete_char(&rec); break;
    case 2: edit_backspace(&rec); break;
    case 3: edit_split_line(&rec); break;
    case 4: edit_delete_line(&rec); break;
    case 5: edit_cursor_left(&rec, 0); break;
    case 6: edit_cursor_right(&rec, 0); break;
    case 7: edit_line_up(&rec); break;
    case 8: edit_line_down(&rec); break;
    case 9: edit_page_down(&rec); break;
    case 10: edit_page_up(&rec); break;
    case 11: edit_goto_top(&rec); break;
    case 12: edit_goto_bottom(&rec); break;
    case 13: edit_line_home(&rec); break;
    case 14: edit_line_end(&rec); break;
    case 15: edit_word_left(&rec); break;
    case 16: edit_word_right(&rec); break;
    case 17: edit_goto_line(&rec, arg); break;
    case 18: {
        char out[32];
        // Odd arguments have the text copied into a buffer of 32 bytes; even ones pass null and
        // free the block returned.
        if (arg % 2)
            edit_get_line_text(&rec, out, arg % 8, arg / 8, static_cast<int16_t>(sizeof out));
        else
            std::free(edit_get_line_text(&rec, nullptr, arg % 8, arg / 8, 0));
        break;
    }
    case 19: rec.column = arg; edit_update(&rec, EDIT_UPDATE_CURSOR); break;
    case 20:
        rec.anchor_line = static_cast<int16_t>(arg % 8);
        rec.anchor_column = static_cast<int16_t>(arg / 8);
        edit_update(&rec, EDIT_UPDATE_ALL);
        break;
    default: rec.insert = static_cast<uint8_t>(!rec.insert); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static bool started = false;
    if (!started) {
        bios_headless_start();
        win_init();
        started = true;
    }
    EditRecord rec{};
    rec.x = 1;
    rec.y = 1;
    rec.width = static_cast<int16_t>(data[0] % 80);
    // At least one row is needed, since check demands a row below the height; the width may be 0.
    rec.height = static_cast<int16_t>(data[1] % 24 + 1);
    rec.wrap = static_cast<int16_t>(data[2] % 200 + 1);
    rec.tab_size = data[3];
    rec.attr = 7;
    // The text runs to the first zero byte; the bytes after it are steps.
    const char* begin = reinterpret_cast<const char*>(data + 4);
    const std::size_t rest = size - 4;
    const std::size_t text_len = strnlen(begin, rest);
    std::string text(begin, text_len);
    rec.source = text.data();
    edit_load(&rec);
    if (rec.error == 0) {
        check(rec);
        // Starts after the zero byte and takes whole pairs, so an odd last byte is ignored.
        // Without a zero byte the text fills the rest and no step runs.
        for (std::size_t i = text_len + 1; i + 1 < rest; i += 2) {
            run(rec, static_cast<uint8_t>(begin[i]), static_cast<uint8_t>(begin[i + 1]));
            check(rec);
        }
        rec.flags = EDIT_FREE_SOURCE;
        edit_save(&rec);
        // After a successful save source holds an allocated block that belongs to the caller.
        if (rec.error == 0) std::free(rec.source);
    }
    edit_free(&rec);
    return 0;
}
