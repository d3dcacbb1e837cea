// Drives BRASKO.EXE as an administrator would for the container benchmark:
// starts it in PROGRAM_DIR (whose BRASKO.INI sets the message level), waits
// for the main window, sends Make mailbox for the organization selected at
// start and times it, while a second thread asks the window every 50 ms
// whether it still answers. Then it reads the pane and counts the users
// reported. Usage: brasko_bench_driver PROGRAM_DIR
#include <windows.h>

#include <cstdio>
#include <string>

#include "configurator/brasko_ids.h"

namespace {

// Starts the program, finds its window by caption and process, and sends the command
// synchronously, so the two counter readings enclose the whole of its handling. The Watch on
// main's stack is shared with the probing thread, which must have ended before longest_ms is read.
// The pane is read before the exit command is posted, while its window still exists. After a
// completed launch the exit code tells only whether the timed send returned; the printed counts
// tell how the run went.
constexpr const char* kMainCaption = "BRASKO - Tandril Mail and Dorvane NDS Mode Configurator";
constexpr DWORD kStartLimitMs = 60000;
constexpr DWORD kRunLimitMs = 900000;

// The caption alone could match another running copy, so the owning process must match too. A
// disabled window, as under a modal dialog, is passed over until it is enabled. Unsigned tick
// subtraction stays right when the tick count wraps.
HWND wait_for_main_window(DWORD process_id) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kStartLimitMs) {
        HWND found = nullptr;
        // Passing the last hit back in continues the search behind it; null starts at the first
        // top-level window.
        while ((found = FindWindowExA(nullptr, found, nullptr, kMainCaption)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == process_id && IsWindowVisible(found) && IsWindowEnabled(found)) return found;
        }
        Sleep(50);
    }
    return nullptr;
}

// The longest time the main window left a message unanswered during the run.
struct Watch {
    HWND window;
    volatile LONG running;
    DWORD longest_ms;
};

DWORD WINAPI watch_window(void* param) {
    Watch* watch = static_cast<Watch*>(param);
    while (watch->running) {
        const DWORD asked = GetTickCount();
        DWORD_PTR answer = 0;
        // WM_NULL asks for no work, so the time until it returns is the time the window's thread
        // took to get round to its messages.
        SendMessageTimeoutA(watch->window, WM_NULL, 0, 0, SMTO_NORMAL, kRunLimitMs, &answer);
        const DWORD waited = GetTickCount() - asked;
        // Tested again because main may have ended the run while this probe was waiting; such a
        // wait is not recorded.
        if (watch->running && waited > watch->longest_ms) watch->longest_ms = waited;
        Sleep(50);
    }
    return 0;
}

size_t count(const std::string& text, const char* what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brasko_bench_driver PROGRAM_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string program = dir + "\\BRASKO.EXE";
    // The quotes keep a program path with blanks in it together as one argument.
    std::string command_line = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &startup, &info)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return 1;
    }
    HWND main_window = wait_for_main_window(info.dwProcessId);
    if (main_window == nullptr) {
        std::fprintf(stderr, "no main window\n");
        TerminateProcess(info.hProcess, 99);
        return 1;
    }

    Watch watch{main_window, 1, 0};
    HANDLE watcher = CreateThread(nullptr, 0, watch_window, &watch, 0, nullptr);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    DWORD_PTR answer = 0;
    const BOOL ran = SendMessageTimeoutA(main_window, WM_COMMAND, IDM_MAKE_MAILBOX, 0, SMTO_NORMAL, kRunLimitMs, &answer);
    QueryPerformanceCounter(&end);
    // Clearing the flag lets the thread leave its loop after the probe in hand, and the wait below
    // keeps watch alive until it has.
    InterlockedExchange(&watch.running, 0);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);

    HWND pane = GetDlgItem(main_window, IDC_PANE);
    const LRESULT length = SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXT counts the ending NUL in the size it is given but not in its result: for 10
    // characters the buffer is 11 and the resize brings it back to 10.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(SendMessageA(pane, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    PostMessageA(main_window, WM_COMMAND, IDM_EXIT, 0);
    if (WaitForSingleObject(info.hProcess, kStartLimitMs) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 99);

    const size_t users = count(text, "Creating mailbox for user '");
    const size_t ready = count(text, "OK - mailbox is ready for use.\r\n");
    // A pane that lost the end of its output would usually stop in the middle of a line, without
    // the closing CR LF.
    const bool whole = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    std::printf("users %zu\nready %zu\ncharacters %zu\nlast line whole %s\nseconds %.2f\nlongest unanswered ms %lu\n",
                users, ready, text.size(), whole ? "yes" : "no", seconds, watch.longest_ms);
    return ran ? 0 : 1;
}
