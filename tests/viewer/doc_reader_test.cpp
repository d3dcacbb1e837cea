// The attached document reader: finding the document behind the load
// image, the header, records and texts, group lookup and the topic search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/viewer/doc_builder.h"
#include "viewer/doc_reader.h"

using testsupport::TempDir;
using testsupport::write_file;

namespace {

// Drives the document reader through real files: a load image from doc_image, usually followed by
// a document from doc_data, is written to a scratch directory and opened with view_open_data. The
// reader keeps the open file, header, topic count, search position and failure code in globals,
// which the tests inspect directly. A file must be open before records are read, and a text is
// loaded from a record read before. Because that state outlives a test, the fixture closes the
// file and resets the search position after each one.
class DocReader : public ::testing::Test {
protected:
    TempDir dir;

    // Runs before dir is destroyed, so the program file is closed by the time its directory is
    // removed; Windows does not normally delete an open file.
    void TearDown() override {
        view_close_data();
        view_search_pos = -1;
    }

    // Writes a program file and opens it; returns what view_open_data gave.
    int16_t open(const std::string& bytes) {
        write_file(dir.file("LVXVIEW.EXE"), bytes);
        return view_open_data(dir.file("LVXVIEW.EXE").c_str());
    }

    std::string loaded_text(const TopicRecord& r) {
        // The text is heap memory that the caller frees. "<null>" keeps a failed load apart from
        // an empty text.
        char* t = view_load_text(&r);
        std::string s = t ? t : "<null>";
        std::free(t);
        return s;
    }

