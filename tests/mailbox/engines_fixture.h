// Shared by the tests of the maintenance engines: the configurator's output
// and tree routines as recording stand-ins, and a network whose users have
// mailboxes that the tests fill with message files of chosen sizes and dates.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "mailbox/tree_item.h"
#include "tests/mailbox/recording_pane.h"
#include "tests/core/nds_test_support.h"

// A tree row for a user or container.
TreeItem tree_row(const std::string& full_name, uint32_t object_class = TREE_CLASS_USER);

// JOE and ANN have mailboxes, EVE a home directory without one, BOB no home.
extern const char* const kEngineNetwork;

class EngineTest : public NdsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of a file in the user's mailbox ("JOE", "ANN").
    std::string mailbox_file(const std::string& user, const std::string& name) const;
    // Writes a file into the mailbox with the given size (or contents) and
    // modification time; a size beyond the contents makes a sparse file.
    void put(const std::string& user, const std::string& name, uint64_t size, std::time_t mtime,
             const std::string& contents = "") const;
    bool exists(const std::string& user, const std::string& name) const;
    // The names of the files in a user's mailbox.
    std::set<std::string> files(const std::string& user) const;

    // The current time on an even second (DOS times have 2-second steps).
    static std::time_t now_even() { return std::time(nullptr) & ~std::time_t{1}; }
    static constexpr std::time_t kDay = 86400;
};
