// The sunken edge's pixels, the panel's background and its placement over a
// placeholder.
#include <gtest/gtest.h>

#include "winctl/frame3d.h"
#include "winctl_testkit.h"

using winctl_test::MemoryDc;
using winctl_test::rgb_text;
using winctl_test::TopWindow;

namespace {

// Every bitmap starts in this colour, so a pixel that still shows it was not drawn on.
constexpr COLORREF BACKGROUND = RGB(0x12, 0x34, 0x56);

// Registers the panel's window class from a constructor, so that a namespace-scope object can do
// it before gtest runs the first test.
struct Registered {
    Registered() { frame3d_register_class(GetModuleHandleA(nullptr)); }
};
// Without this object CreateWindowExA would find no FRAME3D_CLASS and the panel tests would get a
// null window.
const Registered registered;

}  // namespace

TEST(Frame3dDrawSunken, TenByTenEdgePixels) {
    MemoryDc mem(10, 10, BACKGROUND);
    // The rectangle covers the whole bitmap, so the outer ring lies on the bitmap's own edge
    // pixels.
    RECT r{0, 0, 10, 10};
    frame3d_draw_sunken(mem.dc(), &r);
    // W, K, F and S are the four edge colours and B is a pixel left alone. F and S are read from
    // the system, so the table holds under any colour scheme.
    const COLORREF W = RGB(255, 255, 255), K = RGB(0, 0, 0), F = GetSysColor(COLOR_BTNFACE),
                   S = GetSysColor(COLOR_BTNSHADOW), B = BACKGROUND;
    // Each line leaves out its last pixel, so the top right corners of both
    // rings keep the background.
    const COLORREF expected[10][10] = {
        {S, S, S, S, S, S, S, S, S, B}, {S, K, K, K, K, K, K, K, B, W}, {S, K, B, B, B, B, B, B, F, W},
        {S, K, B, B, B, B, B, B, F, W}, {S, K, B, B, B, B, B, B, F, W}, {S, K, B, B, B, B, B, B, F, W},
        {S, K, B, B, B, B, B, B, F, W}, {S, K, B, B, B, B, B, B, F, W}, {S, F, F, F, F, F, F, F, F, W},
        {S, W, W, W, W, W, W, W, W, W},
    };
    // The table is indexed by row first, while pixel() takes x first.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rgb_text(mem.pixel(x, y)), rgb_text(expected[y][x])) << "at (" << x << ", " << y << ")";
}

