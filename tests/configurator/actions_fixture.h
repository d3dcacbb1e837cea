// Shared by the tests of the configurator's commands: a network whose users
// have real mailboxes on a server volume, the message pane over an edit
// control, and stand-ins for the main window's two pickers, answering as
// told.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "configurator/tree_pick.h"
#include "mailbox/tree_item.h"
#include "tests/core/nds_test_support.h"

// What the picker stand-ins answer: a full name, or empty for Cancel; the
// container picker may also answer "< Back" (10).
struct PickerAnswers {
    std::string user;
    int user_picks = 0;
    std::string container;
    int container_result = 1;
    int container_picks = 0;
};
PickerAnswers& picker_answers();

class ActionsTest : public NdsTest {
protected:
    std::string fixture() const override;
    void SetUp() override;
    void TearDown() override;

    // Host path of a file or directory in a user's mailbox ("JOE", "ANN").
    std::string mailbox_file(const std::string& user, const std::string& name) const;
    // The mailbox's UNC path as the program names it.
    static std::string mailbox_unc(const std::string& user);
    // A message file with its DOS date (year, month, day) set.
    void put_message(const std::string& user, const std::string& name, size_t size, int year, int month, int day);
    bool exists(const std::string& user, const std::string& name) const;
    std::string pane_text() const;

    static TreeItem row(const std::string& full_name, uint32_t object_class = TREE_CLASS_USER);

    HWND frame_ = nullptr;  // the main window "FRAME", hidden
    HWND pane_ = nullptr;   // its message pane
    HWND previous_pane_ = nullptr;
    uint8_t previous_level_ = 0;
    TreePickFn previous_user_pick_ = nullptr;
    TreePickFn previous_container_pick_ = nullptr;
};
