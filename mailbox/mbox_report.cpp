// mbox_report_failure: "%d: %s failure (%X / %d)" with the result of the call
// that failed, through the program's output routine.
#include "mailbox/mbox_report.h"

#include <cstdio>

#include "core/nds_attr.h"

namespace {

MboxReportFn report_output = nullptr;

}  // namespace

void mbox_set_report_output(MboxReportFn output) { report_output = output; }

void mbox_report_failure(int16_t code, const char* api_name) {
    if (report_output == nullptr) return;
    // The result shows as the 16-bit word it is on the wire: -601 is FDA7.
    char text[256];
    std::snprintf(text, sizeof text, "%d: %s failure (%X / %d)", code, api_name,
                  static_cast<unsigned>(static_cast<uint16_t>(nds_last_error)), static_cast<int>(nds_last_error));
    report_output(text);
}
