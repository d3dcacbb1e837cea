// The pickers that let the user choose a row of the NDS tree: a user (see
// mailbox/program_supply.h, tree_pick_user) and a container.
#pragma once

#include <cstdint>

#include "mailbox/program_supply.h"

// The two pickers run through these pointers, so that tests answer them
// without a person. By default they run the dialogs: "SELUSER" for a user
// (tree_pick_user, which the program supplies to the engines) and "SW3" for
// a container (tree_pick_container).
using TreePickFn = int (*)(char* out, uint16_t size);
extern TreePickFn tree_pick_user_run;
extern TreePickFn tree_pick_container_run;

// Results of tree_pick_container besides 1 (chosen) and 0 (cancelled).
constexpr int TREE_PICK_BACK = 10;

// Lets the user choose an organization or organizational unit in dialog
// "SW3"; out receives its full name, cut to size - 1 characters.
// 1 chosen, TREE_PICK_BACK for "< Back", 0 cancelled.
int tree_pick_container(char* out, uint16_t size);
