// Shared by the files of the planar loop kernel: record shapes of boundary
// pieces and the small helpers they all use.
//
// Invariants
//  - A boundary piece is addressed by its header word; its values follow.
//  - Sorts with equal keys keep the order they were given (stable), so runs
//    are repeatable whatever the input order of equal pieces.
#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <cstdint>

#include "../common/solid_internal.h"
#include "hlwad/worklevel.h"
#include "region/pointrows.h"

namespace kv::solid::loops {

inline constexpr int32_t kSeg = 10005, kPoly = 10006, kClosedPoly = 10008, kCircle = 10010, kArc = 10011,
                         kEllipse = 10012, kEllArc = 10013, kBezier = 10016, kOpenChain = 10022,
                         kLoop = 10023, kFace = 10026;
inline constexpr int32_t kSegWords = 5, kArcWords = 9, kEllArcWords = 12;

// Start and end point of an edge record (segment, arc, elliptic arc, Bezier
// piece, open polyline), by header address.
inline const double* startOf(const double* h) { return codeAt(h) == kBezier ? h + 3 : h + 1; }
inline const double* endOf(const double* h)
{
    if (codeAt(h) == kPoly) return h + 1 + 2 * (countAt(h) / 2 - 1);
    return codeAt(h) == kBezier ? h + 9 : h + 3;
}
inline double* startOf(double* h) { return codeAt(h) == kBezier ? h + 3 : h + 1; }
inline double* endOf(double* h) { return const_cast<double*>(endOf(static_cast<const double*>(h))); }
inline bool isFullArc(const double* h) { return h[1] == h[3] && h[2] == h[4]; }

// The 2D frame of an ellipse's circle space: origin its centre, x its first
// axis, y that axis turned by +90 degrees (values of an elliptic-arc record
// from the centre on).
inline void circleSpace(const double* centre, const double* axis, double* frame)
{
    frame[0] = centre[0];
    frame[1] = centre[1];
    frame[2] = axis[0];
    frame[3] = axis[1];
    frame[4] = -axis[1];
    frame[5] = axis[0];
}

// Copies n words (the ranges may overlap).
inline void moveWords(double* to, const double* from, int64_t n)
{
    if (n > 0 && to != from) std::memmove(to, from, static_cast<size_t>(n) * sizeof(double));
}

// Stable order of the indices 0..n-1 by key, keys that are no number last
// (a comparison with them is no order at all).
template <class Key>
void orderBy(int32_t* order, int32_t n, Key key)
{
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
        const auto x = key(a), y = key(b);
        if constexpr (std::is_floating_point_v<decltype(x)>) return x < y || (!std::isnan(x) && std::isnan(y));
        else return x < y;
    });
}

// The box (xmin, ymin, xmax, ymax) of the boundary records of a stream,
// composites and faces entered; inverted (azdmax, -azdmax) when empty.
void boundaryBox(const double* stream, int64_t words, double* box);

// a8lcp2 of a point against one loop record with its box; a closed
// composite is read as the chain of its members, so that its own box is
// not asked of the expansion engine. 0; or a8lcp2's status.
int32_t pointInLoop(const double* point, const double* loop, const double* box, int32_t* result);
// The same through the loop's rows where it has them (same result, same
// status).
int32_t pointInLoop(const double* point, const double* loop, const double* box, const PointRows* rows,
                    int32_t* result);
// Rows for a loop record of many pieces (rows->rows stays 0 for a small or
// unsuited one), from the innermost work level.
void loopRows(const double* loop, PointRows* rows);

// The tangent of an edge leaving the given end (0 start, 1 end).
void leavingDirection(const double* edge, int end, double* t);
// Signed curvature key of an edge end among ends leaving a vertex in one
// direction, against the reference direction (set from the first arc or
// elliptic arc when *refSet is false).
double curvatureKey(const double* edge, int end, double* ref, bool* refSet);

}  // namespace kv::solid::loops
