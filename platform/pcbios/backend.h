// Inside the BIOS layer: the screen state every back end shares, and the
// small interface a back end implements (keys, clock, drawing, bell).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pcbios/bios.h"

struct BiosScreen {
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint8_t mode = BIOS_MODE_COLOUR80;
    std::vector<BiosCell> cells;       // what the program wrote, row after row
    uint8_t cursor_column = 0;         // 0-based
    uint8_t cursor_row = 0;
    uint16_t cursor_shape = 0x0607;
    bool blink = true;                 // bit 7 blinks (else bright background)
    uint16_t last_segment = BIOS_SEG_COLOUR;
    uint8_t port61 = 0x30;             // speaker port as last written
    uint8_t shift_flags = 0;
};

class BiosBackend {
public:
    virtual ~BiosBackend() = default;
    virtual bool key_ready() = 0;              // service 01h (after drawing)
    virtual uint16_t key_read() = 0;           // service 00h
    virtual uint64_t now_us() = 0;             // microseconds since the clock's midnight
    virtual void sleep_us(uint64_t us) = 0;
    virtual void present() = 0;                // draw the changed cells
    virtual void bell() = 0;
    virtual void on_delay() {}                 // a busy-wait began (headless counts them)
    virtual void on_port61_write() {}
};

BiosScreen& bios_screen();
// The running back end; starts the terminal one when none runs.
BiosBackend& bios_backend();
BiosBackend* bios_backend_if_running();
void bios_install_backend(std::unique_ptr<BiosBackend> backend);
// Sizes the screen for a mode and clears it to blanks in attribute 7.
void bios_screen_reset(uint16_t columns, uint16_t rows, uint8_t mode);

// Starts the terminal back end (terminal.cpp).
std::unique_ptr<BiosBackend> bios_terminal_create();

// Clock arithmetic shared by the back ends (clock.cpp).
uint64_t bios_tick_number(uint64_t us);  // ticks since the clock's start, not wrapped
uint32_t bios_ticks_at_us(uint64_t us);  // the BIOS count: wrapped at midnight
uint64_t bios_us_of_tick(uint64_t tick); // first microsecond of a tick number
