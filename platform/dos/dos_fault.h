// Inside the DOS file services: the fault check every call makes first, and
// the errno table the host files share.
#pragma once

#include "platform/dos/dos.h"

// True (with the DOS error set) when an injected fault makes this call fail.
bool dos_fault_hit(DosCall call);
// True once after dos_fault_hit met an injected race (DOS_FAULT_RACE) on
// this thread: the call then does, as the other program, what it was about
// to do, and goes on to do it itself.
bool dos_fault_race_due();
// The DOS error code for a host errno value.
int dos_error_from_errno(int err);
#ifdef _WIN32
// The DOS error code for a Win32 error code (GetLastError).
int dos_error_from_win32(unsigned long error);
#endif
