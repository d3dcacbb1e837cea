// Fuzzes the fixture reader: each input is loaded into a fresh network in a
// scratch directory. Bad lines must be refused with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwsim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = [] {
        std::string dir = (std::filesystem::temp_directory_path() / ("fuzz-nwnet-" + std::to_string(getpid()))).string();
        setenv("NWNET", (dir + "/net").c_str(), 1);
        return dir;
    }();
    if (size > 4096) return 0;
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    nwsim_client_reset();
    std::string text(reinterpret_cast<const char*>(data), size);
    nwnet::fixture_apply("tree T\norg ACME\nserver SRV1 in=ACME\n" + text, "fuzz");
    std::filesystem::remove_all(base, ec);
    return 0;
}
