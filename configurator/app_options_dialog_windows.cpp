// Moving the program options in and out of dialog "OPTIONS".
#include "configurator/app_options_dialog.h"

#include <cstdio>

#include "mailbox/mbox_constants.h"
#include "mailbox/program_supply.h"

namespace {
struct RightsBox {
    int id;
    MailboxRightsFlags bit;
};
const RightsBox kRightsBoxes[] = {
    {106, MBOX_NO_TRUSTEE_RIGHTS}, {107, MBOX_NO_HOME_DIRECTORY_ACL}, {108, MBOX_NO_FULL_NAME_ACL}};

UINT state(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
}  // namespace

void app_options_fill(HWND dialog) {
    CheckDlgButton(dialog, 101, state(app_settings.ldap_synonyms));
    CheckDlgButton(dialog, 102, state(app_settings.use_lds));
    CheckDlgButton(dialog, 105, state(!app_settings.recurse_contexts));
    for (const RightsBox& box : kRightsBoxes)
        CheckDlgButton(dialog, box.id, state((app_settings.rights_flags & box.bit) != 0));
    SetDlgItemTextA(dialog, 103, app_settings.lds_queue_directory);
    SetDlgItemTextA(dialog, 104, app_settings.rights_group);
}

void app_options_store(HWND dialog) {
    app_settings.ldap_synonyms = checked(dialog, 101);
    app_settings.use_lds = checked(dialog, 102);
    app_settings.recurse_contexts = !checked(dialog, 105);
    app_settings.rights_flags = 0;
    for (const RightsBox& box : kRightsBoxes)
        if (checked(dialog, box.id)) app_settings.rights_flags |= box.bit;
    GetDlgItemTextA(dialog, 103, app_settings.lds_queue_directory, 127);
    GetDlgItemTextA(dialog, 104, app_settings.rights_group, 127);
    if (app_settings.rights_group[0] == '\0')
        std::snprintf(app_settings.rights_group, sizeof app_settings.rights_group, "%s", DEFAULT_RIGHTS_GROUP);
}
