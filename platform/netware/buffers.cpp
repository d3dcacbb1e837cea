// NDS request and reply buffers: allocation, the put calls that fill a
// request and the get calls that read a reply.
#include <cstring>
#include <new>

#include "platform/netware/internal.h"
#include "platform/netware/schema.h"

using namespace nwsim;

namespace nwsim {

namespace {

// The put calls ask this before they write, and count against data.size(), the capacity, while the
// get calls stop at used, the part that was filled. Filling a buffer leaves its size as it was
// allocated, so one that is too small reports full instead of growing.
bool room(const Buf_T* buf, size_t bytes) { return buf->used + bytes <= buf->data.size(); }

}  // namespace

bool buf_put_u8(Buf_T* buf, uint8_t value) {
    if (!room(buf, 1)) return false;
    buf->data[buf->used++] = value;
    return true;
}

// The low byte goes first, whatever the host's byte order: 0x1234 is stored as 34 12, which is how
// buf_get_u16 puts it together again.
bool buf_put_u16(Buf_T* buf, uint16_t value) {
    if (!room(buf, 2)) return false;
    buf->data[buf->used++] = static_cast<uint8_t>(value);
    buf->data[buf->used++] = static_cast<uint8_t>(value >> 8);
    return true;
}

bool buf_put_u32(Buf_T* buf, uint32_t value) {
    if (!room(buf, 4)) return false;
    for (int i = 0; i < 4; ++i) buf->data[buf->used++] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}

// A text is a 4-byte length followed by its bytes with no terminator, so "AB" takes 6 bytes: 02 00
// 00 00 41 42. Room for both parts is checked up front, so a text that does not fit leaves the
// buffer as it was and the inner buf_put_u32 cannot fail.
bool buf_put_text(Buf_T* buf, const std::string& text) {
    if (!room(buf, 4 + text.size())) return false;
    buf_put_u32(buf, static_cast<uint32_t>(text.size()));
    // An empty text has nothing to copy, and used may then equal data.size(), where data[used] is
    // no element.
    if (!text.empty()) std::memcpy(&buf->data[buf->used], text.data(), text.size());
    buf->used += text.size();
    return true;
}

// The get helpers take the position from the caller and move it only on success, so a caller can
// read ahead with a copy of buf->pos and store it back once a whole record proved readable.
bool buf_get_u8(const Buf_T* buf, size_t& pos, uint8_t& value) {
    if (pos + 1 > buf->used) return false;
    value = buf->data[pos++];
    return true;
}

bool buf_get_u16(const Buf_T* buf, size_t& pos, uint16_t& value) {
    if (pos + 2 > buf->used) return false;
    value = static_cast<uint16_t>(buf->data[pos] | (buf->data[pos + 1] << 8));
    pos += 2;
    return true;
}

bool buf_get_u32(const Buf_T* buf, size_t& pos, uint32_t& value) {
    if (pos + 4 > buf->used) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(buf->data[pos + i]) << (8 * i);
    pos += 4;
    return true;
}

// Reads through a copy of pos, so that a good length followed by too few bytes does not leave the
// caller's position in the middle of a text.
bool buf_get_text(const Buf_T* buf, size_t& pos, std::string& text) {
    uint32_t length = 0;
    size_t at = pos;
    // After the length was read, at is no more than used, so the subtraction cannot wrap; adding a
    // huge length to at and comparing the sum could, where size_t is 32 bits wide.
    if (!buf_get_u32(buf, at, length) || length > buf->used - at) return false;
    text.assign(reinterpret_cast<const char*>(&buf->data[at]), length);
    pos = at + length;
    return true;
}

// Walks the 'N' records that NWDSPutAttrName wrote, from the start of the buffer. The walk ends at
// the first record of another kind or the first unreadable one and returns the names gathered
// until then; a null buffer gives an empty list.
std::vector<std::string> buf_request_names(const Buf_T* buf) {
    std::vector<std::string> names;
    size_t pos = 0;
    uint8_t tag = 0;
    while (buf && buf_get_u8(buf, pos, tag)) {
        std::string name;
        if (tag != 'N' || !buf_get_text(buf, pos, name)) break;
        names.push_back(name);
    }
    return names;
}

// Turns a request buffer into an empty reply, so what the caller needs from the request must be
// read out before this. The zeroes in attr_end and object_end mean that no attribute or entry is
// open yet. With is_reply set, the NWDSPut calls refuse the buffer until NWDSInitBuf makes it a
// request again.
void buf_begin_reply(Buf_T* buf, uint32_t kind) {
    buf->used = 0;
    buf->pos = 0;
    buf->operation = kind;
    buf->is_reply = true;
    buf->attr_end = 0;
    buf->values_left = 0;
    buf->attr_syntax = 0;
    buf->object_end = 0;
}

// Packs attributes from position (ai, vi) on and leaves both where the next reply has to continue;
// true means everything was packed. The caller must have reserved the 4 bytes at count_pos. An
// attribute may be split: if 2 of 3 values fit, it is written with a count of 2, ai stays, vi
// becomes 2, and the next call writes its header again with the third value. packed_any tells a
// caller whether this reply got anywhere at all.
bool pack_attributes(Buf_T* buf, size_t count_pos, const std::vector<AttrValues>& attrs, size_t& ai, size_t& vi,
                     bool names_only, bool& packed_any) {
    uint32_t count = 0;
    packed_any = false;
    while (ai < attrs.size()) {
        const AttrValues& attr = attrs[ai];
        // Where this attribute begins; going back to it drops a header that fits only in part, so
        // the reply ends on a whole attribute.
        size_t start = buf->used;
        if (!buf_put_text(buf, attr.name) || !buf_put_u32(buf, attr.syntax)) {
            buf->used = start;
            break;
        }
        size_t count_at = buf->used;
        size_t bytes_at = count_at + 4;
        // Holds the places of the value count and the byte count, which are known only after the
        // values have been packed.
        if (!buf_put_u32(buf, 0) || !buf_put_u32(buf, 0)) {
            buf->used = start;
            break;
        }
        uint32_t values = 0;
        size_t first_value = buf->used;
        if (!names_only) {
            while (vi < attr.values.size() && buf_put_text(buf, attr.values[vi])) {
                ++vi;
                ++values;
            }
        }
        // An attribute without values is done at once and is kept with a count of 0, as is one
        // packed for its name only. That sets it apart from an attribute whose first value did not
        // fit.
        bool attr_done = names_only || vi >= attr.values.size();
        if (values == 0 && !attr_done) {
            buf->used = start;  // not even one value fits: leave it for the next reply
            break;
        }
        // Writes over bytes that are already counted in used, so it needs no room check and does
        // not move the end of the buffer.
        auto patch = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) buf->data[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        patch(count_at, values);
        // The byte count covers the length prefixes of the values too: values of 3 and 5 bytes
        // give 4 + 3 + 4 + 5 = 16. NWDSGetAttrName relies on it to step over values that were not
        // read.
        patch(bytes_at, static_cast<uint32_t>(buf->used - first_value));
        ++count;
        packed_any = true;
        // A split attribute means the buffer is full; vi must keep its place here, while a
        // finished attribute sets it back to 0 for the next one.
        if (!attr_done) break;
        ++ai;
        vi = 0;
    }
    for (int i = 0; i < 4; ++i) buf->data[count_pos + i] = static_cast<uint8_t>(count >> (8 * i));
    return ai >= attrs.size();
}

}  // namespace nwsim

