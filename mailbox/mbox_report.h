// The mailbox maker's failure report: the step code and the NetWare call that
// failed. Ornell prints it as a diagnostic line; the configurator drops it.
#pragma once

#include <cstdint>

void mbox_report_failure(int16_t code, const char* api_name);
