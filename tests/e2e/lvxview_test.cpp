// lvxview on a real terminal: run in tmux with a document attached behind a
// DOS program file, driven by keys as a user drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "tests/console/tmux_session.h"
#include "tests/support/test_support.h"
#include "tests/viewer/doc_builder.h"

namespace {

using testsupport::file_exists;
using testsupport::read_file;

std::string program_file() {
    std::vector<DocTopic> topics;
    topics.push_back({"Installing", "Run the installer.\nThen restart the server.\n", 0, 0, 0x07, 25});
    topics.push_back({"Release notes", "Fixed the mailbox maker.\n", 0, 0, 0, 26});
    topics.push_back({"Status", "Esc leaves the guide\n", 91, 0, 0, 21});
    return doc_image(1536) + doc_data("Mail Tools Guide", topics, 0, 91);
}


// The pane's lines joined by blanks: a text that the terminal wrapped is found whole.
std::string joined(const std::string& capture) {
    std::string all;
    for (const std::string& line : tmux_lines_of(capture)) all += line + " ";
    return all;
}

// A viewer run in tmux from a directory holding README.EXE. The shell notes
// the viewer's process id and exit status, and the terminal modes after it,
// then stays, so that the pane can be read after the viewer ended. The
// status file is written last, beside its name and renamed: once it is
// there, it and the modes are whole.
class LvxviewRun {
public:
    LvxviewRun() { testsupport::write_file(readme, program_file()); }

    // env: settings before the command; viewer: the command from the directory.
    bool start(const std::string& env, const std::string& viewer = "", int columns = 80, int rows = 25) {
        const std::string command = viewer.empty() ? "'" + testsupport::bin_path("lvxview") + "' README.EXE" : viewer;
        auto started = tmux.start("cd '" + dir.path() + "' && export LANG=C.UTF-8 LC_ALL=C.UTF-8 " + env +
                                      " && sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " + command +
                                      "; echo $? > status.new; stty -a > stty; mv status.new status; exec sleep 600",
                                  columns, rows);
        return started.exit_code == 0;
    }

    bool ended() { return testsupport::wait_until([&] { return file_exists(dir.file("status")); }, TMUX_WAIT_LIMIT); }
    std::string status() { return read_file(dir.file("status")); }
    int pid() { return std::stoi(read_file(dir.file("pid"))); }

    // Shows the menu's first entry ("Release notes").
    bool open_first_entry() {
        if (!tmux.wait_for("Release notes", 6)) return false;
        tmux.send("Enter");
        return tmux.wait_for("Then restart the server.");
    }
    // Prints the entry shown to LPT1 as plain text: F10, Print entry, Enter on both fields.
    bool print_entry() {
        tmux.send("F10");
        if (!tmux.wait_for("Print entry")) return false;
        tmux.send("p");
        if (!tmux.wait_for("Print Settings")) return false;
        tmux.send("Enter");
        tmux.send("Enter");
        return true;
    }

    // The terminal is the shell's again: normal screen, line editing and echo on.
    void expect_terminal_given_back() {
        EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0");
        const std::string modes = read_file(dir.file("stty"));
        EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
        EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
        EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
    }

    testsupport::TempDir dir;
    std::string readme = dir.file("README.EXE");
    TmuxSession tmux{"lvx"};
};

TEST(Lvxview, ShowsMenusAndTopicsSavesATopicAndEnds) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    TmuxSession& tmux = lvx.tmux;
    const std::string saved = lvx.dir.file("TOPIC.TXT");
    // The program file with the document is named on the command line.
    ASSERT_TRUE(lvx.start(""));
    ASSERT_TRUE(tmux.wait_for("Mail Tools Guide", 0)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Topics", 4)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Installing", 5)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Esc leaves the guide", 24)) << tmux.capture();

