// Private to the loop Booleans: a point against a large loop through
// horizontal rows of its edges, so that one test costs the edges of one row
// instead of the whole loop.
//
// Invariants
//  - Edge k (point k to point k + 1, the last to the first) is listed in
//    every row its y range meets, so the edges that cross a horizontal line
//    are all listed in the row of that line; each row lists its edges twice,
//    by their right ends rightmost first (members, with rightX) and by their
//    left ends leftmost first (lefts, with leftX).
//  - A point within reach of an edge (eps and a little) gets no answer
//    here: the tolerance rules of the full test (m_a6lcp2) decide it. Any
//    other point is inside exactly when a ray from it crosses the loop an
//    odd number of times, which is what the full test finds for it.
#pragma once
#include <cstdint>

namespace kv::a6 {

struct LoopRows {
    const double* pts = nullptr;
    int32_t n = 0;  // points, the closing repeat left out
    int32_t rows = 0;
    double y0 = 0, height = 1;
    int32_t* start = nullptr;  // row r lists members[start[r] .. start[r + 1])
    int32_t* members = nullptr;
    int32_t* lefts = nullptr;
    double* rightX = nullptr;
    double* leftX = nullptr;

    // Rows for the n points of a loop (a repeated closing point is left
    // out). 0, or 10 when work memory fails (then no rows, every answer 0).
    int32_t build(const double* loop, int32_t count);

    // -1 inside, 1 outside, or 0 when p lies within reach of an edge for
    // the tolerance e, or there are no rows.
    int32_t classify(const double* p, double e) const;

private:
    int32_t row(double y) const;
};

}  // namespace kv::a6
