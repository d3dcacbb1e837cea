// Tests of the list library, compiled once per build (full, DOS, DOS without
// the array sort): links, numbering, modes, limits, the out-of-memory paths
// through the allocation hook, and which sort path a list length takes.
#include "core/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

// ---- Build-neutral helpers -------------------------------------------------

int g_compare_calls = 0;

// Compares instead of subtracting, because the result has only 16 bits: 40000 - 0 would arrive as
// -25536 and reverse the order. The calls are counted for the test that checks how many
// comparisons a sort makes.
std::int16_t compare_int_values(const void* a, const void* b) {
    ++g_compare_calls;
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return static_cast<std::int16_t>(x > y ? 1 : (x < y ? -1 : 0));
}

#ifdef LIST_DOS_BUILD
std::int16_t ascending(const void* a, const void* b) { return compare_int_values(a, b); }
// Hides the difference in list_sort between the builds, which take comparators with and without a
// user value, so most sort tests can be written once.
int sort_ascending(ListHeader* list) { return list_sort(list, ascending); }
#else
std::int16_t ascending(const void* a, const void* b, std::int32_t user) {
    // user -1 turns the order round, so the tests see the value arrive.
    return static_cast<std::int16_t>(compare_int_values(a, b) * (user == -1 ? -1 : 1));
}
int sort_ascending(ListHeader* list) { return list_sort(list, ascending, 0); }
#endif

// Carries no data. It lets a comparator leave the sort at its first call, which shows that a
// comparison was about to be made.
struct StopSort {};

#ifdef LIST_DOS_BUILD
std::int16_t throwing_compare(const void*, const void*) { throw StopSort{}; }
int sort_throwing(ListHeader* list) { return list_sort(list, throwing_compare); }
#else
std::int16_t throwing_compare(const void*, const void*, std::int32_t) { throw StopSort{}; }
int sort_throwing(ListHeader* list) { return list_sort(list, throwing_compare, 0); }
#endif

// Allocation hook state: fail the allocation numbered fail_at (1-based) and
// every allocation of at least fail_from bytes.
int g_alloc_count = 0;
// 0 switches this off, because the count is already 1 when the first allocation is compared with
// it.
int g_fail_at = 0;
// SIZE_MAX switches the size limit off, as no real request is that large.
std::size_t g_fail_from = SIZE_MAX;
bool g_big_refused = false;

// Returning false makes the list library treat the allocation as failed. Refused requests are
// counted too, and the size limit is checked first. With g_fail_at at 2, an append in copy mode
// gets its node and is then refused the copy of the item.
bool counting_hook(std::size_t bytes) {
    ++g_alloc_count;
    if (bytes >= g_fail_from) {
        g_big_refused = true;
        return false;
    }
    return g_alloc_count != g_fail_at;
}

