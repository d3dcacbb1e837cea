// Routines of the configurator's NDS tree that the engines call: the mailbox
// path of a tree row and the user picker. The configurator defines them; a
// test defines stand-ins.
#pragma once

#include <cstdint>

#include "mailbox/tree_item.h"

// The UNC path of the row's mailbox (nds_get_mailbox_path for its full name,
// attaching allowed): 1 when a path was produced, else that routine's code.
int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size);
// Lets the user pick a user in the tree; out receives the chosen row's full
// name, cut to size - 1 characters. 1 chosen, 0 cancelled.
int tree_pick_user(char* out, uint16_t size);
