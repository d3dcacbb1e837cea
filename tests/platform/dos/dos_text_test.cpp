// DOS text-mode streams: CR LF written for LF, CR LF read as LF, a Ctrl-Z
// that ends the file dropped; binary streams untouched.
#include "dos_test_env.h"

#include <string>

namespace {

// Compares what a stream from dos_fopen reads or writes with the raw bytes of the same file, which
// the plain test helpers reach under its host path. The fixture makes the directory that the UNC
// names of volume SYS on SRV1 lead to.
class DosText : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS");
    }
    // A failed open is recorded as a failure and gives an empty text: a fatal assertion cannot
    // stand in a function that returns a value.
    std::string read_all_text(const char* path) {
        FILE* f = dos_fopen(path, "r");
        EXPECT_NE(f, nullptr);
        if (!f) return {};
        std::string out;
        // An int, so that the byte 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
        std::fclose(f);
        return out;
    }
};

TEST_F(DosText, WritesCrLfAndBinaryWritesBytes) {
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\QZXF.INI", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("[General]\nKey=Y\n", f);
    // The close writes out the stream's buffer; before it the file on disk may still lack the
    // text.
    std::fclose(f);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/QZXF.INI")), "[General]\r\nKey=Y\r\n");
    // Appending must translate the new line and leave the old ones alone: translating those again
    // would give CR CR LF.
    f = dos_fopen("\\\\SRV1\\SYS\\QZXF.INI", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("More=N\n", f);
    std::fclose(f);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/QZXF.INI")), "[General]\r\nKey=Y\r\nMore=N\r\n");
    f = dos_fopen("\\\\SRV1\\SYS\\BIN.DAT", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb\n", f);
    std::fclose(f);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/BIN.DAT")), "a\nb\n");
}

TEST_F(DosText, ReadsCrLfLoneCrAndCtrlZ) {
    // The literals are split after \x1a because a hex escape takes in all hex digits that follow,
    // and b is one.
    struct Case {
        std::string raw;
        std::string text;
    } const cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb", "a\nb"},
        {"a\rb\r", "a\rb\r"},                 // a CR without LF is kept
        {"end\r\n\x1a", "end\n"},             // the Ctrl-Z that ends the file goes
#ifdef _WIN32
        {"a\x1a" "b\r\n", "a"},                 // the Windows run time ends text at any Ctrl-Z
#else
        {"a\x1a" "b\r\n", "a\x1a" "b\n"},     // inside the text it is a byte
#endif
        {"\r\r\n", "\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        testsupport::write_file(host("volumes/SRV1/SYS/IN.TXT"), c.raw);
        EXPECT_EQ(read_all_text("\\\\SRV1\\SYS\\IN.TXT"), c.text);
    }
}

TEST_F(DosText, CrLfAcrossTheReadBufferBoundary) {
    std::string raw, text;
    // 3000 lines of 4 bytes make 12000 raw bytes before the Ctrl-Z, and read as 9000 characters.
    for (int i = 0; i < 3000; ++i) {
        raw += "ab\r\n";
        text += "ab\n";
    }
    raw += "\x1a";
    testsupport::write_file(host("volumes/SRV1/SYS/BIG.TXT"), raw);
    EXPECT_EQ(read_all_text("\\\\SRV1\\SYS\\BIG.TXT"), text);
}

TEST_F(DosText, SeeksAndLengthsUseFileOffsets) {
    testsupport::write_file(host("volumes/SRV1/SYS/S.TXT"), "one\r\ntwo\r\n");
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\S.TXT", "r");
    ASSERT_NE(f, nullptr);
    // Two lines of 5 raw bytes are 10, though a reader gets only 8 characters; the position at the
    // end must agree with this length.
    EXPECT_EQ(dos_stream_length(f), 10);
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 10);
    std::rewind(f);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    std::fclose(f);
}

TEST_F(DosText, OpenFailures) {
    EXPECT_EQ(dos_fopen("\\\\SRV1\\SYS\\MISSING.TXT", "r"), nullptr);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_NOT_FOUND);
    // A directory is refused with another error than a missing name.
    EXPECT_EQ(dos_fopen("\\\\SRV1\\SYS", "r"), nullptr);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(dos_fopen("\\\\SRV1\\SYS\\X.TXT", "q"), nullptr);
}

}  // namespace
