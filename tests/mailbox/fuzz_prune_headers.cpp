// Fuzzes the header scan of new-mail files with arbitrary file contents and
// text areas of any size.
#include "mailbox/prune_headers.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // One scratch file per process, rewritten for each input.
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_prune_headersXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    // The first byte picks the sizes of the text areas; the rest is the file.
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    const uint16_t area = static_cast<uint16_t>(data[0] % 48);
    char from[48];
    char subject[48];
    char date[48];
    MessageFlags flags = 0;
    prune_scan_headers(path.c_str(), from, area, subject, area, data[0] & 1 ? date : nullptr, area, &flags);
    return 0;
}
