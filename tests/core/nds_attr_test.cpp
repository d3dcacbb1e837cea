// Attribute values against the simulated network, in every program's build:
// first values of each kind, texts cut to the caller's area, reports of the
// failing step, the value iterator across replies, adding and removing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/nds_attr.h"
#include "tests/core/nds_test_support.h"

namespace {

// 90 descriptions of 60 characters: more than one 4096-byte reply holds.
std::string many_descriptions() {
    // Builds one "attr" fixture line that gives JOE.SALES.ACME all its values at once. Each value
    // starts with its index, so a test can tell from the first and last value that none was lost
    // and that the order held.
    std::string line = "attr JOE.SALES.ACME \"Description\"";
    for (int i = 0; i < 90; ++i) {
        char value[64];
        // "Dnn-" is 4 characters and the filler 56, so a value has 60 and takes 61 bytes with its
        // terminator, inside the 64 here. The index keeps two digits only while the loop stays
        // below 100.
        std::snprintf(value, sizeof value, "D%02d-%s", i, std::string(56, 'x').c_str());
        line += " ";
        line += value;
    }
    // The newline closes the attr line, so further fixture lines could follow it.
    return line + "\n";
}

// Shared fixture: the small network plus the long Description list, with a helper that drives the
// value iterator from begin to end as a caller would.
class NdsAttr : public NdsTest {
protected:
    std::string fixture() const override { return std::string(kSmallNetwork) + many_descriptions(); }

    // Collects the values in the order the iterator gives them. The begin call already delivers
    // the first value, so each pass stores the area before asking for the next. A begin that fails
    // skips the loop and gives an empty list. Values must stay under 128 characters to arrive
    // whole.
    std::vector<std::string> all_values(const char* object, const char* attribute, int* last = nullptr) {
        std::vector<std::string> values;
        NdsValueIterator* it = nullptr;
        char value[128];
        int result = nds_values_begin(nds_root_context, object, attribute, value, sizeof value, &it);
        while (result == 1) {
            values.push_back(value);
            result = nds_values_next(&it, value, sizeof value);
        }
        // Runs on each path, also after a begin that failed, so callers of this helper have
        // nothing to release.
        nds_values_end(&it);
        // This is the result that ended the loop: 0 after the values, or the code with which begin
        // refused.
        if (last != nullptr) *last = result;
        return values;
    }
};

TEST_F(NdsAttr, ReadsTheFirstValueOfATextAttribute) {
    char out[128];
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "JOE.SALES.ACME", "Full Name", out, sizeof out), 1);
    EXPECT_STREQ(out, "Joe Smith");
    EXPECT_EQ(nds_output_text(), "");
    // A bare name resolves in the default context.
    ASSERT_EQ(NDS_get_attribute(nds_default_context, "JOE", "Full Name", out, sizeof out), 1);
    EXPECT_STREQ(out, "Joe Smith");
}

TEST_F(NdsAttr, TextLongerThanTheAreaIsCutAndTerminated) {
    char out[8];
    std::memset(out, '#', sizeof out);
    // The call is told of 4 of the 8 bytes: "Joe" and its terminator fill indexes 0 to 3, so index
    // 4 is the first that must keep its '#'.
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "JOE.SALES.ACME", "Full Name", out, 4), 1);
    EXPECT_STREQ(out, "Joe");
    EXPECT_EQ(out[4], '#') << "wrote past the caller's area";
}

TEST_F(NdsAttr, EmailValueComesAsItsTypeFollowedByItsText) {
    // In the fixture line the number before the colon is the address type and the rest is the
    // text.
    use(std::string(kSmallNetwork) + "attr ANN.SALES.ACME \"Email address\" 7:ann@acme.com\n");
    char out[64];
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "ANN.SALES.ACME", "Email address", out, sizeof out), 1);
    nuint32 type = 0;
    // Copied out rather than read through a cast, since a char array need not be aligned for a
    // nuint32.
    std::memcpy(&type, out, sizeof type);
    EXPECT_EQ(type, 7u);
    EXPECT_STREQ(out + NDS_EMAIL_TEXT_OFFSET, "ann@acme.com");

    // Cut to fit the area, still terminated.
    char small[NDS_EMAIL_TEXT_OFFSET + 4];
    // The area leaves 4 bytes after the text offset, which is room for "ann" and the terminator.
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "ANN.SALES.ACME", "Email address", small, sizeof small), 1);
    EXPECT_STREQ(small + NDS_EMAIL_TEXT_OFFSET, "ann");
}

