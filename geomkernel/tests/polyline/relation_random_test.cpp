// Seeded random polygons: the self-intersection test against a direct
// count of crossing edge pairs (near-touching polygons are skipped).
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/polyline.h"

namespace t_polyline_relation_random_test {

namespace {

struct P { double x, y; };

// The sign tells on which side of the line from o to a the point b lies, and zero means that the
// three are collinear.
double cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The foot of the perpendicular is clamped to the segment, so beyond an end the distance is to
// that end point. The ends must differ, or the division is by zero.
double pointSegment(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

class SelfIntersectionRandom : public a6test::WorkMemory {};

TEST_F(SelfIntersectionRandom, AgreesWithPairwiseCrossings)
{
    std::mt19937 rng(1216);
    std::uniform_real_distribution<double> coord(0, 100), unit(0, 1);
    int checked = 0, crossingOnes = 0, simpleOnes = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // The sizes run from 4 to 15. Even trials, the sorted ones, always get an even number of
        // vertices.
        const int n = 4 + trial % 12;
        std::vector<P> p(n);
        for (auto& q : p) q = {coord(rng), coord(rng)};
        if (trial % 2 == 0) {
            // Sorted by angle about the centre: a star-shaped, simple polygon.
            std::sort(p.begin(), p.end(), [](P a, P b) {
                return std::atan2(a.y - 50, a.x - 50) < std::atan2(b.y - 50, b.x - 50);
            });
        }
        bool general = true, crosses = false;
        for (int i = 0; i < n && general; ++i) {
            const P a0 = p[i], a1 = p[(i + 1) % n];
            for (int j = 0; j < n && general; ++j) {
                // Neighbouring edges share a vertex and would always count as touching.
                if (j == i || j == (i + 1) % n || (j + 1) % n == i) continue;
                if (pointSegment(p[j], a0, a1) < 0.05) general = false;
                // The distance test above needs both orders, since vertex j against edge i differs
                // from vertex i against edge j. Crossing is symmetric, so each pair is tested
                // once.
                if (j < i) continue;
                const P b0 = p[j], b1 = p[(j + 1) % n];
                // Two edges cross when each has its ends strictly on opposite sides of the other.
                if (cross(a0, a1, b0) * cross(a0, a1, b1) < 0 && cross(b0, b1, a0) * cross(b0, b1, a1) < 0)
                    crosses = true;
            }
        }
        if (!general) continue;
        ++checked;
        (crosses ? crossingOnes : simpleOnes)++;
        std::vector<double> flat;
        for (auto q : p) flat.insert(flat.end(), {q.x, q.y});
        int32_t flag = -1;
        ASSERT_EQ(m_a6lcnj(flat.data(), n, &flag), 0);
        EXPECT_EQ(flag, crosses ? 1 : 0) << "trial " << trial;
    }
    // These minimums keep the test from passing merely because the filter skipped nearly
    // everything.
    EXPECT_GT(crossingOnes, 50);
    EXPECT_GT(simpleOnes, 50);
    EXPECT_GT(checked, 200);
}

}  // namespace

}  // namespace t_polyline_relation_random_test
