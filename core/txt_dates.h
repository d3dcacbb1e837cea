// Date and size helpers: DOS file dates to calendar time, a packed date form
// with its comparison, check and formatting, and a compact size format. "Now"
// is the DOS layer's clock (dos_time_now), which tests can set.
#pragma once

#include <cstddef>
#include <cstdint>

// A date as 7 bytes; two packed dates compare as 6-byte strings (year first,
// the day of the week not compared): chronological within one century.
struct PackedDate {
    uint8_t year;      // two digits: the year modulo 100 (txt_file_packed_date: years since 1900)
    uint8_t month;     // 1 to 12
    uint8_t day;       // 1 to 31
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t weekday;   // 0 = Sunday
};
static_assert(sizeof(PackedDate) == 7);

// Month names shared with the statistics and pruning reports.
extern const char* const TXT_MONTH_NAMES[12];
// Days of each month (February 28).
extern const uint8_t TXT_MONTH_LENGTHS[12];

// Flag bits of txt_format_date.
constexpr uint16_t TXT_DATE_NO_SECONDS = 0x0001;
constexpr uint16_t TXT_DATE_ONLY = 0x0002;

// Room for any text of txt_format_date and txt_format_size.
constexpr size_t TXT_DATE_SIZE = 32;
constexpr size_t TXT_SIZE_SIZE = 16;

// DOS date and time words to calendar time (local time, daylight saving
// off), or -1 when the conversion cannot represent the date.
int32_t txt_dos_datetime_to_time(uint16_t date, uint16_t time);
void txt_packed_now(PackedDate* out);
// The file's DOS date and time as a packed date: 0, or -1 when the file
// cannot be opened.
int txt_file_packed_date(const char* path, PackedDate* out);
// Negative, 0 or positive as a is before, equal to or after b (NULL: now).
int txt_compare_packed_date(const PackedDate* a, const PackedDate* b);
// 1 when month and day make a date (29 February in leap years), else 0.
int txt_valid_packed_date(const PackedDate* p);
// "5 Mar 99, 14:07:09", without seconds or without the time by flags; ""
// for a month or day out of range. p NULL: now.
void txt_format_date(char* out, const PackedDate* p, uint16_t flags, size_t out_size = TXT_DATE_SIZE);
// "9.9k", "976k", "1.0M", "10M": kilobytes of 1024 and megabytes of 1000000.
char* txt_format_size(char* out, int32_t bytes, size_t out_size = TXT_SIZE_SIZE);
