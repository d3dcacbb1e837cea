// Keyboard, timer, delay and speaker of the console library, headless.
#include <cstdlib>

#include "console_fixture.h"

namespace {

// Drives the keyboard and timer routines against a headless BIOS: the tests queue terminal bytes
// or raw BIOS keys, set the tick count, then call the kbd functions and compare key codes,
// counters and port writes. Hooks and counters are global, so tests set those they depend on
// before polling. Second marks fall on tick counts divisible by 18, which the timing tests use for
// their numbers. By default a read from an empty queue throws; tests that poll without keys turn
// this off.
class Kbd : public ConsoleTest {};

struct KeyCase {
    const char* name;
    std::string input;  // bytes a terminal sends
    uint16_t code;
};

// Characters keep their own code, while special keys have the BIOS scan code in the high byte and
// 0x20 in the low one: Shift+F1 is scan code 0x54, hence 0x5420. UTF-8 input is turned into the PC
// character set, so the two bytes of e acute become 0x82.
const KeyCase KEY_CASES[] = {
    {"a", "a", 97},
    {"enter", "\r", KEY_ENTER},
    {"esc", "\x1b", KEY_ESC},
    {"tab", "\t", KEY_TAB},
    {"backspace", "\x7f", KEY_BS},
    {"ctrl_w", "\x17", 23},
    {"ctrl_enter", "\n", 10},
    {"f1", "\x1bOP", KEY_F1},
    {"f7", "\x1b[18~", KEY_F7},
    {"f8", "\x1b[19~", KEY_F8},
    {"f10", "\x1b[21~", KEY_F10},
    {"shift_f1", "\x1b[1;2P", 0x5420},
    {"shift_f10", "\x1b[21;2~", 0x5D20},
    {"up", "\x1b[A", KEY_UP},
    {"down", "\x1b[B", KEY_DOWN},
    {"left", "\x1b[D", KEY_LEFT},
    {"right", "\x1b[C", KEY_RIGHT},
    {"home", "\x1b[H", KEY_HOME},
    {"end", "\x1b[F", KEY_END},
    {"page_up", "\x1b[5~", KEY_PGUP},
    {"page_down", "\x1b[6~", KEY_PGDN},
    {"insert", "\x1b[2~", KEY_INS},
    {"delete", "\x1b[3~", KEY_DEL},
    {"ctrl_left", "\x1b[1;5D", KEY_CTRL_LEFT},
    {"ctrl_right", "\x1b[1;5C", KEY_CTRL_RIGHT},
    {"ctrl_home", "\x1b[1;5H", KEY_CTRL_HOME},
    {"ctrl_end", "\x1b[1;5F", KEY_CTRL_END},
    {"ctrl_page_up", "\x1b[5;5~", KEY_CTRL_PGUP},
    {"ctrl_page_down", "\x1b[6;5~", KEY_CTRL_PGDN},
    {"alt_a", "\x1b" "a", KEY_ALT_A},
    {"alt_x", "\x1bx", KEY_ALT_X},
    {"e_acute", "\xc3\xa9", 0x82},
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { console_start(); }
};

TEST_P(KeyCodes, ArriveAsTheConsoleKeyCode) {
    bios_headless_push_input(GetParam().input);
    EXPECT_EQ(kbd_getkey(), GetParam().code) << std::hex << "want 0x" << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Kbd, KeyCodes, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kbd, KeyListsEndWithZero) {
    const uint16_t* lists[] = {kbd_exit_keys, kbd_function_keys, kbd_edit_keys};
    const size_t lengths[] = {6, 20, 11};
    for (int l = 0; l < 3; ++l) {
        // The arrays carry no length, so readers depend on the closing zero.
        size_t n = 0;
        while (lists[l][n] != 0) ++n;
        EXPECT_EQ(n, lengths[l]);
    }
    // The second ten function keys are the shifted ones, starting at index 10 with Shift+F1.
    EXPECT_EQ(kbd_function_keys[10], 0x5420);
    EXPECT_EQ(kbd_exit_keys[3], 10);
}

// A hook returning 0 drops the key, and kbd_getkey goes on waiting; another value replaces the
// key.
uint16_t swallow_f1(uint16_t key) { return key == KEY_F1 ? 0 : key; }
uint16_t map_f1_to_esc(uint16_t key) { return key == KEY_F1 ? KEY_ESC : key; }

TEST_F(Kbd, KeyHookSwallowsAndWaitStartIsTakenAgain) {
    kbd_key_hook = swallow_f1;
    // The idle ticks run from 2 to 41 and pass the marks at 18 and 36, so 5 becomes 7.
    kbd_seconds = 5;
    bios_headless_set_tick(1);  // away from a second mark
    bios_headless_push_idle(40);  // two second marks pass before F1 comes
    bios_headless_push_key(0x3B00);
    bios_headless_push_key(0x1E61);
    EXPECT_EQ(kbd_getkey(), 'a');
    EXPECT_EQ(kbd_seconds, 7);
    EXPECT_EQ(kbd_wait_start, 7);  // taken again after the swallowed F1
    kbd_key_hook = map_f1_to_esc;
    bios_headless_push_key(0x3B00);
    EXPECT_EQ(kbd_getkey(), KEY_ESC);
}

// The hooks are plain functions without an argument, so they count in globals; these outlast a
// test and are zeroed before use.
int g_ticks_seen = 0;
int g_seconds_seen = 0;
void count_tick() { ++g_ticks_seen; }
void count_second() { ++g_seconds_seen; }

TEST_F(Kbd, SecondCountsOnceHoweverOftenPolled) {
    BiosHeadlessSetup setup;
    setup.throw_when_dry = false;
    console_start(setup);
    g_seconds_seen = 0;
    kbd_second_hook = count_second;
    bios_headless_set_tick(36);
    // Tick 36 is a mark, and fifty polls on the same tick still add a single second.
    for (int i = 0; i < 50; ++i) kbd_poll();
    EXPECT_EQ(kbd_seconds, 1);
    EXPECT_EQ(g_seconds_seen, 1);
    bios_headless_set_tick(37);
    kbd_poll();
    // Tick 37 adds nothing; 54 is the next mark polled, and its second poll adds nothing either.
    bios_headless_set_tick(54);
    kbd_poll();
    kbd_poll();
    EXPECT_EQ(kbd_seconds, 2);
    // A second mark that no poll falls on is skipped.
    bios_headless_set_tick(73);
    kbd_poll();
    EXPECT_EQ(kbd_seconds, 2);
}

TEST_F(Kbd, TickHookWaitsAfterMidnightUntilTheCountPassesTheLastValue) {
    BiosHeadlessSetup setup;
    setup.throw_when_dry = false;
    console_start(setup);
    g_ticks_seen = 0;
    kbd_tick_hook = count_tick;
    bios_headless_set_tick(BIOS_TICKS_PER_DAY - 3);
    kbd_poll();
    EXPECT_EQ(g_ticks_seen, 1);
    EXPECT_EQ(kbd_last_tick, int32_t(BIOS_TICKS_PER_DAY - 3));
    int32_t seconds_before = kbd_seconds;
    // Past midnight: ticks 0, 18, 36 ... are below the last value seen.
    for (uint32_t t = 0; t <= 36; ++t) {
        bios_headless_set_tick(t);
        kbd_poll();
    }
    EXPECT_EQ(g_ticks_seen, 1);
    EXPECT_EQ(kbd_seconds, seconds_before + 3);
}

TEST_F(Kbd, IdleTimeRunsTheTickHookOncePerTick) {
    g_ticks_seen = 0;
    kbd_tick_hook = count_tick;
    bios_headless_set_tick(100);
    // The last tick must match the clock, or the first poll would count tick 100 too and give 11.
    kbd_last_tick = 100;
    bios_headless_push_idle(10);
    bios_headless_push_key('q');
    EXPECT_EQ(kbd_getkey(), 'q');
    EXPECT_EQ(g_ticks_seen, 10);
}

TEST_F(Kbd, DryKeyQueueReturnsControlToTheTest) {
    EXPECT_THROW(kbd_getkey(), BiosKeysDry);
}

TEST_F(Kbd, CalibrationGivesAStableUnit) {
    // The count runs over 3 to 4 ticks of 54.9 ms in turns of 1 us, / 40.
    uint16_t first = kbd_delay_unit;
    // In whole numbers the limits are 4119 - 100 = 4019 and 5492 + 100 = 5592.
    EXPECT_GE(first, 3 * 54925 / 40 - 100);
    EXPECT_LE(first, 4 * 54925 / 40 + 100);
    bios_headless_advance_us(20000);  // a start in mid-tick
    kbd_calibrate_delay();
    EXPECT_GE(kbd_delay_unit, 3 * 54925 / 40 - 100);
    EXPECT_LE(kbd_delay_unit, 4 * 54925 / 40 + 100);
}

// Runs outside the Kbd fixture, so the counts cover just the two calls made here.
TEST(ConsoleStart, InitialisingTheLibraryDoesNotWait) {
    bios_headless_start();
    win_init();
    EXPECT_EQ(bios_headless_delay_calls(), 0u);
    EXPECT_EQ(kbd_tick_count(), 0u);
}

TEST_F(Kbd, CalibrationSpendsNoTime) {
    // Whenever it runs, even just before midnight, the unit is that of 4 whole
    // ticks and the clock does not move: the program starts at once.
    for (uint32_t tick : {0u, 1000u, BIOS_TICKS_PER_DAY - 2}) {
        bios_headless_set_tick(tick);
        // 20000 us is less than a tick of 54925 us, so the count still equals tick afterwards.
        bios_headless_advance_us(20000);
        uint32_t delays = bios_headless_delay_calls();
        kbd_calibrate_delay();
        EXPECT_EQ(kbd_delay_unit, 4 * 54925 / 40) << tick;
        EXPECT_EQ(kbd_tick_count(), tick) << tick;
        EXPECT_EQ(bios_headless_delay_calls(), delays) << tick;
    }
}

TEST_F(Kbd, ToneTogglesTheSpeakerAndRestoresThePort) {
    uint8_t before = bios_port61_read();
    uint32_t writes = bios_headless_port61_writes();
    kbd_tone(5, 220);
    // A length of 5 gives 6 turns of two writes each, and one last write restores the port: 13.
    EXPECT_EQ(bios_headless_port61_writes() - writes, 6u * 2 + 1);
    EXPECT_EQ(bios_port61_read(), before);
}

TEST_F(Kbd, ToneWithSoundOffTouchesNothing) {
    kbd_sound_on = 0;
    uint32_t writes = bios_headless_port61_writes();
    uint32_t ticks = kbd_tick_count();
    kbd_tone(5, 220);
    EXPECT_EQ(bios_headless_port61_writes(), writes);
    // A silent tone must not take time either.
    EXPECT_EQ(kbd_tick_count(), ticks);
}

TEST(KbdUpcase, Table) {
    struct Case {
        int in, out;
    };
    // Signed characters stay signed: -124 is 0x84 as a signed byte, and -114 is 0x8E. Accented
    // letters without a capital in the PC character set become the bare letter, as 0x8A gives 'E'.
    // Values above a byte are key codes and pass unchanged, even 0x8420 with 0x84 in its high
    // byte.
    const Case cases[] = {{0x84, 0x8E}, {-124, -114}, {97, 65}, {0x4820, 0x4820}, {32, 32}, {0x8A, 0x45},
                          {0xA4, 0xA5}, {0x98, 0x59}, {0xA3, 0x55}, {'z', 'Z'},  {'{', '{'}, {0xE1, 0xE1},
                          {0x8420, 0x8420}, {0, 0}, {255, 255}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(kbd_upcase(c.in), c.out) << "in " << c.in;
}

TEST(KbdUpcase, StringInPlace) {
    char text[] = "gr\x81\xe1" "e \x84";
    // The result is the pointer passed in, so the call can be used inside an expression.
    EXPECT_EQ(kbd_upcase_string(text), text);
    EXPECT_STREQ(text, "GR\x9a\xe1" "E \x8e");
}

TEST_F(Kbd, YesNoIgnoresOtherKeys) {
    bios_headless_push_input("x");
    // Sent as a terminal byte, Esc followed by y would be read as Alt+Y, as in the alt_a case
    // above.
    bios_headless_push_key(0x011B);  // Esc, typed on its own
    bios_headless_push_input("y");
    EXPECT_EQ(kbd_wait_yes_no(), 1);
    // The Up sequence and q are both skipped before n answers with 0.
    bios_headless_push_input("\x1b[Aqn");
    EXPECT_EQ(kbd_wait_yes_no(), 0);
}

TEST_F(Kbd, AltXEndsTheProgramWhenAsked) {
    kbd_alt_x_exits = 1;
    bios_headless_push_input("\x1bx");
    // The exit happens in a child process, so this process goes on and its own queue still holds
    // the Alt+X.
    EXPECT_EXIT(kbd_getkey(), ::testing::ExitedWithCode(1), "");
    kbd_alt_x_exits = 0;
    bios_headless_push_input("\x1bx");
    EXPECT_EQ(kbd_getkey(), KEY_ALT_X);
}

}  // namespace
