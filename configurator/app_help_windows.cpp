// Opening BRASKO.HLP at a context through the dialog library's help hook.
#include "configurator/app_help.h"

#include <windows.h>

#include <cstdio>

#include "core/fsys.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"

void app_help(uint16_t context) {
    char path[FSYS_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s\\BRASKO.HLP", fsys_program_dir);
    dlg_win_help(dlg_main_window, path, HELP_CONTEXT, context);
}