    // The About box: every line within its frame.
    tmux.send("M-a");
    ASSERT_TRUE(tmux.wait_for("About this Guide", 7)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Ask your network administrator", 13)) << tmux.capture();
    for (int row = 8; row <= 14; ++row) {
        std::string line = tmux_lines_of(tmux.capture())[row];
        size_t left = line.find("│");
        ASSERT_NE(left, std::string::npos) << row << "\n" << tmux.capture();
        EXPECT_NE(line.find("│", left + 1), std::string::npos) << row << "\n" << tmux.capture();
    }
    tmux.send("Escape");

    tmux.send("Enter");
    ASSERT_TRUE(tmux.wait_for("Then restart the server.")) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Line 1 of 3")) << tmux.capture();

    // Options menu, Save entry, a file name.
    tmux.send("F10");
    ASSERT_TRUE(tmux.wait_for("Save entry")) << tmux.capture();
    tmux.send("s");
    ASSERT_TRUE(tmux.wait_for("Save as what file?")) << tmux.capture();
    tmux.send_literal("TOPIC.TXT");
    tmux.send("Enter");
    const std::string topic = "Run the installer.\r\nThen restart the server.\r\n\r\n";
    testsupport::wait_until([&] { return read_file(saved) == topic; }, TMUX_WAIT_LIMIT);
    EXPECT_EQ(read_file(saved), topic);

    // Esc closes the topic, Esc leaves the menu and the program.
    tmux.send("Escape");
    ASSERT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
    lvx.expect_terminal_given_back();
}

TEST(Lvxview, StartedAsTheProgramFileItReadsItsOwnDocument) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    ASSERT_TRUE(lvx.start("", "bash -c \"exec -a README.EXE '" + testsupport::bin_path("lvxview") + "'\""));
    ASSERT_TRUE(lvx.tmux.wait_for("Mail Tools Guide", 0)) << lvx.tmux.capture();
    lvx.tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << lvx.tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
}

TEST(Lvxview, WithoutADocumentPrintsTheMessageAndFails) {
    testsupport::TempDir dir;
    const std::string bare = dir.file("BARE.EXE");
    testsupport::write_file(bare, doc_image(1024));
    const std::string lvxview = testsupport::bin_path("lvxview");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"named_file", {lvxview, bare}},
        {"own_file", {"/bin/bash", "-c", "exec -a \"$0\" \"$1\"", bare, lvxview}},
        {"not_a_dos_program", {lvxview, lvxview}},
    };
    for (const Case& c : cases) {
        testsupport::RunResult result = testsupport::run_program(c.argv);
        EXPECT_EQ(result.exit_code, 1) << c.name;
        EXPECT_NE(result.out.find("Lumvex Readme Compiler"), std::string::npos) << c.name;
        EXPECT_NE(result.out.find("Readme error: no attached data.\n"), std::string::npos) << c.name;
    }
    testsupport::RunResult missing = testsupport::run_program({lvxview, dir.file("NONE.EXE")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "Readme error: cannot open " + dir.file("NONE.EXE") + ".\n");
}

TEST(Lvxview, EndOfInputEndsTheProgramAndGivesTheTerminalBack) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    const std::string lvxview = "'" + testsupport::bin_path("lvxview") + "'";
    for (const std::string& viewer : {lvxview + " README.EXE </dev/null", "true | " + lvxview + " README.EXE"}) {
        LvxviewRun lvx;
        ASSERT_TRUE(lvx.start("", viewer));
        ASSERT_TRUE(lvx.ended()) << viewer << "\n" << lvx.tmux.capture();
        EXPECT_EQ(lvx.status(), "1\n") << viewer;
        EXPECT_TRUE(lvx.tmux.wait_for("end of input")) << lvx.tmux.capture();
        lvx.expect_terminal_given_back();
    }
}

