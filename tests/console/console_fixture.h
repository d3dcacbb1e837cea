// A fresh headless screen with the console library started on it, and
// small readers of what the library drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/kbd.h"
#include "console/vid.h"
#include "console/win.h"
#include "platform/pcbios/headless.h"

inline void console_start(const BiosHeadlessSetup& setup = {}) {
    bios_headless_start(setup);
    kbd_last_tick = 0;
    kbd_second_flag = 0;
    kbd_seconds = 0;
    kbd_wait_start = 0;
    kbd_tick_hook = nullptr;
    kbd_second_hook = nullptr;
    kbd_key_hook = nullptr;
    kbd_alt_x_exits = 0;
    kbd_sound_on = 1;
    vid_mono = 0;
    vid_suppress = 0;
    win_init();
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { console_start(); }
    static BiosCell cell(int x, int y) { return bios_headless_cell(x, y); }
    // The whole screen as cells, for before-and-after comparisons.
    static std::vector<uint16_t> snapshot() {
        std::vector<uint16_t> cells;
        for (int y = 0; y < bios_rows(); ++y)
            for (int x = 0; x < bios_columns(); ++x) cells.push_back(uint16_t(cell(x, y).ch | cell(x, y).attr << 8));
        return cells;
    }
    // Characters of row y from column x, n cells.
    static std::string text_at(int x, int y, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>(cell(x + i, y).ch);
        return out;
    }
    // Fills the screen with a pattern so that restores are visible.
    static void paint_pattern() {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x) vid_put_cell(int16_t(x), int16_t(y), uint8_t((x + y) % 127 + 1), uint8_t('a' + (x * 7 + y) % 26));
    }
};
