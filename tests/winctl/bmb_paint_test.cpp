// Bitmap button painting in a memory DC: transparent grey, bitmap and label
// placement in pixels and percent, the pressed shift, border colours and
// the disabled look.
#include <gtest/gtest.h>

#include <cstring>

#include "ctl_recorder.h"
#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

// Paints bitmap buttons into memory and compares single pixels with the colours expected there. A
// test builds its button from a descriptor string with make, has paint draw it into a DC filled
// beforehand, and reads the DC. To see another look it changes the button through a message,
// EnableWindow or its state record, and paints again. System colours are asked for at run time,
// and label positions are worked out from the same font, so the checks do not depend on one colour
// scheme. The button, its font and the module state are set up afresh for each test.
constexpr COLORREF BLUE = RGB(0, 0, 255);
// A pixel that still has this colour after a paint was not drawn on.
constexpr COLORREF FILL = RGB(0x12, 0x34, 0x56);

class ButtonPaint : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered once for the whole program, by whichever test comes first.
        bmb_register_classes(GetModuleHandleA(nullptr));
        // Registering a class again fails in Windows, so the test asks whether the class exists
        // and ignores the result of the call above.
        WNDCLASSA existing{};
        ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), BMB_CLASS, &existing));
        font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        bmb_set_font(font);
        // The module's state outlives a test in the same process, so it is reset here.
        bmb_reset_module_state();
    }
    // The order matters: the button that draws with the font goes first, then the module lets go
    // of the handle, and only then is the font deleted.
    void TearDown() override {
        if (button) DestroyWindow(button);
        bmb_set_font(nullptr);
        DeleteObject(font);
    }
    // The placeholder only passes on position and size, and is destroyed here once the button
    // exists. The handle in button is overwritten, so a test that makes several buttons must
    // destroy each one itself.
    HWND make(const char* descriptor, int w, int h) {
        HWND placeholder = make_placeholder(parent.hwnd(), 10, 10, w, h, "");
        button = bmb_create_over(placeholder, parent.hwnd(), 301, descriptor, nullptr);
        DestroyWindow(placeholder);
        return button;
    }
    // Paints the button into a fresh DC of its size.
    void paint(MemoryDc& dc) {
        dc.fill(FILL);
        bmb_paint(button, dc.dc());
    }
    // The first column, from the left, holding a pixel of colour.
    static int first_column(const MemoryDc& dc, COLORREF colour) {
        // Goes column by column, so the first hit is the left edge of the colour's area. The match
        // is exact, and -1 means the colour does not occur.
        for (int x = 0; x < dc.width(); ++x)
            for (int y = 0; y < dc.height(); ++y)
                if (dc.pixel(x, y) == colour) return x;
        return -1;
    }
    static int first_row(const MemoryDc& dc, COLORREF colour) {
        for (int y = 0; y < dc.height(); ++y)
            for (int x = 0; x < dc.width(); ++x)
                if (dc.pixel(x, y) == colour) return y;
        return -1;
    }

    RecordingParent parent{300, 200};
    HWND button = nullptr;
    HFONT font = nullptr;
};

TEST_F(ButtonPaint, GreyPixelsOfTheBitmapShowTheFace) {
    make("-,192,0,0,301", 40, 30);  // bitmap centred, 20 x 20, blue square inside grey
    MemoryDc dc(40, 30);
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(RGB(0, 0, 200))) << "the square";
    // The bitmap covers columns 10 to 29 and rows 5 to 24, and its square starts at column 14.
    // This pixel is therefore inside the bitmap but outside the square.
    EXPECT_EQ(rgb_text(dc.pixel(12, 7)), rgb_text(GetSysColor(COLOR_BTNFACE))) << "grey is transparent";
    EXPECT_EQ(first_column(dc, RGB(0, 0, 200)), 14);  // (40 - 20) / 2 + 4
}

TEST_F(ButtonPaint, NoFillLeavesWhatWasBehind) {
    make("-,208,0,0,301", 40, 30);  // 192 | BMB_NO_FILL
    MemoryDc dc(40, 30);
    paint(dc);
    // Neither the face nor the bitmap's grey was drawn here.
    EXPECT_EQ(rgb_text(dc.pixel(12, 7)), rgb_text(FILL));
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(RGB(0, 0, 200)));
}

struct PlaceCase {
    const char* descriptor;
    int left;
    int top;
};

