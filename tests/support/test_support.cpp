// Implementation of the shared test helpers (POSIX hosts; the Windows build
// has scratch directories and files but no program runner).
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    fs::path base = fs::temp_directory_path();
    std::random_device seed;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path candidate = base / ("nwtest-" + std::to_string(seed()) + "-" + std::to_string(attempt));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string bin_path(const std::string& program) { return std::string(NW_BIN_DIR) + "/" + program; }

std::string source_path(const std::string& relative) { return std::string(NW_SOURCE_DIR) + "/" + relative; }

#ifndef _WIN32
namespace {

std::vector<std::string> build_environment(const RunOptions& options) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : options.unset_env) vars.erase(name);
    for (const auto& [name, value] : options.env) vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// Feeds `input` to fd_in and drains fd_out/fd_err until both close.
void pump(int fd_in, int fd_out, int fd_err, const std::string& input, std::string& out, std::string& err) {
    size_t written = 0;
    if (input.empty()) { close(fd_in); fd_in = -1; }
    while (fd_out >= 0 || fd_err >= 0) {
        struct pollfd fds[3];
        int n = 0;
        int idx_out = -1, idx_err = -1, idx_in = -1;
        if (fd_out >= 0) { fds[n] = {fd_out, POLLIN, 0}; idx_out = n++; }
        if (fd_err >= 0) { fds[n] = {fd_err, POLLIN, 0}; idx_err = n++; }
        if (fd_in >= 0) { fds[n] = {fd_in, POLLOUT, 0}; idx_in = n++; }
        if (poll(fds, n, -1) < 0) break;
        char buffer[65536];
        auto drain = [&](int idx, int& fd, std::string& sink) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) sink.append(buffer, static_cast<size_t>(got));
            else { close(fd); fd = -1; }
        };
        drain(idx_out, fd_out, out);
        drain(idx_err, fd_err, err);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(fd_in, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            if (put <= 0 || written == input.size()) { close(fd_in); fd_in = -1; }
        }
    }
    if (fd_in >= 0) close(fd_in);
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe failed");
    std::vector<std::string> env = build_environment(options);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    signal(SIGPIPE, SIG_IGN);
    pump(in_pipe[1], out_pipe[0], err_pipe[0], options.input, result.out, result.err);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#else
RunResult run_program(const std::vector<std::string>&, const RunOptions&) {
    throw std::runtime_error("run_program is not available in the Windows build");
}
#endif

}  // namespace testsupport
