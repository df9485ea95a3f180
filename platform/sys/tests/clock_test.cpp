#include "kvsys/clock.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct FixedClock {
    explicit FixedClock(kvsys::ClockOverride o) : previous(kvsys::setClockOverride(o)) {}
    ~FixedClock() { kvsys::setClockOverride(previous); }
    std::optional<kvsys::ClockOverride> previous;
};

struct CivilCase {
    int64_t seconds;
    int year, month, day, hour, minute, second, weekday, yearDay;
};
// Worked by hand: 10957 days from 1970 to 2000 (seven leap days), +59 to 29 February.
constexpr CivilCase kCivil[] = {
    {0, 1970, 1, 1, 0, 0, 0, 4, 0},
    {-1, 1969, 12, 31, 23, 59, 59, 3, 364},
    {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
    {951955199, 2000, 3, 1, 23, 59, 59, 3, 60},
    {1700000000, 2023, 11, 14, 22, 13, 20, 2, 317},
    {978307200, 2001, 1, 1, 0, 0, 0, 1, 0},
    {-2208988800, 1900, 1, 1, 0, 0, 0, 1, 0},
};

}  // namespace

TEST(Clock, UtcFieldsOfAnInstantAndBack) {
    for (const auto& c : kCivil) {
        SCOPED_TRACE(c.seconds);
        const kvsys::CivilTime t = kvsys::utcTime(c.seconds);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.weekday, c.weekday);
        EXPECT_EQ(t.yearDay, c.yearDay);
        EXPECT_EQ(kvsys::unixFromUtc(t), c.seconds);
    }
}

TEST(Clock, FieldsOutOfRangeCarry) {
    struct Case { int year, month, day, hour, minute, second; int64_t seconds; };
    constexpr Case kCases[] = {
        {2000, 13, 1, 0, 0, 0, 978307200},   // month 13 is January of the next year
        {2000, 0, 31, 0, 0, 0, 946598400},   // month 0 is December of the year before
        {2000, 2, 30, 0, 0, 0, 951868800},   // 30 February 2000 is 1 March
        {1970, 1, 1, 24, 0, -1, 86399},
    };
    for (const auto& c : kCases) {
        kvsys::CivilTime t;
        t.year = c.year; t.month = c.month; t.day = c.day;
        t.hour = c.hour; t.minute = c.minute; t.second = c.second;
        EXPECT_EQ(kvsys::unixFromUtc(t), c.seconds) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Clock, OverrideFixesUtcAndLocalAndRestores) {
    {
        FixedClock fixed({1700000000, 250, 9 * 3600});
        EXPECT_EQ(kvsys::unixNow(), 1700000000);
        const auto utc = kvsys::utcNow();
        EXPECT_EQ(utc.day, 14);
        EXPECT_EQ(utc.hour, 22);
        EXPECT_EQ(utc.millisecond, 250);
        const auto local = kvsys::localNow();  // nine hours ahead: past midnight
        EXPECT_EQ(local.day, 15);
        EXPECT_EQ(local.hour, 7);
        EXPECT_EQ(local.minute, 13);
        EXPECT_EQ(local.weekday, 3);
        EXPECT_EQ(kvsys::localTime(0).hour, 9);
        EXPECT_EQ(kvsys::unixFromLocal(local), 1700000000);

        FixedClock west({0, 0, -5 * 3600});
        EXPECT_EQ(kvsys::localNow().year, 1969);
        EXPECT_EQ(kvsys::localNow().hour, 19);
    }
    EXPECT_FALSE(kvsys::setClockOverride(std::nullopt).has_value());
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t now = kvsys::unixNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

TEST(Clock, SystemLocalTimeFollowsTheZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "JST-9", 1);
    tzset();
    const auto t = kvsys::localTime(0);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(kvsys::unixFromLocal(t), 0);
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}
