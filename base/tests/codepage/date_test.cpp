/*
 * Checks the date and time routines against tables of literal cases: reading the clock, validating
 * dates, adding offsets, taking differences, and writing and parsing text. Small helpers build the
 * inputs, either as a date packed into one 32-bit integer, as the date writer takes it, or as an
 * AzDateTime record. Where a routine takes a flag, 0 makes its times count in minutes and 1 in
 * seconds. A bad month or unreadable text shows both in the return value and in azerr, so tests
 * that inspect azerr zero it first and those that provoke such errors zero it again at the end.
 */
#include "hlwaz/date.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The year takes the low 16 bits, the month bits 16 to 23 and the day bits 24 to 31, so 2024-03-05
// becomes 0x050307E8. Shifting as unsigned keeps the day's shift well defined whatever its value.
int32_t packDate(int year, int month, int day)
{
    return static_cast<int32_t>(static_cast<uint32_t>(year & 0xFFFF) | static_cast<uint32_t>(month) << 16 |
                                static_cast<uint32_t>(day) << 24);
}

// The arguments are narrowed without a range check, which lets cases hold dates such as month 13
// or day 0. The time carries no unit of its own; the flag passed along with the record decides it.
AzDateTime at(int year, int month, int day, int32_t time = 0)
{
    return AzDateTime{static_cast<int16_t>(year), static_cast<int8_t>(month), static_cast<int8_t>(day), time};
}

// Records are compared through this text, so one expectation covers all four fields and a mismatch
// prints them. The 8-bit month and day promote to int in to_string and come out as numbers, not
// characters.
std::string show(const AzDateTime& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
           std::to_string(d.time);
}

// Scoped override: the destructor puts back what was set before, even when a failed ASSERT leaves
// the test early, so a fixed clock cannot leak into later tests.
struct ClockFixed {
    explicit ClockFixed(kvsys::ClockOverride fixed) : previous(kvsys::setClockOverride(fixed)) {}
    ~ClockFixed() { kvsys::setClockOverride(previous); }
    std::optional<kvsys::ClockOverride> previous;
};

}  // namespace

TEST(DateClock, DateIsUtcAndTimeIsLocal)
{
    // 1700000000 is 2023-11-14 22:13:20 UTC; nine hours east it is already the 15th.
    ClockFixed clock({1700000000, 0, 9 * 3600});
    int32_t date[3] = {};
    m_aadate(date);
    // Years count from 1900, so 2023 is 123, while the month is 1-based.
    EXPECT_EQ(date[0], 123);
    EXPECT_EQ(date[1], 11);
    EXPECT_EQ(date[2], 14);

    int32_t time[3] = {};
    m_aatime(time);
    // 22:13 UTC plus nine hours is 07:13 on the next day, yet the date above stays on the 14th
    // because it ignores the offset.
    EXPECT_EQ(time[0], 7);
    EXPECT_EQ(time[1], 13);
    EXPECT_EQ(time[2], 20);

    int32_t ymdt[4] = {};
    // The fourth value is the second of the UTC day, 22 * 3600 + 13 * 60 + 20 = 80000, and is also
    // the return value. Local time would give 26000.
    EXPECT_EQ(m_aaymdt(ymdt), 80000);
    EXPECT_EQ(ymdt[0], 123);
    EXPECT_EQ(ymdt[1], 11);
    EXPECT_EQ(ymdt[2], 14);
    EXPECT_EQ(ymdt[3], 80000);
}

TEST(DateCheck, GregorianLeapYearsAndMonthLengths)
{
    struct Case { int year, month, day, result; };
    constexpr Case kCases[] = {
        {2024, 2, 29, 0}, {2023, 2, 29, 1}, {1900, 2, 29, 1}, {2000, 2, 29, 0},
        {2024, 4, 31, 1}, {2024, 12, 31, 0}, {2024, 0, 1, 1}, {2024, 13, 1, 1}, {2024, 1, 0, 1},
    };
    azerr = 0;
    for (const auto& c : kCases)
        EXPECT_EQ(m_aacymd(c.year, c.month, c.day), c.result) << c.year << "-" << c.month << "-" << c.day;
    // An invalid date is an ordinary answer here, not an error, so azerr must stay 0 although
    // several cases returned 1.
    EXPECT_EQ(azerr, 0);
}

