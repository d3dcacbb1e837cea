// Fuzz target: the filter text tokenizer over any text, read to its end as
// the search does; checks the position only moves forward and stays inside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/nds_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t length = std::char_traits<char>::length(text.c_str());
    uint16_t position = 0;
    char value[NDS_FILTER_VALUE_SIZE];
    for (;;) {
        const uint16_t before = position;
        const int token = nds_filter_next_token(text.c_str(), &position, value);
        if (position < before || position > length) std::abort();
        if (std::char_traits<char>::length(value) >= NDS_FILTER_VALUE_SIZE) std::abort();
        if (token == FTOK_END || token == -1) break;
        if (position == before) std::abort();  // a token that consumed nothing would loop
    }
    return 0;
}
