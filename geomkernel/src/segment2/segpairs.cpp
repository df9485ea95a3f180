// The grid behind SegmentGrid (segpairs.h).
#include "segpairs.h"

#include <algorithm>
#include <cmath>

#include "hlwad/takes.h"

namespace kv::a6 {

namespace {

// Registrations a grid may hold before its cells are made coarser.
int64_t registrationLimit(int32_t n) { return 48 * int64_t{n} + (int64_t{1} << 20); }

}  // namespace

int32_t SegmentGrid::build(const double* segments, int32_t n, double margin, bool once)
{
    segs_ = segments;
    n_ = n;
    query_ = 0;
    double box[4] = {0, 0, 0, 0};
    double extentX = 0, extentY = 0;
    for (int32_t k = 0; k < n; ++k) {
        const double* s = segments + 4 * static_cast<std::ptrdiff_t>(k);
        const double lo[2] = {std::min(s[0], s[2]), std::min(s[1], s[3])};
        const double hi[2] = {std::max(s[0], s[2]), std::max(s[1], s[3])};
        for (int d = 0; d < 2; ++d) {
            box[d] = k == 0 ? lo[d] : std::min(box[d], lo[d]);
            box[2 + d] = k == 0 ? hi[d] : std::max(box[2 + d], hi[d]);
        }
        extentX += hi[0] - lo[0];
        extentY += hi[1] - lo[1];
    }
    const double w = box[2] - box[0], h = box[3] - box[1];
    // Rounding in the row and column formulas must never lose a cell: the
    // margin carries a slack far above it.
    const double size =
        std::max({w, h, std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]), std::fabs(box[3]), 1e-300});
    margin_ = margin + size * 1e-12;
    // Cells of a quarter of the segments' mean extent along each axis (an
    // eighth of the mean segment where they run along both axes alike), but
    // no more cells over the box than four a segment: long segments then
    // share a cell only with the few that pass close by, where cells of half
    // the mean listed hundreds. The two sides follow the two means, so that
    // long segments close side by side (the sides of a row of narrow
    // openings) are told apart across and not cut into many cells along.
    double cellX = 1, cellY = 1;
    if (n > 0) {
        const double mx = extentX / n, my = extentY / n, floor = (mx + my) / 4096;
        cellX = std::max(mx, floor) / 4;
        cellY = std::max(my, floor) / 4;
        const double least = std::max(w, size * 1e-9) * std::max(h, size * 1e-9) / (4.0 * n);
        if (!(cellX > 0) || !(cellY > 0)) cellX = cellY = std::sqrt(least);
        else if (cellX * cellY < least) {
            const double k = std::sqrt(least / (cellX * cellY));
            cellX *= k;
            cellY *= k;
        }
    }
    // A side far narrower than the margin would list every segment in many
    // cells across (segments along one line: no extent across at all).
    const double across = std::min(std::max(cellX, cellY), 4 * margin_);
    cellX = std::max(cellX, across);
    cellY = std::max(cellY, across);
    if (!(cellX > 0) || !std::isfinite(cellX) || !(cellY > 0) || !std::isfinite(cellY)) cellX = cellY = 1;
    x0_ = box[0] - margin_;
    y0_ = box[1] - margin_;
    // Room for three runs a segment, from the heap: a take of the work
    // memory could fail and report where the grid needs none.
    Scratch<int32_t> spanStore;
    const int64_t spanRoom = 9 * int64_t{n} + 96;
    int32_t* spans = nullptr;
    if (!spanStore.takeFromHeap(spanRoom, &spans)) spans = nullptr;
    for (;;) {
        cellY_ = cellY;
        perCellX_ = 1 / cellX;
        perCellY_ = 1 / cellY;
        const double cw = std::floor((w + 2 * margin_) / cellX) + 1, ch = std::floor((h + 2 * margin_) / cellY) + 1;
        // Extents beyond the double range give one cell for everything:
        // slow but sound, where coarsening would never end.
        const bool whole = !std::isfinite(cw) || !std::isfinite(ch);
        if (!whole && cw * ch > 4.0 * n + 64) {
            cellX *= 1.5;
            cellY *= 1.5;
            continue;
        }
        cols_ = whole ? 1 : static_cast<int32_t>(cw);
        rows_ = whole ? 1 : static_cast<int32_t>(ch);
        // Cells counted while the registrations are: a grid too fine for
        // its limit is dropped for a coarser one (its counts go back with
        // the caller's level).
        const int32_t cells = cols_ * rows_;
        if (!startStore_.take(int64_t{cells} + 2, &start_)) return 10;
        std::fill(start_, start_ + cells + 2, 0);
        // The counting pass keeps its runs of cells (segment, first cell,
        // cells) while they fit, so that the filling pass need not find
        // them again; past that room it finds them as the counting did.
        int64_t total = 0, runs = 0;
        bool kept = spans != nullptr;
        for (int32_t k = 0; k < n && total <= registrationLimit(n); ++k)
            forRows(segments + 4 * static_cast<std::ptrdiff_t>(k), [&](int32_t row, int32_t c0, int32_t c1) {
                total += c1 - c0 + 1;
                for (int32_t c = c0; c <= c1; ++c) ++start_[row * cols_ + c + 2];
                if (kept && 3 * (runs + 1) <= spanRoom) {
                    int32_t* r = spans + 3 * runs++;
                    r[0] = k, r[1] = row * cols_ + c0, r[2] = c1 - c0 + 1;
                } else {
                    kept = false;
                }
                return true;
            });
        if (total > registrationLimit(n)) {
            cellX *= 2;
            cellY *= 2;
            continue;
        }
        if (!memberStore_.take(total + 1, &members_) || (once && !stampStore_.take(int64_t{n} + 1, &stamp_))) return 10;
        for (int32_t c = 2; c <= cells + 1; ++c) start_[c] += start_[c - 1];
        if (kept) {
            for (int64_t q = 0; q < runs; ++q) {
                const int32_t* r = spans + 3 * q;
                for (int32_t c = r[1], end = r[1] + r[2]; c < end; ++c) members_[start_[c + 1]++] = r[0];
            }
        } else {
            for (int32_t k = 0; k < n; ++k)
                forRows(segments + 4 * static_cast<std::ptrdiff_t>(k), [&](int32_t row, int32_t c0, int32_t c1) {
                    for (int32_t c = c0; c <= c1; ++c) members_[start_[row * cols_ + c + 1]++] = k;
                    return true;
                });
        }
        if (once) std::fill(stamp_, stamp_ + n + 1, -1);
        else stamp_ = nullptr;
        return 0;
    }
}

}  // namespace kv::a6
