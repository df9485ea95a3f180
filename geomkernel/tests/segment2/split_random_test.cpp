// Seeded random segment sets split and compared with a direct count of
// their crossings, in general position (near-degenerate sets are skipped).
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/incidence.h"

namespace t_segment2_split_random_test {

namespace {

struct P { double x, y; };

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a, and zero when the three are in line.
double cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Projects p onto the line through a and b, then clamps the parameter so that the nearest point
// stays on the segment. The squared length is a divisor, so a and b must differ.
double pointSegment(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

class SplitRandom : public a6test::WorkMemory {};

TEST_F(SplitRandom, PiecesAndPointsFollowTheCrossings)
{
    // The fixed seed makes a failing trial repeatable with the same standard library.
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> coord(0, 100);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // Set sizes cycle from 2 to 15.
        const int n = 2 + trial % 14;
        std::vector<P> a(n), b(n);
        for (int i = 0; i < n; ++i) {
            a[i] = {coord(rng), coord(rng)};
            b[i] = {coord(rng), coord(rng)};
        }
        // The oracle: proper crossings, with every end well away from the
        // other segments and every crossing well away from the others.
        bool general = true;
        std::vector<P> crossings;
        for (int i = 0; i < n && general; ++i) {
            if (std::hypot(a[i].x - b[i].x, a[i].y - b[i].y) < 1) general = false;
            for (int j = i + 1; j < n && general; ++j) {
                for (P e : {a[i], b[i]})
                    if (pointSegment(e, a[j], b[j]) < 0.05) general = false;
                for (P e : {a[j], b[j]})
                    if (pointSegment(e, a[i], b[i]) < 0.05) general = false;
                const double d1 = cross(a[i], b[i], a[j]), d2 = cross(a[i], b[i], b[j]);
                const double d3 = cross(a[j], b[j], a[i]), d4 = cross(a[j], b[j], b[i]);
                // The segments cross properly only if the ends of each lie strictly on opposite
                // sides of the other.
                if (d1 * d2 < 0 && d3 * d4 < 0) {
                    // d3 and d4 grow with the distances of a[i] and b[i] from the other line, so
                    // this is the fraction along segment i. With d3 = 3 and d4 = -1 it is 0.75.
                    const double t = d3 / (d3 - d4);
                    crossings.push_back({a[i].x + t * (b[i].x - a[i].x), a[i].y + t * (b[i].y - a[i].y)});
                }
            }
        }
        // Crossings closer than this could be merged into one point, which would upset the counts
        // below.
        for (size_t i = 0; i < crossings.size() && general; ++i)
            for (size_t j = i + 1; j < crossings.size(); ++j)
                if (std::hypot(crossings[i].x - crossings[j].x, crossings[i].y - crossings[j].y) < 0.05)
                    general = false;
        if (!general) continue;
        ++checked;
        std::vector<double> in;
        for (int i = 0; i < n; ++i) in.insert(in.end(), {a[i].x, a[i].y, b[i].x, b[i].y});
        // Each crossing cuts two segments and so adds two pieces, and each piece has two ends; the
        // 8 is spare room.
        const int32_t capacity = 2 * (n + 2 * static_cast<int32_t>(crossings.size())) + 8;
        std::vector<double> out(2 * capacity);
        std::vector<int32_t> classes(capacity);
        int32_t ends = 0, points = 0;
        ASSERT_EQ(m_a6dixln(in.data(), n, out.data(), classes.data(), capacity, &ends, &points), 0)
            << "trial " << trial;
        const int32_t k = static_cast<int32_t>(crossings.size());
        EXPECT_EQ(ends / 2, n + 2 * k) << "trial " << trial;
        // Two segments with one crossing give four pieces, eight ends and 4 + 1 = 5 distinct
        // points.
        EXPECT_EQ(points, 2 * n + k) << "trial " << trial;
        // Every point of degree 4 is a crossing; the others are free ends.
        std::vector<int32_t> offsets(ends), inc(ends + 2 * points);
        int32_t used = 0;
        ASSERT_EQ(m_a6di(out.data(), classes.data(), ends, points, offsets.data(), inc.data(),
                         static_cast<int32_t>(inc.size()), &used), 0);
        int32_t four = 0, one = 0;
        // The second word of a group is its number of ends, so the step to the next group is that
        // number plus 2.
        for (int32_t g = 0; g < used; g += 2 + inc[g + 1]) {
            four += inc[g + 1] == 4;
            one += inc[g + 1] == 1;
        }
        EXPECT_EQ(four, k) << "trial " << trial;
        EXPECT_EQ(one, 2 * n) << "trial " << trial;
    }
    // Skipping sets must not leave the test empty, so more than 100 of the 300 trials have to be
    // compared.
    EXPECT_GT(checked, 100);
}

}  // namespace

}  // namespace t_segment2_split_random_test
