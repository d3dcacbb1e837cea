// Driving BRASKO.EXE from outside as an administrator does: keys into the
// tree, commands as the menu sends them, clicks on a dialog's buttons; and
// reading back what it shows: the enabled tool buttons, the pane, the focus.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "brasko_process.h"
#include "configurator/brasko_ids.h"

namespace brasko_test {

// The demo network and a program with settings saved before (Normal
// messages, no welcome).
class BraskoSession : public BraskoOnDemo {
protected:
    // Starts the program and waits until its main window takes input.
    HWND start(BraskoProcess& brasko);
};

// A message sent and answered (up to the command limit).
void send(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A key or characters sent to the tree.
void press(HWND tree, UINT virtual_key);
void type(HWND tree, const char* text);
// Opens the organisation in the tree and selects its user ADMIN, as the
// keyboard does, and waits until the user's actions are enabled.
void select_admin(HWND main_window);
// Sends a command as its menu item sends it; posted, so that a dialog it
// opens does not hold the test.
void post_command(HWND main_window, int id);
// Presses a dialog's button as a click reports it.
void click(HWND dialog, int id);

// The tool buttons (301 to 305) that are enabled.
std::set<int> enabled_buttons(HWND main_window);
// Waits until exactly these tool buttons are enabled (commands are updated
// through a posted message).
void expect_buttons(HWND main_window, const std::set<int>& expected, const char* where);

bool pane_holds(HWND main_window, const std::string& text);
void expect_pane_holds(HWND main_window, const std::string& text);
void expect_focus_on_tree(HWND main_window, const char* after);

const std::set<int> kContainerActions = {IDB_MAKE_MAILBOX, IDB_CONFIGURATION};
const std::set<int> kUserActions = {IDB_MAKE_MAILBOX, IDB_STATISTICS, IDB_PRUNE, IDB_USER_SETTINGS};

}  // namespace brasko_test
