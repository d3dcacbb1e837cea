// The editor control's model: loading from strings and files (tabs, limits,
// missing files), saving to strings and files, and the line bookkeeping.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/console/edit_fixture.h"
#include "platform/dos/dos.h"
#include "tests/support/test_support.h"

using testsupport::TempDir;
using testsupport::read_file;
using testsupport::write_file;

namespace {

using Lines = std::vector<std::string>;

// Both loaders start from a blank record, which drops the pointers to an earlier text. A test that
// loads twice therefore calls edit_free in between.
class EditModel : public EditTest {
protected:
    TempDir dir;

    // Loads a file holding `content` with the given limits.
    void load_file(const std::string& content, int16_t max_lines = 0, int32_t max_chars = 0, uint8_t tab = 0) {
        write_file(dir.file("in.txt"), content);
        load_path(dir.file("in.txt"), 0, max_lines, max_chars, tab);
    }
    void load_path(const std::string& path, uint8_t extra_flags = 0, int16_t max_lines = 0, int32_t max_chars = 0,
                   uint8_t tab = 0) {
        setup();
        // With EDIT_FROM_FILE the source is the file's path, not its text. The record points into
        // this member, so the path must stay there while the record uses it.
        text = path;
        rec.source = text.data();
        rec.flags = static_cast<uint8_t>(EDIT_FROM_FILE | extra_flags);
        rec.max_lines = max_lines;
        rec.max_chars = max_chars;
        rec.tab_size = tab;
        edit_load(&rec);
    }
};

// One load from a string in memory, with the lines it must give.
struct StringLoadCase {
    const char* name;
    const char* text;  // nullptr: no string at all
    uint8_t tab_size;
    Lines lines;
};

// Tabs fill up to the next multiple of tab_size. With size 4, "\tx\ty" puts x at column 4 and
// three blanks bring y to column 8; in "ab\tc" two blanks are enough. A tab that ends the string
// stays a tab, and a carriage return is kept as text, unlike in a file.
const StringLoadCase STRING_LOADS[] = {
    {"line_feed_at_end_adds_empty_line", "abc\n", 0, {"abc", ""}},
    {"no_line_feed_one_line", "abc", 0, {"abc"}},
    {"empty_string", "", 0, {""}},
    {"no_string", nullptr, 0, {""}},
    {"tab_size_4", "\tx\ty", 4, {"    x   y"}},
    {"tab_size_8", "\tx\ty", 8, {"        x       y"}},
    {"tab_mid_stop", "ab\tc", 4, {"ab  c"}},
    {"tab_as_last_byte_stays", "a\t", 4, {"a\t"}},
    {"carriage_return_kept", "a\r\nb", 0, {"a\r", "b"}},
    {"empty_lines_kept", "a\n\nb", 0, {"a", "", "b"}},
};

class EditStringLoad : public EditTest, public ::testing::WithParamInterface<StringLoadCase> {};

TEST_P(EditStringLoad, GivesLines) {
    const StringLoadCase& c = GetParam();
    setup();
    // Without a text, source stays null as setup left it, and the load must still give one empty
    // line.
    if (c.text) {
        text = c.text;
        rec.source = text.data();
    }
    rec.tab_size = c.tab_size;
    edit_load(&rec);
    ASSERT_EQ(rec.error, 0);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(current_number(), 1);
    EXPECT_EQ(rec.column, 0);
    expect_consistent();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditStringLoad, ::testing::ValuesIn(STRING_LOADS),
                         [](const auto& info) { return std::string(info.param.name); });

// The tab stop at 255 lies beyond the longest loaded line. The blanks fill the line up to
// EDIT_LOAD_LINE_MAX, and b begins the next one.
TEST_F(EditModel, TabStopsBeyondTheLineLimitEndAtIt) {
    setup();
    text = "a\tb";
    rec.source = text.data();
    rec.tab_size = 255;
    edit_load(&rec);
    ASSERT_EQ(rec.line_count, 2);
    EXPECT_EQ(lines()[0], "a" + std::string(EDIT_LOAD_LINE_MAX - 1, ' '));
    EXPECT_EQ(lines()[1], "b");
}

// In a file a tab is expanded even as the very last byte: with size 8, x stands at column 8 and
// seven blanks follow it. The same tab at the end of a string is left alone.
TEST_F(EditModel, FileTabsExpandAsInStrings) {
    load_file("\tx\t\n", 0, 0, 4);
    EXPECT_EQ(lines(), (Lines{"    x   ", ""}));
    edit_free(&rec);
    load_file("\tx\t", 0, 0, 8);
    EXPECT_EQ(lines(), (Lines{"        x       "}));
}

// The carriage return goes away with the line feed. Line ends do not count as characters, so chars
// is 3 + 3 = 6, and the line feed at the end leaves an empty third line.
TEST_F(EditModel, FileLineEndsAreDosLineEnds) {
    load_file("one\r\ntwo\r\n");
    EXPECT_EQ(lines(), (Lines{"one", "two", ""}));
    EXPECT_EQ(rec.longest, 3);
    EXPECT_EQ(rec.chars, 6);
}

// A limit of 2 gives three lines and no error: the rest of the file is dropped silently.
TEST_F(EditModel, LineLimitLoadsOneMoreLine) {
    load_file("1\n2\n3\n4\n5\n", 2);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(lines(), (Lines{"1", "2", "3"}));
}

// The first two lines bring the count to 5 + 5 = 10, the limit, so loading stops there and an
// empty line closes the text.
TEST_F(EditModel, CharacterLimitCutsTheText) {
    load_file("aaaaa\nbbbbb\nccccc\nddddd\n", 0, 10);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(lines(), (Lines{"aaaaa", "bbbbb", ""}));
    EXPECT_EQ(current_number(), 1);
    // The line being collected is not counted: a long first line loads whole.
    edit_free(&rec);
    // The count is still 0 while the 16 characters of the first line are collected, so the limit
    // of 10 takes effect only after it and drops the q.
    load_file("abcdefghijklmnop\nq\n", 0, 10);
    EXPECT_EQ(lines(), (Lines{"abcdefghijklmnop", ""}));
}

TEST_F(EditModel, EmptyAndMissingFiles) {
    load_file("");
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(lines(), (Lines{""}));
    edit_free(&rec);

    // EDIT_MISSING_OK turns a missing file into an empty text; without the flag the same path is
    // an error.
    load_path(dir.file("missing.txt"), EDIT_MISSING_OK);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(lines(), (Lines{""}));
    edit_free(&rec);

    load_path(dir.file("missing.txt"));
    EXPECT_EQ(rec.error, EDIT_ERR_FILE);
}

TEST_F(EditModel, LowHeapStopsFileLoadingWithMemoryError) {
    // The probe stands in for the free heap. One less than EDIT_MIN_HEAP fails the load, and
    // exactly that amount is enough.
    edit_heap_probe = [] { return EDIT_MIN_HEAP - 1; };
    load_file("a\nb\n");
    EXPECT_EQ(rec.error, EDIT_ERR_MEMORY);
    edit_heap_probe = [] { return EDIT_MIN_HEAP; };
    edit_free(&rec);
    load_file("a\nb\n");
    EXPECT_EQ(rec.error, 0);
}

// Nothing is lost from a line that is too long: the first EDIT_LOAD_LINE_MAX characters make one
// line and the other 30 the next, before the real line feed ends it.
TEST_F(EditModel, OverlongLoadedLineGoesOnInTheNextLine) {
    const std::string long_line(EDIT_LOAD_LINE_MAX + 30, 'x');
    load_file(long_line + "\nend");
    ASSERT_EQ(rec.line_count, 3);
    Lines got = lines();
    EXPECT_EQ(got[0].size(), static_cast<std::size_t>(EDIT_LOAD_LINE_MAX));
    EXPECT_EQ(got[1].size(), 30u);
    EXPECT_EQ(got[2], "end");
    expect_consistent();
}

// A loaded record ignores edit_load until edit_free has emptied it. The source pointer is not set
// again here, so the test relies on the assignment leaving the characters of text in the same
// place.
TEST_F(EditModel, LoadOnALoadedRecordDoesNothing) {
    load_string("first");
    text = "second";
    edit_load(&rec);
    EXPECT_EQ(lines(), (Lines{"first"}));
    edit_free(&rec);
    edit_load(&rec);
    EXPECT_EQ(lines(), (Lines{"second"}));
}

// The longest line is 0 long although three lines are loaded, so that field cannot tell a loaded
// record from an empty one.
TEST_F(EditModel, LoadOfATextOfEmptyLinesIsKeptToo) {
    load_string("\n\n");
    ASSERT_EQ(rec.longest, 0);
    text = "other";
    edit_load(&rec);  // no second list over the first
    EXPECT_EQ(lines(), (Lines{"", "", ""}));
}

TEST_F(EditModel, FreeSourceReleasesTheStringAndSaveMakesANewOne) {
    setup();
    // The string comes from malloc because the load itself releases it under EDIT_FREE_SOURCE.
    rec.source = static_cast<char*>(std::malloc(8));
    std::strcpy(rec.source, "a\n\nb");
    rec.flags = EDIT_FREE_SOURCE;
    edit_load(&rec);
    EXPECT_EQ(rec.source, nullptr);
    edit_save(&rec);
    ASSERT_EQ(rec.error, 0);
    ASSERT_NE(rec.source, nullptr);
    // Five characters are compared so that the end mark is checked too. In memory the lines are
    // parted by a line feed alone.
    EXPECT_EQ(std::string(rec.source, 5), std::string("a\n\nb\0", 5));
    std::free(rec.source);
}

// The text needs 5 bytes with its end mark, so 8 are enough and 4 are not. The z filling shows
// that a refused save leaves the caller's string untouched instead of writing a part of it.
TEST_F(EditModel, SaveIntoTheCallersStringRespectsItsSize) {
    load_string("a\n\nb");
    char out[8];
    std::memset(out, 'z', sizeof out);
    rec.source = out;
    rec.source_size = sizeof out;
    edit_save(&rec);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(std::string(out, 5), std::string("a\n\nb\0", 5));

    char small[4];
    std::memset(small, 'z', sizeof small);
    rec.source = small;
    rec.source_size = sizeof small;
    edit_save(&rec);
    EXPECT_EQ(rec.error, EDIT_ERR_MEMORY);
    EXPECT_EQ(std::string(small, 4), "zzzz");
}

TEST_F(EditModel, SaveToStringStopsAfterTheLimit) {
    setup();
    text.clear();
    rec.source = text.data();
    edit_load(&rec);
    // The lines hold 300 * 250 = 75000 characters, enough to run into the limit for texts in
    // memory.
    for (int i = 0; i < 300; ++i) edit_append_line(&rec, std::string(250, 'a').c_str());
    edit_renumber(&rec);
    // The flag is set only now because a load under it releases the source, which here is the
    // storage of a std::string.
    rec.flags = EDIT_FREE_SOURCE;
    edit_save(&rec);
    ASSERT_EQ(rec.error, 0);
    const std::size_t n = std::strlen(rec.source);
    EXPECT_GT(n, static_cast<std::size_t>(EDIT_MAX_MEMORY_TEXT));
    // The save ends with the line that crosses the limit. A line adds 250 characters and a line
    // feed, so the overshoot stays below 252.
    EXPECT_LT(n, static_cast<std::size_t>(EDIT_MAX_MEMORY_TEXT) + 252);
    std::free(rec.source);
    // TearDown still runs edit_free on this record, so it must not keep a pointer to the released
    // string.
    rec.source = nullptr;
}

// Three lines get two line ends, each a carriage return and a line feed, and none follows the last
// line. A successful save also clears modified.
TEST_F(EditModel, SaveToFileWritesLineEndsBetweenLines) {
    load_string("a\n\nb");
    text = dir.file("out.txt");
    rec.source = text.data();
    rec.flags = EDIT_FROM_FILE;
    rec.modified = 1;
    edit_save(&rec);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(rec.modified, 0);
    EXPECT_EQ(read_file(dir.file("out.txt")), "a\r\n\r\nb");
}

// A save goes through a second file named with .$ED and renames it. When the rename fails, that
// file is removed, the old one keeps its text and modified stays set, so the same save can simply
// be tried again.
TEST_F(EditModel, FailedFileSaveKeepsTheOldFile) {
    write_file(dir.file("out.txt"), "old text");
    load_string("new");
    text = dir.file("out.txt");
    rec.source = text.data();
    rec.flags = EDIT_FROM_FILE;
    rec.modified = 1;
    // The new text is written in full, then cannot take the old file's place.
    dos_fault_set(DosCall::Rename, 1, DOS_ERR_ACCESS_DENIED);
    edit_save(&rec);
    dos_fault_clear();
    EXPECT_EQ(rec.error, EDIT_ERR_FILE);
    EXPECT_EQ(rec.modified, 1);
    EXPECT_EQ(read_file(dir.file("out.txt")), "old text");
    EXPECT_FALSE(testsupport::file_exists(dir.file("out.txt.$ED")));
    edit_save(&rec);
    EXPECT_EQ(rec.error, 0);
    EXPECT_EQ(read_file(dir.file("out.txt")), "new");

    // The directory does not exist, so here no file can be written at all.
    text = dir.file("no/such/dir/out.txt");
    rec.source = text.data();
    edit_save(&rec);
    EXPECT_EQ(rec.error, EDIT_ERR_FILE);
}

// A read-only file is not saved over: the save fails as any failed save
// does, and the file keeps its bytes and its mark.
TEST_F(EditModel, SaveOverAReadOnlyFileFailsAndKeepsIt) {
    const std::string path = dir.file("out.txt");
    write_file(path, "old text");
    ASSERT_EQ(dos_set_attributes(path.c_str(), DOS_ATTR_READONLY), 0);
    load_string("new");
    text = path;
    rec.source = text.data();
    rec.flags = EDIT_FROM_FILE;
    rec.modified = 1;
    edit_save(&rec);
    EXPECT_EQ(rec.error, EDIT_ERR_FILE);
    EXPECT_EQ(rec.modified, 1);
    EXPECT_EQ(read_file(path), "old text");
    uint8_t attrib = 0;
    ASSERT_EQ(dos_get_attributes(path.c_str(), &attrib), 0);
    EXPECT_EQ(attrib & DOS_ATTR_READONLY, DOS_ATTR_READONLY);
    EXPECT_FALSE(testsupport::file_exists(path + ".$ED"));
    dos_set_attributes(path.c_str(), DOS_ATTR_NORMAL);
}

// A test load only measures: it leaves the line and character counts in the record but no buffer
// or lines. EDIT_FREE_SOURCE must survive it, and the four lines include the empty one after the
// last line feed.
TEST_F(EditModel, TestLoadCountsAndFrees) {
    load_file("x\ny\nz\n");
    edit_free(&rec);
    rec.flags = EDIT_FROM_FILE | EDIT_FREE_SOURCE;
    edit_test_load(&rec);
    EXPECT_EQ(rec.flags, EDIT_FROM_FILE | EDIT_FREE_SOURCE);
    EXPECT_EQ(rec.line_count, 4);
    EXPECT_EQ(rec.chars, 3);
    EXPECT_EQ(rec.buffer, nullptr);
    EXPECT_EQ(rec.longest, 0);
}

TEST_F(EditModel, AppendAndInsertLines) {
    load_string("one\nthree");
    EXPECT_EQ(edit_append_line(&rec, "four"), 4);
    EXPECT_EQ(edit_insert_line(&rec, "two", 2), 3);
    EXPECT_EQ(lines(), (Lines{"one", "two", "three", "four"}));
    EXPECT_EQ(std::string(rec.buffer), "three");  // line 2 (now 3) stays current
    // The four lines hold 3 + 3 + 5 + 4 = 15 characters.
    EXPECT_EQ(rec.chars, 15);
    EXPECT_EQ(edit_insert_line(&rec, "x", 9), 0);
    expect_consistent();
    // Longer texts are cut to the longest line a caller may add.
    EXPECT_EQ(edit_append_line(&rec, std::string(400, 'q').c_str()), EDIT_ADD_LINE_MAX);
}

// A shorter text is written into the node that is there, so pointers to it stay good. A longer one
// may need another node, which is why the links from both neighbours and the list head are checked
// after the second commit.
TEST_F(EditModel, CommitResizesOnlyWhenTheLineGrows) {
    load_string("abc\nd");
    ListNode* node = rec.current;
    std::strcpy(rec.buffer, "ab");
    rec.dirty = 1;
    ASSERT_EQ(edit_commit_line(&rec), 1);
    EXPECT_EQ(rec.current, node);
    EXPECT_EQ(rec.modified, 1);
    EXPECT_EQ(rec.dirty, 0);
    std::strcpy(rec.buffer, "abcdefgh");
    rec.dirty = 1;
    ASSERT_EQ(edit_commit_line(&rec), 1);
    EXPECT_EQ(std::string(edit_line_text(rec.current)), "abcdefgh");
    EXPECT_EQ(rec.lines.head, rec.current);
    EXPECT_EQ(rec.current->next, rec.lines.tail);
    EXPECT_EQ(rec.lines.tail->prev, rec.current);
    edit_renumber(&rec);
    expect_consistent();
}

TEST_F(EditModel, CommitWithoutMemoryKeepsTheBufferAndTheOldNode) {
    load_string("abc");
    std::strcpy(rec.buffer, "abcdef");
    rec.dirty = 1;
    // The hook refuses every list allocation. Growing from 3 to 6 characters needs one, so the
    // commit fails and dirty stays set for a later attempt.
    list_alloc_hook = [](std::size_t) { return false; };
    EXPECT_EQ(edit_commit_line(&rec), 0);
    list_alloc_hook = nullptr;
    EXPECT_EQ(rec.dirty, 1);
    EXPECT_EQ(std::string(rec.buffer), "abcdef");
    EXPECT_EQ(std::string(edit_line_text(rec.current)), "abc");
    // A save that cannot commit the line reports it and writes nothing.
    char out[16] = "untouched";
    rec.source = out;
    rec.source_size = sizeof out;
    list_alloc_hook = [](std::size_t) { return false; };
    edit_save(&rec);
    list_alloc_hook = nullptr;
    EXPECT_EQ(rec.error, EDIT_ERR_MEMORY);
    EXPECT_STREQ(out, "untouched");
    // With memory back, the same commit succeeds from the buffer that was kept.
    EXPECT_EQ(edit_commit_line(&rec), 1);
    EXPECT_EQ(std::string(edit_line_text(rec.current)), "abcdef");
    edit_save(&rec);
    EXPECT_EQ(rec.error, 0);
    EXPECT_STREQ(out, "abcdef");
}

// The result is the number of blanks cut off. The switch is global, so it is turned off again for
// the tests that follow.
TEST_F(EditModel, TrimmingOnlyWhenEnabled) {
    char a[] = "ab  ";
    EXPECT_EQ(edit_trim_blanks(a), 0);
    edit_trim_enabled = 1;
    EXPECT_EQ(edit_trim_blanks(a), 2);
    EXPECT_STREQ(a, "ab");
    edit_trim_enabled = 0;
}

// A0h is tried both as 160 and as -96, the value it has in a signed char. Neither may count as
// blank, and nor may the zero that ends a string.
TEST(EditIsBlank, WhiteSpaceBelow128) {
    for (int c : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}) EXPECT_NE(edit_is_blank(static_cast<int16_t>(c)), 0) << c;
    for (int c : {0x41, 0x00, 0xA0, 0xFF, 0x85, -96}) EXPECT_EQ(edit_is_blank(static_cast<int16_t>(c)), 0) << c;
}

}  // namespace
