// veskar: adds one synonym record per e-mail address value of the NDS users
// under a starting context to the synonym database, and sorts it.
#include <cstdio>

#include "addrdb/syndb.h"
#include "addrdb/syndb_nds.h"
#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"
#include "platform/netware/nwclient.h"

// Version marker carried in the program image.
extern const char veskar_version_marker[];
// Checks the arguments, prepares NDS, opens and locks the database, lets the search write its
// records, then sorts them in and closes. The search reports through a callback, which reaches the
// open file and the record counts by way of the globals in syndb_nds. NDS is prepared before the
// database is opened, so a failed login to the directory services creates no file.
const char veskar_version_marker[] = "VeRsIoN=1.03, VESKAR Dorvane NDS-mode synonym database builder.";

namespace {

constexpr int EXIT_USAGE = 1;
constexpr int EXIT_NO_NDS = 2;
// Has the same value as EXIT_NO_NDS, but here the records found before the failure have already
// been sorted into the database.
constexpr int EXIT_SEARCH_FAILED = 2;
constexpr int EXIT_DATABASE = 4;
constexpr int EXIT_WRITE_OR_SORT = 5;

const char kBanner[] = "\nVESKAR: Dorvane NDS-mode Synonym Database Builder v1.03\nTandril Mail administration suite.\n";

// Each list ends with the null pointer at which syndb_nds_search stops, and belongs to one
// callback. The LDAP callback checks the attribute name itself, so a name added to its list alone
// would be fetched and then ignored.
const char* const kEmailAttributes[] = {"Email address", nullptr};
const char* const kLdapAttributes[] = {"Internet email address", nullptr};

void print_usage() {
    std::printf("\n  VESKAR builds the database file used by the Dorvane MTS to\n"
                "  resolve alternate user e-mail addresses (synonyms). Synonyms\n"
                "  are stored as part of the user's NDS object definition, and can\n"
                "  set or changed using NWADMIN or the Tandril Mail BRASKO utility.\n"
                "\n"
                "  Usage:  Veskar <context> <output_file> [SUB] [LDAP]\n"
                "     - context:     the starting context in the NDS tree\n"
                "     - output_file: the name of the Dorvane/Zoriel Synonym Database\n"
                "     - SUB:         if present, scan subordinate contexts as well\n"
                "     - LDAP:        if present, use the Novell LDAP server's\n"
                "                    \"Internet Email address\" attribute for synonyms\n"
                "\n"
                "  Example:  \"VESKAR [Root] SYNONYM.DVN sub ldap\"\n"
                "\n"
                "  Veskar always appends to the filename specified -  this allows\n"
                "  a single synonym file to be put together for multiple contexts.\n"
                "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("%s", kBanner);
        print_usage();
        return EXIT_USAGE;
    }
    int subtree = 0;
    bool ldap = false;
    // Options may come in either order and are matched by their beginning, so "subtree" works like
    // "SUB". Other words are ignored.
    for (int i = 3; i < argc; ++i) {
        if (addrdb_starts_folded(argv[i], "SUB")) subtree = 1;
        if (addrdb_starts_folded(argv[i], "LDAP")) ldap = true;
    }
    std::printf("%s", kBanner);
    // Sends the banner out before an error text can reach stderr, which keeps the two in order
    // when output is redirected.
    std::fflush(stdout);
    if (NWCallsInit(nullptr, nullptr) > 1) {
        std::fprintf(stderr, "\nError: NetWare not installed!\n");
        return EXIT_NO_NDS;
    }
    if (syndb_nds_init(argv[1]) != 1) {
        std::fprintf(stderr, "\nError: NDS initialization failure.\n");
        return EXIT_NO_NDS;
    }
    // The handle goes into the global that the callbacks write to, so this must come before the
    // search.
    if (syndb_open_database(argv[2], "Dorvane", SYNDB_HEADER_TEXT, &syndb_database) != SYNDB_OPENED)
        return EXIT_DATABASE;

    if (ldap) std::printf("[LDAP] Searching NDS tree from '%s'...\n", argv[1]);
    else std::printf("Searching NDS tree starting at '%s'...\n", argv[1]);
    // "\a" here is the filter text's attribute-name mark: a backslash and 'a'.
    int searched = syndb_nds_search("\\aObject class=user", subtree, ldap ? kLdapAttributes : kEmailAttributes,
                                    ldap ? syndb_store_ldap_synonym : syndb_store_email_synonym);
    // No return here: the records already written are still sorted in, and the failure shows in
    // the exit code.
    if (searched != 1)
        std::printf("Error: the NDS search failed (%d); the database holds the synonyms found before.\n", searched);

    syndb_print_found(syndb_record_count);
    // Sorting must come before closing, because closing removes the work file with this run's
    // records.
    int sorted = syndb_sort_database(syndb_database);
    syndb_close_database(syndb_database);
    // A failed sort outranks a failed search, since then none of this run's records reached the
    // database; single write errors are reported last.
    if (!sorted) return EXIT_WRITE_OR_SORT;
    if (searched != 1) return EXIT_SEARCH_FAILED;
    if (syndb_write_errors > 0) {
        std::printf("Error: %d synonym%s could not be written to %s.\n", syndb_write_errors,
                    syndb_write_errors == 1 ? "" : "s", argv[2]);
        return EXIT_WRITE_OR_SORT;
    }
    std::printf("Synonym database %s successfully updated.\n", argv[2]);
    return 0;
}
