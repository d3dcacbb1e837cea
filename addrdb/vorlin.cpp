// vorlin: adds one synonym record per bindery user of the default server,
// taken from the user's MAIL_OPTIONS property, to the synonym database and
// sorts it. Needs supervisor rights on that server.
#include <cstdio>
#include <cstring>

#include "addrdb/syndb.h"
#include "addrdb/syndb_bindery.h"
#include "platform/dos/dos.h"
#include "platform/netware/nwclient.h"

namespace {

constexpr int EXIT_USAGE = 1;
constexpr int EXIT_NO_NETWARE = 2;
constexpr int EXIT_SCAN_FAILED = 2;
constexpr int EXIT_NOT_SUPERVISOR = 3;
constexpr int EXIT_DATABASE = 4;
constexpr int EXIT_WRITE_OR_SORT = 5;

constexpr std::size_t PATTERN_MAX = 59;

const char kBanner[] = "\nVorlin: Dorvane/Zoriel Synonym Database Builder\nTandril Mail administration suite.\n";

void print_usage() {
    std::printf("\n  Usage:  Vorlin <output_file> [search_pattern]\n"
                "     - output_file: the name of the Dorvane/Zoriel Synonym Database.\n"
                "     - search_pattern: an optional search limiter.\n"
                "\n"
                "  Vorlin always appends to the filename specified -  this allows\n"
                "  a single file to be put together for multiple servers.\n"
                "\n");
}

void upper_case(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

// The client, the default connection and its information.
bool connect() {
    if (NWCallsInit(nullptr, nullptr) > 1) return false;
    if (NWGetDefaultConnectionID(&syndb_connection) != 0) return false;
    NWCONN_NUM number = 0;
    NWGetConnectionNumber(syndb_connection, &number);
    char object_name[NW_MAX_OBJECT_NAME_LEN] = {};
    nuint16 object_type = 0;
    nuint32 object_id = 0;
    nuint8 login_time[7] = {};
    return NWGetConnectionInformation(syndb_connection, number, object_name, &object_type, &object_id,
                                      login_time) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("%s", kBanner);
        print_usage();
        return EXIT_USAGE;
    }
    if (!connect()) {
        std::fprintf(stderr, "%s\nError: NetWare not installed!\n", kBanner);
        return EXIT_NO_NETWARE;
    }
    NWGetFileServerName(syndb_connection, syndb_server_name);
    syndb_server_name[sizeof syndb_server_name - 1] = '\0';
    // A level that cannot be read is no proof of supervisor rights.
    nuint8 level = 0;
    nuint32 own_id = 0;
    if (NWGetBinderyAccessLevel(syndb_connection, &level, &own_id) != 0) level = 0;
    if ((level & 0xF0) < BS_SUPER_WRITE) {
        std::printf("%s\nYou must be SUPERVISOR-equivalent to use this program.\n", kBanner);
        return EXIT_NOT_SUPERVISOR;
    }
    std::printf("%s", kBanner);

    int database = -1;
    if (syndb_open_database(argv[1], "Zoriel", SYNDB_BINDERY_HEADER_TEXT, &database) != SYNDB_OPENED)
        return EXIT_DATABASE;

    char pattern[PATTERN_MAX + 1] = {};
    syndb_copy_text(pattern, argc > 2 ? argv[2] : "*", PATTERN_MAX);
    upper_case(pattern);
    std::printf("Searching for %s . . .\n", pattern);

    int count = 0;
    nuint32 object_id = 0xFFFFFFFF;
    NWCCODE scan;
    for (;;) {
        char user[NW_MAX_OBJECT_NAME_LEN] = {};
        nuint16 type = 0;
        nuint8 has_properties = 0, flags = 0, security = 0;
        nuint32 previous = object_id;
        scan = NWScanObject(syndb_connection, pattern, OT_USER, &object_id, user, &type, &has_properties, &flags,
                            &security);
        if (scan != 0) break;
        if (object_id == previous) {  // a scan that does not move on would never end
            scan = NWE_FAILURE;
            break;
        }
        user[sizeof user - 1] = '\0';
        MailOptionsInfo info;
        syndb_parse_mail_options(user, &info);
        if (info.synonym[0] == '\0') continue;
        SynonymRecord record{};
        syndb_copy_text(record.synonym, info.synonym, SYNDB_SYNONYM_MAX);
        syndb_copy_text(record.user, user, SYNDB_USER_MAX);
        upper_case(record.user);
        syndb_copy_text(record.server, syndb_server_name, SYNDB_SERVER_MAX);
        if (dos_write(database, &record, sizeof record) != static_cast<int32_t>(sizeof record)) {
            std::printf("Error writing to file!\n");
            syndb_close_database(database);
            return EXIT_WRITE_OR_SORT;
        }
        std::printf("   User %s, synonym %s\n", record.user, record.synonym);
        ++count;
    }
    if (scan != NWE_NO_SUCH_OBJECT) {
        // A scan cut short (a damaged bindery record, a failing call) found
        // only some users: the database is left as it was, so that a run
        // after the mend adds every user once.
        std::printf("Error scanning the bindery (0x%04X): the database keeps its old records.\n", scan);
        syndb_close_database(database);
        return EXIT_SCAN_FAILED;
    }

    syndb_print_found(count);
    int sorted = syndb_sort_database(database);
    syndb_close_database(database);
    if (!sorted) return EXIT_WRITE_OR_SORT;
    std::printf("Synonym Database %s created successfully.\n", argv[1]);
    return 0;
}