// Accepts sizes from 16 to 65536 bytes. The caller's pointer is cleared before anything else can
// fail, so after an error it is null and not a stale buffer. The caller owns the result and gives
// it back with NWDSFreeBuf.
NWDSCCODE NWDSAllocBuf(size_t size, pBuf_T* buf) {
    int64_t forced = 0;
    if (!buf) return ERR_NOT_ENOUGH_MEMORY;
    *buf = nullptr;
    if (fault_hit("NWDSAllocBuf", forced)) return static_cast<NWDSCCODE>(forced);
    if (size < 16 || size > 0x10000) return ERR_NOT_ENOUGH_MEMORY;
    Buf_T* made = new (std::nothrow) Buf_T;
    if (!made) return ERR_NOT_ENOUGH_MEMORY;
    made->data.assign(size, 0);
    *buf = made;
    return 0;
}

// Starts a request and drops what the buffer held, so one allocation can serve several calls. The
// operation stored here decides which put calls are accepted later; an unknown one is refused
// before the old contents are touched.
NWDSCCODE NWDSInitBuf(NWDSContextHandle context, nuint32 operation, pBuf_T buf) {
    int64_t forced = 0;
    if (fault_hit("NWDSInitBuf", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf) return ERR_BUFFER_EMPTY;
    switch (operation) {
    case DSV_READ: case DSV_LIST: case DSV_SEARCH: case DSV_ADD_ENTRY: case DSV_MODIFY_ENTRY:
    case DSV_DEFINE_ATTR: case DSV_DEFINE_CLASS: case DSV_SEARCH_FILTER:
        break;
    default:
        return ERR_BAD_VERB;
    }
    buf->used = 0;
    buf->pos = 0;
    buf->operation = operation;
    buf->is_reply = false;
    buf->attr_end = buf->object_end = 0;
    buf->values_left = 0;
    return 0;
}

// Deleting null does nothing, so a pointer that NWDSAllocBuf cleared may be passed here.
NWDSCCODE NWDSFreeBuf(pBuf_T buf) {
    delete buf;
    return 0;
}

// Appends an 'N' record: the tag, then the name as a text, 1 + 4 + n bytes in all.
NWDSCCODE NWDSPutAttrName(NWDSContextHandle context, pBuf_T buf, const char* attrName) {
    int64_t forced = 0;
    if (fault_hit("NWDSPutAttrName", forced, {attrName ? attrName : ""})) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !attrName) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || (buf->operation != DSV_READ && buf->operation != DSV_SEARCH &&
                          buf->operation != DSV_ADD_ENTRY))
        return ERR_BAD_VERB;
    if (std::strlen(attrName) > MAX_SCHEMA_NAME_CHARS) return ERR_INVALID_OBJECT_NAME;
    // The tag may fit where the name does not. Going back to start keeps a lone tag out of the
    // request, which remains usable with the records it already had.
    size_t start = buf->used;
    if (!buf_put_u8(buf, 'N') || !buf_put_text(buf, attrName)) {
        buf->used = start;
        return ERR_BUFFER_FULL;
    }
    return 0;
}

