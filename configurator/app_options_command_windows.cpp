// The options command: the program options through dialog "OPTIONS". They
// take effect at once and reach BRASKO.INI when the settings are next saved.
#include "configurator/app_commands.h"
#include "configurator/app_hooks.h"
#include "configurator/app_options_dialog.h"
#include "configurator/brasko_ids.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"

int16_t app_options_callback(HWND dialog, uint16_t event, int32_t) {
    switch (event) {
    case DLG_INIT:
        dlg_center_in(dialog, GetDesktopWindow());
        app_options_fill(dialog);
        break;
    case DLG_OK:
        app_options_store(dialog);
        break;
    case DLG_HELP:
        app_help(HELP_CONTEXT, HELPCTX_OPTIONS);
        break;
    default:
        break;
    }
    return 0;
}

int16_t app_options_command() { return dlg_run_main("OPTIONS", app_options_callback) == IDOK ? 1 : 0; }
