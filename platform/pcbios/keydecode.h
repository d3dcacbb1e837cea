// Terminal input bytes to BIOS key words (scan code * 256 + character code):
// xterm, VT and Linux-console escape sequences with their modifiers, Alt as
// an ESC prefix, control characters, and UTF-8 text in code page 437.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeyDecodeResult {
    size_t used;     // bytes taken; 0 = the sequence is incomplete, wait for more
    uint16_t key;    // BIOS key word; 0 = the bytes are no key and are dropped
    uint8_t shift;   // BIOS shift-state bits the sequence reported
};

// Decodes the first key in buf[0..n). With complete set no more bytes are
// coming soon, so a lone ESC is the Esc key and a cut-off sequence is dropped.
KeyDecodeResult bios_decode_key(const uint8_t* buf, size_t n, bool complete);