// Appends a 'C' record: tag, change type and attribute name, 9 + n bytes. Values for the change
// follow as 'V' records, so the order of the calls is part of the request.
NWDSCCODE NWDSPutChange(NWDSContextHandle context, pBuf_T buf, nuint32 changeType, const char* attrName) {
    int64_t forced = 0;
    if (fault_hit("NWDSPutChange", forced, {attrName ? attrName : ""})) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !attrName) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || buf->operation != DSV_MODIFY_ENTRY) return ERR_BAD_VERB;
    if (changeType > DS_REMOVE_VALUE) return ERR_BAD_VERB;
    if (std::strlen(attrName) > MAX_SCHEMA_NAME_CHARS) return ERR_INVALID_OBJECT_NAME;
    size_t start = buf->used;
    if (!buf_put_u8(buf, 'C') || !buf_put_u32(buf, changeType) || !buf_put_text(buf, attrName)) {
        buf->used = start;
        return ERR_BUFFER_FULL;
    }
    return 0;
}

// Appends a 'V' record with the syntax and the converted value. It carries no attribute name: its
// place after an 'N' or 'C' record is what ties it to an attribute, so the name or change has to
// be put first.
NWDSCCODE NWDSPutAttrVal(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID, const void* attrVal) {
    int64_t forced = 0;
    if (fault_hit("NWDSPutAttrVal", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || (buf->operation != DSV_MODIFY_ENTRY && buf->operation != DSV_ADD_ENTRY)) return ERR_BAD_VERB;
    std::string payload;
    // The C value is turned into its stored form before the buffer is touched, so a value that
    // cannot be converted adds nothing to the request.
    if (!value_from_c(syntaxID, attrVal, payload)) return ERR_BAD_SYNTAX;
    size_t start = buf->used;
    if (!buf_put_u8(buf, 'V') || !buf_put_u32(buf, syntaxID) || !buf_put_text(buf, payload)) {
        buf->used = start;
        return ERR_BUFFER_FULL;
    }
    return 0;
}

// Goes to the start of a read reply and reads the count there, which puts the position on the
// first attribute; it must come before NWDSGetAttrName. Calling it again starts the reading over.
// In a search reply the count comes from NWDSGetObjectName instead.
NWDSCCODE NWDSGetAttrCount(NWDSContextHandle context, pBuf_T buf, pnuint32 attrCount) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetAttrCount", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !attrCount || !buf->is_reply || buf->operation != REPLY_READ) return ERR_BAD_VERB;
    size_t pos = 0;
    uint32_t count = 0;
    if (!buf_get_u32(buf, pos, count)) return ERR_BUFFER_EMPTY;
    buf->pos = pos;
    buf->attr_end = 0;
    buf->values_left = 0;
    *attrCount = count;
    return 0;
}