TEST(Lvxview, ATerminalTooSmallSaysWhatIsNeededAndTheScreenReturnsWhenItGrows) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    TmuxSession& tmux = lvx.tmux;
    ASSERT_TRUE(lvx.start("", "", 80, 24));
    const bool notice = testsupport::wait_until(
        [&] {
            return joined(tmux.capture()).find("needs a terminal of at least 80 x 25 characters; this one is 80 x 24") !=
                   std::string::npos;
        },
        TMUX_WAIT_LIMIT);
    EXPECT_TRUE(notice) << tmux.capture();
    EXPECT_EQ(tmux_lines_of(tmux.capture())[0].find("Mail Tools Guide"), std::string::npos) << tmux.capture();
    tmux.resize(80, 25);
    EXPECT_TRUE(tmux.wait_for("Mail Tools Guide", 0)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Esc leaves the guide", 24)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
}

TEST(Lvxview, ATerminalWithoutColoursGetsTheMonochromeLook) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    ASSERT_TRUE(lvx.start("TERM=vt100"));
    ASSERT_TRUE(lvx.tmux.wait_for("Release notes", 6)) << lvx.tmux.capture();
    // Monochrome attributes: the menu's entries in normal video, only the bar
    // reversed (with the colour scheme every row of the menu was reversed).
    std::vector<std::string> lines = tmux_lines_of(lvx.tmux.capture_with_attributes());
    ASSERT_GT(lines.size(), 6u);
    EXPECT_NE(lines[5].find("\x1b[7mInstalling"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("Release notes"), std::string::npos) << lines[6];
    EXPECT_EQ(lines[6].find("\x1b[7m"), std::string::npos) << lines[6];
    lvx.tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << lvx.tmux.capture();
}

TEST(Lvxview, ALocaleWithoutUtf8DrawsFramesWithTheTerminalsLineSet) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    ASSERT_TRUE(lvx.start("LANG=C LC_ALL=C"));
    ASSERT_TRUE(lvx.tmux.wait_for("Release notes", 6)) << lvx.tmux.capture();
    std::vector<std::string> lines = tmux_lines_of(lvx.tmux.capture());
    ASSERT_GT(lines.size(), 8u);
    // The menu's frame and the shaded backdrop are drawn from the terminal's
    // line-drawing set (the pane keeps its letters: l q k corners and line,
    // x side, a shading), not as blanks.
    EXPECT_NE(lines[1].find("aaaaaaaa"), std::string::npos) << lvx.tmux.capture();
    EXPECT_NE(lines[4].find("lqqqqq Topics qqqqqk"), std::string::npos) << lvx.tmux.capture();
    EXPECT_NE(lines[5].find("x  Installing"), std::string::npos) << lvx.tmux.capture();
    EXPECT_NE(lines[7].find("mqqqq"), std::string::npos) << lvx.tmux.capture();
    EXPECT_NE(lvx.tmux.capture_with_attributes().find('\x0e'), std::string::npos);  // shift out: the line set
    lvx.tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << lvx.tmux.capture();
}

TEST(Lvxview, CrashSignalsGiveTheTerminalBackAndStillEndTheProgram) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    for (int sig : {SIGSEGV, SIGABRT}) {
        LvxviewRun lvx;
        ASSERT_TRUE(lvx.start(""));
        ASSERT_TRUE(lvx.tmux.wait_for("Release notes", 6)) << lvx.tmux.capture();
        ASSERT_EQ(kill(lvx.pid(), sig), 0);
        ASSERT_TRUE(lvx.ended()) << sig << "\n" << lvx.tmux.capture();
        EXPECT_NE(lvx.status(), "0\n") << sig;  // ended by the signal (or by a sanitizer's report of it)
        lvx.expect_terminal_given_back();
    }
}

