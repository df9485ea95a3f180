// Seeded random star-shaped polygons against the independent checks of
// trishapes.h: point in polygon, the monotone sweep and the ear cutting.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/shapes.h"
#include "../support/workmem.h"
#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/triangulate.h"
#include "trishapes.h"

namespace t_loop_random_polygon_test {

namespace {

using a6test::distanceToBoundary;
using a6test::Points;
using a6test::WorkMemory;

// Random radii about the origin at evenly spread angles: simple, and with
// many split and merge vertices for a sweep along x.
Points randomStar(std::mt19937& random, int n)
{
    // Radii stay at 2 or more, so no corner reaches the origin, and the angles only increase,
    // which keeps the outline simple and counterclockwise.
    std::uniform_real_distribution<double> radius(2, 10);
    Points p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        const double r = radius(random);
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

TEST_F(WorkMemory, PointInPolygonMatchesTheEvenOddRule)
{
    // A fixed seed makes failures repeatable. Polygons and query points draw from the same
    // generator, so an extra draw anywhere changes the rounds after it.
    std::mt19937 random(7);
    // Corners lie within 10 of the origin, so a range of 11 also yields points outside the box.
    std::uniform_real_distribution<double> coordinate(-11, 11);
    for (int round = 0; round < 20; ++round) {
        const Points p = randomStar(random, 40 + round * 7);
        double box[4];
        m_a6lsq(p.data(), a6test::pointCount(p), box);
        for (int k = 0; k < 300; ++k) {
            const double q[2] = {coordinate(random), coordinate(random)};
            const double d = distanceToBoundary(p, q[0], q[1]);
            // The band ends near 0.001. Distances between 0.0005 and 0.0015 are left out, so
            // rounding in either distance computation cannot decide the outcome.
            if (d > 0.0005 && d < 0.0015) continue;  // too near the eps band to say
            int32_t result = 99;
            ASSERT_EQ(m_a6lcp2(q, p.data(), a6test::pointCount(p), box, &result), 0);
            // Distance is asked first, as the even-odd rule has no answer for points on the
            // boundary.
            const int32_t expected = d <= 0.0005 ? 2 : (a6test::insidePolygon(p, q[0], q[1]) ? -1 : 1);
            EXPECT_EQ(result, expected) << "round " << round << " at " << q[0] << "," << q[1];
        }
        // Vertices, and points on edges, are on the boundary.
        for (int32_t i = 0; i < a6test::pointCount(p); i += 5) {
            const double* a = &p[2 * i];
            // The modulo closes the outline: with 61 points, i = 60 pairs the last point with
            // point 0.
            const double* b = &p[2 * ((i + 1) % a6test::pointCount(p))];
            // Rounding may put the midpoint slightly off the edge, but by far less than eps.
            const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
            int32_t result = 99;
            m_a6lcp2(a, p.data(), a6test::pointCount(p), box, &result);
            EXPECT_EQ(result, 2);
            m_a6lcp2(mid, p.data(), a6test::pointCount(p), box, &result);
            EXPECT_EQ(result, 2);
        }
    }
}

TEST_F(WorkMemory, RandomPolygonsTriangulate)
{
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        Points p = randomStar(random, 10 + round * 6);
        // Odd rounds run clockwise, so both directions are covered.
        if (round % 2 == 1) p = a6test::reversed(p);
        const int32_t n = a6test::pointCount(p);
        const std::string name = "round " + std::to_string(round);

        std::vector<int32_t> tri(3 * n);
        int32_t count = -1;
        ASSERT_EQ(m_a6ldv3idx(p.data(), n, tri.data(), 3 * n, &count), 0) << name;
        // A simple polygon with n corners splits into n - 2 triangles: 10 corners give 8
        // triangles, or 24 indices.
        EXPECT_EQ(count, 3 * (n - 2)) << name;
        // The buffer was sized for 3n, so its unused zeros must go before the check, or they would
        // pass for triangles.
        tri.resize(count);
        a6test::expectTriangulation(p, tri, name + ", sweep");

        std::vector<int32_t> pieces(4 * n), sizes(2 * n);
        int32_t npieces = -1;
        ASSERT_EQ(m_a6ldvcnidx(p.data(), n, 5, pieces.data(), 4 * n, &count, sizes.data(), 2 * n,
                               &npieces),
                  0)
            << name;
        std::vector<int32_t> fans;
        int32_t at = 0;
        // Each piece is convex, so a fan from its first corner covers it: 5 corners give 3
        // triangles. The variable at is where the current piece starts in the flat index list.
        for (int32_t k = 0; k < npieces; ++k) {
            EXPECT_LE(sizes[k], 5);
            for (int32_t j = 1; j + 1 < sizes[k]; ++j)
                fans.insert(fans.end(), {pieces[at], pieces[at + j], pieces[at + j + 1]});
            at += sizes[k];
        }
        // The sizes must account for each index written, no more and no fewer.
        EXPECT_EQ(at, count) << name;
        a6test::expectTriangulation(p, fans, name + ", ears");
    }
}

}  // namespace

namespace {

// Self-crossing, collinear and repeated points: no simple polygon, so no
// answer is promised, but every call ends with a status and stays inside
// its output.
TEST_F(WorkMemory, NonSimpleInputEndsWithAStatus)
{
    std::mt19937 random(23);
    // Only 49 positions exist, so repeated points and collinear runs turn up often.
    std::uniform_int_distribution<int> grid(0, 6);
    for (int round = 0; round < 400; ++round) {
        const int n = 3 + round % 17;
        Points p;
        for (int i = 0; i < n; ++i) p.insert(p.end(), {double(grid(random)), double(grid(random))});
        const int32_t capacity = 3 * n;
        // Eight extra slots hold -7, which is no valid index, so a write past the capacity shows
        // up. The capacity passed to the call leaves them out.
        std::vector<int32_t> out(capacity + 8, -7);
        int32_t count = -1;
        const int32_t status = m_a6ldv3idx(p.data(), n, out.data(), capacity, &count);
        EXPECT_TRUE(status == 0 || status == 1 || status == 2 || status == 3) << round;
        // The count is looked at only on success.
        if (status == 0) {
            EXPECT_LE(count, capacity);
        }
        for (int k = capacity; k < capacity + 8; ++k) EXPECT_EQ(out[k], -7) << round;

        // Here n is the capacity and four more slots act as the guard.
        std::vector<int32_t> sizes(n + 4, -7);
        int32_t pieces = -1;
        // Reuses out, whose guard slots still hold -7 if the sweep kept within its capacity.
        const int32_t ears = m_a6ldvcnidx(p.data(), n, 4, out.data(), capacity, &count,
                                          sizes.data(), n, &pieces);
        EXPECT_TRUE(ears == 0 || ears == 1 || ears == 2) << round;
        for (int k = n; k < n + 4; ++k) EXPECT_EQ(sizes[k], -7) << round;
        for (int k = capacity; k < capacity + 8; ++k) EXPECT_EQ(out[k], -7) << round;

        // Room for n triangles of six numbers each. Input coordinates run from 0 to 6, so a corner
        // copied past the end could not be mistaken for the -7 guard.
        std::vector<double> triangles(6 * n + 8, -7);
        const int32_t front = m_a6ldvt2(p.data(), n, triangles.data(), 6 * n, &count);
        EXPECT_TRUE(front == 0 || front == 1 || front == 2 || front == 3) << round;
        for (int k = 6 * n; k < 6 * n + 8; ++k) EXPECT_EQ(triangles[k], -7) << round;
    }
}

}  // namespace

}  // namespace t_loop_random_polygon_test
