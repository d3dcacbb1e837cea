// The missing-mailbox line (see mail_missing.h).
#include "mailbox/mail_missing.h"

#include "core/nds_home.h"
#include "mailbox/program_supply.h"

void mail_print_no_mailbox(int code) {
    // In the standard mode -1 is a missing or unusable "Home Directory"; the
    // other codes are a volume or server that cannot be reached, or a path
    // too long (the MHS mode has codes of its own).
    if (nds_mailbox_mode == MAILBOX_MODE_STANDARD && (code == -1 || code == 1))
        app_print("  - No home directory defined.\n");
    else
        app_print("  - Mailbox path not found (error %d).\n", code);
}
