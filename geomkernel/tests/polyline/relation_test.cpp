// Polyline against polyline: self-intersection, crossing of open polylines,
// relations of closed polygons, lines and segments through polygons.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/polyline.h"
#include "hlwa6/tolerance.h"

namespace t_polyline_relation_test {

namespace {

using Pts = std::vector<double>;
int32_t count(const Pts& p) { return static_cast<int32_t>(p.size() / 2); }

class SelfIntersection : public a6test::WorkMemory {};

TEST_F(SelfIntersection, Table)
{
    struct Case { const char* name; Pts p; int32_t flag; };
    // A touch alone does not count as a crossing. In the passing case the outline goes (4, 0), (3,
    // -2), (2, 0), with two vertices exactly on the bottom edge, so no two edges cross in their
    // interiors and the vertices must reveal it. At the coincident vertices (2, 2) the order of
    // the neighbours decides: the paths cross when their arms alternate around the point, and
    // merely touch when they do not.
    const Case cases[] = {
        {"triangle", {0, 0, 1, 0, 0, 1}, 0},
        {"triangle closed by a repeat", {0, 0, 1, 0, 0, 1, 0, 0}, 0},
        {"square", {0, 0, 2, 0, 2, 2, 0, 2}, 0},
        {"square closed by a repeat", {0, 0, 2, 0, 2, 2, 0, 2, 0, 0}, 0},
        {"figure of eight", {0, 0, 2, 2, 2, 0, 0, 2}, 1},
        {"vertex touching an edge from inside", {0, 0, 4, 0, 4, 3, 2, 0, 0, 3}, 0},
        {"vertices passing through an edge",
         {0, 0, 6, 0, 6, 3, 4, 0, 3, -2, 2, 0, 0, 3}, 1},
        {"coincident vertices, paths touching", {0, 0, 2, 2, 4, 0, 4, 4, 2, 2, 0, 4}, 0},
        {"coincident vertices, paths crossing", {0, 0, 2, 2, 4, 4, 4, 0, 2, 2, 0, 4}, 1},
        {"comb of teeth, simple", {0, 0, 5, 0, 5, 2, 4, 2, 4, 1, 3, 1, 3, 2, 2, 2, 2, 1, 1, 1, 1, 2, 0, 2}, 0},
    };
    double before = 0;
    // This value is read again after each case and must be unchanged, so a self-intersection test
    // may not leave it altered.
    m_a6z7eg(&before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t flag = -1;
        ASSERT_EQ(m_a6lcnj(c.p.data(), count(c.p), &flag), 0);
        EXPECT_EQ(flag, c.flag);
        double now = 0;
        m_a6z7eg(&now);
        EXPECT_EQ(now, before);
    }
}

// Petals that meet only at the centre: many undecided touches there, more
// than the pair list first holds.
TEST_F(SelfIntersection, FlowerOfPetalsMeetingAtOnePoint)
{
    constexpr int kPetals = 16;
    std::vector<double> p;
    for (int k = 0; k < kPetals; ++k) {
        const double a = 2 * M_PI * k / kPetals;
        // Each petal fills 0.6 of its sector, which is 13.5 of 22.5 degrees, so neighbours stay
        // apart except at the origin. The outline visits the origin 16 times.
        const double b = a + 2 * M_PI / kPetals * 0.6;
        p.insert(p.end(), {0, 0, 10 * std::cos(a), 10 * std::sin(a), 10 * std::cos(b), 10 * std::sin(b)});
    }
    int32_t flag = -1;
    ASSERT_EQ(m_a6lcnj(p.data(), count(p), &flag), 0);
    EXPECT_EQ(flag, 0);
    // Turning one petal's tip across its neighbour makes the outline cross.
    p[4] = 10 * std::cos(2 * M_PI * 1.3 / kPetals);
    // The second tip of petal 0 moves from 0.6 to 1.3 sectors, inside petal 1, which spans 1 to
    // 1.6. The outer edge of petal 0 then cuts the side of petal 1.
    p[5] = 10 * std::sin(2 * M_PI * 1.3 / kPetals);
    ASSERT_EQ(m_a6lcnj(p.data(), count(p), &flag), 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(SelfIntersection, NoWorkMemory)
{
    const Pts square = {0, 0, 2, 0, 2, 2, 0, 2};
    a6test::ExhaustedWords full;
    int32_t flag = -1;
    EXPECT_EQ(m_a6lcnj(square.data(), 4, &flag), 10);
    EXPECT_EQ(azerr, 10);
}

class OpenPolylines : public a6test::WorkMemory {};

TEST_F(OpenPolylines, Contact)
{
    struct Case { const char* name; Pts a, b; int32_t flag; double x, y; };
    // A collinear overlap counts as contact but has no single common point, so the flag is 1 and
    // the preset -7 must survive. In the last row the hit lies on the second segment of both
    // lines, at (1, 1).
    const Case cases[] = {
        {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, 1, 1},
        {"touching at an end point", {0, 0, 1, 0}, {1, 0, 2, 1}, 1, 1, 0},
        {"collinear overlap leaves the point", {0, 0, 2, 0}, {1, 0, 3, 0}, 1, -7, -7},
        {"apart", {0, 0, 1, 0}, {0, 1, 1, 1}, 0, -7, -7},
        {"second segments cross", {0, 0, 1, 0, 1, 2}, {5, 5, 2, 1, 0, 1}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double boxA[4], boxB[4];
        // The box is stored as minimum x, minimum y, maximum x, maximum y. It starts from the
        // first vertex, so the polyline must not be empty.
        auto box = [](const Pts& p, double* b) {
            b[0] = b[2] = p[0];
            b[1] = b[3] = p[1];
            for (size_t i = 0; i < p.size(); i += 2) {
                b[0] = std::min(b[0], p[i]);
                b[2] = std::max(b[2], p[i]);
                b[1] = std::min(b[1], p[i + 1]);
                b[3] = std::max(b[3], p[i + 1]);
            }
        };
        box(c.a, boxA);
        box(c.b, boxB);
        double point[2] = {-7, -7};
        int32_t flag = -1;
        ASSERT_EQ(m_a6lcrll(c.a.data(), count(c.a), boxA, c.b.data(), count(c.b), boxB, point, &flag), 0);
        EXPECT_EQ(flag, c.flag);
        EXPECT_NEAR(point[0], c.x, 1e-12);
        EXPECT_NEAR(point[1], c.y, 1e-12);
    }
}

class PolygonRelation : public a6test::WorkMemory {};

TEST_F(PolygonRelation, Codes)
{
    const Pts big = {0, 0, 4, 0, 4, 4, 0, 4};
    const Pts onSide = {1, 0, 2, 0, 2, 1, 1, 1};
    const Pts inner = {1, 1, 2, 1, 2, 2, 1, 2};
    // The notch square lies in the hollow of this L, inside its bounding box but outside its
    // outline, so comparing boxes cannot settle the relation.
    const Pts ell = {0, 0, 4, 0, 4, 1, 1, 1, 1, 4, 0, 4};
    const Pts notch = {2, 2, 3, 2, 3, 3, 2, 3};
    const Pts sq = {0, 0, 2, 0, 2, 2, 0, 2};
    const Pts shifted = {1, 1, 3, 1, 3, 3, 1, 3};
    const Pts unit = {0, 0, 1, 0, 1, 1, 0, 1};
    const Pts right = {1, 0, 2, 0, 2, 1, 1, 1};
    const Pts corner = {1, 1, 2, 1, 2, 2, 1, 2};
    const Pts far = {10, 10, 11, 10, 11, 11};
    struct Case { const char* name; const Pts* a; const Pts* b; int32_t code; };
    // The codes depend on the order of the arguments: exchanging A and B turns 3 into 4 and 5 into
    // 6. Contact from outside is 2 along a shared edge but 10 at a single corner. Code 0 covers
    // both boxes apart and boxes that overlap without any contact.
    const Case cases[] = {
        {"equal squares", &big, &big, 7},
        {"A inside B sharing part of a side", &onSide, &big, 3},
        {"B inside A sharing part of a side", &big, &onSide, 4},
        {"boxes overlap, no contact, neither inside", &ell, &notch, 0},
        {"A inside B without contact", &inner, &big, 5},
        {"B inside A without contact", &big, &inner, 6},
        {"outlines cross", &sq, &shifted, 1},
        {"sharing an edge from outside", &unit, &right, 2},
        {"touching at a corner", &unit, &corner, 10},
        {"boxes apart", &unit, &far, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t code = -9;
        ASSERT_EQ(m_a6lcll(c.a->data(), count(*c.a), c.b->data(), count(*c.b), &code), 0);
        EXPECT_EQ(code, c.code);
    }
    a6test::ExhaustedWords full;
    int32_t code = 0;
    EXPECT_EQ(m_a6lcll(sq.data(), 4, shifted.data(), 4, &code), 10);
    // On failure the code becomes -1, so it cannot be mistaken for 0, which means no contact.
    EXPECT_EQ(code, -1);
}

class LineThroughPolygon : public a6test::WorkMemory {};

TEST_F(LineThroughPolygon, ClassesOfThePiecesAfterEachCrossing)
{
    const Pts square = {0, 0, 2, 0, 2, 2, 0, 2};
    const Pts notched = {0, 0, 4, 0, 4, 4, 2, 2, 0, 4};
    struct Case { const char* name; const Pts* poly; double line[4]; std::vector<double> xs; std::vector<int32_t> classes; };
    // Each class describes the piece of the line that follows the crossing: -1 inside, 1 outside,
    // 2 on the boundary. Crossings are listed along the direction of the line, hence 2 before 0
    // when it is reversed. At (2, 2), the bottom of the notch, the line is inside before and
    // after, so the class stays -1.
    const Case cases[] = {
        {"through two edges", &square, {-1, 1, 3, 1}, {0, 2}, {-1, 1}},
        {"reversed line", &square, {3, 1, -1, 1}, {2, 0}, {-1, 1}},
        {"touching a vertex keeps the class before it", &notched, {-1, 2, 5, 2}, {0, 2, 4}, {-1, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[32];
        int32_t classes[16], positions[16], n = -1;
        ASSERT_EQ(m_a6lcnx(c.line, c.poly->data(), count(*c.poly), out, classes, positions, 16, &n), 0);
        ASSERT_EQ(n, static_cast<int32_t>(c.xs.size()));
        for (int32_t j = 0; j < n; ++j) {
            EXPECT_NEAR(out[2 * j], c.xs[j], 1e-12) << j;
            EXPECT_EQ(classes[j], c.classes[j]) << j;
        }
    }
    {
        SCOPED_TRACE("along an edge: the near end is on the boundary");
        const double line[4] = {-1, 0, 3, 0};
        double out[32];
        int32_t classes[16], positions[16], n = -1;
        ASSERT_EQ(m_a6lcnx(line, square.data(), 4, out, classes, positions, 16, &n), 0);
        // The exact number of crossings is left open for a line along an edge. The first must be
        // at the near corner with the boundary following, and the last must lead outside.
        ASSERT_GE(n, 2);
        EXPECT_NEAR(out[0], 0, 1e-12);
        EXPECT_EQ(classes[0], 2);
        EXPECT_EQ(classes[n - 1], 1);
    }
    double out[32];
    int32_t classes[16], positions[16], n = -1;
    const double tiny[4] = {0, 0, 0.0005, 0};
    const double line[4] = {-1, 1, 3, 1};
    const Pts single = {1, 1};
    // A line only 0.0005 long has no usable direction and is refused with 2, as is a polygon of a
    // single point.
    EXPECT_EQ(m_a6lcnx(tiny, square.data(), 4, out, classes, positions, 16, &n), 2);
    EXPECT_EQ(m_a6lcnx(line, single.data(), 1, out, classes, positions, 16, &n), 2);
    // The line meets the square twice but the arrays are declared to hold one entry, which returns
    // 1.
    EXPECT_EQ(m_a6lcnx(line, square.data(), 4, out, classes, positions, 1, &n), 1);
}

TEST_F(LineThroughPolygon, Segments)
{
    const Pts square = {0, 0, 2, 0, 2, 2, 0, 2};
    struct Case {
        const char* name;
        double seg[4];
        int32_t ends[2];
        std::vector<double> pts;
        std::vector<int32_t> classes;
    };
    // The two end classes use the same codes as the pieces. Crossings beyond the segment are not
    // reported: the segment from x = 3 to 4 gets none, although its line meets the square at 0 and
    // 2. A segment along the boundary reports its own two end points, each with class 2.
    const Case cases[] = {
        {"inside, between two crossings", {0.5, 1, 1.5, 1}, {-1, -1}, {}, {}},
        {"along the boundary, between two crossings", {0.5, 0, 1.5, 0}, {2, 2},
         {0.5, 0, 1.5, 0}, {2, 2}},
        {"entering", {-1, 1, 1, 1}, {1, -1}, {0, 1}, {-1}},
        {"through", {-1, 1, 3, 1}, {1, 1}, {0, 1, 2, 1}, {-1, 1}},
        {"outside beyond", {3, 1, 4, 1}, {1, 1}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[32];
        int32_t ends[2] = {-9, -9}, classes[16], positions[16], n = -1;
        ASSERT_EQ(m_a6lcny(c.seg, square.data(), 4, ends, out, classes, positions, 16, &n), 0);
        EXPECT_EQ(ends[0], c.ends[0]);
        EXPECT_EQ(ends[1], c.ends[1]);
        ASSERT_EQ(n, static_cast<int32_t>(c.classes.size()));
        for (int32_t j = 0; j < n; ++j) {
            EXPECT_NEAR(out[2 * j], c.pts[2 * j], 1e-12);
            EXPECT_NEAR(out[2 * j + 1], c.pts[2 * j + 1], 1e-12);
            EXPECT_EQ(classes[j], c.classes[j]);
        }
    }
    const double seg[4] = {-1, 1, 3, 1};
    double out[32];
    int32_t ends[2], classes[16], positions[16], n = -1;
    EXPECT_EQ(m_a6lcny(seg, square.data(), 4, ends, out, classes, positions, 1, &n), 1);
}

TEST(PolylineSmall, CircleArcBoxesAndConvexClip)
{
    const Pts closed = {0, 0, 2, 0, 2, 2, 0, 2, 0, 0};
    struct CircleCase { double c[2]; double r; int32_t code; };
    // Code 1 covers both a circle of radius 10 around the whole square and one that touches the
    // side x = 2 from (3, 1). A circle wholly inside gives 2, and one far away gives 0.
    const CircleCase circles[] = {{{1, 1}, 10, 1}, {{1, 1}, 0.5, 2}, {{9, 9}, 1, 0}, {{3, 1}, 1, 1}};
    for (const auto& c : circles) {
        int32_t code = -1;
        m_a6lcnc(closed.data(), 5, c.c, c.r, &code);
        EXPECT_EQ(code, c.code) << c.c[0] << " r " << c.r;
    }

    struct ArcCase { const char* name; double arc[7]; double p[2]; int32_t code; };
    // Code 2 is within the arc, 0 outside, 1 at the start and 3 at the end. On a full circle start
    // and end coincide, and 3 is expected. The same two end points give a quarter or three
    // quarters depending on the direction, so (0.7, 0.7) changes from 2 to 0. It lies about 0.99
    // from the centre, so a point need not be exactly on the circle.
    const ArcCase arcs[] = {
        {"full circle, any direction", {1, 0, 1, 0, 0, 0, 1}, {0, 1}, 2},
        {"full circle, at the start", {1, 0, 1, 0, 0, 0, 1}, {1, 0}, 3},
        {"quarter, inside", {1, 0, 0, 1, 0, 0, 1}, {0.7, 0.7}, 2},
        {"quarter, outside", {1, 0, 0, 1, 0, 0, 1}, {-1, 0}, 0},
        {"quarter, at the start", {1, 0, 0, 1, 0, 0, 1}, {1, 0}, 1},
        {"quarter, at the end", {1, 0, 0, 1, 0, 0, 1}, {0, 1}, 3},
        {"clockwise quarter", {0, 1, 1, 0, 0, 0, -1}, {0.7, 0.7}, 2},
        {"three quarters", {0, 1, 1, 0, 0, 0, 1}, {0.7, 0.7}, 0},
        {"three quarters, far side", {0, 1, 1, 0, 0, 0, 1}, {-1, -0.2}, 2},
    };
    for (const auto& c : arcs) {
        int32_t code = -1;
        m_a6lcnp0(c.arc, c.p, &code);
        EXPECT_EQ(code, c.code) << c.name;
    }

    const double a[6] = {0, 0, 0, 1, 1, 1};
    struct BoxCase { double b[6]; int32_t overlap, inside; };
    // The tolerance works in opposite ways in the two tests. Boxes 0.0005 apart still overlap,
    // while a gap of 0.01 separates them. To be inside, box a must clear b by more than the
    // tolerance: with a margin of 0.0005 in z the last row gives 0.
    const BoxCase boxes[] = {
        {{1, 0, 0, 2, 1, 1}, 1, 0},
        {{1.0005, 0, 0, 2, 1, 1}, 1, 0},
        {{1.01, 0, 0, 2, 1, 1}, 0, 0},
        {{-1, -1, -1, 2, 2, 2}, 1, 1},
        {{-1, -1, -0.0005, 2, 2, 2}, 1, 0},
    };
    for (const auto& c : boxes) {
        int32_t flag = -1;
        m_a6lcl3(a, c.b, &flag);
        EXPECT_EQ(flag, c.overlap);
        m_a6lclh(a, c.b, &flag);
        EXPECT_EQ(flag, c.inside);
    }

    struct ClipCase { const char* name; double s[4]; int32_t count; double out[4]; };
    // Crossings come in the order of the polygon's edges, not along the segment: the right side
    // precedes the left, so (2, 1) comes before (0, 1) although the segment runs from left to
    // right.
    const ClipCase clips[] = {
        {"inside", {0.5, 0.5, 1.5, 1.5}, 2, {0.5, 0.5, 1.5, 1.5}},
        {"leaving", {1, 1, 3, 1}, 2, {1, 1, 2, 1}},
        {"entering", {-1, 1, 1, 1}, 2, {0, 1, 1, 1}},
        {"through: crossings in edge order", {-1, 1, 3, 1}, 2, {2, 1, 0, 1}},
        {"missing", {-1, 3, 3, 3}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : clips) {
        // The output is zeroed because all four values are compared even when the clip returns no
        // points.
        double out[4] = {0, 0, 0, 0};
        int32_t n = -1;
        m_a6pcl2(c.s, closed.data(), 5, out, &n);
        EXPECT_EQ(n, c.count) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-12) << c.name << " " << i;
    }
}

}  // namespace

}  // namespace t_polyline_relation_test
