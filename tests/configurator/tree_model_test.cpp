// The tree browser's model against a simulated network: the top level, the
// order of a container's children, expanding and collapsing, and the
// containers-only listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurator/tree_model.h"
#include "tests/mailbox/recording_pane.h"
#include "tests/core/nds_test_support.h"

namespace {

// SALES is declared before ARCHIVE and bob before Anna, so the sorted order the tests expect
// cannot come from the order of declaration. BETA has no children, and PRINTER1 is of a class the
// browser leaves out.
const char* const kTreeNetwork = R"(tree T
org ACME
ou SALES.ACME
ou EAST.SALES.ACME
ou ARCHIVE.ACME
org BETA
user bob.SALES.ACME
user Anna.SALES.ACME
user ZED.EAST.SALES.ACME
group Staff.SALES.ACME
object PRINTER1.SALES.ACME Queue "Queue Directory=SYS:QUEUES\PRINTER1"
user ADMIN.ACME
workstation context=ACME user=ADMIN.ACME
)";

class TreeModelTest : public NdsTest {
protected:
    std::string fixture() const override { return kTreeNetwork; }
    // The recording pane is shared between tests, so it is emptied here; otherwise the text
    // searched for could be left from an earlier test.
    void SetUp() override {
        NdsTest::SetUp();
        recording_pane() = {};
        list_ = {};
    }
    // Also runs after a test whose build found nothing, so tree_free has to accept an empty list.
    void TearDown() override {
        tree_free(&list_);
        NdsTest::TearDown();
    }

    // Each row as "level:display name", in list order.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (ListNode* n = list_.head; n != nullptr; n = n->next)
            out.push_back(std::to_string(tree_row(n)->level) + ":" + tree_row(n)->display_name);
        return out;
    }
    // Gives the first row with this display name, or null. The tests hand the result straight on,
    // so a name must be in the list by then: EAST, for one, appears only after SALES is expanded.
    ListNode* find(const char* display_name) const {
        for (ListNode* n = list_.head; n != nullptr; n = n->next)
            if (std::string(tree_row(n)->display_name) == display_name) return n;
        return nullptr;
    }

    TreeList list_{};
};

// Just the first top-level container is opened: ACME's three children are listed, while SALES and
// BETA stay closed. ADMIN comes after SALES because class is compared before name.
TEST_F(TreeModelTest, BuildListsTopLevelAndExpandsTheFirstContainerInSortedOrder) {
    ASSERT_EQ(tree_build(&list_, 0), 1);
    // Children by class, descending (units, groups, users), then by name
    // without regard to case; other classes (the server, the queue) are left out.
    std::vector<std::string> expected = {"0:ACME", "1:ARCHIVE", "1:SALES", "1:ADMIN", "0:BETA"};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tree_row(list_.head)->flags & TREE_EXPANDED, TREE_EXPANDED);
    EXPECT_STREQ(tree_row(find("ARCHIVE"))->full_name, "ARCHIVE.ACME");
    EXPECT_EQ(tree_row(find("ADMIN"))->object_class, TREE_CLASS_USER);
    EXPECT_NE(recording_pane().verbose.find("Searching from root for NDS objects...\n"), std::string::npos);
    EXPECT_NE(recording_pane().verbose.find("  Found \"ACME\", class \"Organization\"\n"), std::string::npos);
}

// The group Staff precedes Anna although its name sorts later, since class counts first. ZED is
// not listed, because expanding SALES opens one level and EAST stays closed.
TEST_F(TreeModelTest, ExpandOrdersUnitsGroupsThenUsersByNameIgnoringCase) {
    ASSERT_EQ(tree_build(&list_, 0), 1);
    ASSERT_EQ(tree_expand(&list_, find("SALES"), 0), 1);
    std::vector<std::string> expected = {"0:ACME", "1:ARCHIVE", "1:SALES", "2:EAST", "2:Staff", "2:Anna", "2:bob",
                                         "1:ADMIN", "0:BETA"};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tree_row(find("Staff"))->object_class, TREE_CLASS_GROUP);
    EXPECT_STREQ(tree_row(find("bob"))->full_name, "bob.SALES.ACME");
    EXPECT_NE(recording_pane().verbose.find("Searching from SALES.ACME for NDS objects...\n"), std::string::npos);
}

