// Hotkey menus, pop-up menus and the list picker, driven by queued keys on
// a headless screen.
#include <cstring>
#include <vector>

#include "console/menu.h"
#include "console/pick.h"
#include "tests/console/controls_fixture.h"

namespace {

// The fixture's window has its frame corner at 1-based (10, 5), so interior cell (x, y) is screen
// cell (9 + x, 4 + y) counted from 0. The cell checks below rest on that sum. GoogleTest builds a
// new fixture for each test, so a test may change items or def without disturbing the next one.
class Menu : public ConsoleTest {
protected:
    MenuItem items[4] = {
        {2, 1, 'O', 10, "\1O\1pen"},
        {2, 2, 'S', 20, "\1S\1ave"},
        {2, 3, 'P', 30, "\1P\1rint"},
        {2, 4, 'Q', 40, "\1Q\1uit"},
    };
    MenuDef def{};
    void SetUp() override {
        ConsoleTest::SetUp();
        win_open(10, 5, 20, 8, WIN_NO_ANIMATION, 7, ' ');
        def.count = 4;
    }
};

struct MenuKeysCase {
    const char* name;
    std::vector<uint16_t> keys;
    uint16_t result;
    int16_t value;
};

// Each key list ends with the key that should leave the menu. Four Downs walk from item 1 through
// 2, 3 and 4 back to 1, so Enter returns 'O' and 10. Key 10 chooses like Enter, while a hotkey
// chooses at once, without Enter.
TEST_F(Menu, KeysMoveTheBarAndWrapAtBothEnds) {
    const MenuKeysCase cases[] = {
        {"down_wraps_to_first", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 'O', 10},
        {"up_wraps_to_last", {KEY_UP, KEY_ENTER}, 'Q', 40},
        {"right_moves_like_down", {KEY_RIGHT, KEY_ENTER}, 'S', 20},
        {"pgdn_last_pgup_first", {KEY_PGDN, KEY_PGUP, KEY_DOWN, 10}, 'S', 20},
        {"lower_case_hotkey", {'p'}, 'P', 30},
        {"unknown_key_ignored", {'z', KEY_F1, KEY_ENTER}, 'O', 10},
        {"esc_leaves", {KEY_ESC}, KEY_ESC, 0},
    };
    for (const MenuKeysCase& c : cases) {
        MenuDef d{};
        d.count = 4;
        // Starting from -1 shows that Esc really writes 0 to result_value; a zeroed field would
        // pass even if the menu left it alone.
        d.result_value = -1;
        push_keys(c.keys);
        uint16_t result = 0;
        result = menu_run(&d, items);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(d.result_value, c.value) << c.name;
        // An empty queue proves that the menu read up to the last key and did not leave earlier.
        EXPECT_EQ(bios_headless_queued(), 0u) << c.name;
    }
}

TEST_F(Menu, BarIsDrawnInTheBarAttributeAndLeftItemsInNormal) {
    def.normal_attr = 0x17;
    def.bar_attr = 0x70;
    push_keys({KEY_DOWN});
    // With no closing key queued, the menu asks for one more key and the headless keyboard throws.
    // This freezes the screen as it looked with the bar on item 2, before the menu could end.
    EXPECT_THROW(menu_run(&def, items), BiosKeysDry);
    // Interior cell (2, 1) is screen cell (11, 5); the codes take no cell, the letter is bright.
    EXPECT_EQ(cell(11, 5).ch, 'O');
    // Bright text is the item's own attribute with bit 0x08 added: 0x17 becomes 0x1F off the bar,
    // and 0x70 becomes 0x78 on it.
    EXPECT_EQ(cell(11, 5).attr, 0x1F);
    EXPECT_EQ(cell(12, 5).attr, 0x17);
    EXPECT_EQ(cell(11, 6).ch, 'S');
    EXPECT_EQ(cell(12, 6).attr, 0x70);
    EXPECT_EQ(cell(11, 6).attr, 0x78);
}

// The selected index counts from 0, so 'P' gives 2. Down then moves the bar to 'Q', but Esc must
// not store that move. The last run proves it: Enter alone chooses 'P' again.
TEST_F(Menu, KeepIndexStartsOnTheLastChoiceAndEscKeepsIt) {
    def.flags = MENU_KEEP_INDEX;
    push_keys({'P'});
    EXPECT_EQ(menu_run(&def, items), 'P');
    EXPECT_EQ(def.selected, 2);
    push_keys({KEY_DOWN, KEY_ESC});
    EXPECT_EQ(menu_run(&def, items), KEY_ESC);
    EXPECT_EQ(def.selected, 2);
    EXPECT_EQ(def.result_text, nullptr);
    push_keys({KEY_ENTER});
    EXPECT_EQ(menu_run(&def, items), 'P');
    EXPECT_STREQ(def.result_text, "\1P\1rint");
}

// In this mode an item's value holds its check state, so the two items examined start from 0. 'S'
// moves the bar to item 2 without leaving, the space turns its value to 1, Esc is passed over
// because of MENU_ESC_STAYS, and Enter ends the run.
TEST_F(Menu, ChecksToggleWithSpaceAndHotkeysOnlyMove) {
    def.flags = MENU_CHECKS | MENU_ESC_STAYS;
    items[0].value = 0;
    items[1].value = 0;
    push_keys({'S', ' ', KEY_ESC, KEY_ENTER});
    EXPECT_EQ(menu_run(&def, items), 'S');
    EXPECT_EQ(items[1].value, 1);
    // The mark stands one column left of the item, bright.
    EXPECT_EQ(cell(10, 6).ch, 0x10);
    EXPECT_EQ(cell(10, 6).attr, 0x0F);
    EXPECT_EQ(cell(10, 5).ch, ' ');
}

TEST_F(Menu, LeftRightLeaveTheMenu) {
    def.flags = MENU_LEFT_RIGHT;
    // Leaving sideways must not touch result_value, unlike the Esc case above, which sets it to 0.
    // The 99 makes any write visible.
    def.result_value = 99;
    push_keys({KEY_DOWN, KEY_RIGHT});
    EXPECT_EQ(menu_run(&def, items), KEY_RIGHT);
    EXPECT_EQ(def.result_value, 99);
}

int16_t g_hook_calls = 0;
// Returning 0 swallows the key; returning it unchanged lets the menu handle it. The key arrives
// signed, so it is cast before the comparison: a code with its top bit set would otherwise become
// negative and never equal the unsigned constant.
int16_t swallow_f1(MenuItem*, int16_t key) {
    ++g_hook_calls;
    return uint16_t(key) == KEY_F1 ? 0 : key;
}

TEST_F(Menu, FunctionKeysGoThroughTheKeyHook) {
    def.key_hook = swallow_f1;
    g_hook_calls = 0;
    push_keys({KEY_F1, 'q', KEY_ENTER});
    EXPECT_EQ(menu_run(&def, items), 'Q');
    EXPECT_EQ(g_hook_calls, 1);  // letters do not reach the hook
}

// The three items lie on top of each other, so moving on replaces the text in place. "Be" must be
// padded to five cells, or the end of "Alpha" would stay visible behind it. The attributes in d
// are zero, and the text appears in 7, the attribute the window was opened with.
TEST_F(Menu, NoBarCyclesItemsSharingOnePosition) {
    MenuItem cycle[3] = {{3, 2, 'A', 0, "Alpha"}, {3, 2, 'B', 1, "Be"}, {3, 2, 'C', 2, "Gamma"}};
    MenuDef d{};
    d.count = 3;
    d.flags = MENU_NO_BAR;
    push_keys({KEY_DOWN});
    EXPECT_THROW(menu_run(&d, cycle), BiosKeysDry);
    EXPECT_EQ(text_at(12, 6, 5), "Be   ");
    EXPECT_EQ(cell(12, 6).attr, 7);
}

// Position (0, 0) makes the popup take its place from the cursor. The width of 23 is the longest
// text, 19 bytes with its codes counted, plus 4; the height of 7 is five items plus two frame
// rows. The popup also writes the item positions, which start here as zeros.
TEST_F(Menu, PopupCentresOnTheCursorRowAndSizesToTheLongestItem) {
    win_close();
    MenuItem five[5] = {{0, 0, 'A', 0, "\1A\1lpha item 19 bcd"}, {0, 0, 'B', 1, "Beta"}, {0, 0, 'C', 2, "C"},
                        {0, 0, 'D', 3, "D"}, {0, 0, 'E', 4, "E"}};
    ASSERT_EQ(std::strlen(five[0].text), 19u);
    MenuDef d{};
    d.count = 5;
    vid_gotoxy(30, 3);
    push_keys({KEY_DOWN});
    WinRecord* base = win_top;
    EXPECT_THROW(menu_popup(0, 0, WIN_NO_ANIMATION | 0x1E, &d, five), BiosKeysDry);
    ASSERT_NE(win_top, base);
    EXPECT_EQ(win_top->x, 30);  // frame corner column 30, row 1 (3 - 5 / 2)
    EXPECT_EQ(win_top->y, 1);
    EXPECT_EQ(win_top->width, 23);
    EXPECT_EQ(win_top->height, 7);
    EXPECT_EQ(cell(29, 0).ch, 0xDA);  // frame style 3
    EXPECT_EQ(five[1].x, 2);
    EXPECT_EQ(five[4].y, 5);
    win_close();  // the throw left the window open and style 3 current
    // Style 1 is set again by hand so that the later check shows the popup restoring the caller's
    // style when it ends normally, along with closing its own window.
    win_set_frame_style(1);
    push_keys({'d'});
    EXPECT_EQ(menu_popup(70, 12, WIN_NO_ANIMATION | 0x1E, &d, five), 'D');
    EXPECT_EQ(win_frame_style_number, 1);
    EXPECT_EQ(win_top, base);
}

// ---- The picker ------------------------------------------------------------

struct Entry {
    char text[16];
};

// The picker's ten rows cover screen rows 3 to 12, and its text starts in screen column 6. These
// are the cells the row and attribute checks read.
class Pick : public ConsoleTest {
protected:
    ListHeader list{};
    PickerDef picker{};
    void SetUp() override {
        ConsoleTest::SetUp();
        win_open(5, 3, 30, 14, WIN_NO_ANIMATION, 7, ' ');
        // The list must copy each entry, because fill() appends a local variable that is gone
        // after each pass of its loop.
        list_init(&list, sizeof(Entry), LIST_MODE_COPY, 0);
        picker.list = &list;
        picker.formatter = format;
        picker.x = 2;
        picker.y = 1;
        picker.width = 20;
        picker.rows = 10;
    }
    void TearDown() override { list_clear(&list); }
    // Items are added behind those already present, so a test that fills the list twice must clear
    // it in between.
    void fill(int n) {
        for (int i = 1; i <= n; ++i) {
            Entry e{};
            std::snprintf(e.text, sizeof e.text, "item %02d", i);
            list_append(&list, &e);
        }
    }
    static const char* format(ListHeader*, ListNode* node, int16_t) { return static_cast<Entry*>(node->data)->text; }
    // The text belongs to the list node, so it must be read before the list is cleared.
    const char* chosen() const { return picker.result_data ? static_cast<Entry*>(picker.result_data)->text : "(none)"; }
    // Text of picker row r (screen row 3 + r), first 7 cells.
    std::string row(int r) { return text_at(6, 3 + r, 7); }
};

// Page keys move by nine, one less than the ten rows: 1 to 10, then 19, and back to 10. With six
// items the same key stops at item 6. Without a key handler, line feed does nothing here, although
// it chooses in a menu.
TEST_F(Pick, MovesWithoutWrappingAndPagesByRowsLessOne) {
    struct Case {
        const char* name;
        int items;
        std::vector<uint16_t> keys;
        const char* chosen;
    };
    const Case cases[] = {
        {"enter_selects_first", 5, {KEY_ENTER}, "item 01"},
        {"down_on_last_stays", 3, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, "item 03"},
        {"up_on_first_stays", 3, {KEY_UP, KEY_ENTER}, "item 01"},
        {"pgdn_moves_nine", 30, {KEY_PGDN, KEY_ENTER}, "item 10"},
        {"pgdn_stops_at_end", 6, {KEY_PGDN, KEY_ENTER}, "item 06"},
        {"pgdn_pgup_back", 30, {KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_ENTER}, "item 10"},
        {"lf_without_handler_ignored", 3, {KEY_DOWN, 10, KEY_ENTER}, "item 02"},
    };
    for (const Case& c : cases) {
        list_clear(&list);
        fill(c.items);
        push_keys(c.keys);
        pick_run(&picker);
        EXPECT_EQ(picker.result_key, KEY_ENTER) << c.name;
        EXPECT_STREQ(chosen(), c.chosen) << c.name;
    }
}

TEST_F(Pick, EscLeavesWithoutData) {
    fill(3);
    push_keys({KEY_DOWN, KEY_ESC});
    pick_run(&picker);
    EXPECT_EQ(picker.result_key, KEY_ESC);
    EXPECT_EQ(picker.result_data, nullptr);
}

// Page Down puts the bar on item 10, the last visible row, and two Downs take it to item 12. The
// text scrolls by just two lines to keep the bar in view.
TEST_F(Pick, ScrollsWhenTheBarLeavesTheVisibleRows) {
    fill(15);
    push_keys({KEY_PGDN, KEY_DOWN, KEY_DOWN});
    EXPECT_THROW(pick_run(&picker), BiosKeysDry);
    // The bar stands on item 12 on the last row; rows show items 3 to 12.
    EXPECT_EQ(row(0), "item 03");
    EXPECT_EQ(row(9), "item 12");
    EXPECT_EQ(cell(6, 12).attr, 0x70);
    EXPECT_EQ(cell(6, 11).attr, 0x07);
    push_keys({KEY_PGUP, KEY_UP, KEY_UP});
    picker.result_key = 0;
    EXPECT_THROW(pick_run(&picker), BiosKeysDry);  // starts again from the first item
    EXPECT_EQ(row(0), "item 01");
}

// The second Page Down is cut short at item 15 and the last Page Up at item 1.
TEST_F(Pick, ScrollingUpPutsTheCurrentItemOnTheFirstRow) {
    fill(15);
    push_keys({KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_PGUP});
    EXPECT_THROW(pick_run(&picker), BiosKeysDry);
    // 1 -> 10 -> 15 (rows 6..15) -> 7 -> 1
    EXPECT_EQ(row(0), "item 01");
    EXPECT_EQ(cell(6, 3).attr, 0x70);
}

// With the edge flags a key that cannot move the bar ends the run and becomes its result. Of the
// three Downs, two reach item 3 and the third leaves.
TEST_F(Pick, EdgeFlagsLeaveWithUpOrDown) {
    fill(3);
    picker.edge_flags = PICK_EDGE_UP | PICK_EDGE_DOWN;
    push_keys({KEY_UP});
    pick_run(&picker);
    EXPECT_EQ(uint16_t(picker.result_key), KEY_UP);
    push_keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    pick_run(&picker);
    EXPECT_EQ(uint16_t(picker.result_key), KEY_DOWN);
}

std::vector<int16_t> g_handled;
// The picker takes a plain function pointer, which cannot carry captured data, so the keys seen
// are collected in a global that the test clears first.
int16_t accept_entries(int16_t key, int16_t, PickerDef*, ListNode**) {
    g_handled.push_back(key);
    return uint16_t(key) == KEY_ENTER ? int16_t(KEY_ENTER) : int16_t(0);
}

TEST_F(Pick, HandlerReturningEnterMovesTheBarOn) {
    fill(5);
    picker.key_handler = accept_entries;
    g_handled.clear();
    // Each Enter is accepted by the handler and turned into a move, so the bar goes from item 1 to
    // 3. Line feed then closes the picker with KEY_ENTER as its result, and it does not appear in
    // the handler's list.
    push_keys({KEY_ENTER, KEY_ENTER, 10});
    pick_run(&picker);
    EXPECT_EQ(picker.result_key, KEY_ENTER);
    EXPECT_STREQ(chosen(), "item 03");
    // Enter, the move notice (-1) for the Down it became, twice.
    EXPECT_EQ(g_handled, (std::vector<int16_t>{KEY_ENTER, -1, KEY_ENTER, -1}));
}

// The handler must leave *current on a node still in the list, as the picker goes on with it. The
// neighbour is read before the removal: the next node, the previous one at the end, or null when
// the last item goes.
int16_t remove_current(int16_t key, int16_t, PickerDef* p, ListNode** current) {
    if (key != 'd' || *current == nullptr) return 0;
    ListNode* next = (*current)->next != nullptr ? (*current)->next : (*current)->prev;
    list_remove(p->list, *current);
    *current = next;
    return 0;
}

TEST_F(Pick, HandlerMayRemoveTheCurrentItem) {
    fill(12);
    picker.key_handler = remove_current;
    push_keys({KEY_PGDN, KEY_DOWN, KEY_DOWN, 'd'});
    EXPECT_THROW(pick_run(&picker), BiosKeysDry);
    // item 12 was under the bar on the last row; item 11 now stands there.
    EXPECT_EQ(row(9), "item 11");
    EXPECT_EQ(cell(6, 12).attr, 0x70);
    EXPECT_EQ(row(0), "item 02");
}

TEST_F(Pick, IdleTimeOutLeavesWith127) {
    fill(3);
    picker.timeout = 5;
    push_keys({KEY_DOWN});
    // The timer runs at about 18.2 ticks a second, so 126 ticks are nearly seven seconds, beyond
    // the limit of 5. Unlike Esc, a time-out still hands over the item under the bar.
    bios_headless_push_idle(18 * 7);
    pick_run(&picker);
    EXPECT_EQ(picker.result_key, PICK_RESULT_TIMEOUT);
    EXPECT_STREQ(chosen(), "item 02");
    EXPECT_GE(kbd_seconds, 6);
}

TEST_F(Pick, LastRowFlagMarksTheLastItemOfAShortList) {
    fill(3);
    // The lambda can use a static vector without capturing it, which keeps it convertible to the
    // formatter's function pointer. The last item gets its flag although seven rows below it stay
    // empty.
    static std::vector<int16_t> flags;
    flags.clear();
    picker.formatter = [](ListHeader*, ListNode* node, int16_t f) -> const char* {
        flags.push_back(f);
        return static_cast<Entry*>(node->data)->text;
    };
    pick_draw(&picker, list.head);
    EXPECT_EQ(flags, (std::vector<int16_t>{PICK_ROW_FIRST, 0, PICK_ROW_LAST}));
}

}  // namespace
