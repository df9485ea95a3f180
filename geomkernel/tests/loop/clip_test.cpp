// Crossings of lines and segments with polygons, rectangles against
// polygons, and inside points.
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/pointlist.h"
#include "hlwaz/status.h"

namespace t_loop_clip_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Points = std::vector<double>;

// Counter-clockwise and without a repeated closing point. The edge from (0, 10) back to (0, 0) is
// implied, and crossings such as (0, 5) lie on it.
const Points kSquare = {0, 0, 10, 0, 10, 10, 0, 10};

// Counts points, not numbers: the coordinates are stored as x, y pairs.
int32_t count(const Points& p) { return static_cast<int32_t>(p.size() / 2); }

std::vector<double> boxOf(const Points& p)
{
    // The clippers take this box beside the polygon and do not get it from anywhere else, so it
    // has to be built from the same points that are passed with it.
    std::vector<double> box(4);
    m_a6lsq(p.data(), count(p), box.data());
    return box;
}

// A comb of 30 teeth of width 1 standing on a bar 1 high, counter-clockwise.
Points comb()
{
    // Tooth k covers x from 2k to 2k + 1 and is added from right to left. The last tooth needs no
    // right foot, since its side rises straight from (59, 0), and tooth 0 needs no left foot,
    // since the closing edge runs down to (0, 0). That makes 2 + 60 + 58 = 120 points.
    Points p = {0, 0, 59, 0};
    for (int k = 29; k >= 0; --k) {
        if (k < 29) p.insert(p.end(), {2.0 * k + 1, 1});
        p.insert(p.end(), {2.0 * k + 1, 10, 2.0 * k, 10});
        if (k > 0) p.insert(p.end(), {2.0 * k, 1});
    }
    return p;
}

// A rectangle 0..10 x -5..0 whose top edge runs seven times along y = 0,
// back and forth: a segment along y = 0 meets two points on most edges.
const Points kZigzagTop = {0, -5, 10, -5, 10, 0, 1, 0, 9, 0, 2, 0, 8, 0, 3, 0, 7, 0, 0, 0};

