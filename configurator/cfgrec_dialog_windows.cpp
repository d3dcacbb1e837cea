// Moving the configuration record in and out of dialog "KOLVA".
#include "configurator/cfgrec_dialog.h"

#include <cstring>

#include "configurator/brasko_ids.h"
#include "mailbox/program_supply.h"

namespace {

// Ties an edit control to a character array inside ConfigRecord by byte offset and full array
// size, so one loop can fill or store every text field.
struct TextControl {
    int id;
    size_t offset;
    size_t size;
};

// The field must be a char array: sizeof of a pointer would give the wrong text limit.
#define CFG_EDIT(id, f) {id, offsetof(ConfigRecord, f), sizeof(ConfigRecord::f)}
const TextControl kEdits[] = {
    CFG_EDIT(IDC_CFG_SPOOL_DIR, spool_dir),    CFG_EDIT(IDC_CFG_DOMAIN, domain),
    CFG_EDIT(IDC_CFG_ORGANIZATION, organization), CFG_EDIT(IDC_CFG_DORVANE_TZ, dorvane_tz),
    CFG_EDIT(IDC_CFG_WORKGROUP, workgroup),    CFG_EDIT(IDC_CFG_MHS_PATH, mhs_path),
    CFG_EDIT(IDC_CFG_MHS_TZ, mhs_tz),          CFG_EDIT(IDC_CFG_SUBMISSION_QUEUE, submission_queue),
};

// The fields listed must be 16 bits wide, because fill and store reach them through an int16_t
// pointer at this offset.
struct FlagControl {
    int id;
    size_t offset;
};
const FlagControl kFlags16[] = {
    {IDC_CFG_DORVANE_ENABLED, offsetof(ConfigRecord, dorvane_enabled)},
    {IDC_CFG_DORVANE_PREFERRED, offsetof(ConfigRecord, dorvane_preferred)},
    {IDC_CFG_DORVANE_ALWAYS, offsetof(ConfigRecord, dorvane_always)},
    {IDC_CFG_MHS_ENABLED, offsetof(ConfigRecord, mhs_enabled)},
    {IDC_CFG_MHS_PREFERRED, offsetof(ConfigRecord, mhs_preferred)},
    {IDC_CFG_MHS_ALWAYS, offsetof(ConfigRecord, mhs_always)},
    {IDC_CFG_LOCAL_PREF, offsetof(ConfigRecord, local_pref)},
};

// A box in the indeterminate state counts as not checked.
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// Sets four fields only, so the caller must have zeroed the record first, as cfgrec_command does.
void cfgrec_new_record_defaults(ConfigRecord* record) {
    record->method = 0;
    record->local_delivery = 1;
    record->ldap_synonyms = app_settings.ldap_synonyms ? 1 : 0;
    record->subtree_recursion = 1;
}

void cfgrec_dialog_fill(HWND dialog, const ConfigRecord* record) {
    // Disabling only blocks editing. The text is still set below and read back by
    // cfgrec_dialog_store, so a stored value survives while the option is off.
    if (!app_settings.use_lds) {
        EnableWindow(GetDlgItem(dialog, IDC_CFG_SUBMISSION_QUEUE), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_CFG_SUBMISSION_QUEUE_LABEL), FALSE);
    }
    CheckDlgButton(dialog, IDC_CFG_SUBTREE_RECURSION, record->subtree_recursion ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CFG_LDAP_SYNONYMS, record->ldap_synonyms ? BST_CHECKED : BST_UNCHECKED);
    // A stored method other than 0 or 1 leaves both buttons of the pair clear.
    if (record->method <= 1)
        CheckRadioButton(dialog, IDC_CFG_METHOD_STANDARD, IDC_CFG_METHOD_MHS, IDC_CFG_METHOD_STANDARD + record->method);
    CheckRadioButton(dialog, IDC_CFG_SMF70, IDC_CFG_SMF71, record->smf71 != 0 ? IDC_CFG_SMF71 : IDC_CFG_SMF70);
    const char* base = reinterpret_cast<const char*>(record);
    for (const FlagControl& f : kFlags16)
        CheckDlgButton(dialog, f.id, *reinterpret_cast<const int16_t*>(base + f.offset) ? BST_CHECKED : BST_UNCHECKED);
    for (const TextControl& e : kEdits) SetDlgItemTextA(dialog, e.id, base + e.offset);
    // Must come last, since it reads the two enabling boxes that the flag loop has just set.
    cfgrec_enable_groups(dialog);
}

void cfgrec_dialog_store(HWND dialog, ConfigRecord* record) {
    ConfigRecord fresh;
    // Zeroing leaves no stale bytes behind shorter texts. A field with no control must be copied
    // over by hand below, or it is saved as zero.
    std::memset(&fresh, 0, sizeof fresh);
    // Kept from the record as read: the dialog cannot show or change them.
    fresh.local_delivery = record->local_delivery;
    fresh.broadcasts = record->broadcasts;
    std::memcpy(fresh.spool_server, record->spool_server, sizeof fresh.spool_server);

    // Anything but a checked standard button gives 1, including a pair left clear by fill.
    fresh.method = checked(dialog, IDC_CFG_METHOD_STANDARD) ? 0 : 1;
    fresh.subtree_recursion = checked(dialog, IDC_CFG_SUBTREE_RECURSION) ? 1 : 0;
    fresh.ldap_synonyms = checked(dialog, IDC_CFG_LDAP_SYNONYMS) ? 1 : 0;
    fresh.smf71 = checked(dialog, IDC_CFG_SMF71) ? 1 : 0;
    char* base = reinterpret_cast<char*>(&fresh);
    for (const FlagControl& f : kFlags16) *reinterpret_cast<int16_t*>(base + f.offset) = checked(dialog, f.id) ? 1 : 0;
    // The count passed includes the terminator: a 64-byte field passes 63 and receives at most 62
    // characters.
    for (const TextControl& e : kEdits) GetDlgItemTextA(dialog, e.id, base + e.offset, static_cast<int>(e.size - 1));
    *record = fresh;
}

void cfgrec_enable_groups(HWND dialog) {
    const BOOL dorvane = checked(dialog, IDC_CFG_DORVANE_ENABLED);
    // Relies on each group's control ids running without a gap from its enabling box to its last
    // id. The box itself is skipped so it can be checked again.
    for (int id = IDC_CFG_DORVANE_ENABLED + 1; id <= IDC_CFG_DORVANE_LAST; ++id)
        EnableWindow(GetDlgItem(dialog, id), dorvane);
    const BOOL mhs = checked(dialog, IDC_CFG_MHS_ENABLED);
    for (int id = IDC_CFG_MHS_ENABLED + 1; id <= IDC_CFG_MHS_LAST; ++id) EnableWindow(GetDlgItem(dialog, id), mhs);
}
