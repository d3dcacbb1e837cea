// godren: compiles the administrator's alias source text into the sorted
// alias file. The new file is built beside the old one and takes its place
// only when it is complete and sorted.
#include <cstdio>
#include <string>

#include "addrdb/alias.h"
#include "addrdb/beside.h"
#include "addrdb/msort.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

namespace {

constexpr int EXIT_USAGE = 1;
constexpr int EXIT_CANNOT_OPEN = 2;
constexpr int EXIT_WRITE_OR_SORT = 5;

void print_banner() {
    std::printf("\nDorvane Mail Transport System,\n"
                "Tandril Mail administration suite.\n"
                "GODREN - create alias file for Dorvane, v1.02.\n\n");
}

// An existing alias file that cannot be written is reported before any work.
bool target_writable(const char* target) {
    DosFileInfo info;
    if (dos_stat(target, &info) != 0) return true;
    int handle = dos_open(target, DOS_OPEN_READWRITE);
    if (handle < 0) return false;
    dos_close(handle);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    print_banner();
    if (argc < 3) {
        std::printf("Usage: GODREN <source_file_name> <alias_file_name>\n");
        return EXIT_USAGE;
    }
    FILE* source = dos_fopen(argv[1], "r");
    if (!source) {
        std::printf("Error opening source file '%s'.\n", argv[1]);
        return EXIT_CANNOT_OPEN;
    }
    if (dos_same_file(argv[1], argv[2])) {
        std::printf("Error: the alias file '%s' would replace the source file.\n", argv[2]);
        std::fclose(source);
        return EXIT_CANNOT_OPEN;
    }
    addrdb_clear_dead_work(argv[2]);
    std::string work_name;
    int work_token = -1;
    int out = target_writable(argv[2]) ? addrdb_create_beside(argv[2], work_name, work_token) : -1;
    if (out < 0) {
        std::printf("Error opening output file '%s'.\n", argv[2]);
        std::fclose(source);
        return EXIT_CANNOT_OPEN;
    }

    bool ok = alias_convert_source(source, out) == 1;
    if (ok && !msort_sort_file(out, ALIAS_HEADER_SIZE, ALIAS_RECORD_SIZE, 0, alias_compare_records, nullptr)) {
        std::printf("Error sorting output file.\n");
        ok = false;
    }
    std::fclose(source);
    if (ok && dos_commit(out) != 0) ok = false;
    if (dos_close(out) != 0) ok = false;
    if (ok && addrdb_replace_with(work_name, work_token, argv[2]) != 0) {
        std::printf("Error writing to output file.\n");
        ok = false;
    }
    if (!ok) {
        addrdb_remove_beside(work_name, work_token);  // the old alias file stays as it was
        return EXIT_WRITE_OR_SORT;
    }
    return 0;
}
