// The names of a directory, read once and then tested one look each (see
// fsys.h): copying many files into one directory under free names would
// otherwise search the whole directory for every name it tries.
#include "core/fsys.h"

#include <cctype>

#include "platform/dos/dos.h"

namespace {

std::string upper_name(const char* name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

FsysNameSet fsys_read_names(const char* dir) {
    FsysNameSet names;
    std::string pattern(dir);
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    pattern += "*.*";
    DosFindData found;
    for (int more = dos_find_first(pattern.c_str(), DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM, &found);
         more == 0; more = dos_find_next(&found))
        names.upper_names.insert(upper_name(found.name));
    dos_find_close(&found);
    return names;
}

bool fsys_has_name(const FsysNameSet& names, const char* name) {
    return names.upper_names.count(upper_name(name)) != 0;
}

void fsys_add_name(FsysNameSet& names, const char* name) { names.upper_names.insert(upper_name(name)); }
