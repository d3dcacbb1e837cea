// What a whole-file replace keeps of the file it replaces, on Windows: its
// attributes hidden, system and archive (a rename moves the new file's own).
// Its host access stays what Wine gives a new file: Wine maps a security
// descriptor onto the host's permission bits with the group's bits always
// the owner's, so no descriptor carries a private file's bits over.
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"
#include "platform/codepage/host_utf16.h"

#include <string>

#include <windows.h>

namespace doshost {

bool keep_access(const std::string& from, const std::string& to) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD old_attrs = GetFileAttributesW(utf16_of(to).c_str());
    if (old_attrs == INVALID_FILE_ATTRIBUTES) return true;   // gone meanwhile: nothing to keep
    const DWORD new_attrs = GetFileAttributesW(utf16_of(from).c_str());
    if (new_attrs == INVALID_FILE_ATTRIBUTES) {
        dos_set_last_error(dos_error_from_win32(GetLastError()));
        return false;
    }
    const DWORD wanted = (new_attrs & ~kKept) | (old_attrs & kKept);
    if (wanted == new_attrs) return true;
    if (!SetFileAttributesW(utf16_of(from).c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)) {
        dos_set_last_error(dos_error_from_win32(GetLastError()));
        return false;
    }
    return true;
}

bool keep_access_in(const Dir& from_dir, const std::string& from, const Dir& to_dir, const std::string& to) {
    return keep_access(path_in(from_dir, from), path_in(to_dir, to));
}

}  // namespace doshost
