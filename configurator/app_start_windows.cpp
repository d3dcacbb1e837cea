// WinMain's work: set up, run the main window or the wizard, release.
#include "configurator/app_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "configurator/app_commands.h"
#include "configurator/app_hooks.h"
#include "configurator/app_pane.h"
#include "configurator/app_settings_file.h"
#include "configurator/frame.h"
#include "configurator/tree_rows.h"
#include "core/fsys.h"
#include "core/nds_setup.h"
#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl/dlg_splash.h"
#include "winctl/listsel.h"

// Brings the program up, runs one user interface and then takes the set-up down again. app_winmain
// first fills the shared dlg_ globals and starts NDS, then makes the dialog font and loads the
// optional 3D library. The program directory comes next, because both the settings and the help
// file path are built from it. The control classes are registered while the splash dialog exists,
// and the command line then picks the wizard or the main dialog.
WINDOWPLACEMENT app_saved_placement = {};

namespace {

// The 3D-controls library and its entry points; all NULL when it is absent.
struct Ctl3d {
    HMODULE library;
    BOOL(WINAPI* register_app)(HINSTANCE);
    BOOL(WINAPI* unregister_app)(HINSTANCE);
    BOOL(WINAPI* auto_subclass)(HINSTANCE);
};

// Fn is deduced from the pointer passed in. A name the library does not export gives null, so
// callers test each pointer before calling it.
template <typename Fn>
void look_up(HMODULE library, const char* name, Fn* out) {
    *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Three entry points travel in the returned struct. The fourth goes straight into the shared
// dlg_subclass_dialog, which therefore stays valid only while the library is loaded.
Ctl3d load_ctl3d(HINSTANCE instance) {
    Ctl3d ctl{};
    ctl.library = LoadLibraryA("CTL3DV2.DLL");
    if (ctl.library == nullptr) return ctl;
    look_up(ctl.library, "Ctl3dRegister", &ctl.register_app);
    look_up(ctl.library, "Ctl3dUnregister", &ctl.unregister_app);
    look_up(ctl.library, "Ctl3dAutoSubclass", &ctl.auto_subclass);
    look_up(ctl.library, "Ctl3dSubclassDlgEx", &dlg_subclass_dialog);
    if (ctl.register_app) ctl.register_app(instance);
    if (ctl.auto_subclass) ctl.auto_subclass(instance);
    return ctl;
}

// Unregisters while the library's code is still mapped, and clears dlg_subclass_dialog because it
// would otherwise point into unloaded code.
void release_ctl3d(const Ctl3d& ctl, HINSTANCE instance) {
    if (ctl.library == nullptr) return;
    if (ctl.unregister_app) ctl.unregister_app(instance);
    FreeLibrary(ctl.library);
    dlg_subclass_dialog = nullptr;
}

// NDS error reports go to the pane at the Verbose level.
void nds_to_pane(const char* text) { app_print_verbose("%s", text); }

// The directory of the program file, without the trailing backslash; a
// path without any separator stays whole.
void set_program_dir(HINSTANCE instance) {
    char path[FSYS_PATH_SIZE] = "";
    GetModuleFileNameA(instance, path, sizeof path);
    path[sizeof path - 1] = '\0';
    fsys_to_backslashes(path);
    // Cuts at the last separator: "C:\MAIL\BRASKO.EXE" becomes "C:\MAIL".
    if (char* last = std::strrchr(path, '\\')) *last = '\0';
    std::snprintf(fsys_program_dir, sizeof fsys_program_dir, "%s", path);
}

// app_help_file owns a heap copy; the previous one is freed first, so the pointer must be null or
// come from malloc or strdup.
void set_help_file() {
    char path[FSYS_PATH_SIZE + 16];
    std::snprintf(path, sizeof path, "%s\\BRASKO.HLP", fsys_program_dir);
    std::free(app_help_file);
    app_help_file = strdup(path);
}

HWND create_splash(HINSTANCE instance) {
    // The flag is up only during creation, since CreateDialogParamA sends WM_INITDIALOG before it
    // returns. The dialog is modeless, so the caller has to destroy it.
    dlg_splash_flag = true;
    HWND splash = CreateDialogParamA(instance, "SPLASH", nullptr, SPLASH_PROC, 0);
    dlg_splash_flag = false;
    return splash;
}

void destroy_tree_icons() {
    for (HICON& icon : tree_icons) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
    }
}

}  // namespace

int16_t app_nds_startup() { return nds_init() > 0 ? 1 : 0; }

int16_t app_nds_shutdown() {
    nds_free_root_context();
    return 1;
}

int16_t app_register_classes() {
    if (!bmb_register_classes(dlg_instance)) return 0;
    return lsel_register_classes(dlg_instance) ? 1 : 0;
}

int app_winmain(HINSTANCE instance, const char* command_line) {
    dlg_instance = instance;
    dlg_app_task = GetCurrentThreadId();
    // Set before NDS starts, so that reports made during the start already have their output
    // routine.
    nds_set_output(nds_to_pane);

    if (!app_nds_startup()) {
        app_message_box(nullptr, "NDS initialization failure", "Brasko Error", MB_OK);
        return 0;
    }

    dlg_default_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "MS Sans Serif");
    bmb_set_font(dlg_default_font);
    const Ctl3d ctl3d = load_ctl3d(instance);

    set_program_dir(instance);
    app_saved_placement = WINDOWPLACEMENT{};
    // app_load_settings sets length before it parses the numbers, so a state with only nine of
    // them would leave it nonzero; the reset keeps such a placement from counting as saved.
    if (app_load_settings(fsys_program_dir, &app_saved_placement) == 0) app_saved_placement.length = 0;
    SetErrorMode(SEM_FAILCRITICALERRORS);
    set_help_file();

    HWND splash = create_splash(instance);
    if (!app_register_classes()) {
        if (splash) DestroyWindow(splash);
        release_ctl3d(ctl3d, instance);
        return 0;
    }
    if (splash) DestroyWindow(splash);

    // The switch is found anywhere in the command line, but only in lower case: "-SETUP" opens the
    // main window.
    if (command_line != nullptr && std::strstr(command_line, "-setup") != nullptr)
        wizard_run();
    else
        DialogBoxParamA(instance, "FRAME", nullptr, FRAME_PROC, 0);

    destroy_tree_icons();
    // The button code lets go of the font before the font object is deleted.
    bmb_set_font(nullptr);
    DeleteObject(dlg_default_font);
    dlg_default_font = nullptr;
    app_nds_shutdown();
    release_ctl3d(ctl3d, instance);
    return 0;
}
