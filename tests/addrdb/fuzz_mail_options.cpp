// Fuzzes the MAIL_OPTIONS item walk: any bytes, read only within the data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "addrdb/mail_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MAIL_OPTIONS_BLOCK_SIZE) size = MAIL_OPTIONS_BLOCK_SIZE;
    // An exact-size copy, so that any read past the data is caught.
    std::vector<uint8_t> block(data, data + size);
    MailOptionsInfo info{};
    syndb_walk_mail_options(block.data(), block.size(), &info);
    if (std::memchr(info.synonym, 0, sizeof info.synonym) == nullptr) std::abort();
    if (std::memchr(info.item1_text, 0, sizeof info.item1_text) == nullptr) std::abort();
    if (std::memchr(info.item2_text, 0, sizeof info.item2_text) == nullptr) std::abort();
    return 0;
}
