// What the prune dialog's choices mean to the prune engine: the criteria bits
// of each entry of its "Select messages that are" list, the bits its
// exclusion boxes add, and the reading of its two number fields.
#pragma once

#include <cstddef>
#include <cstdint>

// Entries of the criteria list; their texts are the string resources 100 to
// 111 in this order.
inline constexpr int PRUNE_CRITERIA_COUNT = 12;
inline constexpr int PRUNE_CRITERIA_FIRST_STRING = 100;
extern const uint32_t PRUNE_CRITERIA_TABLE[PRUNE_CRITERIA_COUNT];

// Entries of the action list: string resources 130 to 132, each entry's
// position being the engine's action value.
inline constexpr int PRUNE_ACTION_COUNT = 3;
inline constexpr int PRUNE_ACTION_FIRST_STRING = 130;

// A box of the dialog and the bit a tick adds to the criteria.
struct PruneCheckBit {
    int box;
    uint32_t bit;
};
// The exclusion boxes (the header characteristics that spare a message) and
// the dry-run box.
inline constexpr int PRUNE_CHECK_COUNT = 7;
extern const PruneCheckBit PRUNE_CHECK_BITS[PRUNE_CHECK_COUNT];

// Reads a number field: an optional sign and decimal digits, with blanks
// allowed around them; an empty field is 0. False for anything else (a
// letter, a digit 'O', "50k") and for numbers outside 32 bits, which a
// destructive prune must not guess at.
bool prune_parse_number(const char* text, int32_t* value);
