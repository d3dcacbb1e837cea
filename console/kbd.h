// Keyboard input with idle hooks, the BIOS timer, the animation delay, the
// speaker, and upper-casing of national code page 437 letters.
#pragma once

#include <cstdint>

// Key codes: a key with a character is that character (1..255); a key without
// one is its BIOS scan code * 256 + KEY_EXT_LOW.
constexpr uint16_t KEY_EXT_LOW = 0x20;
constexpr uint16_t KEY_BS = 8;
constexpr uint16_t KEY_TAB = 9;
constexpr uint16_t KEY_ENTER = 13;
constexpr uint16_t KEY_ESC = 27;
constexpr uint16_t KEY_ALT_A = 0x1E20;
constexpr uint16_t KEY_ALT_X = 0x2D20;
constexpr uint16_t KEY_F1 = 0x3B20;
constexpr uint16_t KEY_F7 = 0x4120;
constexpr uint16_t KEY_F8 = 0x4220;
constexpr uint16_t KEY_F10 = 0x4420;
constexpr uint16_t KEY_HOME = 0x4720;
constexpr uint16_t KEY_UP = 0x4820;
constexpr uint16_t KEY_PGUP = 0x4920;
constexpr uint16_t KEY_LEFT = 0x4B20;
constexpr uint16_t KEY_RIGHT = 0x4D20;
constexpr uint16_t KEY_END = 0x4F20;
constexpr uint16_t KEY_DOWN = 0x5020;
constexpr uint16_t KEY_PGDN = 0x5120;
constexpr uint16_t KEY_INS = 0x5220;
constexpr uint16_t KEY_DEL = 0x5320;
constexpr uint16_t KEY_CTRL_LEFT = 0x7320;
constexpr uint16_t KEY_CTRL_RIGHT = 0x7420;
constexpr uint16_t KEY_CTRL_END = 0x7520;
constexpr uint16_t KEY_CTRL_PGDN = 0x7620;
constexpr uint16_t KEY_CTRL_HOME = 0x7720;
constexpr uint16_t KEY_CTRL_PGUP = 0x8420;

// Key lists, each ending with 0; clients read or replace them through the pointers.
extern const uint16_t* kbd_exit_keys;
extern const uint16_t* kbd_function_keys;
extern const uint16_t* kbd_edit_keys;

// Lower-case national letters (row 0) and the upper case used for each (row 1).
extern const uint8_t KBD_NATIONAL_UPPER[2][25];

using KbdHook = void (*)();
using KbdKeyHook = uint16_t (*)(uint16_t key);  // 0 swallows the key

extern int32_t kbd_last_tick;      // tick count at the last tick-hook call
extern int16_t kbd_second_flag;    // the current second-mark tick was counted
extern int32_t kbd_seconds;        // seconds counted by kbd_poll
extern int32_t kbd_wait_start;     // kbd_seconds when kbd_getkey began to wait
extern KbdHook kbd_tick_hook;      // called on every new tick value
extern KbdHook kbd_second_hook;    // called at every second mark
extern KbdKeyHook kbd_key_hook;    // filters every key
extern int16_t kbd_alt_x_exits;    // nonzero: Alt-X ends the program
extern int16_t kbd_sound_on;       // speaker enabled
extern int16_t kbd_yes_key;        // answers of kbd_wait_yes_no
extern int16_t kbd_no_key;
extern uint16_t kbd_delay_unit;    // loop turns per animation step

// The BIOS timer tick count (0040:006Ch), about 18.2 a second, 0 at midnight.
uint32_t kbd_tick_count();

int16_t kbd_poll();
uint16_t kbd_getkey();
void kbd_calibrate_delay();
// An empty counting loop of `turns` iterations, the unit of every delay.
void kbd_busy_wait(int32_t turns);
void kbd_tone(uint16_t cycles, int16_t half_period);
// Takes int so that both key codes above 7FFFh and signed characters pass.
int kbd_upcase(int key);
char* kbd_upcase_string(char* text);
int16_t kbd_wait_yes_no();
