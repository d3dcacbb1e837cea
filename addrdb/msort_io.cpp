// The merge sort's default file services: the DOS file layer, which maps the
// run file names (with either separator) onto host files and may be called
// from several threads at once.
#include <cstdlib>

#include "addrdb/msort.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_share.h"

namespace {

int open_read(const char* path) { return dos_open(path, DOS_OPEN_READ); }

int create_new(const char* path) {
    return dos_open(path, DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
}

const char* get_env(const char* name) { return dos_getenv(name); }
void* alloc(std::size_t size) { return std::malloc(size); }
void release(void* block) { std::free(block); }

const MsortIo kDosIo = {
    open_read, create_new, dos_read, dos_write, dos_seek, dos_close, dos_unlink, get_env, alloc, release,
    dos_set_handle_count, dos_start_commit, dos_write_at, dos_read_at,
};

}  // namespace

const MsortIo* msort_default_io() { return &kDosIo; }
