// The tick count, delays, the headless key queue and the speaker port.
#include <gtest/gtest.h>

#include "platform/pcbios/bios.h"
#include "platform/pcbios/headless.h"

namespace {

// Drives the simulated clock, key queue and speaker port through the headless controls and reads
// the results back through the ordinary BIOS calls. The state is shared by the whole process, so
// each test begins with bios_headless_start, which sets the ticks and counters back. Time moves
// when a test advances it, delays or polls a queued idle turn, so the expected tick counts are
// exact.
TEST(Clock, TicksRunAtEighteenPointTwoASecond) {
    bios_headless_start();
    EXPECT_EQ(bios_ticks(), 0u);
    bios_headless_advance_us(1000000);
    EXPECT_EQ(bios_ticks(), 18u);
    bios_headless_advance_us(9000000);
    // Ten seconds make 182.06 ticks. The fraction left from the first second must carry over: 18
    // plus the 163 whole ticks of nine seconds would give 181.
    EXPECT_EQ(bios_ticks(), 182u);
    bios_headless_set_tick(0x10000);
    EXPECT_EQ(bios_ticks(), 0x10000u);
}

TEST(Clock, WrapsToZeroAtMidnight) {
    BiosHeadlessSetup setup;
    setup.start_tick = BIOS_TICKS_PER_DAY - 2;
    bios_headless_start(setup);
    EXPECT_EQ(bios_ticks(), BIOS_TICKS_PER_DAY - 2);
    // Each idle entry answers one poll with "no key" and moves the clock one tick, which carries
    // the count over midnight.
    bios_headless_push_idle(3);
    bios_headless_push_key('k');
    uint32_t seen[3];
    for (uint32_t& tick : seen) {
        EXPECT_FALSE(bios_key_ready());
        tick = bios_ticks();
    }
    EXPECT_EQ(seen[0], BIOS_TICKS_PER_DAY - 1);
    EXPECT_EQ(seen[1], 0u);
    EXPECT_EQ(seen[2], 1u);
    EXPECT_TRUE(bios_key_ready());
}

TEST(Clock, DelayTurnsAreMicrosecondsAndAddUp) {
    bios_headless_start();
    // One delay is far shorter than a tick, so rounding each down would leave the count at 0.
    for (int i = 0; i < 1000; ++i) bios_delay_turns(1000);
    // 1000 delays of 1000 turns: one second, 18 ticks.
    EXPECT_EQ(bios_ticks(), 18u);
    EXPECT_EQ(bios_headless_delay_calls(), 1000u);
}

TEST(Clock, TurnsPerTickAreKnownInAdvance) {
    bios_headless_start();
    EXPECT_EQ(bios_delay_turns_per_tick(), 54925u);  // 65536 / 1193182 s in turns of 1 us
    // A tick lasts 54925.4 us and the constant is rounded down, so one more turn is needed to
    // cross it.
    bios_delay_turns(bios_delay_turns_per_tick() + 1);
    EXPECT_EQ(bios_ticks(), 1u);
}

TEST(HeadlessKeys, DryQueueHandsControlBack) {
    bios_headless_start();
    bios_headless_push_key(0x1E61);
    EXPECT_TRUE(bios_key_ready());
    EXPECT_EQ(bios_key_read(), 0x1E61);
    EXPECT_THROW(bios_key_ready(), BiosKeysDry);
    EXPECT_THROW(bios_key_read(), BiosKeysDry);
}

TEST(HeadlessKeys, WithoutThrowingADryQueueJustHasNoKey) {
    BiosHeadlessSetup setup;
    setup.throw_when_dry = false;
    bios_headless_start(setup);
    EXPECT_FALSE(bios_key_ready());
    EXPECT_EQ(bios_ticks(), 0u);
}

TEST(HeadlessKeys, TerminalInputIsDecodedIntoTheQueue) {
    bios_headless_start();
    bios_headless_push_input("a\x1b[A\x1bOP\x1b" "a\r\x1b");
    const uint16_t expected[] = {0x1E61, 0x4800, 0x3B00, 0x1E00, 0x1C0D, 0x011B};
    for (uint16_t key : expected) EXPECT_EQ(bios_key_read(), key);
    EXPECT_EQ(bios_headless_queued(), 0u);
}

TEST(HeadlessKeys, ShiftFlagsFollowTheLastKey) {
    bios_headless_start();
    bios_headless_push_input("\x1b[1;5D" "x");
    // Both keys are already queued; the flags change as each is read.
    bios_key_read();
    EXPECT_EQ(bios_shift_flags(), BIOS_SHIFT_CTRL);
    bios_key_read();
    EXPECT_EQ(bios_shift_flags(), 0);
}

TEST(Speaker, PortWritesAreCountedAndKept) {
    bios_headless_start();
    uint8_t saved = bios_port61_read();
    bios_port61_write(saved | 0x03);
    bios_port61_write(saved);
    EXPECT_EQ(bios_headless_port61_writes(), 2u);
    EXPECT_EQ(bios_port61_read(), saved);
}

}  // namespace
