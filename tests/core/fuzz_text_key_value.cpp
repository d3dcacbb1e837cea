// Fuzzes the key-and-value line parser: walks a text of entries with
// repeated calls into small areas, checking results, terminators and that
// nothing is written past either area's capacity.
#include "core/text_tokens.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check_area(const std::vector<char>& block, std::size_t capacity) {
    for (std::size_t i = capacity; i < block.size(); ++i)
        if (block[i] != '\x5A') std::abort();
    if (capacity && std::memchr(block.data(), '\0', capacity) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // First bytes: the two capacities and the flags; the rest is the text.
    const std::size_t key_capacity = data[0] % 24;
    const std::size_t value_capacity = data[1] % 24;
    const auto flags = static_cast<std::int16_t>(data[2] & 3);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t length = std::strlen(text.c_str());

    std::vector<char> key(key_capacity + 16, '\x5A');
    std::vector<char> value(value_capacity + 16, '\x5A');
    std::int16_t start = 0;
    for (int calls = 0; calls < 1000; ++calls) {
        const std::int16_t next = text_parse_key_value(text.c_str(), start, key.data(), key_capacity, value.data(),
                                                       value_capacity, "=", "\n;", flags);
        check_area(key, key_capacity);
        check_area(value, value_capacity);
        if (next <= 0) break;
        if (static_cast<std::size_t>(next) > length || next < start) std::abort();
        if (next == start || static_cast<std::size_t>(next) == length) break;
        start = next;
    }
    return 0;
}
