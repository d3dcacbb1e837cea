// The NDS side of the NDS synonym builder: one context on the starting
// container, a search for users that hands each object and each value of the
// listed attributes to a callback, and the two callbacks that turn e-mail
// values into synonym records.
#pragma once

#include <cstdint>

#include "platform/netware/nwclient.h"

// is_object 1: an object, by its name relative to the name context (value
// NULL, syntax 0). is_object 0: one value of that object's attribute `name`.
using SynonymSearchCallback = void (*)(NWDSContextHandle context, int16_t is_object, const char* name,
                                       const void* value, uint32_t syntax);

// Program state shared by the search and the callbacks.
extern NWDSContextHandle syndb_context;
extern int syndb_database;        // handle of the synonym database
extern int syndb_record_count;    // records written
extern int syndb_write_errors;    // records that could not be written

// 1 ready; -1 no Unicode tables; -2 no context; -3 name context or flags not set.
int syndb_nds_init(const char* context_name);

// 1 done; -1, -2, -3 a directory buffer could not be allocated; -4 a filter or
// directory call failed; -5 no callback.
int syndb_nds_search(const char* filter_text, int subtree, const char* const* attribute_names,
                     SynonymSearchCallback callback);

// Normal mode: "Email address" values, without a leading "SMTP:".
void syndb_store_email_synonym(NWDSContextHandle context, int16_t is_object, const char* name, const void* value,
                               uint32_t syntax);
// LDAP mode: "Internet EMail Address" values as they stand.
void syndb_store_ldap_synonym(NWDSContextHandle context, int16_t is_object, const char* name, const void* value,
                              uint32_t syntax);
