// The header-scan fuzz target's scratch file: the scan reads each input, and
// nothing is left in the temporary directory afterwards.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "mailbox/prune_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::set<std::string> scratch_files() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("fuzz_prune_headers", 0) == 0) names.insert(name);
    }
    return names;
}

TEST(FuzzPruneHeaders, LeavesNoScratchFile) {
    const auto before = scratch_files();
    const std::string inputs[] = {
        std::string("\x21") + "From: Ann\r\nSubject: hello\r\nX-QZFLAGS: R\r\n\r\nbody\r\n",
        std::string("\x10") + "Subject: second, shorter\r\n\r\n",
        std::string("\x01"),
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
    EXPECT_EQ(scratch_files(), before);
}

// The target hands the scan its memory file by a /proc path: the scan reads it.
TEST(FuzzPruneHeaders, ScanReadsAMemoryFileByItsProcPath) {
    const int fd = memfd_create("scan", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string text = "From: Ann\r\nSubject: hello\r\n\r\nbody\r\n";
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    char from[48] = "";
    char subject[48] = "";
    MessageFlags flags = 0;
    prune_scan_headers(("/proc/self/fd/" + std::to_string(fd)).c_str(), from, sizeof from, subject, sizeof subject,
                       nullptr, 0, &flags);
    close(fd);
    EXPECT_STREQ(from, "Ann");
    EXPECT_STREQ(subject, "hello");
}

}  // namespace
