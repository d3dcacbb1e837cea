// What the mailbox engines need from the program they run in: the output
// routines of its message pane, two routines of its NDS tree and its
// settings. The engines declare them here and call them; each program that
// links the engines defines all of them in one file of its own:
//   BRASKO.EXE   configurator/program_supply_windows.cpp (output into its
//                message pane, the tree)
//   the tests    tests/mailbox/recording_pane.cpp (recording stand-ins)
// Ornell's build of the mailbox maker (MBOX_BUILD_ORNELL) needs none of them:
// it prints to standard output, and its failure reports go to the routine
// Ornell sets at run time (mbox_set_report_output).
#pragma once

#include <cstdint>

#include "mailbox/program_settings.h"
#include "mailbox/tree_item.h"

#if defined(__GNUC__)
#define APP_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define APP_PRINTF_FORMAT
#endif

// ---- The message pane ----
// A line at the Normal and Verbose levels, and at Minimal unless it is empty
// or begins with a blank or a tab: 1 shown, 0 dropped.
int16_t app_print(const char* format, ...) APP_PRINTF_FORMAT;
// A line at the Verbose level only. Always 1.
int16_t app_print_verbose(const char* format, ...) APP_PRINTF_FORMAT;

// Resets the pane's tab stops to the default and empties it. Returns 1.
int16_t app_pane_clear();
// Sets one tab stop (dialog units) on the pane, for tables. Returns 1.
int16_t app_pane_set_tabs(int16_t tab_stop);

// ---- The NDS tree ----
// The UNC path of the row's mailbox (nds_get_mailbox_path for its full name,
// attaching allowed): 1 when a path was produced, else that routine's code.
int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size);
// Lets the user pick a user in the tree; out receives the chosen row's full
// name, cut to size - 1 characters. 1 chosen, 0 cancelled.
int tree_pick_user(char* out, uint16_t size);

// ---- The settings ----
// The program's options, owned by the program (the configurator fills them
// from its settings file at start-up); the mailbox maker reads the rights
// group and whether a container's whole subtree is reached.
extern ProgramSettings app_settings;
