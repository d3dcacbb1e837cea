// The demo program on a real terminal: run in tmux at 80 x 25, its pane must
// show what the headless screen shows, and keys sent to it must arrive as
// the console key codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "console/kbd.h"
#include "console/win.h"
#include "demo_screen.h"
#include "platform/pcbios/headless.h"
#include "tests/console/tmux_session.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::RunResult;

const char* const TMUX = TMUX_PATH;

std::vector<std::string> lines_of(const std::string& text) { return tmux_lines_of(text); }

std::string headless_demo_screen() {
    bios_headless_start();
    win_init();
    demo_draw();
    return bios_headless_dump();
}

TEST(ConsoleTerminal, PaneMatchesTheHeadlessScreenAndKeysArriveAsCodes) {
    if (!testsupport::file_exists(TMUX)) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux;
    testsupport::TempDir dir;
    // The shell keeps the exit status: tmux itself does not always collect it
    // in time. It writes it beside and renames it, so that the file is there
    // only once it is whole.
    std::string status_file = dir.file("status");
    RunResult started = tmux.run({"new-session", "-d", "-s", "demo", "-x", "80", "-y", "25",
                                  "LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + testsupport::bin_path("console_demo") +
                                      "'; echo $? > '" + status_file + ".new'; mv '" + status_file + ".new' '" +
                                      status_file + "'"});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    ASSERT_TRUE(tmux.wait_for("Keys")) << tmux.capture();

    std::vector<std::string> expected = lines_of(headless_demo_screen());
    std::vector<std::string> shown = lines_of(tmux.capture());
    ASSERT_EQ(expected.size(), 25u);
    shown.resize(25);
    for (size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(shown[row], expected[row]) << "row " << row;

    // After the terminal shrinks and grows again the whole screen is drawn anew.
    // The program has seen the small size once it says it needs a larger terminal.
    tmux.run({"resize-window", "-t", "demo", "-x", "50", "-y", "15"});
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            std::string all;
            for (const std::string& line : tmux_lines_of(tmux.capture())) all += line + " ";
            return all.find("this one is 50 x 15") != std::string::npos;
        },
        TMUX_WAIT_LIMIT))
        << tmux.capture();
    tmux.run({"resize-window", "-t", "demo", "-x", "80", "-y", "25"});
    const bool redrawn = testsupport::wait_until(
        [&] {
            shown = lines_of(tmux.capture());
            shown.resize(25);
            return shown == expected;
        },
        TMUX_WAIT_LIMIT);
    EXPECT_TRUE(redrawn) << tmux.capture();

    struct SentKey {
        const char* name;  // as tmux send-keys names it
        uint16_t code;
    };
    const SentKey keys[] = {
        {"a", 'a'},          {"Enter", KEY_ENTER},  {"Up", KEY_UP},           {"Down", KEY_DOWN},
        {"F1", KEY_F1},      {"F10", KEY_F10},      {"M-a", KEY_ALT_A},       {"C-Left", KEY_CTRL_LEFT},
        {"NPage", KEY_PGDN}, {"Home", KEY_HOME},    {"DC", KEY_DEL},          {"BSpace", KEY_BS},
        {"C-w", 23},         {"S-F1", 0x5420},
    };
    int row = 0;
    for (const SentKey& key : keys) {
        tmux.run({"send-keys", "-t", "demo", key.name});
        char text[16];
        std::snprintf(text, sizeof text, "key %04X", key.code);
        // The log's rows start on screen row 3.
        EXPECT_TRUE(tmux.wait_for(text, 3 + row % 14)) << key.name << " should give " << text << "\n" << tmux.capture();
        ++row;
    }

    // Esc ends the program with exit code 0.
    tmux.run({"send-keys", "-t", "demo", "Escape"});
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::file_exists(status_file); }, TMUX_WAIT_LIMIT))
        << tmux.capture();
    EXPECT_EQ(testsupport::read_file(status_file), "0\n");
}

}  // namespace
