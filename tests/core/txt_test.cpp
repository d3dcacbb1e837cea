// String, date and size helpers: trimming, DOS dates across the epoch's
// limits, packed dates, size formats and the INI section reader.
#include "core/txt_dates.h"
#include "core/txt_strings.h"
#include "platform/dos/dos.h"
#include "tests/platform/dos/dos_test_env.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Checks helpers for trimming, packed dates, size texts and INI reading, mostly with tables whose
// rows pair an input with the expected output. The date tests build DOS date and time words and
// local calendar times with small functions here, then compare the two. File tests write to a
// simulated volume on the host and reach it through the DOS layer by its network path. The INI
// calls share one stream and its position, so a section has to be found before its lines are read.
TEST(TxtTrim, TrimAndStripTable) {
    struct Case {
        const char* in;
        const char* trimmed;
        // Only line ends go here, so "value \r\n" keeps its blank, while the full trim also takes
        // blanks and tabs. Neither touches the start of the text.
        const char* stripped;
    } const cases[] = {
        {" \t \t", "", " \t \t"},
        {"\r\n", "", ""},
        {"value \r\n", "value", "value "},
        {"a b\t", "a b", "a b\t"},
        {"", "", ""},
        {"\nkeep\n\n", "\nkeep", "\nkeep"},
    };
    for (const Case& c : cases) {
        // Both helpers change their argument in place, so each gets its own writable copy.
        char a[32], b[32];
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        txt_trim_right(a);
        txt_strip_newline(b);
        EXPECT_STREQ(a, c.trimmed) << c.in;
        EXPECT_STREQ(b, c.stripped) << c.in;
    }
}

TEST(TxtTrim, SkipSpacesStopsAtHighCharactersAndTheEnd) {
    EXPECT_STREQ(txt_skip_spaces(" \t\n\v\f\rX"), "X");
    EXPECT_STREQ(txt_skip_spaces("   "), "");
    // 0xA0 does not count as a blank, so the skip stops at once and the real blank behind it
    // stays.
    EXPECT_STREQ(txt_skip_spaces("\xA0 x"), "\xA0 x");
}

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Makes mktime read the fields as standard time, whatever the date.
    tm.tm_isdst = 0;
    return std::mktime(&tm);
}

uint16_t dos_date(int year, int month, int day) {
    // Years since 1980 take the top seven bits, the month four and the day five: 5 March 1999 is
    // 19*512 + 3*32 + 5 = 9829. Nothing is range-checked, so callers must pass 1980 to 2107.
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
uint16_t dos_time(int hour, int minute, int two_seconds) {
    // Five bits cannot hold 59, so seconds are stored in pairs: a count of 29 stands for 58
    // seconds.
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | two_seconds);
}

TEST(TxtDates, DosDateTimeToCalendarTime) {
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(1980, 1, 1), 0), local_time(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(1999, 3, 5), dos_time(14, 7, 29)), local_time(1999, 3, 5, 14, 7, 58));
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(2000, 2, 29), dos_time(12, 0, 0)), local_time(2000, 2, 29, 12, 0, 0));
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(2037, 12, 31), 0), local_time(2037, 12, 31, 0, 0, 0));
    // Past what a 32-bit calendar time holds.
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(2040, 6, 1), 0), -1);
    EXPECT_EQ(txt_dos_datetime_to_time(dos_date(2107, 12, 31), dos_time(23, 59, 29)), -1);
}

