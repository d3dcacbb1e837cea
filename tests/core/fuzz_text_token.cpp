// Fuzzes the token scanner: walks a text with repeated calls into areas of
// varying size, checking that each result is in range, the area stays
// terminated and nothing is written past its capacity.
#include "core/text_tokens.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // First byte: the area's capacity; second: how many delimiters follow.
    const std::size_t capacity = data[0] % 40;
    const std::size_t delimiter_count = data[1] % 4;
    if (size < 2 + delimiter_count) return 0;
    const std::string delimiters(reinterpret_cast<const char*>(data + 2), delimiter_count);
    const std::string text(reinterpret_cast<const char*>(data + 2 + delimiter_count), size - 2 - delimiter_count);

    // The area sits inside a larger block whose tail must stay untouched.
    std::vector<char> block(capacity + 16, '\x5A');
    std::int16_t start = 0;
    for (int calls = 0; calls < 1000; ++calls) {
        const std::int16_t next = text_next_token(text.c_str(), delimiters.c_str(), block.data(), capacity, start);
        for (std::size_t i = capacity; i < block.size(); ++i)
            if (block[i] != '\x5A') std::abort();
        if (capacity && std::memchr(block.data(), '\0', capacity) == nullptr) std::abort();
        if (next <= 0) break;
        // A token consumes at least one character and never passes the end.
        if (next <= start || static_cast<std::size_t>(next) > std::strlen(text.c_str())) std::abort();
        start = next;
    }
    return 0;
}
