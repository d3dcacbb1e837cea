// Schema definitions and NetWare odds and ends of the NDS module.
#include "core/nds_schema.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/nds_attr.h"
#include "platform/netware/namecase.h"

namespace {

// Compares two texts without regard to case. The cast to unsigned char is needed because
// std::tolower is undefined for negative values other than EOF, which a plain char above 127 can
// become.
bool equal_nocase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the end of the shorter text, so this is true only when both ended
    // together: "AB" against "ABC" compares '\0' with 'C' and fails.
    return *a == *b;
}

// Defines the table's new attributes; false at the first that fails.
bool define_new_attributes(const NdsAttributeDef* table) {
    // The end mark is tested before anything else in an entry is read. Entries with a nonzero
    // `define` are passed over as existing.
    for (; table != nullptr && table->define != NDS_ATTRIBUTE_TABLE_END; ++table)
        if (table->define == 0 && nds_define_attribute(table->name, table->syntax, table->upper_bound) != 0)
            return false;
    // A null or empty table also counts as success, so a class may come without optional
    // attributes.
    return true;
}

void put_items(Buf_T* buffer, const NdsAttributeDef* table) {
    for (; table != nullptr && table->define != NDS_ATTRIBUTE_TABLE_END; ++table)
        NWDSPutClassItem(nds_root_context, buffer, table->name);
}

// The server name a connection belongs to; nothing in the system reads it.
char default_server_name[NW_MAX_SERVER_NAME_LEN];

}  // namespace

NWDSCCODE nds_define_attribute(const char* name, uint32_t syntax, uint16_t upper_bound) {
    // The braces zero the fields not set below. DS_SIZED_ATTR is what makes the lower and upper
    // bounds apply.
    Attr_Info_T info{};
    info.attrFlags = DS_SINGLE_VALUED_ATTR | DS_SIZED_ATTR;
    info.attrSyntaxID = syntax;
    info.attrLower = 1;
    info.attrUpper = upper_bound;
    return NWDSDefineAttr(nds_root_context, name, &info);
}

// Works in two stages: first the missing attributes of both tables, then one buffer with the
// class's item lists, handed over in a single call.
int nds_define_class(const char* class_name, const char* super_class, const NdsAttributeDef* naming,
                     const NdsAttributeDef* optional) {
    // Attributes come first because the class definition refers to them by name. Those defined
    // before a later failure are not taken back here.
    if (!define_new_attributes(naming) || !define_new_attributes(optional)) return NDS_CLASS_ATTRIBUTE_FAILED;

    Buf_T* buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0) return NDS_CLASS_NO_BUFFER;
    if (NWDSInitBuf(nds_root_context, DSV_DEFINE_CLASS, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return NDS_CLASS_BUFFER_INIT;
    }
    Class_Info_T info{};
    info.classFlags = DS_EFFECTIVE_CLASS;

    // The five item lists in their fixed order; the puts are not tested, the
    // definition as a whole is.
    NWDSBeginClassItem(nds_root_context, buffer);  // super classes
    // The lists carry no labels: each NWDSBeginClassItem closes one and opens the next, so meaning
    // rests on position alone and an empty list still needs its begin call.
    NWDSPutClassItem(nds_root_context, buffer, super_class != nullptr ? super_class : "Top");
    NWDSBeginClassItem(nds_root_context, buffer);  // containment
    NWDSPutClassItem(nds_root_context, buffer, "Organization");
    NWDSPutClassItem(nds_root_context, buffer, "Organizational Unit");
    NWDSBeginClassItem(nds_root_context, buffer);  // naming
    // Only the first entry names the objects; the same entry is put again in the mandatory list
    // with the rest of its table.
    if (naming != nullptr && naming->define != NDS_ATTRIBUTE_TABLE_END)
        NWDSPutClassItem(nds_root_context, buffer, naming->name);
    NWDSBeginClassItem(nds_root_context, buffer);  // mandatory
    put_items(buffer, naming);
    NWDSBeginClassItem(nds_root_context, buffer);  // optional
    put_items(buffer, optional);

    const NWDSCCODE result = NWDSDefineClass(nds_root_context, class_name, &info, buffer);
    // Freed before the result is looked at, so success and failure both release the buffer.
    NWDSFreeBuf(buffer);
    return result == 0 ? NDS_CLASS_DEFINED : NDS_CLASS_DEFINE_FAILED;
}

