// Fuzzes the reader of the extended-features file QZXF.INI with arbitrary
// file contents and text areas of any size.
#include "mailbox/program_supply.h"
#include "mailbox/usercfg_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The engine reports through the configurator's pane; nothing to show here.
int16_t app_print(const char*, ...) { return 1; }
int16_t app_print_verbose(const char*, ...) { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the area sizes; the rest is the file.
    const uint16_t area = static_cast<uint16_t>(data[0] % 130);
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!f) return 0;
    char local[130];
    char internet[130];
    uint32_t flags = 0;
    usercfg_parse_xf(f, local, area, data[0] & 1 ? internet : nullptr, area, &flags);
    std::fclose(f);
    return 0;
}
