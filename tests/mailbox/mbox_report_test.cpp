// The mailbox maker's failure report goes through the output routine the
// program sets: the step code, the call and its result as a 16-bit word and
// as a signed number; nothing at all without an output routine.
#include <gtest/gtest.h>

#include <string>

#include "core/nds_attr.h"
#include "mailbox/mbox_report.h"

namespace {

std::string& reported() {
    static std::string text;
    return text;
}

void record(const char* text) { reported() += std::string(text) + "\n"; }

TEST(MboxReport, GoesThroughTheProgramsOutputRoutine) {
    reported().clear();
    nds_last_error = -601;
    mbox_report_failure(14, "NWDSMapNameToID");   // no routine set: dropped
    mbox_set_report_output(record);
    mbox_report_failure(14, "NWDSMapNameToID");
    nds_last_error = static_cast<int16_t>(0x899C);
    mbox_report_failure(15, "NWAddTrusteeToDirectory");
    mbox_set_report_output(nullptr);
    mbox_report_failure(16, "NWAddTrustee");
    EXPECT_EQ(reported(),
              "14: NWDSMapNameToID failure (FDA7 / -601)\n"
              "15: NWAddTrusteeToDirectory failure (899C / -30308)\n");
}

}  // namespace