// ButtonPaint already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BitmapPlace : public ButtonPaint, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BitmapPlace, InPixelsAndPercent) {
    make(GetParam().descriptor, 100, 40);  // bitmap 400: solid blue, 20 x 10
    MemoryDc dc(100, 40);
    paint(dc);
    EXPECT_EQ(first_column(dc, BLUE), GetParam().left);
    EXPECT_EQ(first_row(dc, BLUE), GetParam().top);
}

// The area is 100 x 40 and the bitmap 20 x 10. Centred in pixels: (100 - 20) / 2 = 40 and (40 -
// 10) / 2 = 15. With 50 percent the left half is 50 wide, (50 - 20) / 2 = 15, and -50 adds the 50
// columns before the right half to make 65. Down, 25 percent of 40 is 10. 1346 is 1344 with the
// pressed bit 2 added.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapPlace,
    ::testing::Values(PlaceCase{"-,1024,0,0,400,0,7,9", 7, 9},          // pixels, static
                      PlaceCase{"-,1216,0,0,400,0,0,0", 40, 15},        // centred both ways
                      PlaceCase{"-,1344,0,0,400,0,50,25", 15, 10},      // percent: centred in the left half
                      PlaceCase{"-,1344,0,0,400,0,-50,0", 65, 0},       // and in the right half
                      PlaceCase{"-,1280,0,0,400,0,10,50", 10, 20},      // percent, not centred
                      PlaceCase{"-,1346,0,0,400,0,50,25", 16, 11}));    // pressed: one right and down

TEST_F(ButtonPaint, BorderRaisedAndPressed) {
    make("-,0", 40, 30);
    MemoryDc dc(40, 30);
    paint(dc);
    const COLORREF white = RGB(255, 255, 255), shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(rgb_text(dc.pixel(20, 0)), rgb_text(white));
    EXPECT_EQ(rgb_text(dc.pixel(0, 15)), rgb_text(white));
    EXPECT_EQ(rgb_text(dc.pixel(20, 29)), rgb_text(shadow));
    EXPECT_EQ(rgb_text(dc.pixel(39, 15)), rgb_text(shadow));
    // Set directly in the state, so no mouse input is needed. Pressed, the light and shadow edges
    // change places.
    bmb_state(button)->flags |= BMB_PRESSED;
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 0)), rgb_text(shadow));
    EXPECT_EQ(rgb_text(dc.pixel(20, 29)), rgb_text(white));
}

TEST_F(ButtonPaint, ThickBorderHasBlackOutsideAndTwoPixels) {
    make("-,1", 40, 30);
    MemoryDc dc(40, 30);
    paint(dc);
    // Black takes the outermost row, which moves the shadow one row in, to 28.
    EXPECT_EQ(rgb_text(dc.pixel(20, 29)), rgb_text(RGB(0, 0, 0)));
    EXPECT_EQ(rgb_text(dc.pixel(20, 28)), rgb_text(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(rgb_text(dc.pixel(20, 1)), rgb_text(RGB(255, 255, 255)));
}

TEST_F(ButtonPaint, HotTrackBorderOnlyWhileHovered) {
    make("Tool,2272,0,0,301", 40, 30);
    dlg_app_task = GetCurrentThreadId();
    MemoryDc dc(40, 30);
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 0)), rgb_text(GetSysColor(COLOR_BTNFACE)));
    // The hover starts with this message. It is sent directly, so the real pointer's place plays
    // no part.
    SendMessageA(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 0)), rgb_text(RGB(255, 255, 255)));
    // Negative client coordinates lie outside the button, as a window that has captured the mouse
    // may receive them. This ends the hover.
    SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(-40, -40));
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 0)), rgb_text(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ButtonPaint, DisabledShowsTheDisabledBitmapOrTheNormalId) {
    make("-,192,0,0,301,1301", 40, 30);
    EnableWindow(button, FALSE);
    MemoryDc dc(40, 30);
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(RGB(128, 128, 128)));
    // With no disabled id the next paint falls back to the normal id, 301.
    bmb_state(button)->disabled_bitmap_id = 0;
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(RGB(0, 0, 200)));
}

TEST_F(ButtonPaint, DisabledWithOnlyANormalHandleShowsNoBitmap) {
    make("-,192", 40, 30);
    HBITMAP own = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301));
    SendMessageA(button, BMBM_SET_BITMAP, 0, reinterpret_cast<LPARAM>(own));
    MemoryDc dc(40, 30);
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(RGB(0, 0, 200)));
    // The handle came by message and the descriptor named no id, so the disabled look has nothing
    // to fall back on and the face shows.
    EnableWindow(button, FALSE);
    paint(dc);
    EXPECT_EQ(rgb_text(dc.pixel(20, 15)), rgb_text(GetSysColor(COLOR_BTNFACE)));
}