// Inline items sit in the node itself, while the other two modes are reached through data. The
// value is copied out with memcpy, so nothing depends on the inline bytes being aligned for an
// int.
int item_of(const ListHeader& list, ListNode* node) {
    const void* p = list.mode == LIST_MODE_INLINE ? list_inline_bytes(node) : node->data;
    int value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Follows next only, so a broken prev link does not show here; expect_consistent covers that.
std::vector<int> items(const ListHeader& list) {
    std::vector<int> out;
    for (ListNode* n = list.head; n; n = n->next) out.push_back(item_of(list, n));
    return out;
}

// Checks that next and prev agree, head and tail are the ends, the count is
// right and (full build) the nodes are numbered 1..n.
void expect_consistent(const ListHeader& list) {
    // prev trails one node behind and ends on the last node reached, which must be the tail. For
    // an empty list it stays null, so head, tail and count must all be empty together.
    ListNode* prev = nullptr;
    int n = 0;
    for (ListNode* node = list.head; node; node = node->next) {
        ++n;
        EXPECT_EQ(node->prev, prev) << "node " << n;
#ifndef LIST_DOS_BUILD
        EXPECT_EQ(node->index, n) << "node " << n;
#endif
        prev = node;
    }
    EXPECT_EQ(list.tail, prev);
    EXPECT_EQ(list.count, n);
}

class ListTest : public ::testing::Test {
protected:
    ListHeader list{};
    // In pointer mode the nodes hold addresses into this vector, so it must not be changed in size
    // or refilled while such a list is in use.
    std::vector<int> storage;  // the items of pointer-mode lists made by fill
    // The counters and limits are globals shared by all tests, so each test starts them afresh;
    // otherwise a limit left by one test would refuse allocations in the next.
    void SetUp() override {
        list_reset(&list);
        g_alloc_count = 0;
        g_fail_at = 0;
        g_fail_from = SIZE_MAX;
        g_big_refused = false;
        g_compare_calls = 0;
    }
    void TearDown() override {
        // The hook goes first, so a test that stopped early cannot leave it in place for the next
        // one.
        list_alloc_hook = nullptr;
        list_clear(&list);
    }
    // A list of ints in the given mode holding values.
    void fill(std::uint16_t mode, const std::vector<int>& values) {
        storage = values;
        list_init(&list, sizeof(int), mode, 0);
        // The loop variable is a reference, so pointer mode stores the address of each element in
        // storage. With a copy, the nodes would point at a variable that ends with each turn. The
        // list is initialised afresh above, so tests that fill in a loop clear it first.
        for (int& v : storage) ASSERT_EQ(list_append(&list, &v), 1);
    }
};

// ---- Storage modes -----------------------------------------------------------

TEST_F(ListTest, EachModeStoresTheItemAsItPromises) {
    for (std::uint16_t mode : {LIST_MODE_POINTER, LIST_MODE_COPY, LIST_MODE_INLINE}) {
        SCOPED_TRACE(mode);
        int source[3] = {10, 20, 30};
        list_init(&list, sizeof(int), mode, 0);
        for (int& v : source) ASSERT_EQ(list_append(&list, &v), 1);
        // The change tells the modes apart: a pointer list now reads 99 in the middle, while the
        // copy and inline lists still read 20.
        source[1] = 99;  // the caller changes its item after appending
        ListNode* second = list.head->next;
        switch (mode) {
        case LIST_MODE_POINTER:
            EXPECT_EQ(second->data, &source[1]);
            EXPECT_EQ(items(list), (std::vector<int>{10, 99, 30}));
            break;
        case LIST_MODE_COPY:
            EXPECT_NE(second->data, &source[1]);
            EXPECT_EQ(items(list), (std::vector<int>{10, 20, 30}));
            break;
        default:
            EXPECT_EQ(items(list), (std::vector<int>{10, 20, 30}));
            break;
        }
        expect_consistent(list);
        list_clear(&list);
    }
}

// The size given with each call decides, not the item size 4 of the list: the three texts take 3,
// 1 and many more bytes. Each size includes the terminator, which the string comparisons need.
TEST_F(ListTest, InlineNodesMayDifferInSize) {
    list_init(&list, 4, LIST_MODE_INLINE, 0);
    const char shortText[] = "ab";
    const char longText[] = "a line of text longer than a node's own fields";
    ASSERT_EQ(list_append_sized(&list, shortText, sizeof shortText), 1);
    ASSERT_EQ(list_append_sized(&list, longText, sizeof longText), 1);
    ASSERT_NE(list_insert_before_sized(&list, list.head, "", 1), nullptr);
    EXPECT_STREQ(static_cast<char*>(list_inline_bytes(list.head)), "");
    EXPECT_STREQ(static_cast<char*>(list_inline_bytes(list.head->next)), shortText);
    EXPECT_STREQ(static_cast<char*>(list_inline_bytes(list.tail)), longText);
    expect_consistent(list);
}

// The maximum of 7 is above the five items, so the limit plays no part in filling. Clearing resets
// only the links and the count; losing the mode or the maximum would change how the next append
// stores or limits.
TEST_F(ListTest, ClearFreesCopiesAndKeepsTheSettings) {
    list_init(&list, sizeof(int), LIST_MODE_COPY, 7);
    for (int v = 0; v < 5; ++v) ASSERT_EQ(list_append(&list, &v), 1);
    list_clear(&list);  // the leak checker sees any copy left behind
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.item_size, static_cast<std::int16_t>(sizeof(int)));
    EXPECT_EQ(list.mode, LIST_MODE_COPY);
    EXPECT_EQ(list.max_count, 7);
    int v = 1;
    EXPECT_EQ(list_append(&list, &v), 1);  // ready for reuse
}

