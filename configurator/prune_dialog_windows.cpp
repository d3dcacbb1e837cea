// The prune dialog and command (see prune_dialog.h).
#include "configurator/prune_dialog.h"

#include <cstdio>

#include "configurator/prune_criteria.h"
#include "configurator/app_hooks.h"
#include "mailbox/prune_mailbox.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"
#include "winctl/dlg_shared.h"

namespace {

constexpr int PRUNE_TEXT_SIZE = 256;  // a string resource or a field's text

// One run's result, made by prune_command, handed to the run and read
// right after the dialog ends.
struct PruneChoice {
    uint32_t flags = 0;
    int16_t action = -1;
    int32_t days = 0;
    int32_t size_limit = 0;
};

DLGPROC generic_procedure = nullptr;

void fill_list(HWND dialog, int list, int first_string, int count) {
    HINSTANCE module = dlg_resource_module();
    for (int i = 0; i < count; ++i) {
        char text[PRUNE_TEXT_SIZE] = "";
        LoadStringA(module, static_cast<UINT>(first_string + i), text, sizeof text);
        SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageA(dialog, list, CB_SETCURSEL, 0, 0);
}

bool read_number(HWND dialog, int field, int32_t* value) {
    char text[PRUNE_TEXT_SIZE] = "";
    GetDlgItemTextA(dialog, field, text, sizeof text);
    return prune_parse_number(text, value);
}

// A field that holds no whole decimal number: said so, and the field gets
// the focus with its text selected for correcting.
bool field_refused(HWND dialog, int field, const char* what) {
    int32_t value = 0;
    if (read_number(dialog, field, &value)) return false;
    char message[PRUNE_TEXT_SIZE];
    std::snprintf(message, sizeof message, "%s must be a whole decimal number, such as 30.", what);
    app_message_box(dialog, message, "Invalid number", MB_OK | MB_ICONEXCLAMATION);
    HWND control = GetDlgItem(dialog, field);
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    return true;
}

// Stands in front of the generic dialog procedure: OK with a number field
// that the engine would misread (days or size typed as "50k" or "5O") is
// refused before the dialog can end, and the dialog stays open.
INT_PTR CALLBACK guard_ok(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK && HIWORD(wparam) == BN_CLICKED &&
        (field_refused(dialog, IDC_PRUNE_DAYS, "The number of days") ||
         field_refused(dialog, IDC_PRUNE_SIZE, "The size in bytes")))
        return TRUE;
    return generic_procedure(dialog, message, wparam, lparam);
}

void read_choice(HWND dialog, PruneChoice& chosen) {
    chosen.flags = 0;
    const LRESULT criteria = SendDlgItemMessageA(dialog, IDC_PRUNE_CRITERIA, CB_GETCURSEL, 0, 0);
    if (criteria >= 0 && criteria < PRUNE_CRITERIA_COUNT) {
        chosen.flags = PRUNE_CRITERIA_TABLE[criteria];
        const LRESULT action = SendDlgItemMessageA(dialog, IDC_PRUNE_ACTION, CB_GETCURSEL, 0, 0);
        if (action >= 0 && action < PRUNE_ACTION_COUNT) chosen.action = static_cast<int16_t>(action);
    }
    // The guard has checked both fields.
    read_number(dialog, IDC_PRUNE_DAYS, &chosen.days);
    read_number(dialog, IDC_PRUNE_SIZE, &chosen.size_limit);
    for (const PruneCheckBit& check : PRUNE_CHECK_BITS)
        if (IsDlgButtonChecked(dialog, check.box) == BST_CHECKED) chosen.flags |= check.bit;
}

}  // namespace

int16_t prune_dialog_callback(HWND dialog, uint16_t event, int32_t) {
    auto* chosen = static_cast<PruneChoice*>(dlg_run_data(dialog));  // NULL: not prune_command's run
    switch (event) {
    case DLG_INIT:
        if (chosen) *chosen = PruneChoice{};
        generic_procedure = reinterpret_cast<DLGPROC>(
            SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(guard_ok)));
        dlg_center_in(dialog, GetDesktopWindow());
        fill_list(dialog, IDC_PRUNE_CRITERIA, PRUNE_CRITERIA_FIRST_STRING, PRUNE_CRITERIA_COUNT);
        fill_list(dialog, IDC_PRUNE_ACTION, PRUNE_ACTION_FIRST_STRING, PRUNE_ACTION_COUNT);
        CheckDlgButton(dialog, IDC_PRUNE_DRY_RUN, BST_CHECKED);
        SetFocus(GetDlgItem(dialog, IDC_PRUNE_CRITERIA));
        break;
    case DLG_OK:
        if (chosen) read_choice(dialog, *chosen);
        break;
    case DLG_HELP:
        app_help(HELP_CONTEXT, HELPCTX_PRUNE);
        break;
    default:
        break;
    }
    return 0;
}

int16_t prune_command(const TreeItem* row) {
    PruneChoice chosen;
    dlg_run_main_with("PRUNE", prune_dialog_callback, &chosen);
    if (chosen.flags == 0 || chosen.action == -1) return 0;
    return prune_mailbox(row, chosen.flags, chosen.action, chosen.days, chosen.size_limit);
}
