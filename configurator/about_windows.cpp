// The About box and the optional splash dialog.
#include "configurator/app_start.h"

#include "configurator/brasko_ids.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_place.h"

extern "C" INT_PTR CALLBACK SPLASH_PROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    dlg_build_controls_default(dialog);
    if (dlg_splash_flag) {
        HWND picture = GetDlgItem(dialog, 520);
        if (picture == nullptr) picture = GetDlgItem(dialog, 504);
        if (picture != nullptr) {
            RECT client;
            GetClientRect(picture, &client);
            SetWindowPos(dialog, nullptr, 0, 0, client.right, client.bottom, SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    dlg_center(dialog);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    return TRUE;
}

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