// Right and bottom are exclusive, as usual for a RECT: with {5, 6, 25, 20} the last drawn column
// is 24 and the last row 19, and the pixels at 4, 25 and row 20 keep the background.
TEST(Frame3dDrawSunken, DrawsInsideAnOffsetRectangleAndLeavesBlackPen) {
    MemoryDc mem(30, 30, BACKGROUND);
    HPEN own = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    SelectObject(mem.dc(), own);
    RECT r{5, 6, 25, 20};
    frame3d_draw_sunken(mem.dc(), &r);
    EXPECT_EQ(rgb_text(mem.pixel(5, 10)), rgb_text(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(rgb_text(mem.pixel(4, 10)), rgb_text(BACKGROUND));
    EXPECT_EQ(rgb_text(mem.pixel(10, 19)), rgb_text(RGB(255, 255, 255)));
    EXPECT_EQ(rgb_text(mem.pixel(10, 20)), rgb_text(BACKGROUND));
    EXPECT_EQ(rgb_text(mem.pixel(24, 10)), rgb_text(RGB(255, 255, 255)));
    EXPECT_EQ(rgb_text(mem.pixel(25, 10)), rgb_text(BACKGROUND));
    // The drawing leaves the stock black pen selected instead of putting the caller's pen back.
    // That also takes the test's own pen out of the DC, which a pen needs before DeleteObject can
    // free it.
    EXPECT_EQ(GetCurrentObject(mem.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    DeleteObject(own);
}

TEST(Frame3dPanel, EraseFillsWithButtonFaceUnlessFlagged) {
    TopWindow top(200, 200);
    // WS_VISIBLE is left out on purpose, since the visibility check below is about the panel
    // showing itself.
    HWND panel = CreateWindowExA(0, FRAME3D_CLASS, "", WS_CHILD, 10, 10, 40, 30, top.hwnd(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(panel));  // the panel shows itself when created
    // The panel keeps its flags in its first window long, which starts at 0.
    EXPECT_EQ(GetWindowLongA(panel, 0), 0);

    MemoryDc mem(40, 30, BACKGROUND);
    // The message is sent by hand with a memory DC, so the result can be read back as pixels.
    EXPECT_EQ(SendMessageA(panel, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.dc()), 0), 1);
    EXPECT_EQ(rgb_text(mem.pixel(20, 15)), rgb_text(GetSysColor(COLOR_BTNFACE)));

    // The flags travel in lParam; wParam is 0.
    EXPECT_EQ(SendMessageA(panel, FRAME3D_SET_FLAGS, 0, FRAME3D_NO_ERASE), 0);
    EXPECT_EQ(GetWindowLongA(panel, 0), FRAME3D_NO_ERASE);
    // The first erase left button face in the bitmap. Without this refill the pixel check could
    // not tell an erase that was skipped from one that was done.
    mem.fill(BACKGROUND);
    // The answer is 1 here too, which tells Windows that the background needs no further erasing.
    EXPECT_EQ(SendMessageA(panel, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.dc()), 0), 1);
    EXPECT_EQ(rgb_text(mem.pixel(20, 15)), rgb_text(BACKGROUND));
}

TEST(Frame3dCreateOver, TakesThePlaceholdersPlaceAndIsDisabled) {
    TopWindow top(300, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    HWND placeholder = CreateWindowExA(0, "STATIC", "F3:60", WS_CHILD, 30, 40, 120, 80, top.hwnd(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(80)), GetModuleHandleA(nullptr),
                                       nullptr);
    // Item 80 is the placeholder to cover and 60 is the id given to the new panel.
    HWND panel = frame3d_create_over_item(top.hwnd(), 80, 60);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetDlgCtrlID(panel), 60);
    EXPECT_FALSE(IsWindowEnabled(panel));
    EXPECT_EQ(GetWindowLongA(panel, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    RECT client{};
    GetClientRect(panel, &client);
    // The client area is as large as the placeholder, so the panel has no border that takes space
    // from it.
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);
    // The rule converts with the caption and dialog frame metrics; where those
    // match the real frame the panel lands exactly on the placeholder.
    RECT ph{}, pn{};
    GetWindowRect(placeholder, &ph);
    GetWindowRect(panel, &pn);
    // Adjusting an empty rectangle gives the frame's thickness as negative offsets: top is minus
    // the caption and upper border, left is minus the left border.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, GetWindowLongA(top.hwnd(), GWL_STYLE), FALSE);
    if (-frame.top == GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME)) {
        EXPECT_EQ(pn.top, ph.top);
    }
    if (-frame.left == GetSystemMetrics(SM_CXDLGFRAME)) {
        EXPECT_EQ(pn.left, ph.left);
    }
    // The placeholder is covered, not destroyed.
    EXPECT_TRUE(IsWindow(placeholder));
}

TEST(Frame3dCreateOver, RefusesEmptyPlaceholdersAndMissingDialogs) {
    TopWindow top(300, 200);
    // A height of 0 makes this placeholder empty although its width is 120.
    HWND flat = CreateWindowExA(0, "STATIC", "", WS_CHILD, 30, 40, 120, 0, top.hwnd(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(81)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(frame3d_create_over(flat, top.hwnd(), 61, 0, 0), nullptr);
    // No child with the refused id may be left behind in the dialog.
    EXPECT_EQ(GetDlgItem(top.hwnd(), 61), nullptr);
    EXPECT_EQ(frame3d_create_over_item(nullptr, 81, 61), nullptr);
    // No control 82 exists in this window.
    EXPECT_EQ(frame3d_create_over_item(top.hwnd(), 82, 61), nullptr);
}
