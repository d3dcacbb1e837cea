// Fuzzes text with display codes as the viewer's documents bring it: written
// coded and plain at any position and measured, inside and outside windows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/vid.h"
#include "console/win.h"
#include "platform/pcbios/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        bios_headless_start();
        win_init();
        started = true;
    }
    if (size < 4) return 0;
    // The first bytes place the text; the rest is the text itself.
    int16_t x = static_cast<int16_t>(static_cast<int8_t>(data[0]));
    int16_t y = static_cast<int16_t>(static_cast<int8_t>(data[1]));
    int16_t right = static_cast<int16_t>(data[2]);
    uint8_t attr = data[3];
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    vid_attr = attr;
    vid_write_coded(x, y, text.c_str(), right);
    vid_write_plain(x, y, text.c_str(), right);
    int16_t length = vid_coded_length(text.c_str());
    if (length < 0 || static_cast<size_t>(length) > text.size()) std::abort();
    win_open(x, y, static_cast<int16_t>(right / 3), static_cast<int16_t>(attr / 10), static_cast<uint16_t>(attr << 8 | attr), attr, ' ');
    win_print(1, 1, static_cast<uint16_t>(attr) << 8 | attr, text.c_str());
    win_set_title(text.c_str());
    win_close();
    return 0;
}
