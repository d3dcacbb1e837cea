// The demo screen: a backdrop, a glyph window and a key log window.
#include "demo_screen.h"

#include "console/kbd.h"
#include "console/win.h"

namespace {

// The key log window is opened two rows taller than this for its frame, so changing the number
// resizes the window and the wrap-round together.
constexpr int KEY_LOG_ROWS = 14;
int g_logged = 0;

}  // namespace

void demo_draw() {
    // A second draw starts the log at its first row again.
    g_logged = 0;
    win_fill_rect(0, 1, 80, 24, 0x17, 0xB1);
    win_set_title("Console demo");

    win_open(4, 3, 42, 12, WIN_SHADOW | 0x1E, 0x1F, ' ');
    win_set_title("Glyphs");
    // Writer 1 shows the bytes 01h to 03h as glyphs. The writer put back below takes them as
    // display codes, which the "Plain, bright, swapped" line needs.
    uint8_t previous = win_select_writer(1);
    win_print(1, 1, 0, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                       "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f");
    win_select_writer(previous);
    win_print(1, 2, 0, "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
                       "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f");
    win_print(1, 3, 0, "\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf"
                       "\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf");
    win_print(1, 4, 0, "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf"
                       "\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf");
    win_print(1, 5, 0, "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef"
                       "\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe");
    // The literal is split after \x01 because the b of "bright" is a hex digit and would become
    // part of the escape.
    win_print(1, 7, 0x1F, "Plain, \x01" "bright\x01, \x02swapped\x02, \x03" "Nyellow\x03@ again");
    win_print(1, 8, 0x0E | WIN_ATTR_CENTRE, "centred");
    win_print(1, 9, 0x70 | WIN_ATTR_RIGHT, "right");

    win_set_frame_style(1);
    win_open(50, 3, 26, KEY_LOG_ROWS + 2, WIN_SHADOW | 0x1B, 0x30, ' ');
    win_set_frame_style(0);
    win_set_title("Keys");
}

void demo_show_key(uint16_t key) {
    // The log wraps: the 14th key goes to row 13 % 14 + 1 = 14, the 15th to row 1 over the oldest
    // entry.
    int row = g_logged % KEY_LOG_ROWS + 1;
    win_printf(2, static_cast<int16_t>(row), 0x30, "key %04X   ", key);
    ++g_logged;
}

void demo_run_keys() {
    for (;;) {
        uint16_t key = kbd_getkey();
        if (key == KEY_ESC) return;
        demo_show_key(key);
    }
}
