// Benchmark of the network store: generates a network of N users (10,000 by
// default) and times a pass that adds one ACL value and one trustee grant
// per user, as the mailbox maker does.
//   netware_bench [USERS] [DIRECTORY]   (DIRECTORY: where the network goes;
//   default a fresh directory under /tmp, removed afterwards)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/netware/nwclient.h"
#include "platform/netware/nwnet_programs.h"

namespace {

// Builds the network and then times the per-user changes separately, all through one directory
// context and one connection. The directory is passed in the NWNET environment variable, since
// make_generated takes only the user count, so it is set before anything else. Failed calls are
// counted rather than ending the pass, and a single one makes the exit code 1.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The steps depend on their order: the buffer is set up for a modify, the attribute is added
// before its value, and the value data follows the change it belongs to. The first failure skips
// the rest, but the buffer is still freed.
bool add_acl(NWDSContextHandle ctx, const std::string& user) {
    pBuf_T buf = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buf) != 0) return false;
    char attr[] = "Home Directory", subject[] = "[Root]";
    Object_ACL_T acl{attr, subject, 2};
    nint32 iteration = -1;
    bool ok = NWDSInitBuf(ctx, DSV_MODIFY_ENTRY, buf) == 0 && NWDSPutChange(ctx, buf, DS_ADD_ATTRIBUTE, "ACL") == 0 &&
              NWDSPutChange(ctx, buf, DS_ADD_VALUE, "ACL") == 0 && NWDSPutAttrVal(ctx, buf, SYN_OBJECT_ACL, &acl) == 0 &&
              NWDSModifyObject(ctx, user.c_str(), &iteration, FALSE, buf) == 0;
    NWDSFreeBuf(buf);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long users = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    std::string dir = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / ("nwbench-" + std::to_string(std::rand()))).string();
    // Only a directory named by the program itself is removed; one given by the caller stays.
    bool remove_after = argc <= 2;
    setenv("NWNET", dir.c_str(), 1);

    auto start = std::chrono::steady_clock::now();
    std::string error = nwnet::make_generated(users);
    if (!error.empty()) {
        std::fprintf(stderr, "generate failed: %s\n", error.c_str());
        return 1;
    }
    double generate_time = seconds_since(start);

    NWDSContextHandle ctx = NWDSCreateContext();
    // The names built below carry no type prefixes such as CN=, and the [Root] context makes them
    // complete from the top of the tree.
    nuint32 flags = DCV_DEFAULT_FLAGS | DCV_TYPELESS_NAMES;
    NWDSSetContext(ctx, DCK_FLAGS, &flags);
    NWDSSetContext(ctx, DCK_NAME_CONTEXT, "[Root]");
    NWCONN_HANDLE conn = 0;
    NWGetDefaultConnectionID(&conn);
    nuint32 group_id = 0;
    NWDSMapNameToID(ctx, conn, "[Root]", &group_id);

    start = std::chrono::steady_clock::now();
    unsigned long failures = 0;
    for (unsigned long i = 0; i < users; ++i) {
        char name[96], path[64];
        // Users are numbered from 1 with 1,000 to a unit: i = 999 gives USER01000.OU001.ACME and i
        // = 1000 gives USER01001.OU002.ACME.
        std::snprintf(name, sizeof name, "USER%05lu.OU%03lu.ACME", i + 1, i / 1000 + 1);
        std::snprintf(path, sizeof path, "SYS:USERS\\USER%05lu", i + 1);
        // The two calls are counted apart, so one user can add 2 to failures.
        if (!add_acl(ctx, name)) ++failures;
        if (NWAddTrusteeToDirectory(conn, 0, path, group_id, TR_CREATE) != 0) ++failures;
    }
    double pass_time = seconds_since(start);
    std::printf("users: %lu\ngenerate: %.2f s\nACL value + trustee grant per user: %.2f s (%.3f ms per user)\nfailures: %lu\n",
                users, generate_time, pass_time, users ? pass_time * 1000 / users : 0.0, failures);
    NWDSFreeContext(ctx);
    if (remove_after) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return failures ? 1 : 0;
}