TEST(TxtDates, ValidPackedDates) {
    struct Case {
        // Both 0 and 100 stand for 2000. Reading 0 as 1900, which had no leap day, would refuse 29
        // February.
        uint8_t year, month, day;
        int valid;
    } const cases[] = {
        {96, 2, 29, 1}, {97, 2, 29, 0}, {97, 2, 28, 1},
        {0, 2, 29, 1},     // 2000 is a leap year
        {100, 2, 29, 1},   // years since 1900, as the file date gives it
        {99, 4, 31, 0}, {99, 12, 31, 1}, {99, 0, 1, 0}, {99, 13, 1, 0}, {99, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PackedDate p{c.year, c.month, c.day, 0, 0, 0, 0};
        EXPECT_EQ(txt_valid_packed_date(&p), c.valid) << int(c.year) << "-" << int(c.month) << "-" << int(c.day);
    }
}

TEST(TxtDates, FormatTable) {
    PackedDate p{99, 3, 5, 14, 7, 9, 5};
    char out[TXT_DATE_SIZE];
    txt_format_date(out, &p, TXT_DATE_NO_SECONDS);
    EXPECT_STREQ(out, "5 Mar 99, 14:07");
    txt_format_date(out, &p, TXT_DATE_ONLY);
    EXPECT_STREQ(out, "5 Mar 99");
    txt_format_date(out, &p, 0);
    EXPECT_STREQ(out, "5 Mar 99, 14:07:09");
    // Year 100 must print as "00", not as three digits.
    PackedDate y2k{100, 1, 1, 0, 0, 0, 6};
    txt_format_date(out, &y2k, TXT_DATE_ONLY);
    EXPECT_STREQ(out, "1 Jan 00");
    PackedDate bad{99, 13, 5, 0, 0, 0, 0};
    txt_format_date(out, &bad, 0);
    // The area still held "1 Jan 00", so an empty text shows that a bad date is written as empty
    // rather than left alone.
    EXPECT_STREQ(out, "");
    bad = PackedDate{99, 1, 32, 0, 0, 0, 0};
    txt_format_date(out, &bad, 0);
    EXPECT_STREQ(out, "");
    char small[8];
    txt_format_date(small, &p, 0, sizeof small);
    // Eight bytes leave room for seven characters and the terminator.
    EXPECT_STREQ(small, "5 Mar 9");
}

TEST(TxtDates, CompareIgnoresTheWeekdayAndNullIsNow) {
    PackedDate a{99, 3, 5, 14, 7, 9, 5};
    PackedDate b = a;
    b.weekday = 1;
    EXPECT_EQ(txt_compare_packed_date(&a, &b), 0);
    b.second = 10;
    EXPECT_LT(txt_compare_packed_date(&a, &b), 0);
    EXPECT_GT(txt_compare_packed_date(&b, &a), 0);
    PackedDate now;
    txt_packed_now(&now);
    PackedDate earlier = now;
    // Going back a year from 0 would wrap the unsigned byte to 255 and make the date later; in
    // that case the month is set to 0 instead.
    earlier.year = static_cast<uint8_t>(now.year == 0 ? 0 : now.year - 1);
    earlier.month = now.year == 0 ? 0 : now.month;
    // A null second date stands for the current time.
    EXPECT_LT(txt_compare_packed_date(&earlier, nullptr), 0);
    std::time_t t = std::time(nullptr);
    EXPECT_EQ(now.weekday, std::localtime(&t)->tm_wday);
}

TEST(TxtDates, NowIsTheDosLayersClock) {
    std::tm set{};
    set.tm_year = 101;   // 15 June 2001, 10:20:30 local time
    set.tm_mon = 5;
    set.tm_mday = 15;
    set.tm_hour = 10;
    set.tm_min = 20;
    set.tm_sec = 30;
    // Lets mktime decide whether daylight saving applies in June, so that 10:20 local time comes
    // back as 10:20.
    set.tm_isdst = -1;
    dos_set_clock(std::mktime(&set));
    PackedDate now;
    txt_packed_now(&now);
    // The set clock outlives this test, so the host clock is put back for those that follow.
    dos_set_clock(DOS_HOST_CLOCK);
    // The current date keeps only the last two digits of the year, whereas a file's date counts
    // from 1900 and gives 101 for 2001.
    EXPECT_EQ(now.year, 1);
    EXPECT_EQ(now.month, 6);
    EXPECT_EQ(now.day, 15);
    EXPECT_EQ(now.hour, 10);
    EXPECT_EQ(now.minute, 20);
    EXPECT_EQ(now.second, 30);
    EXPECT_EQ(now.weekday, 5);   // a Friday
}

class TxtFiles : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        // This host directory backs the network path \\SRV1\SYS.
        mkdirs("volumes/SRV1/SYS");
    }
};

TEST_F(TxtFiles, FilePackedDateFromTheFilesDosTime) {
    int h = dos_open("\\\\SRV1\\SYS\\DATED.TXT", DOS_OPEN_WRITE | DOS_OPEN_CREATE);
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos_set_ftime(h, dos_date(2001, 2, 3), dos_time(4, 5, 3)), 0);
    dos_close(h);
    PackedDate p;
    ASSERT_EQ(txt_file_packed_date("\\\\SRV1\\SYS\\DATED.TXT", &p), 0);
    EXPECT_EQ(p.year, 101);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 3);
    EXPECT_EQ(p.hour, 4);
    EXPECT_EQ(p.minute, 5);
    EXPECT_EQ(p.second, 3);   // the DOS two-second count
    // 3 February 2001 was a Saturday, so 0 here means the weekday is not worked out for file
    // dates.
    EXPECT_EQ(p.weekday, 0);
    // Filling the structure first proves that a missing file clears it.
    std::memset(&p, 0xFF, sizeof p);
    EXPECT_EQ(txt_file_packed_date("\\\\SRV1\\SYS\\NONE.TXT", &p), -1);
    EXPECT_EQ(p.year, 0);
    EXPECT_EQ(p.month, 0);
}