TEST(Lvxview, EachPrintJobRunsThePrinterProgramOnce) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    TmuxSession& tmux = lvx.tmux;
    // A printer program that keeps each run's input in a file of its own.
    const std::string script = lvx.dir.file("printer.sh");
    testsupport::write_file(script,
                            "#!/bin/sh\nn=1\nwhile [ -e \"$1/job$n\" ]; do n=$((n+1)); done\nexec cat > \"$1/job$n\"\n");
    chmod(script.c_str(), 0755);
    ASSERT_TRUE(lvx.start("NWLPT1='|" + script + " " + lvx.dir.path() + "'"));
    ASSERT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Enter");
    ASSERT_TRUE(tmux.wait_for("Then restart the server.")) << tmux.capture();
    const std::string plain = "   " "   \n\nRun the installer.\r\n   Then restart the server.\r\n   \r\n   \f";
    for (const char* job : {"job1", "job2"}) {
        ASSERT_TRUE(lvx.print_entry()) << tmux.capture();
        // The job is complete while the viewer still runs.
        const std::string file = lvx.dir.file(job);
        testsupport::wait_until([&] { return read_file(file) == plain; }, TMUX_WAIT_LIMIT);
        EXPECT_EQ(read_file(file), plain) << job;
        ASSERT_TRUE(tmux.wait_for("Line 1 of 3")) << tmux.capture();
    }
    EXPECT_FALSE(file_exists(lvx.dir.file("job3")));
    EXPECT_FALSE(file_exists(lvx.dir.file("status")));
    tmux.send("Escape");
    tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
}

