// A headless console with an editor record on the base window, and readers
// of the editor's lines and of what it drew.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/edit_record.h"
#include "tests/console/console_fixture.h"

class EditTest : public ConsoleTest {
protected:
    EditRecord rec{};
    std::string text;  // the loaded string lives here while the record uses it

    void TearDown() override {
        if (rec.buffer) edit_free(&rec);
        edit_heap_probe = nullptr;
        list_alloc_hook = nullptr;
    }

    // A record for an area at window position (1, 1) of the base window,
    // that is screen cell (0, 0), in insert mode.
    void setup(int16_t width = 20, int16_t height = 5, int16_t wrap = 200) {
        rec = EditRecord{};
        rec.x = 1;
        rec.y = 1;
        rec.width = width;
        rec.height = height;
        rec.wrap = wrap;
        rec.attr = 7;
        rec.insert = 1;
    }

    void load_string(const std::string& s, int16_t width = 20, int16_t height = 5, int16_t wrap = 200) {
        setup(width, height, wrap);
        text = s;
        rec.source = text.data();
        edit_load(&rec);
        ASSERT_EQ(rec.error, 0);
    }

    // The text as lines, the current line from the edit buffer.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (ListNode* n = rec.lines.head; n; n = n->next)
            out.push_back(n == rec.current ? std::string(rec.buffer) : std::string(edit_line_text(n)));
        return out;
    }

    int16_t current_number() const { return edit_line(rec.current)->number; }

    // The bookkeeping every operation keeps: counts, numbers, lengths.
    void expect_consistent() const {
        EXPECT_EQ(rec.line_count, rec.lines.count);
        int16_t number = 0;
        for (ListNode* n = rec.lines.head; n; n = n->next) {
            EXPECT_EQ(edit_line(n)->number, ++number);
            EXPECT_GE(edit_line(n)->length, static_cast<int16_t>(std::strlen(edit_line_text(n))));
        }
        EXPECT_LT(std::strlen(rec.buffer), static_cast<std::size_t>(EDIT_BUFFER_SIZE));
    }

    // Screen row y (0-based) from column x, n cells, as text.
    static std::string row_text(int y, int x = 0, int n = 21) { return text_at(x, y, n); }
    static uint8_t attr_at(int x, int y) { return cell(x, y).attr; }
};
