// NWDSRead, NWDSList and the mapping between names and object IDs.
#include <cstring>

#include "platform/netware/connections.h"
#include "platform/netware/internal.h"

using namespace nwsim;

namespace {

// Packs the read iteration into the reply; sets the handle.
NWDSCCODE read_page(Iteration& state, int32_t existing, pnint32 iterationHandle, Buf_T* reply) {
    buf_begin_reply(reply, REPLY_READ);
    // Holds the place of the attribute count at offset 0, the position handed to pack_attributes.
    buf_put_u32(reply, 0);
    bool packed_any = false;
    // The cursors live in the iteration state, so the next call goes on at the attribute and value
    // where this page stopped.
    bool done = pack_attributes(reply, 0, state.attrs, state.ai, state.vi, state.info_type == DS_ATTRIBUTE_NAMES,
                                packed_any);
    // With nothing packed, a retry with the same buffer would get no further, so the iteration is
    // ended instead of handing back a handle that cannot advance.
    if (!done && !packed_any) {
        if (existing > 0) iteration_drop(existing);
        *iterationHandle = -1;
        return ERR_INSUFFICIENT_BUFFER;
    }
    if (done) {
        // On a continued call state refers to the stored iteration, so the drop must come after
        // its last use.
        if (existing > 0) iteration_drop(existing);
        *iterationHandle = -1;
    } else if (existing <= 0) {
        *iterationHandle = iteration_store(state);
    }
    return 0;
}

// Appends one list or search entry; false when it does not fit (nothing added).
bool pack_entry(Buf_T* reply, const std::string& name, const Object_Info_T& info, const std::vector<AttrValues>& attrs,
                bool names_only) {
    // Remembered so that an entry that fits only in part can be taken back whole.
    size_t start = reply->used;
    // The first four bytes are reserved for the entry's length, known only at the end. The chain
    // stops at the first field that does not fit.
    bool ok = buf_put_u32(reply, 0) && buf_put_text(reply, name) && buf_put_u32(reply, info.objectFlags) &&
              buf_put_u32(reply, info.subordinateCount) && buf_put_u32(reply, info.modificationTime) &&
              buf_put_text(reply, info.baseClass);
    size_t count_pos = reply->used;
    ok = ok && buf_put_u32(reply, 0);
    if (ok) {
        size_t ai = 0, vi = 0;
        bool packed_any = false;
        ok = pack_attributes(reply, count_pos, attrs, ai, vi, names_only, packed_any);
    }
    if (!ok) {
        reply->used = start;
        return false;
    }
    // The length does not count its own four bytes: an entry taking up 60 bytes stores 56, low
    // byte first.
    uint32_t bytes = static_cast<uint32_t>(reply->used - start - 4);
    for (int i = 0; i < 4; ++i) reply->data[start + i] = static_cast<uint8_t>(bytes >> (8 * i));
    return true;
}

}  // namespace

namespace nwsim {

NWDSCCODE pack_objects(const Context* context, Iteration& state, int32_t existing, pnint32 iterationHandle,
                       Buf_T* reply) {
    buf_begin_reply(reply, state.kind);
    // Reserves the entry count, which is filled in once the page is complete.
    buf_put_u32(reply, 0);
    uint32_t count = 0;
    // Only paths are kept between calls; each record is loaded when its turn comes, so a page
    // shows the object as it is then.
    while (state.next_object < state.paths.size()) {
        ObjectRecord record;
        int32_t loaded = object_load_path(state.paths[state.next_object], record);
        if (loaded == ERR_NO_SUCH_ENTRY) {
            ++state.next_object;  // gone since the listing began
            continue;
        }
        if (loaded != 0) {  // damaged: the caller learns the list is not whole
            if (existing > 0) iteration_drop(existing);
            *iterationHandle = -1;
            return loaded;
        }
        std::string name;
        std::vector<AttrValues> attrs;
        if (state.kind == REPLY_LIST) {
            // The root has no leaf, so its range is left empty instead of reaching past the end of
            // the name.
            Dn leaf(record.dn.begin(), record.dn.begin() + (record.dn.empty() ? 0 : 1));
            name = dn_format(leaf, context_typeless(context));
        } else {
            name = context_format(context, record.dn);
            attrs = record_attributes(context, record, state.all_attrs ? nullptr : &state.attr_names);
        }
        if (!pack_entry(reply, name, record_info(record), attrs, state.info_type == DS_ATTRIBUTE_NAMES)) {
            // An entry that does not fit is an error only when the page is empty. Otherwise
            // next_object still points at it, and it opens the next page.
            if (count == 0) {
                if (existing > 0) iteration_drop(existing);
                *iterationHandle = -1;
                return ERR_INSUFFICIENT_BUFFER;
            }
            break;
        }
        ++count;
        ++state.next_object;
    }
    for (int i = 0; i < 4; ++i) reply->data[i] = static_cast<uint8_t>(count >> (8 * i));
    // Skipped objects can use up the list too, so a page with a count of 0 can be a successful
    // last page.
    if (state.next_object >= state.paths.size()) {
        if (existing > 0) iteration_drop(existing);
        *iterationHandle = -1;
    } else if (existing <= 0) {
        *iterationHandle = iteration_store(state);
    }
    return 0;
}

}  // namespace nwsim

