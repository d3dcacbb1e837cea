// NDS contexts (name context and flags per handle) and the iterations that
// reads, lists and searches keep between calls. Both live in the process,
// as they do in a client.
#include <cstring>
#include <map>

#include "platform/netware/connections.h"
#include "platform/netware/internal.h"
#include "platform/netware/nwsim.h"

using namespace nwsim;

namespace nwsim {

namespace {

// Keeps two process-wide tables, one of contexts and one of iterations, each keyed by a handle
// taken from a counter. The NWDS calls first ask fault_hit for a forced result, and those given a
// context handle then look it up before doing their work. A context's parsed name context is the
// base that context_resolve hands to dn_resolve, and context_format uses the same base in the
// other direction. nwsim_client_reset empties both tables together with the connection and store
// caches.
std::map<NWDSContextHandle, Context>& contexts() {
    static std::map<NWDSContextHandle, Context> table;
    return table;
}
NWDSContextHandle next_context = 1;

// std::map keeps an element's address stable while others are added or erased, which the pointers
// handed out by iteration_get and context_get rely on.
std::map<int32_t, Iteration>& iterations() {
    static std::map<int32_t, Iteration> table;
    return table;
}
int32_t next_iteration = 1;

}  // namespace

// The pointer leads into the table, so it is good only until NWDSFreeContext or nwsim_client_reset
// removes the entry.
Context* context_get(NWDSContextHandle handle) {
    auto it = contexts().find(handle);
    return it == contexts().end() ? nullptr : &it->second;
}

bool context_typeless(const Context* context) { return context && (context->flags & DCV_TYPELESS_NAMES); }

// Without a context the base is an empty Dn. A null or overlong name is refused before parsing,
// with the same error as a malformed one.
int32_t context_resolve(const Context* context, const char* name, Dn& out) {
    if (!name) return ERR_INVALID_OBJECT_NAME;
    if (std::strlen(name) > MAX_DN_CHARS) return ERR_INVALID_OBJECT_NAME;
    Dn base;
    if (context) base = context->name_context;
    return dn_resolve(name, base, out) ? 0 : ERR_INVALID_OBJECT_NAME;
}

std::string context_format(const Context* context, const Dn& dn) {
    Dn base;
    if (context) base = context->name_context;
    return dn_for_context(dn, base, context_typeless(context));
}

// The state is copied into the table, so later changes must go through iteration_get. Handles
// count up from 1 and so stay apart from -1, which NWDSCloseIteration takes as no iteration.
int32_t iteration_store(const Iteration& state) {
    int32_t handle = next_iteration++;
    if (next_iteration <= 0) next_iteration = 1;
    iterations()[handle] = state;
    return handle;
}

Iteration* iteration_get(int32_t handle) {
    auto it = iterations().find(handle);
    return it == iterations().end() ? nullptr : &it->second;
}

void iteration_drop(int32_t handle) { iterations().erase(handle); }

}  // namespace nwsim

// The handle counters are left running, so a context handle kept from before the reset does not
// name the next context created.
void nwsim_client_reset() {
    contexts().clear();
    iterations().clear();
    connections_reset();
    store_forget_ids();
    store_forget_indexes();
}

NWDSContextHandle NWDSCreateContext(void) {
    int64_t forced = 0;
    if (fault_hit("NWDSCreateContext", forced)) return static_cast<NWDSContextHandle>(forced);
    if (!client_network_ready()) return ERR_CONTEXT_CREATION;
    Context context;
    Json workstation;
    std::string name_context = "[Root]";
    // A missing workstation record leaves "[Root]" in place, as does a record without the key. A
    // record that exists but does not load fails the call instead.
    if (workstation_load(workstation)) name_context = workstation.value("name_context", "[Root]");
    else if (nwhost::record_exists(store_path("workstation.json"))) return ERR_CONTEXT_CREATION;  // damaged
    if (!dn_parse_full(name_context, context.name_context)) context.name_context.clear();
    context.name_context_text = dn_format(context.name_context, false);
    context.flags = DCV_DEFAULT_FLAGS;
    NWDSContextHandle handle = next_context++;
    contexts()[handle] = context;
    return handle;
}

NWDSCCODE NWDSFreeContext(NWDSContextHandle context) {
    int64_t forced = 0;
    if (fault_hit("NWDSFreeContext", forced)) return static_cast<NWDSCCODE>(forced);
    // erase returns how many entries it removed, so freeing the same handle twice gives
    // ERR_BAD_CONTEXT the second time.
    return contexts().erase(context) ? 0 : ERR_BAD_CONTEXT;
}

