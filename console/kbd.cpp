// The console library's input side over the BIOS keyboard, timer and speaker.
#include "console/kbd.h"

#include <cstdlib>

#include "platform/pcbios/bios.h"

namespace {

// Turns BIOS keystrokes into 16-bit key codes and runs the program's idle work while it waits.
// kbd_getkey spins on kbd_poll, which calls the tick and second hooks and reports whether a key is
// ready, so those hooks run only while something polls. A key then passes the Alt-X check and
// kbd_key_hook before the caller gets it. The delay and tone routines share one unit of time, the
// loop turn, and the upper-casing functions share the national letter table.
const uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_PGDN, KEY_PGUP, 10, KEY_UP, KEY_DOWN, 0};
const uint16_t FUNCTION_KEYS[] = {0x3B20, 0x3C20, 0x3D20, 0x3E20, 0x3F20, 0x4020, 0x4120, 0x4220, 0x4320, 0x4420,
                                  0x5420, 0x5520, 0x5620, 0x5720, 0x5820, 0x5920, 0x5A20, 0x5B20, 0x5C20, 0x5D20, 0};
const uint16_t EDIT_KEYS[] = {KEY_HOME,      KEY_END,        KEY_CTRL_HOME, KEY_CTRL_END, KEY_INS,  KEY_DEL,
                              KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_BS,        KEY_LEFT,     KEY_RIGHT, 0};

// The calibration counts loop turns over 4 ticks; the unit is a 40th of them.
constexpr uint32_t CALIBRATE_TICKS = 4;
constexpr uint32_t CALIBRATE_DIVISOR = 40;

}  // namespace

const uint16_t* kbd_exit_keys = EXIT_KEYS;
const uint16_t* kbd_function_keys = FUNCTION_KEYS;
const uint16_t* kbd_edit_keys = EDIT_KEYS;

// The rows are parallel: a letter's column in row 0 is the column of its upper case in row 1, so
// entries must be added or moved in both.
const uint8_t KBD_NATIONAL_UPPER[2][25] = {
    {0x84, 0x82, 0x94, 0x81, 0x8A, 0xA4, 0x87, 0x8C, 0x86, 0x85, 0xA0, 0x91, 0x88,
     0x83, 0x89, 0x8B, 0x8D, 0x93, 0x95, 0x96, 0x97, 0x98, 0xA1, 0xA2, 0xA3},
    {0x8E, 0x90, 0x99, 0x9A, 0x45, 0xA5, 0x80, 0x49, 0x8F, 0x41, 0x41, 0x92, 0x45,
     0x41, 0x45, 0x49, 0x49, 0x4F, 0x4F, 0x55, 0x55, 0x59, 0x49, 0x4F, 0x55},
};

int32_t kbd_last_tick = 0;
int16_t kbd_second_flag = 0;
int32_t kbd_seconds = 0;
int32_t kbd_wait_start = 0;
KbdHook kbd_tick_hook = nullptr;
KbdHook kbd_second_hook = nullptr;
KbdKeyHook kbd_key_hook = nullptr;
int16_t kbd_alt_x_exits = 0;
int16_t kbd_sound_on = 1;
int16_t kbd_yes_key = 'Y';
int16_t kbd_no_key = 'N';
uint16_t kbd_delay_unit = 1000;

uint32_t kbd_tick_count() { return bios_ticks(); }

int16_t kbd_poll() {
    int32_t tick = static_cast<int32_t>(kbd_tick_count());
    if (tick > kbd_last_tick) {
        kbd_last_tick = tick;
        if (kbd_tick_hook != nullptr) kbd_tick_hook();
    }
    if (tick % 18 == 0) {
        // One tick value lasts through many polls. The flag makes a multiple of 18 count once and
        // is cleared by the next other tick.
        if (!kbd_second_flag) {
            if (kbd_second_hook != nullptr) kbd_second_hook();
            ++kbd_seconds;
            kbd_second_flag = 1;
        }
    } else {
        kbd_second_flag = 0;
    }
    return bios_key_ready() ? 1 : 0;
}