TEST_F(NdsAttr, IntegerValueIsCopiedAsItsBytes) {
    nuint32 uid = 0;
    // The area is exactly the integer's size: no terminator is added to a value of this kind.
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "BOB.NORTH.SALES.ACME", "UID", &uid, sizeof uid), 1);
    EXPECT_EQ(uid, 42u);
}

TEST_F(NdsAttr, PathValueGivesVolumeObjectAndPath) {
    char path[128];
    char volume[128];
    // Starts at a value the test does not expect, so the 0 below proves that the call stored it.
    nuint32 name_space = 99;
    ASSERT_EQ(NDS_get_path(nds_root_context, "JOE.SALES.ACME", "Home Directory", &name_space, path, sizeof path,
                           volume, sizeof volume),
              1);
    EXPECT_EQ(name_space, 0u);
    EXPECT_STREQ(path, "USERS\\JOE");
    EXPECT_STREQ(volume, "SRV1_SYS.ACME");
    // Outputs not wanted are skipped.
    EXPECT_EQ(NDS_get_path(nds_root_context, "JOE.SALES.ACME", "Home Directory", nullptr, nullptr, 0, nullptr, 0), 1);
}

// One row of the failure table: what to read, how to make it fail, and what must be reported.
struct ReadFailure {
    const char* object;
    const char* attribute;
    const char* fault;       // injected before the read, or ""
    int err;                 // the failing call's result
    int step;                // the reader's step
    const char* label;       // the command-line builds' label of that step
};

class NdsAttrFailures : public NdsAttr, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(NdsAttrFailures, ReportTheFailingStep) {
    const ReadFailure& f = GetParam();
    // Rows without a fault fail by themselves, because the object or the attribute is not in the
    // network.
    if (f.fault[0] != '\0') {
        ASSERT_EQ(nwsim_faults_parse(f.fault), 1);
    }
    char out[64] = "untouched";
    EXPECT_EQ(NDS_get_attribute(nds_root_context, f.object, f.attribute, out, sizeof out), 0);
    EXPECT_EQ(nds_last_error, f.err);
#if defined(NDS_BUILD_ORNELL)
    ASSERT_EQ(nds_step_reports().size(), 1u);
    // Report numbers are the step plus 21, so a failed NWDSRead, step 3, is reported as 24.
    EXPECT_EQ(nds_step_reports()[0].first, 21 + f.step);
    EXPECT_EQ(nds_step_reports()[0].second, f.label);
    EXPECT_EQ(nds_output_text(), "");
#elif defined(NDS_BUILD_TULVEN)
    EXPECT_EQ(nds_output_text(), "");
#else
    char expected[512];
    // At step 5 the message shows err=-1 although nds_last_error holds the call's own result, -307
    // in the table. The other steps print the same number in both places.
    std::snprintf(expected, sizeof expected,
                  "\nNDSERR -1, _get_attribute failed: obj='%s', attr='%s', err=%d, step=%d\n   context='[Root]'\n",
                  f.object, f.attribute, f.step == 5 ? -1 : f.err, f.step);
    EXPECT_EQ(nds_output_text(), expected);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Table, NdsAttrFailures,
    ::testing::Values(ReadFailure{"NOBODY.ACME", "Full Name", "", ERR_NO_SUCH_ENTRY, 3, "NWDSRead"},
                      ReadFailure{"BOB.NORTH.SALES.ACME", "Home Directory", "", ERR_NO_SUCH_ATTRIBUTE, 3, "NWDSRead"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSInitBuf=-308", -308, 1, "NWDSInitBuf"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSPutAttrName=-304", -304, 2, "NWDSPutAttrName"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSGetAttrCount=-307", -307, 4, "NWDSGetAttrCount"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSGetAttrName=-307", -307, 5, "NWDSGetAttrName"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSComputeAttrValSize=-306", -306, 6,
                                  "NWDSComputeAttrValSize"},
                      ReadFailure{"JOE.SALES.ACME", "Full Name", "NWDSGetAttrVal=-306", -306, 8, "NWDSGetAttrVal"}));

