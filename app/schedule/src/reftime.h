// The drawing's reference date and time, from which schedule times count.
#pragma once
#include <cstdint>
#include <cstring>

#include "hlwaz/date.h"
#include "shell/namedroots.h"

namespace kv::schedule {

// Converts between calendar dates and schedule times counted in minutes or seconds from a
// reference date. reference supplies unit and date, with 1 January 1971 for an invalid month;
// toDate and toTime work from its result, and toTime returns the nearest int32_t limit when
// m_aagmin returns 1.
struct Reference {
    int32_t flag = 0;  // 1 seconds, 0 minutes
    AzDateTime date{};
};

inline Reference reference()
{
    Reference r;
    int32_t words[2] = {};
    b1ReferenceTime(&r.flag, words);
    std::memcpy(&r.date, words, sizeof r.date);
    if (r.date.month < 1 || r.date.month > 12) r.date = AzDateTime{1971, 1, 1, 0};
    return r;
}

inline AzDateTime toDate(const Reference& r, int32_t t)
{
    AzDateTime out = r.date;
    m_aagday(r.flag, &r.date, t, &out);
    return out;
}

inline int32_t toTime(const Reference& r, const AzDateTime& d)
{
    int32_t t = 0;
    if (m_aagmin(r.flag, &r.date, &d, &t) == 1) return t < 0 ? INT32_MIN : INT32_MAX;
    return t;
}

}  // namespace kv::schedule
