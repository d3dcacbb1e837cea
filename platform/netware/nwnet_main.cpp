// nwnet: makes and shows the simulated networks the programs run against.
// Exit codes: 0 done, 1 the network could not be made or read, 2 a bad
// command line or fixture line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/netware/host.h"
#include "platform/netware/nwnet_dump.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwnet_programs.h"
#include "platform/netware/shown_text.h"
#include "platform/netware/store.h"

namespace {

const char kUsage[] =
    "usage: nwnet init                  an empty network (server SRV1, organisation ACME, user ADMIN)\n"
    "       nwnet demo                  the demo organisation\n"
    "       nwnet load FILE             a network from a fixture file (added to one that exists)\n"
    "       nwnet generate --users N    a large network for benchmarks\n"
    "       nwnet dump                  show the network\n"
    "       nwnet wine-links PREFIX     links PREFIX/dosdevices/unc/SERVER/VOLUME to the volumes\n"
    "The network is the directory named by NWNET.\n";

int usage_error(const std::string& message) {
    std::cerr << "nwnet: " << nwsim::shown_text(message, 400) << "\n" << kUsage;
    return 2;
}

// A fixture error names its line: exit code 2. Other failures: 1.
int report(const std::string& error, bool from_fixture_text) {
    if (error.empty()) return 0;
    // Messages quote the fixture's words: shown escaped and cut.
    std::cerr << "nwnet: " << nwsim::shown_text(error, 400) << "\n";
    return from_fixture_text ? 2 : 1;
}

bool fresh_network_wanted(const char* command) {
    if (nwsim::store_present()) {
        std::cerr << "nwnet: " << command << ": a network exists already in " << nwsim::shown_text(nwsim::store_root(), 400)
                  << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("no command given");
    std::string command = argv[1];
    if (nwsim::store_root().empty()) return usage_error("NWNET is not set");
    if (command == "init" && argc == 2) {
        if (!fresh_network_wanted("init")) return 1;
        return report(nwnet::make_initial(), false);
    }
    if (command == "demo" && argc == 2) {
        if (!fresh_network_wanted("demo")) return 1;
        return report(nwnet::fixture_apply(nwnet::demo_fixture(), "demo"), false);
    }
    if (command == "load" && argc == 3) {
        std::string text;
        if (!nwhost::read_file(argv[2], text)) {
            std::cerr << "nwnet: cannot read " << nwsim::shown_text(argv[2], 400) << "\n";
            return 1;
        }
        return report(nwnet::fixture_apply(text, argv[2]), true);
    }
    if (command == "generate" && argc == 4 && std::strcmp(argv[2], "--users") == 0) {
        char* end = nullptr;
        unsigned long users = std::strtoul(argv[3], &end, 10);
        if (!*argv[3] || *end || users > 1000000) return usage_error("--users takes a number up to 1000000");
        if (!fresh_network_wanted("generate")) return 1;
        return report(nwnet::make_generated(users), false);
    }
    if (command == "dump" && argc == 2) {
        if (!nwnet::dump_network(std::cout)) {
            std::cerr << "nwnet: no network in " << nwsim::shown_text(nwsim::store_root(), 400) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "wine-links" && argc == 3) {
        if (!nwsim::store_present()) {
            std::cerr << "nwnet: no network in " << nwsim::shown_text(nwsim::store_root(), 400) << "\n";
            return 1;
        }
        return report(nwnet::make_wine_links(argv[2]), false);
    }
    return usage_error("unknown command or wrong arguments: " + command);
}
