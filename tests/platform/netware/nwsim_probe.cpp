// A second program on the network, for tests that need two processes:
// it makes one kind of change or reads one thing and prints the result.
//   nwsim_probe acl OBJECT ATTRIBUTE SUBJECT PRIVILEGES
//   nwsim_probe text OBJECT ATTRIBUTE VALUE          (adds a value)
//   nwsim_probe texts OBJECT ATTRIBUTE PREFIX COUNT  (adds COUNT values, one change each)
//   nwsim_probe trustee PATH OBJECT RIGHTS
//   nwsim_probe addset OBJECT PROPERTY MEMBER        (queue OBJECT, user MEMBER)
//   nwsim_probe stream OBJECT ATTRIBUTE TEXT
//   nwsim_probe read OBJECT ATTRIBUTE                (prints each text value on a line)
// Exit code 0 on success, else 1 with the failing result on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nds_helpers.h"

namespace {

NWDSContextHandle root_context() {
    NWDSContextHandle ctx = NWDSCreateContext();
    nuint32 flags = DCV_DEFAULT_FLAGS | DCV_TYPELESS_NAMES;
    NWDSSetContext(ctx, DCK_FLAGS, &flags);
    NWDSSetContext(ctx, DCK_NAME_CONTEXT, "[Root]");
    return ctx;
}

int fail(const char* what, long rc) {
    std::fprintf(stderr, "%s: %ld\n", what, rc);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage", 0);
    std::string cmd = argv[1];
    if (NWCallsInit(nullptr, nullptr) != 0) return fail("NWCallsInit", -1);
    NWDSContextHandle ctx = root_context();
    NWCONN_HANDLE conn = 0;
    NWGetDefaultConnectionID(&conn);
    if (cmd == "acl" && argc == 6) {
        Object_ACL_T acl{argv[3], argv[4], static_cast<nuint32>(std::atoi(argv[5]))};
        NWDSCCODE rc = change_texts(ctx, argv[2], DS_ADD_VALUE, "ACL", SYN_OBJECT_ACL, {&acl});
        return rc ? fail("acl", rc) : 0;
    }
    if (cmd == "text" && argc == 5) {
        NWDSCCODE rc = change_texts(ctx, argv[2], DS_ADD_VALUE, argv[3], SYN_CI_STRING, {argv[4]});
        return rc ? fail("text", rc) : 0;
    }
    if (cmd == "texts" && argc == 6) {
        for (int i = 0; i < std::atoi(argv[5]); ++i) {
            std::string value = std::string(argv[4]) + std::to_string(i);
            NWDSCCODE rc = change_texts(ctx, argv[2], DS_ADD_VALUE, argv[3], SYN_CI_STRING, {value.c_str()});
            if (rc) return fail("texts", rc);
        }
        return 0;
    }
    if (cmd == "trustee" && argc == 5) {
        nuint32 id = 0;
        NWDSCCODE rc = NWDSMapNameToID(ctx, conn, argv[3], &id);
        if (rc) return fail("NWDSMapNameToID", rc);
        NWCCODE grant = NWAddTrustee(conn, 0, argv[2], id, static_cast<nuint16>(std::strtoul(argv[4], nullptr, 0)));
        return grant ? fail("NWAddTrustee", grant) : 0;
    }
    if (cmd == "addset" && argc == 5) {
        NWCCODE rc = NWAddObjectToSet(conn, argv[2], OT_PRINT_QUEUE, argv[3], argv[4], OT_USER);
        return rc ? fail("NWAddObjectToSet", rc) : 0;
    }
    if (cmd == "stream" && argc == 5) {
        NWFILE_HANDLE file = -1;
        NWDSCCODE rc = NWDSOpenStream(ctx, argv[2], argv[3], DS_WRITE_STREAM, &file);
        if (rc) return fail("NWDSOpenStream", rc);
        _lwrite(file, argv[4], static_cast<nuint>(std::strlen(argv[4])));
        return _lclose(file) ? fail("_lclose", -1) : 0;
    }
    if (cmd == "read" && argc == 4) {
        ReadResult r = read_texts(ctx, argv[2], argv[3]);
        if (r.rc) return fail("read", r.rc);
        for (const auto& v : r.values) std::printf("%s\n", v.c_str());
        return 0;
    }
    return fail("usage", 0);
}
