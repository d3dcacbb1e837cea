// lvxview on a real terminal: run in tmux at 80 x 25 with a document
// attached behind its program file, driven by keys as a user drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

TEST(Lvxview, ShowsMenusAndTopicsSavesATopicAndEnds) {
    if (!file_exists(TMUX_PATH)) GTEST_SKIP() << "tmux is not installed";
    testsupport::TempDir dir;
    // The program file is the first argument the viewer gets: a DOS image with
    // the document behind it stands in for the viewer's own file.
    const std::string readme = dir.file("README.EXE");
    testsupport::write_file(readme, program_file());
    const std::string status_file = dir.file("status");
    const std::string saved = dir.file("TOPIC.TXT");

    TmuxSession tmux("lvx");
    auto started = tmux.start("cd '" + dir.path() + "' && LANG=C.UTF-8 LC_ALL=C.UTF-8 bash -c \"exec -a '" + readme +
                              "' '" + testsupport::bin_path("lvxview") + "'\"; echo $? > '" + status_file + "'");
    ASSERT_EQ(started.exit_code, 0) << started.err;
    ASSERT_TRUE(tmux.wait_for("Mail Tools Guide", 0)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Topics", 4)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Installing", 5)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("Esc leaves the guide", 24)) << tmux.capture();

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
    for (int i = 0; i < 100 && !file_exists(saved); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read_file(saved), "Run the installer.\r\nThen restart the server.\r\n\r\n");

    // Esc closes the topic, Esc leaves the menu and the program.
    tmux.send("Escape");
    ASSERT_TRUE(tmux.wait_for("Release notes", 6)) << tmux.capture();
    tmux.send("Escape");
    for (int i = 0; i < 200 && !file_exists(status_file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(file_exists(status_file)) << tmux.capture();
    EXPECT_EQ(read_file(status_file), "0\n");
}

TEST(Lvxview, WithoutADocumentPrintsTheMessageAndEndsWithStatusZero) {
    testsupport::TempDir dir;
    const std::string readme = dir.file("BARE.EXE");
    testsupport::write_file(readme, doc_image(1024));
    testsupport::RunResult result =
        testsupport::run_program({"/bin/bash", "-c", "exec -a \"$0\" \"$1\"", readme, testsupport::bin_path("lvxview")});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("Lumvex Readme Compiler"), std::string::npos);
    EXPECT_NE(result.out.find("Readme error: no attached data.\n"), std::string::npos);
}

}  // namespace
