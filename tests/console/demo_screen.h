// A small program's screen on the console library: windows with shadows,
// titles, code page 437 glyphs, display codes and a log of the keys read.
// The demo program runs it on a terminal; the tests run it headless.
#pragma once

#include <cstdint>

void demo_draw();
void demo_show_key(uint16_t key);
// Reads keys and logs them until Esc.
void demo_run_keys();