TEST_F(NdsAttr, BufferAllocationFailureIsReportedAsStepZeroOrOne) {
    char out[64];
    // "@2" makes the second allocation fail, which the full message counts as step 1; "@1" further
    // down fails the first, step 0.
    ASSERT_EQ(nwsim_faults_parse("NWDSAllocBuf=-301@2"), 1);
    EXPECT_EQ(NDS_get_attribute(nds_root_context, "JOE.SALES.ACME", "Full Name", out, sizeof out), 0);
    EXPECT_EQ(nds_last_error, -301);
#if defined(NDS_BUILD_ORNELL)
    ASSERT_EQ(nds_step_reports().size(), 1u);
    EXPECT_EQ(nds_step_reports()[0], (std::pair<int, std::string>{21, "NWDSAllocBuf"}));
#elif !NDS_DOS_BUILD
    EXPECT_EQ(nds_output_text(),
              "\nNDSERR -3, NDS_get_attribute failed: obj='JOE.SALES.ACME', attr='Full Name', err=-301, step=1\n");
    // Both resets are needed before the second half: the old fault must not stay active, and the
    // output is compared whole, so the first message must be gone.
    nwsim_faults_clear();
    clear_reports();
    ASSERT_EQ(nwsim_faults_parse("NWDSAllocBuf=-301@1"), 1);
    char path[64];
    EXPECT_EQ(NDS_get_path(nds_root_context, "JOE.SALES.ACME", "Home Directory", nullptr, path, sizeof path,
                           nullptr, 0),
              0);
    EXPECT_EQ(nds_output_text(),
              "\nNDSERR -1, NDS_get_path failed: obj='JOE.SALES.ACME', attr='Home Directory', err=-301, step=0\n");
#endif
}

TEST_F(NdsAttr, IteratorWalksEveryValueAcrossReplies) {
    int last = 99;
    const std::vector<std::string> values = all_values("JOE.SALES.ACME", "Description", &last);
    // 90 values of 60 characters are 5400 bytes, so the walk has to fetch at least a second reply
    // to reach D89.
    ASSERT_EQ(values.size(), 90u);
    EXPECT_EQ(values.front().substr(0, 4), "D00-");
    EXPECT_EQ(values.back().substr(0, 4), "D89-");
    EXPECT_EQ(last, 0);
}

// Both codes come from the begin call, so the loop in all_values never runs and the lists are
// empty.
TEST_F(NdsAttr, IteratorTellsAMissingObjectFromAMissingAttribute) {
    int last = 99;
    EXPECT_TRUE(all_values("NOBODY.ACME", "Member", &last).empty());
    EXPECT_EQ(last, NDS_VALUES_NO_OBJECT);
    EXPECT_TRUE(all_values("JOE.SALES.ACME", "Member", &last).empty());
    EXPECT_EQ(last, NDS_VALUES_NO_ATTRIBUTE);
    EXPECT_EQ(nds_output_text(), "");  // the iterator reports nothing
    EXPECT_EQ(all_values("STAFF.ACME", "Member"),
              (std::vector<std::string>{"JOE.SALES.ACME", "ANN.SALES.ACME"}));
}

// The name is 305 characters long. It gets the same code as a missing object, so a caller needs no
// separate case for it.
TEST_F(NdsAttr, IteratorRefusesANameItCannotHoldWhole) {
    const std::string long_name = std::string(300, 'A') + ".ACME";
    int last = 99;
    EXPECT_TRUE(all_values(long_name.c_str(), "Member", &last).empty());
    EXPECT_EQ(last, NDS_VALUES_NO_OBJECT);
}