NWDSCCODE NWDSRead(NWDSContextHandle handle, const char* object, nuint32 infoType, nbool8 allAttrs, pBuf_T attrNames,
                   pnint32 iterationHandle, pBuf_T objectInfo) {
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    int32_t resolved = context_resolve(context, object, dn);
    if (fault_hit("NWDSRead", forced, {object ? object : "", resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!iterationHandle || !objectInfo) return ERR_BUFFER_EMPTY;
    if (infoType != DS_ATTRIBUTE_NAMES && infoType != DS_ATTRIBUTE_VALUES) return ERR_BAD_VERB;
    // A continued call works from the stored state: the object name and attribute list passed with
    // it are not used, and a name that fails to resolve does not matter.
    if (*iterationHandle != -1) {
        Iteration* state = iteration_get(*iterationHandle);
        // The kind must match, since a handle from a list holds paths and not the attributes
        // read_page packs.
        if (!state || state->kind != REPLY_READ) return ERR_INVALID_HANDLE;
        return read_page(*state, *iterationHandle, iterationHandle, objectInfo);
    }
    if (resolved != 0) return resolved;
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc != 0) return rc;
    std::vector<std::string> names;
    // Without a list of names the call reads all attributes, even if allAttrs is zero.
    bool all = allAttrs || !attrNames;
    if (!all) {
        if (attrNames->is_reply || attrNames->operation != DSV_READ) return ERR_BAD_VERB;
        names = buf_request_names(attrNames);
    }
    Iteration state;
    state.kind = REPLY_READ;
    state.info_type = infoType;
    // The values are collected once, on the first call, so later pages show the object as it was
    // then even if it has changed since.
    state.attrs = record_attributes(context, record, all ? nullptr : &names);
    if (state.attrs.empty()) return ERR_NO_SUCH_ATTRIBUTE;
    return read_page(state, -1, iterationHandle, objectInfo);
}

NWDSCCODE NWDSList(NWDSContextHandle handle, const char* objectName, pnint32 iterationHandle, pBuf_T subordinates) {
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    const char* given = objectName ? objectName : "";
    int32_t resolved = context_resolve(context, given, dn);
    if (fault_hit("NWDSList", forced, {given, resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!iterationHandle || !subordinates) return ERR_BUFFER_EMPTY;
    if (*iterationHandle != -1) {
        Iteration* state = iteration_get(*iterationHandle);
        if (!state || state->kind != REPLY_LIST) return ERR_INVALID_HANDLE;
        return pack_objects(context, *state, *iterationHandle, iterationHandle, subordinates);
    }
    if (resolved != 0) return resolved;
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc != 0) return rc;
    Iteration state;
    state.kind = REPLY_LIST;
    // Entries of a list carry no attributes; pack_objects leaves theirs empty for this kind.
    state.info_type = DS_ATTRIBUTE_NAMES;
    state.base = record.dn;
    // The children are fixed here. One added later is not seen by this iteration, and one removed
    // is skipped when its turn comes.
    state.paths = object_child_paths(record.dn);
    return pack_objects(context, state, -1, iterationHandle, subordinates);
}

NWDSCCODE NWDSMapNameToID(NWDSContextHandle handle, NWCONN_HANDLE conn, const char* objectName, pnuint32 objectID) {
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    int32_t resolved = context_resolve(context, objectName, dn);
    if (fault_hit("NWDSMapNameToID", forced, {objectName ? objectName : "", resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!objectID) return ERR_BUFFER_EMPTY;
    if (!connection_valid(conn)) return ERR_NO_CONNECTION;
    if (resolved != 0) return resolved;
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc != 0) return rc;
    uint32_t id = 0;
    rc = object_id_checked(record, id);
    if (rc != 0) return rc;
    *objectID = NWLongSwap(id);
    return 0;
}

NWDSCCODE NWDSMapIDToName(NWDSContextHandle handle, NWCONN_HANDLE conn, nuint32 objectID, pnstr8 objectName) {
    int64_t forced = 0;
    if (fault_hit("NWDSMapIDToName", forced)) return static_cast<NWDSCCODE>(forced);
    Context* context = context_get(handle);
    if (!context) return ERR_BAD_CONTEXT;
    if (!objectName) return ERR_BUFFER_EMPTY;
    if (!connection_valid(conn)) return ERR_NO_CONNECTION;
    ObjectRecord record;
    // Callers hold IDs with the bytes reversed from the stored form, as NWDSMapNameToID hands them
    // out: 0x01020304 here is looked up as 0x04030201.
    int32_t rc = id_index_find(NWLongSwap(objectID), record);
    if (rc != 0) return rc;
    std::string name = context_format(context, record.dn);
    // strncpy fills the rest of the range with zeros, so the caller's buffer must hold
    // MAX_DN_BYTES even for a short name. It adds no terminator when the name fills the range,
    // hence the explicit one.
    std::strncpy(objectName, name.c_str(), MAX_DN_BYTES - 1);
    objectName[MAX_DN_BYTES - 1] = '\0';
    return 0;
}
