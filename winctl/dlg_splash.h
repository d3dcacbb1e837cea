// The dialog procedure of the program's splash dialog and of the wait box.
#pragma once

#include <windows.h>

// Answers WM_INITDIALOG only: builds the described controls, sizes a splash
// dialog (dlg_splash_flag set) to its picture (control 520, else 504),
// centres it, shows it and paints it at once.
extern "C" INT_PTR CALLBACK SPLASH_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
