// Private to the loop families: the tracer without touching azerr, so that
// callers can fold its status into their own codes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hlwa6/vector.h"
#include "scratch.h"

namespace kv::a6 {

// Points of a loop without its closing copy of the first point.
inline int32_t withoutRepeat(const double* p, int32_t n)
{
    if (n > 1 && p[2 * (n - 1)] == p[0] && p[2 * (n - 1) + 1] == p[1]) return n - 1;
    return n;
}

// The hole's point that a bridge leaves from: the leftmost, of those the
// lowest, the first of equal ones.
inline int32_t leftmostPoint(const double* p, int32_t n)
{
    int32_t hi = 0;
    for (int32_t k = 1; k < n; ++k) {
        const double* q = p + 2 * static_cast<std::ptrdiff_t>(k);
        const double* b = p + 2 * static_cast<std::ptrdiff_t>(hi);
        if (q[0] < b[0] || (q[0] == b[0] && q[1] < b[1])) hi = k;
    }
    return hi;
}

// The outline point that a hole is bridged to, of the points offered in
// outline order (those strictly inside the bridge triangle): the rightmost,
// of those the lowest, and where points follow it at its x, the one whose
// next edge turns farthest from the hole's point. Starts at the lower
// edge's left end, which stands until a point is offered.
class BridgePoint {
public:
    BridgePoint(int32_t start, const double* at) : c_(start), cp_(at) {}

    // Left of the current choice: an offer would be passed over.
    bool behind(const double* v) const { return v[0] < cp_[0]; }

    // false when more than 100 points follow the choice at its x.
    bool offer(int32_t k, const double* v)
    {
        if (behind(v)) return true;
        if (v[0] > cp_[0] || (v[0] == cp_[0] && v[1] < cp_[1])) {
            c_ = k, cp_ = v;
            list_[0] = k;
            listed_ = 1;
        } else {
            if (listed_ >= 100) return false;
            list_[listed_++] = k;
        }
        return true;
    }

    // pointOf(k) and nextOf(k): outline point k and the one after it.
    template <class PointOf, class NextOf>
    int32_t choose(const double* H, PointOf pointOf, NextOf nextOf) const
    {
        if (listed_ == 1) return list_[0];
        int32_t c = c_;
        double best = -1.0;
        for (int32_t m = 0; m < listed_; ++m) {
            double angle = -1.0;
            if (m_a6vsag2(H, pointOf(list_[m]), nextOf(list_[m]), 1.0, &angle) != 0) continue;
            if (angle > best) best = angle, c = list_[m];
        }
        return c;
    }

private:
    int32_t c_;
    const double* cp_;
    int32_t list_[100];
    int32_t listed_ = 0;
};

int32_t traceSegments(const double* segments, int32_t n, double* points, int32_t* counts,
                      int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                      int32_t* total);

// The same trace into heap arrays of the stores, sized from the split,
// so that it never runs again for want of output room; splitRoom is the
// room in points the split starts from. 0, 10, or the trace's status.
int32_t traceSegmentsSized(const double* segments, int32_t n, int32_t splitRoom, Scratch<double>* pointStore,
                           Scratch<int32_t>* countStore, double** points, int32_t** counts, int32_t* loops,
                           int32_t* total);

// Bridges the holes, in the order given, into the outer loop: the loop that
// bridgeHole gives one hole at a time, through an index instead of a scan
// per hole. rooms[i % 2]: the points that hole i's merge may fill. 0, 1, 2
// or 10 as bridgeHole, -1 when the outline needs the plain path.
int32_t bridgeHoles(const double* outer, int32_t nOuter, const double* const* holes,
                    const int32_t* counts, int32_t nHoles, const int32_t* rooms, double* out,
                    int32_t* count);

}  // namespace kv::a6
