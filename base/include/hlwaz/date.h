// Dates, times and Japanese eras: the clock, calendar arithmetic on date-time
// records, and dates and times to and from Shift-JIS text.
//
// Time units: a flag of 1 counts the time of day and offsets in seconds, any
// other value in minutes. Texts are Shift-JIS fields (address and length in
// bytes, not terminated); writers terminate with a NUL and never run past
// their buffer.
//
// Status: a routine that fails stores its code in azerr and returns it; a
// routine that succeeds returns 0 and leaves azerr alone. Predicates and
// writers that "return" something else say so.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Calendar date with a time of day (8 bytes). The first four bytes, read as one
// little-endian 32-bit word, are the packed date: year in bits 0-15, month in
// bits 16-23, day in bits 24-31 (m_aadaytoa takes this word).
typedef struct AzDateTime {
    int16_t year;    // Gregorian, full (2024)
    int8_t month;    // 1-12
    int8_t day;      // 1-31
    int32_t time;    // time of day in minutes or seconds (see the unit flag)
} AzDateTime;

// Today in UTC: out[0] years since 1900, out[1] month 1-12, out[2] day.
KV_EXPORT void m_aadate(int32_t* out);
// Local time of day: out[0] hour, out[1] minute, out[2] second.
KV_EXPORT void m_aatime(int32_t* out);
// UTC: out[0] years since 1900, out[1] month, out[2] day, out[3] seconds since
// midnight. Returns the seconds since midnight.
KV_EXPORT int32_t m_aaymdt(int32_t* out);

// 0 when the date exists (Gregorian leap years), 1 otherwise. Touches no azerr.
KV_EXPORT int32_t m_aacymd(int32_t year, int32_t month, int32_t day);

// *out = *in moved by offset units (flag 1 seconds, else minutes), carried
// across days, months and years. in and out may be the same record.
// 0, or 2 when the record's month is not 1-12 or the resulting year leaves
// the 16-bit range (out untouched).
KV_EXPORT int32_t m_aagday(int32_t flag, const AzDateTime* in, int32_t offset, AzDateTime* out);
// *out = to - from in units. Days and times of day outside their ranges are
// taken arithmetically. 0; 1 (not in azerr) when the difference does not fit
// in 32 bits, *out then holding the difference in days; 2 when a month is
// not 1-12 (out untouched).
KV_EXPORT int32_t m_aagmin(int32_t flag, const AzDateTime* from, const AzDateTime* to, int32_t* out);

// Date text from a packed date (year, month and day read unsigned). Styles:
// 0 "2024-03-05", 1 "2024/03/05", 2 "2024年3月5日", 3 "令和6年3月5日" (元 in
// an era's first year), 4 "R6.03.05", 5 "3月5日". Writes at most size - 1
// bytes and a NUL (a text that does not fit is cut at a character
// boundary) and sets *count to the bytes written. A style outside 0-5, or an
// era style for a date before 1868-01-25, writes nothing and leaves *count.
// Returns *count.
KV_EXPORT int32_t m_aadaytoa(int32_t packed, int32_t style, char* buffer, int32_t size, int32_t* count);
// Parses a date in any of the styles above into out's year, month and day
// (its time is not touched); *style gets the style as soon as the form is
// recognised. 0, or 2 when the form is unknown, a number cannot be read or
// the date does not exist (year 0, the year of a month-day text, is leap).
KV_EXPORT int32_t m_aaatoday(const char* text, int32_t length, AzDateTime* out, int32_t* style);

// Time-of-day text (flag 1 seconds, else minutes). Styles: 0 "13:05",
// 1 "13:05:09", 2 "PM 01:05:", 3 "13時5分", 4 "13時5分9秒"; with minutes
// styles 1 and 4 write as 0 and 3. Buffer, count and result as m_aadaytoa.
KV_EXPORT int32_t m_aatimetoa(int32_t time, int32_t flag, int32_t style, char* buffer, int32_t size,
                              int32_t* count);
// Parses a time of day in any of the styles above (flag 1 gives seconds, else
// minutes). 0, or 2 when the form is unknown, a number cannot be read, the
// hour is not 0-23 or the minute not 0-59; *style as for m_aaatoday.
KV_EXPORT int32_t m_aaatotime(const char* text, int32_t length, int32_t flag, int32_t* time, int32_t* style);

KV_END_C
