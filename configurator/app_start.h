// Start-up and shell of BRASKO.EXE: NDS set-up, the shared dialog font, the
// optional 3D-controls library, the program directory and settings, the
// control classes, and then the main window or the setup wizard.
#pragma once

#include <windows.h>

#include <cstdint>

// The main window's placement read from the settings file; its length field
// is 0 when no complete placement was saved.
extern WINDOWPLACEMENT app_saved_placement;

// 1 when nds_init() sets up NDS, else 0.
int16_t app_nds_startup();
// Frees the root context (the default context lives until the process ends). Always 1.
int16_t app_nds_shutdown();
// Registers the bitmap button classes, then the list control classes:
// nonzero when both succeed.
int16_t app_register_classes();

// Everything WinMain does, in order; returns WinMain's result (always 0).
int app_winmain(HINSTANCE instance, const char* command_line);

// The dialog procedure of "ABOUT" (the splash dialog's is SPLASH_PROC).
extern "C" INT_PTR CALLBACK ABOUT_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
