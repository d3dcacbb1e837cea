// Values the control and dialog library shares with the program that uses
// it: the main window (owner and centring reference of every dialog) and the
// module that holds the dialog and string resources.
#pragma once

#include <windows.h>

// The main window while it is open; 0 before it opens and while the setup
// wizard runs alone.
extern HWND dlg_main_window;

// The program instance, which is also the resource module. 0 until the
// program sets it; dlg_resource_module() then answers the executable.
extern HINSTANCE dlg_instance;

HINSTANCE dlg_resource_module();
