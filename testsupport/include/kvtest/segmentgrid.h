// Test and bench helper: the segment grid, a drawing of n segments centred
// on the origin as a floor plan's many short lines are spread over it.
//
// The grid has n / 2 cells over 8,000 x 6,000 model units (4 : 3, the
// proportion of a view window), row by row from the lower left. Each cell
// holds two segments across 80 % of its width: one at 30 % of its height,
// and above it either a second one at 70 % (three cells of four) or, in
// every fourth cell, an upright one through the first's middle from 10 % to
// 50 % of the height. So n segments cross at n / 8 points, each inside its
// cell, and no segment meets one of another cell.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvtest {

struct GridSegment {
    std::array<double, 3> a{}, b{};
};

struct SegmentGrid {
    static constexpr double kWidth = 8000, kHeight = 6000;
    int32_t columns = 0, rows = 0;
    double cellWidth = 0, cellHeight = 0;
    std::vector<GridSegment> segments;
    // The crossing points, one per fourth cell.
    std::vector<std::array<double, 3>> crossings;
};

inline SegmentGrid segmentGrid(int32_t n)
{
    SegmentGrid g;
    const int32_t cells = (n + 1) / 2;
    if (cells <= 0) return g;
    g.columns = static_cast<int32_t>(std::ceil(std::sqrt(cells * 4.0 / 3.0)));
    g.rows = (cells + g.columns - 1) / g.columns;
    g.cellWidth = SegmentGrid::kWidth / g.columns;
    g.cellHeight = SegmentGrid::kHeight / g.rows;
    for (int32_t k = 0; k < cells; ++k) {
        const double x = -SegmentGrid::kWidth / 2 + (k % g.columns) * g.cellWidth;
        const double y = -SegmentGrid::kHeight / 2 + static_cast<double>(k / g.columns) * g.cellHeight;
        const double w = g.cellWidth, h = g.cellHeight;
        g.segments.push_back({{x + 0.1 * w, y + 0.3 * h, 0}, {x + 0.9 * w, y + 0.3 * h, 0}});
        if (static_cast<int32_t>(g.segments.size()) == n) break;
        if (k % 4 == 0) {
            g.segments.push_back({{x + 0.5 * w, y + 0.1 * h, 0}, {x + 0.5 * w, y + 0.5 * h, 0}});
            g.crossings.push_back({x + 0.5 * w, y + 0.3 * h, 0});
        } else {
            g.segments.push_back({{x + 0.1 * w, y + 0.7 * h, 0}, {x + 0.9 * w, y + 0.7 * h, 0}});
        }
    }
    return g;
}

}  // namespace kvtest
