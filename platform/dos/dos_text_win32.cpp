// Streams over DOS paths on Windows: the C run time's own text mode does the
// CR LF translation (and ends a text stream at a Ctrl-Z).
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"

#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>

FILE* dos_fopen(const char* path, const char* mode) {
    std::string host;
    if (!doshost::fopen_target(path, mode, host)) return nullptr;
    const bool plus = std::strchr(mode, '+') != nullptr;
    // Opened as dos_open opens, and the stream made over that handle: the
    // file services refuse a name that leads nowhere (the run time would
    // create whatever such a link leads to), a read-only file for writing,
    // and what is no file on disk.
    unsigned flags = plus ? DOS_OPEN_READWRITE : mode[0] == 'r' ? DOS_OPEN_READ : DOS_OPEN_WRITE;
    if (mode[0] == 'w') flags |= DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE;
    if (mode[0] == 'a') flags |= DOS_OPEN_CREATE | DOS_OPEN_APPEND;
    const int fd = doshost::open_file(host, flags);
    if (fd < 0) return nullptr;
    const bool binary = std::strchr(mode, 'b') != nullptr;
    if (!binary) _setmode(fd, _O_TEXT);
    std::string std_mode(1, mode[0]);
    if (plus) std_mode += '+';
    std_mode += binary ? 'b' : 't';
    FILE* f = _fdopen(fd, std_mode.c_str());
    if (!f) {
        doshost::set_error_from_host();
        _close(fd);
    }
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