NWDSCCODE NWDSGetAttrName(NWDSContextHandle context, pBuf_T buf, pnstr8 attrName, pnuint32 attrValCount,
                          pnuint32 syntaxID) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetAttrName", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !buf->is_reply) return ERR_BAD_VERB;
    // attr_end can use 0 for "none" because an attribute's header alone takes 16 bytes, so a real
    // end is past that.
    if (buf->attr_end) buf->pos = buf->attr_end;  // skip values left unread
    size_t pos = buf->pos;
    std::string name;
    uint32_t syntax = 0, count = 0, bytes = 0;
    // Inside an entry of a search reply, the bytes after object_end belong to the next object;
    // without this check its data would be read as one more attribute of this one.
    if (buf->object_end && pos >= buf->object_end) return ERR_BUFFER_EMPTY;
    if (!buf_get_text(buf, pos, name) || !buf_get_u32(buf, pos, syntax) || !buf_get_u32(buf, pos, count) ||
        !buf_get_u32(buf, pos, bytes) || bytes > buf->used - pos)
        return ERR_BUFFER_EMPTY;
    if (attrName) {
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand.
        std::strncpy(attrName, name.c_str(), MAX_SCHEMA_NAME_BYTES - 1);
        attrName[MAX_SCHEMA_NAME_BYTES - 1] = '\0';
    }
    if (attrValCount) *attrValCount = count;
    if (syntaxID) *syntaxID = syntax;
    // Opens the attribute for the value calls: pos is at its first value, attr_end just past its
    // last.
    buf->pos = pos;
    buf->attr_end = pos + bytes;
    buf->values_left = count;
    buf->attr_syntax = syntax;
    return 0;
}

namespace {

// Text syntaxes stand in for one another; other syntaxes must match exactly. The conversion still
// goes by the attribute's own syntax, not by the one asked for.
bool syntax_fits(uint32_t asked, uint32_t actual) {
    return asked == actual || (syntax_is_text(asked) && syntax_is_text(actual));
}

}  // namespace

