// The configurator's settings file BRASKO.INI in the program directory: the
// program options, the main window's placement and the message level, in one
// section "Global Settings". Read once at start, written when the main window
// or a picker is left.
#pragma once

#include <cstdint>

#include "mailbox/program_supply.h"

constexpr const char* APP_SETTINGS_FILE = "BRASKO.INI";
constexpr const char* APP_SETTINGS_SECTION = "Global Settings";
// The ten numbers of "Window state".
constexpr int APP_WINDOW_STATE_COUNT = 10;

// Reads "Window state": the first number at the start of the text, each other
// one right after the next blank. 1 when all ten were read, else 0 (a missing
// blank stops the reading).
int16_t app_parse_window_state(const char* text, int32_t numbers[APP_WINDOW_STATE_COUNT]);
// A Y/N value: true exactly when it begins with an upper-case 'Y'.
bool app_settings_yes(const char* value);

#ifdef _WIN32
#include <windows.h>
// Loads the file from the directory into app_settings (a missing file sets
// first_run and leaves every default). With a placement, "Window state" is
// read into it: 1 when a complete state was read, else 0.
int16_t app_load_settings(const char* directory, WINDOWPLACEMENT* placement);
// Writes app_settings (and the main window's placement while it exists):
// 1, or 0 when the first key cannot be written (nothing else is then written).
int16_t app_save_settings(const char* directory);
#endif
