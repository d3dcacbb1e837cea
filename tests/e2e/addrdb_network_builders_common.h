// What the end-to-end tests of the network synonym builders share: a network
// made by nwnet from a fixture, the programs run against it, and synonym
// database bytes written out field by field.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace addrdb_e2e {

inline std::string synonym_header(bool bindery) {
    std::string h(128, '\0');
    if (bindery) h.replace(0, 23, "Zoriel Alias Database\n\x1a");
    else h.replace(0, 26, "Dorvane Synonym Database\n\x1a");
    return h;
}

// A record; user may run on through the server field (NDS names).
inline std::string synonym(const std::string& syn, const std::string& user, const std::string& server = "") {
    std::string r(160, '\0');
    r.replace(0, syn.size(), syn);
    r.replace(60, user.size(), user);
    if (!server.empty()) r.replace(108, server.size(), server);
    return r;
}

struct NetworkBuilder : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::RunOptions options;

    void SetUp() override {
        options.cwd = dir.path();
        std::filesystem::create_directory(dir.file("tmp"));
        options.env["TMP"] = dir.file("tmp");
        options.env["NWNET"] = dir.file("net");
        options.unset_env = {"TEMP", "NWNET_FAULTS", "DOSFS_FAULTS"};
    }
    // An initialised network with the fixture's statements applied.
    void network(const std::string& fixture) {
        auto init = run("nwnet", {"init"});
        ASSERT_EQ(init.exit_code, 0) << init.out << init.err;
        testsupport::write_file(dir.file("fixture.txt"), fixture);
        auto load = run("nwnet", {"load", dir.file("fixture.txt")});
        ASSERT_EQ(load.exit_code, 0) << load.out << load.err;
    }
    testsupport::RunResult run(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> argv{testsupport::bin_path(program)};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::run_program(argv, options);
    }
    std::string database(const std::string& name = "SYN.DVN") { return testsupport::read_file(dir.file(name)); }
    bool tmp_empty() { return std::filesystem::is_empty(dir.file("tmp")); }
    // Work files a builder left beside the database.
    std::vector<std::string> work_files(const std::string& name = "SYN.DVN") {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string file = entry.path().filename().string();
            if (file.rfind(name + ".", 0) == 0) left.push_back(file);
        }
        return left;
    }
};

}  // namespace addrdb_e2e