    // Titles of the hits of repeated searches, "-" for a miss.
    std::vector<std::string> search_run(const char* pattern, int times) {
        std::vector<std::string> out;
        for (int i = 0; i < times; ++i) {
            TopicRecord r{};
            // The last argument is 1 on the first call, which starts from the top; the later calls
            // pass 0 and go on from view_search_pos.
            out.push_back(view_search_topics(pattern, &r, i == 0) ? r.title : "-");
        }
        return out;
    }
};

struct ImageCase {
    const char* name;
    uint32_t image_size;
};

// A DOS program header gives its size in 512-byte pages plus the bytes used in the last one. 1000
// is one full page and 488 bytes, 1024 is exactly two pages, and 100 does not fill the first.
const ImageCase IMAGES[] = {
    {"partial_last_page", 1000},
    {"full_last_page", 1024},
    {"one_short_page", 100},
};

class DocImage : public DocReader, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DocImage, FindsTheDocumentBehindTheImage) {
    const uint32_t size = GetParam().image_size;
    ASSERT_EQ(open(doc_image(size) + doc_data("My Readme", {{"Intro", "hello\n", 0, 0, TOPIC_CAN_PRINT, 6}}, 0, 7)), 1);
    // The document begins directly behind the image, so its base equals the image size.
    EXPECT_EQ(view_data_base, static_cast<int32_t>(size));
    EXPECT_STREQ(view_doc_header.title, "My Readme");
    EXPECT_EQ(view_topic_count, 1);
    EXPECT_EQ(view_doc_header.status_group, 7);
    TopicRecord r{};
    ASSERT_EQ(view_read_topic(0, &r), 1);
    EXPECT_STREQ(r.title, "Intro");
    EXPECT_EQ(r.flags, TOPIC_CAN_PRINT);
    EXPECT_EQ(r.text_width, 6);
    EXPECT_EQ(r.text_length, 6);
    EXPECT_EQ(loaded_text(r), "hello\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, DocImage, ::testing::ValuesIn(IMAGES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocReader, NothingAttachedPrintsTheMessage) {
    write_file(dir.file("LVXVIEW.EXE"), doc_image(1000));
    testing::internal::CaptureStdout();
    EXPECT_EQ(view_open_data(dir.file("LVXVIEW.EXE").c_str()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, 1), "\n");
    EXPECT_NE(out.find("Lumvex Readme Compiler"), std::string::npos);
    EXPECT_NE(out.find("Readme error: no attached data.\n"), std::string::npos);
    EXPECT_EQ(view_data_file, nullptr);
}

// The boundary is 16 bytes behind the image: 16 count as a document whose header is cut short,
// which fails without a message, while 15 count as nothing attached.
TEST_F(DocReader, ShortHeaderFailsQuietly) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(open(doc_image(1000) + std::string(16, 'x')), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(open(doc_image(1000) + std::string(15, 'x')), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no attached data"), std::string::npos);
}

TEST_F(DocReader, MissingOrTinyProgramFile) {
    EXPECT_EQ(view_open_data(dir.file("NONE.EXE").c_str()), 0);
    // The capture just keeps the reader's message out of the test's output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(open("MZ"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(view_data_file, nullptr);
}

TEST_F(DocReader, OnlyADosProgramCarriesADocumentAndTheFailureIsNamed) {
    const std::string document = doc_data("My Readme", {{"Intro", "hello\n", 0, 0, 0, 6}});
    struct Case {
        const char* name;
        std::string bytes;
        int16_t result;
        int16_t failure;
        bool message;
    };
    std::string elf = doc_image(1000) + document;
    // Only the two signature bytes change and the document behind them stays whole, so the
    // signature alone decides. The literal is split because E is a hex digit and would otherwise
    // join the \x7f escape.
    elf.replace(0, 2, "\x7f" "E");
    std::string zm = doc_image(1000) + document;
    zm.replace(0, 2, "ZM");
    const Case cases[] = {
        {"dos_program", doc_image(1000) + document, 1, 0, false},
        {"zm_signature", zm, 1, 0, false},
        {"no_signature", elf, 0, VIEW_OPEN_NO_DATA, true},
        {"nothing_attached", doc_image(1000), 0, VIEW_OPEN_NO_DATA, true},
        {"short_header", doc_image(1000) + std::string(16, 'x'), 0, VIEW_OPEN_SHORT_HEADER, false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(open(c.bytes), c.result) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(view_open_failure, c.failure) << c.name;
        EXPECT_EQ(out.find("Readme error: no attached data.\n") != std::string::npos, c.message) << c.name;
    }
    // A missing file has no bytes to write, so it cannot be a row of the table.
    EXPECT_EQ(view_open_data(dir.file("NONE.EXE").c_str()), 0);
    EXPECT_EQ(view_open_failure, VIEW_OPEN_NO_FILE);
}

TEST_F(DocReader, FindTopicTakesTheFirstOfAGroup) {
    ASSERT_EQ(open(doc_image(600) + doc_data("T", {{"Menu", "", 0, 5},
                                                   {"First", "one\n", 5},
                                                   {"Second", "two\n", 5},
                                                   {"Empty", "", 6}})),
              1);
    TopicRecord r{};
    // Two topics belong to group 5; the one that stands first in the table is returned.
    char* t = view_find_topic(5, &r);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "one\n");
    EXPECT_STREQ(r.title, "First");
    std::free(t);
    t = view_find_topic(6, &r);  // a leaf with no text loads as an empty string
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "");
    std::free(t);
    EXPECT_EQ(view_find_topic(9, &r), nullptr);
    // The scan reads into the caller's record, so after a miss r holds the last topic looked at,
    // not what it held before.
    EXPECT_STREQ(r.title, "Empty");
}

TEST_F(DocReader, TopicSearchVisitsEveryHitOnceThenStartsAgain) {
    ASSERT_EQ(open(doc_image(600) + doc_data("T", {{"Setup", "install the mail\n"},
                                                   {"Mail menu", "", 0, 3},
                                                   {"Other", "nothing here\n", 3},
                                                   {"MAIL rules", "rules\n", 3},
                                                   {"Last", "Send Mail now\n", 3}})),
              1);
    // "Setup" and "Last" match in their text, "MAIL rules" in its title. "Mail menu" is passed
    // over although its title matches: it has no text and leads to group 3. The miss in fourth
    // place resets the position, so the fifth call finds "Setup" again without being told to
    // restart.
    EXPECT_EQ(search_run("mail", 5),
              (std::vector<std::string>{"Setup", "MAIL rules", "Last", "-", "Setup"}));
    // A new pattern restarts; an empty one changes nothing.
    TopicRecord r{};
    ASSERT_EQ(view_search_topics("rules", &r, 1), 1);
    // The position is the zero-based index of the hit: "MAIL rules" is topic 3.
    EXPECT_EQ(view_search_pos, 3);
    EXPECT_EQ(view_search_topics("", &r, 1), 0);
    EXPECT_EQ(view_search_pos, 3);
}

TEST_F(DocReader, SearchMatchesRawBytesDisplayCodesIncluded) {
    // In A a \x01 byte stands between "W" and "ord", so "word" is not found there and B is the
    // first hit. The second search shows that such a byte can be part of the pattern, with the
    // letters still matched in either case.
    ASSERT_EQ(open(doc_image(600) + doc_data("T", {{"A", "the \x01W\x01ord\n"}, {"B", "a \x01" "bright\x01 word\n"}})), 1);
    TopicRecord r{};
    ASSERT_EQ(view_search_topics("word", &r, 1), 1);
    EXPECT_STREQ(r.title, "B");
    EXPECT_EQ(view_search_topics("\x01" "BRIGHT", &r, 1), 1);
}

TEST_F(DocReader, DamagedRecordsStayInsideTheirBuffers) {
    // The offsets below follow the file layout: records start at 132 and take 76 bytes, so the
    // second begins at 208 with its text_offset. A record's title fills its bytes 22 to 75.
    std::string data = doc_data("T", {{"Past the end", "abcdef"}, {"Before the file", "xyz"}});
    doc_put16(data, 132 + 4, 60000);         // text_length beyond the end of the file
    doc_put32(data, 132 + 76, -100000);      // text_offset before the file
    data.replace(60, 62, std::string(62, 'T'));          // title without its NUL
    data.replace(132 + 22, 54, std::string(54, 'R'));    // record title without its NUL
    ASSERT_EQ(open(doc_image(600) + data), 1);
    // The title field has 62 bytes and no NUL among them; the last is given up for one, leaving
    // 61. The 54-byte record title likewise gives 53.
    EXPECT_EQ(std::string(view_doc_header.title).size(), 61u);
    TopicRecord r{};
    ASSERT_EQ(view_read_topic(0, &r), 1);
    EXPECT_EQ(std::string(r.title).size(), 53u);
    // 60000 bytes are asked for, but only 9 follow the start of this text, so the load runs on
    // through the second topic's "xyz" and stops at the end of the file.
    EXPECT_EQ(loaded_text(r), "abcdefxyz");  // what the file holds, no more
    ASSERT_EQ(view_read_topic(1, &r), 1);
    // An offset before the file gives an empty string, not null.
    EXPECT_EQ(loaded_text(r), "");
    EXPECT_EQ(view_read_topic(2, &r), 0);
    EXPECT_EQ(view_read_topic(-1, &r), 0);
}

TEST_F(DocReader, TableLongerThanTheFileEndsScans) {
    std::string data = doc_data("T", {{"Only", "x\n"}});
    // Overwrites the topic count, which claims 30000 records where the file holds one. Both scans
    // must end at the first record that cannot be read, and the failed search leaves the position
    // at -1.
    doc_put16(data, 122, 30000);
    ASSERT_EQ(open(doc_image(600) + data), 1);
    TopicRecord r{};
    EXPECT_EQ(view_find_topic(42, &r), nullptr);
    EXPECT_EQ(view_search_topics("zzz", &r, 1), 0);
    EXPECT_EQ(view_search_pos, -1);
}

}  // namespace
