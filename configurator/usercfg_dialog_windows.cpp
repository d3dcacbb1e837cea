// The user-settings dialog and command (see usercfg_dialog.h).
#include "configurator/usercfg_dialog.h"

#include <cstdio>
#include <cstring>

#include "configurator/app_hooks.h"
#include "core/fsys.h"
#include "mailbox/mail_missing.h"
#include "mailbox/mbox_constants.h"
#include "mailbox/program_supply.h"
#include "mailbox/usercfg_settings.h"
#include "platform/dos/dos.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"
#include "winctl/dlg_shared.h"
#include "winctl/fedit.h"

namespace {

constexpr uint16_t USERCFG_MAILBOX_SIZE = 128;
constexpr int USERCFG_FIELD_READ = 127;  // a field is read with at most 126 characters

// One run of the dialog: a copy of the user's row and its mailbox, made by
// usercfg_command and handed to the run, so that the dialog reads and
// writes its own user only, whatever else opens meanwhile.
struct UserSettingsRun {
    TreeItem row;
    char mailbox[USERCFG_MAILBOX_SIZE];
};

const UserSettingsRun& run_of(HWND dialog) {
    static const UserSettingsRun none{};  // a dialog not opened by usercfg_command
    const auto* run = static_cast<const UserSettingsRun*>(dlg_run_data(dialog));
    return run ? *run : none;
}

struct FlagBox {
    int box;
    uint32_t flag;
    bool ticked_when_set;  // boxes 105 and 106 show the negation of their flag
};
const FlagBox FLAG_BOXES[] = {
    {IDC_USER_DELIVER_FORWARDING, USERCFG_DELIVER_WHEN_FORWARDING, true},
    {IDC_USER_CONFIRMATIONS, USERCFG_NO_READ_CONFIRMATION, false},
    {IDC_USER_BROADCASTS, USERCFG_NO_BROADCASTS, false},
    {IDC_USER_DISABLE, USERCFG_DISABLE_DELIVERY, true},
};

bool ldap_mode() { return app_settings.ldap_synonyms; }

void mailbox_file(HWND dialog, char* out, const char* name) {
    fsys_join_path(out, run_of(dialog).mailbox, name, FSYS_PATH_SIZE);
}

void show_settings(HWND dialog) {
    UserSettings settings{};
    usercfg_read_settings(run_of(dialog).row.full_name, settings.local_forward, sizeof settings.local_forward,
                          settings.internet_forward, sizeof settings.internet_forward, settings.synonym,
                          sizeof settings.synonym, &settings.flags, ldap_mode() ? 1 : 0);
    SetDlgItemTextA(dialog, IDC_USER_SYNONYM, settings.synonym);
    SetDlgItemTextA(dialog, IDC_USER_LOCAL_FORWARD, settings.local_forward);
    SetDlgItemTextA(dialog, IDC_USER_INTERNET_FORWARD, settings.internet_forward);
    for (const FlagBox& box : FLAG_BOXES) {
        const bool set = (settings.flags & box.flag) != 0;
        CheckDlgButton(dialog, box.box, set == box.ticked_when_set ? BST_CHECKED : BST_UNCHECKED);
    }
}

void save_settings(HWND dialog) {
    UserSettings settings{};
    GetDlgItemTextA(dialog, IDC_USER_SYNONYM, settings.synonym, USERCFG_FIELD_READ);
    GetDlgItemTextA(dialog, IDC_USER_LOCAL_FORWARD, settings.local_forward, USERCFG_FIELD_READ);
    GetDlgItemTextA(dialog, IDC_USER_INTERNET_FORWARD, settings.internet_forward, USERCFG_FIELD_READ);
    for (const FlagBox& box : FLAG_BOXES) {
        const bool ticked = IsDlgButtonChecked(dialog, box.box) == BST_CHECKED;
        if (ticked == box.ticked_when_set) settings.flags |= box.flag;
    }
    const char* full_name = run_of(dialog).row.full_name;
    if (usercfg_write_settings(full_name, settings.local_forward, settings.internet_forward,
                               settings.synonym, settings.flags, ldap_mode() ? 1 : 0) != 1)
        app_print("The forwarding and delivery settings of %s were not saved: its %s is missing or could not "
                  "be replaced.\n",
                  full_name, XF_FILE_NAME);
}

// Switches the auto-reply to the box's new state by copying the text to the
// other name and deleting the old one. A switch that fails puts the box
// back and says so; a text that does not exist yet is no failure.
void switch_autoreply(HWND dialog) {
    const bool on = IsDlgButtonChecked(dialog, IDC_USER_AUTOREPLY) == BST_CHECKED;
    char from[FSYS_PATH_SIZE];
    char to[FSYS_PATH_SIZE];
    mailbox_file(dialog, from, on ? USERCFG_AUTOREPLY_OFF : USERCFG_AUTOREPLY_ON);
    mailbox_file(dialog, to, on ? USERCFG_AUTOREPLY_ON : USERCFG_AUTOREPLY_OFF);
    if (fsys_path_kind(from) == FSYS_KIND_MISSING) return;
    if (fsys_copy_file(to, from) == 1) {
        if (dos_unlink(from) == 0) return;
        dos_unlink(to);  // the text stays under its old name alone
    }
    CheckDlgButton(dialog, IDC_USER_AUTOREPLY, on ? BST_UNCHECKED : BST_CHECKED);
    app_print("The auto-reply of %s could not be switched %s; it is still %s.\n", run_of(dialog).row.full_name,
              on ? "on" : "off", on ? "off" : "on");
}

// Edits the text of the auto-reply's current state. The pane keeps what
// came of it: a Save that failed was said in the editor, which stayed open
// until it was saved or cancelled.
void edit_autoreply(HWND dialog) {
    char path[FSYS_PATH_SIZE];
    const bool on = IsDlgButtonChecked(dialog, IDC_USER_AUTOREPLY) == BST_CHECKED;
    mailbox_file(dialog, path, on ? USERCFG_AUTOREPLY_ON : USERCFG_AUTOREPLY_OFF);
    const char* full_name = run_of(dialog).row.full_name;
    if (dlg_edit_file(path) == 1)
        app_print("The auto-reply text of %s was saved.\n", full_name);
    else
        app_print("The auto-reply text of %s was not changed.\n", full_name);
}

}  // namespace

