// Streams over DOS paths on Windows: the C run time's own text mode does the
// CR LF translation (and ends a text stream at a Ctrl-Z).
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"

#include <cstring>
#include <string>

#include <io.h>

FILE* dos_fopen(const char* path, const char* mode) {
    std::string host;
    if (!doshost::fopen_target(path, mode, host)) return nullptr;
    if (mode[0] != 'r' || std::strchr(mode, '+')) {
        // Made (or found) through the file services first, which refuse a
        // name that leads nowhere (the run time would create whatever such
        // a link leads to) and a read-only file.
        int fd = doshost::open_file(host, DOS_OPEN_WRITE | (mode[0] != 'r' ? DOS_OPEN_CREATE : 0));
        if (fd < 0) return nullptr;
        doshost::close_file(fd);
    }
    std::string std_mode(1, mode[0]);
    if (std::strchr(mode, '+')) std_mode += '+';
    std_mode += std::strchr(mode, 'b') ? 'b' : 't';
    FILE* f = std::fopen(host.c_str(), std_mode.c_str());
    if (!f) doshost::set_error_from_host();
    return f;
}

int32_t dos_stream_length(FILE* stream) {
    long long n = _filelengthi64(_fileno(stream));
    if (n < 0) {
        dos_set_last_error(DOS_ERR_INVALID_HANDLE);
        return -1;
    }
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(n);
}
