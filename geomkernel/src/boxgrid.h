// Private to hlwa6: the boxes of a set of loops that may meet a box or hold
// a point, found through a uniform grid over the boxes.
//
// Invariants
//  - Box k (a6Box2 at boxes + 4k), grown by the margin, is listed in every
//    cell it meets, and each cell lists its boxes from the highest index to
//    the lowest.
//  - A query reports each box once, every box that meets the query's box
//    grown by the margin among them; the caller makes the exact test.
//  - All arrays come from the caller's work level and live until it closes.
#pragma once
#include <cstdint>

#include "scratch.h"

namespace kv::a6 {

class BoxGrid {
public:
    // Grids the n boxes for which keep(k) holds (null: all). 0, or 10 when
    // work memory fails.
    int32_t build(const double* boxes, int32_t n, double margin, const bool* keep = nullptr);

    // Calls visit(k) for every gridded box that may meet box (4 doubles),
    // each once.
    template <class Visit>
    void meeting(const double* box, Visit visit);

    // Calls visit(k) for every gridded box listed in the cell of point p,
    // in the order of the cell's list (highest index first).
    template <class Visit>
    void holding(const double* p, Visit visit) const;

private:
    int32_t cellX(double v) const;
    int32_t cellY(double v) const;

    int32_t n_ = 0, side_ = 1;
    double x0_ = 0, y0_ = 0, w_ = 1, h_ = 1, margin_ = 0;
    Scratch<int32_t> startStore_, memberStore_, stampStore_;
    int32_t* start_ = nullptr;  // cell c lists members[start[c] .. start[c + 1])
    int32_t* members_ = nullptr;
    int32_t* stamp_ = nullptr;
    int32_t query_ = 0;
};

template <class Visit>
void BoxGrid::meeting(const double* box, Visit visit)
{
    ++query_;
    const int32_t x0 = cellX(box[0] - margin_), x1 = cellX(box[2] + margin_);
    const int32_t y0 = cellY(box[1] - margin_), y1 = cellY(box[3] + margin_);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const int32_t c = y * side_ + x;
            for (int32_t q = start_[c]; q < start_[c + 1]; ++q) {
                const int32_t k = members_[q];
                if (stamp_[k] == query_) continue;
                stamp_[k] = query_;
                visit(k);
            }
        }
}

template <class Visit>
void BoxGrid::holding(const double* p, Visit visit) const
{
    const int32_t c = cellY(p[1]) * side_ + cellX(p[0]);
    for (int32_t q = start_[c]; q < start_[c + 1]; ++q) visit(members_[q]);
}

}  // namespace kv::a6
