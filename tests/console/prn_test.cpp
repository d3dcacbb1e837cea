// The printer layer: the byte stream of formatted output, page ends,
// attributes and the error box, written to a redirect file or a port.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "tests/support/test_support.h"
#include "console/prn.h"
#include "tests/console/controls_fixture.h"

namespace {

class Prn : public ConsoleTest {
protected:
    char* data = nullptr;
    size_t size = 0;
    FILE* out = nullptr;
    void SetUp() override {
        ConsoleTest::SetUp();
        prn_reset_all();
        out = open_memstream(&data, &size);
        prn_redirect(0, out);
    }
    void TearDown() override {
        prn_reset_all();
        if (out != nullptr) std::fclose(out);
        std::free(data);
    }
    std::string written() {
        std::fflush(out);
        return std::string(data, size);
    }
    PrinterState state() {
        PrinterState s;
        prn_set_state(&s, 0, nullptr);
        return s;
    }
};

TEST_F(Prn, PlainPageLayoutWithMarginsAndFormFeed) {
    PrinterState s = state();
    s.page_length = 64;
    s.top_margin = 3;
    s.bottom_margin = 3;
    s.left_margin = 4;
    std::snprintf(s.end_of_page, sizeof s.end_of_page, "\f");
    prn_set_state(nullptr, 0, &s);
    prn_job_start(0);
    EXPECT_EQ(written(), "   ");
    for (int line = 1; line <= 70; ++line) {
        prn_out(0, 'x');
        prn_out(0, '\n');
    }
    std::string text = written();
    // At the first character: three more blanks and two line feeds, then the text.
    EXPECT_EQ(text.substr(0, 9), "      \n\nx");
    size_t ff = text.find('\f');
    ASSERT_NE(ff, std::string::npos);
    std::string page = text.substr(0, ff);
    size_t lines = 0;
    for (size_t at = 0; (at = page.find("x\r\n   ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 58u);  // page lines 3 to 60
    // The second page starts again with the margin and the top lines.
    EXPECT_EQ(text.substr(ff, 9), "\f   \n\nx\r\n");
}

TEST_F(Prn, TabsBackspacesAndControlBytes) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"tab_at_column_1", "\t.", "       ."},
        {"tab_at_column_8", "1234567\t.", "1234567."},
        {"backspace_at_column_1", "\b.", "."},
        {"backspace_later", "ab\bc", "ab\bc"},
        {"codes_printed_when_disabled", std::string("a\1b", 3), std::string("a\1b", 3)},
        {"carriage_return", "ab\rc", "ab\rc"},
    };
    for (const Case& c : cases) {
        std::fclose(out);
        std::free(data);
        data = nullptr;
        out = open_memstream(&data, &size);
        prn_redirect(0, out);
        prn_job_start(0);
        for (char ch : c.in) prn_out(0, ch);
        EXPECT_EQ(written(), c.out) << c.name;
    }
}

TEST_F(Prn, AttributeCodesToggleOnAndOff) {
    PrinterState s = state();
    s.codes_enabled = 1;
    std::snprintf(s.attr_on[0], sizeof s.attr_on[0], "<B>");
    std::snprintf(s.attr_off[0], sizeof s.attr_off[0], "</B>");
    prn_set_state(nullptr, 0, &s);
    prn_job_start(0);
    for (char ch : std::string("a\1b\1c\2d")) prn_out(0, ch);
    EXPECT_EQ(written(), "a<B>b</B>cd");  // code 2 has no command: nothing
}

TEST_F(Prn, ContinuousOutputHasNoPageEnd) {
    PrinterState s = state();
    s.page_length = 3;
    prn_set_state(nullptr, 0, &s);
    prn_job_start(0);
    for (char ch : std::string("a\nb\nc\nd\n")) prn_out(0, ch);
    EXPECT_EQ(written(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(Prn, SetStateKeepsPositionCancelAndRedirect) {
    prn_job_start(0);
    prn_out(0, 'a');
    PrinterState s = state();
    s.redirect = nullptr;
    s.column = 40;
    s.raw = 1;
    prn_set_state(nullptr, 0, &s);
    PrinterState now = state();
    EXPECT_EQ(now.column, 2);
    EXPECT_EQ(now.redirect, out);
    EXPECT_EQ(now.raw, 1);
}

TEST_F(Prn, OffLinePortShowsTheErrorBoxAndEscCancelsTheJob) {
    // LPT2 has no printer setting: the port answers off line.
    unsetenv("NWLPT2");
    // A key already waiting when the box opens is discarded: the Esc comes after a pause.
    push_key('x');
    bios_headless_push_idle(1);
    push_key(KEY_ESC);
    prn_job_start(1);
    EXPECT_EQ(prn_is_cancelled(1), 0);
    prn_out(1, 'a');
    EXPECT_EQ(prn_is_cancelled(1), 1);
    prn_out(1, 'b');  // no box any more: the job is cancelled
    EXPECT_EQ(bios_headless_queued(), 0u);
    prn_job_start(1);
    EXPECT_EQ(prn_is_cancelled(1), 0);
}

TEST_F(Prn, ErrorBoxNamesThePortAndTheReason) {
    struct Case {
        uint8_t status;
        const char* reason;
    };
    const Case cases[] = {{0x81, "off line"}, {0x21, "out of paper"}, {0x09, "confused"}};
    for (const Case& c : cases) {
        EXPECT_THROW(prn_error_box(1, c.status), BiosKeysDry);
        EXPECT_GE(find_row("The printer on LPT2: is"), 0);
        EXPECT_GE(find_row(c.reason), 0) << c.reason;
        EXPECT_GE(find_row(" Printer error "), 0);
        win_close_all();
    }
}

TEST_F(Prn, PortWithAPrinterFileReceivesTheBytes) {
    testsupport::TempDir dir;
    std::string file = dir.file("lpt3.out");
    setenv("NWLPT3", file.c_str(), 1);
    prn_job_start(2);
    prn_out(2, 'h');
    prn_out(2, 'i');
    prn_out(2, '\n');
    bios_printer_close_all();
    unsetenv("NWLPT3");
    EXPECT_EQ(testsupport::read_file(file), "hi\r\n");
}

// A job that went out whole to a printer program that then failed did not
// print: its end shows the printer error box, which a key closes. A program
// that ends with 0 printed: no box. A job cancelled in the box gets no more.
TEST_F(Prn, AFailedPrinterProgramShowsTheErrorBoxAtTheJobsEnd) {
    testsupport::TempDir dir;
    const std::string script = dir.file("printer.sh");
    testsupport::write_file(script, "#!/bin/sh\ncat > /dev/null\nexit \"$1\"\n");
    chmod(script.c_str(), 0755);
    auto job = [&](const std::string& setting) {
        setenv("NWLPT2", setting.c_str(), 1);
        prn_job_start(1);
        prn_out(1, 'a');
        prn_out(1, '\n');
    };
    job("|" + script + " 0");
    prn_job_end(1);  // no keys queued: a box would wait for one and throw
    EXPECT_EQ(find_row(" Printer error "), -1);

    job("|" + script + " 1");
    EXPECT_THROW(prn_job_end(1), BiosKeysDry);
    EXPECT_GE(find_row(" Printer error "), 0);
    EXPECT_GE(find_row("The printer on LPT2: is"), 0);
    win_close_all();

    job("|" + script + " 1");
    bios_headless_push_idle(1);
    push_key('x');
    prn_job_end(1);
    EXPECT_EQ(bios_headless_queued(), 0u);
    EXPECT_EQ(find_row(" Printer error "), -1);

    // A program that cannot start: the box at the first byte, Esc cancels, and that is all.
    bios_headless_push_idle(1);
    push_key(KEY_ESC);
    job("|" + dir.file("no-such-program"));
    EXPECT_EQ(prn_is_cancelled(1), 1);
    prn_job_end(1);
    EXPECT_EQ(find_row(" Printer error "), -1);
    unsetenv("NWLPT2");
}

TEST_F(Prn, MotionCommandsAndInvalidPorts) {
    PrinterState s = state();
    std::snprintf(s.motion_prefix, sizeof s.motion_prefix, "<M");
    std::snprintf(s.motion_suffix, sizeof s.motion_suffix, ">");
    s.left_margin = 10;
    s.motion_max = 40;
    prn_set_state(nullptr, 0, &s);
    prn_goto_column(0, 9);  // (10 + 0) * 9 / 10 = 9
    prn_goto_column(0, 50); // 50: pieces of 40 and 10
    EXPECT_EQ(written(), "<M9><M40><M10>");
    EXPECT_EQ(prn_get_column(0), 50);
    EXPECT_EQ(prn_motion_divisor(0, 0), 10);
    EXPECT_EQ(prn_motion_divisor(0, 5), 10);
    EXPECT_EQ(prn_motion_divisor(0, 0), 5);
    prn_out(7, 'x');
    prn_putc(-1, 'x');
    EXPECT_EQ(prn_get_line(3), 0);
}

}  // namespace
