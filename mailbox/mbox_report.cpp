// mbox_report_failure in its two builds: silent in the configurator, a -d
// diagnostic line in Ornell (compiled with MBOX_BUILD_ORNELL).
#include "mailbox/mbox_report.h"

#ifdef MBOX_BUILD_ORNELL
#include "core/nds_attr.h"
#include "tools/ornell_diag.h"

void mbox_report_failure(int16_t code, const char* api_name) {
    // The result shows as the 16-bit word it is on the wire: -601 is FDA7.
    ornell_diag_printf("%d: %s failure (%X / %d)", code, api_name,
                       static_cast<unsigned>(static_cast<uint16_t>(nds_last_error)),
                       static_cast<int>(nds_last_error));
}
#else
void mbox_report_failure(int16_t, const char*) {}
#endif
