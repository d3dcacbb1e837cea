// The BIOS timer tick count and the delays that stand in for busy loops.
#include "platform/pcbios/backend.h"

namespace {

// The PC timer runs at 1193182 Hz divided by 65536: about 18.2 ticks a second.
constexpr uint64_t TIMER_HZ = 1193182;
constexpr uint64_t TIMER_DIVISOR = 65536;
// A delay that starts later than this after the previous one ended starts afresh.
constexpr uint64_t DELAY_CHAIN_SLACK_US = 2000;

uint64_t g_delay_deadline_us = 0;

}  // namespace

uint64_t bios_tick_number(uint64_t us) { return us * TIMER_HZ / TIMER_DIVISOR / 1000000; }

uint32_t bios_ticks_at_us(uint64_t us) { return static_cast<uint32_t>(bios_tick_number(us) % BIOS_TICKS_PER_DAY); }

uint64_t bios_us_of_tick(uint64_t tick) {
    // The first microsecond whose tick count is `tick`.
    uint64_t numerator = tick * TIMER_DIVISOR * 1000000;
    return (numerator + TIMER_HZ - 1) / TIMER_HZ;
}

uint32_t bios_ticks() { return bios_ticks_at_us(bios_backend().now_us()); }

uint32_t bios_delay_turns_per_tick() { return static_cast<uint32_t>(1000000 * TIMER_DIVISOR / TIMER_HZ); }

void bios_delay_turns(uint32_t turns) {
    BiosBackend& backend = bios_backend();
    backend.on_delay();
    uint64_t now = backend.now_us();
    // Consecutive delays keep step: the time one sleep overshoots is taken
    // off the next, so many short delays add up to their true length.
    if (g_delay_deadline_us + DELAY_CHAIN_SLACK_US < now || g_delay_deadline_us > now + DELAY_CHAIN_SLACK_US + turns)
        g_delay_deadline_us = now;
    g_delay_deadline_us += turns;
    if (g_delay_deadline_us > now) backend.sleep_us(g_delay_deadline_us - now);
}
