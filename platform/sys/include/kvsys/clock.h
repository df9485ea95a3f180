// The clock: the current time in UTC and in local time, as calendar fields.
//
// Tests fix the clock with setClockOverride: the override gives the UTC
// instant and the local offset, so that local time no longer depends on the
// machine's time zone. Without an override the system clock and the
// process's time zone (TZ) are used.
#pragma once
#include <cstdint>
#include <optional>
#include "kvsys/api.h"

namespace kvsys {

// Calendar fields of one instant. year is the full Gregorian year.
struct CivilTime {
    int year = 1970;
    int month = 1;        // 1-12
    int day = 1;          // 1-31
    int hour = 0;         // 0-23
    int minute = 0;       // 0-59
    int second = 0;       // 0-59 (a leap second reads as 59)
    int millisecond = 0;  // 0-999
    int weekday = 4;      // 0 Sunday .. 6 Saturday
    int yearDay = 0;      // 0-365, days since 1 January
};

// A fixed clock for tests.
struct ClockOverride {
    int64_t unixSeconds = 0;        // seconds since 1970-01-01 00:00:00 UTC
    int millisecond = 0;            // 0-999
    int localOffsetSeconds = 0;     // local time minus UTC
};

// Seconds since 1970-01-01 00:00:00 UTC.
KVSYS_API int64_t unixNow();
// The current time in UTC / in local time.
KVSYS_API CivilTime utcNow();
KVSYS_API CivilTime localNow();
// A given instant (seconds since 1970 UTC) in UTC / in local time. Local time
// uses the override's offset while one is set.
KVSYS_API CivilTime utcTime(int64_t unixSeconds);
KVSYS_API CivilTime localTime(int64_t unixSeconds);
// Local calendar fields -> seconds since 1970 UTC (fields out of range are
// carried, as mktime does; daylight saving is worked out from the zone).
KVSYS_API int64_t unixFromLocal(const CivilTime& local);
// UTC calendar fields -> seconds since 1970 UTC (fields out of range carried).
KVSYS_API int64_t unixFromUtc(const CivilTime& utc);
// Fixes the clock (nullopt: back to the system clock). Returns the previous setting.
KVSYS_API std::optional<ClockOverride> setClockOverride(std::optional<ClockOverride> fixed);

}  // namespace kvsys
