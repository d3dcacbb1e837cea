// The configurator's message pane: the output routines of mailbox/program_supply.h
// write into one multi-line edit control, filtered by the message level. The
// filtering and line-end conversion are plain functions so they can be tested
// apart from the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mailbox/program_supply.h"

// Size of the pane's format and conversion buffers (255 characters and the NUL).
constexpr size_t APP_PANE_TEXT_SIZE = 256;

// Set by the main window exactly when the level is MSG_VERBOSE; a temporary
// level change (app_set_message_level) leaves it alone.
extern bool app_verbose;

// 1 when app_print shows text at this level: every text except, at
// MSG_MINIMAL, an empty one or one that begins with a blank or a tab.
int16_t app_pane_keeps(uint8_t level, const char* text);
// Copies text into out writing "\r\n" for every "\n" (a CR already there is
// kept). A text whose converted form does not fit is cut at a whole character
// pair; out always ends with a NUL.
void app_pane_convert(const char* text, char* out, size_t out_size);

// Replaces the level only; returns the previous one.
uint8_t app_set_message_level(uint8_t level);
#ifdef _WIN32
#include <windows.h>
// The pane's window side (app_pane_windows.cpp), which the program's output
// routines (program_supply_windows.cpp) write through.
// Puts a text into the pane with its line ends converted (app_pane_convert),
// or holds it while a run is on; nothing when there is no pane.
void app_pane_write(const char* text);
// Drops the held output, resets the pane's tab stops to the default and
// empties it.
void app_pane_empty();
// Shows the held output, then sets one tab stop (dialog units) on the pane.
void app_pane_tab_stop(int16_t tab_stop);
// Caret and view to the start of the pane; the edit control's answer.
intptr_t app_pane_home();
// Redirects all output to another edit control (0: nowhere), lifting the
// control's text limit to the most it can hold; returns the previous one.
// Text held by a run goes to the old pane first.
HWND app_set_message_pane(HWND pane);

// A run over many users (a container's mailboxes, statistics of a
// selection) brackets its output with these. In between, the output is held
// and handed to the edit control in batches, one every
// APP_PANE_BATCH_MS at most (and at most one for every four times the last
// batch took to show), after which the program's windows repaint: an
// edit control redraws and scrolls on every insertion, which made a
// 1,000-user run take minutes with the window frozen. Runs may nest; the
// outermost end shows what is still held.
constexpr DWORD APP_PANE_BATCH_MS = 100;
void app_pane_begin_run();
void app_pane_end_run();
// Shows the held output at once (nothing when no run holds any).
void app_pane_flush();
#endif
