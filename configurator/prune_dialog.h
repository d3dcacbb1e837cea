// The prune command: for one selected user, the "PRUNE" dialog in which the
// administrator chooses which new-mail messages to prune, what to do with
// them and which to spare, handed to the prune engine.
#pragma once

#include <windows.h>

#include <cstdint>

#include "mailbox/tree_item.h"

// Controls of the "PRUNE" template.
inline constexpr int PRUNE_CRITERIA_LIST = 101;
inline constexpr int PRUNE_DAYS_FIELD = 105;
inline constexpr int PRUNE_SIZE_FIELD = 106;
inline constexpr int PRUNE_ACTION_LIST = 107;
inline constexpr int PRUNE_DRY_RUN_BOX = 150;

// Help context of the dialog.
inline constexpr DWORD HELPCTX_PRUNE = 5;

// Runs "PRUNE" for the row and, when it ended with OK, prunes the row's
// mailbox as chosen (a copy or move asks for the destination user). The
// engine's result, or 0 when no pruning was asked for.
int16_t prune_command(const TreeItem* row);

// The dialog's callback; 0 for every event.
int16_t prune_dialog_callback(HWND dialog, uint16_t event, int32_t param);
