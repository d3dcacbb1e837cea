// Reading and changing attribute values of NDS objects: the first value of an
// attribute, a path value, every value of a multi-valued attribute, adding one
// value and removing a whole attribute.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/nds_setup.h"

// Result of the last NetWare call made by the attribute readers.
extern int16_t nds_last_error;

// An e-mail address value as the readers deliver it: the 32-bit address type,
// then the address text, terminated.
constexpr size_t NDS_EMAIL_TEXT_OFFSET = sizeof(nuint32);

// Copies the first value of the attribute into `out` (1 read, 0 failed). Text
// values are cut to out_size - 1 characters and terminated; other values are
// copied as their leading min(out_size, value size) bytes.
int NDS_get_attribute(NWDSContextHandle context, const char* object, const char* attribute, void* out,
                      size_t out_size);

// The worker of NDS_get_attribute: on success *value_copy holds the heap copy
// of the value (the caller frees it with free()).
int _get_attribute(NWDSContextHandle context, const char* object, const char* attribute, Buf_T* request,
                   Buf_T* reply, void* out, size_t out_size, void** value_copy);

// Reads a SYN_PATH value and copies its name-space type, path and volume
// object name (each output may be NULL; texts are cut to their length - 1).
// The command-line builds read paths through the same reader and report as it.
int NDS_get_path(NWDSContextHandle context, const char* object, const char* attribute, nuint32* name_space,
                 char* path_out, size_t path_len, char* volume_out, size_t volume_len);

// Results of the value iterator.
constexpr int NDS_VALUES_NO_OBJECT = -1;
constexpr int NDS_VALUES_NO_ATTRIBUTE = -2;

// Longest object name the value iterator holds.
constexpr size_t NDS_OBJECT_NAME_SIZE = 256;

// The state of one walk over the values of one attribute.
struct NdsValueIterator {
    uint8_t first_read;                   // 1 until the first NWDSRead
    char object[NDS_OBJECT_NAME_SIZE];    // the object read
    NWDSContextHandle context;            // context the name is resolved in
    Buf_T* reply;                         // reply buffer, refilled as values are used up
    Buf_T* request;                       // request naming the attribute
    nint32 iteration;                     // -1 = none or finished
    nuint32 values_left;                  // values not yet taken from the reply
    nuint32 syntax;                       // syntax of the attribute
    void* value;                          // value buffer, kept across values
    nuint32 value_size;                   // size of the value buffer
};

// Begins a walk and reads its first value; results as nds_values_next. The
// iterator is handed out as soon as it exists: call nds_values_end whatever
// the result.
int nds_values_begin(NWDSContextHandle context, const char* object, const char* attribute, void* value_out,
                     size_t value_len, NdsValueIterator** iterator);
// 1 a value was copied; 0 no more values or a failure; NDS_VALUES_NO_OBJECT;
// NDS_VALUES_NO_ATTRIBUTE.
int nds_values_next(NdsValueIterator** iterator, void* value_out, size_t value_len);
void nds_values_end(NdsValueIterator** iterator);

// Results of the add and remove routines.
constexpr int NDS_CHANGE_DONE = 1;
constexpr int NDS_CHANGE_FAILED = 0;
constexpr int NDS_CHANGE_NO_BUFFER = -1;
constexpr int NDS_CHANGE_BUFFER_INIT = -2;

// Adds the attribute and one value of it in one change.
int nds_add_attribute_value(NWDSContextHandle context, const char* object, const char* attribute,
                            nuint32 syntax, const void* value);
int nds_remove_attribute(NWDSContextHandle context, const char* object, const char* attribute);
