// The program's environment and current directory, as DOS gives them to a
// program: code above the platform layers asks here, never the host.
#include "platform/dos/dos.h"

#include <cstdlib>
#include <filesystem>

const char* dos_getenv(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    return std::getenv(name);
}

std::string dos_current_dir() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    if (ec) {
        dos_set_last_error(DOS_ERR_PATH_NOT_FOUND);
        return std::string();
    }
    return dir;
}
