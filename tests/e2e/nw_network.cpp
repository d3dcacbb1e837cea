// The end-to-end tests' simulated network (see nw_network.h).
#include "nw_network.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {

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
    for (const auto& [name, value] : extra_env) options.env[name] = value;
    options.limit = limit;
    return testsupport::run_program(argv, options);
}

std::string NwNetwork::dump() const { return run("nwnet", {"dump"}).out; }

std::string NwNetwork::record(const std::string& relative) const {
    std::string path = net_ + "/" + relative;
    return testsupport::file_exists(path) ? testsupport::read_file(path) : std::string();
}

std::string after_banner(const std::string& out, const std::string& banner_last_line) {
    size_t at = out.find(banner_last_line);
    return at == std::string::npos ? out : out.substr(at + banner_last_line.size());
}

}  // namespace e2e
