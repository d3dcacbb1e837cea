// The configurator's message-pane output, as the engines below it call it.
// The configurator defines both; a test defines them to record the lines.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define APP_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define APP_PRINTF_FORMAT
#endif

// A line at the Normal and Verbose levels, and at Minimal unless it is empty
// or begins with a blank or a tab: 1 shown, 0 dropped.
int16_t app_print(const char* format, ...) APP_PRINTF_FORMAT;
// A line at the Verbose level only. Always 1.
int16_t app_print_verbose(const char* format, ...) APP_PRINTF_FORMAT;

// Resets the pane's tab stops to the default and empties it. Returns 1.
int16_t app_pane_clear();
// Sets one tab stop (dialog units) on the pane, for tables. Returns 1.
int16_t app_pane_set_tabs(int16_t tab_stop);
