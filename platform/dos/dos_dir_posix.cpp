// The directory one DOS call works in, on POSIX hosts: held open by a
// descriptor, reached in one openat2 call that refuses every link on the way
// where the kernel has it, and worked in with the *at calls, so that a call
// looks the names up and does its work in the directory it checked.
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/volname.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace doshost {

namespace {

// Where an *at call reaches name in dir: the held descriptor and the name,
// else the whole path from the current directory.
struct At {
    int fd;
    std::string name;
};

At at(const Dir& dir, const std::string& name) {
    if (dir.fd >= 0 && !name.empty()) return At{dir.fd, name};
    return At{AT_FDCWD, path_in(dir, name)};
}

void fill(const struct stat& st, const std::string& name, Entry& out) {
    out.name = name;
    out.is_dir = S_ISDIR(st.st_mode);
    out.readonly = (st.st_mode & S_IWUSR) == 0;
    out.hidden = false;
    out.size = out.is_dir ? 0 : static_cast<uint64_t>(st.st_size);
    out.mtime = st.st_mtime;
    out.is_link = S_ISLNK(st.st_mode);
}

// Reads every name of the open directory fd through `take(name, type)`.
template <class Take>
bool read_names(int fd, Take take) {
#ifdef __linux__
    alignas(struct dirent64) char buffer[16384];
    for (;;) {
        ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t pos = 0; pos < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buffer + pos);
            take(e->d_name, e->d_type);
            pos += e->d_reclen;
        }
    }
#else
    int copy = ::dup(fd);
    if (copy < 0) return false;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return false;
    }
    while (struct dirent* e = ::readdir(d)) take(e->d_name, e->d_type);
    ::closedir(d);
    return true;
#endif
}

// The directory's descriptor for a listing: the held one, else one opened
// for it (owned says which).
int listing_fd(const Dir& dir, bool& owned) {
    owned = dir.fd < 0;
    if (!owned) return dir.fd;
    return ::open(dir.path.empty() ? "." : dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

#ifdef __linux__
// The kernel refuses openat2 (too old, or a filter forbids it): then the
// callers walk the names, as they would on any other POSIX host.
std::atomic<bool> g_no_openat2{false};   // threads open files of their own
#endif

}  // namespace

Dir::~Dir() {
    if (fd >= 0) ::close(fd);
}

bool open_dir_beneath(const std::string& root, const std::vector<std::string>& parts, size_t count, Dir& out) {
#ifdef __linux__
    if (g_no_openat2) return false;
    std::string path = root;
    for (size_t i = 0; i < count && i < parts.size(); ++i) path = join(path, parts[i]);
    struct open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd < 0) {
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG || errno == EINVAL) g_no_openat2 = true;
        return false;   // a name in another case, a link on the way (maybe above the volume), missing
    }
    if (out.fd >= 0) ::close(out.fd);
    out.fd = static_cast<int>(fd);
    out.path = path;
    out.listed = false;
    out.names.clear();
    return true;
#else
    (void)root;
    (void)parts;
    (void)count;
    (void)out;
    return false;
#endif
}

