// The prune command: for one selected user, the "PRUNE" dialog in which the
// administrator chooses which new-mail messages to prune, what to do with
// them and which to spare, handed to the prune engine.
#pragma once

#include <windows.h>

#include <cstdint>

#include "configurator/app_commands.h"  // prune_command
#include "configurator/brasko_ids.h"    // the template's controls, HELPCTX_PRUNE

// The dialog's callback; 0 for every event.
int16_t prune_dialog_callback(HWND dialog, uint16_t event, int32_t param);
