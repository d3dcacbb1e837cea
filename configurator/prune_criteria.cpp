// The prune dialog's choices as criteria bits (see prune_criteria.h).
#include "configurator/prune_criteria.h"

#include <cstdint>

#include "mailbox/prune_mailbox.h"

const uint32_t PRUNE_CRITERIA_TABLE[PRUNE_CRITERIA_COUNT] = {
    PRUNE_OLDER,                               // older than the days
    PRUNE_NEWER,                               // newer than the days
    PRUNE_LARGER,                              // larger than the size
    PRUNE_SMALLER,                             // smaller than the size
    PRUNE_OLDER | PRUNE_LARGER | PRUNE_AND,    // older AND larger
    PRUNE_OLDER | PRUNE_LARGER,                // older OR larger
    PRUNE_OLDER | PRUNE_SMALLER | PRUNE_AND,   // older AND smaller
    PRUNE_OLDER | PRUNE_SMALLER,               // older OR smaller
    PRUNE_NEWER | PRUNE_LARGER | PRUNE_AND,    // newer AND larger
    PRUNE_NEWER | PRUNE_LARGER,                // newer OR larger
    PRUNE_NEWER | PRUNE_SMALLER | PRUNE_AND,   // newer AND smaller
    PRUNE_NEWER | PRUNE_SMALLER,               // newer OR smaller
};

const PruneCheckBit PRUNE_CHECK_BITS[PRUNE_CHECK_COUNT] = {
    {120, MSGFLAG_UNREAD}, {121, MSGFLAG_READ},        {122, MSGFLAG_URGENT},  {123, MSGFLAG_COLOURED},
    {124, MSGFLAG_ANNOTATED}, {125, MSGFLAG_CIRCULATION}, {150, PRUNE_DRY_RUN},
};

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool prune_parse_number(const char* text, int32_t* value) {
    const char* p = text;
    while (is_blank(*p)) ++p;
    const bool signed_text = *p == '+' || *p == '-';
    const bool negative = *p == '-';
    if (signed_text) ++p;
    int64_t number = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        number = number * 10 + (*p - '0');
        if (number > INT64_C(2147483648)) return false;
    }
    while (is_blank(*p)) ++p;
    if (*p != '\0') return false;
    if (digits == 0) {
        // An empty field is 0; a sign alone is not a number.
        if (signed_text) return false;
        *value = 0;
        return true;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    *value = static_cast<int32_t>(number);
    return true;
}
