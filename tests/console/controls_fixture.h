// The console library on a fresh headless screen, with helpers that queue
// console key codes and read what the controls drew.
#pragma once

#include <vector>
#include <string>

#include "tests/console/console_fixture.h"

// Queues keys given as console key codes (extended keys as scan * 256 + 20h).
inline void push_key(uint16_t k) {
    bios_headless_push_key((k > 0xFF && (k & 0xFF) == KEY_EXT_LOW) ? uint16_t(k & 0xFF00) : k);
}
inline void push_keys(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) push_key(k);
}

inline void push_text(const std::string& text) {
    for (unsigned char c : text) bios_headless_push_key(c);
}

// Finds text on a screen row; -1 when it is not there.
inline int find_on_row(int row, const std::string& text) {
    std::string line;
    for (int x = 0; x < 80; ++x) line += static_cast<char>(bios_headless_cell(x, row).ch);
    size_t at = line.find(text);
    return at == std::string::npos ? -1 : int(at);
}

// The row where text first appears, -1 when nowhere.
inline int find_row(const std::string& text) {
    for (int y = 0; y < 25; ++y)
        if (find_on_row(y, text) >= 0) return y;
    return -1;
}
