// File and path helpers over the DOS file services. One source for two
// builds: the full one, and Tulven's (FSYS_TULVEN_BUILD), which has only the
// name part, the same-file test and a copy that always takes a destination.
#include "core/fsys.h"
#include "core/fsys_host.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

[[maybe_unused]] bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_name_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Copies text into out when it fits with its NUL; else out gets "". Returns out.
[[maybe_unused]] char* put_path(char* out, size_t out_size, const std::string& text) {
    if (!out || out_size == 0) return out;
    if (text.size() + 1 > out_size) {
        out[0] = '\0';
        return out;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

[[maybe_unused]] std::string join(const std::string& dir, const char* name) {
    if (dir.empty() || is_name_separator(dir.back())) return dir + name;
    return dir + "\\" + name;
}

// A random number in 0 to 32767, as the DOS run time's rand gives it.
[[maybe_unused]] int rand15() { return std::rand() & 0x7FFF; }

// The directory part of a path, keeping the separator or ':' that ends it.
std::string directory_of(const char* path) {
    std::string p(path);
    size_t cut = p.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}


}  // namespace

// ---- Work files beside a target, and replacing a file whole: every build ---

int fsys_create_beside(const char* path, const char* prefix, std::string& temp, int& token) {
    // The name comes from a counter and the clock, not from rand(): the
    // caller's random sequence stays its own.
    static uint32_t counter = 0;
    const std::string dir = directory_of(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        const uint32_t number = (fsys_host_tick_count() * 31u + ++counter) & 0xFFFFFu;
        std::snprintf(name, sizeof name, "%.3s%05X.$$$", prefix, static_cast<unsigned>(number));
        temp = dir + name;
        const int h = dos_open(temp.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (h < 0 && dos_last_error() == DOS_ERR_FILE_EXISTS) continue;
        if (h < 0) return h;
        token = dos_temp_track(temp.c_str(), h);
        if (token >= 0 || dos_last_error() != DOS_ERR_FILE_NOT_FOUND) return h;
        dos_close(h);  // cleared as a leftover the moment it was made: draw again
    }
    token = -1;
    return -1;
}

namespace {

// "PPPxxxxx.$$$": a work file of fsys_create_beside with the prefix given
// (matched without regard to case, as names on a volume are).
bool is_beside_name(const char* name, const void* context) {
    const char* prefix = static_cast<const char*>(context);
    const size_t n = std::strlen(prefix) < 3 ? std::strlen(prefix) : 3;
    if (std::strlen(name) != n + 9 || std::strcmp(name + n + 5, ".$$$") != 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    for (size_t i = n; i < n + 5; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

int fsys_clear_dead_beside(const char* path, const char* prefix) {
    return dos_temp_clear_dead(directory_of(path).c_str(), is_beside_name, prefix);
}

namespace {

// The prefix of the copies' work files.
constexpr const char* COPY_PREFIX = "$CP";

}  // namespace

bool fsys_is_copy_work_name(const char* name) { return name && is_beside_name(name, COPY_PREFIX); }

int fsys_clear_dead_copies(const char* dir) { return dos_temp_clear_dead(dir, is_beside_name, COPY_PREFIX); }

int fsys_replace_whole(const char* path, const char* prefix, const std::string& bytes) {
    fsys_clear_dead_beside(path, prefix);
    std::string temp;
    int token = -1;
    const int handle = fsys_create_beside(path, prefix, temp, token);
    if (handle < 0) return 0;
    bool written = dos_write(handle, bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                   static_cast<int32_t>(bytes.size());
    written = dos_close(handle) == 0 && written;
    if (written && dos_replace(temp.c_str(), path) == 0) {
        dos_temp_forget(token);
        return 1;
    }
    dos_unlink(temp.c_str());
    dos_temp_forget(token);
    return 0;
}

// ---- Name part, same-file test and copy: every build ----------------------

const char* fsys_name_part(const char* path) {
    size_t n = std::strlen(path);
    for (size_t i = n; i-- > 1;)
        if (is_name_separator(path[i])) return path + i + 1;
    return path;
}

char* fsys_name_part(char* path) { return const_cast<char*>(fsys_name_part(static_cast<const char*>(path))); }

int fsys_same_file(const char* a, const char* b) {
    // Identity, not name, size and time: two distinct files that agree in
    // those are still two files, and a copy between them must go ahead.
    return dos_same_file(a, b) == 1 ? 1 : 0;
}

#ifndef FSYS_TULVEN_BUILD
int16_t fsys_copy_output = 0;
char fsys_program_dir[FSYS_PATH_SIZE] = "";
#endif

namespace {

// Copies the open source to out through one heap buffer; false on a read or
// write error. Closes neither handle.
bool copy_handle(int in, int out) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[FSYS_COPY_BUFFER]);
    if (!buffer) return false;
    for (;;) {
        int32_t got = dos_read(in, buffer.get(), FSYS_COPY_BUFFER);
        if (got < 0) return false;
        if (got > 0 && dos_write(out, buffer.get(), static_cast<uint32_t>(got)) != got) return false;
        if (static_cast<uint32_t>(got) < FSYS_COPY_BUFFER) return true;
    }
}

}  // namespace

int fsys_copy_new_file(const char* dest, const char* src) {
    if (!dest || !src) return 0;
    int in = dos_open(src, DOS_OPEN_READ);
    if (in < 0) return 0;
    std::string temp;
    int token = -1;
    int out = fsys_create_beside(dest, COPY_PREFIX, temp, token);
    if (out < 0) {
        dos_close(in);
        return 0;
    }
    bool ok = copy_handle(in, out);
    dos_close(in);
    if (dos_close(out) != 0) ok = false;
    // The rename never replaces: a name taken since the caller chose it
    // keeps its file, and the caller learns that the name is taken.
    if (ok && dos_rename(temp.c_str(), dest) == 0) {
        dos_temp_forget(token);
        return 1;
    }
    const bool taken = ok && dos_last_error() == DOS_ERR_FILE_EXISTS;
    dos_unlink(temp.c_str());
    dos_temp_forget(token);
    return taken ? FSYS_COPY_NAME_TAKEN : 0;
}

int fsys_copy_file(const char* dest, const char* src) {
#ifdef FSYS_TULVEN_BUILD
    if (!dest) return 0;   // this build always copies to a named file
#endif
    if (dest && fsys_same_file(dest, src)) return 0;
    int in = dos_open(src, DOS_OPEN_READ);
    if (in < 0) return 0;

    // The destination must be a writable file or a new name; the copy goes
    // into a new file beside it, which replaces it only when complete.
    std::string temp;
    int token = -1;
    int out;
    if (dest) {
        DosFileInfo info;
        if (dos_stat(dest, &info) == 0 && (info.attrib & (DOS_ATTR_DIRECTORY | DOS_ATTR_READONLY))) {
            dos_close(in);
            return 0;
        }
        out = fsys_create_beside(dest, COPY_PREFIX, temp, token);
        if (out < 0) {
            dos_close(in);
            return 0;
        }
    } else {
#ifdef FSYS_TULVEN_BUILD
        out = -1;
#else
        out = fsys_copy_output;
#endif
    }

    bool ok = copy_handle(in, out);
    dos_close(in);
    if (!dest) return ok ? 1 : 0;
    if (dos_close(out) != 0) ok = false;
    if (ok && dos_replace(temp.c_str(), dest) == 0) {
        dos_temp_forget(token);
        return 1;
    }
    dos_unlink(temp.c_str());
    dos_temp_forget(token);
    return 0;
}

#ifndef FSYS_TULVEN_BUILD

// ---- Paths ------------------------------------------------------------------

int fsys_path_kind(const char* path) {
    if (!path) return FSYS_KIND_MISSING;
    if (std::strlen(path) == 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        is_separator(path[2]))
        return dos_drive_exists(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))))
                   ? FSYS_KIND_DIRECTORY
                   : FSYS_KIND_MISSING;
    DosFindData find;
    if (dos_find_first(path, DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE, &find) != 0) return FSYS_KIND_MISSING;
    int kind = (find.attrib & DOS_ATTR_DIRECTORY) ? FSYS_KIND_DIRECTORY : FSYS_KIND_FILE;
    dos_find_close(&find);
    return kind;
}

char* fsys_join_path(char* out, const char* dir, const char* name, size_t out_size) {
    return put_path(out, out_size, join(dir ? dir : "", name ? name : ""));
}

char* fsys_join_base_dir(char* out, const char* name, size_t out_size) {
    return fsys_join_path(out, fsys_program_dir, name, out_size);
}

int fsys_exists_in_base_dir(char* out, const char* name, size_t out_size) {
    fsys_join_base_dir(out, name, out_size);
    DosFileInfo info;
    return out[0] != '\0' && dos_stat(out, &info) == 0 ? 1 : 0;
}

const char* fsys_extension(const char* path) {
    const char* name = fsys_name_part(path);
    size_t n = std::strlen(name);
    if (n < 2) return nullptr;
    for (size_t i = n - 1; i >= 1; --i)
        if (name[i] == '.') return name + i;
    return nullptr;
}

char* fsys_extension(char* path) { return const_cast<char*>(fsys_extension(static_cast<const char*>(path))); }

const char* fsys_base_name(const char* path) {
    static char base[20];
    const char* end = std::strrchr(path, '.');
    if (!end) end = path + std::strlen(path);
    const char* start = end;
    while (start > path && !is_name_separator(start[-1])) --start;
    size_t n = static_cast<size_t>(end - start);
    if (n > sizeof base - 1) n = sizeof base - 1;   // at most 19 characters fit
    std::memcpy(base, start, n);
    base[n] = '\0';
    return base;
}

char* fsys_strip_last(const char* path, char* out, size_t out_size) {
    std::string p(path);
    if (p.size() > FSYS_PATH_SIZE - 1) return put_path(out, out_size, std::string());
    size_t cut = p.find_last_of("\\/");
    if (cut != std::string::npos) p.erase(cut);
    return put_path(out, out_size, p);
}

char* fsys_to_backslashes(char* path) {
    for (char* p = path; *p; ++p)
        if (*p == '/') *p = '\\';
    return path;
}

// ---- Moving, wiping, making paths ------------------------------------------------

int fsys_move_file(const char* src, const char* dest) {
    if (fsys_path_kind(dest) != FSYS_KIND_MISSING) return -1;
    if (dos_rename(src, dest) == 0) return 0;
    // Another drive or server: copy, and delete the source only after a
    // complete copy.
    void* cursor = fsys_host_wait_cursor_begin();
    if (fsys_copy_file(dest, src) == 1) dos_unlink(src);
    fsys_host_wait_cursor_end(cursor);
    return fsys_path_kind(dest) != FSYS_KIND_MISSING ? 0 : -1;
}

int fsys_wipe_file(const char* path) {
    int h = dos_open(path, DOS_OPEN_READWRITE);
    if (h < 0) return -1;
    int32_t length = dos_handle_length(h);
    char zeros[512] = {};
    bool ok = length >= 0;
    for (int32_t left = length; ok && left > 0;) {
        uint32_t n = left < 512 ? static_cast<uint32_t>(left) : 512u;
        ok = dos_write(h, zeros, n) == static_cast<int32_t>(n);
        left -= static_cast<int32_t>(n);
    }
    if (dos_close(h) != 0) ok = false;
    // A file whose contents could not be overwritten is kept: deleting it
    // would report a wipe that did not happen.
    if (!ok) return -1;
    return dos_unlink(path) == 0 ? 0 : -1;
}

int fsys_make_path(const char* path) {
    std::string p(path);
    if (p.size() > FSYS_PATH_SIZE - 1) return 0;
    size_t start = 0;
    if (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) {
        size_t server_end = p.find_first_of("\\/", 2);
        if (server_end == std::string::npos) return 0;
        size_t share_end = p.find_first_of("\\/", server_end + 1);
        if (share_end == std::string::npos) return 1;
        start = share_end + 1;
    } else if (p.size() >= 3 && p[1] == ':' && is_separator(p[2])) {
        start = 3;
    } else if (!p.empty() && is_separator(p[0])) {
        start = 1;
    }
    std::string built = p.substr(0, start);
    std::string part;
    for (size_t i = start; i <= p.size(); ++i) {
        if (i == p.size() || is_separator(p[i])) {
            if (!part.empty()) {
                built += part;
                dos_mkdir(built.c_str());   // an existing level is not an error
                built += '\\';
            }
            part.clear();
        } else {
            part += p[i];
        }
    }
    return 1;
}

// ---- Locating files ----------------------------------------------------------------

namespace {

bool ordinary_file_exists(const std::string& path) {
    DosFindData find;
    if (dos_find_first(path.c_str(), 0, &find) != 0) return false;
    dos_find_close(&find);
    return true;
}

std::string current_dir() {
    return dos_current_dir();
}

}  // namespace

char* fsys_locate_file(const char* name, char* out, size_t out_size) {
    std::string n(name ? name : "");
    if (n.empty()) return nullptr;
    std::string found;
    if (ordinary_file_exists(n)) {
        found = n.find_first_of("\\/:") != std::string::npos ? n : join(current_dir(), name);
    } else if (fsys_program_dir[0] && ordinary_file_exists(join(fsys_program_dir, name))) {
        found = join(fsys_program_dir, name);
    } else {
        char dir[FSYS_PATH_SIZE];
        if (fsys_host_windows_dir(dir, sizeof dir) && ordinary_file_exists(join(dir, name))) {
            found = join(dir, name);
        } else if (fsys_host_system_dir(dir, sizeof dir) && ordinary_file_exists(join(dir, name))) {
            found = join(dir, name);
        } else {
            // The run time's PATH search: the current directory first.
            std::string search = current_dir();
            if (const char* env = dos_getenv("PATH")) search += std::string(1, fsys_host_path_list_separator()) + env;
            size_t pos = 0;
            while (found.empty() && pos <= search.size()) {
                size_t end = search.find(fsys_host_path_list_separator(), pos);
                if (end == std::string::npos) end = search.size();
                std::string entry = search.substr(pos, end - pos);
                if (!entry.empty() && ordinary_file_exists(join(entry, name))) found = join(entry, name);
                pos = end + 1;
            }
        }
    }
    if (found.empty()) return nullptr;
    put_path(out, out_size, found);
    return out[0] ? out : nullptr;
}

// ---- Temporary and random names ------------------------------------------------------

char* fsys_temp_dir(char* out, size_t out_size) {
    const char* value = dos_getenv("TEMP");
    if (!value) value = dos_getenv("TMP");
    if (!value) value = dos_getenv("BTMP");
    std::string dir;
    if (value) {
        while (*value == ' ') ++value;
        dir = value;
        if (dir.size() > 3 && is_separator(dir.back())) dir.pop_back();
    }
    return put_path(out, out_size, dir);
}

char* fsys_temp_name(char* out, int16_t alt_form, const char* ext, size_t out_size) {
    char dir[FSYS_PATH_SIZE];
    std::string base = fsys_temp_dir(dir, sizeof dir);
    if (!base.empty() && !is_separator(base.back())) base += '\\';
    for (int attempt = 0; attempt < 10; ++attempt) {
        unsigned number = static_cast<unsigned>(static_cast<long>(rand15()) * 32767 / 32768);
        char name[64];
        std::snprintf(name, sizeof name, alt_form ? "WQZ$%.4X%.40s" : "$WQZ%.4X%.40s", number, ext ? ext : "");
        std::string candidate = base + name;
        // Created here, exclusively: an existing file is never handed out.
        int h = dos_open(candidate.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (h >= 0) {
            dos_close(h);
            if (candidate.size() + 1 > out_size) {   // reserved but too long for the caller: give it back
                dos_unlink(candidate.c_str());
                break;
            }
            return put_path(out, out_size, candidate);
        }
        if (dos_last_error() != DOS_ERR_FILE_EXISTS) break;
    }
    return put_path(out, out_size, std::string());
}

char* fsys_temp_message_name(char* out, size_t out_size) { return fsys_temp_name(out, 0, ".QZ$", out_size); }

const char* fsys_random_name() {
    static char name[9];
    unsigned number = static_cast<unsigned>(static_cast<long>(rand15()) * 32000 / 32768);
    std::snprintf(name, sizeof name, "%04X%X", number, static_cast<unsigned>(fsys_host_tick_count() & 0xFFFF));
    return name;
}

// ---- Sizes ---------------------------------------------------------------------------

uint32_t fsys_disk_free_kb(int drive) {
    int number = drive > 0 ? drive - 64 : drive;
    DosDiskFree df;
    if (dos_disk_free(number > 0 ? number : 0, &df) != 0) return 0;
    uint32_t bytes = static_cast<uint32_t>(df.avail_clusters) * df.sectors_per_cluster * df.bytes_per_sector;
    return bytes >> 10;
}

int32_t fsys_path_free_kb(const char* path) {
    if (!path || !path[0] || path[1] != ':') return -1;
    return static_cast<int32_t>(fsys_disk_free_kb(std::toupper(static_cast<unsigned char>(path[0]))));
}

int32_t fsys_stream_length(FILE* stream) { return dos_stream_length(stream); }

int32_t fsys_file_length(const char* path) {
    int h = dos_open(path, DOS_OPEN_READ);
    if (h < 0) return -1;
    int32_t length = dos_handle_length(h);
    dos_close(h);
    return length;
}

#endif  // FSYS_TULVEN_BUILD
