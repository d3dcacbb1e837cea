// Searching NDS with a filter text: begin builds the filter and returns the
// first object found, next the following ones, end frees everything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/nds_filter.h"
#include "core/nds_setup.h"

// The state of one search.
struct NdsSearch {
    uint8_t first_search;        // 1 until the first NWDSSearch
    NWDSContextHandle context;   // context the search runs in
    Buf_T* filter;               // the filter, stored by NWDSPutFilter
    Buf_T* reply;                // reply buffer, refilled as objects are used up
    nint32 iteration;            // -1 = none or finished
    nint32 objects_left;         // objects not yet taken from the reply
    char* base;                  // heap copy of the base; "" when none given
};

// Results of the search routines.
constexpr int NDS_SEARCH_FOUND = 1;
constexpr int NDS_SEARCH_DONE = 0;               // no (more) objects
constexpr int NDS_SEARCH_NO_HANDLE = -1;         // nds_search_next on a NULL handle
constexpr int NDS_SEARCH_NO_REPLY_BUFFER = -2;
constexpr int NDS_SEARCH_NO_FILTER_BUFFER = -3;
constexpr int NDS_SEARCH_BAD_FILTER = -4;        // building or storing the filter failed
constexpr int NDS_SEARCH_NO_MEMORY = -5;
constexpr int NDS_SEARCH_FAILED = -6;            // the directory failed during the search: the run was cut short

// Starts a search below `base` (NULL: [Root]); a base that begins with '/'
// searches only the objects directly below the rest of it. The handle is set
// when the result is 1 or 0 (the caller ends the search); after any other
// result it is NULL. A search that fails at its first reply gives
// NDS_SEARCH_FAILED, not 0.
#if NDS_DOS_BUILD
int nds_search_begin(NWDSContextHandle context, const char* filter_text, NdsSearch** handle, char* name_out,
                     size_t name_len, const char* base);
#else
int nds_search_begin(const char* filter_text, NdsSearch** handle, char* name_out, size_t name_len,
                     const char* base);
#endif

// The next object into name_out (cut to name_len - 1, terminated): 1; 0 at the
// end; NDS_SEARCH_FAILED when a later reply fails; -1 for a NULL handle.
int nds_search_next(NdsSearch** handle, char* name_out, size_t name_len);
void nds_search_end(NdsSearch** handle);
