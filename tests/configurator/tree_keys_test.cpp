// The tree list's keys against a recording stand-in for the list control:
// which row each key selects, what it collapses, and the type-ahead timing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "configurator/tree_keys.h"
#include "winctl/listsel.h"

namespace {

// The window procedure is a plain function without access to the fixture, so SetUp points this at
// the current test's list.
TreeList* shown_list = nullptr;
std::vector<std::string> received;   // "select NAME" and "refresh", in order
// Carries on from test to test without a reset; a test moves it forward, and what counts is the
// time between two keys.
DWORD fake_now = 100000;
DWORD fake_tick() { return fake_now; }

// Selects as the list control does: one row, the others cleared.
LRESULT CALLBACK recorder_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The marks are changed at once, not just recorded, because the next key is handled relative
    // to the row selected by then.
    if (message == LSM_SELECT) {
        ListNode* chosen = reinterpret_cast<ListNode*>(lparam);
        for (ListNode* n = shown_list->head; n != nullptr; n = n->next)
            n->flags = static_cast<uint16_t>(n == chosen ? LIST_NODE_SELECTED : 0);
        received.push_back(std::string("select ") + tree_row(chosen)->display_name);
        return 0;
    }
    if (message == LSM_REFRESH) {
        received.emplace_back("refresh");
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

class TreeKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = recorder_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TreeKeysRecorder";
        // From the second test in a process on this fails because the class already exists. The
        // result is ignored, and the window is created from the earlier registration.
        RegisterClassA(&wc);
        control_ = CreateWindowA("TreeKeysRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(control_, nullptr);
        // Copy mode is required: add() passes a local row that is gone when it returns.
        list_init(&list_, static_cast<int16_t>(sizeof(TreeItem)), LIST_MODE_COPY, 0);
        shown_list = &list_;
        received.clear();
        tree_tick_source = fake_tick;
        // ACME (expanded): SALES (expanded): Anna, bob, sam; ADMIN; BETA.
        add("ACME", TREE_CLASS_ORG, 0, TREE_EXPANDED);
        add("SALES", TREE_CLASS_OU, 1, TREE_EXPANDED);
        add("Anna", TREE_CLASS_USER, 2);
        add("bob", TREE_CLASS_USER, 2);
        add("sam", TREE_CLASS_USER, 2);
        add("ADMIN", TREE_CLASS_USER, 1);
        add("BETA", TREE_CLASS_ORG, 0);
    }
    void TearDown() override {
        tree_free(&list_);
        DestroyWindow(control_);
    }
    // Position and level together make the tree: a row's parent is the nearest row above it with a
    // lower level, so the order of the calls matters.
    void add(const char* name, uint32_t cls, int16_t level, uint16_t flags = 0) {
        TreeItem row{};
        row.object_class = cls;
        row.level = level;
        row.flags = flags;
        std::snprintf(row.display_name, sizeof row.display_name, "%s", name);
        std::snprintf(row.full_name, sizeof row.full_name, "%s", name);
        list_append(&list_, &row);
    }
    // Sets the marks directly, without a message, so that received holds just what the keys
    // caused.
    void select(const char* name) {
        for (ListNode* n = list_.head; n != nullptr; n = n->next)
            n->flags = static_cast<uint16_t>(std::string(tree_row(n)->display_name) == name ? LIST_NODE_SELECTED : 0);
    }
    // Characters come as their code, with 8 for backspace; arrow keys come as the virtual key
    // times 256, in the high byte.
    void key(uint16_t k) { tree_handle_key(buffer_, sizeof buffer_, k, &list_, control_, 0); }
    // The cast keeps a character above 127 from being sign-extended into the high byte, where it
    // would look like an arrow key.
    void type(const char* text) {
        for (const char* p = text; *p != '\0'; ++p) key(static_cast<uint8_t>(*p));
    }

    TreeList list_{};
    HWND control_ = nullptr;
    // Room for 14 characters and the terminator.
    char buffer_[15] = {};
};

// Each letter searches again with the longer prefix, B and then BO, so bob is selected twice. The
// buffer keeps the case as typed.
TEST_F(TreeKeysTest, LettersSelectTheFirstSiblingWithThatPrefixInEitherCase) {
    select("Anna");
    type("BO");
    std::vector<std::string> expected = {"select bob", "select bob"};
    EXPECT_EQ(received, expected);
    EXPECT_STREQ(buffer_, "BO");
}

// One millisecond past the limit drops the old prefix. Without the pause it would be "sb", which
// matches no row.
TEST_F(TreeKeysTest, PauseStartsANewPrefix) {
    select("Anna");
    type("s");
    fake_now += LSEL_TYPEAHEAD_MS + 1;
    type("b");
    std::vector<std::string> expected = {"select sam", "select bob"};
    EXPECT_EQ(received, expected);
    EXPECT_STREQ(buffer_, "b");
}

TEST_F(TreeKeysTest, NoMatchKeepsTheSelectionAndBlankEmptiesThePrefix) {
    select("Anna");
    type("x");
    EXPECT_TRUE(received.empty());
    key(' ');
    EXPECT_STREQ(buffer_, "");
}

TEST_F(TreeKeysTest, FifteenthCharacterIsIgnored) {
    select("Anna");
    type("aaaaaaaaaaaaaaa");
    EXPECT_EQ(std::string(buffer_), std::string(14, 'a'));
}

// The message from typing s is cleared away first. Backspace then leaves an empty prefix, which
// matches the first sibling, Anna.
TEST_F(TreeKeysTest, BackspaceToEmptySelectsTheFirstSibling) {
    select("sam");
    type("s");
    received.clear();
    key(8);
    std::vector<std::string> expected = {"select Anna"};
    EXPECT_EQ(received, expected);
}

// Collapsing ACME removes the five rows below it, ADMIN included, so 7 rows become 2. The
// selection has to move because its own row is gone.
TEST_F(TreeKeysTest, LeftOnAUserCollapsesItsParentAndSelectsIt) {
    select("ADMIN");
    key(VK_LEFT * 256);
    std::vector<std::string> expected = {"refresh", "select ACME"};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(list_.count, 2);
    EXPECT_EQ(tree_row(list_.head)->flags & TREE_EXPANDED, 0);
}

// Anna, bob and sam go, so 7 rows become 4. SALES itself stays, so no new selection is sent.
TEST_F(TreeKeysTest, LeftOnAContainerCollapsesItInPlace) {
    select("SALES");
    key(VK_LEFT * 256);
    std::vector<std::string> expected = {"refresh"};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(list_.count, 4);
}

// SALES is already open, so no rows are added and the key just moves down. Here the selection
// comes before the refresh, the reverse of Left on a user.
TEST_F(TreeKeysTest, RightOnAnExpandedContainerSelectsItsFirstChild) {
    select("SALES");
    key(VK_RIGHT * 256);
    std::vector<std::string> expected = {"select Anna", "refresh"};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(list_.count, 7);
}

}  // namespace