int nds_qualify_user_name(NWDSContextHandle context, const char* object, char* out, size_t out_len) {
    char surname[256];
    char name_context[MAX_DN_BYTES] = "";
    // The surname itself is thrown away; reading it only shows that the object is there and has
    // one.
    if (NDS_get_attribute(context, object, "Surname", surname, sizeof surname) != 1) return 0;
    if (NWDSGetContext(context, DCK_NAME_CONTEXT, name_context) < 0) return 0;
    // Without an output area the call is a plain test for the user.
    if (out == nullptr || out_len == 0) return 1;
    // "JDOE" in the context "SALES.ACME" becomes "JDOE.SALES.ACME"; under [Root] the name is
    // already complete.
    const bool append = name_context[0] != '\0' && !equal_nocase(name_context, "[Root]");
    const int length = append ? std::snprintf(out, out_len, "%s.%s", object, name_context)
                              : std::snprintf(out, out_len, "%s", object);
    // snprintf returns the length it wanted without the terminator, so equality is already too
    // long: the 15 characters of "JDOE.SALES.ACME" need an out_len of 16.
    if (length < 0 || static_cast<size_t>(length) >= out_len) {
        out[0] = '\0';  // a cut name would name another object
        return 0;
    }
    return 1;
}

int nds_find_user_name(const char* object, char* out, size_t out_len) {
    if (nds_qualify_user_name(nds_default_context, object, out, out_len) == 1) return 1;
    // A bare name is not tried from the root; only a dotted one can be complete there.
    return std::strchr(object, '.') != nullptr && nds_qualify_user_name(nds_root_context, object, out, out_len) == 1
               ? 1
               : 0;
}

int nds_is_group_member(NWDSContextHandle, const char* group, const char* member) {
    char group_name[MAX_DN_BYTES];
    if (std::strchr(group, '.') != nullptr) {
        // This check must stay ahead of the strcpy, which has no limit of its own.
        if (std::strlen(group) > MAX_DN_CHARS) return -1;
        std::strcpy(group_name, group);
    } else {
        char name_context[MAX_DN_BYTES] = "";
        if (NWDSGetContext(nds_default_context, DCK_NAME_CONTEXT, name_context) < 0) return -1;
        // "STAFF" in the context "SALES.ACME" becomes "STAFF.SALES.ACME", since the lookup below
        // runs in the root context.
        const int length = std::snprintf(group_name, sizeof group_name, "%s.%s", group, name_context);
        if (length < 0 || static_cast<size_t>(length) >= sizeof group_name) return -1;
    }

    NdsValueIterator* it = nullptr;
    char value[MAX_DN_BYTES];
    // The begin call delivers the first value already, so the loop compares before it asks for the
    // next; `value` is overwritten each round.
    int result = nds_values_begin(nds_root_context, group_name, "Member", value, sizeof value, &it);
    int member_found = 0;
    if (result == NDS_VALUES_NO_OBJECT) member_found = -1;
    while (result == 1) {
        if (nwsim::names_equal(value, member)) {  // names compare by the network's case table
            member_found = 1;
            break;
        }
        result = nds_values_next(&it, value, sizeof value);
    }
    // Reached after a match as well as at the end of the values, so the iterator is closed either
    // way.
    nds_values_end(&it);
    return member_found;
}

