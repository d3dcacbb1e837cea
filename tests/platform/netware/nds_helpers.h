// Small drivers of the NDS calls for tests: read every value of an
// attribute as texts, apply one change, list and search by filter tokens.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/netware/nwclient.h"

// Runs the NDS calls with buffers it allocates and frees itself, and hands tests plain strings and
// a result code. Reading and listing follow one pattern: the iteration handle starts at -1, goes
// back into the next call unchanged, and ends the loop when it is -1 again, so results from
// several replies gather in one vector. Changing sends a single request and returns the first code
// that is not 0. No helper asserts anything: a failure comes back in the code, and the test
// compares it with the one it expects.
struct ReadResult {
    NWDSCCODE rc = 0;              // first failing result, or 0
    std::vector<std::string> values;  // text syntaxes only
    int replies = 0;               // NWDSRead calls made
};

// Reads every value of one attribute, reply by reply, as texts.
inline ReadResult read_texts(NWDSContextHandle ctx, const char* object, const char* attr) {
    ReadResult result;
    pBuf_T request = nullptr, reply = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &request);
    NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
    NWDSInitBuf(ctx, DSV_READ, request);
    NWDSPutAttrName(ctx, request, attr);
    // -1 asks for a first reply; the call then sets the handle, and any other value afterwards
    // means more replies follow.
    nint32 iteration = -1;
    do {
        result.rc = NWDSRead(ctx, object, DS_ATTRIBUTE_VALUES, FALSE, request, &iteration, reply);
        // Counted before the result is looked at, so a failing read counts as one reply too.
        ++result.replies;
        if (result.rc != 0) break;
        nuint32 attrs = 0, count = 0, syntax = 0;
        char name[MAX_SCHEMA_NAME_BYTES];
        if ((result.rc = NWDSGetAttrCount(ctx, reply, &attrs)) != 0) break;
        for (nuint32 a = 0; a < attrs; ++a) {
            // This has to precede the value calls: it supplies the count that bounds the inner
            // loop and the syntax that the size and value calls need.
            if ((result.rc = NWDSGetAttrName(ctx, reply, name, &count, &syntax)) != 0) break;
            for (nuint32 v = 0; v < count; ++v) {
                nuint32 size = 0;
                NWDSComputeAttrValSize(ctx, reply, syntax, &size);
                // The string serves as raw storage of the computed size; structures read from it
                // below are turned into text before it goes out of scope.
                std::string value(size, '\0');
                if ((result.rc = NWDSGetAttrVal(ctx, reply, syntax, value.data())) != 0) break;
                if (syntax == SYN_INTEGER) {
                    nuint32 number = 0;
                    // Copying the bytes avoids reading a number through a pointer into character
                    // storage; a UID of 42 becomes "42".
                    std::memcpy(&number, value.data(), sizeof number);
                    result.values.push_back(std::to_string(number));
                } else if (syntax == SYN_EMAIL_ADDRESS) {
                    auto* email = reinterpret_cast<EMail_Address_T*>(value.data());
                    result.values.push_back(std::to_string(email->type) + ":" + email->address);
                } else if (syntax == SYN_PATH) {
                    auto* path = reinterpret_cast<Path_T*>(value.data());
                    result.values.push_back(std::string(path->volumeName) + ":" + path->path);
                } else if (syntax == SYN_OBJECT_ACL) {
                    auto* acl = reinterpret_cast<Object_ACL_T*>(value.data());
                    // Attribute, subject and privileges joined by bars, as in "Full
                    // Name|[Root]|3".
                    result.values.push_back(std::string(acl->protectedAttrName) + "|" + acl->subjectName + "|" +
                                            std::to_string(acl->privileges));
                } else {
                    // Going through c_str() ends the text at its first NUL; pushing the whole
                    // buffer would keep the terminator and make comparisons fail.
                    result.values.push_back(value.c_str());
                }
            }
        }
    } while (result.rc == 0 && iteration != -1);
    NWDSFreeBuf(request);
    NWDSFreeBuf(reply);
    return result;
}

// One change with text values (or one C value) on an object.
inline NWDSCCODE change_texts(NWDSContextHandle ctx, const char* object, nuint32 change, const char* attr,
                              nuint32 syntax, const std::vector<const void*>& values,
                              size_t buffer_size = NDS_BUFFER_SIZE) {
    pBuf_T buf = nullptr;
    NWDSAllocBuf(buffer_size, &buf);
    NWDSInitBuf(ctx, DSV_MODIFY_ENTRY, buf);
    NWDSCCODE rc = NWDSPutChange(ctx, buf, change, attr);
    // Once a put fails, later values and the modify call are skipped, so a value too big for the
    // buffer reports ERR_BUFFER_FULL.
    for (const void* value : values)
        if (rc == 0) rc = NWDSPutAttrVal(ctx, buf, syntax, value);
    nint32 iteration = -1;
    if (rc == 0) rc = NWDSModifyObject(ctx, object, &iteration, FALSE, buf);
    NWDSFreeBuf(buf);
    return rc;
}

// Entry i of names and entry i of classes describe the same object.
struct ListResult {
    NWDSCCODE rc = 0;
    std::vector<std::string> names;
    std::vector<std::string> classes;
    int replies = 0;
};

inline ListResult list_names(NWDSContextHandle ctx, const char* base) {
    ListResult result;
    pBuf_T reply = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
    nint32 iteration = -1;
    do {
        result.rc = NWDSList(ctx, base, &iteration, reply);
        ++result.replies;
        if (result.rc != 0) break;
        nuint32 count = 0;
        NWDSGetObjectCount(ctx, reply, &count);
        for (nuint32 i = 0; i < count; ++i) {
            char name[MAX_DN_BYTES];
            nuint32 attrs = 0;
            Object_Info_T info{};
            if ((result.rc = NWDSGetObjectName(ctx, reply, name, &attrs, &info)) != 0) break;
            result.names.push_back(name);
            result.classes.push_back(info.baseClass);
        }
    } while (result.rc == 0 && iteration != -1);
    NWDSFreeBuf(reply);
    return result;
}
