// Clock and calendar arithmetic on date-time records.
//
// Invariants
//  - Every intermediate of the arithmetic is 64-bit: offsets, times of day and
//    day counts come from callers unchecked, and a 32-bit sum would wrap into a
//    plausible but wrong date.
//  - A record is written only once its whole result is known, so in and out
//    may be the same record and a failure leaves out untouched.
#include "hlwaz/date.h"

#include <array>
#include <cstdint>

#include "date_calendar.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"

namespace kv::date {

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int64_t year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

namespace {

constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int64_t unitsPerDay(int32_t flag) { return flag == 1 ? 86400 : 1440; }

int64_t daysBefore(int64_t year, int month)
{
    return kDaysBeforeMonth[month - 1] + (month >= 3 && isLeapYear(year) ? 1 : 0);
}

int64_t yearLength(int64_t year) { return isLeapYear(year) ? 366 : 365; }

// Days since a fixed origin; only differences of two day numbers are used.
int64_t dayNumber(const AzDateTime& d)
{
    const int64_t y = d.year;
    return 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + daysBefore(y, d.month) + d.day;
}

bool monthInRange(const AzDateTime& d) { return d.month >= 1 && d.month <= 12; }

}  // namespace
}  // namespace kv::date

using namespace kv::date;

KV_BEGIN_C

void m_aadate(int32_t* out)
{
    const kvsys::CivilTime now = kvsys::utcNow();
    out[0] = now.year - 1900;
    out[1] = now.month;
    out[2] = now.day;
}

void m_aatime(int32_t* out)
{
    const kvsys::CivilTime now = kvsys::localNow();
    out[0] = now.hour;
    out[1] = now.minute;
    out[2] = now.second;
}

int32_t m_aaymdt(int32_t* out)
{
    // One reading of the clock, so the date and the seconds belong together.
    const kvsys::CivilTime now = kvsys::utcNow();
    out[0] = now.year - 1900;
    out[1] = now.month;
    out[2] = now.day;
    out[3] = now.hour * 3600 + now.minute * 60 + now.second;
    return out[3];
}

int32_t m_aacymd(int32_t year, int32_t month, int32_t day)
{
    if (month < 1 || month > 12) return 1;
    return day >= 1 && day <= daysInMonth(year, month) ? 0 : 1;
}

int32_t m_aagday(int32_t flag, const AzDateTime* in, int32_t offset, AzDateTime* out)
{
    if (!monthInRange(*in)) return kv::fail(2);
    const int64_t unit = unitsPerDay(flag);
    int64_t year = in->year;
    int64_t rest = offset + daysBefore(year, in->month) * unit + (in->day - 1) * unit + in->time;
    while (rest < 0) {
        --year;
        rest += yearLength(year) * unit;
    }
    while (rest >= yearLength(year) * unit) {
        rest -= yearLength(year) * unit;
        ++year;
    }
    if (year < INT16_MIN || year > INT16_MAX) return kv::fail(2);
    int month = 1;
    while (rest >= daysInMonth(year, month) * unit) {
        rest -= daysInMonth(year, month) * unit;
        ++month;
    }
    out->year = static_cast<int16_t>(year);
    out->month = static_cast<int8_t>(month);
    out->day = static_cast<int8_t>(1 + rest / unit);
    out->time = static_cast<int32_t>(rest % unit);
    return 0;
}

int32_t m_aagmin(int32_t flag, const AzDateTime* from, const AzDateTime* to, int32_t* out)
{
    if (!monthInRange(*from) || !monthInRange(*to)) return kv::fail(2);
    const int64_t unit = unitsPerDay(flag);
    const int64_t days = dayNumber(*to) - dayNumber(*from);
    const int64_t limit = INT32_MAX / unit;
    if (days > limit || days < -limit) {
        *out = static_cast<int32_t>(days);
        return 1;
    }
    // Times of day are not bounded, so even a day count inside the limit can
    // carry the sum past 32 bits.
    const int64_t difference = days * unit + to->time - from->time;
    if (difference > INT32_MAX || difference < INT32_MIN) {
        *out = static_cast<int32_t>(days);
        return 1;
    }
    *out = static_cast<int32_t>(difference);
    return 0;
}

KV_END_C
