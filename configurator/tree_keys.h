// The tree list's keyboard: Left and Right collapse and expand containers,
// and typed letters select the first sibling whose name begins with them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "configurator/tree_model.h"

// Tick count of the type-ahead timing (GetTickCount; tests replace it).
extern DWORD (*tree_tick_source)();

// Handles one key the list control reported (LSN_KEY): a character below 256
// or a virtual key times 256. buffer holds the typed prefix (size bytes, at
// most size - 1 characters); containers_only is the flag the list was built
// with (1 in the container picker), which Right expands with. Returns 1.
int16_t tree_handle_key(char* buffer, uint16_t size, uint16_t key, TreeList* list, HWND control,
                        int16_t containers_only);
