// The library-wide main window and resource module (see dlg_shared.h).
#include "winctl/dlg_shared.h"

HWND dlg_main_window = nullptr;
HINSTANCE dlg_instance = nullptr;

HINSTANCE dlg_resource_module() {
    return dlg_instance ? dlg_instance : GetModuleHandleA(nullptr);
}
