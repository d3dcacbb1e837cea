// The real main window "FRAME" over a test network, run in this process:
// the program's resources, classes and font set up once, NDS on a network
// made from fixture text, the program directory and the mailbox template in
// scratch directories, and the help and message-box calls recorded. Every
// dialog a test opens has a time limit.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "configurator/tree_model.h"
#include "tests/core/nds_test_support.h"

// One recorded call of the help or message-box hooks.
struct HookCall {
    HWND owner;
    std::string text;     // the help file, or the message box's text
    std::string caption;  // the message box's caption
    UINT command;         // help command, or the message box's type
    ULONG_PTR data;       // help data
};

class FrameTest : public NdsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs "FRAME" with FRAME_PROC until steps end it; returns its end value.
    // steps run inside the dialog's loop once it is open.
    INT_PTR run_frame(std::function<void(HWND)> steps);

    // The main window's parts.
    static HWND tree(HWND dialog);
    static std::string pane_text(HWND dialog);
    // The rows a running "FRAME", "SELUSER" or "SW3" shows: its own list.
    static TreeList& rows_of(HWND dialog);
    // The row of that dialog's tree with this full name, or NULL.
    static ListNode* row(HWND dialog, const char* full_name);
    // Selects exactly these rows, as a Ctrl+click would, and lets the window
    // update its commands.
    static void select_only(HWND dialog, const std::vector<const char*>& full_names);
    // Clicks the expand box of a container row in the list control.
    static void click_expand_box(HWND list, const char* full_name);
    // Sends a command as a menu item sends it.
    static void command(HWND dialog, int id);

    std::string program_dir() const { return program_.path(); }
    std::string settings_file() const { return program_.file("BRASKO.INI"); }

    static std::vector<HookCall> help_calls;
    static std::vector<HookCall> message_boxes;

    testsupport::TempDir program_;
    testsupport::TempDir work_;
    std::string previous_dir_;
};

// Ends every dialog of this thread and fails the test when the time limit
// of the current dialog runs out.
void frame_time_limit(UINT milliseconds);
