// Date and size helpers (see txt_dates.h).
#include "core/txt_dates.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/dos/dos.h"

// Turns DOS date words, the clock and file stamps into calendar time or a PackedDate, and dates
// and byte counts into short text. The functions share only the two constant month tables, which
// are indexed by month - 1, so a month is checked for 1 to 12 before each lookup. Comparison and
// formatting take the current time from txt_packed_now when their date pointer is null.
const char* const TXT_MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const uint8_t TXT_MONTH_LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Unpacks the bit fields: date 0x2865 gives year 20, month 3, day 5, and time 0x70E4 gives 14:07
// and count 4, so 5 March 2000, 14:07:08.
int32_t txt_dos_datetime_to_time(uint16_t date, uint16_t time) {
    std::tm tm{};
    tm.tm_sec = (time & 31) * 2;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_hour = (time >> 11) & 31;
    tm.tm_mday = date & 31;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_year = ((date >> 9) & 127) + 80;
    tm.tm_isdst = 0;
    // mktime normalizes fields out of range instead of rejecting them: a date word of 0 becomes 30
    // November 1979.
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || t < 0 || t > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(t);
}

void txt_packed_now(PackedDate* out) {
    std::time_t now = dos_time_now();
    std::tm tm{};
    // If localtime fails, the zeroed tm yields month 1 and day 0, which txt_valid_packed_date
    // rejects and txt_format_date turns into an empty text.
    if (const std::tm* local = std::localtime(&now)) tm = *local;
    out->year = static_cast<uint8_t>(tm.tm_year % 100);
    out->month = static_cast<uint8_t>(tm.tm_mon + 1);
    out->day = static_cast<uint8_t>(tm.tm_mday);
    out->hour = static_cast<uint8_t>(tm.tm_hour);
    out->minute = static_cast<uint8_t>(tm.tm_min);
    out->second = static_cast<uint8_t>(tm.tm_sec);
    out->weekday = static_cast<uint8_t>(tm.tm_wday);
}

int txt_file_packed_date(const char* path, PackedDate* out) {
    // Cleared before the open, so a failure leaves all zeros; weekday stays 0 on success too.
    std::memset(out, 0, sizeof *out);
    int h = dos_open(path, DOS_OPEN_READ);
    if (h < 0) return -1;
    uint16_t date = 0, time = 0;
    dos_get_ftime(h, &date, &time);
    out->year = static_cast<uint8_t>(((date >> 9) & 127) + 80);   // years since 1900: 100 for 2000
    out->month = static_cast<uint8_t>((date >> 5) & 15);
    out->day = static_cast<uint8_t>(date & 31);
    out->hour = static_cast<uint8_t>((time >> 11) & 31);
    out->minute = static_cast<uint8_t>((time >> 5) & 63);
    out->second = static_cast<uint8_t>(time & 31);   // the DOS two-second count
    dos_close(h);
    return 0;
}

int txt_compare_packed_date(const PackedDate* a, const PackedDate* b) {
    PackedDate now;
    if (!b) {
        txt_packed_now(&now);
        b = &now;
    }
    // Most significant field first, so the first differing byte decides: 5 Mar 99 against 28 Feb
    // 99 differs at the month, 3 over 2, and is later.
    const uint8_t fa[6] = {a->year, a->month, a->day, a->hour, a->minute, a->second};
    const uint8_t fb[6] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
    return std::memcmp(fa, fb, sizeof fa);
}

int txt_valid_packed_date(const PackedDate* p) {
    // Also keeps the table index below within bounds.
    if (p->day < 1 || p->month < 1 || p->month > 12) return 0;
    // Every year byte divisible by 4 is a leap year, 0 (2000) included.
    if (p->month == 2 && p->year % 4 == 0) return p->day <= 29 ? 1 : 0;
    return p->day <= TXT_MONTH_LENGTHS[p->month - 1] ? 1 : 0;
}

void txt_format_date(char* out, const PackedDate* p, uint16_t flags, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = '\0';
    PackedDate now;
    if (!p) {
        txt_packed_now(&now);
        p = &now;
    }
    // Only the ranges are checked, enough for the month lookup; 31 Feb would still be printed.
    if (p->month < 1 || p->month > 12 || p->day < 1 || p->day > 31) return;
    const char* month = TXT_MONTH_NAMES[p->month - 1];
    int year = p->year % 100;
    // Tested first, so this flag wins when both are set.
    if (flags & TXT_DATE_NO_SECONDS)
        std::snprintf(out, out_size, "%d %s %02d, %d:%02d", p->day, month, year, p->hour, p->minute);
    else if (flags & TXT_DATE_ONLY)
        std::snprintf(out, out_size, "%d %s %02d", p->day, month, year);
    else
        std::snprintf(out, out_size, "%d %s %02d, %d:%02d:%02d", p->day, month, year, p->hour, p->minute,
                      p->second);
}

char* txt_format_size(char* out, int32_t v, size_t out_size) {
    if (!out || out_size == 0) return out;
    long value = v;
    // Digits are cut, not rounded: 1536 gives 1 and 512 * 10 / 1024 = 5, so "1.5k"; 10239 still
    // gives "9.9k".
    if (value < 10240)
        std::snprintf(out, out_size, "%ld.%ldk", value / 1024, (value % 1024) * 10 / 1024);
    else if (value < 1000000)
        std::snprintf(out, out_size, "%ldk", value / 1024);
    else if (value < 10000000)
        std::snprintf(out, out_size, "%ld.%ldM", value / 1000000, (value % 1000000) * 10 / 1000000);
    else
        std::snprintf(out, out_size, "%ldM", value / 1000000);
    return out;
}
