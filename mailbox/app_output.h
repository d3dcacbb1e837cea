// The configurator's message-pane output, as the engines below it call it.
// The configurator defines both; a test defines them to record the lines.
#pragma once

#if defined(__GNUC__)
#define APP_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define APP_PRINTF_FORMAT
#endif

// A line at the Normal and Verbose levels, and at Minimal unless it is empty
// or begins with a blank or a tab.
void app_print(const char* format, ...) APP_PRINTF_FORMAT;
// A line at the Verbose level only.
void app_print_verbose(const char* format, ...) APP_PRINTF_FORMAT;