TEST_F(NdsAttr, IteratorCutsAValueToTheAreaAndTerminatesIt) {
    NdsValueIterator* it = nullptr;
    char value[8];
    std::memset(value, '#', sizeof value);
    // An area of 5 holds "JOE." and the terminator at index 4; index 5 lies just outside.
    ASSERT_EQ(nds_values_begin(nds_root_context, "STAFF.ACME", "Member", value, 5, &it), 1);
    EXPECT_STREQ(value, "JOE.");
    EXPECT_EQ(value[5], '#');
    nds_values_end(&it);
}

TEST_F(NdsAttr, IteratorStopsWhenTheSecondReplyFails) {
    // The first read succeeds, so begin delivers values; the second, made when that reply is used
    // up, fails.
    ASSERT_EQ(nwsim_faults_parse("NWDSRead=-699@2"), 1);
    int last = 99;
    const std::vector<std::string> values = all_values("JOE.SALES.ACME", "Description", &last);
    EXPECT_GT(values.size(), 0u);
    EXPECT_LT(values.size(), 90u);
    // A failed later reply ends the walk with 0, the same result as the normal end. Only the
    // number of values shows the difference here.
    EXPECT_EQ(last, 0);
}

// Covers both null forms: no pointer to an iterator, and a pointer to one that was never begun.
// Asking the latter for a next value gives 0, the end.
TEST_F(NdsAttr, EndIgnoresANullIterator) {
    nds_values_end(nullptr);
    NdsValueIterator* none = nullptr;
    nds_values_end(&none);
    EXPECT_EQ(nds_values_next(&none, nullptr, 0), 0);
}

TEST_F(NdsAttr, AddsAValueAndRemovesTheAttribute) {
    EXPECT_EQ(nds_add_attribute_value(nds_root_context, "ANN.SALES.ACME", "Internet EMail Address", SYN_CI_STRING,
                                      "ann@acme.com"),
              NDS_CHANGE_DONE);
    char out[64];
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "ANN.SALES.ACME", "Internet EMail Address", out, sizeof out), 1);
    EXPECT_STREQ(out, "ann@acme.com");

    // Removal takes the attribute's name and no value; the read after it fails, and so does a
    // second removal.
    EXPECT_EQ(nds_remove_attribute(nds_root_context, "ANN.SALES.ACME", "Internet EMail Address"), NDS_CHANGE_DONE);
    EXPECT_EQ(NDS_get_attribute(nds_root_context, "ANN.SALES.ACME", "Internet EMail Address", out, sizeof out), 0);
    // Removing what is not there is a failed NDS step.
    EXPECT_EQ(nds_remove_attribute(nds_root_context, "ANN.SALES.ACME", "Internet EMail Address"), NDS_CHANGE_FAILED);
}

TEST_F(NdsAttr, ChangesReportTheirFailingStep) {
    struct Case {
        const char* fault;
        int expected;
    };
    // The faults follow the order of a change. Allocation and initialisation have codes of their
    // own, while the later calls share NDS_CHANGE_FAILED.
    for (const Case& c : {Case{"NWDSAllocBuf=-301", NDS_CHANGE_NO_BUFFER}, Case{"NWDSInitBuf=-308", NDS_CHANGE_BUFFER_INIT},
                          Case{"NWDSPutChange=-304", NDS_CHANGE_FAILED}, Case{"NWDSPutAttrVal=-304", NDS_CHANGE_FAILED},
                          Case{"NWDSModifyObject=-672", NDS_CHANGE_FAILED}}) {
        // Clears the previous case's fault, so that each result comes from the one named in its
        // row.
        nwsim_faults_clear();
        ASSERT_EQ(nwsim_faults_parse(c.fault), 1);
        EXPECT_EQ(nds_add_attribute_value(nds_root_context, "ANN.SALES.ACME", "Description", SYN_CI_STRING, "x"),
                  c.expected)
            << c.fault;
    }
    // The check below must read without faults: all_values also gives an empty list when its read
    // fails, which would prove nothing about the stored values.
    nwsim_faults_clear();
    // None of them changed anything.
    EXPECT_EQ(all_values("ANN.SALES.ACME", "Description"), std::vector<std::string>{});
}

}  // namespace