TEST_F(ListTest, ResetGivesAnUnlimitedPointerListAndKeepsItemSize) {
    list_init(&list, 12, LIST_MODE_INLINE, 3);
    // A stale error is planted to show that the reset clears it.
    list_error = LIST_ERR_FULL;
    list_reset(&list);
    EXPECT_EQ(list.mode, LIST_MODE_POINTER);
    EXPECT_EQ(list.max_count, 0);
    EXPECT_EQ(list.item_size, 12);
    EXPECT_EQ(list_error, LIST_OK);
}

// ---- Insert and remove at the ends ---------------------------------------------

TEST_F(ListTest, InsertBeforeHeadBecomesHeadNumberedOne) {
    fill(LIST_MODE_COPY, {1, 2, 3});
    // An insert at the head must not move the tail, so the old address is kept for comparison.
    ListNode* old_tail = list.tail;
    int v = 0;
    ListNode* node = list_insert_before(&list, list.head, &v);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(list.head, node);
    EXPECT_EQ(list.tail, old_tail);
    EXPECT_EQ(items(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list_error, LIST_OK);
    expect_consistent(list);  // numbers 1..4: every old node moved up one
}

TEST_F(ListTest, InsertBeforeTailAndMiddle) {
    fill(LIST_MODE_COPY, {1, 2, 3});
    int a = 25, b = 15;
    // Inserting 25 before the tail gives 1, 2, 25, 3. Inserting 15 before the second node then
    // gives 1, 15, 2, 25, 3, and the new node is number 2.
    ListNode* before_tail = list_insert_before(&list, list.tail, &a);
    ListNode* middle = list_insert_before(&list, list.head->next, &b);
    ASSERT_NE(before_tail, nullptr);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(items(list), (std::vector<int>{1, 15, 2, 25, 3}));
#ifndef LIST_DOS_BUILD
    EXPECT_EQ(middle->index, 2);
#endif
    expect_consistent(list);
}

// The result lets a caller go on from the gap: removing the head gives 2 and removing the middle
// gives 4. The tail has no successor, so the result is its predecessor, again 4.
TEST_F(ListTest, RemoveReturnsSuccessorElsePredecessor) {
    struct Case {
        const char* name;
        int remove_at;  // 0-based position of the node removed from {1..5}
        int expect_result;
        std::vector<int> expect_left;
    };
    const Case cases[] = {
        {"head", 0, 2, {2, 3, 4, 5}},
        {"middle", 2, 4, {1, 2, 4, 5}},
        {"tail", 4, 4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(LIST_MODE_COPY, {1, 2, 3, 4, 5});
        ListNode* node = list.head;
        for (int i = 0; i < c.remove_at; ++i) node = node->next;
        list_error = LIST_ERR_FULL;  // a successful remove leaves it as it was
        ListNode* result = list_remove(&list, node);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(item_of(list, result), c.expect_result);
        EXPECT_EQ(items(list), c.expect_left);
        EXPECT_EQ(list_error, LIST_ERR_FULL);
        expect_consistent(list);  // numbered 1..4 again after removing any node
        list_clear(&list);
    }
}

TEST_F(ListTest, RemovingTheOnlyNodeEmptiesTheList) {
    fill(LIST_MODE_INLINE, {42});
    // Null is the right result here, as no neighbour is left. Since a failed remove also returns
    // null, the result alone does not tell the two apart.
    EXPECT_EQ(list_remove(&list, list.head), nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST_F(ListTest, InvalidArgumentsFailWithoutTouchingTheList) {
    fill(LIST_MODE_COPY, {1, 2});
    int v = 3;
    ListHeader empty{};
    list_init(&empty, sizeof(int), LIST_MODE_COPY, 0);
    struct Case {
        const char* name;
        bool failed;
    };
    // The calls run in order while the table is built, so the error code checked after the loop is
    // that of the last one, the remove from the empty list. The others are judged by their results
    // alone.
    const Case cases[] = {
        {"append to no list", list_append(nullptr, &v) == 0},
        {"insert into no list", list_insert_before(nullptr, list.head, &v) == nullptr},
        {"insert before no node", list_insert_before(&list, nullptr, &v) == nullptr},
        {"copy of no data", list_append(&list, nullptr) == 0},
        {"negative size", list_append_sized(&list, &v, -1) == 0},
        {"remove from no list", list_remove(nullptr, list.head) == nullptr},
        {"remove no node", list_remove(&list, nullptr) == nullptr},
        {"remove from empty list", list_remove(&empty, list.head) == nullptr},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.failed) << c.name;
    EXPECT_EQ(list_error, LIST_ERR_INVALID);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2}));
    expect_consistent(list);
}

// ---- Limits and memory ----------------------------------------------------------

TEST_F(ListTest, FullListRefusesAppendAndInsert) {
    // The limit holds for inserts as well as appends, and a refused call changes nothing. The
    // later append shows that the current count decides, and that a success sets the error back to
    // LIST_OK.
    list_init(&list, sizeof(int), LIST_MODE_COPY, 3);
    for (int v = 1; v <= 3; ++v) ASSERT_EQ(list_append(&list, &v), 1);
    int v = 4;
    EXPECT_EQ(list_append(&list, &v), 0);
    EXPECT_EQ(list_error, LIST_ERR_FULL);
    EXPECT_EQ(list_insert_before(&list, list.head, &v), nullptr);
    EXPECT_EQ(list_error, LIST_ERR_FULL);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3}));
    expect_consistent(list);
    // Making room makes the next append succeed again.
    list_remove(&list, list.head);
    EXPECT_EQ(list_append(&list, &v), 1);
    EXPECT_EQ(list_error, LIST_OK);
}