void hold_dir(const std::string& path, Dir& out) {
    if (out.fd >= 0) ::close(out.fd);
    out.path = path;
    out.listed = false;
    out.names.clear();
    out.fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

std::string path_in(const Dir& dir, const std::string& name) {
    if (name.empty()) return dir.path;
    return join(dir.path, name);
}

int probe_in(const Dir& dir, const std::string& name, Entry& out) {
    const At a = at(dir, name);
    struct stat st;
    if (::fstatat(a.fd, a.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? PROBE_ABSENT : PROBE_FAILED;
    fill(st, name, out);
    return PROBE_FOUND;
}

bool match_in(Dir& dir, const std::string& name, std::string& found, bool& is_link) {
    if (!dir.listed) {
        dir.listed = true;
        dir.names.clear();
        bool owned = false;
        const int fd = listing_fd(dir, owned);
        if (fd >= 0) {
            read_names(fd, [&dir](const char* entry, unsigned char type) {
                if (std::strcmp(entry, ".") != 0 && std::strcmp(entry, "..") != 0)
                    dir.names.push_back(Dir::Name{entry, cp437_name_of_host(entry), type});
            });
            if (owned) ::close(fd);
        }
    }
    // Several host names may differ only in case: the exact one, else the
    // smallest, so that every lookup picks the same one.
    const Dir::Name* best = nullptr;
    const std::string exact = cp437_host_name(name);
    for (const Dir::Name& n : dir.names) {
        if (!nwsim::volume_names_equal(n.dos.c_str(), name.c_str())) continue;
        if (n.name == exact) {
            best = &n;
            break;
        }
        if (!best || best->name.compare(n.name) > 0) best = &n;
    }
    if (!best) return false;
    found = best->name;
    if (best->type != DT_UNKNOWN) {
        is_link = best->type == DT_LNK;
    } else {
        Entry e;
        is_link = probe_in(dir, found, e) == PROBE_FOUND && e.is_link;
    }
    return true;
}

int open_in(const Dir& dir, const std::string& name, unsigned dos_flags) {
    const At a = at(dir, name);
    const int flags = host_open_flags(dos_flags) | O_NOFOLLOW;
    const int fd = ::openat(a.fd, a.name.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == ELOOP) dos_set_last_error(DOS_ERR_ACCESS_DENIED);   // a link at the name
        else set_error_from_host();
        return -1;
    }
    return finish_open(fd, flags, dos_flags);
}

bool make_dir_in(const Dir& dir, const std::string& name) {
    const At a = at(dir, name);
    if (::mkdirat(a.fd, a.name.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) errno = EACCES;   // DOS: making an existing name is access denied
    set_error_from_host();
    return false;
}

bool rename_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to, bool replace) {
    const At a = at(from_dir, from);
    const At b = at(to_dir, to);
    if (replace) {
        if (::renameat(a.fd, a.name.c_str(), b.fd, b.name.c_str()) == 0) return true;
        set_error_from_host();
        return false;
    }
#ifdef __linux__
    // One call that never replaces; a file system that cannot do it says so,
    // and the looks below stand in.
    if (::renameat2(a.fd, a.name.c_str(), b.fd, b.name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        set_error_from_host();
        return false;
    }
#endif
    struct stat st;
    if (::fstatat(a.fd, a.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        set_error_from_host();
        return false;
    }
    if (::fstatat(b.fd, b.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        dos_set_last_error(DOS_ERR_FILE_EXISTS);
        return false;
    }
    if (::renameat(a.fd, a.name.c_str(), b.fd, b.name.c_str()) == 0) return true;
    set_error_from_host();
    return false;
}

bool list_in(const Dir& dir, std::vector<Entry>& out, bool (*want)(const char* name, const void* context),
             const void* context) {
    out.clear();
    bool owned = false;
    const int fd = listing_fd(dir, owned);
    if (fd < 0) {
        if (errno == ENOENT) errno = ENOTDIR;   // the directory itself is missing: path not found
        set_error_from_host();
        return false;
    }
    std::vector<std::string> names;
    const bool read = read_names(fd, [&](const char* name, unsigned char) {
        if (name[0] != '.' && (!want || want(name, context))) names.emplace_back(name);
    });
    if (!read) {
        set_error_from_host();
        if (owned) ::close(fd);
        return false;
    }
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        Entry entry;
        fill(st, name, entry);
        // A link is listed with what it leads to, and marked; one that leads
        // nowhere is not listed.
        if (entry.is_link) {
            if (::fstatat(fd, name.c_str(), &st, 0) != 0) continue;
            fill(st, name, entry);
            entry.is_link = true;
        }
        out.push_back(std::move(entry));
    }
    if (owned) ::close(fd);
    return true;
}

}  // namespace doshost
