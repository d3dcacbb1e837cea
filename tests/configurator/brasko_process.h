// BRASKO.EXE run as a separate process, and what another program can see of
// it: its top-level windows by caption, a control's text, the focus.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "test_support.h"

namespace brasko_test {

constexpr const char* kMainCaption = "BRASKO - Tandril Mail and Dorvane NDS Mode Configurator";
constexpr DWORD kStartLimitMs = 30000;
constexpr DWORD kCommandLimitMs = 60000;

// A visible top-level window of the process with this caption, waited for
// up to limit_ms; NULL when none appeared.
HWND wait_for_window(DWORD process_id, const char* caption, DWORD limit_ms);
// Waits until the condition holds, up to limit_ms; its last answer.
bool eventually(const std::function<bool()>& condition, DWORD limit_ms);
// A control's text, read as another program reads it; waits while the
// program is busy with a command.
std::string read_text(HWND control);
// The window that has the keyboard focus in the thread that owns window.
HWND focus_of(HWND window);

class BraskoProcess {
public:
    BraskoProcess(const std::string& program, const std::string& directory);
    ~BraskoProcess();
    BraskoProcess(const BraskoProcess&) = delete;
    BraskoProcess& operator=(const BraskoProcess&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return info_.dwProcessId; }
    // The exit code, or -1 when it has not ended within the limit.
    long wait_exit(DWORD limit_ms);

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// The demo network in NWNET, and a copy of BRASKO.EXE in a directory of
// its own, where it keeps its settings.
class BraskoOnDemo : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::TempDir dir;
    const std::string net = dir.file("net");
    const std::string program_dir = dir.file("program");
    const std::string program = program_dir + "\\BRASKO.EXE";
};

}  // namespace brasko_test
