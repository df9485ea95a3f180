// Convex pieces by ear cutting and the triangulation front ends.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/triangulate.h"
#include "hlwaz/status.h"
#include "trishapes.h"

namespace t_loop_triangulate_front_test {

namespace {

using a6test::ExhaustedWords;
using a6test::Points;
using a6test::WorkMemory;
using Indices = std::vector<int32_t>;

// Status starts at -1, so a call that was never made cannot pass for success.
struct Cut {
    int32_t status = -1;
    Indices indices, sizes;
};

// A negative capacity stands for the roomy default, 4n indices or 2n sizes, so a test names only
// the limit it wants to hit. Without sizes a null pointer is passed. On success the lists are cut
// down to what was written; on failure they keep their full length and should not be read.
Cut convexPieces(const Points& p, int32_t maxCorners, bool withSizes = true,
                 int32_t capacity = -1, int32_t sizeCapacity = -1)
{
    const int32_t n = a6test::pointCount(p);
    Cut cut;
    cut.indices.assign(4 * n + 8, -1);
    cut.sizes.assign(2 * n + 2, -1);
    int32_t count = -1, pieces = -1;
    cut.status = m_a6ldvcnidx(p.data(), n, maxCorners, cut.indices.data(),
                              capacity < 0 ? 4 * n : capacity, &count,
                              withSizes ? cut.sizes.data() : nullptr,
                              sizeCapacity < 0 ? 2 * n : sizeCapacity, &pieces);
    if (cut.status != 0) return cut;
    cut.indices.resize(count);
    cut.sizes.resize(withSizes ? pieces : 0);
    return cut;
}

// Each piece convex and turning with the polygon; its fan is returned.
Indices fansOf(const Points& p, const Cut& cut, const std::string& name)
{
    // The sign of the area gives the polygon's direction, against which each turn is measured.
    const double area = a6test::signedArea(p);
    Indices fans;
    size_t at = 0;
    for (int32_t size : cut.sizes) {
        EXPECT_GE(size, 3) << name;
        for (int32_t k = 0; k < size; ++k) {
            const double* a = &p[2 * cut.indices[at + k]];
            const double* b = &p[2 * cut.indices[at + (k + 1) % size]];
            const double* c = &p[2 * cut.indices[at + (k + 2) % size]];
            // Cross product of two successive edges. Multiplied by the area it is positive for a
            // proper turn in either direction, so clockwise input needs no second check. Zero is
            // allowed, since a piece may keep a straight corner.
            const double turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
            EXPECT_GE(turn * area, 0) << name << ": a piece is not convex";
        }
        // The pieces {0, 1, 2, 3} and {0, 3, 4, 5} become (0, 1, 2), (0, 2, 3), (0, 3, 4) and (0,
        // 4, 5).
        for (int32_t k = 1; k + 1 < size; ++k)
            fans.insert(fans.end(), {cut.indices[at], cut.indices[at + k], cut.indices[at + k + 1]});
        at += size;
    }
    // The pieces must use up the index list exactly.
    EXPECT_EQ(at, cut.indices.size()) << name;
    return fans;
}

std::vector<std::pair<std::string, Points>> shapes()
{
    using namespace a6test;
    std::vector<std::pair<std::string, Points>> s = {
        {"convex 12-gon", regularPolygon(12, 10)},
        {"concave star", star(7, 10, 4)},
        {"spiral", spiral(120, 2)},
        {"comb, teeth up", comb(6, false)},
        {"comb, teeth along x", comb(6, true)},
        {"zig-zag", zigzag(7)},
        {"zig-zag, spikes along x", zigzag(7, true)},
        {"square with collinear runs", squareWithRuns(4)},
        {"staircase", staircase()},
    };
    // The count is taken before the loop, because the loop appends: nine shapes become eighteen,
    // and the reversed ones are not reversed again.
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) s.push_back({s[i].first + ", clockwise", reversed(s[i].second)});
    return s;
}

TEST_F(WorkMemory, EarCuttingGivesConvexPiecesThatCoverThePolygon)
{
    // The largest int32_t acts as no limit on the corners of a piece.
    for (int32_t limit : {4, 6, 0x7FFFFFFF}) {
        for (const auto& [name, p] : shapes()) {
            const std::string label = name + " / " + std::to_string(limit);
            const Cut cut = convexPieces(p, limit);
            ASSERT_EQ(cut.status, 0) << label;
            for (int32_t size : cut.sizes) EXPECT_LE(size, limit) << label;
            a6test::expectTriangulation(p, fansOf(p, cut, label), label);
        }
    }
    EXPECT_EQ(azerr, 0);
}

TEST_F(WorkMemory, ConvexPiecesOfSimpleCases)
{
    const Points hexagon = a6test::regularPolygon(6, 5);
    const Points runs = {0, 0, 5, 0, 10, 0, 10, 10, 0, 10};
    const Points reflex = {0, 0, 4, 0, 4, 4, 2, 1, 0, 4};
    struct Case {
        const char* name;
        Points points;
        int32_t limit;
        Indices indices, sizes;
    };
    // The reflex corner is point 3, (2, 1). Its three triangles stay apart although four corners
    // are allowed: joining (3, 4, 0) with (3, 0, 1), or (3, 0, 1) with (1, 2, 3), would leave a
    // piece that still turns the wrong way at point 3. In the run, point 1 lies straight between
    // its neighbours and appears in no piece.
    const Case cases[] = {
        {"convex, no limit: one piece", hexagon, 0x7FFFFFFF, {0, 1, 2, 3, 4, 5}, {6}},
        {"convex, four corners: a fan", hexagon, 4, {0, 1, 2, 3, 0, 3, 4, 5}, {4, 4}},
        {"straight corner dropped", runs, 0x7FFFFFFF, {0, 2, 3, 4}, {4}},
        {"cut next to the reflex corner first", reflex, 4, {3, 4, 0, 3, 0, 1, 1, 2, 3}, {3, 3, 3}},
        {"clockwise: pieces run clockwise", a6test::reversed(hexagon), 0x7FFFFFFF,
         {0, 1, 2, 3, 4, 5}, {6}},
        {"three points", {0, 0, 1, 0, 0, 1}, 5, {0, 1, 2}, {3}},
        {"closing point dropped", {0, 0, 1, 0, 0, 1, 0, 0}, 5, {0, 1, 2}, {3}},
    };
    for (const auto& c : cases) {
        const Cut cut = convexPieces(c.points, c.limit);
        ASSERT_EQ(cut.status, 0) << c.name;
        EXPECT_EQ(cut.indices, c.indices) << c.name;
        EXPECT_EQ(cut.sizes, c.sizes) << c.name;
    }
    // With three corners a piece the monotone sweep answers first.
    const Cut tri = convexPieces(reflex, 3);
    ASSERT_EQ(tri.status, 0);
    EXPECT_EQ(tri.sizes, (Indices{3, 3, 3}));
    // Pieces of three corners are already triangles, so the indices go to the check without a fan.
    a6test::expectTriangulation(reflex, tri.indices, "three corners");

    // Cleared so that the 1 expected below stems from the calls in between.
    azerr = 0;
    // Sizes are needed once pieces can differ in length, so leaving them out gives 3. With a limit
    // of three each piece has three corners, and the next call succeeds without them.
    EXPECT_EQ(convexPieces(hexagon, 4, false).status, 3);
    EXPECT_EQ(convexPieces(hexagon, 3, false).status, 0);
    // The fan of two quads needs 8 indices and 2 sizes, so 7 indices here and 1 size in the next
    // call are each one short. With triangles the hexagon has 4 pieces, one more than the 3 sizes
    // allowed.
    EXPECT_EQ(convexPieces(hexagon, 4, true, 7).status, 1);
    EXPECT_EQ(convexPieces(hexagon, 4, true, -1, 1).status, 1);
    EXPECT_EQ(convexPieces(hexagon, 3, true, -1, 3).status, 1);
    EXPECT_EQ(convexPieces({0, 0, 1, 0, 0, 1}, 3, true, 2).status, 1);
    EXPECT_EQ(azerr, 1);
    // Fewer than three points is no error: status 0 and no pieces.
    const Cut two = convexPieces({0, 0, 1, 1}, 4);
    EXPECT_EQ(two.status, 0);
    EXPECT_TRUE(two.indices.empty());
    {
        ExhaustedWords full;
        EXPECT_EQ(convexPieces(hexagon, 4).status, 10);
    }
}

TEST_F(WorkMemory, PiecesAsCoordinates)
{
    const Points hexagon = a6test::regularPolygon(6, 5);
    Points out(24, -1);
    Indices sizes(4, -1);
    int32_t count = -1, pieces = -1;
    // The capacity counts points, not numbers: 12 points fill the 24 doubles of out, and the 8
    // points written take up 16 of them.
    EXPECT_EQ(m_a6ldvcn(hexagon.data(), 6, 4, out.data(), 12, &count, sizes.data(), 4, &pieces), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(out[6], hexagon[6]);   // point 3 closes the first piece
    EXPECT_EQ(out[8], hexagon[0]);   // the second starts at point 0 again
    // Takes no corner limit, so the convex hexagon comes back as one piece.
    EXPECT_EQ(m_a6ldvc(hexagon.data(), 6, out.data(), 12, &count, sizes.data(), 4, &pieces), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(sizes[0], 6);
    // Pieces of unknown length cannot be told apart without sizes, so a null array gives 3.
    EXPECT_EQ(m_a6ldvc(hexagon.data(), 6, out.data(), 12, &count, nullptr, 0, nullptr), 3);
}

TEST_F(WorkMemory, TrianglesAsCoordinates)
{
    for (const auto& [name, p] : shapes()) {
        const int32_t n = a6test::pointCount(p);
        Points out(6 * n, -1);
        int32_t count = -1;
        // The capacity is counted in doubles, exactly enough for n - 2 triangles, while the count
        // returned is in triangles.
        ASSERT_EQ(m_a6ldvt2(p.data(), n, out.data(), 6 * (n - 2), &count), 0) << name;
        EXPECT_EQ(count, n - 2) << name;
        // Map each corner back to its index and check the triangulation.
        Indices tri;
        // Exact comparison is right here: corners are expected to be copied, not recomputed.
        for (int32_t k = 0; k < 3 * count; ++k) {
            int32_t found = -1;
            for (int32_t i = 0; i < n && found < 0; ++i)
                if (p[2 * i] == out[2 * k] && p[2 * i + 1] == out[2 * k + 1]) found = i;
            ASSERT_GE(found, 0) << name;
            tri.push_back(found);
        }
        a6test::expectTriangulation(p, tri, name);
        // One double too few must be reported as a full output.
        EXPECT_EQ(m_a6ldvt2(p.data(), n, out.data(), 6 * (n - 2) - 1, &count), 1) << name;
    }
}

TEST_F(WorkMemory, PlanarPolygonsInSpace)
{
    // A pentagon in the plane z = 2 with values behind each corner.
    const Points xy = {0, 0, 4, 0, 4, 4, 2, 1, 0, 4};
    // Builds one record per corner: x, y, then z from stride 3 on, then filler that names its
    // corner and slot. At stride 5, corner 2 ends in 203 and 204, so a mixed-up record is noticed.
    auto withStride = [&](int stride, double z) {
        Points p;
        for (size_t i = 0; i < xy.size(); i += 2) {
            p.insert(p.end(), {xy[i], xy[i + 1]});
            if (stride >= 3) p.push_back(z);
            for (int k = 3; k < stride; ++k) p.push_back(100 * (i / 2) + k);
        }
        return p;
    };
    const double up[3] = {0, 0, 1};
    const double none[3] = {0, 0, 0};
    struct Case {
        int32_t stride;
        const double* normal;
        int32_t status;
    };
    // Strides 7 and 1 are refused with 3, and a normal of zero length, which gives no plane, with
    // 2.
    const Case cases[] = {
        {2, nullptr, 0}, {3, nullptr, 0}, {3, up, 0}, {4, nullptr, 0}, {5, nullptr, 0},
        {6, up, 0},      {8, nullptr, 0}, {7, nullptr, 3}, {1, nullptr, 3}, {3, none, 2},
    };
    for (const auto& c : cases) {
        const Points p = withStride(c.stride, 2);
        const int32_t capacity = 3 * c.stride * 3;  // exactly 3 x stride x (n - 2)
        // One record more than the capacity passed, so the slot behind the end can be checked.
        Points out(capacity + c.stride, -1);
        int32_t count = -1;
        azerr = 0;
        EXPECT_EQ(m_a6ldvtx(p.data(), 5, c.stride, c.normal, out.data(), capacity, &count),
                  c.status)
            << c.stride;
        // A refused call has no triangles to look at.
        if (c.status != 0) continue;
        ASSERT_EQ(count, 3) << c.stride;
        Indices tri;
        for (int32_t k = 0; k < 9; ++k) {
            // Matches the whole record, filler included, so a corner with the right position but
            // another corner's extra values is not found.
            const double* corner = &out[static_cast<size_t>(c.stride) * k];
            int32_t found = -1;
            for (int32_t i = 0; i < 5; ++i)
                if (std::equal(corner, corner + c.stride, &p[static_cast<size_t>(c.stride) * i]))
                    found = i;
            ASSERT_GE(found, 0) << "corners are copied whole, stride " << c.stride;
            tri.push_back(found);
        }
        // The plane is z = 2, so the flat outline xy can stand in for the polygon in space.
        a6test::expectTriangulation(xy, tri, "stride " + std::to_string(c.stride));
        EXPECT_EQ(out[capacity], -1);
    }

    // A polygon in a vertical plane: the triangles' areas add up to its own.
    const Points wall = {0, 0, 0, 0, 4, 0, 0, 4, 4, 0, 2, 1, 0, 0, 4};
    Points out(27, -1);
    int32_t count = -1;
    ASSERT_EQ(m_a6ldvt(wall.data(), 5, out.data(), 27, &count), 0);
    ASSERT_EQ(count, 3);
    double total = 0;
    for (int t = 0; t < 3; ++t) {
        const double* a = &out[9 * t];
        const double u[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
        const double v[3] = {a[6] - a[0], a[7] - a[1], a[8] - a[2]};
        // Half the length of the cross product is the triangle's area. Lengths carry no sign, so
        // overlapping triangles add to the total instead of cancelling.
        total += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                            u[0] * v[1] - u[1] * v[0]) / 2;
    }
    EXPECT_NEAR(total, 16 - 6, 1e-12);  // the square less the notch (0,4)-(2,1)-(4,4)
    {
        // The capacity of 27 suffices for both calls, the flat one needing only 18, so 10 can come
        // only from the lack of memory.
        ExhaustedWords full;
        EXPECT_EQ(m_a6ldvt(wall.data(), 5, out.data(), 27, &count), 10);
        EXPECT_EQ(m_a6ldvt2(xy.data(), 5, out.data(), 27, &count), 10);
    }
}

}  // namespace

}  // namespace t_loop_triangulate_front_test
