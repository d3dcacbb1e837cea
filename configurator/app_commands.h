// The commands of the main window whose dialogs live in files of their own:
// each runs its dialog and acts on the row it is given.
#pragma once

#include <cstdint>

#include "mailbox/tree_item.h"

// Edits the configuration record of a container in dialog "KOLVA". Always 1.
int16_t cfgrec_command(const TreeItem* container);
// Runs dialog "OPTIONS": 1 when it ended with OK, else 0.
int16_t app_options_command();
// Runs dialog "PRUNE" for a user and prunes as chosen: prune_mailbox's
// result, or 0 when no pruning was asked for.
int16_t prune_command(const TreeItem* row);
// Runs dialog "USER" for a user: 1 the dialog ran, 0 no mailbox path (a beep).
int16_t usercfg_command(const TreeItem* row);
// The setup wizard: 1 finished, 0 cancelled or backed out of its first page.
int16_t wizard_run();
