// runevo: prepares a NetWare print queue for the mail transport by adding the
// bindery user SUPERVISOR to the queue's queue servers ("Q_SERVERS"). It
// creates no queue and grants no rights.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/netware/nwclient.h"

namespace {

// Bindery object names hold at most 47 characters.
constexpr size_t RUNEVO_QUEUE_NAME_SIZE = 48;

// The exit code of a completion code: 0 only for success. DOS keeps the low
// eight bits, which are 0 for some failures; those exit with 255 instead.
int runevo_exit_code(NWCCODE result) {
    if (result == 0) return 0;
    int low = static_cast<int>(result) & 0xFF;
    return low != 0 ? low : 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
    std::fputs("\nDorvane Mail Transport System,\n", stdout);
    std::fputs("Linux edition, running over a simulated NetWare network.\n", stdout);
    std::fputs("RUNEVO - prepare a NetWare queue for Dorvane service.\n\n", stdout);
    if (argc < 2) {
        std::fputs("Usage: RUNEVO <queue_name>\n", stdout);
        return 0;
    }
    if (static_cast<unsigned>(NWCallsInit(nullptr, nullptr)) > 1) {
        std::fputs("RUNEVO: NetWare initialization error.\n", stdout);
        return 1;
    }
    NWCONN_HANDLE connection = 0;
    if (NWGetDefaultConnectionID(&connection) != 0) {
        std::fputs("RUNEVO: Connection error (are you logged in?)\n", stdout);
        return 1;
    }

    const char* argument = argv[1];
    size_t length = std::strlen(argument);
    if (length >= RUNEVO_QUEUE_NAME_SIZE) {
        std::printf("RUNEVO Error: Queue name longer than %zu characters.\n", RUNEVO_QUEUE_NAME_SIZE - 1);
        return 1;
    }
    char queue[RUNEVO_QUEUE_NAME_SIZE];
    for (size_t i = 0; i <= length; ++i) queue[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[i])));

    // Only the queue's existence matters; its ID is not used.
    nuint32 object_id = 0xFFFFFFFF;
    char found_name[RUNEVO_QUEUE_NAME_SIZE];
    nuint16 found_type = 0;
    nuint8 has_properties = 0, dynamic = 0, security = 0;
    if (NWScanObject(connection, queue, OT_PRINT_QUEUE, &object_id, found_name, &found_type, &has_properties,
                     &dynamic, &security) != 0) {
        std::printf("RUNEVO Error: Queue %s not found.\n", queue);
        return 1;
    }

    NWCCODE result = NWAddObjectToSet(connection, queue, OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER);
    std::printf("Result: 0x%X (%s).\n", static_cast<unsigned>(result), result == 0 ? "success" : "failure");
    return runevo_exit_code(result);
}
