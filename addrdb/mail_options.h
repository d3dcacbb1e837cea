// The bindery property MAIL_OPTIONS of a user: a value of 128-byte segments
// joined into one block of items (type byte, length byte counting the two
// head bytes, data), ended by a type byte 0. Item 4 is the user's synonym.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t MAIL_OPTIONS_BLOCK_SIZE = 8192;
constexpr std::size_t MAIL_OPTIONS_SEGMENT_SIZE = 128;
constexpr int MAIL_OPTIONS_MAX_SEGMENTS = 63;   // 8064 bytes, always followed by zero bytes
constexpr std::size_t MAIL_OPTIONS_TEXT_SIZE = 60;

constexpr uint8_t MAIL_OPTIONS_ITEM_TEXT1 = 1;
constexpr uint8_t MAIL_OPTIONS_ITEM_TEXT2 = 2;
constexpr uint8_t MAIL_OPTIONS_ITEM_VALUE = 3;    // 16-bit little-endian value
constexpr uint8_t MAIL_OPTIONS_ITEM_SYNONYM = 4;

struct MailOptionsInfo {
    char item1_text[MAIL_OPTIONS_TEXT_SIZE];  // item type 1, at most 59 characters
    char item2_text[MAIL_OPTIONS_TEXT_SIZE];  // item type 2
    char synonym[MAIL_OPTIONS_TEXT_SIZE];     // item type 4
    uint16_t item3_value;                     // item type 3
    uint8_t security;                         // the property's security byte
};

// Walks the items of `length` bytes of joined value into info (which it does
// not clear). Returns 1 when the walk ended at a type byte 0 or at the end of
// the data, 0 when it stopped at an item whose length is below 2 or runs
// past the data; the items before it are kept.
int syndb_walk_mail_options(const uint8_t* data, std::size_t length, MailOptionsInfo* info);
