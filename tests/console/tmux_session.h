// A tmux server of its own for end-to-end tests of text-mode programs: start
// a program in an 80 x 25 session, send keys, and read the pane.
#pragma once

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

inline const char* const TMUX_PATH = "/usr/bin/tmux";
// How long a test waits for the pane to show what it expects: only a fault
// makes it wait that long.
inline constexpr std::chrono::seconds TMUX_WAIT_LIMIT{60};

// The lines of a captured pane, trailing blanks removed.
inline std::vector<std::string> tmux_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class TmuxSession {
public:
    explicit TmuxSession(std::string session = "demo") : session_(std::move(session)), socket_(dir_.file("tmux.sock")) {}
    ~TmuxSession() { run({"kill-server"}); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    testsupport::RunResult run(std::vector<std::string> args) {
        std::vector<std::string> argv = {TMUX_PATH, "-u", "-f", "/dev/null", "-S", socket_};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::RunOptions options;
        options.env["LANG"] = "C.UTF-8";
        options.env["LC_ALL"] = "C.UTF-8";
        options.unset_env = {"TMUX"};
        return testsupport::run_program(argv, options);
    }

    // Starts a shell command in a detached session of 80 x 25 (or the size given).
    testsupport::RunResult start(const std::string& command, int columns = 80, int rows = 25) {
        return run({"new-session", "-d", "-s", session_, "-x", std::to_string(columns), "-y", std::to_string(rows),
                    command});
    }

    void resize(int columns, int rows) {
        run({"resize-window", "-t", session_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
    }

    // A value of the pane, such as "#{alternate_on}".
    std::string pane_format(const std::string& format) {
        std::string out = run({"display-message", "-p", "-t", session_, format}).out;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    // The pane with its attributes as escape sequences.
    std::string capture_with_attributes() { return run({"capture-pane", "-p", "-e", "-t", session_}).out; }

    void send(const std::string& key) { run({"send-keys", "-t", session_, key}); }
    void send_literal(const std::string& text) { run({"send-keys", "-t", session_, "-l", text}); }

    std::string capture() { return run({"capture-pane", "-p", "-t", session_}).out; }

    // Waits until the pane shows `text` on line `line` (any line when -1).
    bool wait_for(const std::string& text, int line = -1) {
        return testsupport::wait_until(
            [&] {
                std::vector<std::string> lines = tmux_lines_of(capture());
                for (int n = 0; n < int(lines.size()); ++n)
                    if ((line < 0 || n == line) && lines[n].find(text) != std::string::npos) return true;
                return false;
            },
            TMUX_WAIT_LIMIT);
    }

private:
    std::string session_;
    testsupport::TempDir dir_;
    std::string socket_;
};
