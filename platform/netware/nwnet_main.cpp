// nwnet: makes and shows the simulated networks the programs run against.
// Exit codes: 0 done, 1 the network could not be made or read, 2 a bad
// command line or fixture line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "platform/netware/host.h"
#include "platform/netware/nwnet_check.h"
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

std::string shown_root() { return nwsim::shown_text(nwsim::store_root(), 400); }

// A command that met damage (named on stderr by the store) fails with 1.
int damaged(const std::string& command, const char* outcome = "") {
    std::cerr << "nwnet: " << command << ": the network in " << shown_root() << " is damaged (named above)" << outcome
              << "\n";
    return 1;
}

// Whether the network the command works on has sound files of its own.
bool network_sound(const std::string& command) {
    nwnet::StoreState state = nwnet::store_state();
    if (state == nwnet::StoreState::Damaged) {
        damaged(command, "; nothing was done");
        return false;
    }
    if (state == nwnet::StoreState::None) {
        std::cerr << "nwnet: no network in " << shown_root() << "\n";
        return false;
    }
    return true;
}

// init, demo and generate make a new network: never over one, nor over the
// remains of a damaged one.
bool fresh_network_wanted(const char* command) {
    nwnet::StoreState state = nwnet::store_state();
    if (state == nwnet::StoreState::Damaged) {
        damaged(command, "; nothing was changed");
        return false;
    }
    if (state == nwnet::StoreState::Sound) {
        std::cerr << "nwnet: " << command << ": a network exists already in " << shown_root() << "\n";
        return false;
    }
    return true;
}

// A command that succeeded but met damage on the way fails all the same.
int checked(int code, const std::string& command) {
    if (code == 0 && nwsim::store_damage_named()) return damaged(command);
    return code;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage_error("no command given");
    std::string command = argv[1];
    if (nwsim::store_root().empty()) return usage_error("NWNET is not set");
    if (command == "init" && argc == 2) {
        if (!fresh_network_wanted("init")) return 1;
        return checked(report(nwnet::make_initial(), false), command);
    }
    if (command == "demo" && argc == 2) {
        if (!fresh_network_wanted("demo")) return 1;
        return checked(report(nwnet::fixture_apply(nwnet::demo_fixture(), "demo"), false), command);
    }
    if (command == "load" && argc == 3) {
        std::string text;
        if (!nwhost::read_file(argv[2], text)) {
            std::cerr << "nwnet: cannot read " << nwsim::shown_text(argv[2], 400) << "\n";
            return 1;
        }
        // A new network is made only where none is; one there is added to when sound.
        if (nwnet::store_state() == nwnet::StoreState::Damaged) return damaged(command, "; nothing was changed");
        return checked(report(nwnet::fixture_apply(text, argv[2]), true), command);
    }
    if (command == "generate" && argc == 4 && std::strcmp(argv[2], "--users") == 0) {
        char* end = nullptr;
        unsigned long users = std::strtoul(argv[3], &end, 10);
        if (!*argv[3] || *end || users > 1000000) return usage_error("--users takes a number up to 1000000");
        if (!fresh_network_wanted("generate")) return 1;
        return checked(report(nwnet::make_generated(users), false), command);
    }
    if (command == "dump" && argc == 2) {
        // A damaged network is shown as far as it reads, and the dump fails.
        if (nwnet::store_state() == nwnet::StoreState::None || !nwnet::dump_network(std::cout)) {
            std::cerr << "nwnet: no network in " << shown_root() << "\n";
            return 1;
        }
        std::cout.flush();
        return checked(0, command);
    }
    if (command == "wine-links" && argc == 3) {
        if (!network_sound(command)) return 1;
        return checked(report(nwnet::make_wine_links(argv[2]), false), command);
    }
    return usage_error("unknown command or wrong arguments: " + command);
}

}  // namespace

int main(int argc, char** argv) {
    // What the store's reading lets through (the JSON library's exceptions,
    // memory running out) fails the command; it never aborts it.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "nwnet: the network in " << shown_root() << " could not be read: " << nwsim::shown_text(e.what(), 400)
                  << "\n";
        return 1;
    }
}
