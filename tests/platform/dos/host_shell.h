// Runs a script of the host's shell from a DOS file service test: the
// tests make what Windows cannot (symbolic links, FIFOs, devices, sockets)
// with the host's own tools, in the native build and under Wine alike.
#pragma once

#include <chrono>
#include <string>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32
// The host's name of a Windows path, through Wine's own export; empty
// outside Wine.
inline std::string unix_name(const std::string& windows_path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    auto to_unix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (!to_unix) return std::string();
    std::wstring wide(windows_path.begin(), windows_path.end());
    char* name = to_unix(wide.c_str());
    if (!name) return std::string();
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Under Wine a Windows program may start a host program, but does not see
// it end: its process handle says nothing of the host program's exit. The
// script ends by making the marker file (a Windows path); it has run once
// the marker is there. False when it cannot be started or makes no marker.
inline bool run_host_script(const std::string& script, const std::string& marker) {
    const std::string done = unix_name(marker);
    if (done.empty()) return false;
    // One argument of the command line: its own double quotes escaped.
    std::string quoted;
    for (char c : script + " && : > '" + done + "'") {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    std::string command = "Z:\\bin\\sh -c \"" + quoted + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return testsupport::wait_until([&] { return GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                   std::chrono::seconds(60));
}
#else
inline std::string unix_name(const std::string& path) { return path; }

inline bool run_host_script(const std::string& script, const std::string&) {
    return testsupport::run_program({"/bin/sh", "-c", script}).exit_code == 0;
}
#endif
