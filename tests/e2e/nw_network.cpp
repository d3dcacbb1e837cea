// The end-to-end tests' simulated network (see nw_network.h).
#include "nw_network.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace e2e {

// A failed load is recorded with EXPECT rather than ASSERT, since gtest's fatal assertions return
// from the function and can't be used in a constructor. The object is therefore still built, and
// its test goes on. This load sets only NWNET, not the working directory that run() sets.
NwNetwork::NwNetwork(const std::string& fixture) {
    net_ = temp_.file("net");
    work_ = temp_.file("work");
    std::filesystem::create_directories(work_);
    std::string fixture_path = temp_.file("network.fixture");
    testsupport::write_file(fixture_path, fixture);
    testsupport::RunOptions options;
    options.env["NWNET"] = net_;
    auto loaded = testsupport::run_program({testsupport::bin_path("nwnet"), "load", fixture_path}, options);
    EXPECT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
}

std::string NwNetwork::volume(const std::string& server, const std::string& vol, const std::string& path) const {
    return net_ + "/volumes/" + server + "/" + vol + "/" + path;
}

testsupport::RunResult NwNetwork::run(const std::string& program, const std::vector<std::string>& args,
                                      const std::vector<std::pair<std::string, std::string>>& extra_env,
                                      std::chrono::milliseconds limit) const {
    std::vector<std::string> argv{testsupport::bin_path(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunOptions options;
    options.cwd = work_;
    options.env["NWNET"] = net_;
    // These come after NWNET is set, so a pair of that name replaces the network's own path.
    for (const auto& [name, value] : extra_env) options.env[name] = value;
    options.limit = limit;
    return testsupport::run_program(argv, options);
}

testsupport::RunResult NwNetwork::load(const std::string& lines) const {
    // Every call uses this one name in the work directory, where programs started by run() also
    // work.
    const std::string file = work_ + "/line.txt";
    testsupport::write_file(file, lines + "\n");
    return run("nwnet", {"load", file}, {}, std::chrono::seconds(60));
}

std::string NwNetwork::dump() const { return run("nwnet", {"dump"}).out; }

// An absent record and an empty one both give an empty string.
std::string NwNetwork::record(const std::string& relative) const {
    std::string path = net_ + "/" + relative;
    return testsupport::file_exists(path) ? testsupport::read_file(path) : std::string();
}

const std::vector<NoFileKind> kNoFiles = {
    {"a FIFO", NoFile::Fifo},
    {"a character device", NoFile::Device},
    {"a socket", NoFile::Socket},
    {"a link to /dev/zero", NoFile::LinkToZero},
    {"a link to /dev/urandom", NoFile::LinkToRandom},
};

// Returns false when the entry can't be made, for example when the path is already taken or a
// device is asked for without root.
bool make_no_file(NoFile kind, const std::string& path) {
    switch (kind) {
    case NoFile::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case NoFile::Device: return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;  // zero
    case NoFile::Socket: {
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The copy below includes the terminating NUL, so a path as long as sun_path is refused:
        // with 108 bytes there, 107 characters is the longest that fits.
        if (path.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);   // the socket's name stays in its directory
        return bound;
    }
    case NoFile::LinkToZero: return ::symlink("/dev/zero", path.c_str()) == 0;
    case NoFile::LinkToRandom: return ::symlink("/dev/urandom", path.c_str()) == 0;
    }
    return false;
}

// Every entry of the network, links not followed: its kind, inode, size,
// change time and (for a small regular file) its bytes. A file replaced,
// written, made or removed shows.
std::map<std::string, std::string> store_snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // With the error_code overloads a directory that can't be opened gives an empty map instead of
    // an exception.
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat info {};
        std::string path = it->path().string();
        if (::lstat(path.c_str(), &info) != 0) continue;
        // The inode shows a file replaced by one with the same bytes. The nanoseconds aren't
        // padded, so 5 s and 7 ns reads "5.7"; the line is good for comparing, not as a decimal
        // time.
        std::string line = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " +
                           std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                           std::to_string(info.st_mtim.tv_nsec);
        // Because lstat doesn't follow links, only regular files are opened here; reading a FIFO
        // could block, and a link to /dev/zero would never end. A file of 1048576 bytes or more is
        // compared by its metadata alone.
        if (S_ISREG(info.st_mode) && info.st_size < (1 << 20)) line += "\n" + testsupport::read_file(path);
        out[std::filesystem::relative(it->path(), dir).generic_string()] = line;
    }
    return out;
}

// Cuts after the first match. Without the banner line the whole output comes back, so a caller's
// comparison fails with the full text in view.
std::string after_banner(const std::string& out, const std::string& banner_last_line) {
    size_t at = out.find(banner_last_line);
    return at == std::string::npos ? out : out.substr(at + banner_last_line.size());
}

}  // namespace e2e
