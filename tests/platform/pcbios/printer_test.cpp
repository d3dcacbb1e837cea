// The printer ports: files, printer programs started without a shell, and
// the status bits of a port with no printer.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pcbios/bios.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::TempDir;

class Printer : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        bios_printer_close_all();
        unsetenv("NWLPT1");
        unsetenv("NWLPT2");
        unsetenv("NWLPT3");
    }
    static uint8_t print(int port, const std::string& text) {
        uint8_t status = 0;
        for (char c : text) status = bios_printer_print(port, static_cast<uint8_t>(c));
        return status;
    }
    TempDir dir;
};

TEST_F(Printer, PortWithoutPrinterIsOffLineWithTimeOut) {
    for (int port : {0, 1, 2, 3, -1, 100}) {
        uint8_t status = bios_printer_print(port, 'x');
        EXPECT_EQ(status & BIOS_PRN_TIMEOUT, BIOS_PRN_TIMEOUT) << port;
        EXPECT_EQ(status & BIOS_PRN_NOT_BUSY, BIOS_PRN_NOT_BUSY) << port;
        EXPECT_EQ(bios_printer_status(port) & BIOS_PRN_TIMEOUT, BIOS_PRN_TIMEOUT) << port;
    }
}

TEST_F(Printer, FileIsAppendedTo) {
    std::string path = dir.file("lpt1.txt");
    testsupport::write_file(path, "before\n");
    setenv("NWLPT1", path.c_str(), 1);
    EXPECT_EQ(bios_printer_init(0) & BIOS_PRN_TIMEOUT, 0);
    EXPECT_EQ(print(0, "line\r\n\f"), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    bios_printer_close_all();
    EXPECT_EQ(testsupport::read_file(path), "before\nline\r\n\f");
}

TEST_F(Printer, ProgramReadsTheBytes) {
    std::string path = dir.file("lpt2.out");
    setenv("NWLPT2", ("|dd of=" + path + " status=none").c_str(), 1);
    EXPECT_EQ(print(1, "page one\n\f"), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    bios_printer_close_all();  // waits for the program
    EXPECT_EQ(testsupport::read_file(path), "page one\n\f");
}

// A printer program that keeps each run's input in a file of its own: job1, job2, ...
std::string job_program(const TempDir& dir) {
    std::string script = dir.file("printer.sh");
    testsupport::write_file(script,
                            "#!/bin/sh\nn=1\nwhile [ -e \"$1/job$n\" ]; do n=$((n+1)); done\nexec cat > \"$1/job$n\"\n");
    chmod(script.c_str(), 0755);
    return "|" + script + " " + dir.path();
}

TEST_F(Printer, ProgramRunsOncePerJobAndHasTheJobWhenItEnds) {
    setenv("NWLPT1", job_program(dir).c_str(), 1);
    EXPECT_EQ(print(0, "first job\n\f"), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    bios_printer_end_job(0);
    EXPECT_EQ(testsupport::read_file(dir.file("job1")), "first job\n\f");
    print(0, "second job\n");
    bios_printer_end_job(0);
    EXPECT_EQ(testsupport::read_file(dir.file("job2")), "second job\n");
    bios_printer_end_job(0);  // a job without bytes starts no program
    EXPECT_FALSE(testsupport::file_exists(dir.file("job3")));
}

// Whether the process whose /proc status line "SigIgn:\t<hex>" is given
// ignores SIGPIPE.
bool ignores_sigpipe(const std::string& line) {
    const std::string prefix = "SigIgn:\t";
    if (line.compare(0, prefix.size(), prefix) != 0) return true;
    const unsigned long long mask = std::stoull(line.substr(prefix.size()), nullptr, 16);
    return (mask >> (SIGPIPE - 1)) & 1;
}

TEST_F(Printer, EveryJobsProgramStartsWithSigpipeHandledByDefault) {
    // The port ignores SIGPIPE for itself once a program runs; the programs
    // of later jobs must not inherit that.
    std::string script = dir.file("printer.sh");
    testsupport::write_file(script,
                            "#!/bin/sh\nn=1\nwhile [ -e \"$1/sig$n\" ]; do n=$((n+1)); done\n"
                            "grep ^SigIgn /proc/self/status > \"$1/sig$n\"\nexec cat > /dev/null\n");
    chmod(script.c_str(), 0755);
    setenv("NWLPT1", ("|" + script + " " + dir.path()).c_str(), 1);
    for (int job = 1; job <= 2; ++job) {
        print(0, "job\n");
        bios_printer_end_job(0);
        const std::string line = testsupport::read_file(dir.file("sig" + std::to_string(job)));
        EXPECT_FALSE(ignores_sigpipe(line)) << "job " << job << ": " << line;
    }
}

TEST_F(Printer, FileIsClosedAtTheEndOfEachJob) {
    std::string path = dir.file("lpt3.txt");
    setenv("NWLPT3", path.c_str(), 1);
    print(2, "one\n");
    bios_printer_end_job(2);
    EXPECT_EQ(testsupport::read_file(path), "one\n");
    print(2, "two");  // no line end, so nothing is flushed before the job ends
    bios_printer_end_job(2);
    EXPECT_EQ(testsupport::read_file(path), "one\ntwo");
}

TEST_F(Printer, ProgramWordsAreNotShellSyntax) {
    std::string marker = dir.file("marker");
    setenv("NWLPT3", ("|true ; touch " + marker).c_str(), 1);
    print(2, "x\n");
    bios_printer_close_all();
    EXPECT_FALSE(testsupport::file_exists(marker));
}

TEST_F(Printer, MissingProgramOrUnwritableFileReportsAnError) {
    setenv("NWLPT1", "|/nonexistent/printer-program", 1);
    uint8_t status = bios_printer_print(0, 'x');
    EXPECT_EQ(status & (BIOS_PRN_TIMEOUT | BIOS_PRN_IO_ERROR), BIOS_PRN_TIMEOUT | BIOS_PRN_IO_ERROR);
    setenv("NWLPT2", dir.file("no/such/dir/out").c_str(), 1);
    status = bios_printer_print(1, 'x');
    EXPECT_EQ(status & BIOS_PRN_TIMEOUT, BIOS_PRN_TIMEOUT);
}

// A FIFO that nobody reads is a printer that does not answer: off line at
// once, never a wait, and printed to once a reader comes. A read-only file
// is never written, not even by the superuser: the job fails.
TEST_F(Printer, UnreadFifoIsOffLineAndReadOnlyFileFails) {
    const std::string fifo = dir.file("lpt1.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("NWLPT1", fifo.c_str(), 1);
    uint8_t status = bios_printer_print(0, 'x');
    EXPECT_EQ(status, BIOS_PRN_NOT_BUSY | BIOS_PRN_TIMEOUT);
    EXPECT_EQ(bios_printer_status(0), BIOS_PRN_NOT_BUSY | BIOS_PRN_TIMEOUT);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(print(0, "job\n"), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    char bytes[8] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 4);
    EXPECT_STREQ(bytes, "job\n");
    bios_printer_close_all();
    close(reader);

    const std::string kept = dir.file("lpt2.txt");
    testsupport::write_file(kept, "kept");
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    setenv("NWLPT2", kept.c_str(), 1);
    status = print(1, "job\n");
    EXPECT_EQ(status & (BIOS_PRN_TIMEOUT | BIOS_PRN_IO_ERROR), BIOS_PRN_TIMEOUT | BIOS_PRN_IO_ERROR);
    bios_printer_close_all();
    EXPECT_EQ(testsupport::read_file(kept), "kept");
}

// A printer program that ends as its second argument says: a status, or
// "signal" (killed by SIGKILL). With "read" first it reads the job to
// DIR/job; with "unread" it leaves the job in its pipe and waits for the
// file DIR/gate, so that it runs while the job is written.
std::string ending_program(const TempDir& dir, const std::string& input, const std::string& end) {
    const std::string script = dir.file("ending.sh");
    testsupport::write_file(script,
                            "#!/bin/sh\n"
                            "if [ \"$1\" = read ]; then cat > \"$3/job\";\n"
                            "else while [ ! -e \"$3/gate\" ]; do sleep 0.01; done; fi\n"
                            "if [ \"$2\" = signal ]; then kill -KILL $$; fi\n"
                            "exit \"$2\"\n");
    chmod(script.c_str(), 0755);
    return "|" + script + " " + input + " " + end + " " + dir.path();
}

// A job whose printer program ends with a status other than 0, or by a
// signal, did not print: the end of the job says so with time-out and I/O
// error; one whose program ends with 0 printed. The job's bytes are written
// without a failure either way, also when the program reads none of them.
TEST_F(Printer, EndOfAJobTellsWhetherItsProgramPrinted) {
    struct Case {
        const char* input;
        const char* end;
        bool sigchld_ignored;  // a parent may start us so
        bool printed;
    };
    const Case cases[] = {
        {"read", "0", false, true},   {"read", "1", false, false},   {"read", "signal", false, false},
        {"unread", "0", false, true}, {"unread", "1", false, false}, {"unread", "signal", false, false},
        {"read", "0", true, true},    {"read", "3", true, false},
    };
    const uint8_t ready = BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED;
    const uint8_t failed = BIOS_PRN_NOT_BUSY | BIOS_PRN_IO_ERROR | BIOS_PRN_TIMEOUT;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.end + (c.sigchld_ignored ? " SIGCHLD ignored" : ""));
        TempDir job_dir;
        setenv("NWLPT1", ending_program(job_dir, c.input, c.end).c_str(), 1);
        if (c.sigchld_ignored) std::signal(SIGCHLD, SIG_IGN);
        EXPECT_EQ(print(0, "line one\nline two\n\f"), ready);
        testsupport::write_file(job_dir.file("gate"), "");
        EXPECT_EQ(bios_printer_end_job(0), c.printed ? ready : failed);
        std::signal(SIGCHLD, SIG_DFL);
        if (std::string(c.input) == "read") {
            EXPECT_EQ(testsupport::read_file(job_dir.file("job")), "line one\nline two\n\f");
        }
        // The next job starts afresh.
        EXPECT_EQ(bios_printer_status(0), ready);
    }
}

// Bytes still waiting at the job's end that cannot be written: the job did not print.
TEST_F(Printer, LastBytesThatCannotBeWrittenFailTheJob) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    setenv("NWLPT1", "/dev/full", 1);
    EXPECT_EQ(print(0, "no line end"), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    EXPECT_EQ(bios_printer_end_job(0), BIOS_PRN_NOT_BUSY | BIOS_PRN_IO_ERROR | BIOS_PRN_TIMEOUT);
    std::string path = dir.file("lpt1.txt");
    setenv("NWLPT1", path.c_str(), 1);
    print(0, "no line end");
    EXPECT_EQ(bios_printer_end_job(0), BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED);
    unsetenv("NWLPT1");
    EXPECT_EQ(bios_printer_end_job(0) & BIOS_PRN_TIMEOUT, BIOS_PRN_TIMEOUT);  // no printer: off line
}

}  // namespace
