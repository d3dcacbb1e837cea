// The mailbox maker's failure report: the step code and the NetWare call that
// failed, as one finished text through the output routine the program sets
// (Ornell's -d printer). Without one, as in the configurator, reports go nowhere.
#pragma once

#include <cstdint>

using MboxReportFn = void (*)(const char* text);
void mbox_set_report_output(MboxReportFn output);

void mbox_report_failure(int16_t code, const char* api_name);
