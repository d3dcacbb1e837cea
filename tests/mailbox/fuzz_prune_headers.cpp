// Fuzzes the header scan of new-mail files with arbitrary file contents and
// text areas of any size.
#include "mailbox/prune_headers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // One scratch file per process, rewritten for each input. It lives in
    // memory and has no name in any directory, so nothing is left behind
    // however the run ends; the scan opens it through /proc.
    static const int fd = memfd_create("fuzz_prune_headers", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    // The first byte picks the sizes of the text areas; the rest is the file.
    const size_t length = size - 1;
    if (length > 0 && pwrite(fd, data + 1, length, 0) != static_cast<ssize_t>(length)) return 0;
    const uint16_t area = static_cast<uint16_t>(data[0] % 48);
    char from[48];
    char subject[48];
    char date[48];
    MessageFlags flags = 0;
    prune_scan_headers(path.c_str(), from, area, subject, area, data[0] & 1 ? date : nullptr, area, &flags);
    return 0;
}
