// Implementation of the shared test helpers (POSIX hosts; the Windows build
// has scratch directories and files but no program runner).
#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Runs a program by building a Spawn with its arguments, environment and file actions, starting
// it, moving data through three pipes in pump, and reaping it with waitpid. The order matters:
// this process closes its copies of the child's pipe ends before pump, since pump waits for
// end-of-file, and reaps after pump, so the pid that pump may kill still belongs to that child.
// The SIGPIPE disposition is process-wide and set once. Around this stand helpers for scratch
// directories, whole files, thread counting and polling a condition.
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
        // Creating the directory is itself the test that the name is free, so two processes cannot
        // both claim it. An existing name and an error both give false and lead to the next
        // attempt.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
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

// Names are split at the first '=', so "A=b=c" is A with the value "b=c". Removal comes before the
// additions: a name in both unset_env and env ends up set to the value from env.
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

// A pipe whose ends no other child inherits: only the descriptors a child
// is given with dup2 reach it.
struct Pipe {
    // -1 marks an end that is closed or handed on, which makes a second close_end do nothing.
    int fd[2] = {-1, -1};
    Pipe() {
        // pipe2 sets close-on-exec in the same step that creates the descriptors. With a separate
        // fcntl, a program started by another thread in between could inherit them and hold the
        // pipe open.
        if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ~Pipe() { close_end(0), close_end(1); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_end(int end) {
        if (fd[end] >= 0) close(fd[end]);
        fd[end] = -1;
    }
    // Hands the descriptor to the caller, who must close it; the destructor then passes over it.
    int release(int end) {
        int kept = fd[end];
        fd[end] = -1;
        return kept;
    }
};

// Everything the started program needs, built before it is started: the
// child runs no code of ours between its creation and its exec, so it can
// neither allocate nor take a lock another thread held at that moment.
class Spawn {
public:
    Spawn(const std::vector<std::string>& argv, const RunOptions& options)
        : argv_(argv), env_(build_environment(options)) {
        // Thrown before the two init calls below, because the destructor does not run for an
        // object whose constructor throws.
        if (argv_.empty()) throw std::runtime_error("run_program: no program");
        // These pointers lead into the strings of argv_ and env_, so neither vector may change
        // afterwards. This is also why the class cannot be copied.
        for (auto& a : argv_) args_.push_back(a.data());
        args_.push_back(nullptr);
        for (auto& e : env_) envp_.push_back(e.data());
        envp_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        // The child starts with default signal handling and no blocked
        // signals, whatever this test process set for itself.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions_, options.cwd.c_str());
    }
    ~Spawn() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;

    // dup2 leaves close-on-exec off on the new descriptor, so the copy survives exec while the
    // original closes.
    void give(int fd, int as) { posix_spawn_file_actions_adddup2(&actions_, fd, as); }

    // The child's pid, or -1 with `error` set when it could not be started.
    pid_t start(int& error) {
        pid_t pid = -1;
        // posix_spawn returns its error number instead of setting errno, and takes args_[0] as a
        // path without searching PATH.
        error = posix_spawn(&pid, args_[0], &actions_, &attr_, args_.data(), envp_.data());
        return error == 0 ? pid : -1;
    }

private:
    std::vector<std::string> argv_;
    std::vector<std::string> env_;
    std::vector<char*> args_, envp_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// Feeds `input` to fd_in and drains fd_out/fd_err until both close. A
// program still running after `limit` (when > 0) is killed; its pipes then
// close.
bool pump(pid_t pid, std::chrono::milliseconds limit, int fd_in, int fd_out, int fd_err, const std::string& input,
          std::string& out, std::string& err) {
    size_t written = 0;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With nothing to send, closing at once lets a program that reads its input see end-of-file
    // instead of waiting.
    if (input.empty()) { close(fd_in); fd_in = -1; }
    while (fd_out >= 0 || fd_err >= 0) {
        int wait_ms = -1;
        // Once the program is killed, wait_ms stays -1 and the loop goes on collecting what is
        // left in the pipes.
        if (limit.count() > 0 && !killed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The remainder is cut to whole milliseconds, so 0.4 ms left counts as 0 and the
            // program is killed.
            if (left.count() <= 0) {
                kill(pid, SIGKILL);
                killed = true;
            } else {
                wait_ms = static_cast<int>(left.count());
            }
        }
        struct pollfd fds[3];
        int n = 0;
        // Closed streams take no slot, so the positions shift: with standard output closed,
        // standard error is slot 0 and the input slot 1.
        int idx_out = -1, idx_err = -1, idx_in = -1;
        if (fd_out >= 0) { fds[n] = {fd_out, POLLIN, 0}; idx_out = n++; }
        if (fd_err >= 0) { fds[n] = {fd_err, POLLIN, 0}; idx_err = n++; }
        if (fd_in >= 0) { fds[n] = {fd_in, POLLOUT, 0}; idx_in = n++; }
        if (poll(fds, n, wait_ms) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[65536];
        auto drain = [&](int idx, int& fd, std::string& sink) {
            // A hang-up is read as well, since the pipe can still hold data; the end is a read
            // that returns 0.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) sink.append(buffer, static_cast<size_t>(got));
            else if (got < 0 && errno == EINTR) return;
            else { close(fd); fd = -1; }
        };
        drain(idx_out, fd_out, out);
        drain(idx_err, fd_err, err);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(fd_in, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            // A program that closed its input gives EPIPE here: the rest of the input is dropped,
            // but its output is still collected.
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || put == 0 || written == input.size()) {
                close(fd_in);
                fd_in = -1;
            }
        }
    }
    if (fd_in >= 0) close(fd_in);
    return killed;
}

int wait_exit_code(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // exit(3) gives 3; death by a signal, the SIGKILL from pump included, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes to a program that stopped reading fail instead of ending the test.
void ignore_sigpipe() {
    // A static local is initialised once even when several threads arrive together. An ignored
    // signal stays ignored across exec, which is why Spawn resets the child's signals to default.
    static const bool done = [] {
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options) {
    ignore_sigpipe();
    Spawn spawn(argv, options);
    Pipe in, out, err;
    spawn.give(in.fd[0], STDIN_FILENO);
    spawn.give(out.fd[1], STDOUT_FILENO);
    spawn.give(err.fd[1], STDERR_FILENO);
    RunResult result;
    int error = 0;
    pid_t pid = spawn.start(error);
    if (pid < 0) {
        // As a shell reports a program it cannot run.
        result.exit_code = 127;
        result.err = argv[0] + ": " + std::strerror(error) + "\n";
        return result;
    }
    // While a write end stays open here, reading out or err never reaches end-of-file, even after
    // the program has exited.
    in.close_end(0);
    out.close_end(1);
    err.close_end(1);
    // pump closes these itself. Without release, the Pipe destructors would close the same numbers
    // again, perhaps after another thread had reused them.
    int fd_in = in.release(1), fd_out = out.release(0), fd_err = err.release(0);
    result.timed_out = pump(pid, options.limit, fd_in, fd_out, fd_err, options.input, result.out, result.err);
    result.exit_code = wait_exit_code(pid);
    return result;
}

// Without give, the child keeps descriptors 0 to 2 of this process. options.limit has no effect
// here, and a failed start throws instead of giving 127.
int start_program(const std::vector<std::string>& argv, const RunOptions& options) {
    Spawn spawn(argv, options);
    int error = 0;
    pid_t pid = spawn.start(error);
    if (pid < 0) throw std::runtime_error(argv[0] + ": " + std::strerror(error));
    return pid;
}

int wait_program(int pid) { return wait_exit_code(pid); }

int thread_count() {
    // Linux lists one directory per thread there; if the listing cannot be opened the result is 0.
    int count = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}
#else
RunResult run_program(const std::vector<std::string>&, const RunOptions&) {
    throw std::runtime_error("run_program is not available in the Windows build");
}
#endif

bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is asked before the clock is read, so a limit of 0 still asks once, and a
        // last check follows the final sleep.
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace testsupport
