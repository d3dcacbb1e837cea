// The headless back end of the BIOS layer, for tests: a screen held only in
// memory that the test reads, keys and idle time that the test queues, and a
// clock that moves only when the program waits or the test moves it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/pcbios/bios.h"

struct BiosHeadlessSetup {
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint8_t mode = BIOS_MODE_COLOUR80;  // BIOS_MODE_MONO80 gives a monochrome adapter
    uint32_t start_tick = 0;            // clock starts at the beginning of this tick
    bool throw_when_dry = true;         // see BiosKeysDry
};

// Thrown from bios_key_ready and bios_key_read when the program waits for a
// key and the test has queued nothing more: the test gets control back
// instead of the program waiting for ever.
struct BiosKeysDry : std::exception {
    const char* what() const noexcept override { return "headless key queue ran dry"; }
};

// Replaces whatever back end ran with a fresh headless screen of blanks in
// attribute 7, cursor at (0, 0), shape 0607h.
void bios_headless_start(const BiosHeadlessSetup& setup = {});
bool bios_headless_active();

// Queues a BIOS key word (scan * 256 + character).
void bios_headless_push_key(uint16_t bios_key);
// Queues the keys that the terminal bytes decode to (escape sequences too).
void bios_headless_push_input(const std::string& bytes);
// Queues idle time: the next `ticks` key checks find no key, each one after
// the clock has moved to the next tick.
void bios_headless_push_idle(uint32_t ticks);
std::size_t bios_headless_queued();

// Clock control.
void bios_headless_set_tick(uint32_t tick);   // to the beginning of that tick
void bios_headless_advance_us(uint64_t us);

// What the program did.
BiosCell bios_headless_cell(int column, int row);
// The screen as UTF-8 text, one line per row, trailing blanks kept.
std::string bios_headless_dump();
uint32_t bios_headless_delay_calls();  // calls of bios_delay_turns
uint32_t bios_headless_port61_writes();
uint16_t bios_headless_last_segment();  // segment of the last video memory write
