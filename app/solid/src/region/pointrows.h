// Private to the solid kernels: a point against a region of many boundary
// pieces through rows of y, so that the horizontal ray pass of a8lcp2
// walks only the pieces that can meet its ray.
//
// Invariants
//  - A piece is listed in every row its y range meets, grown by twice the
//    tolerance in force when the rows were built; a piece left out of a
//    point's row lies farther than that tolerance from the ray on one side
//    and gives no event, so the pass sees the events of a8lcp2 in their
//    order and decides as it does.
//  - The vertical pass (taken when the horizontal one cannot decide) and
//    a tolerance above the built one walk every piece, as a8lcp2 does.
#pragma once
#include <cstdint>

namespace kv::solid {

struct PointRows {
    const double** from = nullptr;  // per piece: its first point, or a whole record's header
    const double** to = nullptr;    // per piece: its second point; null for a whole record
    int32_t* record = nullptr;      // per piece: the record it belongs to
    int32_t pieces = 0;
    int32_t rows = 0;               // 0: no rows, every test walks every piece
    double y0 = 0, height = 1, builtEps = 0;
    int32_t* start = nullptr;       // row r lists members[start[r] .. start[r + 1])
    int32_t* members = nullptr;

    // Rows for the boundary records of a stream (the records a8lcp2 reads
    // as one chain: segments, polylines, circles, arcs, ellipses), taken
    // from the innermost work level. 0 when built; 1 when the stream holds
    // another kind of record, is damaged, or the work memory fails: then
    // a8lcp2 is the test.
    int32_t build(const double* stream, int64_t words);

    // a8lcp2 of the point against the stream with its box: the same result
    // and status.
    int32_t classify(const double* point, const double* box, int32_t* result) const;
};

}  // namespace kv::solid
