// Moving the configuration record in and out of dialog "KOLVA".
#include "configurator/cfgrec_dialog.h"

#include <cstring>

#include "mailbox/program_supply.h"

namespace {

struct TextControl {
    int id;
    size_t offset;
    size_t size;
};

#define CFG_EDIT(id, f) {id, offsetof(ConfigRecord, f), sizeof(ConfigRecord::f)}
const TextControl kEdits[] = {
    CFG_EDIT(109, spool_dir), CFG_EDIT(111, domain),   CFG_EDIT(113, organization), CFG_EDIT(115, dorvane_tz),
    CFG_EDIT(124, workgroup), CFG_EDIT(126, mhs_path), CFG_EDIT(128, mhs_tz),       CFG_EDIT(132, submission_queue),
};

struct FlagControl {
    int id;
    size_t offset;
};
const FlagControl kFlags16[] = {
    {105, offsetof(ConfigRecord, dorvane_enabled)}, {106, offsetof(ConfigRecord, dorvane_preferred)},
    {107, offsetof(ConfigRecord, dorvane_always)},  {117, offsetof(ConfigRecord, mhs_enabled)},
    {118, offsetof(ConfigRecord, mhs_preferred)},   {119, offsetof(ConfigRecord, mhs_always)},
    {130, offsetof(ConfigRecord, local_pref)},
};

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

void cfgrec_new_record_defaults(ConfigRecord* record) {
    record->method = 0;
    record->local_delivery = 1;
    record->ldap_synonyms = app_settings.ldap_synonyms ? 1 : 0;
    record->subtree_recursion = 1;
}

void cfgrec_dialog_fill(HWND dialog, const ConfigRecord* record) {
    if (!app_settings.use_lds) {
        EnableWindow(GetDlgItem(dialog, 132), FALSE);
        EnableWindow(GetDlgItem(dialog, 133), FALSE);
    }
    CheckDlgButton(dialog, 104, record->subtree_recursion ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 131, record->ldap_synonyms ? BST_CHECKED : BST_UNCHECKED);
    // A stored method other than 0 or 1 leaves both buttons of the pair clear.
    if (record->method <= 1) CheckRadioButton(dialog, 102, 103, 102 + record->method);
    CheckRadioButton(dialog, 121, 122, 121 + (record->smf71 != 0 ? 1 : 0));
    const char* base = reinterpret_cast<const char*>(record);
    for (const FlagControl& f : kFlags16)
        CheckDlgButton(dialog, f.id, *reinterpret_cast<const int16_t*>(base + f.offset) ? BST_CHECKED : BST_UNCHECKED);
    for (const TextControl& e : kEdits) SetDlgItemTextA(dialog, e.id, base + e.offset);
    cfgrec_enable_groups(dialog);
}

void cfgrec_dialog_store(HWND dialog, ConfigRecord* record) {
    ConfigRecord fresh;
    std::memset(&fresh, 0, sizeof fresh);
    // Kept from the record as read: the dialog cannot show or change them.
    fresh.local_delivery = record->local_delivery;
    fresh.broadcasts = record->broadcasts;
    std::memcpy(fresh.spool_server, record->spool_server, sizeof fresh.spool_server);

    fresh.method = checked(dialog, 102) ? 0 : 1;
    fresh.subtree_recursion = checked(dialog, 104) ? 1 : 0;
    fresh.ldap_synonyms = checked(dialog, 131) ? 1 : 0;
    fresh.smf71 = checked(dialog, 122) ? 1 : 0;
    char* base = reinterpret_cast<char*>(&fresh);
    for (const FlagControl& f : kFlags16) *reinterpret_cast<int16_t*>(base + f.offset) = checked(dialog, f.id) ? 1 : 0;
    for (const TextControl& e : kEdits) GetDlgItemTextA(dialog, e.id, base + e.offset, static_cast<int>(e.size - 1));
    *record = fresh;
}

void cfgrec_enable_groups(HWND dialog) {
    const BOOL dorvane = checked(dialog, 105);
    for (int id = 106; id <= 116; ++id) EnableWindow(GetDlgItem(dialog, id), dorvane);
    const BOOL mhs = checked(dialog, 117);
    for (int id = 118; id <= 130; ++id) EnableWindow(GetDlgItem(dialog, id), mhs);
}