int16_t usercfg_dialog_callback(HWND dialog, uint16_t event, int32_t param) {
    switch (event) {
    case DLG_INIT: {
        SetDlgItemTextA(dialog, IDC_TITLE, run_of(dialog).row.full_name);
        dlg_center_in(dialog, GetDesktopWindow());
        SetFocus(GetDlgItem(dialog, IDC_USER_SYNONYM));
        char on_name[FSYS_PATH_SIZE];
        mailbox_file(dialog, on_name, USERCFG_AUTOREPLY_ON);
        CheckDlgButton(dialog, IDC_USER_AUTOREPLY,
                       fsys_path_kind(on_name) == FSYS_KIND_FILE ? BST_CHECKED : BST_UNCHECKED);
        show_settings(dialog);
        break;
    }
    case DLG_OK:
        save_settings(dialog);
        break;
    case DLG_HELP:
        app_help(HELP_CONTEXT, HELPCTX_USER);
        break;
    case DLG_COMMAND:
        if (param == IDC_USER_AUTOREPLY) switch_autoreply(dialog);
        if (param == IDC_USER_EDIT_AUTOREPLY) edit_autoreply(dialog);
        break;
    default:
        break;
    }
    return 0;
}

int16_t usercfg_command(const TreeItem* row) {
    UserSettingsRun run{};
    run.row = *row;
    const int code = tree_item_mailbox_path(row, run.mailbox, sizeof run.mailbox);
    if (code < 1 || run.mailbox[0] == '\0') {
        // Besides the beep, the pane says why no dialog opens.
        MessageBeep(0);
        app_print("User settings for '%s'\n", row->full_name);
        mail_print_no_mailbox(code);
        return 0;
    }
    dlg_run_main_with("USER", usercfg_dialog_callback, &run);
    return 1;
}