// The first column holding a dark pixel (of a label's ink) in rows y0 to y1.
int first_dark_column(const MemoryDc& dc, int y0 = 2, int y1 = -1) {
    // y1 itself is not searched. By default the two top and two bottom rows are left out.
    if (y1 < 0) y1 = dc.height() - 2;
    for (int x = 0; x < dc.width(); ++x)
        for (int y = y0; y < y1; ++y) {
            const COLORREF c = dc.pixel(x, y);
            // All three channels must be low, so black ink and its darker blended edges count, but
            // a pure blue pixel does not.
            if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) return x;
        }
    return -1;
}

// The label: where its ink starts, against the same text drawn at x 0.
int ink_left(HFONT font, const char* text, int* width) {
    MemoryDc dc(200, 30, RGB(255, 255, 255));
    SelectObject(dc.dc(), font);
    SetBkMode(dc.dc(), TRANSPARENT);
    RECT r{0, 0, 200, 30};
    // DrawTextA takes '&' as a mnemonic mark while GetTextExtentPoint32A below counts it as a
    // character, so the text passed in must not contain one.
    DrawTextA(dc.dc(), text, -1, &r, DT_SINGLELINE);
    SIZE extent{};
    GetTextExtentPoint32A(dc.dc(), text, static_cast<int>(std::strlen(text)), &extent);
    *width = extent.cx;
    return first_dark_column(dc);
}

TEST_F(ButtonPaint, CentredLabelIsOneLessWhenTheAreaRightIsOdd) {
    int width = 0;
    const int bearing = ink_left(font, "Make", &width);
    // Both parities are tried. With a label 30 wide, client width 51 gives right 50 and x = 10,
    // while 52 gives right 51 and x = 10 - 1 = 9.
    for (int client_w : {51, 52, 60, 61}) {
        make("Make,1028", client_w, 30);  // BMB_TEXT_HCENTRE | BMB_STATIC: no border
        MemoryDc dc(client_w, 30);
        paint(dc);
        const int right = client_w - 1;
        const int x = (right - width) / 2 - (right & 1);
        EXPECT_EQ(first_dark_column(dc), 1 + x + bearing) << "client width " << client_w;
        DestroyWindow(button);
        button = nullptr;
    }
}

TEST_F(ButtonPaint, TwoLineLabelIgnoresTheMnemonicInItsWidth) {
    // "&Mail" is as wide as "Mail" once the '&' is discounted, so the
    // block's width is that of the wider first line.
    int width = 0;
    const int bearing = ink_left(font, "Prune old", &width);
    make("Prune old|&Mail,1036", 80, 40);  // centred both ways, static
    MemoryDc dc(80, 40);
    paint(dc);
    TEXTMETRICA tm{};
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    GetTextMetricsA(screen, &tm);
    // The old font goes back before the DC is released, as a shared screen DC must not keep the
    // test's font.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    const int bottom = 39;
    const int top = (bottom - 2 * line) / 2 - (bottom & 1);
    const int right = 79;
    EXPECT_EQ(first_dark_column(dc, 1 + top, 1 + top + line), 1 + (right - width) / 2 - (right & 1) + bearing);
    // The second line sits one line height below the first, underlined.
    bool underline = false;
    // Starts just under the baseline. No letter of "Mail" reaches below it, so a run of black
    // there can only be the underline.
    for (int y = 1 + top + line + tm.tmAscent; y < 1 + top + 2 * line && !underline; ++y) {
        int dark = 0;
        for (int x = 0; x < 80; ++x) dark += dc.pixel(x, y) == RGB(0, 0, 0);
        underline = dark >= 4;
    }
    EXPECT_TRUE(underline) << "the mnemonic letter is underlined";
}

TEST_F(ButtonPaint, DisabledLabelIsGrey) {
    // 1036 contains the static bit 1024, so there is no border whose shadow colour could pass for
    // grey text.
    make("Make,1036", 60, 30);
    EnableWindow(button, FALSE);
    MemoryDc dc(60, 30);
    paint(dc);
    bool grey = false;
    for (int x = 0; x < 60 && !grey; ++x)
        for (int y = 0; y < 30 && !grey; ++y) grey = dc.pixel(x, y) == GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(grey);
}

}  // namespace
