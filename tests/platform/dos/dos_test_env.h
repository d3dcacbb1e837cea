// A scratch network directory for the DOS file service tests: NWNET points
// at it while the fixture lives, with volumes and a workstation file.
#pragma once

#include "platform/dos/dos.h"
#include "test_support.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline void dos_test_setenv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// Resolved host paths: exact on POSIX; on Windows, where the file system
// matches names without case, separators and case do not count.
inline std::string dos_test_path_key(std::string p) {
#ifdef _WIN32
    for (char& c : p) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
#endif
    return p;
}
#define EXPECT_SAME_HOST_PATH(actual, expected) EXPECT_EQ(dos_test_path_key(actual), dos_test_path_key(expected))

class DosNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("NWNET");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        dos_test_setenv("NWNET", net_.path().c_str());
        dos_set_drive_map_hook(nullptr);
        dos_set_default_server_hook(nullptr);
        dos_fault_clear();
    }
    void TearDown() override {
        dos_test_setenv("NWNET", had_old_ ? old_.c_str() : nullptr);
        dos_fault_clear();
    }
    // Makes a directory (and its parents) under the network directory.
    std::string mkdirs(const std::string& relative) {
        std::filesystem::path p = std::filesystem::path(net_.path()) / relative;
        std::filesystem::create_directories(p);
        return p.string();
    }
    std::string host(const std::string& relative) const {
        return (std::filesystem::path(net_.path()) / relative).string();
    }
    testsupport::TempDir net_;

private:
    bool had_old_ = false;
    std::string old_;
};
