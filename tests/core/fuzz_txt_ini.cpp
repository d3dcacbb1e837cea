// Fuzzes the INI section reader with arbitrary file contents.
#include "core/txt_strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the line area's size; the rest is the file.
    uint16_t area = static_cast<uint16_t>(data[0] % 64);
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!f) return 0;
    char line[64];
    if (txt_ini_find_section(f, "General") || size % 2)
        while (txt_ini_next_line(line, area, f)) {
        }
    std::fclose(f);
    return 0;
}