TEST(DateArithmetic, OffsetsCarryAcrossDaysMonthsAndYears)
{
    struct Case { int32_t flag; AzDateTime in; int32_t offset; AzDateTime out; };
    // The time and the offset share the unit chosen by the flag. In the first case 1410 + 60 =
    // 1470 minutes, which is one day and 30 minutes; a negative total borrows from the day before
    // instead.
    const Case kCases[] = {
        {0, at(2024, 2, 28, 1410), 60, at(2024, 2, 29, 30)},
        {0, at(2023, 2, 28, 1410), 60, at(2023, 3, 1, 30)},
        {0, at(1900, 2, 28, 0), 1440, at(1900, 3, 1, 0)},
        {1, at(2023, 12, 31, 86399), 1, at(2024, 1, 1, 0)},
        {0, at(2024, 1, 1, 0), -1, at(2023, 12, 31, 1439)},
        {1, at(2024, 3, 1, 0), -86400, at(2024, 2, 29, 0)},
        {0, at(2000, 1, 1, 0), 366 * 1440, at(2001, 1, 1, 0)},
        {0, at(2024, 3, 0, 0), 0, at(2024, 2, 29, 0)},          // day 0 is the day before the 1st
        {0, at(2024, 1, 1, 3000), 0, at(2024, 1, 3, 120)},       // time of day past a day carries
        // 2^31 - 1 seconds is 24855 days and 03:14:07; from December the
        // intermediate sum passes 32 bits.
        {1, at(1971, 1, 1, 0), INT32_MAX, at(2039, 1, 19, 11647)},
        {1, at(1971, 12, 31, 0), INT32_MAX, at(2040, 1, 18, 11647)},
    };
    for (const auto& c : kCases) {
        AzDateTime out{};
        EXPECT_EQ(m_aagday(c.flag, &c.in, c.offset, &out), 0) << show(c.in);
        EXPECT_EQ(show(out), show(c.out)) << show(c.in) << " + " << c.offset;
    }
}

