// Checks every builder makes before it writes its output.
#include "addrdb/file_checks.h"

#include <cstdio>

#include "platform/dos/dos.h"

// Both checks print their own message on refusal, but a refusal is false from addrdb_records_fit
// and true from addrdb_output_is_source.
bool addrdb_records_fit(int64_t old_records, int64_t new_records, int64_t max_records, const char* name,
                        const char* kind, const char* outcome) {
    if (old_records + new_records <= max_records) return true;
    std::printf("Error: with %lld new records '%s' would hold more than %s can (at most %lld records, 2 GB); %s\n",
                static_cast<long long>(new_records), name, kind, static_cast<long long>(max_records), outcome);
    return false;
}

bool addrdb_output_is_source(const char* source, const char* output, const char* kind) {
    // Only the result 1 counts as the same file; any other lets the caller carry on without a
    // message.
    if (dos_same_file(source, output) != 1) return false;
    std::printf("Error: the %s '%s' would replace the source file.\n", kind, output);
    return true;
}
