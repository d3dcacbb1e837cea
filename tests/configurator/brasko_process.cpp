// BRASKO.EXE as a separate process (see brasko_process.h).
#include "brasko_process.h"

#include <filesystem>

#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwnet_programs.h"
#include "platform/netware/nwsim.h"

namespace brasko_test {

namespace {
constexpr DWORD kPollMs = 50;
}  // namespace

// A limit of 0 still looks once, because eventually tests its condition before it checks the
// clock.
HWND wait_for_window(DWORD process_id, const char* caption, DWORD limit_ms) {
    HWND window = nullptr;
    eventually(
        [&] {
            HWND found = nullptr;
            // Each search resumes after the last window found, so a window of another process with
            // the same caption, or a hidden one, is passed over.
            while ((found = FindWindowExA(nullptr, found, nullptr, caption)) != nullptr) {
                DWORD owner = 0;
                GetWindowThreadProcessId(found, &owner);
                if (owner == process_id && IsWindowVisible(found)) {
                    window = found;
                    return true;
                }
            }
            return false;
        },
        limit_ms);
    return window;
}

bool eventually(const std::function<bool()>& condition, DWORD limit_ms) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. The condition is asked once more at the limit, since it may have come true
        // after the last test.
        if (GetTickCount() - start >= limit_ms) return condition();
        Sleep(kPollMs);
    }
    return true;
}

std::string read_text(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kCommandLimitMs, &length)) return "";
    // WM_GETTEXT counts the terminating null in the size it is given but not in its answer: 4
    // characters need 5 bytes and return 4, hence the resize below.
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        kCommandLimitMs, &got);
    text.resize(got);
    return text;
}

HWND focus_of(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

BraskoProcess::BraskoProcess(const std::string& program, const std::string& directory) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The quotes keep a path with spaces as one argument.
    std::string command_line = "\"" + program + "\"";
    started_ = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              directory.c_str(), &startup, &info_) != FALSE;
}

BraskoProcess::~BraskoProcess() {
    if (!started_) return;
    // A test that stops early leaves the program running; it is ended here with code 99.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

long BraskoProcess::wait_exit(DWORD limit_ms) {
    if (WaitForSingleObject(info_.hProcess, limit_ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<long>(code);
}

void BraskoOnDemo::SetUp() {
    // Set in this process's environment, which BRASKO.EXE inherits because CreateProcessA is given
    // no environment block.
    _putenv_s("NWNET", net.c_str());
    nwsim_client_reset();
    ASSERT_EQ(nwnet::fixture_apply(nwnet::demo_fixture(), "demo"), "");
    std::filesystem::create_directories(program_dir);
    ASSERT_TRUE(CopyFileA(testsupport::bin_path("BRASKO.EXE").c_str(), program.c_str(), FALSE));
}

void BraskoOnDemo::TearDown() { _putenv_s("NWNET", ""); }

}  // namespace brasko_test
