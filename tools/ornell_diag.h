// Ornell's diagnostics printer: the "  <*> " lines shown only under -d.
// The mailbox maker and the NDS routines built for Ornell report through it.
#pragma once

// Set by Ornell's -d option; off until then.
extern bool ornell_diag_enabled;

// Formats into a 512-byte text and prints "  <*> %s\n" when diagnostics are
// on. Returns the number of characters kept in the text, or 0 when off.
int ornell_diag_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