TEST_F(ListTest, NoMaximumNeverLimits) {
    list_init(&list, 0, LIST_MODE_POINTER, 0);
    // Each node stores the address of the loop variable, which is never read through the list;
    // only the count matters. An item size of 0 is fine in pointer mode, where no item is copied.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(list_append(&list, &i), 1);
    EXPECT_EQ(list.count, 2000);
}

#ifdef LIST_DOS_BUILD
// The count has 16 bits, so one more after 32767 would wrap to a negative number. The append must
// fail with the same error as a list at its own maximum.
TEST_F(ListTest, SixteenBitCountStopsAtItsLargestValue) {
    list_init(&list, 0, LIST_MODE_POINTER, 0);
    int v = 0;
    for (int i = 0; i < INT16_MAX; ++i) ASSERT_EQ(list_append(&list, &v), 1);
    EXPECT_EQ(list.count, INT16_MAX);
    EXPECT_EQ(list_append(&list, &v), 0);
    EXPECT_EQ(list_error, LIST_ERR_FULL);
    EXPECT_EQ(list.count, INT16_MAX);
}
#endif

TEST_F(ListTest, OutOfMemoryLeavesTheListUnchanged) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        int fail_at;  // which allocation of the append fails
    };
    const Case cases[] = {
        {"pointer node", LIST_MODE_POINTER, 1},
        {"inline node", LIST_MODE_INLINE, 1},
        {"copy node", LIST_MODE_COPY, 1},
        {"copy of the item", LIST_MODE_COPY, 2},  // the node made first must be released
    };
    // Append and insert both get each failure. The list is filled before the hook is set, so the
    // numbering in fail_at starts at the call under test: in copy mode 1 is the node and 2 the
    // item.
    for (const Case& c : cases) {
        for (bool insert : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (insert ? " insert" : " append"));
            fill(c.mode, {1, 2});
            g_alloc_count = 0;
            g_fail_at = c.fail_at;
            list_alloc_hook = counting_hook;
            int v = 3;
            if (insert)
                EXPECT_EQ(list_insert_before(&list, list.tail, &v), nullptr);
            else
                EXPECT_EQ(list_append(&list, &v), 0);
            // Removed before the checks and the clear, so nothing after the call under test is
            // counted or refused.
            list_alloc_hook = nullptr;
            EXPECT_EQ(list_error, LIST_ERR_NO_MEMORY);
            EXPECT_EQ(items(list), (std::vector<int>{1, 2}));
            expect_consistent(list);
            list_clear(&list);
        }
    }
}

// ---- Numbering (full build) ------------------------------------------------------

