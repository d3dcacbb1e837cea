// Subordinate listing and the container walk against the simulated network
// (the configurator's build): full and partial names, an empty container,
// a failing later reply told apart from the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/nds_list.h"
#include "tests/core/nds_test_support.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, base class

// The listing tests share this helper class, which runs the whole begin, next, failed, end
// sequence so that each test compares plain sorted entries.
class NdsListTest : public NdsTest {
protected:
    std::string fixture() const override { return nds_many_users_network(); }

    // The name area is reused from entry to entry, so each name is copied before the next call. A
    // null class ends the loop both at the true end and on a failure, so the handle is asked which
    // it was before nds_list_end takes it. Sorting keeps the expectations free of the order in
    // which entries arrive.
    Entries list(NWDSContextHandle context, const char* base, int16_t full_names, int* failed = nullptr) {
        Entries entries;
        NdsListIterator* it = nullptr;
        char name[MAX_DN_BYTES];
        for (const char* cls = nds_list_begin(context, base, &it, name, sizeof name, full_names); cls != nullptr;
             cls = nds_list_next(&it, name, sizeof name))
            entries.emplace_back(name, cls);
        if (failed != nullptr) *failed = nds_list_failed(it);
        nds_list_end(&it);
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(NdsListTest, FullNamesAddTheBaseToEachEntry) {
    // 99 is neither of the expected answers, so a 0 afterwards was really written by the listing.
    int failed = 99;
    EXPECT_EQ(list(nds_root_context, "SALES.ACME", 1, &failed),
              (Entries{{"ANN.SALES.ACME", "User"}, {"JOE.SALES.ACME", "User"}, {"NORTH.SALES.ACME", "Organizational Unit"}}));
    EXPECT_EQ(failed, 0);
}

TEST_F(NdsListTest, WithoutFullNamesEntriesComeAsTheClientGivesThem) {
    EXPECT_EQ(list(nds_root_context, "SALES.ACME", 0),
              (Entries{{"ANN", "User"}, {"JOE", "User"}, {"NORTH", "Organizational Unit"}}));
}

TEST_F(NdsListTest, RootEntriesEndInRoot) {
    const Entries entries = list(nds_root_context, "[Root]", 1);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"ACME.[Root]", "Organization"}));
}

TEST_F(NdsListTest, NullBaseListsBelowTheNameContext) {
    // The default context's name context is SALES.ACME: it ends every full name.
    EXPECT_EQ(list(nds_default_context, nullptr, 1),
              (Entries{{"ANN.SALES.ACME", "User"}, {"JOE.SALES.ACME", "User"}, {"NORTH.SALES.ACME", "Organizational Unit"}}));
}

// A null result from nds_list_begin does not mean there is no handle: the caller still has to end
// it, and asking for another entry just gives null again.
TEST_F(NdsListTest, EmptyContainerGivesNothingWithTheHandleSet) {
    NdsListIterator* it = nullptr;
    char name[MAX_DN_BYTES];
    EXPECT_EQ(nds_list_begin(nds_root_context, "EMPTY.ACME", &it, name, sizeof name, 1), nullptr);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(nds_list_failed(it), 0);
    EXPECT_EQ(nds_list_next(&it, name, sizeof name), nullptr);
    nds_list_end(&it);
}

TEST_F(NdsListTest, EntriesSpanningSeveralRepliesAllArrive) {
    EXPECT_EQ(list(nds_root_context, "MANY.ACME", 1).size(), 120u);
}

TEST_F(NdsListTest, FailureOnALaterReplyIsNotTheEnd) {
    // The first NWDSList reply succeeds and the second fails, so some of the 120 entries arrive,
    // but not all.
    ASSERT_EQ(nwsim_faults_parse("NWDSList=-699@2"), 1);
    int failed = 99;
    const Entries entries = list(nds_root_context, "MANY.ACME", 1, &failed);
    EXPECT_GT(entries.size(), 0u);
    EXPECT_LT(entries.size(), 120u);
    EXPECT_EQ(failed, 1);
}

// The entries look the same as for an empty container; only the failed flag tells them apart.
TEST_F(NdsListTest, ListingANameThatDoesNotExistFails) {
    int failed = 99;
    EXPECT_TRUE(list(nds_root_context, "NOWHERE.ACME", 1, &failed).empty());
    EXPECT_EQ(failed, 1);
}

TEST_F(NdsListTest, NameIsCutToTheAreaAndTerminated) {
    NdsListIterator* it = nullptr;
    char name[8];
    std::memset(name, '#', sizeof name);
    // The size passed is 5 although the area has 8 bytes: four characters and the terminator fit,
    // and the '#' at index 5 must survive. Each full name in SALES.ACME is longer than that, so
    // whichever comes first is cut.
    ASSERT_NE(nds_list_begin(nds_root_context, "SALES.ACME", &it, name, 5, 1), nullptr);
    EXPECT_EQ(std::strlen(name), 4u);
    EXPECT_EQ(name[5], '#');
    nds_list_end(&it);
    // A null pointer in place of the handle's address must be accepted.
    nds_list_end(nullptr);
}

class NdsContainers : public NdsListTest {
protected:
    // The names handed out belong to the caller and are released with free. All slots are scanned,
    // not just the first *result, so a name left behind by a failed walk would show up.
    std::vector<std::string> containers(int count, int* result) {
        std::vector<char*> names(count, nullptr);
        *result = nds_list_containers(names.data(), count);
        std::vector<std::string> out;
        for (char* name : names) {
            if (name != nullptr) out.emplace_back(name);
            std::free(name);
        }
        return out;
    }
};

TEST_F(NdsContainers, WalkCollectsEveryOrganizationAndUnitBreadthFirst) {
    int result = 0;
    const std::vector<std::string> names = containers(10, &result);
    // The checks below index two names and start a range at the third, so a shorter result has to
    // stop the test here.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "[Root]");
    EXPECT_EQ(names[1], "ACME");
    // Only the first two positions are fixed; the others are sorted before comparing. The result 6
    // counts [Root] and ACME with these four, leaving four of the ten slots null.
    std::vector<std::string> rest(names.begin() + 2, names.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"EMPTY.ACME", "MANY.ACME", "NORTH.SALES.ACME", "SALES.ACME"}));
    EXPECT_EQ(result, 6);
}

// [Root] takes the only slot, so the walk must stop there although ACME lies below.
TEST_F(NdsContainers, CountOneGivesOnlyRoot) {
    int result = 0;
    EXPECT_EQ(containers(1, &result), std::vector<std::string>{"[Root]"});
    EXPECT_EQ(result, 1);
}

TEST_F(NdsContainers, FailureToSetTheNameContextHandsNothingOut) {
    ASSERT_EQ(nwsim_faults_parse("NWDSSetContext=-303@3"), 1);  // flags, [Root], then ACME
    int result = 99;
    // The walk is past [Root] when the fault strikes, yet the result must be all or nothing: no
    // names and a count of 0.
    EXPECT_TRUE(containers(10, &result).empty());
    EXPECT_EQ(result, 0);
}

}  // namespace