TEST(TxtSizes, FormatTable) {
    struct Case {
        int32_t bytes;
        const char* text;
    } const cases[] = {
        {0, "0.0k"},         {1023, "0.9k"},     {1024, "1.0k"},        {10239, "9.9k"},
        {10240, "10k"},      {999999, "976k"},   {1000000, "1.0M"},     {1999999, "1.9M"},
        {9999999, "9.9M"},   {10000000, "10M"},  {2147483647, "2147M"},
    };
    for (const Case& c : cases) {
        char out[TXT_SIZE_SIZE];
        EXPECT_STREQ(txt_format_size(out, c.bytes), c.text) << c.bytes;
    }
}

TEST(TxtStrings, RemoveQuotesPrefixes) {
    char text[32] = "a-b_c-d";
    EXPECT_STREQ(txt_remove_chars(text, "-_"), "abcd");
    struct Case {
        const char* in;
        const char* out;
    } const quotes[] = {{"\"", ""}, {"\"\"", ""}, {"\"abc\"", "abc"}, {"\"abc", "abc"}, {"abc\"", "abc\""}, {"", ""}};
    for (const Case& c : quotes) {
        std::strcpy(text, c.in);
        txt_strip_quotes(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    // The first argument is the prefix, case is ignored, and 0 means a match, as with strcmp.
    EXPECT_EQ(txt_starts_with("ab", "ABC"), 0);
    EXPECT_EQ(txt_starts_with("", "x"), 0);
    EXPECT_NE(txt_starts_with("abc", "ab"), 0);
    EXPECT_NE(txt_starts_with("b", "abc"), 0);
    EXPECT_EQ(txt_compare_prefix("HELLO world", "hello WORLD!", 5), 0);
    // The sign is the reverse of strncmp: 'z' in the first text is greater than 'C' in the second,
    // yet the result is negative.
    EXPECT_LT(txt_compare_prefix("abz", "ABC", 3), 0);   // b's "ABC" before a's "abz"
    unsigned char* block = static_cast<unsigned char*>(txt_alloc_zeroed(300));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(block[i], 0);
    // The caller owns the block and releases it with free.
    std::free(block);
}

TEST_F(TxtFiles, IniSectionsAndEntries) {
    testsupport::write_file(host("volumes/SRV1/SYS/QZXF.INI"),
                            "; top comment\r\n[General]\r\nA=1\r\n[Dorvane]\r\n; comment line\r\n\r\n"
                            "   Forward = joe@acme ; trailing\r\n# hash comment\r\nNext=2\r\n[MHS]\r\nM=3\r\n");
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\QZXF.INI", "r");
    ASSERT_NE(f, nullptr);
    char line[80];
    // Section names match without regard to case, and the stream is left at the section's first
    // line.
    ASSERT_EQ(txt_ini_find_section(f, "dorvane"), 1);
    char* entry = txt_ini_next_line(line, sizeof line, f);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry, "Forward = joe@acme");
    entry = txt_ini_next_line(line, sizeof line, f);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry, "Next=2");
    EXPECT_EQ(txt_ini_next_line(line, sizeof line, f), nullptr);   // "[MHS]" ends the section
    // The call that returned null had already read the "[MHS]" header, so reading on gives lines
    // of the next section; a caller must stop at the first null.
    EXPECT_STREQ(txt_ini_next_line(line, sizeof line, f), "M=3");
    EXPECT_EQ(txt_ini_next_line(line, sizeof line, f), nullptr);   // end of file
    ASSERT_EQ(txt_ini_find_section(f, "GENERAL"), 1);             // rewinds
    EXPECT_STREQ(txt_ini_next_line(line, sizeof line, f), "A=1");
    EXPECT_EQ(txt_ini_find_section(f, "Missing"), 0);
    // The whole name has to match, so a shorter beginning of "General" is not found.
    EXPECT_EQ(txt_ini_find_section(f, "Genera"), 0);
    std::fclose(f);
}

TEST_F(TxtFiles, IniLongLinesStayInsideTheArea) {
    std::string text = "[S]\n" + std::string(300, 'k') + "=v\nB=2\n";
    testsupport::write_file(host("volumes/SRV1/SYS/LONG.INI"), text);
    FILE* f = dos_fopen("\\\\SRV1\\SYS\\LONG.INI", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(txt_ini_find_section(f, "S"), 1);
    char line[16];
    std::memset(line, 'x', sizeof line);
    char* entry = txt_ini_next_line(line, sizeof line, f);
    ASSERT_NE(entry, nullptr);
    // From a line of over 300 characters a 16-byte area yields 14.
    EXPECT_EQ(std::strlen(entry), sizeof line - 2u);
    // The fill put an 'x' here, so the null must have been written by the call.
    EXPECT_EQ(line[sizeof line - 1], '\0');
    std::fclose(f);
}

}  // namespace
