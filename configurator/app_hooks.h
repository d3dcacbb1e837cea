// The calls of the configurator that reach outside the program or wait for a
// person: help, message boxes and registry reads. Each goes through a
// replaceable pointer, so that tests run them without a person and record
// what was asked.
#pragma once

#include <windows.h>

#include <cstdint>

using AppWinHelpFn = BOOL (*)(HWND owner, const char* file, UINT command, ULONG_PTR data);
using AppMessageBoxFn = int (*)(HWND owner, const char* text, const char* caption, UINT type);
using AppRegQueryValueFn = LONG (*)(HKEY key, const char* subkey, char* value, LONG* size);

// Default WinHelpA, MessageBoxA and RegQueryValueA.
extern AppWinHelpFn app_win_help;
extern AppMessageBoxFn app_message_box;
extern AppRegQueryValueFn app_reg_query_value;

// The help file path, "%s\\BRASKO.HLP" in the program directory; NULL until
// start-up has built it.
extern char* app_help_file;

// Help from the help file for the main window (or no owner while there is none).
BOOL app_help(UINT command, ULONG_PTR data);
