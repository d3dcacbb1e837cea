/*
 * Registers the program's control classes on the first open, then creates the named template with
 * a procedure that builds the controls on WM_INITDIALOG and returns FALSE for other messages,
 * leaving them to Windows' default dialog handling.
 */
#include "program_dialog.h"

#include "configurator/app_start.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_shared.h"

namespace {

INT_PTR CALLBACK descriptor_pass_only(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    dlg_build_controls_default(dialog);
    return TRUE;
}

}  // namespace

HWND program_dialog_open(const char* name) {
    // The program's control classes, registered once for the process.
    static const bool registered = [] {
        dlg_instance = GetModuleHandleA(nullptr);
        return app_register_classes() != 0;
    }();
    (void)registered;
    return CreateDialogParamA(GetModuleHandleA(nullptr), name, nullptr, descriptor_pass_only, 0);
}
