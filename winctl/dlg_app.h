// Values the program records at start-up for the dialog library: the shared
// dialog font, the program's own thread (the task whose windows may take the
// hover capture), the splash flag, the toolbar window and the 3D-controls
// library's dialog subclassing entry.
#pragma once

#include <windows.h>

// The shared dialog font given to every dialog the library builds; 0 until
// the program creates it. Not owned by the library.
extern HFONT dlg_default_font;

// The program's task: the thread that runs its message loop. 0 until the
// program records it; hover tracking then never starts.
extern DWORD dlg_app_task;

// True only while the splash dialog is being created.
extern bool dlg_splash_flag;

// The library's toolbar window, 0 when there is none.
extern HWND dlg_toolbar_window;

// The 3D-controls library's dialog subclassing entry, NULL when the library
// is absent.
using DlgSubclassProc = BOOL(WINAPI*)(HWND dialog, WORD flags);
extern DlgSubclassProc dlg_subclass_dialog;

// True when the running thread is the program's task.
bool dlg_in_app_task();
