// The configuration command: one container's record through dialog "KOLVA".
// Reads the record (the defaults of a new one when the container has none),
// and writes it back only when the dialog ends with OK.
#include <cstring>

#include "configurator/app_commands.h"
#include "configurator/app_hooks.h"
#include "configurator/brasko_ids.h"
#include "configurator/cfgrec_dialog.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"

namespace {

// The record the open dialog edits; set by cfgrec_command for its dialog.
ConfigRecord* edited_record = nullptr;

}  // namespace

int16_t cfgrec_dialog_callback(HWND dialog, uint16_t event, int32_t param) {
    switch (event) {
    case DLG_INIT:
        dlg_center_in(dialog, GetDesktopWindow());
        if (edited_record != nullptr) cfgrec_dialog_fill(dialog, edited_record);
        break;
    case DLG_OK:
        if (edited_record != nullptr) cfgrec_dialog_store(dialog, edited_record);
        break;
    case DLG_HELP:
        app_help(HELP_CONTEXT, HELPCTX_CONFIGURATION);
        break;
    case DLG_COMMAND:
        if (param == IDC_CFG_DORVANE_ENABLED || param == IDC_CFG_MHS_ENABLED) cfgrec_enable_groups(dialog);
        break;
    default:
        break;
    }
    return 0;
}

int16_t cfgrec_command(const TreeItem* container) {
    ConfigRecord record;
    std::memset(&record, 0, sizeof record);
    if (cfgrec_read(container, &record) == 0) cfgrec_new_record_defaults(&record);
    ConfigRecord* outer = edited_record;
    edited_record = &record;
    const INT_PTR ended = dlg_run_main("KOLVA", cfgrec_dialog_callback);
    edited_record = outer;
    if (ended == IDOK) cfgrec_write(container, &record);
    return 1;
}
