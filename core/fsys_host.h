// What the file helpers take from the host beyond the DOS file services:
// the Windows build asks Windows, the DOS programs' build has stand-ins.
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds since start-up, wrapping at 32 bits (GetTickCount).
uint32_t fsys_host_tick_count();
// The Windows and Windows system directories; false where there are none.
bool fsys_host_windows_dir(char* out, size_t size);
bool fsys_host_system_dir(char* out, size_t size);
// Shows the hourglass while a slow copy runs; the token restores the cursor.
void* fsys_host_wait_cursor_begin();
void fsys_host_wait_cursor_end(void* token);
// The separator between the directories of PATH.
char fsys_host_path_list_separator();
