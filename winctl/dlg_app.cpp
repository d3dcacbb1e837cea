// The values recorded by the program for the dialog library (see dlg_app.h).
#include "winctl/dlg_app.h"

HFONT dlg_default_font = nullptr;
DWORD dlg_app_task = 0;
bool dlg_splash_flag = false;
HWND dlg_toolbar_window = nullptr;
DlgSubclassProc dlg_subclass_dialog = nullptr;

bool dlg_in_app_task() { return dlg_app_task != 0 && GetCurrentThreadId() == dlg_app_task; }