#ifndef LIST_DOS_BUILD
TEST_F(ListTest, RenumberAndDataAt) {
    fill(LIST_MODE_INLINE, {5, 6, 7});
    list.head->next->index = 40;  // stale numbers are mended by list_renumber
    // The stored count is wrong as well, so the 3 returned can only come from walking the links.
    list.count = 99;
    EXPECT_EQ(list_renumber(&list), 3);
    expect_consistent(list);
    int value;
    std::memcpy(&value, list_data_at(&list, 2), sizeof value);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(list_data_at(&list, 2), list_inline_bytes(list.head->next));
    // Numbers run from 1 to the count, so both 4 and 0 lie outside this list of three and give
    // null.
    EXPECT_EQ(list_data_at(&list, 4), nullptr);
    EXPECT_EQ(list_data_at(&list, 0), nullptr);
    EXPECT_EQ(list_renumber(nullptr), 0);
    EXPECT_EQ(list_data_at(nullptr, 1), nullptr);
}

TEST_F(ListTest, NewNodesHaveClearFlags) {
    fill(LIST_MODE_COPY, {1, 2});
    int v = 0;
    // The head is made by an insert and the tail by an append, so both ways of making a node are
    // checked.
    ListNode* node = list_insert_before(&list, list.head, &v);
    EXPECT_EQ(node->flags, 0);
    EXPECT_EQ(list.tail->flags, 0);
}
#endif

// ---- Sort ------------------------------------------------------------------------

TEST_F(ListTest, SortRefusals) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        int length;
        int result;
        std::int16_t error;
    };
    // The mode is checked before the length: an inline list is refused even when it is empty or
    // has one node. An empty copy list is an invalid argument, while one node counts as sorted
    // without any comparison.
    const Case cases[] = {
        {"empty inline list", LIST_MODE_INLINE, 0, 0, LIST_ERR_INLINE_SORT},
        {"one-node inline list", LIST_MODE_INLINE, 1, 0, LIST_ERR_INLINE_SORT},
        {"long inline list", LIST_MODE_INLINE, 300, 0, LIST_ERR_INLINE_SORT},
        {"empty copy list", LIST_MODE_COPY, 0, 0, LIST_ERR_INVALID},
        {"one-node copy list", LIST_MODE_COPY, 1, 1, LIST_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> values(static_cast<std::size_t>(c.length));
        // Filling from the back gives falling values, 299 down to 0 for the long list, so any
        // reordering would show.
        std::iota(values.rbegin(), values.rend(), 0);
        fill(c.mode, values);
        list_error = LIST_ERR_FULL;
        // The comparator throws, so any call to it fails the test.
        EXPECT_EQ(sort_throwing(&list), c.result);
        EXPECT_EQ(list_error, c.error);
        EXPECT_EQ(items(list), values);
        list_clear(&list);
    }
    EXPECT_EQ(sort_ascending(nullptr), 0);
    EXPECT_EQ(list_error, LIST_ERR_INVALID);
}

// Whether sorting a list of n items takes the array path: the path shows
// itself by asking for its pointer block, which the hook refuses; the
// comparator throws so that an exchange sort stops at its first comparison.
bool takes_array_path(ListHeader* list, int n) {
    list_init(list, 0, LIST_MODE_POINTER, 0);
    static int dummy = 0;
    for (int i = 0; i < n; ++i) list_append(list, &dummy);
    g_big_refused = false;
    // Exactly the size of one pointer per item, such as 1608 bytes for 201 items with 8-byte
    // pointers. The limit and the hook are set after the nodes are made, so only allocations by
    // the sort can be refused.
    g_fail_from = static_cast<std::size_t>(n) * sizeof(void*);
    list_alloc_hook = counting_hook;
    try {
        // Both outcomes end quickly. An exchange sort throws at its first comparison, also when a
        // DOS build falls back to it after the refusal; the full build just returns once its block
        // is refused.
        sort_throwing(list);
    } catch (const StopSort&) {
    }
    list_alloc_hook = nullptr;
    g_fail_from = SIZE_MAX;
    list_clear(list);
    return g_big_refused;
}

