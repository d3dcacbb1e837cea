// Ornell's diagnostics printer (see ornell_diag.h).
#include "tools/ornell_diag.h"

#include <cstdarg>
#include <cstdio>

bool ornell_diag_enabled = false;

int ornell_diag_printf(const char* format, ...) {
    if (!ornell_diag_enabled) return 0;
    char text[512];
    va_list args;
    va_start(args, format);
    int formatted = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (formatted < 0) return 0;
    // A longer text is cut to the 511 characters the area holds.
    if (formatted > static_cast<int>(sizeof text) - 1) formatted = static_cast<int>(sizeof text) - 1;
    std::printf("  <*> %s\n", text);
    return formatted;
}
