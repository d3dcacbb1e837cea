// godren: compiles the administrator's alias source text into the sorted
// alias file. The new file is built beside the old one and takes its place
// only when it is complete and sorted.
#include <cstdio>
#include <string>

#include "addrdb/alias.h"
#include "addrdb/beside.h"
#include "addrdb/file_checks.h"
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

// The records of a source that could give more than an alias file holds,
// counted before anything is written, so that a run that must fail says so
// at once and not after converting and sorting it all; 0 for a source too
// short for that. -1 when the source cannot be read through and again.
int64_t records_to_check(FILE* source) {
    const int64_t length = dos_stream_length(source);
    if (length >= 0 && (length + 1) / ALIAS_LEAST_SOURCE_PER_RECORD <= ALIAS_MAX_RECORDS) return 0;
    return alias_count_records(source);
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
    if (addrdb_output_is_source(argv[1], argv[2], "alias file")) {
        std::fclose(source);
        return EXIT_CANNOT_OPEN;
    }
    const int64_t records = records_to_check(source);
    if (records < 0) {
        std::printf("Error opening source file '%s'.\n", argv[1]);
        std::fclose(source);
        return EXIT_CANNOT_OPEN;
    }
    if (!addrdb_records_fit(0, records, ALIAS_MAX_RECORDS, argv[2], "an alias file", "nothing was written to it.")) {
        std::fclose(source);
        return EXIT_WRITE_OR_SORT;
    }
    // An alias file kept behind a link is the file the link names: the new
    // one is built beside it and takes its place, and the link stays.
    std::string target;
    const bool reachable = dos_link_target(argv[2], target) == 0;
    if (reachable) addrdb_clear_dead_work(target);
    std::string work_name;
    int work_token = -1;
    int out = reachable && target_writable(target.c_str()) ? addrdb_create_beside(target, work_name, work_token) : -1;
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
    if (ok && addrdb_replace_with(work_name, work_token, target.c_str()) != 0) {
        std::printf("Error writing to output file.\n");
        ok = false;
    }
    if (!ok) {
        addrdb_remove_beside(work_name, work_token);  // the old alias file stays as it was
        return EXIT_WRITE_OR_SORT;
    }
    return 0;
}
