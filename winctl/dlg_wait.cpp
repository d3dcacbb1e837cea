// The wait box (see dlg_wait.h).
#include "winctl/dlg_wait.h"

#include "winctl/dlg_place.h"
#include "winctl/dlg_shared.h"

namespace {

constexpr int WAIT_TEXT_ID = 101;
constexpr int WAIT_TEXT_MAX = 79;

HWND wait_box = nullptr;

INT_PTR CALLBACK wait_default_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    dlg_center(dialog);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    return TRUE;
}

}  // namespace

DLGPROC dlg_wait_proc = wait_default_proc;

void dlg_show_wait(const char* text, uint16_t string_id) {
    char loaded[WAIT_TEXT_MAX + 1] = "";
    if (!text) {
        LoadStringA(dlg_resource_module(), string_id, loaded, sizeof loaded);
        text = loaded;
    }
    dlg_hide_wait();
    wait_box = CreateDialogA(dlg_resource_module(), "WAIT", nullptr, dlg_wait_proc ? dlg_wait_proc : wait_default_proc);
    if (wait_box) SetDlgItemTextA(wait_box, WAIT_TEXT_ID, text);
}

void dlg_hide_wait() {
    if (wait_box) DestroyWindow(wait_box);
    wait_box = nullptr;
}

HWND dlg_wait_window() { return wait_box; }
