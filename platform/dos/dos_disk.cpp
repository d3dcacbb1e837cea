// Free space as the DOS call reports it: 512-byte sectors, 64 sectors per
// cluster and 16-bit cluster counts, so at most 2 GB in all, as DOS did.
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"

#include <algorithm>

int dos_disk_free(int drive, DosDiskFree* out) {
    std::string host;
    if (drive <= 0) {
        host = ".";
    } else {
        char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
        if (drive > 26 || !dos_drive_exists(root[0])) {
            dos_set_last_error(DOS_ERR_INVALID_DRIVE);
            return -1;
        }
        if (!dos_resolve(root, host)) return -1;
    }
    uint64_t free_bytes = 0, total_bytes = 0;
    if (!doshost::disk_space(host, free_bytes, total_bytes)) return -1;
    const uint64_t cluster = 64 * 512;
    out->bytes_per_sector = 512;
    out->sectors_per_cluster = 64;
    out->avail_clusters = static_cast<uint16_t>(std::min<uint64_t>(free_bytes / cluster, 0xFFFF));
    out->total_clusters = static_cast<uint16_t>(std::min<uint64_t>(total_bytes / cluster, 0xFFFF));
    return 0;
}