// Saving over a name answered Y at "File exists" replaces only a regular
// file: a FIFO or a device there is refused ("Failed saving to file!") and
// stays what it was; a host link leads the save to its file, and stays.
TEST(Lvxview, SaveReplacesOnlyARegularFileAndWritesThroughALink) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    LvxviewRun lvx;
    TmuxSession& tmux = lvx.tmux;
    ASSERT_EQ(mkfifo(lvx.dir.file("PIPE.TXT").c_str(), 0600), 0);
    const bool device = mknod(lvx.dir.file("NULL.TXT").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(mkdir(lvx.dir.file("real").c_str(), 0755), 0);
    testsupport::write_file(lvx.dir.file("real/NOTES.TXT"), "old notes\n");
    ASSERT_EQ(symlink("real/NOTES.TXT", lvx.dir.file("NOTES.TXT").c_str()), 0);
    ASSERT_TRUE(lvx.start(""));
    ASSERT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Enter");
    ASSERT_TRUE(tmux.wait_for("Then restart the server.")) << tmux.capture();
    auto save_as = [&](const std::string& name) {
        tmux.send("F10");
        ASSERT_TRUE(tmux.wait_for("Save entry")) << tmux.capture();
        tmux.send("s");
        ASSERT_TRUE(tmux.wait_for("Save as what file?")) << tmux.capture();
        tmux.send_literal(name);
        tmux.send("Enter");
        ASSERT_TRUE(tmux.wait_for("File exists")) << tmux.capture();
        tmux.send_literal("Y");
    };
    std::vector<std::string> refused = {"PIPE.TXT"};
    if (device) refused.push_back("NULL.TXT");
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        save_as(name);
        ASSERT_TRUE(tmux.wait_for("Failed saving to file!")) << tmux.capture();
        tmux.send("Enter");
        ASSERT_TRUE(tmux.wait_for("Line 1 of 3")) << tmux.capture();
        struct stat st;
        ASSERT_EQ(lstat(lvx.dir.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) << "replaced by a file";
        EXPECT_FALSE(file_exists(lvx.dir.file(name + ".$$$")));
    }
    save_as("NOTES.TXT");
    const std::string topic = "Run the installer.\r\nThen restart the server.\r\n\r\n";
    testsupport::wait_until([&] { return read_file(lvx.dir.file("real/NOTES.TXT")) == topic; }, TMUX_WAIT_LIMIT);
    EXPECT_EQ(read_file(lvx.dir.file("real/NOTES.TXT")), topic);
    struct stat st;
    ASSERT_EQ(lstat(lvx.dir.file("NOTES.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a file";
    tmux.send("Escape");
    tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
}

// A save over an existing file keeps what its owner gave it: its permission
// bits (through a host link, those of the file the link leads to), and run
// as the superuser, its owner and group.
TEST(Lvxview, SaveKeepsTheModeOwnerAndGroupOfTheFileItReplaces) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* name;        // what the save is given
        const char* file;        // the file it replaces
        mode_t mode;
        bool other_owner;        // owned by another user and group (superuser only)
    };
    const bool root = geteuid() == 0;
    std::vector<Case> cases = {{"PRIVATE.TXT", "PRIVATE.TXT", 0600, false},
                               {"NOTES.TXT", "real/NOTES.TXT", 0640, false},
                               {"SHARED.TXT", "SHARED.TXT", 0664, false}};
    if (root) cases.push_back({"THEIRS.TXT", "THEIRS.TXT", 0640, true});
    LvxviewRun lvx;
    TmuxSession& tmux = lvx.tmux;
    ASSERT_EQ(mkdir(lvx.dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/NOTES.TXT", lvx.dir.file("NOTES.TXT").c_str()), 0);
    for (const Case& c : cases) {
        testsupport::write_file(lvx.dir.file(c.file), "old\n");
        ASSERT_EQ(chmod(lvx.dir.file(c.file).c_str(), c.mode), 0);
        if (c.other_owner) {
            ASSERT_EQ(chown(lvx.dir.file(c.file).c_str(), 1234, 5678), 0);
        }
    }
    ASSERT_TRUE(lvx.start(""));
    ASSERT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Enter");
    ASSERT_TRUE(tmux.wait_for("Then restart the server.")) << tmux.capture();
    const std::string topic = "Run the installer.\r\nThen restart the server.\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmux.send("F10");
        ASSERT_TRUE(tmux.wait_for("Save entry")) << tmux.capture();
        tmux.send("s");
        ASSERT_TRUE(tmux.wait_for("Save as what file?")) << tmux.capture();
        tmux.send_literal(c.name);
        tmux.send("Enter");
        ASSERT_TRUE(tmux.wait_for("File exists")) << tmux.capture();
        tmux.send_literal("Y");
        const std::string file = lvx.dir.file(c.file);
        ASSERT_TRUE(testsupport::wait_until([&] { return read_file(file) == topic; }, TMUX_WAIT_LIMIT))
            << tmux.capture();
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.other_owner ? 1234u : geteuid());
        EXPECT_EQ(st.st_gid, c.other_owner ? 5678u : getegid());
        ASSERT_TRUE(tmux.wait_for("Line 1 of 3")) << tmux.capture();
    }
    struct stat st;
    ASSERT_EQ(lstat(lvx.dir.file("NOTES.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a file";
    tmux.send("Escape");
    tmux.send("Escape");
    ASSERT_TRUE(lvx.ended()) << tmux.capture();
    EXPECT_EQ(lvx.status(), "0\n");
}

// A printer that cannot take the job never hangs the viewer: a FIFO that
// nobody reads is off line and a read-only printer file fails; the printer
// error box shows, Esc cancels the print, and the file keeps its text.
TEST(Lvxview, APrinterThatCannotTakeTheJobShowsTheErrorAndEscCancels) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* what;
        const char* reason;
    };
    for (const Case& c : {Case{"fifo", "off line"}, Case{"read-only", ""}}) {
        SCOPED_TRACE(c.what);
        LvxviewRun lvx;
        TmuxSession& tmux = lvx.tmux;
        const std::string port = lvx.dir.file("LPT1");
        if (std::string(c.what) == "fifo") {
            ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
        } else {
            testsupport::write_file(port, "kept");
            ASSERT_EQ(chmod(port.c_str(), 0444), 0);
        }
        ASSERT_TRUE(lvx.start("NWLPT1='" + port + "'"));
        ASSERT_TRUE(lvx.open_first_entry()) << tmux.capture();
        ASSERT_TRUE(lvx.print_entry()) << tmux.capture();
        ASSERT_TRUE(tmux.wait_for("Printer error")) << tmux.capture();
        if (*c.reason) {
            EXPECT_TRUE(tmux.wait_for(c.reason)) << tmux.capture();
        }
        tmux.send("Escape");
        EXPECT_TRUE(testsupport::wait_until(
            [&] { return joined(tmux.capture()).find("Printer error") == std::string::npos; }, TMUX_WAIT_LIMIT))
            << tmux.capture();
        if (std::string(c.what) != "fifo") {
            EXPECT_EQ(read_file(port), "kept");
        }
        tmux.send("Escape");
        tmux.send("Escape");
        ASSERT_TRUE(lvx.ended()) << tmux.capture();
        EXPECT_EQ(lvx.status(), "0\n");
    }
}

// A printer program that takes the whole job and then fails (a status
// other than 0, or a signal) did not print: the printer error box shows when
// the job ends, Esc closes it and the viewer goes on. One that ends with 0
// printed: no box.
TEST(Lvxview, APrinterProgramThatFailsShowsTheErrorWhenTheJobEnds) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* end;  // the program's exit status, or "signal" (SIGKILL)
        bool printed;
    };
    const std::string plain = "   " "   \n\nRun the installer.\r\n   Then restart the server.\r\n   \r\n   \f";
    for (const Case& c : {Case{"1", false}, Case{"signal", false}, Case{"0", true}}) {
        SCOPED_TRACE(c.end);
        LvxviewRun lvx;
        TmuxSession& tmux = lvx.tmux;
        const std::string script = lvx.dir.file("printer.sh");
        testsupport::write_file(script, "#!/bin/sh\ncat > \"$1/job\"\n"
                                        "if [ \"$2\" = signal ]; then kill -KILL $$; fi\nexit \"$2\"\n");
        chmod(script.c_str(), 0755);
        ASSERT_TRUE(lvx.start("NWLPT1='|" + script + " " + lvx.dir.path() + " " + c.end + "'"));
        ASSERT_TRUE(lvx.open_first_entry()) << tmux.capture();
        ASSERT_TRUE(lvx.print_entry()) << tmux.capture();
        const std::string job = lvx.dir.file("job");
        testsupport::wait_until([&] { return read_file(job) == plain; }, TMUX_WAIT_LIMIT);
        EXPECT_EQ(read_file(job), plain);
        if (!c.printed) {
            ASSERT_TRUE(tmux.wait_for("Printer error")) << tmux.capture();
            EXPECT_TRUE(tmux.wait_for("The printer on LPT1: is")) << tmux.capture();
            tmux.send("Escape");
            EXPECT_TRUE(testsupport::wait_until(
                [&] { return joined(tmux.capture()).find("Printer error") == std::string::npos; }, TMUX_WAIT_LIMIT))
                << tmux.capture();
        }
        // The viewer goes on: the options menu opens. Had a box come up, it
        // would have taken or dropped this key, and the menu would not show.
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return joined(tmux.capture()).find("Print entry") == std::string::npos; }, TMUX_WAIT_LIMIT))
            << tmux.capture();
        tmux.send("F10");
        ASSERT_TRUE(tmux.wait_for("Print entry")) << tmux.capture();
        EXPECT_EQ(joined(tmux.capture()).find("Printer error"), std::string::npos) << tmux.capture();
        tmux.send("Escape");
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return joined(tmux.capture()).find("Print entry") == std::string::npos; }, TMUX_WAIT_LIMIT))
            << tmux.capture();
        tmux.send("Escape");
        tmux.send("Escape");
        ASSERT_TRUE(lvx.ended()) << tmux.capture();
        EXPECT_EQ(lvx.status(), "0\n");
    }
}

}  // namespace
