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
#include <vector>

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

// a8lcp2 for many points on one horizontal line: the events of the line's
// horizontal ray against a region of segments and polylines depend on the
// line alone, except where a point lies within the tolerance of a piece
// (tested as a8lcp2 tests it), and the point's class is the parity of the
// counted crossings on its right.
//
// Invariants
//  - The pieces are those a8lcp2 visits, in its order, with its events:
//    a record is left at its first abandoning event, and the chain's first
//    half crossing is counted again at its end as a8lcp2 counts it.
//  - A crossing or a horizontal piece nearer a point than the tolerance
//    and a rounding margin is tested for that point with the kernel's own
//    ray step; a point whose horizontal pass cannot decide is left to
//    a8lcp2 (its vertical pass).
struct LineClasses {
    // The events of the line y; 0 when built, 1 when the stream holds
    // another kind of record or is damaged (a8lcp2 then tests).
    int32_t build(const double* stream, int64_t words, double y);
    // a8lcp2 of a point on the line (y exactly the line's) against the
    // stream with its box: 0 with the same result; 1 when it is left to
    // a8lcp2.
    int32_t classify(const double* point, const double* box, int32_t* result) const;

    struct Piece {
        const double* a;
        const double* b;
        double x;     // where it crosses the line; for a horizontal piece its lower x
        double high;  // a horizontal piece's higher x
    };
    double y = 0, eps = 0, margin = 0;
    bool built = false;
    std::vector<Piece> crossings;  // the crossing pieces met, by x
    std::vector<Piece> flat;       // the horizontal pieces met, by x
    std::vector<Piece> counted;    // the crossings the pass counts, by x
};

}  // namespace kv::solid
