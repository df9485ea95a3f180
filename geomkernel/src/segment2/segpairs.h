// Private to hlwa6: the segments of a set that pass close to a segment, found
// through a uniform grid instead of a sweep over everything in one x range.
//
// Invariants
//  - Segment k (4 doubles at segments + 4k) is listed in every cell that its
//    thick line (the segment grown by the margin on every side) meets, and
//    each cell lists its segments in ascending order.
//  - Two segments that come within the margin of each other share a cell,
//    so a query reports every segment within the margin of the one asked
//    about (and some farther ones, which the caller's exact test rejects).
//  - A query reports each segment once; all arrays come from the caller's
//    work level and live until it closes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kv::a6 {

class SegmentGrid {
public:
    // Grids n segments for queries within margin. 0, or 10 when work memory
    // fails (nothing to free: the caller's level holds what was taken).
    int32_t build(const double* segments, int32_t n, double margin);

    // Calls visit(j) for every gridded segment j that may lie within the
    // margin of the segment s (4 doubles), each once; a query stops when
    // visit returns false, and then returns false.
    template <class Visit>
    bool near(const double* s, Visit visit);

    // near() for gridded segment i, reporting only segments j < i.
    template <class Visit>
    bool before(int32_t i, Visit visit);

private:
    struct Rows {
        int32_t first, last;
    };
    Rows rows(const double* s) const;
    // Columns [*c0, *c1] that segment s meets in row r (grown by the margin).
    void columns(const double* s, int32_t r, int32_t* c0, int32_t* c1) const;
    template <class Visit>
    bool visitCells(const double* s, int32_t below, int32_t self, Visit& visit);

    const double* segs_ = nullptr;
    int32_t n_ = 0;
    double margin_ = 0;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int32_t cols_ = 1, rows_ = 1;
    int32_t* start_ = nullptr;    // cell c lists members[start[c] .. start[c + 1])
    int32_t* members_ = nullptr;
    int32_t* stamp_ = nullptr;    // last query that reported each segment
    int32_t query_ = 0;
};

template <class Visit>
bool SegmentGrid::visitCells(const double* s, int32_t below, int32_t self, Visit& visit)
{
    if (++query_ == 0x7fffffff) {
        for (int32_t k = 0; k < n_; ++k) stamp_[k] = -1;
        query_ = 1;
    }
    const Rows r = rows(s);
    // An axis-parallel segment meets the same columns in every row.
    const bool straight = s[0] == s[2] || s[1] == s[3];
    int32_t c0 = 0, c1 = -1;
    if (straight) columns(s, r.first, &c0, &c1);
    for (int32_t row = r.first; row <= r.last; ++row) {
        if (!straight) columns(s, row, &c0, &c1);
        for (int32_t c = row * cols_ + c0, end = row * cols_ + c1; c <= end; ++c) {
            for (int32_t q = start_[c]; q < start_[c + 1]; ++q) {
                const int32_t j = members_[q];
                if (j >= below) break;
                if (j == self || stamp_[j] == query_) continue;
                stamp_[j] = query_;
                if (!visit(j)) return false;
            }
        }
    }
    return true;
}

template <class Visit>
bool SegmentGrid::near(const double* s, Visit visit)
{
    return visitCells(s, n_, -1, visit);
}

template <class Visit>
bool SegmentGrid::before(int32_t i, Visit visit)
{
    return visitCells(segs_ + 4 * static_cast<std::ptrdiff_t>(i), i, i, visit);
}

}  // namespace kv::a6
