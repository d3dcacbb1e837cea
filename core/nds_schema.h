// Routines of the NDS module beside its main roads, which no program calls:
// schema definitions, qualifying a user name, group membership, a path in
// UNC form, the default connection, byte swapping, and in the command-line
// builds replacing the integer "UID" attribute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/nds_setup.h"

// One entry of an attribute table for nds_define_class; a table ends with an
// entry whose `define` is NDS_ATTRIBUTE_TABLE_END.
struct NdsAttributeDef {
    int16_t define;          // 0: define the attribute first; any other value: it exists
    uint16_t upper_bound;    // upper bound of a new attribute
    uint32_t syntax;         // SYN_* of a new attribute
    char name[64];           // attribute name
};
constexpr int16_t NDS_ATTRIBUTE_TABLE_END = -1;

// Defines a single-valued, sized attribute (lower bound 1): NWDSDefineAttr's result.
NWDSCCODE nds_define_attribute(const char* name, uint32_t syntax, uint16_t upper_bound);

// Results of nds_define_class.
constexpr int NDS_CLASS_DEFINED = 0;
constexpr int NDS_CLASS_NO_BUFFER = -1;
constexpr int NDS_CLASS_BUFFER_INIT = -2;
constexpr int NDS_CLASS_DEFINE_FAILED = -3;
constexpr int NDS_CLASS_ATTRIBUTE_FAILED = -4;

// Defines a class below `super_class` (NULL: "Top"), contained in
// organizations and organizational units, named by the first naming entry,
// with the naming entries mandatory and the optional entries optional.
int nds_define_class(const char* class_name, const char* super_class, const NdsAttributeDef* naming,
                     const NdsAttributeDef* optional);

// 1 when the object has a "Surname" in the context; out (when given) then
// holds its full name (the name context appended unless it is [Root]). 0 when
// not, or when the full name does not fit out_len - 1 characters.
int nds_qualify_user_name(NWDSContextHandle context, const char* object, char* out, size_t out_len);
// nds_qualify_user_name in the default context, then (for a name with '.')
// in the root context.
int nds_find_user_name(const char* object, char* out, size_t out_len);

// 1 member; 0 not a member or the group has no "Member"; -1 error (no such
// group). A group name without '.' is taken in the default name context.
int nds_is_group_member(NWDSContextHandle context, const char* group, const char* member);

// A drive path ("F:DATA") as a full DOS path; any other path through the
// client's path parser as "\\SERVER\VOLUME\DIR" (or "VOLUME:DIR" without a
// server). 0 converted; 255 not parsed or not fitting out_size.
int nds_path_to_unc(const char* path, char* out, size_t out_size);

// The default connection (also kept in nds_connection), or the failing call's result.
int32_t nds_open_default_connection();

uint16_t nds_swap16(uint16_t value);
uint32_t nds_swap32(uint32_t value);

#if NDS_DOS_BUILD
// Replaces the integer "UID" of an object: 1 set; 0 the change failed;
// -1 no buffer; -2 buffer initialisation failed; -3 initialisation of the
// second buffer failed.
int ornell_set_uid(NWDSContextHandle context, const char* object, uint32_t value);
#endif
