// The tree list's keyboard: Left and Right collapse and expand containers,
// and typed letters select the first sibling whose name begins with them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "configurator/tree_model.h"

// The containers-only flag of the tree that is shown (1 in the container picker).
extern int16_t tree_containers_only;
// Tick count of the type-ahead timing (GetTickCount; tests replace it).
extern DWORD (*tree_tick_source)();

// Handles one key the list control reported (LSN_KEY): a character below 256
// or a virtual key times 256. buffer holds the typed prefix (size bytes, at
// most size - 1 characters). Returns 1.
int16_t tree_handle_key(char* buffer, uint16_t size, uint16_t key, TreeList* list, HWND control);
