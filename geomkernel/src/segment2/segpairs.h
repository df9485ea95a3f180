// Private to hlwa6: the segments of a set that pass close to a segment, found
// through a grid of equal (possibly oblong) cells instead of a sweep over everything in one x range.
//
// Invariants
//  - Segment k (4 doubles at segments + 4k) is listed in every cell that its
//    thick line (the segment grown by the margin on every side) meets, and
//    each cell lists its segments in ascending order.
//  - Two segments that come within the margin of each other share a cell,
//    so a query reports every segment within the margin of the one asked
//    about (and some farther ones, which the caller's exact test rejects).
//  - A query reports each segment once (the *Again queries may report it
//    again, once a shared cell); all arrays come from the caller's work
//    level and live until it closes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "scratch.h"

namespace kv::a6 {

class SegmentGrid {
public:
    // Grids n segments for queries within margin. 0, or 10 when work memory
    // fails (nothing to free: the caller's level holds what was taken).
    // Without `once` the grid keeps no marks of what a query reported: only
    // the *Again queries and cellsAgain may then be asked.
    int32_t build(const double* segments, int32_t n, double margin, bool once = true);

    // Calls visit(j) for every gridded segment j that may lie within the
    // margin of the segment s (4 doubles), each once; a query stops when
    // visit returns false, and then returns false.
    template <class Visit>
    bool near(const double* s, Visit visit);

    // The margin of the queries, with its slack for rounding.
    double margin() const { return margin_; }

    // near() for gridded segment i, reporting only segments j < i.
    template <class Visit>
    bool before(int32_t i, Visit visit);

    // near() and before() that may report a segment more than once (once a
    // cell the two share), for visits whose answer a second report cannot
    // change: they spare the marks of what was reported.
    template <class Visit>
    bool nearAgain(const double* s, Visit visit);
    template <class Visit>
    bool beforeAgain(int32_t i, Visit visit);

    // Calls visit(members, count) for every cell that lists two segments or
    // more, members ascending, until visit returns false, and then returns
    // false. The pairs within the cells are those that beforeAgain reports
    // for all segments, a pair once a cell the two share; a visit that
    // reads the segments of a cell together finds them in its cache.
    template <class Visit>
    bool cellsAgain(Visit visit) const;

private:
    static int32_t cellIndex(double v, int32_t last);
    int32_t rowOf(double y) const;
    int32_t colOf(double x) const;
    // Calls visit(row, first column, last column) for the rows that segment
    // s, grown by the margin, meets, until visit returns false; the slope is
    // taken once per segment.
    template <class Visit>
    bool forRows(const double* s, Visit&& visit) const;
    template <bool kOnce, class Visit>
    bool visitCells(const double* s, int32_t below, int32_t self, Visit& visit);

