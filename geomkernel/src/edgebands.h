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

    // Points to come lie on the line x = c (axis 0) or y = c (axis 1): the
    // pass along that line is made once for all of them.
    void along(int axis, double c);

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
        // The edges of subset (m of them, in index order; null: all n).
        bool build(const double* polygon, int32_t n, int axis, double e, const int32_t* subset, int32_t m);
        int32_t of(double v) const;
    };

    const double* polygon_;
    int32_t given_;      // n as given
    int32_t edges_ = 0;  // after the closing point is dropped; 0 without an index
    double e_ = 0;
    Buckets across_[2];  // by x (the vertical pass), by y (the horizontal one)

    // The pass along the line of along(): P's answer, false when it leaves
    // P open.
    bool passAlong(const double* p, int32_t* result) const;
    int line_ = -1;  // the line's axis, -1 none
    double lineC_ = 0;
    bool settles_ = false;  // no band point left the count open
    Scratch<int32_t> bandStore_;
    Scratch<double> heightStore_;
    const int32_t* band_ = nullptr;  // the line's band edges, in index order
    int32_t bandCount_ = 0;
    const double* heights_ = nullptr;  // their crossings along the line, sorted
    int32_t heightCount_ = 0;
    Buckets near_;  // the band edges by their range along the line (axis 0)
};

}  // namespace kv::a6