TEST(LineCrossings, SortedAlongTheLine)
{
    // The line is given by two points but has no ends: several rows find crossings beyond them.
    struct Case {
        const char* name;
        Points polygon;
        Points line;
        Points points;
    };
    // Order depends on the line: a horizontal one is sorted by rising x whatever its direction, a
    // slanted one from its first point towards its second. The slanted row has slope 5 / 20 =
    // 0.25, so it meets x = 10 at 3.75 and x = 0 at 1.25.
    const Case cases[] = {
        {"horizontal", kSquare, {-5, 5, 15, 5}, {0, 5, 10, 5}},
        {"horizontal right to left: still by x", kSquare, {15, 5, -5, 5}, {0, 5, 10, 5}},
        {"slanted right to left: by x descending", kSquare, {15, 5, -5, 0}, {10, 3.75, 0, 1.25}},
        {"touching at a vertex: once", kSquare, {5, 15, 15, 5}, {10, 10}},
        {"along an edge: both ends", kSquare, {-5, 0, 15, 0}, {0, 0, 10, 0}},
        {"two equal points: vertical", kSquare, {5, 5, 5, 5}, {5, 0, 5, 10}},
        {"closing point repeated", {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, {15, 5, -5, 0},
         {10, 3.75, 0, 1.25}},
        {"missing the polygon", kSquare, {0, 20, 10, 30}, {}},
        {"a single point has no edge", {5, 5}, {0, 5, 10, 5}, {}},
        {"a single point, slanted line", {5, 5}, {0, 0, 10, 10}, {}},
    };
    for (const auto& c : cases) {
        // Eight numbers for a capacity of 4, because m_a6lcr1 counts its room and its result in
        // points.
        Points out(8, -1);
        int32_t n = -1;
        EXPECT_EQ(m_a6lcr1(c.line.data(), c.polygon.data(), count(c.polygon), out.data(), 4, &n), 0)
            << c.name;
        ASSERT_EQ(n, count(c.points)) << c.name;
        EXPECT_EQ(Points(out.begin(), out.begin() + 2 * n), c.points) << c.name;
    }
    // Two crossings meet room for one point. The call reports 1 both as status and in azerr, and
    // the -7 shows that a caller cannot read a partial count.
    Points out(2);
    int32_t n = -7;
    azerr = 0;
    const Points line = {-5, 5, 15, 5};
    EXPECT_EQ(m_a6lcr1(line.data(), kSquare.data(), 4, out.data(), 1, &n), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(n, -7);  // the count is not written
}

TEST(LineCrossings, HalfLine)
{
    struct Case {
        Points line;
        int32_t capacity, status;
        Points points;
    };
    // The first point is the start and the second merely gives the direction. From (5, 5) the
    // crossing at x = 0 lies behind and is dropped; from (-5, 5) towards (0, 5) the one at x = 10,
    // beyond the second point, is kept.
    const Case cases[] = {
        {{5, 5, 6, 5}, 4, 0, {10, 5}},
        {{10, 5, 11, 5}, 4, 0, {10, 5}},          // the start on an edge is part of the answer
        {{-5, 5, 0, 5}, 4, 0, {0, 5, 10, 5}},
        {{5, 5, 6, 5}, 0, 1, {}},
    };
    for (const auto& c : cases) {
        Points out(8, -1);
        int32_t n = -1;
        EXPECT_EQ(m_a6lcr1h(c.line.data(), kSquare.data(), 4, out.data(), c.capacity, &n),
                  c.status);
        // A failed call promises no points, so there is nothing further to compare in that row.
        if (c.status != 0) continue;
        ASSERT_EQ(n, count(c.points));
        EXPECT_EQ(Points(out.begin(), out.begin() + 2 * n), c.points);
    }
}

TEST(LineCrossings, RecordsWithKindAndPosition)
{
    struct Case {
        Points polygon, line;
        Points points;
        std::vector<int32_t> kinds, positions;
    };
    // Records follow the polygon and not the line, so (10, 5) on edge 1 comes before (0, 5) on
    // edge 3. Vertex i has position 2i and the inside of edge i has 2i + 1, hence 3 and 7. Kind 1
    // is a plain crossing and 2 a vertex; where an edge lies on the line, its first vertex has 3
    // if both run the same way and 4 if they are opposed.
    const Case cases[] = {
        {kSquare, {-5, 5, 15, 5}, {10, 5, 0, 5}, {1, 1}, {3, 7}},
        {kSquare, {-5, 0, 15, 0}, {0, 0, 10, 0}, {3, 2}, {0, 2}},
        {kSquare, {15, 0, -5, 0}, {0, 0, 10, 0}, {4, 2}, {0, 2}},
        {{3, 3}, {0, 0, 6, 6}, {3, 3}, {2}, {0}},
        {{3, 4}, {0, 0, 6, 6}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Points out(8, -1);
        std::vector<int32_t> kinds(4, -1), positions(4, -1);
        int32_t n = -1;
        EXPECT_EQ(m_a6lcrx(c.line.data(), c.polygon.data(), count(c.polygon), out.data(),
                           kinds.data(), positions.data(), 4, &n),
                  0);
        ASSERT_EQ(n, count(c.points));
        EXPECT_EQ(Points(out.begin(), out.begin() + 2 * n), c.points);
        EXPECT_EQ(std::vector<int32_t>(kinds.begin(), kinds.begin() + n), c.kinds);
        EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.begin() + n), c.positions);
    }
    Points out(2);
    std::vector<int32_t> kinds(1), positions(1);
    int32_t n = -1;
    const Points line = {-5, 5, 15, 5};
    EXPECT_EQ(m_a6lcrx(line.data(), kSquare.data(), 4, out.data(), kinds.data(),
                       positions.data(), 1, &n),
              1);
}

// A piece is four numbers, its two end points; a line that merely touches the polygon gives two
// numbers, the single point.
struct PieceCase {
    const char* name;
    Points polygon, line;
    Points pieces;
};

TEST_F(WorkMemory, LinePartsInsideAPolygon)
{
    // Two prongs: the line y = 10 runs along both tops and over the gap.
    const Points prongs = {0, 0, 10, 0, 10, 10, 7, 10, 5, 4, 3, 10, 0, 10};
    // A notch from above: y = 2 touches the notch's vertex (5, 2).
    const Points notch = {0, 0, 10, 0, 10, 10, 5, 2, 0, 10};
    // In the notch row the line meets x = 0, 5 and 10. Three points cannot be paired off as entry
    // and exit, so each stretch is judged by its midpoint, and the two halves stay separate
    // pieces. In the prong row the midpoint (5, 10) of the gap lies outside, while the midpoints
    // on the tops lie on the boundary and are kept.
    const PieceCase cases[] = {
        {"diagonal through two vertices", kSquare, {-5, -5, 15, 15}, {0, 0, 10, 10}},
        {"vertical", kSquare, {5, 20, 5, 30}, {5, 0, 5, 10}},
        {"horizontal from right to left", kSquare, {20, 5, 30, 5}, {0, 5, 10, 5}},
        {"a touch switches to midpoints", notch, {-1, 2, 1, 2}, {0, 2, 5, 2, 5, 2, 10, 2}},
        {"boundary kept, gap dropped", prongs, {0, 10, 1, 10}, {0, 10, 3, 10, 7, 10, 10, 10}},
        {"one touching point alone", kSquare, {5, 15, 15, 5}, {10, 10}},
        {"outside", kSquare, {0, 20, 10, 30}, {}},
        {"slanted", kSquare, {15, 5, -5, 0}, {10, 3.75, 0, 1.25}},
    };
    for (const auto& c : cases) {
        const auto box = boxOf(c.polygon);
        // Unlike m_a6lcr1, this call measures room and result in numbers: 12 here means three
        // pieces.
        Points out(12, -1);
        int32_t written = -1;
        EXPECT_EQ(m_a6lcr2(c.polygon.data(), count(c.polygon), box.data(), c.line.data(),
                           out.data(), 12, &written),
                  0)
            << c.name;
        ASSERT_EQ(written, static_cast<int32_t>(c.pieces.size())) << c.name;
        EXPECT_EQ(Points(out.begin(), out.begin() + written), c.pieces) << c.name;
    }
    const auto box = boxOf(kSquare);
    Points out(4);
    int32_t written = -1;
    const Points touch = {5, 15, 15, 5}, across = {-5, 5, 15, 5};
    // A lone point needs two numbers and a piece four, so room for 1 and for 3 is each one case of
    // too little. Neither call may touch written.
    EXPECT_EQ(m_a6lcr2(kSquare.data(), 4, box.data(), touch.data(), out.data(), 1, &written), 1);
    EXPECT_EQ(m_a6lcr2(kSquare.data(), 4, box.data(), across.data(), out.data(), 3, &written), 1);
    EXPECT_EQ(written, -1);
    // The x form clips the line y = 5, which runs along x; the y form clips x = 5. The constant is
    // thus the coordinate that stays fixed.
    EXPECT_EQ(m_a6lcr2x(kSquare.data(), 4, box.data(), 5, out.data(), 4, &written), 0);
    EXPECT_EQ(out, (Points{0, 5, 10, 5}));
    EXPECT_EQ(m_a6lcr2y(kSquare.data(), 4, box.data(), 5, out.data(), 4, &written), 0);
    EXPECT_EQ(out, (Points{5, 0, 5, 10}));
    {
        // The block limits the lifetime of this object to the calls that are meant to run out of
        // work memory. They report 10, which differs from the 1 for a short output list.
        ExhaustedWords full;
        EXPECT_EQ(m_a6lcr2(kSquare.data(), 4, box.data(), across.data(), out.data(), 4, &written),
                  10);
        EXPECT_EQ(azerr, 10);
        EXPECT_EQ(m_a6lcr2x(kSquare.data(), 4, box.data(), 5, out.data(), 4, &written), 10);
    }
}

TEST_F(WorkMemory, SegmentPartsInsideAPolygon)
{
    const Points u = {0, 0, 10, 0, 10, 10, 7, 10, 7, 3, 3, 3, 3, 10, 0, 10};
    struct Case {
        const char* name;
        Points polygon, segment;
        Points strictly;     // m_a6lcr3
        Points withBorder;   // m_a6lcr3on
        // These are marks and not lengths or counts: the U row has two inside pieces and still
        // reports 4. Each one is 4 if some part of the segment lies there and 0 if none does.
        int32_t inside, boundary, outside;  // m_a6lcr3a
    };
    // In the zigzag row the stretches 0 to 1 and 9 to 10 are covered by one edge each and appear
    // only in the list with the border. From 1 to 9 at least three edges lie on top of each other,
    // and those stretches also appear in the strict list. The ends from -1 to 0 and from 10 to 11
    // are outside, so the three marks are all set.
    const Case cases[] = {
        {"entering", kSquare, {-5, 5, 5, 5}, {0, 5, 5, 5}, {0, 5, 5, 5}, 4, 0, 4},
        {"wholly inside", kSquare, {2, 2, 8, 8}, {2, 2, 8, 8}, {2, 2, 8, 8}, 4, 0, 0},
        {"along an edge", kSquare, {2, 0, 8, 0}, {}, {2, 0, 8, 0}, 0, 4, 0},
        {"leaving and re-entering", u, {1, 5, 9, 5}, {1, 5, 3, 5, 7, 5, 9, 5},
         {1, 5, 3, 5, 7, 5, 9, 5}, 4, 0, 4},
        // The segment's line touches the corner (10, 0): that point alone.
        {"outside", kSquare, {12, 2, 18, 8}, {}, {10, 0}, 0, 0, 4},
        // Seven edges along the segment give two points each (16 in all
        // for 10 polygon points); the doubled runs count as inside.
        {"edges along the segment", kZigzagTop, {-1, 0, 11, 0},
         {1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 7, 0, 7, 0, 8, 0, 8, 0, 9, 0},
         {0, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 7, 0, 7, 0, 8, 0, 8, 0, 9, 0, 9, 0, 10, 0},
         4, 4, 4},
    };
    for (const auto& c : cases) {
        const auto box = boxOf(c.polygon);
        const int32_t n = count(c.polygon);
        Points out(40, -1);
        int32_t written = -1;
        EXPECT_EQ(m_a6lcr3(c.polygon.data(), n, box.data(), c.segment.data(), out.data(), 40,
                           &written),
                  0)
            << c.name;
        EXPECT_EQ(Points(out.begin(), out.begin() + written), c.strictly) << c.name;
        // Reset so that a count left from m_a6lcr3 cannot pass for the result of the next call.
        written = -1;
        EXPECT_EQ(m_a6lcr3on(c.polygon.data(), n, box.data(), c.segment.data(), out.data(), 40,
                             &written),
                  0)
            << c.name;
        EXPECT_EQ(Points(out.begin(), out.begin() + written), c.withBorder) << c.name;
        int32_t inside = -1, boundary = -1, outside = -1;
        EXPECT_EQ(m_a6lcr3a(c.polygon.data(), n, box.data(), c.segment.data(), &inside,
                            &boundary, &outside),
                  0);
        EXPECT_EQ(inside, c.inside) << c.name;
        EXPECT_EQ(boundary, c.boundary) << c.name;
        EXPECT_EQ(outside, c.outside) << c.name;
    }

    const auto box = boxOf(kSquare);
    // The segment's line touches the square once, far from the segment.
    const Points far = {15, 5, 25, -5};
    Points out(4, -1);
    int32_t written = -1;
    EXPECT_EQ(m_a6lcr3on(kSquare.data(), 4, box.data(), far.data(), out.data(), 4, &written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ((Points{out[0], out[1]}), (Points{10, 10}));
    EXPECT_EQ(m_a6lcr3on(kSquare.data(), 4, box.data(), far.data(), out.data(), 1, &written), 1);

    // The segment lies wholly inside and comes back as one piece of four numbers, one more than
    // the room given.
    const Points inner = {2, 2, 8, 8};
    written = -1;
    EXPECT_EQ(m_a6lcr3(kSquare.data(), 4, box.data(), inner.data(), out.data(), 3, &written), 1);
    EXPECT_EQ(written, -1);
    {
        ExhaustedWords full;
        int32_t inside = -1, boundary = -1, outside = -1;
        EXPECT_EQ(m_a6lcr3(kSquare.data(), 4, box.data(), inner.data(), out.data(), 4, &written),
                  10);
        EXPECT_EQ(m_a6lcr3on(kSquare.data(), 4, box.data(), inner.data(), out.data(), 4,
                             &written),
                  10);
        EXPECT_EQ(m_a6lcr3a(kSquare.data(), 4, box.data(), inner.data(), &inside, &boundary,
                            &outside),
                  10);
        EXPECT_EQ(inside, -1);  // untouched
    }
}

TEST_F(WorkMemory, RectangleAgainstPolygon)
{
    // These polygons repeat their first point at the end, unlike kSquare, because m_a6lcRect is
    // given the number of edges.
    const Points closedSquare = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const Points ell = {0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10, 0, 0};
    // Sixty-one peaks on y = 10 between valleys at y = 9, on a bar.
    Points peaks = {0, 0, 60, 0};
    // Goes from right to left to keep the polygon counter-clockwise. The guard leaves out a valley
    // at x = -0.5, so 61 peaks have 60 valleys between them.
    for (int k = 60; k >= 0; --k) {
        peaks.insert(peaks.end(), {double(k), 10});
        if (k > 0) peaks.insert(peaks.end(), {k - 0.5, 9});
    }
    peaks.insert(peaks.end(), {0, 0});
    auto rect = [](double x0, double y0, double x1, double y1) {
        return Points{x0, y0, x1, y0, x1, y1, x0, y1};
    };
    struct Case {
        const char* name;
        const Points* polygon;
        Points rectangle;
        int32_t result;
    };
    // The result is 0 for apart, 1 for crossing, 2 for the rectangle inside and 3 for the polygon
    // inside; contact alone does not make a crossing. The rectangle in the corner of the L lies
    // within the polygon's box, so comparing boxes cannot settle that row. At y = 9.5 the bottom
    // edge cuts 122 sides, two for each of the 61 peaks.
    const Case cases[] = {
        {"apart", &closedSquare, rect(20, 20, 30, 30), 0},
        {"polygon well inside", &closedSquare, rect(-1, -1, 11, 11), 3},
        {"crossing an edge", &closedSquare, rect(8, 2, 12, 4), 1},
        {"inside, no contact", &closedSquare, rect(2, 2, 4, 4), 2},
        {"inside, touching", &closedSquare, rect(0, 2, 4, 4), 2},
        {"polygon inside, touching", &closedSquare, rect(0, 0, 10, 12), 3},
        {"in the empty corner of an L", &ell, rect(7, 7, 9, 9), 0},
        {"inside the L", &ell, rect(1, 1, 3, 3), 2},
        {"touching many peaks from above", &peaks, rect(-1, 10, 61, 20), 0},
        {"crossing many peaks", &peaks, rect(-1, 9.5, 61, 20), 1},
    };
    for (const auto& c : cases) {
        // The repeated closing point is not an edge of its own: closedSquare has five points and
        // four edges.
        const int32_t edges = count(*c.polygon) - 1;
        const auto box = boxOf(*c.polygon);
        const auto rbox = boxOf(c.rectangle);
        int32_t result = 99;
        m_a6lcRect(c.polygon->data(), edges, box.data(), c.rectangle.data(), rbox.data(),
                   &result);
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(WorkMemory, PointsInsideAPolygon)
{
    const Points triangle = {0, 0, 3, 0, 0, 3};
    const Points triangleRepeated = {0, 0, 3, 0, 0, 3, 0, 0, 0, 0};
    const Points clockwiseSquare = {0, 0, 0, 10, 10, 10, 10, 0};
    const Points clockwiseTriangle = {0, 0, 0, 3, 3, 0};
    struct Case {
        const char* name;
        const Points* polygon;
        double ratio;
        double x, y;
    };
    // For the square the point starts on the first edge and steps 1 to its left. The ratio weights
    // the edge's start, so 0.6 gives x = 0.6 * 0 + 0.4 * 10 = 4. In a clockwise square that step
    // leads outside, and the middle of the box's line answers instead.
    const Case cases[] = {
        {"triangle, centroid without a test", &triangle, 0.5, 1, 1},
        {"both repeats dropped first", &triangleRepeated, 0.5, 1, 1},
        {"left of the first edge", &kSquare, 0.5, 5, 1},
        {"left of the first edge, ratio 0.6", &kSquare, 0.6, 4, 1},
        {"clockwise square: middle of the box's line", &clockwiseSquare, 0.5, 5, 5},
        {"clockwise triangle: centroid", &clockwiseTriangle, 0.6, 1, 1},
    };
    for (const auto& c : cases) {
        double point[2] = {-1, -1};
        EXPECT_EQ(m_a6lgip(c.polygon->data(), count(*c.polygon), c.ratio, point), 0) << c.name;
        EXPECT_DOUBLE_EQ(point[0], c.x) << c.name;
        EXPECT_DOUBLE_EQ(point[1], c.y) << c.name;
    }
    double point[2];
    // Without the repeated end two points remain, which enclose nothing; the status 2 also goes to
    // azerr.
    const Points shortList = {0, 0, 1, 0, 0, 0};
    azerr = 0;
    EXPECT_EQ(m_a6lgip(shortList.data(), 3, 0.5, point), 2);
    EXPECT_EQ(azerr, 2);

    // Four points on one line have no area, so no candidate can lie inside and the search ends
    // with 2.
    const Points flat = {0, 0, 5, 0, 10, 0, 5, 0};
    const auto flatBox = boxOf(flat);
    EXPECT_EQ(m_a6gpinloop(flat.data(), 4, flatBox.data(), 0, point), 2);

    // Normals the wrong way round leave only the line through the box's
    // middle; it has 30 inside pieces, more than its list holds, and the
    // first of them still answers.
    const Points teeth = comb();
    const auto box = boxOf(teeth);
    // Cleared first because the check after the call demands that it is still 0: the overflow of
    // the inner list must not show as an error. The line is y = 5, and its first piece, from x = 0
    // to 1, has its middle at 0.5.
    azerr = 0;
    EXPECT_EQ(m_a6gpinloop(teeth.data(), count(teeth), box.data(), -1.0, point), 0);
    EXPECT_DOUBLE_EQ(point[0], 0.5);
    EXPECT_DOUBLE_EQ(point[1], 5);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(m_a6gpinloop(teeth.data(), count(teeth), box.data(), 0, point), 0);
    // The temporary box lives until the end of the full expression, so its data stays valid during
    // the call. The answer is the middle of the first edge, moved inwards by 0.001.
    EXPECT_EQ(m_a6gpinloop(kSquare.data(), 4, boxOf(kSquare).data(), 1.0, point), 0);
    EXPECT_DOUBLE_EQ(point[0], 5);
    EXPECT_DOUBLE_EQ(point[1], 0.001);
}

// A castle of seeded random teeth on a bar, counter-clockwise, its corners
// on a grid of halves, the tops at few heights: the lines along the tops
// and sides touch it at many vertices and run along many edges.
Points castle(std::mt19937& random, int teeth)
{
    std::uniform_int_distribution<int> width(1, 4), top(2, 4);
    std::vector<double> xs{0};
    for (int k = 0; k < 2 * teeth; ++k) xs.push_back(xs.back() + 0.5 * width(random));
    Points p = {0, 0, xs.back(), 0};
    // Odd steps are teeth and even ones gaps, taken from right to left. The leftmost gap gets no
    // floor, so the closing edge slants from (xs[1], h) to (0, 0). A castle has 4 * teeth points.
    for (int k = 2 * teeth - 1; k >= 0; k -= 2) {
        const double h = top(random);
        p.insert(p.end(), {xs[size_t(k) + 1], h, xs[size_t(k)], h});
        if (k > 1) p.insert(p.end(), {xs[size_t(k)], 1, xs[size_t(k) - 1], 1});
    }
    return p;
}

// A saw of seeded random teeth on a bar, counter-clockwise: its tips at
// heights 2 and 3 on a grid of halves, so that the line y = 2 passes
// through some tips (single vertices) and across the others' sides.
Points saw(std::mt19937& random, int teeth)
{
    std::uniform_int_distribution<int> width(1, 4), tip(2, 3);
    double x = 0;
    std::vector<double> xs{0};
    for (int k = 0; k < 2 * teeth; ++k) xs.push_back(x += 0.5 * width(random));
    Points p = {0, 0, xs.back(), 0, xs.back(), 1};
    // Each tooth adds a tip at xs[k] and a foot at xs[k - 1] on height 1, so its sides slant on
    // both sides of the tip. The last foot is (0, 1), from which the closing edge drops to (0, 0).
    for (int k = 2 * teeth - 1; k >= 1; k -= 2)
        p.insert(p.end(), {xs[size_t(k)], double(tip(random)), xs[size_t(k) - 1], 1});
    return p;
}

// One clipping, indexed or by full scans: status, count, the words written
// and azerr.
struct Clipped {
    int32_t status, written, error;
    std::vector<double> out;
    bool operator==(const Clipped& o) const
    {
        // Comparing bytes tells -0.0 from 0.0 and covers the unused rest of the list, so a stray
        // write past the result is noticed too. The other list must be as long as this one, which
        // holds because clipped makes both with 2000 numbers.
        return status == o.status && written == o.written && error == o.error &&
               std::memcmp(out.data(), o.out.data(), out.size() * sizeof(double)) == 0;
    }
};

template <class Clip>
Clipped clipped(bool indexed, Clip clip)
{
    // The switch is global and the call returns its former setting, which is put back before
    // returning so that one comparison does not affect the next test.
    const int32_t before = m_a6lcrIndexed(indexed ? 1 : 0);
    // The fillers -7 and -3.0 make an unwritten count or number identical in both runs, while a
    // value written by just one of them shows up as a difference.
    Clipped c{0, -7, 0, std::vector<double>(2000, -3.0)};
    azerr = 0;
    c.status = clip(c.out.data(), 2000, &c.written);
    c.error = azerr;
    m_a6lcrIndexed(before);
    return c;
}

TEST_F(WorkMemory, IndexedLinePiecesAreTheFullScansWordForWord)
{
    // A fixed seed gives the same polygons on each run with the same library, so the round named
    // in a failure can be repeated.
    std::mt19937 random(1666);
    int32_t longest = 0;
    for (int round = 0; round < 60; ++round) {
        // Two rounds of castles alternate with two of saws, so each shape is met both upright and
        // turned. The number of teeth grows from 10 to 39.
        Points p = round % 4 < 2 ? castle(random, 10 + round / 2) : saw(random, 10 + round / 2);
        // Every other one turned a quarter: its teeth stand along x.
        if (round % 2 == 1)
            for (size_t k = 0; k < p.size(); k += 2) p[k] = std::exchange(p[k + 1], -p[k]);
        const auto box = boxOf(p);
        const int32_t n = count(p);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " points");
        // Along the bar, the tops and between (the castle turned: the lines
        // x = c); along the sides; and through pairs of corners (the
        // general form, sorted along it).
        for (const double c : {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 4.0005}) {
            const auto clip = [&](double* out, int32_t room, int32_t* written) {
                return round % 2 == 0 ? m_a6lcr2x(p.data(), n, box.data(), c, out, room, written)
                                      : m_a6lcr2y(p.data(), n, box.data(), c, out, room, written);
            };
            const Clipped a = clipped(true, clip), b = clipped(false, clip);
            EXPECT_TRUE(a == b) << "c = " << c;
            longest = std::max(longest, a.written);
        }
        for (int32_t k = 0; k < n; k += 3) {
            const double x = p[2 * size_t(k)], y = p[2 * size_t(k) + 1];
            const auto clip = [&](double* out, int32_t room, int32_t* written) {
                return round % 2 == 0 ? m_a6lcr2y(p.data(), n, box.data(), x, out, room, written)
                                      : m_a6lcr2x(p.data(), n, box.data(), y, out, room, written);
            };
            EXPECT_TRUE(clipped(true, clip) == clipped(false, clip)) << "corner " << k;
            // Pairs corner k with a scattered partner. Now and then both are the same: with n =
            // 37, k = 30 gives 215 % 37 = 30, and the line then has two equal points.
            const size_t j = size_t((k * 7 + 5) % n);
            const Points line = {p[2 * size_t(k)], p[2 * size_t(k) + 1], p[2 * j], p[2 * j + 1]};
            const auto slanted = [&](double* out, int32_t room, int32_t* written) {
                return m_a6lcr2(p.data(), n, box.data(), line.data(), out, room, written);
            };
            EXPECT_TRUE(clipped(true, slanted) == clipped(false, slanted)) << "corners " << k << ", " << j;
        }
        // A list too short for the pieces: the same failure at the same piece.
        const auto tight = [&](double* out, int32_t, int32_t* written) {
            return round % 2 == 0 ? m_a6lcr2x(p.data(), n, box.data(), 1.0, out, 20, written)
                                  : m_a6lcr2y(p.data(), n, box.data(), 1.0, out, 20, written);
        };
        const Clipped a = clipped(true, tight), b = clipped(false, tight);
        EXPECT_EQ(a.status, 1);
        EXPECT_TRUE(a == b);
        // Stops after the first bad round, since the remaining ones would bury its message under
        // many more.
        if (HasFailure()) return;
    }
    // If no line had at least 16 pieces, the two runs could agree without the index ever being
    // used, and the comparison would prove nothing.
    EXPECT_GE(longest, 4 * 16) << "some lines had pieces enough for the index";
}

// The selection sort along a segment that m_a6sort did before: the same
// order, ties and repeated points included.
void selectionSorted(const double* segment, double* points, int32_t n, int dim)
{
    double d[3] = {0, 0, 0};
    for (int k = 0; k < dim; ++k) d[k] = segment[dim + k] - segment[k];
    // The sort key is the coordinate that changes most along the segment. Equal changes favour x,
    // and z is taken only if it beats both others; a segment without length sorts by rising x.
    int axis = d[0] * d[0] >= d[1] * d[1] ? 0 : 1;
    if (dim == 3 && d[2] * d[2] > std::max(d[0] * d[0], d[1] * d[1])) axis = 2;
    const bool ascending = d[axis] >= 0;
    for (int32_t pos = n - 1; pos >= 1; --pos) {
        int32_t best = 0;
        for (int32_t i = 1; i <= pos; ++i) {
            const double v = points[dim * i + axis], b = points[dim * best + axis];
            // Among equal keys the later one wins, and the swap moves the displaced point forward,
            // so the order is not stable: keys 3, 1a, 1b become 1b, 1a, 3. A plain stable sort
            // would give 1a, 1b, 3 and fail the comparison.
            if (ascending ? v >= b : v <= b) best = i;
        }
        for (int k = 0; k < dim; ++k) std::swap(points[dim * best + k], points[dim * pos + k]);
    }
}

TEST(LineCrossings, SortedAlongASegmentAsTheSelectionSortDid)
{
    std::mt19937 random(1667);
    std::uniform_int_distribution<int> grid(-20, 20), pick(0, 9);
    // The segments cover x, y and z as the main axis, with rising and falling keys. Four numbers
    // make a 2D segment and six a 3D one.
    const std::vector<std::vector<double>> segments = {{0, 0, 1, 0.2}, {1, 0.2, 0, 0},         {0, 0, 0.1, -1},
                                                       {0, 1, 0, 0},   {0, 0, 0, 1, 0.5, 0.2}, {0, 0, 0, 0.1, 0.2, -1}};
    for (int round = 0; round < 200; ++round) {
        const std::vector<double>& segment = segments[size_t(round) % segments.size()];
        const int dim = int(segment.size()) / 2;
        // Lengths run from 5 to 64, so short and longer lists are both tried.
        const int32_t n = 5 + round % 60;
        std::vector<double> points;
        for (int32_t i = 0; i < n; ++i) {
            const int kind = pick(random);
            if (kind < 3 && i > 0) {
                // A repeat of an earlier point, word for word.
                const size_t from = size_t(std::uniform_int_distribution<int>(0, i - 1)(random));
                for (int k = 0; k < dim; ++k) points.push_back(points[from * size_t(dim) + size_t(k)]);
            } else if (kind == 3 && i > 0) {
                // An earlier point's keys with another coordinate: a tie the
                // selection sort settles by position.
                const size_t from = size_t(std::uniform_int_distribution<int>(0, i - 1)(random));
                // The first coordinate is kept while y moves by 0.25 and z by 0.5, so the tie
                // arises on segments sorted by x.
                for (int k = 0; k < dim; ++k) points.push_back(points[from * size_t(dim) + size_t(k)] + 0.25 * k);
            } else if (kind == 4) {
                // Here -0.0 and 0.0 compare as equal but differ in their bytes, so a wrong choice
                // between two such points is still seen by memcmp.
                for (int k = 0; k < dim; ++k) points.push_back(k == 0 ? -0.0 : 0.0);
            } else {
                for (int k = 0; k < dim; ++k) points.push_back(grid(random) * 0.5);
            }
        }
        // Both sorts work in place, so each needs its own copy of the same input.
        std::vector<double> ours = points, theirs = points;
        (dim == 2 ? m_a6sort : m_a6sort3)(segment.data(), ours.data(), n);
        selectionSorted(segment.data(), theirs.data(), n, dim);
        ASSERT_EQ(std::memcmp(ours.data(), theirs.data(), ours.size() * sizeof(double)), 0) << "round " << round;
    }
}

}  // namespace

}  // namespace t_loop_clip_test