int nds_path_to_unc(const char* path, char* out, size_t out_size) {
    constexpr size_t DOS_PATH_MAX = 64;
    if (out == nullptr || out_size == 0) return 255;
    // Emptied at once, so a failed parse leaves an empty text. `path` must not be null.
    out[0] = '\0';
    int length = 0;
    if (path[0] != '\0' && path[1] == ':') {
        // A mapped drive's current directory is its root.
        const char* rest = path + 2;
        const bool rooted = rest[0] == '\\' || rest[0] == '/';
        // Both "f:DATA" and "f:\DATA" give "F:\DATA".
        length = std::snprintf(out, out_size, "%c:%s%s", std::toupper(static_cast<unsigned char>(path[0])),
                               rooted ? "" : "\\", rest);
        // Two limits apply: 64 characters still pass as a DOS path, 65 do not, and the terminator
        // must fit as well.
        if (length < 0 || static_cast<size_t>(length) > DOS_PATH_MAX || static_cast<size_t>(length) >= out_size) {
            out[0] = '\0';
            return 255;
        }
        return 0;
    }
    char server[50] = "";
    char volume[18] = "";
    char directory[256] = "";
    NWCONN_HANDLE connection = 0;
    if (NWParsePath(path, server, &connection, volume, directory) != 0) return 255;
    // With a server the result looks like "\\FS1\SYS\PUBLIC", without one like "SYS:PUBLIC".
    length = server[0] != '\0' ? std::snprintf(out, out_size, "\\\\%s\\%s\\%s", server, volume, directory)
                               : std::snprintf(out, out_size, "%s:%s", volume, directory);
    if (length < 0 || static_cast<size_t>(length) >= out_size) {
        out[0] = '\0';
        return 255;
    }
    return 0;
}

int32_t nds_open_default_connection() {
    const NWCCODE init = NWCallsInit(nullptr, nullptr);
    // Results 0 and 1 both go on.
    if (init > 1) return init;
    NWCONN_HANDLE connection = 0;
    const NWCCODE result = NWGetDefaultConnectionID(&connection);
    if (result != 0) return result;
    // Stored only after success, so a failure leaves the earlier connection in place.
    nds_connection = connection;
    NWGetFileServerName(connection, default_server_name);
    return connection;
}

// The shift works on an int, and the cast drops what lies above 16 bits: 0x1234 gives 0x123412,
// then 0x3412.
uint16_t nds_swap16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

// The masks keep the middle bytes apart: 0x12345678 is joined from 0x12, 0x3400, 0x560000 and
// 0x78000000 into 0x78563412.
uint32_t nds_swap32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

#if NDS_DOS_BUILD
int ornell_set_uid(NWDSContextHandle context, const char* object, uint32_t value) {
    Buf_T* buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0) return -1;
    if (NWDSInitBuf(context, DSV_MODIFY_ENTRY, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return -2;
    }
    nint32 iteration = -1;
    char old_value[80];
    // Only the presence of a value matters; its text is not used.
    if (NDS_get_attribute(context, object, "UID", old_value, sizeof old_value) == 1) {
        // The attribute is single-valued: the old value goes first.
        NWDSPutChange(context, buffer, DS_REMOVE_ATTRIBUTE, "UID");
        NWDSModifyObject(context, object, &iteration, FALSE, buffer);
        NWDSFreeBuf(buffer);
        buffer = nullptr;
        // The adding changes get a fresh buffer, as the first one holds the removal.
        if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0) return -1;
        if (NWDSInitBuf(context, DSV_MODIFY_ENTRY, buffer) != 0) {
            NWDSFreeBuf(buffer);
            return -3;
        }
    }
    const nuint32 uid = value;
    NWDSPutChange(context, buffer, DS_ADD_ATTRIBUTE, "UID");
    NWDSPutChange(context, buffer, DS_ADD_VALUE, "UID");
    NWDSPutAttrVal(context, buffer, SYN_INTEGER, &uid);
    // Back to -1 so that this modification starts anew, whatever the removal left in it.
    iteration = -1;
    // The value is new only when the change was made: a failure is not success.
    const NWDSCCODE result = NWDSModifyObject(context, object, &iteration, FALSE, buffer);
    NWDSFreeBuf(buffer);
    return result == 0 ? 1 : 0;
}
#endif
