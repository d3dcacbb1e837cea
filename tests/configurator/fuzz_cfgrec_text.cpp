// Fuzzes the configuration record's text reader with arbitrary stream text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "configurator/cfgrec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ConfigRecord record;
    std::memset(&record, 0, sizeof record);
    cfgrec_parse_text(text.c_str(), &record);
    return 0;
}
