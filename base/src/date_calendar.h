// Gregorian calendar rules shared by the date arithmetic and the date parser.
#pragma once
#include <cstdint>

namespace kv::date {

// Divisible by 4, except centuries not divisible by 400; year 0 is leap.
bool isLeapYear(int64_t year);
// Days of month 1-12 in the given year.
int daysInMonth(int64_t year, int month);

}  // namespace kv::date
