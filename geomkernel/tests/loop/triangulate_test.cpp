// The monotone-sweep triangulation.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/shapes.h"
#include "../support/workmem.h"
#include "hlwa6/triangulate.h"
#include "hlwaz/status.h"
#include "trishapes.h"

namespace t_loop_triangulate_test {

namespace {

using a6test::ExhaustedWords;
using a6test::Points;
using a6test::WorkMemory;
using Indices = std::vector<int32_t>;

// The name labels failures, and the points are x, y pairs without a repeated closing point.
struct Shape {
    std::string name;
    Points points;
};

std::vector<Shape> shapes()
{
    using namespace a6test;
    // In the last shape points 2 and 5 are both (2, 2), so the outline passes through that place
    // twice without crossing itself.
    std::vector<Shape> s = {
        {"convex 20-gon", regularPolygon(20, 10)},
        {"triangle-like quad", {0, 0, 4, 0, 4, 1, 0, 3}},
        {"concave star", star(7, 10, 4)},
        {"spiral", spiral(160, 2.5)},
        {"comb, teeth up", comb(8, false)},
        {"comb, teeth along x", comb(8, true)},
        {"zig-zag", zigzag(9)},
        {"zig-zag, spikes along x", zigzag(9, true)},
        {"square with collinear runs", squareWithRuns(5)},
        {"staircase", staircase()},
        {"bridged hole", bridgedHole()},
        {"two triangles touching at a point", {0, 0, 4, 0, 2, 2, 4, 4, 0, 4, 2, 2}},
    };
    const size_t n = s.size();
    // The new entry is built in full before push_back stores it, so a reallocation cannot disturb
    // the shape being read.
    for (size_t i = 0; i < n; ++i) s.push_back({s[i].name + ", clockwise", reversed(s[i].points)});
    return s;
}

// A failure returns an empty list, as does a polygon of two points, so callers tell them apart by
// the status. A negative capacity means 3n, more than the 3(n - 2) a simple polygon needs.
Indices triangulate(const Points& p, int32_t* status, int32_t capacity = -1)
{
    const int32_t n = a6test::pointCount(p);
    Indices out(3 * n + 3, -1);
    int32_t count = -1;
    *status = m_a6ldv3idx(p.data(), n, out.data(), capacity < 0 ? 3 * n : capacity, &count);
    if (*status != 0) return {};
    out.resize(count);
    return out;
}

TEST_F(WorkMemory, TriangulatesSimplePolygons)
{
    for (const auto& s : shapes()) {
        int32_t status = -1;
        const Indices tri = triangulate(s.points, &status);
        ASSERT_EQ(status, 0) << s.name;
        a6test::expectTriangulation(s.points, tri, s.name);
        // The number of triangles depends on the corners alone: 20 corners give 18 triangles, or
        // 54 indices. The touching triangles have six points, so four triangles are expected there
        // too, although two would cover the area.
        EXPECT_EQ(tri.size(), 3 * (s.points.size() / 2 - 2)) << s.name;
    }
    EXPECT_EQ(azerr, 0);
}

// Polygons with thousands of split and merge vertices, where the edge below
// a vertex comes from an ordered status: random stars (angles and radii at
// random about the origin, so simple), a long comb and zig-zag with their
// teeth along the sweep.
TEST_F(WorkMemory, TriangulatesLargePolygons)
{
    // The seed is fixed and both stars draw from this generator in list order, so swapping or
    // inserting rows changes their outlines.
    std::mt19937 rng(1217);
    auto randomStar = [&](int n) { return a6test::randomStar(rng, n, 0, 0, 5, 10); };
    const std::vector<Shape> large = {
        {"random star, 3000 corners", randomStar(3000)},
        {"random star, 4000 corners", randomStar(4000)},
        {"comb, 800 teeth along x", a6test::comb(800, true)},
        {"zig-zag, 1500 spikes along x", a6test::zigzag(1500, true)},
    };
    for (const auto& s : large) {
        // Reversing swaps the roles of upper and lower edges for the sweep, so each shape is run
        // both ways.
        for (const Points& p : {s.points, a6test::reversed(s.points)}) {
            int32_t status = -1;
            const Indices tri = triangulate(p, &status);
            // Stops at a failure, since checking an empty list against thousands of corners would
            // only add noise.
            ASSERT_EQ(status, 0) << s.name;
            EXPECT_EQ(tri.size(), 3 * (p.size() / 2 - 2)) << s.name;
            a6test::expectTriangulation(p, tri, s.name);
        }
    }
}

TEST_F(WorkMemory, RepeatedAndCoincidentPoints)
{
    const Points square = {0, 0, 10, 0, 10, 10, 0, 10};
    int32_t status = -1;
    // The reference answer. Equal index lists below mean that no closing repeat, index 4 and up,
    // is ever named.
    const Indices plain = triangulate(square, &status);
    for (int repeats = 1; repeats <= 3; ++repeats) {
        Points closed = square;
        for (int r = 0; r < repeats; ++r) closed.insert(closed.end(), {0, 0});
        EXPECT_EQ(triangulate(closed, &status), plain) << repeats;
    }
    // A doubled corner: two triangles that never name the duplicate.
    const Points doubled = {0, 0, 10, 0, 10, 0, 10, 10, 0, 10};
    const Indices tri = triangulate(doubled, &status);
    // Five points would normally give 9 indices. Corner 2 repeats corner 1, so just the square's
    // two triangles remain.
    ASSERT_EQ(tri.size(), 6u);
    for (int32_t i : tri) EXPECT_NE(i, 2);
    a6test::expectTriangulation(doubled, tri, "doubled corner");

    const Points two = {0, 0, 5, 5};
    EXPECT_TRUE(triangulate(two, &status).empty());
    EXPECT_EQ(status, 0);
    const Points three = {0, 0, 0, 5, 5, 0};  // clockwise: still in its own order
    EXPECT_EQ(triangulate(three, &status), (Indices{0, 1, 2}));
}

TEST_F(WorkMemory, TrianglesRunWithThePolygon)
{
    const Points quad = {0, 0, 4, 0, 4, 4, 0, 4};
    for (const Points& p : {quad, a6test::reversed(quad)}) {
        int32_t status = -1;
        const Indices tri = triangulate(p, &status);
        const double area = a6test::signedArea(p);
        for (size_t t = 0; t < tri.size(); t += 3) {
            const double* a = &p[2 * tri[t]];
            const double* b = &p[2 * tri[t + 1]];
            const double* c = &p[2 * tri[t + 2]];
            // Twice the signed area of the triangle. For the square, (0, 0), (4, 0), (4, 4) gives
            // +16; reversed, both this and the polygon's area turn negative, and the product stays
            // positive. The test is strict because a square needs no flat triangle.
            const double ta = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            EXPECT_GT(ta * area, 0);
        }
    }
}

TEST_F(WorkMemory, FullOutputAndNoMemory)
{
    const Points comb = a6test::comb(4, true);
    int32_t status = -1;
    azerr = 0;
    // Five indices do not even hold two triangles, so the output fills up partway.
    triangulate(comb, &status, 5);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(azerr, 1);
    const Points three = {0, 0, 5, 0, 0, 5};
    // A lone triangle needs 3 indices, so the smallest polygon must respect the capacity as well.
    triangulate(three, &status, 2);
    EXPECT_EQ(status, 1);
    {
        ExhaustedWords full;
        // The default capacity is ample, which leaves the missing work memory as the only cause of
        // failure.
        triangulate(comb, &status);
        EXPECT_EQ(status, 10);
        EXPECT_EQ(azerr, 10);
    }
}

}  // namespace

}  // namespace t_loop_triangulate_test
