// The setup wizard's pages (see wizard.h).
#include <cstdio>
#include <cstring>

#include "configurator/app_hooks.h"
#include "configurator/app_pane.h"
#include "configurator/tree_pick.h"
#include "configurator/wizard.h"
#include "core/fsys.h"
#include "mailbox/mbox_maker.h"
#include "mailbox/program_supply.h"
#include "mailbox/tree_item.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"

namespace {

constexpr uint16_t WIZARD_CONTAINER_SIZE = 128;
constexpr int WIZARD_DIR_SIZE = 128;
constexpr int WIZARD_VERSION_SIZE = 80;
constexpr const char* WIZARD_CAPTION = "Installing Novell NetWare NDS support for Tandril Mail";
constexpr const char* REGISTRY_BASEDIR = "Software\\Tandril Mail\\basedir";
constexpr const char* REGISTRY_VERSION = "Software\\Tandril Mail\\version";

int current_page = 1;
char chosen_container[WIZARD_CONTAINER_SIZE] = "";
// Set when a module copy of page 7 failed: the page is shown again.
bool copy_failed = false;

// The page 5 run: the report goes into the page's edit control at the
// Minimal level; the pane and the level are put back afterwards.
void run_mailbox_maker(HWND page) {
    EnableWindow(GetDlgItem(page, WIZARD_NEXT), FALSE);
    ShowWindow(page, SW_SHOW);
    UpdateWindow(page);
    HWND previous_pane = app_set_message_pane(GetDlgItem(page, IDC_SW5_REPORT));
    const uint8_t previous_level = app_set_message_level(MSG_MINIMAL);
    app_pane_begin_run();
    wizard_make_mailboxes();
    app_pane_end_run();
    app_set_message_pane(previous_pane);
    app_set_message_level(previous_level);
    EnableWindow(GetDlgItem(page, WIZARD_NEXT), TRUE);
    InvalidateRect(page, nullptr, TRUE);
}

void show_client_dir(HWND page) {
    char directory[WIZARD_DIR_SIZE] = "";
    const int kind = wizard_read_client_dir(directory, sizeof directory);
    if (kind == 1) SetDlgItemTextA(page, IDC_SW7_DIR16, directory);
    if (kind == 2) SetDlgItemTextA(page, IDC_SW7_DIR32, directory);
}

// Copies one module from the program directory into the directory typed in
// field; an empty field copies nothing. A failed copy is said, so that the
// wizard never ends with "Complete!" over a missing module.
void copy_module(HWND page, int field, const char* module) {
    char directory[WIZARD_DIR_SIZE] = "";
    GetDlgItemTextA(page, field, directory, sizeof directory);
    if (directory[0] == '\0') return;
    char destination[FSYS_PATH_SIZE];
    char source[FSYS_PATH_SIZE];
    fsys_join_path(destination, directory, module, sizeof destination);
    fsys_join_path(source, fsys_program_dir, module, sizeof source);
    // The modules come with the mail client, not with this program: a
    // module missing from the program directory is said as such, since no
    // other directory typed here would help.
    const bool source_missing = fsys_path_kind(source) != FSYS_KIND_FILE;
    if (!source_missing && fsys_copy_file(destination, source) == 1) return;
    copy_failed = true;
    char message[3 * FSYS_PATH_SIZE];
    if (source_missing)
        std::snprintf(message, sizeof message,
                      "%s is missing from the program directory %s, so it could not be copied to %s.\n\nPut the "
                      "module, which comes with Tandril Mail, into that directory and try again, or skip this step.",
                      module, fsys_program_dir, directory);
    else
        std::snprintf(message, sizeof message,
                      "%s could not be copied from %s to %s.\n\nCheck the directory and try again, or skip this "
                      "step.",
                      module, fsys_program_dir, directory);
    app_message_box(page, message, WIZARD_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

int run_page(int page) {
    if (page == 3) {
        const int chosen = tree_pick_container(chosen_container, WIZARD_CONTAINER_SIZE - 1);
        return chosen == 1 ? WIZARD_NEXT : chosen == TREE_PICK_BACK ? WIZARD_BACK : WIZARD_CANCEL;
    }
    char name[8];
    std::snprintf(name, sizeof name, "SW%d", page);
    copy_failed = false;
    const int result = static_cast<int>(dlg_run_main(name, wizard_page_callback));
    // A failed module copy keeps the wizard on page 7.
    return page == 7 && result == WIZARD_NEXT && copy_failed ? 0 : result;
}

}  // namespace

int16_t wizard_page_callback(HWND dialog, uint16_t event, int32_t param) {
    switch (event) {
    case DLG_INIT:
        dlg_center_in(dialog, GetDesktopWindow());
        if (current_page == 4) {
            SetDlgItemTextA(dialog, IDC_TITLE_2, chosen_container);
            // No container chosen (Skip on page 2, then Back from page 6):
            // no mailbox run, which would otherwise cover the whole tree.
            EnableWindow(GetDlgItem(dialog, WIZARD_NEXT), chosen_container[0] != '\0');
        }
        if (current_page == 5) run_mailbox_maker(dialog);
        if (current_page == 7) show_client_dir(dialog);
        break;
    case DLG_OK:
        if (current_page == 7) {
            copy_module(dialog, IDC_SW7_DIR32, WIZARD_MODULE_32);
            copy_module(dialog, IDC_SW7_DIR16, WIZARD_MODULE_16);
        }
        break;
    case DLG_COMMAND:
        if (param == WIZARD_BACK || param == WIZARD_SKIP) return DLG_END;
        break;
    default:
        break;
    }
    return 0;
}

int16_t wizard_run() {
    chosen_container[0] = '\0';
    current_page = 1;
    while (current_page >= 1 && current_page <= WIZARD_PAGES) {
        current_page = wizard_next_page(current_page, run_page(current_page));
        if (current_page == WIZARD_CANCELLED) return 0;
    }
    return 1;
}

int wizard_make_mailboxes() {
    if (chosen_container[0] == '\0') return 0;
    TreeItem container{};
    container.object_class = TREE_CLASS_OU;
    std::snprintf(container.full_name, sizeof container.full_name, "%s", chosen_container);
    return mbox_make_for_item(&container, 0);
}

int wizard_read_client_dir(char* out, uint16_t size) {
    LONG length = size;
    if (size == 0 || app_reg_query_value(HKEY_CLASSES_ROOT, REGISTRY_BASEDIR, out, &length) != ERROR_SUCCESS) return 0;
    out[size - 1] = '\0';
    char version[WIZARD_VERSION_SIZE] = "";
    length = sizeof version;
    if (app_reg_query_value(HKEY_CLASSES_ROOT, REGISTRY_VERSION, version, &length) != ERROR_SUCCESS) return 0;
    version[sizeof version - 1] = '\0';
    return wizard_client_kind(version);
}
