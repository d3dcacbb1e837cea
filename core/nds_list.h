// Listing the objects directly below one NDS object, one at a time, with each
// object's name and base class; and a walk that collects every organization
// and organizational unit of the tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/nds_setup.h"

// The state of one listing.
struct NdsListIterator {
    int16_t first_list;          // 1 until the first NWDSList
    NWDSContextHandle context;   // context the listing runs in
    char* base;                  // heap copy of the base; "" when none given
    Buf_T* reply;                // reply buffer, refilled as objects are used up
    nint32 iteration;            // -1 = none or finished
    nint32 objects_left;         // objects not yet taken from the reply
    Object_Info_T info;          // the current entry; its base class is what next returns
    int16_t full_names;          // names made full (typeless, relative to [Root])
    int16_t failed;              // 1 when the listing ended on a failure, not at its end
};

// Lists the subordinates of `base` (NULL: the context's name context) and
// returns the base class text of the first, or NULL when there is none or a
// step failed. The handle is set as soon as the iterator exists: call
// nds_list_end whenever it is not NULL; nds_list_failed tells a failure from
// an empty container.
const char* nds_list_begin(NWDSContextHandle context, const char* base, NdsListIterator** handle, char* name_out,
                           size_t name_len, int16_t full_names);
// The base class text of the next subordinate (valid until the next call or
// the end), its name in name_out; NULL at the end or on a failure.
const char* nds_list_next(NdsListIterator** handle, char* name_out, size_t name_len);
// 1 when the listing stopped on a failure (or never started), 0 when it ran to its end.
int nds_list_failed(const NdsListIterator* iterator);
void nds_list_end(NdsListIterator** handle);

// Collects "[Root]" and then every organization and organizational unit,
// breadth first, as heap copies into names[0..count-1]; returns the number of
// containers listed (the caller frees the copies).
int nds_list_containers(char** names, int count);
