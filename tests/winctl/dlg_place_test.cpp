// Placement helpers on real windows: centring (also the reference-size
// rule the dialogs rely on), child rectangles and keeping a window inside.
#include <gtest/gtest.h>

#include "winctl/dlg_place.h"
#include "winctl/dlg_shared.h"
#include "winctl_testkit.h"

using winctl_test::TopWindow;

namespace {

// A popup's parent argument names its owner, not a parent, so x and y are screen coordinates and
// the popup isn't clipped to the owner. WS_POPUP alone adds no border, so w and h are the whole
// window size the centring sums work with. Each test destroys the popup it gets.
HWND make_popup(HWND owner, int w, int h, int x = 0, int y = 0) {
    return CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

POINT window_origin(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top};
}

// GetWindowRect answers in screen coordinates. The count of 2 makes MapWindowPoints treat the RECT
// as two points and move both corners into the parent's client area, the same coordinates
// CreateWindowExA takes for a child.
POINT origin_in_parent(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top};
}

// Clears the shared dlg_main_window however the test is left. Declared first in a test, it is
// destroyed last, after the TopWindow objects.
struct MainWindowReset {
    ~MainWindowReset() { dlg_main_window = nullptr; }
};

}  // namespace

TEST(DlgCenterIn, CentresOnTheDesktop) {
    RECT desk{};
    GetClientRect(GetDesktopWindow(), &desk);
    HWND popup = make_popup(nullptr, 300, 200);
    dlg_center_in(popup, GetDesktopWindow());
    POINT p = window_origin(popup);
    // The desktop's client area starts at 0,0, so right and bottom are its width and height. On a
    // 1920 by 1080 desktop the 300 by 200 popup goes to 960 - 150 = 810 and 540 - 100 = 440.
    EXPECT_EQ(p.x, desk.right / 2 - 150);
    EXPECT_EQ(p.y, desk.bottom / 2 - 100);
    DestroyWindow(popup);
}

TEST(DlgCenterIn, UsesTheReferenceClientSizeFromTheScreenOrigin) {
    TopWindow reference(640, 480, WS_OVERLAPPEDWINDOW, 200, 150);
    HWND popup = make_popup(reference.hwnd(), 300, 200);
    dlg_center_in(popup, reference.hwnd());
    POINT p = window_origin(popup);
    // 640 / 2 - 150 = 170 and 480 / 2 - 100 = 140. The reference's own position of 200,150 must
    // not be added, otherwise the popup would land at 370,290.
    EXPECT_EQ(p.x, 170);
    EXPECT_EQ(p.y, 140);
    DestroyWindow(popup);
}

TEST(DlgCenterIn, LargerWindowStopsAtFivePixels) {
    TopWindow reference(200, 100);
    // The plain sums give 200 / 2 - 150 = -50 and 100 / 2 - 100 = -50, both below the limit of 5.
    // Starting at 77,77 makes a popup that was never moved fail too.
    HWND popup = make_popup(reference.hwnd(), 300, 201, 77, 77);
    dlg_center_in(popup, reference.hwnd());
    POINT p = window_origin(popup);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    DestroyWindow(popup);
}

TEST(DlgCenterIn, NullHandlesDoNothing) {
    // The start at 11,12 matches no centred position, so any move caused by the three calls shows
    // up in the checks below.
    HWND popup = make_popup(nullptr, 30, 20, 11, 12);
    dlg_center_in(popup, nullptr);
    dlg_center_in(nullptr, popup);
    dlg_center(nullptr);
    POINT p = window_origin(popup);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 12);
    DestroyWindow(popup);
}

