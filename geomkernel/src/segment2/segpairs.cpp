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

SegmentGrid::Rows SegmentGrid::rows(const double* s) const
{
    const double lo = std::min(s[1], s[3]) - margin_, hi = std::max(s[1], s[3]) + margin_;
    auto row = [&](double y) {
        const double r = std::floor((y - y0_) / cell_);
        return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
    };
    return {row(lo), row(hi)};
}

void SegmentGrid::columns(const double* s, int32_t r, int32_t* c0, int32_t* c1) const
{
    const double lo = y0_ + r * cell_ - margin_, hi = y0_ + (r + 1) * cell_ + margin_;
    double xa = std::min(s[0], s[2]), xb = std::max(s[0], s[2]);
    if (s[1] != s[3]) {
        double ta = (lo - s[1]) / (s[3] - s[1]), tb = (hi - s[1]) / (s[3] - s[1]);
        if (ta > tb) std::swap(ta, tb);
        ta = std::max(ta, 0.0);
        tb = std::min(tb, 1.0);
        if (ta <= tb) {
            const double pa = s[0] + ta * (s[2] - s[0]), pb = s[0] + tb * (s[2] - s[0]);
            xa = std::max(std::min(pa, pb), xa);
            xb = std::min(std::max(pa, pb), xb);
        }
    }
    auto col = [&](double x) {
        const double c = std::floor((x - x0_) / cell_);
        return static_cast<int32_t>(std::clamp(c, 0.0, static_cast<double>(cols_ - 1)));
    };
    *c0 = col(xa - margin_);
    *c1 = col(xb + margin_);
}

int32_t SegmentGrid::build(const double* segments, int32_t n, double margin)
{
    segs_ = segments;
    n_ = n;
    query_ = 0;
    double box[4] = {0, 0, 0, 0};
    double extent = 0;
    for (int32_t k = 0; k < n; ++k) {
        const double* s = segments + 4 * static_cast<std::ptrdiff_t>(k);
        const double lo[2] = {std::min(s[0], s[2]), std::min(s[1], s[3])};
        const double hi[2] = {std::max(s[0], s[2]), std::max(s[1], s[3])};
        for (int d = 0; d < 2; ++d) {
            box[d] = k == 0 ? lo[d] : std::min(box[d], lo[d]);
            box[2 + d] = k == 0 ? hi[d] : std::max(box[2 + d], hi[d]);
        }
        extent += std::max(hi[0] - lo[0], hi[1] - lo[1]);
    }
    const double w = box[2] - box[0], h = box[3] - box[1];
    // Rounding in the row and column formulas must never lose a cell: the
    // margin carries a slack far above it.
    const double size = std::max({w, h, std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]),
                                  std::fabs(box[3]), 1e-300});
    margin_ = margin + size * 1e-12;
    double cell = n > 0 ? std::max(extent / n / 2, std::sqrt(std::max(w, size * 1e-9) *
                                                             std::max(h, size * 1e-9) / (4.0 * n)))
                        : 1;
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    x0_ = box[0] - margin_;
    y0_ = box[1] - margin_;
    for (;;) {
        cell_ = cell;
        const double cw = std::floor((w + 2 * margin_) / cell) + 1, ch = std::floor((h + 2 * margin_) / cell) + 1;
        if (cw * ch > 4.0 * n + 64) {
            cell *= 1.5;
            continue;
        }
        cols_ = static_cast<int32_t>(cw);
        rows_ = static_cast<int32_t>(ch);
        // The cells of segment k, row by row: visit(row, first column, last).
        auto cellsOf = [&](int32_t k, auto&& visit) {
            const double* s = segments + 4 * static_cast<std::ptrdiff_t>(k);
            const Rows r = rows(s);
            const bool straight = s[0] == s[2] || s[1] == s[3];  // same columns in every row
            int32_t c0 = 0, c1 = -1;
            if (straight) columns(s, r.first, &c0, &c1);
            for (int32_t row = r.first; row <= r.last; ++row) {
                if (!straight) columns(s, row, &c0, &c1);
                visit(row, c0, c1);
            }
        };
        int64_t total = 0;
        for (int32_t k = 0; k < n && total <= registrationLimit(n); ++k)
            cellsOf(k, [&](int32_t, int32_t c0, int32_t c1) { total += c1 - c0 + 1; });
        if (total > registrationLimit(n)) {
            cell *= 2;
            continue;
        }
        const int32_t cells = cols_ * rows_;
        if (m_adgwbl(cells + 2, &start_) != 0 || m_adgwbl(static_cast<int32_t>(total) + 1, &members_) != 0 ||
            m_adgwbl(n + 1, &stamp_) != 0)
            return 10;
        std::fill(start_, start_ + cells + 2, 0);
        auto each = [&](auto&& put) {
            for (int32_t k = 0; k < n; ++k)
                cellsOf(k, [&](int32_t row, int32_t c0, int32_t c1) {
                    for (int32_t c = c0; c <= c1; ++c) put(row * cols_ + c, k);
                });
        };
        each([&](int32_t c, int32_t) { ++start_[c + 2]; });
        for (int32_t c = 2; c <= cells + 1; ++c) start_[c] += start_[c - 1];
        each([&](int32_t c, int32_t k) { members_[start_[c + 1]++] = k; });
        std::fill(stamp_, stamp_ + n + 1, -1);
        return 0;
    }
}

}  // namespace kv::a6
