// Work files beside the file a builder replaces.
#include "addrdb/beside.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "addrdb/msort.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

// Gives a builder a work file next to its target, later renamed over the target or deleted. The
// caller keeps the name and token from addrdb_create_beside, closes the handle, and passes both to
// addrdb_replace_with. A failed replace leaves the token as it was, so addrdb_remove_beside can
// still finish the job. addrdb_clear_dead_work finds leftovers by the same name pattern.
int addrdb_create_beside(const std::string& target, std::string& name, int& token) {
    token = -1;
    for (int attempt = 0; attempt < MSORT_NAME_TRIES; ++attempt) {
        char suffix[8];
        // msort_random15 gives at most 0x7FFF, so a suffix such as ".$1a2f" takes six characters
        // and fits with its NUL.
        std::snprintf(suffix, sizeof suffix, ".$%04x", static_cast<unsigned>(msort_random15()) & 0xFFFFu);
        name = target + suffix;
        int handle = dos_open(name.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (handle >= 0) {
            token = dos_temp_track(name.c_str(), handle);
            if (token >= 0 || dos_last_error() != DOS_ERR_FILE_NOT_FOUND) return handle;
            dos_close(handle);  // cleared as a leftover the moment it was made: draw again
            continue;
        }
        // Another name helps only when this one was taken; other errors end the attempts.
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
    // The replace keeps the target's access, and refuses a read-only target.
    if (dos_replace(name.c_str(), target) != 0) return -1;
    dos_temp_forget(token);
    token = -1;
    return 0;
}

namespace {

bool is_hex_digits(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return text[count] == '\0';
}

// "<target name>.$xxxx", the target's name matched without regard to case.
bool is_beside_name(const char* name, const void* context) {
    const std::string& target_name = *static_cast<const std::string*>(context);
    const std::size_t n = target_name.size();
    // The length is tested first, which keeps the indexes from n on inside the string. For the
    // target "mail.dat" n is 8, and "MAIL.DAT.$0a1F" has the required 14 characters.
    if (std::strlen(name) != n + 6 || name[n] != '.' || name[n + 1] != '$' || !is_hex_digits(name + n + 2, 4))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) !=
            std::toupper(static_cast<unsigned char>(target_name[i])))
            return false;
    return true;
}

// "xxxxxxxx.$$$": a run file (msort_make_temp_name).
bool is_run_file_name(const char* name, const void*) {
    // is_hex_digits expects a NUL after the digits, so the first eight characters are copied out.
    return std::strlen(name) == 12 && is_hex_digits(std::string(name, 8).c_str(), 8) &&
           std::strcmp(name + 8, ".$$$") == 0;
}

}  // namespace

void addrdb_clear_dead_work(const std::string& target) {
    const std::size_t cut = target.find_last_of("\\/:");
    // The separator stays with the directory: "C:x.dat" splits into "C:" and "x.dat".
    const std::string dir = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    if (!name.empty()) dos_temp_clear_dead(dir.c_str(), is_beside_name, &name);
    dos_temp_clear_dead(msort_temp_dir(nullptr), is_run_file_name, nullptr);
}
