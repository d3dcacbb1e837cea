// The replaceable calls to help, message boxes and the registry.
#include "configurator/app_hooks.h"

#include "winctl/dlg_shared.h"

namespace {
// Each wrapper hands its arguments unchanged to the Windows call and is the starting value of the
// matching pointer, so callers need no set-up and a replacement is a plain assignment.
BOOL real_win_help(HWND owner, const char* file, UINT command, ULONG_PTR data) {
    return WinHelpA(owner, file, command, data);
}
int real_message_box(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}
LONG real_reg_query_value(HKEY key, const char* subkey, char* value, LONG* size) {
    return RegQueryValueA(key, subkey, value, size);
}
}  // namespace

AppWinHelpFn app_win_help = real_win_help;
AppMessageBoxFn app_message_box = real_message_box;
AppRegQueryValueFn app_reg_query_value = real_reg_query_value;
char* app_help_file = nullptr;

// While app_help_file is null, the bare file name is passed, without a directory.
BOOL app_help(UINT command, ULONG_PTR data) {
    return app_win_help(dlg_main_window, app_help_file ? app_help_file : "BRASKO.HLP", command, data);
}
