// Fuzzes the terminal input decoder: any bytes must decode without reading
// past the buffer, always make progress once complete, and never loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/pcbios/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool complete : {false, true}) {
        size_t pos = 0;
        while (pos < size) {
            KeyDecodeResult result = bios_decode_key(data + pos, size - pos, complete);
            if (result.used > size - pos) std::abort();
            if (result.used == 0) {
                if (complete) std::abort();  // a complete input must always be taken
                break;
            }
            pos += result.used;
        }
    }
    return 0;
}
