// Fuzzes the search with typed patterns: a text loaded into an editor and a
// pattern, literal or with wildcards and classes, with any flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/edit_record.h"
#include "console/win.h"
#include "platform/pcbios/headless.h"
#include "console/srch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        bios_headless_start();
        win_init();
        started = true;
    }
    if (size < 3) return 0;
    // Byte 0: flags; byte 1: pattern length; then the pattern, then the text.
    const int16_t flags = int16_t(((data[0] & 0x0F) << 9 & 0x0600) | (data[0] & 0x10 ? SRCH_WILDCARDS : 0) |
                                  (data[0] & 0x20 ? SRCH_MARK : 0) | (data[0] >> 6));
    size_t pattern_length = data[1] % 70;
    if (pattern_length > size - 2) pattern_length = size - 2;
    std::string pattern(reinterpret_cast<const char*>(data + 2), pattern_length);
    std::string text(reinterpret_cast<const char*>(data + 2 + pattern_length), size - 2 - pattern_length);
    pattern = pattern.c_str();  // the typed pattern ends at a NUL
    text = text.c_str();

    EditRecord rec{};
    rec.x = 2;
    rec.y = 1;
    rec.width = 40;
    rec.height = 10;
    rec.wrap = 150;
    rec.attr = 7;
    rec.display = EDIT_LOAD_QUIET;
    rec.source = text.data();
    edit_load(&rec);
    if (rec.error == 0) {
        char buffer[80] = {};
        pattern.copy(buffer, sizeof buffer - 1);
        int16_t found = srch_find(&rec, flags, buffer);
        if (found < 0 || found > 3) std::abort();
        if (rec.column < 0) std::abort();
    }
    edit_free(&rec);
    return 0;
}
