// Fuzzes the reading of store records: each input replaces one record of a
// small network (its first byte picks which) and the network is read through
// the client calls and nwnet dump. A damaged record must make calls fail,
// never crash or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/netware/host.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/nwnet_dump.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwsim.h"

namespace {

// Overwrites one record of a small network with the input, reads the network through many calls,
// then puts the record back. The first byte modulo the nine paths here picks the record, and the
// rest becomes its text. network_dir() builds the network once per process, so each run depends on
// the one before having restored what it replaced.
const char* const kRecords[] = {
    "network.json",        "workstation.json",          "schema.json",        "nds.json",
    "nds/ACME.json",       "nds/ACME/SALES/JOE.json",   "servers/SRV1.json",  "bindery/SRV1/0001/JOE.json",
    "trustees/SRV1/SYS/USERS/JOE/#trustees.json",
};

std::string network_dir() {
    static const std::string dir = [] {
        std::string base = (std::filesystem::temp_directory_path() / ("fuzz-store-" + std::to_string(getpid()))).string();
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
        // Has to come before fixture_apply, which is given no directory and finds the network
        // through this variable.
        setenv("NWNET", (base + "/net").c_str(), 1);
        nwnet::fixture_apply("tree T\norg ACME\nou SALES.ACME\nserver SRV1 in=ACME\n"
                             "user JOE.SALES.ACME home=SRV1/SYS:USERS\\JOE email=SMTP:joe@acme.com\n"
                             "workstation context=SALES.ACME user=JOE.SALES.ACME server=SRV1\n"
                             "bindery SRV1 user JOE nds=JOE.SALES.ACME synonym=joe\n"
                             "trustee SRV1/SYS:USERS\\JOE JOE.SALES.ACME 3\nschema-attr \"Shoe\" 8\n",
                             "fuzz");
        return base + "/net";
    }();
    return dir;
}

void read_everything() {
    // The process lives on from input to input while the records change under it, so each pass
    // starts from a reset client.
    nwsim_client_reset();
    // A damaged record may already stop the start-up; then the dump is skipped as well.
    if (NWCallsInit(nullptr, nullptr) != 0) return;
    NWDSContextHandle ctx = NWDSCreateContext();
    if (ctx > 0) {
        pBuf_T request = nullptr, reply = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &request);
        NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
        NWDSInitBuf(ctx, DSV_READ, request);
        nint32 iteration = -1;
        // Failing is an allowed outcome, so the return codes of these calls are not looked at.
        NWDSRead(ctx, "JOE", DS_ATTRIBUTE_VALUES, TRUE, request, &iteration, reply);
        NWDSList(ctx, "[Root]", &iteration, reply);
        NWDSFreeBuf(request);
        NWDSFreeBuf(reply);
        NWDSFreeContext(ctx);
    }
    NWCONN_HANDLE conn = 0;
    if (NWGetDefaultConnectionID(&conn) == 0) {
        // This value starts the scan; the call moves id forward itself, and the first nonzero
        // result ends the loop.
        nuint32 id = 0xFFFFFFFF;
        char name[NW_MAX_OBJECT_NAME_LEN];
        while (NWScanObject(conn, "*", OT_WILD, &id, name, nullptr, nullptr, nullptr, nullptr) == 0) {
        }
        nuint8 segment[NW_SEGMENT_SIZE];
        NWReadPropertyValue(conn, "JOE", OT_USER, "MAIL_OPTIONS", 1, segment, nullptr, nullptr);
    }
    std::ostringstream dump;
    nwnet::dump_network(dump);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    std::string path = network_dir() + "/" + kRecords[data[0] % (sizeof kRecords / sizeof kRecords[0])];
    std::string original;
    bool existed = nwhost::read_file(path, original);
    // An input of one byte gives an empty record.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!nwhost::write_file_atomic(path, text)) return 0;
    read_everything();
    // A record that was there gets its old bytes back, and one that this input created is removed,
    // so the next input meets the original network.
    if (existed) nwhost::write_file_atomic(path, original);
    else nwhost::remove_file(path);
    return 0;
}
