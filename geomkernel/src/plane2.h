// Private to hlwa6: helpers on 2D point lists, boxes and loop records that
// several families share.
//
// Invariants
//  - Offsets into point lists are widened to ptrdiff_t before they are
//    scaled, so lists of more than 2^30 points are addressed correctly.
//  - Boxes are a6Box2 (xmin, ymin, xmax, ymax); touching boxes are not apart.
//  - A record header word holds the element code in its low half and the
//    count of the 8-byte words that follow in its high half (see loop.h).
#pragma once
#include <cstddef>
#include <cstdint>

namespace kv::a6 {

inline const double* at(const double* p, int32_t i) { return p + 2 * static_cast<std::ptrdiff_t>(i); }
inline double* at(double* p, int32_t i) { return p + 2 * static_cast<std::ptrdiff_t>(i); }

inline double dist2(const double* a, const double* b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
}

// Farther apart than margin on some axis (margin 0: neither overlapping
// nor touching).
inline bool boxesApart(const double* a, const double* b, double margin = 0)
{
    return a[0] > b[2] + margin || a[1] > b[3] + margin || b[0] - margin > a[2] ||
           b[1] - margin > a[3];
}

inline constexpr int32_t kClosedPolyline2 = 10008;

inline uint64_t recordHeader(int32_t code, int32_t count)
{
    return static_cast<uint32_t>(code) | (static_cast<uint64_t>(static_cast<uint32_t>(count)) << 32);
}
inline int32_t recordCount(uint64_t word) { return static_cast<int32_t>(word >> 32); }
inline uint64_t closedPolylineHeader(int32_t count) { return recordHeader(kClosedPolyline2, count); }

}  // namespace kv::a6
