// Work files beside the file a builder replaces.
#include "addrdb/beside.h"

#include <cstdio>

#include "addrdb/msort.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

int addrdb_create_beside(const std::string& target, std::string& name, int& token) {
    token = -1;
    for (int attempt = 0; attempt < MSORT_NAME_TRIES; ++attempt) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".$%04x", static_cast<unsigned>(msort_random15()) & 0xFFFFu);
        name = target + suffix;
        int handle = dos_open(name.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (handle >= 0) {
            token = dos_temp_track(name.c_str());
            return handle;
        }
        if (dos_last_error() != DOS_ERR_FILE_EXISTS) break;
    }
    return -1;
}

void addrdb_remove_beside(const std::string& name, int& token) {
    dos_unlink(name.c_str());
    dos_temp_forget(token);
    token = -1;
}

int addrdb_replace_with(const std::string& name, int& token, const char* target) {
    DosFileInfo info;
    if (dos_stat(target, &info) == 0 && dos_copy_access(target, name.c_str()) != 0) return -1;
    if (dos_replace(name.c_str(), target) != 0) return -1;
    dos_temp_forget(token);
    token = -1;
    return 0;
}
