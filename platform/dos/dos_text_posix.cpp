// Streams over DOS paths on POSIX. Binary streams are plain stdio; text
// streams are stdio over a cookie that writes CR LF for LF and reads CR LF as
// LF, dropping a Ctrl-Z that ends the file, as the DOS run time's text mode.
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNone = -1;
constexpr char kCtrlZ = 0x1A;

struct TextCookie {
    int fd = -1;
    char raw[4096];
    size_t rpos = 0;
    size_t rend = 0;
    int held = kNone;   // a CR or Ctrl-Z whose meaning depends on the next byte
    bool eof = false;
};

// Which stream belongs to which cookie, for dos_stream_length.
std::map<FILE*, TextCookie*>& text_streams() {
    static std::map<FILE*, TextCookie*> streams;
    return streams;
}

ssize_t text_read(void* c, char* buf, size_t size) {
    auto* t = static_cast<TextCookie*>(c);
    size_t out = 0;
    while (out < size) {
        if (t->rpos == t->rend) {
            if (t->eof) break;
            ssize_t n = ::read(t->fd, t->raw, sizeof t->raw);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (out > 0) break;
                return -1;
            }
            if (n == 0) {
                t->eof = true;
                if (t->held == '\r') buf[out++] = '\r';   // a CR that ends the file stays
                t->held = kNone;                           // a Ctrl-Z that ends it goes
                break;
            }
            t->rpos = 0;
            t->rend = static_cast<size_t>(n);
            continue;
        }
        char b = t->raw[t->rpos];
        if (t->held == '\r') {
            t->held = kNone;
            if (b == '\n') {
                ++t->rpos;
                buf[out++] = '\n';
            } else {
                buf[out++] = '\r';
            }
            continue;
        }
        if (t->held == kCtrlZ) {
            t->held = kNone;
            buf[out++] = kCtrlZ;   // not at the end: an ordinary byte
            continue;
        }
        ++t->rpos;
        if (b == '\r' || b == kCtrlZ) {
            t->held = b;
            continue;
        }
        buf[out++] = b;
    }
    return static_cast<ssize_t>(out);
}

ssize_t text_write(void* c, const char* buf, size_t size) {
    auto* t = static_cast<TextCookie*>(c);
    std::string out;
    out.reserve(size + size / 8 + 2);
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] == '\n') out += '\r';
        out += buf[i];
    }
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::write(t->fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int text_seek(void* c, off64_t* pos, int whence) {
    auto* t = static_cast<TextCookie*>(c);
    off_t r;
    if (whence == SEEK_CUR) {
        // Our position is that of the next raw byte not yet given to stdio.
        off_t cur = ::lseek(t->fd, 0, SEEK_CUR);
        if (cur < 0) return -1;
        off_t logical = cur - static_cast<off_t>(t->rend - t->rpos) - (t->held != kNone ? 1 : 0);
        r = ::lseek(t->fd, logical + *pos, SEEK_SET);
    } else {
        r = ::lseek(t->fd, *pos, whence);
    }
    if (r < 0) return -1;
    t->rpos = t->rend = 0;
    t->held = kNone;
    t->eof = false;
    *pos = r;
    return 0;
}

int text_close(void* c) {
    auto* t = static_cast<TextCookie*>(c);
    for (auto it = text_streams().begin(); it != text_streams().end(); ++it) {
        if (it->second == t) {
            text_streams().erase(it);
            break;
        }
    }
    int r = ::close(t->fd);
    delete t;
    return r;
}

}  // namespace

FILE* dos_fopen(const char* path, const char* mode) {
    std::string host;
    if (!doshost::fopen_target(path, mode, host)) return nullptr;
    bool plus = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    std::string std_mode(1, mode[0]);
    if (plus) std_mode += '+';
    // Opened as dos_open opens: no directory, and no read-only file for
    // writing.
    unsigned flags = plus ? DOS_OPEN_READWRITE : mode[0] == 'r' ? DOS_OPEN_READ : DOS_OPEN_WRITE;
    if (mode[0] == 'w') flags |= DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE;
    if (mode[0] == 'a') flags |= DOS_OPEN_CREATE | DOS_OPEN_APPEND;
    int fd = doshost::open_file(host, flags);
    if (fd < 0) return nullptr;
    if (binary) {
        FILE* f = ::fdopen(fd, std_mode.c_str());
        if (!f) {
            doshost::set_error_from_host();
            ::close(fd);
        }
        return f;
    }
    auto* cookie = new TextCookie;
    cookie->fd = fd;
    cookie_io_functions_t io{text_read, text_write, text_seek, text_close};
    FILE* f = ::fopencookie(cookie, std_mode.c_str(), io);
    if (!f) {
        ::close(fd);
        delete cookie;
        dos_set_last_error(DOS_ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    text_streams()[f] = cookie;
    return f;
}

int32_t dos_stream_length(FILE* stream) {
    auto it = text_streams().find(stream);
    int fd = it != text_streams().end() ? it->second->fd : ::fileno(stream);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        dos_set_last_error(DOS_ERR_INVALID_HANDLE);
        return -1;
    }
    return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(st.st_size);
}
