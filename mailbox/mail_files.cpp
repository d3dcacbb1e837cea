// Walks the matching files of a mailbox directory (see mail_files.h).
#include "mailbox/mail_files.h"

#include "core/fsys.h"

// Joins dir and pattern into a search path and passes each match to visit until that returns false
// or the search ends; an empty joined path visits nothing.
int mail_each_file(const char* dir, const char* pattern, const std::function<bool(const DosFindData&)>& visit) {
    char spec[MAIL_FILE_PATH_SIZE];
    if (fsys_join_path(spec, dir, pattern, sizeof spec)[0] == '\0') return 0;
    DosFindData find;
    int visited = 0;
    for (int found = dos_find_first(spec, DOS_ATTR_NORMAL, &find); found == 0; found = dos_find_next(&find)) {
        // Counted first, so the file that stops the walk is included.
        ++visited;
        if (!visit(find)) break;
    }
    dos_find_close(&find);
    return visited;
}
