// The About box.
#include "configurator/app_start.h"

#include "configurator/brasko_ids.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_place.h"

// Builds and centres the box when it opens; any WM_COMMAND, whichever control sent it, closes it
// with result 1. FALSE leaves other messages to the dialog manager.
extern "C" INT_PTR CALLBACK ABOUT_PROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        dlg_build_controls_default(dialog);
        dlg_center_in(dialog, GetDesktopWindow());
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, "Version 1.0 (Win16), Jun 11 1999");
        return TRUE;
    case WM_COMMAND:
        EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}