TEST_F(ListTest, SortPathFollowsTheLengthThresholds) {
    struct Case {
        int length;
        bool array_path;
    };
#if defined(LIST_NO_ARRAY_SORT)
    const Case cases[] = {{200, false}, {201, false}, {9999, false}, {10000, false}};
#elif defined(LIST_DOS_BUILD)
    const Case cases[] = {{200, false}, {201, true}, {9999, true}, {10000, false}};
#else
    // Both limits lie outside the array path: it starts above 250 and ends below 16000. The DOS
    // build does the same with 200 and 10000, and without the array sort no length takes it.
    const Case cases[] = {{250, false}, {251, true}, {15999, true}, {16000, false}};
#endif
    for (const Case& c : cases) EXPECT_EQ(takes_array_path(&list, c.length), c.array_path) << c.length << " items";
}

TEST_F(ListTest, BothPathsSortCorrectly) {
    std::mt19937 random(7);
    // Each length on both sides of the lower threshold, with duplicates.
    for (int length : {2, 3, int{LIST_QSORT_MIN}, LIST_QSORT_MIN + 1, 1000}) {
        SCOPED_TRACE(length);
        std::vector<int> values(static_cast<std::size_t>(length));
        // Only 97 different values exist, so 1000 items must contain duplicates. The fixed seed
        // gives the same values on each run.
        for (int& v : values) v = static_cast<int>(random() % 97);
        fill(LIST_MODE_COPY, values);
        EXPECT_EQ(sort_ascending(&list), 1);
        std::sort(values.begin(), values.end());
        EXPECT_EQ(items(list), values);
        expect_consistent(list);
        list_clear(&list);
    }
}

TEST_F(ListTest, ExchangeSortComparesEveryPairOnce) {
    const int n = LIST_QSORT_MIN;
    std::vector<int> values(n);
    std::iota(values.begin(), values.end(), 0);
    fill(LIST_MODE_POINTER, values);
    g_compare_calls = 0;
    EXPECT_EQ(sort_ascending(&list), 1);
    // Already sorted input still costs n * (n - 1) / 2 comparisons, 31125 for n = 250, so the sort
    // does not stop early. The length is the largest that is still sorted by exchange.
    EXPECT_EQ(g_compare_calls, n * (n - 1) / 2);
}

// One item above the threshold makes the sort ask for its block. The error code stays LIST_OK in
// every build, so in the full build only the result 0 tells the caller that the list was not
// sorted.
TEST_F(ListTest, ArrayBlockRefused) {
    const int n = LIST_QSORT_MIN + 1;
    std::vector<int> values(n);
    std::iota(values.rbegin(), values.rend(), 0);
    fill(LIST_MODE_COPY, values);
    g_fail_from = static_cast<std::size_t>(n) * sizeof(void*);
    list_alloc_hook = counting_hook;
    const int result = sort_ascending(&list);
    list_alloc_hook = nullptr;
    EXPECT_EQ(list_error, LIST_OK);
#ifdef LIST_DOS_BUILD
    // The DOS builds sort by exchange instead.
    EXPECT_EQ(result, 1);
    std::sort(values.begin(), values.end());
#else
    EXPECT_EQ(result, 0);
#endif
    EXPECT_EQ(items(list), values);
}

#ifndef LIST_DOS_BUILD
TEST_F(ListTest, SortPassesTheUserValueAndLeavesFlagsOnTheNodes) {
    // 5 items are sorted by exchange and LIST_QSORT_MIN + 1 through the array, so both paths have
    // to pass the user value on. The values start ascending, and -1 must turn them round
    // completely.
    for (int length : {5, LIST_QSORT_MIN + 1}) {
        SCOPED_TRACE(length);
        std::vector<int> values(static_cast<std::size_t>(length));
        std::iota(values.begin(), values.end(), 0);
        fill(LIST_MODE_COPY, values);
        // Sorting moves the items and leaves the nodes linked as they were, so this pointer still
        // names the second position afterwards.
        ListNode* second = list.head->next;
        second->flags = LIST_NODE_SELECTED;
        EXPECT_EQ(list_sort(&list, ascending, -1), 1);  // -1: descending
        std::reverse(values.begin(), values.end());
        EXPECT_EQ(items(list), values);
        // The flag marks the position, whichever item the node now carries.
        EXPECT_EQ(second->flags, LIST_NODE_SELECTED);
        EXPECT_EQ(list.head->flags, 0);
        expect_consistent(list);
        list_clear(&list);
    }
}
#endif

}  // namespace
