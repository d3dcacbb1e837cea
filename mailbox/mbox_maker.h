// The mailbox maker: gives an NDS user what the mail client needs on the
// server (mailbox directory, rights, ACLs, extended-features file), for one
// user, a container's users, or a row of the configurator's tree.
//
// One source, two builds: the configurator's (library mailbox_brasko) prints
// through app_print; Ornell's (mailbox_ornell, MBOX_BUILD_ORNELL) prints to
// standard output with its own wording. Failures are reported through the
// output routine the program sets (mbox_report.h).
#pragma once

#include <cstdint>

#include "mailbox/mbox_constants.h"
#include "mailbox/tree_item.h"
#include "platform/netware/nwclient.h"

// Size of the maker's DOS and NetWare path areas, terminator included.
inline constexpr int MBOX_PATH_SIZE = 128;

#ifndef MBOX_BUILD_ORNELL
// The configurator's action for one selected row: a user, or every user of a
// container (one level, or the subtree when "Recurse contexts" is on).
// Returns the number of complete mailboxes.
int mbox_make_for_item(const TreeItem* item, MailboxRightsFlags flags);
#endif

// Resolves the user's home directory and makes the mailbox. A name with '.'
// or '=' is resolved from [Root], any other in the default context.
// Returns 1 when the mailbox is complete, else 0.
int mbox_make_for_user(const char* user, const char* trustee, MailboxRightsFlags flags);

// Makes the mailbox under a resolved home directory. Returns 1 / 0.
int mbox_make_mailbox(NWDSContextHandle context, const char* user, const char* unc_path,
                      const char* volume_path, const char* server_name, const char* trustee,
                      MailboxRightsFlags flags);

// Add the ACL value that lets the trustee read the user's 'Home Directory'
// (compare and read its 'Full Name'). 1 added; 0 an NDS step failed (the value
// may exist already); -1 no buffer; -2 buffer initialisation failed.
int mbox_add_home_directory_acl(NWDSContextHandle context, const char* user, const char* trustee);
int mbox_add_full_name_acl(NWDSContextHandle context, const char* user, const char* trustee);

// Writes target as a copy of the template (an empty file when the template
// cannot be read). 1 written, 0 the target could not be created.
int mbox_create_xf_file(const char* target_path, const char* template_path);
