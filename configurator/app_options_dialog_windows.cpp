// Moving the program options in and out of dialog "OPTIONS".
#include "configurator/app_options_dialog.h"

#include <cstdio>

#include "configurator/brasko_ids.h"
#include "mailbox/mbox_constants.h"
#include "mailbox/program_supply.h"

namespace {
// Copies values both ways between app_settings and the dialog's controls, keeping no state of its
// own. One table pairs each rights box with its flag bit, and both filling and storing walk it, so
// the two directions cannot disagree about a box.
struct RightsBox {
    int id;
    MailboxRightsFlags bit;
};
const RightsBox kRightsBoxes[] = {
    {IDC_OPT_NO_TRUSTEE, MBOX_NO_TRUSTEE_RIGHTS},
    {IDC_OPT_NO_HOME_ACL, MBOX_NO_HOME_DIRECTORY_ACL},
    {IDC_OPT_NO_NAME_ACL, MBOX_NO_FULL_NAME_ACL}};

UINT state(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
}  // namespace

void app_options_fill(HWND dialog) {
    CheckDlgButton(dialog, IDC_OPT_LDAP, state(app_settings.ldap_synonyms));
    CheckDlgButton(dialog, IDC_OPT_LDS, state(app_settings.use_lds));
    // The box says the opposite of the setting: recurse_contexts true shows it unchecked, and
    // storing negates it again.
    CheckDlgButton(dialog, IDC_OPT_NO_DESCEND, state(!app_settings.recurse_contexts));
    for (const RightsBox& box : kRightsBoxes)
        CheckDlgButton(dialog, box.id, state((app_settings.rights_flags & box.bit) != 0));
    SetDlgItemTextA(dialog, IDC_OPT_LDS_QUEUE, app_settings.lds_queue_directory);
    SetDlgItemTextA(dialog, IDC_OPT_RIGHTS_GROUP, app_settings.rights_group);
}

void app_options_store(HWND dialog) {
    app_settings.ldap_synonyms = checked(dialog, IDC_OPT_LDAP);
    app_settings.use_lds = checked(dialog, IDC_OPT_LDS);
    app_settings.recurse_contexts = !checked(dialog, IDC_OPT_NO_DESCEND);
    // Starting from zero is what drops the bit of a box that was unchecked; the loop only adds
    // bits.
    app_settings.rights_flags = 0;
    for (const RightsBox& box : kRightsBoxes)
        if (checked(dialog, box.id)) app_settings.rights_flags |= box.bit;
    // The 127 includes the ending NUL, so each destination must have room for 127 bytes.
    GetDlgItemTextA(dialog, IDC_OPT_LDS_QUEUE, app_settings.lds_queue_directory, 127);
    GetDlgItemTextA(dialog, IDC_OPT_RIGHTS_GROUP, app_settings.rights_group, 127);
    if (app_settings.rights_group[0] == '\0')
        std::snprintf(app_settings.rights_group, sizeof app_settings.rights_group, "%s", DEFAULT_RIGHTS_GROUP);
}
