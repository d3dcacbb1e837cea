// Explode, implode and zoom: frames counted by the delays that pace them,
// and the screen checked after every animation.
#include "console_fixture.h"

namespace {

// Each drawn animation frame is held by exactly one delay, so the delays count the frames.
class Animate : public ConsoleTest {};

struct ExplodeCase {
    const char* name;
    int16_t w, h;
    uint32_t widening, heightening;
};

const ExplodeCase EXPLODE_CASES[] = {
    {"wide_and_high", 36, 9, 8, 3},
    {"narrower_than_eight", 7, 9, 0, 3},
    {"exactly_eight", 8, 9, 1, 3},
    {"lower_than_four", 36, 3, 8, 0},
    {"tiny", 3, 3, 0, 0},
    {"two_rows_high", 36, 2, 0, 0},
};

class Explode : public ::testing::TestWithParam<ExplodeCase> {
protected:
    void SetUp() override { console_start(); }
};

TEST_P(Explode, StepsAndFinalFrame) {
    const ExplodeCase& c = GetParam();
    uint32_t before = bios_headless_delay_calls();
    win_open(10, 5, c.w, c.h, 0x1E, 0x17, ' ');
    EXPECT_EQ(bios_headless_delay_calls() - before, c.widening + c.heightening);
    EXPECT_EQ(bios_headless_cell(9, 4).ch, 0xD5);
    EXPECT_EQ(bios_headless_cell(9 + c.w - 1, 4 + c.h - 1).ch, 0xBE);
    before = bios_headless_delay_calls();
    win_close();
    // Implode: shrinking h/2 - 1 steps, narrowing from w/4 - 1 down to 2.
    uint32_t shrinking = c.h / 2 > 1 ? c.h / 2 - 1 : 0;
    uint32_t narrowing = c.w / 4 - 1 >= 2 && c.h >= 3 ? c.w / 4 - 2 : 0;
    EXPECT_EQ(bios_headless_delay_calls() - before, shrinking + narrowing);
}

INSTANTIATE_TEST_SUITE_P(Animate, Explode, ::testing::ValuesIn(EXPLODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animate, TwoRowWindowLeavesNothingBelowIt) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    win_open(64, 24, 11, 2, 0x2026, 0x30, ' ');
    for (int x = 0; x < 80; ++x) ASSERT_EQ(snapshot()[24 * 80 + x], first[24 * 80 + x]) << x;
    win_close();
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Animate, NoAnimationFlagDrawsNoSteps) {
    uint32_t before = bios_headless_delay_calls();
    win_open(10, 5, 36, 9, WIN_NO_ANIMATION | 0x1E, 0x17, ' ');
    win_close();
    EXPECT_EQ(bios_headless_delay_calls(), before);
}

TEST_F(Animate, ExplodeLeavesOnlyTheWindow) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    win_open(10, 5, 36, 9, 0x1E, 0x17, ' ');
    std::vector<uint16_t> now = snapshot();
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool inside = x >= 9 && x < 9 + 36 && y >= 4 && y < 4 + 9;
            if (!inside) {
                ASSERT_EQ(now[y * 80 + x], first[y * 80 + x]) << x << "," << y;
            }
        }
    }
}

// Every cell that the implosion puts back shows what was there before the window.
TEST_F(Animate, ImplodeRestoresOnlyTheOriginalCells) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    win_open(10, 5, 36, 12, WIN_SHADOW | 0x1E, 0x17, ' ');
    ASSERT_EQ(win_top->shadow, 1);
    WinRecord* rec = win_top;
    // Run the implosion by hand, as win_close does, checking the restore steps.
    --rec->x;
    --rec->y;
    int cy = rec->y + rec->height / 2;
    win_implode_restore_rows(rec, int16_t(cy), 2);
    for (int y = rec->y; y < cy - 2; ++y)
        for (int x = rec->x; x < rec->x + rec->width; ++x) ASSERT_EQ(snapshot()[y * 80 + x], first[y * 80 + x]);
    win_implode_restore_cols(rec, 4, int16_t(cy - 1));
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = rec->x + 2; x <= rec->x + 4; ++x) ASSERT_EQ(snapshot()[y * 80 + x], first[y * 80 + x]);
    ++rec->x;
    ++rec->y;
    win_close();
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Animate, ZoomBetweenEqualRectanglesDrawsNothing) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    uint32_t before = bios_headless_delay_calls();
    zoom_rect(10, 5, 20, 8, 10, 5, 20, 8, 0x1E);
    EXPECT_EQ(bios_headless_delay_calls(), before);
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Animate, ZoomShowsEveryFifthStepWhenWidthDiffersByForty) {
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    uint32_t before = bios_headless_delay_calls();
    zoom_rect(10, 5, 42, 8, 10, 5, 2, 8, 0x1E);
    // m = 40: steps 1, 6, 11, ..., 36 of 39.
    EXPECT_EQ(bios_headless_delay_calls() - before, 8u);
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Animate, ZoomNeverShrinksBelowWidthTwo) {
    // From width 3 to width -37: the rectangle stops at width 2 and the screen is intact.
    paint_pattern();
    std::vector<uint16_t> first = snapshot();
    zoom_rect(10, 5, 3, 3, 10, 5, -37, 3, 0x1E);
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Animate, ZoomedWindowOpensAndClosesCleanly) {
    paint_pattern();
    vid_gotoxy(3, 3);
    std::vector<uint16_t> first = snapshot();
    uint32_t before = bios_headless_delay_calls();
    win_open(40, 12, 30, 10, WIN_ZOOM | WIN_SHADOW | 0x1E, 0x17, ' ');
    uint32_t opening = bios_headless_delay_calls() - before;
    // From (3, 3, 2, 2) to (39, 11, 29, 9): m = 36, frames every fourth step.
    EXPECT_EQ(opening, 9u);
    win_close();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(vid_where_x(), 3);
}

}  // namespace
