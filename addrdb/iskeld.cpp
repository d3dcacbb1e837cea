// iskeld: imports "synonym == user" lines from a text file into the synonym
// database, creating it or appending to it, then sorts it.
#include <cstdio>

#include "addrdb/file_checks.h"
#include "addrdb/syndb.h"
#include "addrdb/syndb_import.h"
#include "platform/dos/dos.h"

// Version marker carried in the program image.
extern const char iskeld_version_marker[];
const char iskeld_version_marker[] = "VeRsIoN=1.00, ISKELD Dorvane file import synonym database builder.";

namespace {

constexpr int EXIT_USAGE = 1;
constexpr int EXIT_SOURCE = 2;
constexpr int EXIT_DATABASE = 4;
constexpr int EXIT_WRITE_OR_SORT = 5;

void print_banner() {
    std::printf("\nISKELD: Dorvane File Import Synonym Database Builder v1.00\n"
                "Tandril Mail administration suite.\n");
}

void print_usage() {
    std::printf("\n  Usage:  Iskeld <input_file> <output_file>\n"
                "     - input_file:  the source text file to import\n"
                "     - output_file: the name of the Dorvane/Zoriel Synonym Database\n"
                "\n"
                "  Iskeld always appends to the filename specified -  this allows\n"
                "  a single synonym file to be put together for multiple contexts.\n"
                "\n");
}

}  // namespace

int main(int argc, char** argv) {
    print_banner();
    if (argc < 3) {
        print_usage();
        return EXIT_USAGE;
    }
    FILE* source = dos_fopen(argv[1], "r");
    if (!source) {
        std::printf("Error opening source file '%s'.\n", argv[1]);
        return EXIT_SOURCE;
    }
    // The database read as its own text list would be called malformed
    // line by line, and then replaced.
    if (addrdb_output_is_source(argv[1], argv[2], "synonym database")) {
        std::fclose(source);
        return EXIT_DATABASE;
    }
    int database = -1;
    if (syndb_open_database(argv[2], "Dorvane", SYNDB_HEADER_TEXT, &database) != SYNDB_OPENED) {
        std::fclose(source);
        return EXIT_DATABASE;
    }
    std::printf("Importing records...\n");
    if (!syndb_import_text(source, database)) {
        syndb_close_database(database);
        std::fclose(source);
        return EXIT_WRITE_OR_SORT;
    }
    syndb_print_found(syndb_import_count);
    int sorted = syndb_sort_database(database);
    syndb_close_database(database);
    std::fclose(source);
    if (!sorted) return EXIT_WRITE_OR_SORT;
    std::printf("Synonym database %s successfully updated.\n", argv[2]);
    return 0;
}