TEST(DateArithmetic, SameRecordInAndOutAndBadMonth)
{
    // Input and output are the same record, so the routine must have read what it needs before it
    // overwrites a field. 1439 + 1 minutes also carries through day, month and year at once.
    AzDateTime d = at(2024, 12, 31, 1439);
    ASSERT_EQ(m_aagday(0, &d, 1, &d), 0);
    EXPECT_EQ(show(d), show(at(2025, 1, 1, 0)));

    azerr = 0;
    const AzDateTime bad = at(2024, 13, 1, 0);
    // A recognisable record, to prove that a rejected month leaves the output alone.
    AzDateTime out = at(1, 1, 1, 7);
    EXPECT_EQ(m_aagday(0, &bad, 1, &out), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(show(out), show(at(1, 1, 1, 7)));
    azerr = 0;
}

TEST(DateDifference, UnitsLeapDaysAndOverflow)
{
    struct Case { int32_t flag; AzDateTime from, to; int32_t result, out; };
    // The difference is to minus from, time of day included: from March 1 01:00 back to February
    // 28 00:00 in 2024 is -(2 * 1440 + 60) = -2940.
    const Case kCases[] = {
        {1, at(2023, 12, 31, 0), at(2024, 1, 1, 10), 0, 86410},
        {0, at(2024, 2, 28, 0), at(2024, 3, 1, 0), 0, 2880},
        {0, at(2023, 2, 28, 0), at(2023, 3, 1, 0), 0, 1440},
        {0, at(1900, 2, 28, 0), at(1900, 3, 1, 0), 0, 1440},
        {0, at(2000, 2, 28, 0), at(2000, 3, 1, 0), 0, 2880},
        {0, at(2024, 3, 1, 60), at(2024, 2, 28, 0), 0, -2940},
        {0, at(2024, 3, 1, 0), at(2024, 3, 0, 0), 0, -1440},    // day 0 lies before the 1st
        // Too far apart: the result is 1 and out holds the days.
        {1, at(2000, 1, 1, 0), at(2100, 1, 1, 0), 1, 36525},
        // 24855 days fit in seconds, but with the time of day the sum does not.
        {1, at(2000, 1, 1, 0), at(2068, 1, 19, 86399), 1, 24855},
        {1, at(2000, 1, 1, 0), at(2068, 1, 19, 11647), 0, INT32_MAX},
    };
    azerr = 0;
    for (const auto& c : kCases) {
        int32_t out = -1;
        EXPECT_EQ(m_aagmin(c.flag, &c.from, &c.to, &out), c.result) << show(c.from) << " to " << show(c.to);
        EXPECT_EQ(out, c.out) << show(c.from) << " to " << show(c.to);
    }
    // Results of 1 for differences that do not fit leave azerr alone, unlike the bad month below,
    // which returns 2 and sets it.
    EXPECT_EQ(azerr, 0);

    const AzDateTime bad = at(2024, 0, 1, 0);
    int32_t out = 5;
    EXPECT_EQ(m_aagmin(0, &bad, &bad, &out), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(out, 5);
    azerr = 0;
}

TEST(DateText, StylesAndEras)
{
    struct Case { int year, month, day, style; const char* text; };
    // Eras change on exact days: 1926-12-24 is still 大正15 and the next day is 昭和元. Style 3 writes
    // an era's first year as 元 where style 4 writes 1, and style 4 pads the month and day to two
    // digits but not the era year.
    const Case kCases[] = {
        {2024, 3, 5, 0, "2024-03-05"},
        {2024, 3, 5, 1, "2024/03/05"},
        {2024, 3, 5, 2, "2024年3月5日"},
        {2019, 4, 30, 3, "平成31年4月30日"},
        {2019, 5, 1, 3, "令和元年5月1日"},
        {2024, 3, 5, 3, "令和6年3月5日"},
        {1926, 12, 24, 3, "大正15年12月24日"},
        {1926, 12, 25, 3, "昭和元年12月25日"},
        {1868, 1, 25, 3, "明治元年1月25日"},
        {1989, 1, 7, 4, "S64.01.07"},
        {1989, 1, 8, 4, "H1.01.08"},
        {1912, 7, 30, 4, "T1.07.30"},
        {2024, 12, 31, 4, "R6.12.31"},
        {2024, 3, 5, 5, "3月5日"},
    };
    for (const auto& c : kCases) {
        char buffer[64];
        int32_t count = -1;
        const int32_t result = m_aadaytoa(packDate(c.year, c.month, c.day), c.style, buffer, sizeof buffer, &count);
        EXPECT_EQ(std::string(buffer), c.text) << c.year << "-" << c.month << "-" << c.day << " style " << c.style;
        // The count is in bytes and leaves out the terminating null.
        EXPECT_EQ(count, static_cast<int32_t>(std::strlen(c.text)));
        EXPECT_EQ(result, count);
    }
}

TEST(DateText, NothingWrittenBeforeMeijiOrForUnknownStyle)
{
    struct Case { int year, month, day, style; };
    constexpr Case kCases[] = {{1868, 1, 24, 3}, {1868, 1, 24, 4}, {1700, 6, 1, 3}, {2024, 3, 5, 6}, {2024, 3, 5, -1}};
    for (const auto& c : kCases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        // With nothing to write, the routine leaves the count as it was and returns that same
        // value, so the caller's initial 77 comes back.
        int32_t count = 77;
        EXPECT_EQ(m_aadaytoa(packDate(c.year, c.month, c.day), c.style, buffer, sizeof buffer, &count), 77);
        EXPECT_EQ(count, 77);
        EXPECT_EQ(buffer[0], 'x');
    }
}

TEST(DateText, ShortBufferCutsAtCharacterBoundary)
{
    // "令和6年3月5日" is 13 bytes; size - 1 bytes are available for text.
    struct Case { int32_t size; const char* text; };
    // The sizes assume two bytes per kanji. Size 13 leaves 12 bytes, which would split 日, so the
    // text stops at 11; size 4 leaves 3, enough for 令 but only half of 和.
    const Case kCases[] = {{14, "令和6年3月5日"}, {13, "令和6年3月5"}, {6, "令和6"}, {5, "令和"}, {4, "令"}, {1, ""}};
    for (const auto& c : kCases) {
        char buffer[20];
        std::memset(buffer, 'x', sizeof buffer);
        int32_t count = -1;
        m_aadaytoa(packDate(2024, 3, 5), 3, buffer, c.size, &count);
        EXPECT_EQ(std::string(buffer), c.text) << "size " << c.size;
        EXPECT_EQ(count, static_cast<int32_t>(std::strlen(c.text)));
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past size " << c.size;
    }
    // Size 0 has no room even for the terminator, so not one byte may be written.
    char untouched = 'x';
    int32_t count = -1;
    EXPECT_EQ(m_aadaytoa(packDate(2024, 3, 5), 0, &untouched, 0, &count), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(DateParse, EveryStyleAndValidity)
{
    struct Case { const char* text; int result, style, year, month, day; };
    // The style is recognised before the numbers are checked, so a rejected text such as 2023/2/29
    // still reports style 1; -1 means that no style matched. Era years are converted by plain
    // addition: 平成40 is 1988 + 40 = 2028.
    const Case kCases[] = {
        {"平成元年1月8日", 0, 3, 1989, 1, 8},
        {"令和6年3月5日", 0, 3, 2024, 3, 5},
        {"平成40年1月1日", 0, 3, 2028, 1, 1},     // era years are not held to the era's span
        {"H31.04.30", 0, 4, 2019, 4, 30},
        {"S64.1.7", 0, 4, 1989, 1, 7},
        {"2024-03-05", 0, 0, 2024, 3, 5},
        {" 2024-3-5", 0, 0, 2024, 3, 5},
        {"2024/2/29", 0, 1, 2024, 2, 29},
        {"2000/02/29", 0, 1, 2000, 2, 29},
        {"2024年3月5日", 0, 2, 2024, 3, 5},
        {"3月5日", 0, 5, 0, 3, 5},
        {"2月29日", 0, 5, 0, 2, 29},               // year 0 counts as leap
        {"2023/2/29", 2, 1, 0, 0, 0},
        {"1900-02-29", 2, 0, 0, 0, 0},
        {"2024-04-31", 2, 0, 0, 0, 0},
        {"2024-13-01", 2, 0, 0, 0, 0},
        {"2024-01-00", 2, 0, 0, 0, 0},
        {"2024-1a-01", 2, 0, 0, 0, 0},             // a number that cannot be read
        {"H31.04", 2, 4, 0, 0, 0},
        {"平成31年4月", 2, 3, 0, 0, 0},
        {"40000-01-01", 2, 0, 0, 0, 0},            // beyond the record's 16-bit year
        {"hello", 2, -1, 0, 0, 0},
        {"", 2, -1, 0, 0, 0},
        // 81 94 4E is ＃ then N: a byte search would see 年 (94 4E) across them.
        {"1＃N3月5日", 2, 5, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        AzDateTime out = at(1, 1, 1, 123);
        int32_t style = -1;
        azerr = 0;
        const int32_t result = m_aaatoday(c.text, static_cast<int32_t>(std::strlen(c.text)), &out, &style);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
        EXPECT_EQ(style, c.style) << c.text;
        // Parsing a date replaces only year, month and day; the time of 123 must survive success
        // as well as failure.
        const AzDateTime expected = c.result == 0 ? at(c.year, c.month, c.day, 123) : at(1, 1, 1, 123);
        EXPECT_EQ(show(out), show(expected)) << c.text;
    }
    azerr = 0;
}

TEST(TimeText, StylesInMinutesAndSeconds)
{
    struct Case { int32_t time, flag, style; const char* text; };
    // 785 is 13 * 60 + 5 and 47109 is 13 * 3600 + 5 * 60 + 9, the same time in both units. Style 2
    // writes the hour modulo 12, so noon is PM 00:00, and ends in a colon without seconds even
    // when the input has them.
    const Case kCases[] = {
        {785, 0, 0, "13:05"},
        {785, 0, 1, "13:05"},             // no seconds in minutes: style 1 writes as 0
        {785, 0, 2, "PM 01:05:"},
        {785, 0, 3, "13時5分"},
        {785, 0, 4, "13時5分"},           // and style 4 as 3
        {47109, 1, 0, "13:05"},
        {47109, 1, 1, "13:05:09"},
        {47109, 1, 2, "PM 01:05:"},
        {47109, 1, 4, "13時5分9秒"},
        {0, 0, 2, "AM 00:00:"},
        {719, 0, 2, "AM 11:59:"},
        {720, 0, 2, "PM 00:00:"},
    };
    for (const auto& c : kCases) {
        char buffer[32];
        int32_t count = -1;
        // EXPECT_EQ takes count by reference, so the comparison sees the value the call stored.
        EXPECT_EQ(m_aatimetoa(c.time, c.flag, c.style, buffer, sizeof buffer, &count), count);
        EXPECT_EQ(std::string(buffer), c.text) << c.time << " style " << c.style;
        EXPECT_EQ(count, static_cast<int32_t>(std::strlen(c.text)));
    }
    char buffer[8] = "keep";
    int32_t count = 9;
    EXPECT_EQ(m_aatimetoa(785, 0, 5, buffer, sizeof buffer, &count), 9);
    EXPECT_STREQ(buffer, "keep");
}

TEST(TimeParse, EveryStyleAndRange)
{
    struct Case { const char* text; int32_t flag; int result, style, time; };
    // The flag sets only the unit of the result: 13:05:09 gives 785 in minutes, its seconds
    // dropped. PM adds 12 to the hour, which matches the writer's hours 0 to 11 and makes PM 12:00
    // hour 24, out of range.
    const Case kCases[] = {
        {"13:05", 0, 0, 0, 785},
        {"13:05", 1, 0, 0, 47100},
        {"0:0", 0, 0, 0, 0},
        {"13:05:09", 1, 0, 1, 47109},
        {"13:05:09", 0, 0, 1, 785},
        {"PM 01:05", 0, 0, 2, 785},
        {"pm 1:05", 0, 0, 2, 785},
        {"AM 11:59", 0, 0, 2, 719},
        {"PM 01:05:", 0, 0, 2, 785},      // what the style 2 writer produces
        {"PM 12:00", 0, 2, 2, 0},         // hour 24
        {"PM 0105", 0, 2, 2, 0},
        {"13時5分", 0, 0, 3, 785},
        {"13時5分9秒", 1, 0, 4, 47109},
        {"13時5分9秒", 0, 0, 4, 785},
        {"13時", 0, 2, -1, 0},            // 時 without 分
        {"24:00", 0, 2, 0, 0},
        {"12:60", 0, 2, 0, 0},
        {"1a:00", 0, 2, 0, 0},
        {"noon", 0, 2, -1, 0},
    };
    for (const auto& c : kCases) {
        // No case yields -7, so finding it afterwards proves that a failed parse did not store a
        // time.
        int32_t time = -7;
        int32_t style = -1;
        azerr = 0;
        EXPECT_EQ(m_aaatotime(c.text, static_cast<int32_t>(std::strlen(c.text)), c.flag, &time, &style), c.result)
            << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
        EXPECT_EQ(style, c.style) << c.text;
        EXPECT_EQ(time, c.result == 0 ? c.time : -7) << c.text;
    }
    azerr = 0;
}