TEST(DlgCenter, PicksOwnerOrDesktopByMainWindowState) {
    MainWindowReset reset;
    RECT desk{};
    GetClientRect(GetDesktopWindow(), &desk);
    const POINT on_desktop{desk.right / 2 - 50, desk.bottom / 2 - 40};
    // For the 100 by 80 popup this is 50,40: half the owner's size less half the popup's, again
    // without the owner's position.
    const POINT on_owner{200 / 2 - 50, 160 / 2 - 40};
    TopWindow owner(200, 160);
    TopWindow main_window(100, 100);

    struct Case {
        const char* what;
        HWND main;
        bool minimise_main;
        HWND popup_owner;
        POINT expected;
    } cases[] = {
        {"no main window (wizard alone)", nullptr, false, owner.hwnd(), on_desktop},
        {"main window open, owned popup", main_window.hwnd(), false, owner.hwnd(), on_owner},
        {"main window open, popup without owner", main_window.hwnd(), false, nullptr, on_desktop},
        {"main window minimised", main_window.hwnd(), true, owner.hwnd(), on_desktop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs in every round so that a minimised state can't carry over from one case to the
        // next. Both this and dlg_main_window must be set before dlg_center, whose choice depends
        // on them.
        ShowWindow(main_window.hwnd(), c.minimise_main ? SW_MINIMIZE : SW_RESTORE);
        dlg_main_window = c.main;
        HWND popup = make_popup(c.popup_owner, 100, 80, 1, 1);
        dlg_center(popup);
        POINT p = window_origin(popup);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        DestroyWindow(popup);
    }
}

TEST(DlgChildRect, CaptionMenuAndFrameParentGivesClientCoordinates) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "&File");
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 70, 400, 300, nullptr, menu,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    RECT out{};
    dlg_child_rect(child, &out);
    // Growing an empty rectangle leaves the frame sizes as negative offsets: -left is the left
    // border, -top is border, caption and menu bar together. TRUE counts the menu bar in.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    // The metrics-based correction matches the real frame when the frame is
    // the classic one; the top left is then the client position.
    if (-frame.left == GetSystemMetrics(SM_CXFRAME)) {
        EXPECT_EQ(out.left, 10);
    }
    if (-frame.top == GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU)) {
        EXPECT_EQ(out.top, 20);
    }
    // Right and bottom stay relative to the parent's window origin.
    RECT win{};
    RECT par{};
    GetWindowRect(child, &win);
    GetWindowRect(parent, &par);
    // The result mixes two origins. With a left frame of f pixels the child's right edge is
    // expected at f + 10 + 50, although left is the plain client position 10.
    EXPECT_EQ(out.right, win.right - par.left);
    EXPECT_EQ(out.bottom, win.bottom - par.top);
    // Destroying the parent takes the child and the attached menu with it.
    DestroyWindow(parent);
}

TEST(DlgChildRect, ParentWithoutCaptionGivesWindowOffsets) {
    TopWindow top(300, 200);
    // Without a border the parent's window and client origins coincide, so all four edges share
    // one origin: 7 + 50 = 57 and 9 + 30 = 39. The parent's offset of 15,25 would show if the
    // result were measured from the top window.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 15, 25, 200, 150, top.hwnd(), nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 7, 9, 50, 30, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    RECT out{};
    dlg_child_rect(child, &out);
    EXPECT_EQ(out.left, 7);
    EXPECT_EQ(out.top, 9);
    EXPECT_EQ(out.right, 57);
    EXPECT_EQ(out.bottom, 39);
}

TEST(DlgKeepInside, MovesBackButNeverPastTheReferenceTopLeft) {
    struct Case {
        const char* what;
        RECT start;  // x, y, w, h relative to the reference
        POINT expected;
    } cases[] = {
        {"already inside", {20, 30, 50, 40}, {20, 30}},
        {"out at the bottom right", {150, 150, 100, 100}, {100, 100}},
        {"out at the right only", {180, 10, 100, 50}, {100, 10}},
        {"wider than the reference", {20, 0, 300, 50}, {0, 0}},
    };
    // A bare popup has no frame, so its client area is the full 200 by 200. A window of 100
    // starting at 150 moves back to 200 - 100 = 100; one of 300 would need -100 and stops at 0.
    // The position 100,100 reveals a mix-up of screen and client coordinates.
    TopWindow reference(200, 200, WS_POPUP, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, c.start.left, c.start.top,
                                      c.start.right, c.start.bottom, reference.hwnd(), nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        dlg_keep_inside(window, reference.hwnd());
        POINT p = origin_in_parent(window);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        RECT r{};
        GetWindowRect(window, &r);
        // start.right and start.bottom hold a width and a height, not edges. Moving the window
        // must leave both as they were.
        EXPECT_EQ(r.right - r.left, c.start.right);
        EXPECT_EQ(r.bottom - r.top, c.start.bottom);
        DestroyWindow(window);
    }
}

TEST(DlgKeepInside, MaximisedWindowStays) {
    TopWindow reference(100, 100, WS_POPUP, 10, 10);
    TopWindow window(300, 300);
    ShowWindow(window.hwnd(), SW_MAXIMIZE);
    // Taken after maximising, so the comparison sees only what dlg_keep_inside does. The window is
    // far larger than the 100 by 100 reference and would otherwise be a candidate for moving.
    RECT before{};
    GetWindowRect(window.hwnd(), &before);
    dlg_keep_inside(window.hwnd(), reference.hwnd());
    RECT after{};
    GetWindowRect(window.hwnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}
