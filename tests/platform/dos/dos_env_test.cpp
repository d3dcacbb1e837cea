// The environment and current directory that the DOS layer gives the code
// above it.
#include "dos_test_env.h"

#include <filesystem>

namespace {

// Sets and removes a variable, or changes the process's directory, and checks that the DOS layer
// reports the new state at once. An empty or null variable name gives null, like a missing one.
TEST(DosEnvironment, VariablesAreReadAndMissingOnesAreNull) {
    dos_test_setenv("DOSENV_TEST_VALUE", "C:\\TEMP");
    ASSERT_NE(dos_getenv("DOSENV_TEST_VALUE"), nullptr);
    EXPECT_STREQ(dos_getenv("DOSENV_TEST_VALUE"), "C:\\TEMP");
    dos_test_setenv("DOSENV_TEST_VALUE", nullptr);
    EXPECT_EQ(dos_getenv("DOSENV_TEST_VALUE"), nullptr);
    EXPECT_EQ(dos_getenv(""), nullptr);
    EXPECT_EQ(dos_getenv(nullptr), nullptr);
}

TEST(DosEnvironment, CurrentDirectoryFollowsAChange) {
    const std::filesystem::path before = std::filesystem::current_path();
    testsupport::TempDir dir;
    std::filesystem::current_path(dir.path());
    const std::string seen = dos_current_dir();
    // Changed back before the checks, as the directory belongs to the whole process and other
    // tests rely on it.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::equivalent(seen, dir.path())) << seen;
    EXPECT_TRUE(std::filesystem::equivalent(dos_current_dir(), before));
}

}  // namespace
