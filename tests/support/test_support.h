// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, and running a built program as a user would.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under the system's temporary area, removed with
// everything in it when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Full path of a program built into the build tree's bin directory.
std::string bin_path(const std::string& program);
// Full path of a file in the source tree (fixtures and golden files).
std::string source_path(const std::string& relative);

struct RunResult {
    int exit_code = -1;      // the program's exit status, or -1 if it did not exit normally
    std::string out;         // what it wrote to standard output
    std::string err;         // what it wrote to standard error
    bool timed_out = false;  // killed when it ran past RunOptions::limit
};

struct RunOptions {
    std::string cwd;                           // empty: the test's current directory
    std::map<std::string, std::string> env;    // added to (or replacing in) the inherited environment
    std::vector<std::string> unset_env;        // removed from the inherited environment
    std::string input;                         // fed to standard input
    std::chrono::milliseconds limit{0};        // > 0: the program is killed once it has run this long
};

// Runs argv[0] (a path) with the given arguments and waits for it (at most
// options.limit, when set: a program that could hang fails its test instead
// of holding it up). A program that cannot be started gives exit code 127
// and says why in `err`.
// Safe to call from several threads at once: each program gets only its own
// pipes, and it starts with default signal handling.
RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

#ifndef _WIN32
// Starts argv[0] on the test's own standard streams (`input` is not used) and
// returns its process id at once; wait_program waits for it and gives its
// exit code (-1 if it did not exit normally, e.g. was killed).
int start_program(const std::vector<std::string>& argv, const RunOptions& options = {});
int wait_program(int pid);

// The number of threads of this process. A test that forks and goes on
// running its own code in the child (no exec) needs it to be 1: a lock
// another thread held at the fork (the allocator's, say) stays locked in
// the child for ever.
int thread_count();
#endif

// Asks `ready` until it says yes or `limit` has passed; says whether it did.
// Tests wait on the condition they need, never for a fixed time.
bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit);

}  // namespace testsupport