// Follows one container through the possible results. The count goes from 5 rows to 9 with SALES
// open and to 10 with EAST open, and collapsing SALES takes it back to 5.
TEST_F(TreeModelTest, ExpandAndCollapseResults) {
    ASSERT_EQ(tree_build(&list_, 0), 1);
    // Kept through the whole test: expanding and collapsing add and remove rows below this node
    // but leave the node itself in place.
    ListNode* sales = find("SALES");
    EXPECT_EQ(tree_expand(&list_, sales, 0), 1);
    EXPECT_EQ(tree_expand(&list_, sales, 0), TREE_ALREADY_EXPANDED);
    EXPECT_EQ(tree_expand(&list_, find("Anna"), 0), TREE_NOT_EXPANDABLE);
    // A user has nothing to collapse and gives 0, which differs from the -1 of a container that is
    // already closed.
    EXPECT_EQ(tree_collapse(&list_, find("Anna")), 0);
    ASSERT_EQ(tree_expand(&list_, find("EAST"), 0), 1);
    EXPECT_EQ(list_.count, 10);
    // The grandchild under EAST goes with its parent's rows.
    EXPECT_EQ(tree_collapse(&list_, sales), 5);
    EXPECT_EQ(tree_collapse(&list_, sales), -1);
    std::vector<std::string> expected = {"0:ACME", "1:ARCHIVE", "1:SALES", "1:ADMIN", "0:BETA"};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tree_row(sales)->flags & TREE_EXPANDED, 0);
}

// Finding no children counts as success, and the expanded flag is set all the same. BETA is the
// last row, so a null next pointer proves that nothing was added after it.
TEST_F(TreeModelTest, EmptyContainerStaysExpandedWithNoRows) {
    ASSERT_EQ(tree_build(&list_, 0), 1);
    ListNode* beta = find("BETA");
    // Listing children refuses a row that is not a container with -1.
    EXPECT_EQ(tree_list_children(&list_, find("ADMIN"), 0), -1);
    EXPECT_EQ(tree_expand(&list_, beta, 0), 1);
    EXPECT_EQ(beta->next, nullptr);
    EXPECT_EQ(tree_row(beta)->flags & TREE_EXPANDED, TREE_EXPANDED);
}

// The choice is an argument of each call, so it must be given to the expansion as well as to the
// build. ADMIN, Staff, Anna and bob are missing from the result.
TEST_F(TreeModelTest, ContainersOnlyLeavesOutUsersAndGroups) {
    ASSERT_EQ(tree_build(&list_, 1), 1);
    ASSERT_EQ(tree_expand(&list_, find("SALES"), 1), 1);
    std::vector<std::string> expected = {"0:ACME", "1:ARCHIVE", "1:SALES", "2:EAST", "0:BETA"};
    EXPECT_EQ(rows(), expected);
}

// Replaces the fixture's network with one that has a server but no organization. The build returns
// 0 yet still sets the item size, so the list is initialised even when it stays empty.
TEST_F(TreeModelTest, TreeWithoutOrganizationBuildsNothing) {
    use("tree T\nserver SRV1\n");
    EXPECT_EQ(tree_build(&list_, 0), 0);
    EXPECT_EQ(list_.head, nullptr);
    EXPECT_EQ(list_.item_size, static_cast<int16_t>(sizeof(TreeItem)));
}

// The second build gives 5 rows again, not 10, so nothing of the first remains. TearDown frees
// this second set.
TEST_F(TreeModelTest, FreeEmptiesTheListAndKeepsItUsable) {
    ASSERT_EQ(tree_build(&list_, 0), 1);
    EXPECT_EQ(tree_free(&list_), 1);
    EXPECT_EQ(list_.count, 0);
    ASSERT_EQ(tree_build(&list_, 0), 1);
    EXPECT_EQ(list_.count, 5);
}

}  // namespace