uint16_t kbd_getkey() {
    for (;;) {
        kbd_wait_start = kbd_seconds;
        while (!kbd_poll()) {
        }
        uint16_t word = bios_key_read();
        uint8_t ch = static_cast<uint8_t>(word & 0xFF);
        // A zero character byte marks a key without a character: scan code 48h becomes 4820h,
        // which is KEY_UP.
        uint16_t key = ch != 0 ? ch : static_cast<uint16_t>((word >> 8) * 256 + KEY_EXT_LOW);
        if (kbd_alt_x_exits && key == KEY_ALT_X) std::exit(1);  // bypasses cleanup by design
        // The hook comes after the Alt-X test and cannot hold that key back. When it returns 0,
        // the wait starts over.
        if (kbd_key_hook != nullptr) key = kbd_key_hook(key);
        if (key != 0) return key;
    }
}

void kbd_calibrate_delay() {
    // A loop turn here is a timed sleep, so the count that 4 ticks of
    // spinning would reach is known without spending them (0.2 s at start-up).
    uint32_t count = bios_delay_turns_per_tick() * CALIBRATE_TICKS;
    uint32_t unit = count / CALIBRATE_DIVISOR;
    // Works out to a tenth of a tick: 5000 turns per tick give 20000 / 40 = 500. The lower bound
    // of 1 keeps delays from vanishing, the upper one fits the 16-bit unit.
    kbd_delay_unit = static_cast<uint16_t>(unit > 0xFFFF ? 0xFFFF : unit == 0 ? 1 : unit);
}

void kbd_busy_wait(int32_t turns) {
    // The turns become a sleep of the same length: nothing spins.
    if (turns > 0) bios_delay_turns(static_cast<uint32_t>(turns));
}

void kbd_tone(uint16_t cycles, int16_t half_period) {
    if (!kbd_sound_on) return;
    uint8_t saved = bios_port61_read();
    // Runs cycles + 1 times, so 0 still gives one pulse. The wider counter lets the loop end when
    // cycles is 65535.
    for (uint32_t i = 0; i <= cycles; ++i) {
        bios_port61_write(static_cast<uint8_t>(saved & ~0x03));
        kbd_busy_wait(half_period);
        bios_port61_write(static_cast<uint8_t>(saved | 0x02));
        kbd_busy_wait(half_period);
    }
    bios_port61_write(saved);
}

int kbd_upcase(int key) {
    if (key >= 33 && key <= 127) return key >= 'a' && key <= 'z' ? key - 32 : key;
    if (key > 255) return key;
    uint8_t low = static_cast<uint8_t>(key & 0xFF);
    for (int i = 0; i < 25; ++i) {
        if (KBD_NATIONAL_UPPER[0][i] != low) continue;
        uint8_t upper = KBD_NATIONAL_UPPER[1][i];
        // A negative key is a sign-extended character and its result is sign-extended too: -124
        // (84h) gives -114 (8Eh).
        return key < 0 ? static_cast<int>(static_cast<int8_t>(upper)) : upper;
    }
    return key;
}

char* kbd_upcase_string(char* text) {
    if (text == nullptr) return text;
    for (char* p = text; *p != '\0'; ++p)
        *p = static_cast<char>(kbd_upcase(static_cast<signed char>(*p)) & 0xFF);
    return text;
}

int16_t kbd_wait_yes_no() {
    for (;;) {
        // The typed key is upper-cased but the answers are not, so kbd_yes_key and kbd_no_key must
        // hold upper-case letters. Other keys, Esc included, are ignored.
        int key = kbd_upcase(kbd_getkey());
        if (key == kbd_yes_key) return 1;
        if (key == kbd_no_key) return 0;
    }
}
