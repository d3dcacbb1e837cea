// The new-mail header scan: the characteristics found in a message header,
// folding, overlong lines, and the texts handed back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mailbox/prune_headers.h"
#include "test_support.h"

namespace {

using testsupport::TempDir;

// Checks the reading of message headers at three depths: whole files through prune_scan_headers,
// single lines through prune_read_header_line, and the split of one line into name and value
// through prune_split_header_field. A table of file contents with the exact flags expected drives
// the first, while the texts handed back and a missing file have tests of their own. The scan and
// the line reader get their input from temporary files, so folding, line ends and the end of the
// file are met as bytes on disk; the split works on text in memory.
struct ScanCase {
    const char* name;
    const char* message;   // the file's bytes
    MessageFlags flags;    // what the scan reports
};

// Bit 128 of the first number decides between read and unread, and a header without an X-QZFLAGS
// line counts as unread. Bit 1024 gives circulation; 67108992 is 67108864 + 128, so annotated and
// read. A second number is the colour. Flags are collected over the lines, not replaced: 128
// followed by 1024 reports read from the first line and unread from the second.
const ScanCase kScanCases[] = {
    {"read", "From: a@b\r\nX-QZFLAGS: 128\r\n\r\nbody\r\n", MSGFLAG_READ},
    {"unread_coloured", "X-QZFLAGS: 0 3\r\n\r\n", MSGFLAG_UNREAD | MSGFLAG_COLOURED},
    {"circulation_bit", "X-QZFLAGS: 1024\r\n\r\n", MSGFLAG_UNREAD | MSGFLAG_CIRCULATION},
    {"annotated", "X-QZFLAGS: 67108992\r\n\r\n", MSGFLAG_READ | MSGFLAG_ANNOTATED},
    {"no_flags_line", "From: a@b\r\nSubject: hi\r\n\r\n", MSGFLAG_UNREAD},
    {"lower_case_name_no_blank", "x-qzflags:128\r\n\r\n", MSGFLAG_READ},
    {"urgent_any_case", "Priority: urgent\r\n\r\n", MSGFLAG_UNREAD | MSGFLAG_URGENT},
    {"normal_priority", "PRIORITY: Normal\r\n\r\n", MSGFLAG_UNREAD},
    {"short_priority", "PRIORITY: URG\r\n\r\n", MSGFLAG_UNREAD},
    {"circulate_to_line", "X-QZ-CIRCULATE-TO: joe\r\nX-QZFLAGS: 128\r\n\r\n", MSGFLAG_READ | MSGFLAG_CIRCULATION},
    {"folded_number", "X-QZFLAGS:\r\n 128\r\n\r\n", MSGFLAG_READ},
    {"body_is_not_header", "From: a\r\n\r\nX-QZFLAGS: 128\r\nPriority: urgent\r\n", MSGFLAG_UNREAD},
    {"empty_file", "", MSGFLAG_UNREAD},
    {"two_flag_lines_add_up", "X-QZFLAGS: 128\r\nX-QZFLAGS: 1024\r\n\r\n",
     MSGFLAG_READ | MSGFLAG_UNREAD | MSGFLAG_CIRCULATION},
    // The colour is a 16-bit number: 65535 is -1, not a colour; 65537 is 1.
    {"colour_negative_16_bit", "X-QZFLAGS: 0 65535\r\n\r\n", MSGFLAG_UNREAD},
    {"colour_wraps_to_one", "X-QZFLAGS: 0 65537\r\n\r\n", MSGFLAG_UNREAD | MSGFLAG_COLOURED},
    {"colour_zero", "X-QZFLAGS: 128 0\r\n\r\n", MSGFLAG_READ},
    // A number too large for 32 bits wraps instead of overflowing.
    {"huge_number_wraps", "X-QZFLAGS: 4294967424\r\n\r\n", MSGFLAG_READ},  // 2^32 + 128
    {"negative_number", "X-QZFLAGS: -1\r\n\r\n", MSGFLAG_READ | MSGFLAG_CIRCULATION | MSGFLAG_ANNOTATED},
    {"not_a_field_passed_over", "no colon here\r\n continuation\r\nX-QZFLAGS: 128\r\n\r\n", MSGFLAG_READ},
    {"unknown_fields_ignored", "X-Other: 1\r\nTO: x\r\n\r\n", MSGFLAG_UNREAD},
    {"bare_line_feeds", "X-QZFLAGS: 128\nPriority: Urgent\n\n", MSGFLAG_READ | MSGFLAG_URGENT},
};

class ScanFlags : public ::testing::TestWithParam<ScanCase> {};

// The three texts are passed as null with size 0: a caller that wants just the flags may leave
// them out.
TEST_P(ScanFlags, ReportsTheCharacteristicsOfTheHeader) {
    TempDir dir;
    const std::string path = dir.file("M.KTR");
    testsupport::write_file(path, GetParam().message);
    // Starts with all bits set, so a scan that merely added its bits to the caller's value would
    // fail.
    MessageFlags flags = 0xFFFFFFFF;
    ASSERT_EQ(prune_scan_headers(path.c_str(), nullptr, 0, nullptr, 0, nullptr, 0, &flags), 1);
    EXPECT_EQ(flags, GetParam().flags);
}

// The case name becomes part of the test name, so a new row needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Headers, ScanFlags, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The outputs are set on failure too: the flags drop from all ones to 0 and "junk" becomes empty,
// so no stale value is left for the caller.
TEST(ScanHeaders, AFileThatCannotBeOpenedGivesZeroAndNoFlags) {
    TempDir dir;
    char from[8] = "junk";
    MessageFlags flags = 0xFFFFFFFF;
    EXPECT_EQ(prune_scan_headers(dir.file("MISSING.KTR").c_str(), from, sizeof from, nullptr, 0, nullptr, 0, &flags), 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_STREQ(from, "");
}

// Subj and X-QZDSUBJECT both feed the subject, and the later one wins; Sent feeds the date. The
// Subject after the blank line would win if the scan ran on into the body.
TEST(ScanHeaders, HandsBackTheLastTextOfEachKindCutToItsArea) {
    TempDir dir;
    const std::string path = dir.file("M.KTR");
    testsupport::write_file(path,
                            "From:   Joe Smith <joe@acme.com>  \r\n"
                            "Subj: first\r\n"
                            "X-QZDSUBJECT: second subject\r\n"
                            "Sent: Mon, 1 Mar 1999\r\n"
                            "\r\n"
                            "Subject: in the body\r\n");
    char from[10];
    char subject[64];
    char date[64];
    MessageFlags flags = 0;
    ASSERT_EQ(prune_scan_headers(path.c_str(), from, sizeof from, subject, sizeof subject, date, sizeof date, &flags), 1);
    EXPECT_STREQ(from, "Joe Smith");  // 9 characters of the value
    EXPECT_STREQ(subject, "second subject");
    EXPECT_STREQ(date, "Mon, 1 Mar 1999");
}

// Reads the lines of a text with the line reader, as the scan does.
std::vector<std::string> read_lines(const std::string& text, uint16_t size) {
    TempDir dir;
    testsupport::write_file(dir.file("h"), text);
    FILE* f = std::fopen(dir.file("h").c_str(), "rb");
    std::vector<std::string> lines;
    // The fill keeps a missing terminator from passing unnoticed, as it would in a zeroed buffer.
    std::vector<char> out(size + 1u, 'X');
    for (;;) {
        const int32_t n = prune_read_header_line(f, out.data(), size);
        EXPECT_EQ(static_cast<size_t>(n), std::string(out.data()).size());
        // Length 0 stands for the blank line after the header as well as for the end of the file.
        if (n == 0) break;
        lines.emplace_back(out.data());
    }
    std::fclose(f);
    return lines;
}

TEST(ReadHeaderLine, ALineLongerThanTheAreaIsCutAndTheNextLineReadWhole) {
    const std::string long_value(600, 'v');
    // The line has 9 + 600 characters. The first 511 are kept, the name part and 502 of the v's;
    // the rest must be skipped, or it would come back as a line of its own.
    const auto lines = read_lines("Subject: " + long_value + "\r\nFrom: a\r\n\r\n", PRUNE_HEADER_LINE_SIZE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ("Subject: " + long_value).substr(0, 511));
    EXPECT_EQ(lines[1], "From: a");
}

TEST(ReadHeaderLine, FoldingJoinsLinesWithTheBlankOrTabInPlaceOfTheBreak) {
    // Whether a line goes on is known only from the first character of the next one. The B that
    // ends the folding must therefore still be there for the following call.
    const auto lines = read_lines("A: one\r\n two\r\n\tthree\r\nB: x", 64);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "A: one two\tthree");
    EXPECT_EQ(lines[1], "B: x");   // the end of the file ends the last line
}

TEST(ReadHeaderLine, TinyAreasStayTerminated) {
    EXPECT_EQ(read_lines("Abc: d\r\n\r\n", 1), std::vector<std::string>{});  // nothing fits: looks like the end
    EXPECT_EQ(read_lines("Abc: d\r\n\r\n", 3), std::vector<std::string>{"Ab"});
}

struct SplitCase {
    const char* line;
    const char* name;    // the line after the split (the name)
    const char* value;   // nullptr: not a field
};

// The first colon divides the line, so "A: b: c" keeps its second colon in the value. Blanks
// around the colon go and so does the line end, but trailing blanks of the value stay. A line that
// starts with a blank or tab is no field even if it has a colon.
TEST(SplitHeaderField, TakesNameAndValueApart) {
    const SplitCase cases[] = {
        {"Subject: hello\r\n", "Subject", "hello"},
        {"Subject \t:\t hello  ", "Subject", "hello  "},
        {"X-QZFLAGS:128", "X-QZFLAGS", "128"},
        {"Empty:", "Empty", ""},
        {"A: b: c", "A", "b: c"},
        {" folded: x", nullptr, nullptr},
        {"\tfolded: x", nullptr, nullptr},
        {"no colon", nullptr, nullptr},
        {"\r\n", nullptr, nullptr},
    };
    for (const SplitCase& c : cases) {
        // The split cuts the name off inside the line itself, so it needs a writable copy of the
        // literal.
        char line[64];
        std::snprintf(line, sizeof line, "%s", c.line);
        const char* value = prune_split_header_field(line);
        if (c.value == nullptr) {
            EXPECT_EQ(value, nullptr) << c.line;
        } else {
            ASSERT_NE(value, nullptr) << c.line;
            EXPECT_STREQ(line, c.name) << c.line;
            EXPECT_STREQ(value, c.value) << c.line;
        }
    }
}

}  // namespace
