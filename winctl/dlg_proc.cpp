// The generic dialog procedure and the runners of its dialogs (see dlg_proc.h).
#include "winctl/dlg_proc.h"

#include "winctl/dlg_desc.h"
#include "winctl/dlg_modal.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_shared.h"

namespace {

// One run of a dialog: its callback and the caller's data. It lives in the
// runner's frame for as long as the dialog does; the dialog keeps a pointer
// to it in DWLP_USER, so that each dialog's events reach its own callback
// and data, also while a dialog nested in it runs.
struct DialogRun {
    DialogCallback callback;
    void* data;
};

// The callback of the innermost run (dlg_current_callback).
DialogCallback current_callback = nullptr;

DialogRun* run_of(HWND dialog) { return reinterpret_cast<DialogRun*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

int16_t call_back(HWND dialog, uint16_t event, int32_t param) {
    const DialogRun* run = run_of(dialog);
    return run && run->callback ? run->callback(dialog, event, param) : 0;
}

void on_command(HWND dialog, WPARAM wparam, LPARAM lparam) {
    HWND control = reinterpret_cast<HWND>(lparam);
    if (!control) return;  // menu and accelerator commands carry no control
    char class_name[16] = "";
    GetClassNameA(control, class_name, sizeof class_name);
    const int id = LOWORD(wparam);
    const int code = HIWORD(wparam);
    if (lstrcmpiA(class_name, "LISTBOX") == 0) {
        if (code == LBN_DBLCLK && call_back(dialog, DLG_LIST_DBLCLK, id) == DLG_END) EndDialog(dialog, id);
        return;
    }
    if (lstrcmpiA(class_name, "BUTTON") != 0 || code != BN_CLICKED) return;
    switch (id) {
    case IDOK:
        if (call_back(dialog, DLG_OK, 0) == DLG_KEEP_OPEN) break;
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        call_back(dialog, DLG_CANCEL, 0);
        EndDialog(dialog, IDCANCEL);
        break;
    case 25:
    case 998:
        call_back(dialog, DLG_HELP, 0);
        break;
    default:
        if (call_back(dialog, DLG_COMMAND, id) == DLG_END) EndDialog(dialog, id);
        break;
    }
}

}  // namespace

DialogCallback dlg_current_callback() { return current_callback; }

extern "C" INT_PTR CALLBACK STDDLG_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        dlg_modal_enter(dialog);
        dlg_build_controls_default(dialog);
        dlg_center(dialog);
        call_back(dialog, DLG_INIT, 0);
        return TRUE;
    case WM_COMMAND:
        on_command(dialog, wparam, lparam);
        return TRUE;
    case WM_DESTROY:
        dlg_modal_leave(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR dlg_run_with(const char* name, DialogCallback callback, HWND owner, void* data) {
    DialogRun run{callback ? callback : dlg_default_callback, data};
    DialogCallback saved = current_callback;
    current_callback = run.callback;
    INT_PTR result = DialogBoxParamA(dlg_resource_module(), name, owner, STDDLG_PROC, reinterpret_cast<LPARAM>(&run));
    current_callback = saved;
    return result;
}

INT_PTR dlg_run(const char* name, DialogCallback callback, HWND owner) {
    return dlg_run_with(name, callback, owner, nullptr);
}

INT_PTR dlg_run_main(const char* name, DialogCallback callback) {
    return dlg_run_with(name, callback, dlg_modal_owner(), nullptr);
}

INT_PTR dlg_run_main_with(const char* name, DialogCallback callback, void* data) {
    return dlg_run_with(name, callback, dlg_modal_owner(), data);
}

void* dlg_run_data(HWND dialog) {
    const DialogRun* run = run_of(dialog);
    return run ? run->data : nullptr;
}

int16_t dlg_default_callback(HWND dialog, uint16_t event, int32_t) {
    if (event == DLG_INIT) dlg_center_in(dialog, GetDesktopWindow());
    return event == DLG_COMMAND ? DLG_END : 0;
}
