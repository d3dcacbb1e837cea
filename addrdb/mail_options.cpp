// Walk of the MAIL_OPTIONS items; bounded by the block given, whatever the
// length bytes say.
#include "addrdb/mail_options.h"

#include <cstring>

namespace {

// Unpacks a block of typed items into MailOptionsInfo. syndb_walk_mail_options checks an item's
// length against the bytes left before its data is read, and copy_item_text ends a text at a NUL
// or after 59 characters. A repeated type overwrites the earlier one.
void copy_item_text(char* field, const uint8_t* data, std::size_t size) {
    std::size_t n = 0;
    while (n < size && n < MAIL_OPTIONS_TEXT_SIZE - 1 && data[n]) ++n;
    std::memcpy(field, data, n);
    field[n] = '\0';
}

}  // namespace

int syndb_walk_mail_options(const uint8_t* data, std::size_t length, MailOptionsInfo* info) {
    std::size_t at = 0;
    while (at < length && data[at] != 0) {
        if (at + 1 >= length) return 0;
        uint8_t type = data[at];
        std::size_t item_length = data[at + 1];
        // A length of 0 would hold the walk on one item for ever, and 0 or 1 would wrap size
        // around.
        if (item_length < 2 || item_length > length - at) return 0;
        const uint8_t* item = data + at + 2;
        std::size_t size = item_length - 2;
        switch (type) {
        case MAIL_OPTIONS_ITEM_TEXT1: copy_item_text(info->item1_text, item, size); break;
        case MAIL_OPTIONS_ITEM_TEXT2: copy_item_text(info->item2_text, item, size); break;
        case MAIL_OPTIONS_ITEM_SYNONYM: copy_item_text(info->synonym, item, size); break;
        case MAIL_OPTIONS_ITEM_VALUE:
            // Bytes 0x34 0x12 give 0x1234; an absent byte counts as zero.
            info->item3_value = static_cast<uint16_t>((size > 0 ? item[0] : 0) | (size > 1 ? item[1] << 8 : 0));
            break;
        default: break;
        }
        at += item_length;
    }
    return 1;
}
