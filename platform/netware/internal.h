// Shared inner parts of the NetWare client layer: the buffer structure,
// contexts, iterations, fault checks and value conversions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/netware/names.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

// Request and reply buffers. Requests are filled by the put calls, replies
// by the calls that answer; both hold real bytes, so that a buffer holds
// what fits in its size and no more. Encoding (all little-endian):
//   u32 numbers; texts as u32 length then bytes; values as u32 length then
//   the value's payload (nwsim::value_* below).
//   read reply:   u32 attribute count, then attributes
//   attribute:    text name, u32 syntax, u32 value count, u32 bytes of the values, values
//   list/search:  u32 object count, then per object: u32 bytes of the entry,
//                 text name, u32 flags, u32 subordinates, u32 modified,
//                 text base class, u32 attribute count, attributes
//   requests:     one tag byte per item ('N' name, 'C' change, 'V' value,
//                 'B' begin class item list, 'I' class item, 'F' filter token)
struct Buf_T {
    std::vector<uint8_t> data;   // the buffer's bytes; size() is its capacity
    size_t used = 0;             // bytes filled
    size_t pos = 0;              // read position in a reply
    uint32_t operation = 0;      // DSV_* of a request, or the kind of reply
    bool is_reply = false;
    size_t attr_end = 0;         // end of the attribute being read (0 = none)
    uint32_t values_left = 0;    // values of that attribute not read yet
    uint32_t attr_syntax = 0;
    size_t object_end = 0;       // end of the object entry being read (0 = none)
};

namespace nwsim {

// Reply kinds kept in Buf_T::operation of a reply.
constexpr uint32_t REPLY_READ = 1001;
constexpr uint32_t REPLY_LIST = 1002;
constexpr uint32_t REPLY_SEARCH = 1003;

// --- buffers -------------------------------------------------------------
// Appends to a request; false when it would not fit.
bool buf_put_u8(Buf_T* buf, uint8_t value);
bool buf_put_u16(Buf_T* buf, uint16_t value);
bool buf_put_u32(Buf_T* buf, uint32_t value);
bool buf_put_text(Buf_T* buf, const std::string& text);
// Reads a request or reply from a position; false past the end.
bool buf_get_u8(const Buf_T* buf, size_t& pos, uint8_t& value);
bool buf_get_u16(const Buf_T* buf, size_t& pos, uint16_t& value);
bool buf_get_u32(const Buf_T* buf, size_t& pos, uint32_t& value);
bool buf_get_text(const Buf_T* buf, size_t& pos, std::string& text);
// The attribute names put into a DSV_READ or DSV_SEARCH request.
std::vector<std::string> buf_request_names(const Buf_T* buf);
// Starts a reply of a kind in buf.
void buf_begin_reply(Buf_T* buf, uint32_t kind);

// One attribute with its values as payloads, as replies carry them.
struct AttrValues {
    std::string name;
    uint32_t syntax = 0;
    std::vector<std::string> values;
};

// Packs attributes into a reply from attribute index ai and value index vi,
// as many values as fit. Writes the attribute count at count_pos. Returns
// true when every attribute was packed; false when some are left (ai, vi
// then point at the first value left). *packed_any says whether anything fit.
bool pack_attributes(Buf_T* buf, size_t count_pos, const std::vector<AttrValues>& attrs, size_t& ai, size_t& vi,
                     bool names_only, bool& packed_any);

// --- contexts --------------------------------------------------------------
struct Context {
    Dn name_context;
    std::string name_context_text;
    uint32_t flags = DCV_DEFAULT_FLAGS;
};
// The open context of a handle, or NULL.
Context* context_get(NWDSContextHandle handle);
bool context_typeless(const Context* context);
// Resolves a name given to a call in a context; ERR_INVALID_OBJECT_NAME when it does not parse.
int32_t context_resolve(const Context* context, const char* name, Dn& out);
// A name as the context hands it out.
std::string context_format(const Context* context, const Dn& dn);

// --- iterations --------------------------------------------------------------
// Continuation state of a read, list or search between calls.
struct Iteration {
    uint32_t kind = 0;                  // REPLY_*
    std::vector<AttrValues> attrs;      // read: the attributes
    size_t ai = 0, vi = 0;              // read: next attribute and value
    std::vector<std::string> paths;     // list/search: record paths of the objects, in order
    size_t next_object = 0;             // list/search: next object to pack
    // search: what to return per object
    uint32_t info_type = 0;
    bool all_attrs = false;
    std::vector<std::string> attr_names;
    Dn base;                            // list: the listed object
};
// Packs the list or search entries of an iteration into a reply, from its
// next object on, and sets the caller's handle (-1 when all are out).
NWDSCCODE pack_objects(const Context* context, Iteration& state, int32_t existing, pnint32 iterationHandle,
                       Buf_T* reply);
// Keeps an iteration and returns its handle (positive).
int32_t iteration_store(const Iteration& state);
Iteration* iteration_get(int32_t handle);
void iteration_drop(int32_t handle);

// --- faults ----------------------------------------------------------------
// True when a fault rule fires for this call; result then holds what to return.
bool fault_hit(const char* call, int64_t& result, std::initializer_list<std::string> objects = {});

// --- values ----------------------------------------------------------------
// A caller's value (C form of its syntax) as a payload.
bool value_from_c(uint32_t syntax, const void* value, std::string& payload);
// Size and C form of a payload, with texts placed after the structure.
uint32_t value_c_size(uint32_t syntax, const std::string& payload);
void value_to_c(uint32_t syntax, const std::string& payload, void* out);
// The stored form of a payload put for an attribute of syntax attr_syntax.
// Names in it are resolved in the context; 0 or an NDS error.
int32_t value_to_json(const Context* context, uint32_t put_syntax, uint32_t attr_syntax, const std::string& payload,
                      Json& out);
// A stored value as a payload for a reply in the context.
std::string value_from_json(const Context* context, uint32_t attr_syntax, const Json& value);
// Whether two stored values of a syntax are the same value.
bool value_equal(uint32_t syntax, const Json& a, const Json& b);
// A stored value as text (filters compare against it).
std::string value_text(uint32_t syntax, const Json& value);

// --- attributes of a record ---------------------------------------------------
// The key of an attribute in the record's "attributes", matched without
// regard to case; "" when absent.
std::string record_attr_key(const ObjectRecord& record, const std::string& name);
// Every attribute of a record with its syntax, "Object Class" included.
std::vector<AttrValues> record_attributes(const Context* context, const ObjectRecord& record,
                                          const std::vector<std::string>* only);
Object_Info_T record_info(const ObjectRecord& record);

}  // namespace nwsim
