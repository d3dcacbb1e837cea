// Shared by the NDS access tests: a test network (made from fixture text) on
// which NDS is set up, with everything the module reports captured.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/nds_setup.h"
#include "tests/platform/netware/network_fixture.h"

// What the module wrote through the program's output.
inline std::string& nds_output_text() {
    static std::string text;
    return text;
}
inline void nds_capture_output(const char* text) { nds_output_text() += text; }

#if NDS_DOS_BUILD
// Step codes and labels the command-line builds reported.
inline std::vector<std::pair<int, std::string>>& nds_step_reports() {
    static std::vector<std::pair<int, std::string>> reports;
    return reports;
}
inline void nds_capture_step(int16_t code, const char* label) { nds_step_reports().emplace_back(code, label); }
#endif

// The small network plus an empty container and 120 users with long names
// under MANY.ACME: more than one 4096-byte reply holds them.
inline std::string nds_many_users_network() {
    std::string text = std::string(kSmallNetwork) + "ou EMPTY.ACME\nou MANY.ACME\n";
    for (int i = 0; i < 120; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "user USER%03d-%s.MANY.ACME\n", i, std::string(40, 'N').c_str());
        text += line;
    }
    return text;
}

// A network with NDS set up as a program sets it up; output captured.
class NdsTest : public NetworkTest {
protected:
    void SetUp() override {
        use_network(fixture());
        start();
    }
    // The network the tests of a fixture class start from.
    virtual std::string fixture() const { return kSmallNetwork; }
    void TearDown() override {
        nds_free_contexts();
        nds_set_output(nullptr);
#if NDS_DOS_BUILD
        nds_set_step_report(nullptr);
#endif
        NetworkTest::TearDown();
    }
    // Replaces the network and sets NDS up again on the new one.
    void use(const std::string& fixture) {
        nds_free_contexts();
        use_network(fixture);
        start();
    }
    void clear_reports() {
        nds_output_text().clear();
#if NDS_DOS_BUILD
        nds_step_reports().clear();
#endif
    }

private:
    void start() {
        nds_set_output(nds_capture_output);
#if NDS_DOS_BUILD
        nds_set_step_report(nds_capture_step);
#endif
        ASSERT_EQ(nds_init(), 1);
        clear_reports();
    }
};
