// The tree row painter drawn into a memory bitmap: connector lines that stop
// at the last child, ancestor columns only for ancestors with later siblings,
// and the plus of a collapsed container.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "configurator/tree_model.h"
#include "configurator/tree_rows.h"

namespace {

constexpr int kWidth = 300;
constexpr int kRow = 16;

class TreeRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_init(&list_, static_cast<int16_t>(sizeof(TreeItem)), LIST_MODE_COPY, 0);
        add("ACME", TREE_CLASS_ORG, 0, TREE_EXPANDED);   // row 0
        add("SALES", TREE_CLASS_OU, 1, TREE_EXPANDED);   // row 1
        add("Anna", TREE_CLASS_USER, 2);                 // row 2
        add("bob", TREE_CLASS_USER, 2);                  // row 3
        add("EAST", TREE_CLASS_OU, 1);                   // row 4
        add("ADMIN", TREE_CLASS_USER, 1);                // row 5
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kRow * 6;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        int index = 0;
        for (ListNode* n = list_.head; n != nullptr; n = n->next, ++index) {
            RECT row{0, index * kRow, kWidth, (index + 1) * kRow};
            tree_draw_item(n, dc_, &row, 0, 0);
        }
        GdiFlush();
    }
    void TearDown() override {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        tree_free(&list_);
    }
    void add(const char* name, uint32_t cls, int16_t level, uint16_t flags = 0) {
        TreeItem row{};
        row.object_class = cls;
        row.level = level;
        row.flags = flags;
        std::snprintf(row.display_name, sizeof row.display_name, "%s", name);
        list_append(&list_, &row);
    }
    // True when the pixel in the row is the connector colour.
    bool shadow(int row, int x, int y) const {
        COLORREF c = GetSysColor(COLOR_BTNSHADOW);
        uint32_t pixel = bits_[(row * kRow + y) * kWidth + x];
        return pixel == ((uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | uint32_t{GetBValue(c)});
    }
    bool dark(int row, int x, int y) const { return (bits_[(row * kRow + y) * kWidth + x] & 0xFFFFFF) == 0; }

    TreeList list_{};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

TEST_F(TreeRowsTest, OwnColumnRunsOnToALaterSiblingAndStopsAtTheLast) {
    EXPECT_TRUE(shadow(2, 40, 1));    // Anna, before its sibling bob
    EXPECT_TRUE(shadow(2, 40, 14));
    EXPECT_TRUE(shadow(3, 40, 1));    // bob, the last child: down to the middle only
    EXPECT_FALSE(shadow(3, 40, 14));
    EXPECT_TRUE(shadow(3, 41, 8));    // and its branch to the right
}

TEST_F(TreeRowsTest, AncestorColumnShowsOnlyWhenTheAncestorHasALaterSibling) {
    // SALES has later siblings (EAST, ADMIN): its column runs through its children.
    EXPECT_TRUE(shadow(2, 24, 14));
    EXPECT_TRUE(shadow(3, 24, 14));
    // ADMIN is ACME's last child: its own column stops at the middle.
    EXPECT_TRUE(shadow(5, 24, 1));
    EXPECT_FALSE(shadow(5, 24, 14));
}

TEST_F(TreeRowsTest, CollapsedContainerShowsAPlusExpandedAMinus) {
    // The box of a level-1 row spans 20 to 28 horizontally; t = 3.
    EXPECT_TRUE(shadow(1, 20, 3));      // box corner
    EXPECT_TRUE(dark(1, 24, 7));        // minus of SALES
    EXPECT_FALSE(dark(1, 24, 5));       // no upright: expanded
    EXPECT_TRUE(dark(4, 24, 7));        // EAST
    EXPECT_TRUE(dark(4, 24, 5));        // plus upright: collapsed
    EXPECT_EQ(tree_expand_box_left(0), 2);
    EXPECT_EQ(tree_expand_box_left(1), 20);
}

}  // namespace