NWDSCCODE NWDSGetContext(NWDSContextHandle handle, nint key, nptr value) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetContext", forced)) return static_cast<NWDSCCODE>(forced);
    Context* context = context_get(handle);
    if (!context) return ERR_BAD_CONTEXT;
    if (!value) return ERR_BAD_KEY;
    // The key decides what value points to: a nuint32 for flags and confidence, a character buffer
    // for the name context.
    switch (key) {
    case DCK_FLAGS:
        *static_cast<nuint32*>(value) = context->flags;
        return 0;
    case DCK_CONFIDENCE:
        *static_cast<nuint32*>(value) = 0;
        return 0;
    case DCK_NAME_CONTEXT: {
        std::string text = dn_format(context->name_context, context_typeless(context));
        char* out = static_cast<char*>(value);
        // strncpy pads with zeros up to its count, so the caller's buffer must hold MAX_DN_BYTES
        // even when the name is short.
        std::strncpy(out, text.c_str(), MAX_DN_BYTES - 1);
        out[MAX_DN_BYTES - 1] = '\0';
        return 0;
    }
    default:
        return ERR_BAD_KEY;
    }
}

NWDSCCODE NWDSSetContext(NWDSContextHandle handle, nint key, const void* value) {
    int64_t forced = 0;
    if (fault_hit("NWDSSetContext", forced)) return static_cast<NWDSCCODE>(forced);
    Context* context = context_get(handle);
    if (!context) return ERR_BAD_CONTEXT;
    if (!value) return ERR_BAD_KEY;
    switch (key) {
    case DCK_FLAGS:
        context->flags = *static_cast<const nuint32*>(value);
        return 0;
    // The value is accepted but not kept; NWDSGetContext reports 0 for this key whatever was set.
    case DCK_CONFIDENCE:
        return 0;
    case DCK_NAME_CONTEXT: {
        const char* text = static_cast<const char*>(value);
        if (std::strlen(text) > MAX_DN_CHARS) return ERR_INVALID_OBJECT_NAME;
        // Parsing into a local leaves the old name context standing when the new text is refused.
        Dn dn;
        // A name context is a full name; a leading '.' is allowed.
        if (!dn_resolve(text, Dn{}, dn)) return ERR_INVALID_OBJECT_NAME;
        context->name_context = dn;
        context->name_context_text = dn_format(dn, false);
        return 0;
    }
    default:
        return ERR_BAD_KEY;
    }
}

NWDSCCODE NWDSCloseIteration(NWDSContextHandle context, nint32 iterationHandle, nuint32 operation) {
    (void)operation;
    int64_t forced = 0;
    if (fault_hit("NWDSCloseIteration", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    // A handle that is no longer in the table is ignored, and the call still returns 0.
    if (iterationHandle != -1) iteration_drop(iterationHandle);
    return 0;
}

NWDSCCODE NWDSRemoveAllTypes(NWDSContextHandle handle, const char* name, pnstr8 typelessName) {
    int64_t forced = 0;
    if (fault_hit("NWDSRemoveAllTypes", forced, {name ? name : ""})) return static_cast<NWDSCCODE>(forced);
    if (!context_get(handle)) return ERR_BAD_CONTEXT;
    if (!name || !typelessName) return ERR_INVALID_OBJECT_NAME;
    if (std::strlen(name) > MAX_DN_CHARS) return ERR_INVALID_OBJECT_NAME;
    // Drop "TYPE=" from each part; dots, escapes and "[Root]" stay as written.
    std::string out;
    // part_start is an offset into out, not into name. For "CN=Bob.O=Acme" the first '=' erases
    // "CN" back to 0, the dot after "Bob" moves part_start to 4, and the next '=' erases "O",
    // leaving "Bob.Acme".
    size_t part_start = 0;
    bool typed_seen = false;
    for (size_t i = 0; name[i]; ++i) {
        char c = name[i];
        // An escaped character is copied with its backslash and skipped, so an escaped dot starts
        // no part and an escaped '=' ends no type.
        if (c == '\\' && name[i + 1]) {
            out += c;
            out += name[++i];
            continue;
        }
        if (c == '.') {
            out += c;
            part_start = out.size();
            typed_seen = false;
            continue;
        }
        // Only the first '=' of a part ends a type; "CN=a=b" becomes "a=b".
        if (c == '=' && !typed_seen) {
            out.erase(part_start);
            typed_seen = true;
            continue;
        }
        out += c;
    }
    std::strncpy(typelessName, out.c_str(), MAX_DN_BYTES - 1);
    typelessName[MAX_DN_BYTES - 1] = '\0';
    return 0;
}
