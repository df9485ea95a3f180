// Clock with a test override.
//
// Invariants
//  - While an override is set, nothing here reads the system clock or the
//    time zone: results depend only on the override.
//  - Calendar arithmetic is proleptic Gregorian and exact for any int64 second
//    count whose year fits in int.
#include "kvsys/clock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace kvsys {
namespace {

std::mutex& overrideMutex() {
    static std::mutex m;
    return m;
}
std::optional<ClockOverride>& overrideSlot() {
    static std::optional<ClockOverride> slot;
    return slot;
}
// Hands back a copy taken under the lock, so a caller computes with one consistent pair of seconds
// and offset while another thread replaces the override.
std::optional<ClockOverride> currentOverride() {
    std::lock_guard lock(overrideMutex());
    return overrideSlot();
}

// Rounds toward minus infinity, where plain division truncates toward zero: -1 / 86400 is 0, but
// floorDiv(-1, 86400) is -1, so the second before the epoch falls on the day before.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // therefore belong to the year before.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives (153 * 0 + 2) / 5 + 0 = 0, and 1 January
    // gives (153 * 10 + 2) / 5 + 0 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01, so that date yields 0.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil plus the time of day. The floor division keeps rest within 0-86399
// before 1970 too: -1 gives day -1 and rest 86399, which is 1969-12-31 23:59:59.
CivilTime civilFromUnix(int64_t seconds, int millisecond) {
    const int64_t days = floorDiv(seconds, 86400);
    const int64_t rest = seconds - days * 86400;
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // year: day 1460 gives (1460 - 1) / 365 = 3, not 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);

    CivilTime t;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.millisecond = millisecond;
    const int64_t sinceThursday = days + 4;  // 1970-01-01 was a Thursday
    // 0 is Sunday. Flooring keeps the result within 0-6 for earlier dates: day -5 gives -1 + 7 =
    // 6, a Saturday.
    t.weekday = static_cast<int>(sinceThursday - floorDiv(sinceThursday, 7) * 7);
    t.yearDay = static_cast<int>(days - daysFromCivil(y, 1, 1));
    return t;
}

CivilTime fromTm(const std::tm& tm, int millisecond) {
    CivilTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // A leap second (60) is held at 59, so second stays within 0-59.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.millisecond = millisecond;
    t.weekday = tm.tm_wday;
    t.yearDay = tm.tm_yday;
    return t;
}

struct Instant {
    int64_t seconds;
    int millisecond;
};

Instant systemNow() {
    // <chrono> does not compile under the CP932 execution character set.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int>(ts.tv_nsec / 1000000)};
}

CivilTime systemLocal(int64_t seconds, int millisecond) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // When the system cannot convert the time, the UTC fields are returned in place of an unfilled
    // structure.
    if (!localtime_r(&t, &tm)) return civilFromUnix(seconds, millisecond);
    return fromTm(tm, millisecond);
}

}  // namespace

int64_t unixNow() {
    if (auto o = currentOverride()) return o->unixSeconds;
    return systemNow().seconds;
}

CivilTime utcNow() {
    if (auto o = currentOverride()) return civilFromUnix(o->unixSeconds, o->millisecond);
    const Instant now = systemNow();
    return civilFromUnix(now.seconds, now.millisecond);
}

CivilTime localNow() {
    // The offset is added before the split into fields, so it can also move the date, month or
    // year.
    if (auto o = currentOverride()) return civilFromUnix(o->unixSeconds + o->localOffsetSeconds, o->millisecond);
    const Instant now = systemNow();
    return systemLocal(now.seconds, now.millisecond);
}

CivilTime utcTime(int64_t unixSeconds) { return civilFromUnix(unixSeconds, 0); }

CivilTime localTime(int64_t unixSeconds) {
    if (auto o = currentOverride()) return civilFromUnix(unixSeconds + o->localOffsetSeconds, 0);
    return systemLocal(unixSeconds, 0);
}

// Fields outside their usual range are accepted: month 14 of 2023 becomes February 2024, month 0
// the December before, and day 0 the last day of the previous month. The millisecond is ignored.
int64_t unixFromUtc(const CivilTime& utc) {
    // Carry the month into the year first; days, hours, minutes and seconds
    // carry through plain addition.
    const int64_t monthIndex = static_cast<int64_t>(utc.month) - 1;
    const int64_t year = utc.year + floorDiv(monthIndex, 12);
    const int64_t month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const int64_t days = daysFromCivil(year, month, 1) + utc.day - 1;
    return days * 86400 + static_cast<int64_t>(utc.hour) * 3600 + static_cast<int64_t>(utc.minute) * 60 + utc.second;
}

int64_t unixFromLocal(const CivilTime& local) {
    if (auto o = currentOverride()) return unixFromUtc(local) - o->localOffsetSeconds;
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime decide from the time zone rules whether daylight saving applies to this date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Returns the previous override so that a caller can put it back; an empty value returns to the
// system clock.
std::optional<ClockOverride> setClockOverride(std::optional<ClockOverride> fixed) {
    std::lock_guard lock(overrideMutex());
    return std::exchange(overrideSlot(), fixed);
}

}  // namespace kvsys
