// Inside the library: what the MPX converters share (the tables of the
// import, the incomplete flag, a stream being written and the word helpers).
#pragma once

#include <cstdint>
#include <cstring>

#include "jww/mpxread.h"

struct MpxFontMap;

namespace kv::jww::mpx {

inline constexpr int32_t kNoRoom = 5, kShortRead = 10;

const MpxTables* tables();
const MpxFontMap* fonts();
void markIncomplete();

inline double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline double at(const MpxRecord& r, int32_t offset) { return f64(r.bytes + offset); }

inline double pair(int32_t low, int32_t high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}
inline int32_t floatBits(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}
inline double floats(float low, float high) { return pair(floatBits(low), floatBits(high)); }

inline int32_t groupCount(const MpxRecord* r)
{
    const int32_t n = u16(r->bytes + 8);
    return n == 0 ? 1 : n;
}

// A stream being written: words past the capacity are refused.
struct Out {
    double* words;
    int32_t capacity, used = 0;
    bool fits(int32_t n) const { return used + n <= capacity; }
    void put(double v) { words[used++] = v; }
    void header(int32_t code, int32_t count) { put(pair(code, count)); }
    void point(double x, double y, double z = 0.0) { put(x), put(y), put(z); }
};

// The layer index of a head record (-1 without tables).
int32_t layerOf(const MpxRecord* head);
// The shared end of every converter: the layer index and the attributes.
int32_t finish(const MpxRecord* head, const Out& out, int32_t* words, int32_t* attrs, int32_t attrCapacity,
               int32_t* attrUnits, int32_t* layerIndex);

}  // namespace kv::jww::mpx
