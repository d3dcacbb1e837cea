// DOS date and time words to and from host times, in local time, and the
// current time that tests can set.
#include "platform/dos/dos.h"

#include <atomic>

namespace {
// The time a test set, or DOS_HOST_CLOCK. Atomic: the sort's threads and a
// test's thread may read it while another sets it.
std::atomic<std::time_t> set_clock{DOS_HOST_CLOCK};
}  // namespace

std::time_t dos_time_now() {
    const std::time_t set = set_clock.load();
    return set != DOS_HOST_CLOCK ? set : std::time(nullptr);
}

void dos_set_clock(std::time_t t) { set_clock.store(t); }

void dos_time_to_words(std::time_t t, uint16_t* date, uint16_t* time) {
    std::tm tm{};
    const std::tm* local = std::localtime(&t);
    if (local) tm = *local;
    int year = tm.tm_year + 1900;
    if (!local || year < 1980) {
        *date = (1 << 5) | 1;   // 1 January 1980
        *time = 0;
        return;
    }
    if (year > 2107) {
        *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::time_t dos_words_to_time(uint16_t date, uint16_t time) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 127) + 80;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = (time >> 11) & 31;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_sec = (time & 31) * 2;
    tm.tm_isdst = -1;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
        return static_cast<std::time_t>(-1);
    return std::mktime(&tm);
}
