// Why a user has no mailbox path, said in the message pane in the mailbox
// maker's words.
#pragma once

// Prints the reason for a failed tree_item_mailbox_path (its code, below 1,
// or 1 with an empty path) as an indented line: a user without a usable
// home directory gets "  - No home directory defined.".
void mail_print_no_mailbox(int code);