    const double* segs_ = nullptr;
    int32_t n_ = 0;
    double margin_ = 0;
    double x0_ = 0, y0_ = 0, cellY_ = 1, perCellX_ = 1, perCellY_ = 1;  // cells may be oblong
    int32_t cols_ = 1, rows_ = 1;
    Scratch<int32_t> startStore_, memberStore_, stampStore_;
    int32_t* start_ = nullptr;  // cell c lists members[start[c] .. start[c + 1])
    int32_t* members_ = nullptr;
    int32_t* stamp_ = nullptr;  // last query that reported each segment
    int32_t query_ = 0;
};

// The floor of v clamped to [0, last]: below 1 (NaN included, from
// coordinates near the double range) the first, from last on the last, and
// between them the truncation, which is the floor there; no floor, as the
// queries take two a row.
inline int32_t SegmentGrid::cellIndex(double v, int32_t last)
{
    if (!(v >= 1)) return 0;
    if (v >= static_cast<double>(last)) return last;
    return static_cast<int32_t>(v);
}

inline int32_t SegmentGrid::rowOf(double y) const { return cellIndex((y - y0_) * perCellY_, rows_ - 1); }

inline int32_t SegmentGrid::colOf(double x) const { return cellIndex((x - x0_) * perCellX_, cols_ - 1); }

template <class Visit>
bool SegmentGrid::forRows(const double* s, Visit&& visit) const
{
    const double ylo = std::min(s[1], s[3]), yhi = std::max(s[1], s[3]);
    const double xa = std::min(s[0], s[2]), xb = std::max(s[0], s[2]);
    const int32_t r0 = rowOf(ylo - margin_), r1 = rowOf(yhi + margin_);
    const double slope = (s[2] - s[0]) / (s[3] - s[1]);
    // An axis-parallel segment, or one within a row, meets the same columns
    // in every row; so, conservatively, does one too steep for its slope to
    // be a number.
    if (r0 == r1 || s[0] == s[2] || s[1] == s[3] || !std::isfinite(slope)) {
        const int32_t c0 = colOf(xa - margin_), c1 = colOf(xb + margin_);
        for (int32_t row = r0; row <= r1; ++row)
            if (!visit(row, c0, c1)) return false;
        return true;
    }
    // x along the segment at height y, within its own x range.
    auto xAt = [&](double y) { return std::clamp(s[0] + (std::clamp(y, ylo, yhi) - s[1]) * slope, xa, xb); };
    double bottom = xAt(y0_ + r0 * cellY_ - margin_);
    for (int32_t row = r0; row <= r1; ++row) {
        const double top = xAt(y0_ + (row + 1) * cellY_ + margin_);
        const double lo = std::min(bottom, top), hi = std::max(bottom, top);
        if (!visit(row, colOf(lo - margin_), colOf(hi + margin_))) return false;
        // The next row's band starts two margins below this one's top.
        bottom = row + 1 <= r1 ? xAt(y0_ + (row + 1) * cellY_ - margin_) : 0;
    }
    return true;
}

template <bool kOnce, class Visit>
bool SegmentGrid::visitCells(const double* s, int32_t below, int32_t self, Visit& visit)
{
    if (kOnce && ++query_ == 0x7fffffff) {
        for (int32_t k = 0; k < n_; ++k) stamp_[k] = -1;
        query_ = 1;
    }
    return forRows(s, [&](int32_t row, int32_t c0, int32_t c1) {
        for (int32_t c = row * cols_ + c0, end = row * cols_ + c1; c <= end; ++c) {
            for (int32_t q = start_[c]; q < start_[c + 1]; ++q) {
                const int32_t j = members_[q];
                if (j >= below) break;
                if (j == self) continue;
                if constexpr (kOnce) {
                    if (stamp_[j] == query_) continue;
                    stamp_[j] = query_;
                }
                if (!visit(j)) return false;
            }
        }
        return true;
    });
}

template <class Visit>
bool SegmentGrid::near(const double* s, Visit visit)
{
    return visitCells<true>(s, n_, -1, visit);
}

template <class Visit>
bool SegmentGrid::before(int32_t i, Visit visit)
{
    return visitCells<true>(segs_ + 4 * static_cast<std::ptrdiff_t>(i), i, i, visit);
}

template <class Visit>
bool SegmentGrid::nearAgain(const double* s, Visit visit)
{
    return visitCells<false>(s, n_, -1, visit);
}

template <class Visit>
bool SegmentGrid::beforeAgain(int32_t i, Visit visit)
{
    return visitCells<false>(segs_ + 4 * static_cast<std::ptrdiff_t>(i), i, i, visit);
}

template <class Visit>
bool SegmentGrid::cellsAgain(Visit visit) const
{
    for (int32_t c = 0, cells = cols_ * rows_; c < cells; ++c)
        if (start_[c + 1] - start_[c] >= 2 && !visit(members_ + start_[c], start_[c + 1] - start_[c])) return false;
    return true;
}

}  // namespace kv::a6
