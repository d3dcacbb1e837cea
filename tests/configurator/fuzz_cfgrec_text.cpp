// Fuzzes the configuration record's text reader with arbitrary stream text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "configurator/cfgrec.h"

// Turns each input into a string, parses it into a zeroed record and aborts if one of the nine
// listed text fields has no terminator within its own width. The parser's result is ignored, so
// refused text must leave the fields terminated too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parser gets only a pointer, so it needs the terminator this copy adds; raw fuzz data has
    // none.
    std::string text(reinterpret_cast<const char*>(data), size);
    ConfigRecord record;
    // A field the parser never touches passes as an empty string.
    std::memset(&record, 0, sizeof record);
    cfgrec_parse_text(text.c_str(), &record);
    // Every text field keeps its terminator within its width.
    const char* fields[] = {record.domain,     record.dorvane_tz, record.organization, record.spool_server,
                            record.spool_dir,  record.workgroup,  record.mhs_tz,       record.mhs_path,
                            record.submission_queue};
    // Paired with fields by index, so a new field goes at the same place in both. The sizes come
    // from the members because the pointers above no longer carry them.
    const size_t widths[] = {sizeof record.domain,    sizeof record.dorvane_tz, sizeof record.organization,
                             sizeof record.spool_server, sizeof record.spool_dir, sizeof record.workgroup,
                             sizeof record.mhs_tz,    sizeof record.mhs_path,   sizeof record.submission_queue};
    for (size_t i = 0; i < sizeof widths / sizeof widths[0]; ++i)
        if (std::memchr(fields[i], '\0', widths[i]) == nullptr) std::abort();
    return 0;
}
