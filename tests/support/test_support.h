// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, and running a built program as a user would.
#pragma once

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
};

struct RunOptions {
    std::string cwd;                           // empty: the test's current directory
    std::map<std::string, std::string> env;    // added to (or replacing in) the inherited environment
    std::vector<std::string> unset_env;        // removed from the inherited environment
    std::string input;                         // fed to standard input
};

// Runs argv[0] (a path) with the given arguments and waits for it.
RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace testsupport
