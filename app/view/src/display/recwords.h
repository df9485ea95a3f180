// Words of a display record: its box floats stored as int32 bits (words
// 1-6) and its element's record range (words 8-9); the float bounds of a
// rectangle its boxes are queried with.
#pragma once
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "db/altsets.h"
#include "hlwaz/status.h"

namespace kvview {

inline float asFloat(int32_t word) { return std::bit_cast<float>(word); }
inline int32_t bitsOf(float f) { return std::bit_cast<int32_t>(f); }

// The float just below (above) a double, so that a float box compared with
// the float rectangle keeps whatever it keeps compared with the double one.
inline float floatBelow(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v) f = std::nextafter(f, -FLT_MAX);
    return f;
}
inline float floatAbove(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) f = std::nextafter(f, FLT_MAX);
    return f;
}

// Words 8-9 of the record of element key: the range of the ranged set that
// holds it, or INT_MAX, INT_MIN when none does; nothing for key 0 or less.
// azerr is left as it was.
inline void putRecordRange(int32_t key, int32_t rec[11])
{
    if (key <= 0) return;
    int32_t range[8] = {}, st = 0;
    const int32_t saved = azerr;
    if (b4RangeOfRecord(key, range, &st) != 0) {
        rec[8] = range[0], rec[9] = range[1];
    } else {
        rec[8] = INT_MAX, rec[9] = INT_MIN;
    }
    azerr = saved;
}

}  // namespace kvview
