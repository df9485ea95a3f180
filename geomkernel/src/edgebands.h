// Private to hlwa6: the edges of one polygon bucketed by their x ranges, for
// many points tested against it (the pieces of a line clipped by it). The
// answer for a point is m_a6lcp2's, word for word: the vertical pass that
// settles most points visits only the edges of the point's bucket, in index
// order, and a point it leaves open goes to m_a6lcp2 whole.
//
// Invariants
//  - A bucket holds, in index order, every edge whose x range grown by the
//    tolerance of the build reaches it, with a bucket to spare on each side.
//  - Without an index (fewer than 3 edges, a degenerate or non-finite
//    range, too many entries, no heap, or the tolerance changed since the
//    build) every point goes to m_a6lcp2.
//  - The arrays come from the heap, not the work memory: building the index
//    reports nothing and sets no status.
#pragma once
#include <cstdint>

#include "scratch.h"

namespace kv::a6 {

class EdgeBands {
public:
    // polygon: n points (a last one repeating the first is dropped, as
    // m_a6lcp2 does).
    EdgeBands(const double* polygon, int32_t n);
    EdgeBands(const EdgeBands&) = delete;
    EdgeBands& operator=(const EdgeBands&) = delete;

    // m_a6lcp2(point, polygon, n, box, result).
    int32_t classify(const double* point, const double* box, int32_t* result) const;

private:
    // The edges by their range on one axis: bucket k lists the edges from
    // entry[start[k]] to entry[start[k + 1]].
    struct Buckets {
        int32_t count = 0;
        double min = 0, width = 0;
        Scratch<int32_t> startStore, entryStore;
        int32_t* start = nullptr;
        int32_t* entry = nullptr;
        bool build(const double* polygon, int32_t n, int axis, double e);
        int32_t of(double v) const;
    };

    const double* polygon_;
    int32_t given_;      // n as given
    int32_t edges_ = 0;  // after the closing point is dropped; 0 without an index
    double e_ = 0;
    Buckets across_[2];  // by x (the vertical pass), by y (the horizontal one)
};

}  // namespace kv::a6