// Looks at the next value without moving past it, so NWDSGetAttrVal called afterwards returns the
// very value that was measured.
NWDSCCODE NWDSComputeAttrValSize(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID, pnuint32 attrValSize) {
    int64_t forced = 0;
    if (fault_hit("NWDSComputeAttrValSize", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !attrValSize || !buf->is_reply) return ERR_BAD_VERB;
    if (buf->values_left == 0) return ERR_BUFFER_EMPTY;
    if (!syntax_fits(syntaxID, buf->attr_syntax)) return ERR_BAD_SYNTAX;
    size_t pos = buf->pos;
    std::string payload;
    if (!buf_get_text(buf, pos, payload)) return ERR_BUFFER_EMPTY;
    *attrValSize = value_c_size(buf->attr_syntax, payload);
    return 0;
}

// Takes no size for attrVal, so the caller must provide the room that NWDSComputeAttrValSize
// reports for the same value.
NWDSCCODE NWDSGetAttrVal(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID, nptr attrVal) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetAttrVal", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !attrVal || !buf->is_reply) return ERR_BAD_VERB;
    if (buf->values_left == 0) return ERR_BUFFER_EMPTY;
    if (!syntax_fits(syntaxID, buf->attr_syntax)) return ERR_BAD_SYNTAX;
    size_t pos = buf->pos;
    std::string payload;
    if (!buf_get_text(buf, pos, payload)) return ERR_BUFFER_EMPTY;
    value_to_c(buf->attr_syntax, payload, attrVal);
    // The position and the count move together; at 0 left, further calls report an empty buffer
    // instead of reading the next attribute's header as a value.
    buf->pos = pos;
    --buf->values_left;
    return 0;
}

// The counterpart of NWDSGetAttrCount for list and search replies: it goes back to the start,
// closes any open entry and must come before NWDSGetObjectName.
NWDSCCODE NWDSGetObjectCount(NWDSContextHandle context, pBuf_T buf, pnuint32 objectCount) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetObjectCount", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !objectCount || !buf->is_reply ||
        (buf->operation != REPLY_LIST && buf->operation != REPLY_SEARCH))
        return ERR_BAD_VERB;
    size_t pos = 0;
    uint32_t count = 0;
    if (!buf_get_u32(buf, pos, count)) return ERR_BUFFER_EMPTY;
    buf->pos = pos;
    buf->object_end = 0;
    buf->attr_end = 0;
    buf->values_left = 0;
    *objectCount = count;
    return 0;
}

// Reads one entry's header and leaves the position on its first attribute, if it has any, for
// NWDSGetAttrName. The out parameters are filled after the whole header was read, so a failed call
// leaves them as they were.
NWDSCCODE NWDSGetObjectName(NWDSContextHandle context, pBuf_T buf, pnstr8 objectName, pnuint32 attrCount,
                            pObject_Info_T objectInfo) {
    int64_t forced = 0;
    if (fault_hit("NWDSGetObjectName", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !buf->is_reply || (buf->operation != REPLY_LIST && buf->operation != REPLY_SEARCH))
        return ERR_BAD_VERB;
    // The byte count in front of an entry makes this jump possible: a caller may take the name
    // alone and go on to the next object without reading attributes.
    if (buf->object_end) buf->pos = buf->object_end;  // skip what was left of the last entry
    size_t pos = buf->pos;
    uint32_t entry_bytes = 0;
    if (!buf_get_u32(buf, pos, entry_bytes) || entry_bytes > buf->used - pos) return ERR_BUFFER_EMPTY;
    size_t end = pos + entry_bytes;
    std::string name, base_class;
    Object_Info_T info{};
    uint32_t attrs = 0;
    if (!buf_get_text(buf, pos, name) || !buf_get_u32(buf, pos, info.objectFlags) ||
        !buf_get_u32(buf, pos, info.subordinateCount) || !buf_get_u32(buf, pos, info.modificationTime) ||
        !buf_get_text(buf, pos, base_class) || !buf_get_u32(buf, pos, attrs))
        return ERR_BUFFER_EMPTY;
    // info starts zeroed and one byte less than the array is copied, so the class name stays
    // terminated even when it is cut.
    std::strncpy(info.baseClass, base_class.c_str(), sizeof info.baseClass - 1);
    if (objectName) {
        std::strncpy(objectName, name.c_str(), MAX_DN_BYTES - 1);
        objectName[MAX_DN_BYTES - 1] = '\0';
    }
    if (attrCount) *attrCount = attrs;
    if (objectInfo) *objectInfo = info;
    buf->pos = pos;
    buf->object_end = end;
    buf->attr_end = 0;
    buf->values_left = 0;
    return 0;
}
