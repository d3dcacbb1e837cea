// NDS search with a filter text against the simulated network, in every
// program's build: one level against the subtree, an empty container, many
// replies, a failure on a later reply told apart from the end, bad filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/nds_search.h"
#include "tests/core/nds_test_support.h"

namespace {

// Runs searches against a simulated network and checks both the names found and the result code
// that ended each search. A search starts with a begin call that already delivers the first name,
// goes on with next calls while the result is NDS_SEARCH_FOUND, and is closed by an end call on
// the same handle. One helper runs that whole cycle for the tests that compare lists of names,
// while the others make the calls themselves to look at the handle. Failures are produced by
// arming a fault for a named network call before the search begins.
class NdsSearchTest : public NdsTest {
protected:
    std::string fixture() const override { return nds_many_users_network(); }

    // The DOS build takes the shared root context as an extra first argument; going through this
    // wrapper keeps the test bodies the same in both builds.
    int begin(const char* filter, NdsSearch** handle, char* name, size_t name_len, const char* base) {
#if NDS_DOS_BUILD
        return nds_search_begin(nds_root_context, filter, handle, name, name_len, base);
#else
        return nds_search_begin(filter, handle, name, name_len, base);
#endif
    }

    // Every name found, and the result that ended the search.
    std::vector<std::string> search(const char* filter, const char* base, int* last = nullptr) {
        std::vector<std::string> names;
        NdsSearch* handle = nullptr;
        char name[MAX_DN_BYTES];
        int result = begin(filter, &handle, name, sizeof name, base);
        while (result == NDS_SEARCH_FOUND) {
            // The name is stored before the next call because that call overwrites the same area.
            names.push_back(name);
            result = nds_search_next(&handle, name, sizeof name);
        }
        // Reached after a failed begin too, when the handle is null.
        nds_search_end(&handle);
        if (last != nullptr) *last = result;
        // Expected lists must therefore be written in sorted order, whatever order the replies
        // bring.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(NdsSearchTest, SlashBaseSearchesOneLevelOtherwiseTheSubtree) {
    int last = 99;
    EXPECT_EQ(search("\\aobject class=user", "/SALES.ACME", &last), (Names{"ANN.SALES.ACME", "JOE.SALES.ACME"}));
    EXPECT_EQ(last, NDS_SEARCH_DONE);
    // Without the slash BOB joins the list, since he sits one level further down, in NORTH.
    EXPECT_EQ(search("\\aobject class=user", "SALES.ACME", &last),
              (Names{"ANN.SALES.ACME", "BOB.NORTH.SALES.ACME", "JOE.SALES.ACME"}));
    EXPECT_EQ(last, NDS_SEARCH_DONE);
}

TEST_F(NdsSearchTest, FilterWithOperatorsAndAnEmailValue) {
    EXPECT_EQ(search("\\aobject class=user&\\aFull Name=Ann Lee", "SALES.ACME"), (Names{"ANN.SALES.ACME"}));
    EXPECT_EQ(search("\\aobject class=group|\\aSurname=BOB", "ACME"), (Names{"BOB.NORTH.SALES.ACME", "STAFF.ACME"}));
    EXPECT_EQ(search("\\aEmail address=\\eSMTP:joe@acme.com", "ACME"), (Names{"JOE.SALES.ACME"}));
}

TEST_F(NdsSearchTest, EmptyContainerGivesNothingWithTheHandleSet) {
    NdsSearch* handle = nullptr;
    char name[MAX_DN_BYTES] = "-";
    EXPECT_EQ(begin("\\aobject class=user", &handle, name, sizeof name, "/EMPTY.ACME"), NDS_SEARCH_DONE);
    // DONE from begin still leaves a handle that the caller has to end, and next on it repeats
    // DONE instead of reporting NO_HANDLE.
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(nds_search_next(&handle, name, sizeof name), NDS_SEARCH_DONE);
    nds_search_end(&handle);
}

TEST_F(NdsSearchTest, ResultsSpanningSeveralRepliesAllArrive) {
    int last = 99;
    const Names names = search("\\aobject class=user", "/MANY.ACME", &last);
    ASSERT_EQ(names.size(), 120u);
    // User numbers are padded to three digits, so text order equals number order and USER000 sorts
    // first.
    EXPECT_EQ(names.front(), "USER000-" + std::string(40, 'N') + ".MANY.ACME");
    EXPECT_EQ(last, NDS_SEARCH_DONE);
}

TEST_F(NdsSearchTest, FailureOnALaterReplyIsNotTheEnd) {
    // The @2 lets the first NWDSSearch call succeed, so some of the 120 names arrive before the
    // failure.
    ASSERT_EQ(nwsim_faults_parse("NWDSSearch=-699@2"), 1);
    int last = 99;
    const Names names = search("\\aobject class=user", "/MANY.ACME", &last);
    EXPECT_GT(names.size(), 0u);
    EXPECT_LT(names.size(), 120u);
    EXPECT_EQ(last, NDS_SEARCH_FAILED);
}

TEST_F(NdsSearchTest, FailureOfTheFirstSearchLeavesNoHandle) {
    ASSERT_EQ(nwsim_faults_parse("NWDSSearch=-699"), 1);
    // A non-null start value shows that begin itself clears the handle.
    NdsSearch* handle = reinterpret_cast<NdsSearch*>(0x1);
    char name[MAX_DN_BYTES];
    EXPECT_EQ(begin("\\aobject class=user", &handle, name, sizeof name, "ACME"), NDS_SEARCH_FAILED);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(NdsSearchTest, NameIsCutToTheAreaAndTerminated) {
    NdsSearch* handle = nullptr;
    char name[8];
    std::memset(name, '#', sizeof name);
    // The length passed is 5 although the area has 8 bytes: four characters and the terminator
    // fill indexes 0 to 4, and index 5 must keep its '#'.
    ASSERT_EQ(begin("\\aobject class=user", &handle, name, 5, "/SALES.ACME"), NDS_SEARCH_FOUND);
    EXPECT_EQ(std::strlen(name), 4u);
    EXPECT_EQ(name[5], '#');
    nds_search_end(&handle);
}

struct BeginFailure {
    const char* filter;
    // An empty text arms no fault, so the filter alone must cause the failure.
    const char* fault;
    int result;
};

class NdsSearchBegin : public NdsSearchTest, public ::testing::WithParamInterface<BeginFailure> {};

TEST_P(NdsSearchBegin, FailsFreeingWhatItMade) {
    // Run under the leak checker: every failure frees its buffers and the
    // filter values made so far.
    const BeginFailure& f = GetParam();
    if (f.fault[0] != '\0') {
        ASSERT_EQ(nwsim_faults_parse(f.fault), 1);
    }
    NdsSearch* handle = reinterpret_cast<NdsSearch*>(0x1);
    char name[MAX_DN_BYTES];
    EXPECT_EQ(begin(f.filter, &handle, name, sizeof name, "ACME"), f.result);
    EXPECT_EQ(handle, nullptr);
}

// Each of the two buffer allocations has its own result, while faults in building the filter share
// NDS_SEARCH_BAD_FILTER. Rows with @3 let two tokens go in first, and the second row has a valid
// first half, so these fail with the filter partly built.
INSTANTIATE_TEST_SUITE_P(
    Table, NdsSearchBegin,
    ::testing::Values(BeginFailure{"a<b", "", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aobject class=user&\\aFull Name>x", "", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aobject class=user", "NWDSAllocBuf=-301@1", NDS_SEARCH_NO_REPLY_BUFFER},
                      BeginFailure{"\\aobject class=user", "NWDSAllocBuf=-301@2", NDS_SEARCH_NO_FILTER_BUFFER},
                      BeginFailure{"\\aobject class=user", "NWDSInitBuf=-308", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aobject class=user", "NWDSAllocFilter=-301", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aobject class=user", "NWDSAddFilterToken=-306@3", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aEmail address=\\ex@y", "NWDSAddFilterToken=-306@3", NDS_SEARCH_BAD_FILTER},
                      BeginFailure{"\\aobject class=user", "NWDSPutFilter=-306", NDS_SEARCH_BAD_FILTER}));

TEST_F(NdsSearchTest, NextAndEndTakeANullHandle) {
    NdsSearch* handle = nullptr;
    char name[16];
    // A null handle and a null pointer to the handle are both accepted, and NO_HANDLE keeps this
    // case apart from a finished search.
    EXPECT_EQ(nds_search_next(&handle, name, sizeof name), NDS_SEARCH_NO_HANDLE);
    EXPECT_EQ(nds_search_next(nullptr, name, sizeof name), NDS_SEARCH_NO_HANDLE);
    nds_search_end(&handle);
    nds_search_end(nullptr);
}

}  // namespace
