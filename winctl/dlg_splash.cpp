// The splash dialog procedure (see dlg_splash.h).
#include "winctl/dlg_splash.h"

#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_place.h"

namespace {

// The picture a splash dialog takes its size from, and the one used when
// the dialog has none of that id.
constexpr int SPLASH_PICTURE_ID = 520;
constexpr int SPLASH_PICTURE_FALLBACK_ID = 504;

}  // namespace

extern "C" INT_PTR CALLBACK SPLASH_PROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    dlg_build_controls_default(dialog);
    if (dlg_splash_flag) {
        HWND picture = GetDlgItem(dialog, SPLASH_PICTURE_ID);
        if (picture == nullptr) picture = GetDlgItem(dialog, SPLASH_PICTURE_FALLBACK_ID);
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
