// Point in polygon, the exact triangle test, orientation and convexity.
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_loop_inpoly_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Points = std::vector<double>;

// Builds the box from the polygon on each call, so the two cannot disagree, and starts the result
// at 99, a value no case expects, so a call that leaves it unwritten fails the comparison. Without
// a status pointer the caller sees the result alone.
int32_t classify(const Points& polygon, double x, double y, int32_t* status = nullptr)
{
    const int32_t n = static_cast<int32_t>(polygon.size() / 2);
    double box[4];
    m_a6lsq(polygon.data(), n, box);
    const double p[2] = {x, y};
    int32_t result = 99;
    const int32_t s = m_a6lcp2(p, polygon.data(), n, box, &result);
    if (status) *status = s;
    return result;
}

const Points kSquare = {0, 0, 10, 0, 10, 10, 0, 10};

// A square with a hole (4..6 x 4..6) joined to the outline by a slit along
// y = 5 from (0, 5) to (4, 5).
const Points kSlit = {0, 0, 10, 0, 10, 10, 0, 10, 0, 5, 4, 5,
                      4, 6, 6, 6, 6, 4, 4, 4, 4, 5, 0, 5};

// An L: the vertical line x = 5 runs along the edge (5, 5)-(5, 10).
const Points kEll = {0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10};

// A diamond whose vertical line x = 5 passes through two vertices.
const Points kDiamond = {5, 0, 10, 5, 5, 10, 0, 5};

// A square with two notches: the lines x = 5 and y = 5 both run along
// edges away from (5, 5), so only a rotated copy decides that point.
const Points kNotches = {0, 0, 10, 0, 10, 5, 8, 5, 8, 6, 10, 6, 10, 10,
                         6, 10, 6, 8, 5, 8, 5, 10, 0, 10};

// The polygon is held by pointer so that several rows can share one constant. A result of -1 means
// inside, 1 outside and 2 on the boundary.
struct PointCase {
    const char* name;
    const Points* polygon;
    double x, y;
    int32_t result;
};

TEST_F(WorkMemory, PointInPolygonClasses)
{
    // The boundary band reaches about 0.001 to either side: (4, 0.0009) gives 2 and (4, 0.0011)
    // gives -1. The slit is walked once each way, so a point on it counts as inside. Its ends give
    // 2 because (4, 5) also lies on the hole's side x = 4, and (0, 5) on the outer side x = 0.
    const PointCase cases[] = {
        {"inside", &kSquare, 5, 5, -1},
        {"outside in the box", &kSlit, 5, 5, 1},
        {"far outside", &kSquare, 10.002, 5, 1},
        {"just beyond the box, within eps", &kSquare, 10.0009, 5, 2},
        {"at a vertex within eps", &kSquare, 10.0005, 9.9995, 2},
        {"on an edge within eps", &kSquare, 4, 0.0009, 2},
        {"just off an edge", &kSquare, 4, 0.0011, -1},
        {"on the slit", &kSlit, 2, 5, -1},
        {"on the slit within eps", &kSlit, 2, 5.0005, -1},
        {"at a vertex of the slit", &kSlit, 4, 5, 2},
        {"at the slit's outer end", &kSlit, 0, 5, 2},
        {"on the hole's edge", &kSlit, 5, 6, 2},
        {"inside beside the hole", &kSlit, 2, 2, -1},
        {"vertical line through vertices", &kDiamond, 5, 3, -1},
        {"vertical line along an edge", &kEll, 5, 2, -1},
        {"outside in the L's corner", &kEll, 7, 7, 1},
        {"rotated copy", &kNotches, 5, 5, -1},
        {"rotated copy, in a notch", &kNotches, 9, 5.5, 1},
    };
    for (const auto& c : cases) {
        int32_t status = 99;
        EXPECT_EQ(classify(*c.polygon, c.x, c.y, &status), c.result) << c.name;
        EXPECT_EQ(status, 0) << c.name;
    }
    EXPECT_EQ(azerr, 0);
}

TEST_F(WorkMemory, ClosingPointRepeatedGivesTheSameAnswers)
{
    for (const Points* base : {&kSquare, &kSlit, &kNotches, &kDiamond}) {
        Points closed = *base;
        // Repeating point 0 adds a last edge of zero length: kSquare grows from 4 points to 5.
        closed.push_back((*base)[0]);
        closed.push_back((*base)[1]);
        // Steps of 0.5 are exact in binary, so the 25 x 25 points hit corners, edges and the slit
        // exactly.
        for (double x = -1; x <= 11; x += 0.5) {
            for (double y = -1; y <= 11; y += 0.5) {
                EXPECT_EQ(classify(closed, x, y), classify(*base, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(WorkMemory, PointInPolygonAgreesWithTheRuleOfTheSquare)
{
    // Every grid point of a square, with the boundary band of eps.
    for (double x = -0.5; x <= 10.5; x += 0.25) {
        for (double y = -0.5; y <= 10.5; y += 0.25) {
            // Comparing with == works because multiples of 0.25 are exact. A grid point off the
            // boundary is at least 0.25 away from it, far beyond eps, so the width of the band
            // plays no part here.
            const bool onBoundary = ((x == 0 || x == 10) && y >= 0 && y <= 10) ||
                                    ((y == 0 || y == 10) && x >= 0 && x <= 10);
            const bool inside = x > 0 && x < 10 && y > 0 && y < 10;
            EXPECT_EQ(classify(kSquare, x, y), onBoundary ? 2 : (inside ? -1 : 1)) << x << "," << y;
        }
    }
}

TEST_F(WorkMemory, FewPointPolygons)
{
    const Points one = {3, 3};
    const Points two = {0, 0, 10, 0};
    const Points tiny = {0, 0, 0.0009, 0};
    // One point is matched within eps and two points act as a segment. Neither has an interior, so
    // no row expects -1.
    const PointCase cases[] = {
        {"one point, near", &one, 3.0005, 3, 2},
        {"one point, away", &one, 3.002, 3, 1},
        {"two points, start", &two, 0, 0.0005, 2},
        {"two points, between", &two, 5, -0.0009, 2},
        {"two points, end", &two, 10.0009, 0, 2},
        {"two points, beyond", &two, 10.002, 0, 1},
        {"two points, beside", &two, 5, 0.002, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(classify(*c.polygon, c.x, c.y), c.result) << c.name;
    // Has to come before the short segment below, which leaves azerr at 1.
    EXPECT_EQ(azerr, 0);

    // Two points closer than eps: outside, status 0, azerr from the segment test.
    int32_t status = 99;
    EXPECT_EQ(classify(tiny, 0.0004, 0, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(azerr, 1);

    int32_t result = 99;
    const double p[2] = {0, 0}, box[4] = {0, 0, 0, 0};
    // With a count of 0 the answer is outside with status 0, even though p lies in the box passed
    // along.
    EXPECT_EQ(m_a6lcp2(p, one.data(), 0, box, &result), 0);
    EXPECT_EQ(result, 1);
    // This entry point takes no box. The point (0, 0) is a corner of the square, hence 2.
    EXPECT_EQ(m_a6lcpt(p, kSquare.data(), 4, &result), 0);
    EXPECT_EQ(result, 2);
}

TEST_F(WorkMemory, RotatedCopiesNeedWorkMemory)
{
    // Lives to the end of the test, so each call below runs with no work memory to be had.
    ExhaustedWords full;
    // Decided without a copy: no memory is needed.
    EXPECT_EQ(classify(kDiamond, 5, 3), -1);
    // The line y = 2 only crosses the L's sides x = 0 and x = 10, so this point can be decided
    // although x = 5 runs along an edge.
    EXPECT_EQ(classify(kEll, 5, 2), -1);
    EXPECT_EQ(azerr, 0);
    int32_t status = 99;
    // The same point gives -1 when memory is available. On failure the result is 1, which looks
    // like a plain "outside", so a caller has to check the status before using it.
    EXPECT_EQ(classify(kNotches, 5, 5, &status), 1);
    EXPECT_EQ(status, 10);
    EXPECT_EQ(azerr, 10);
}

TEST_F(WorkMemory, PiecesOfAPolylineAgainstAPolygon)
{
    double box[4];
    m_a6lsq(kSquare.data(), 4, box);
    struct Case {
        Points line;
        // There is one flag per point and one result per piece: piece i runs from point i to the
        // next, and the last one back to point 0. The counts are pieces outside, inside and on the
        // boundary, in that order.
        std::vector<int32_t> flags, results, counts;
    };
    // In the first row the three pieces from (0, 2) by way of (5, 2) and (5, 8) to (0, 8) are
    // inside and the other three outside: counts 3, 3, 0. In the second, (0, 2)-(0, 8) lies on the
    // side x = 0 and gives 2, and the two pieces meeting at (5, 5) are inside: counts 0, 2, 1.
    const Case cases[] = {
        // A rectangle crossing the square's left side at (0, 2) and (0, 8).
        {{-5, 2, 0, 2, 5, 2, 5, 8, 0, 8, -5, 8},
         {0, 1, 0, 0, 1, 0},
         {1, -1, -1, -1, 1, 1},
         {3, 3, 0}},
        // A piece along the boundary between two flagged points.
        {{0, 2, 0, 8, 5, 5}, {1, 1, 0}, {2, -1, -1}, {0, 2, 1}},
    };
    for (const auto& c : cases) {
        const int32_t n = static_cast<int32_t>(c.flags.size());
        std::vector<int32_t> results(n, 99), counts(3, 99);
        m_a6lchk(c.line.data(), c.flags.data(), n, kSquare.data(), 4, box, results.data(),
                 counts.data());
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(PointInTriangle, ExactCodes)
{
    const double a[2] = {0, 0}, b[2] = {4, 0}, c[2] = {2, 4};
    // A boundary point gets the number of its edge, and a corner the number of the edge starting
    // there: (3, 2) is the middle of b-c, so 2, and c itself gives 3. Inside is -1 and outside 0.
    // No eps applies: 1e-300 above the edge a-b is already inside.
    const struct {
        double x, y;
        int32_t code, inOut;
    } cases[] = {
        {0, 0, 1, 2},   {4, 0, 2, 2},     {2, 4, 3, 2},   {2, 0, 1, 2},
        {3, 2, 2, 2},   {1, 2, 3, 2},     {2, 1, -1, -1}, {2, -1, 0, 1},
        {2, 2.5, -1, -1}, {5, 5, 0, 1},   {2, 5, 0, 1},   {1, 1e-300, -1, -1},
        {1, -1e-300, 0, 1},
    };
    for (const auto& k : cases) {
        const double p[2] = {k.x, k.y};
        EXPECT_EQ(m_a6lcp30(p, a, b, c), k.code) << k.x << "," << k.y;
        EXPECT_EQ(m_a6lcp3Ex(p, a, b, c), k.code);
        // Folds the codes into the polygon convention: 1 to 3 become 2, 0 becomes 1, and -1 stays.
        EXPECT_EQ(m_a6lcp3(p, a, b, c), k.inOut);
    }
    // A vertical edge through P.
    const double v1[2] = {0, 0}, v2[2] = {0, 4}, v3[2] = {3, 2}, p[2] = {0, 2};
    // P is the middle of v1-v2. That edge comes first in this call and second in the next, so the
    // code follows the argument order.
    EXPECT_EQ(m_a6lcp30(p, v1, v2, v3), 1);
    EXPECT_EQ(m_a6lcp30(p, v3, v1, v2), 2);
}

TEST(PolygonOrientation, SignOfTheAreaAgainstEpsSquared)
{
    double saved = 0;
    // The tolerance outlives the test, so the old value is kept and put back below.
    m_a6z7eg(&saved);
    m_a6z7es(0.5);  // eps2 = 0.25: an exact area threshold
    // The first triangle has area 1 x 0.5 / 2 = 0.25, equal to eps2, and counts as having no
    // orientation, so an area must exceed the threshold. A height of 0.5000001 is enough, and
    // swapping two corners turns the sign.
    const struct {
        Points polygon;
        int32_t orientation;
    } cases[] = {
        {{0, 0, 1, 0, 0, 0.5}, 0},        // area exactly eps2
        {{0, 0, 1, 0, 0, 0.5000001}, 1},
        {{0, 0, 0, 0.5000001, 1, 0}, -1},
        {{0, 0, 4, 0, 4, 4, 0, 4}, 1},
    };
    // EXPECT rather than ASSERT: a failed case must not leave before the tolerance is restored.
    for (const auto& c : cases) {
        int32_t o = 99;
        m_a6llft(c.polygon.data(), static_cast<int32_t>(c.polygon.size() / 2), &o);
        EXPECT_EQ(o, c.orientation);
    }
    m_a6z7es(saved);
    azerr = 0;
    int32_t o = 99;
    // Two points enclose nothing: orientation 0, with the error reported through azerr.
    m_a6llft(kSquare.data(), 2, &o);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(azerr, 5);
}

TEST(PolygonConvexity, TwoAndThreeDimensions)
{
    // A sense of 0 accepts either direction as long as the turns agree, while +1 asks for
    // counterclockwise, so the clockwise square fails it. Stride 3 carries a 9 behind each corner
    // that must not be read as a coordinate.
    const struct {
        const char* name;
        Points points;
        int32_t stride;
        double sense;
        int32_t convex;
    } planar[] = {
        {"square", {0, 0, 4, 0, 4, 4, 0, 4}, 2, 0, 1},
        {"collinear run", {0, 0, 2, 0, 4, 0, 4, 4, 0, 4}, 2, 0, 1},
        {"one reflex vertex", {0, 0, 4, 0, 2, 1, 4, 4, 0, 4}, 2, 0, 0},
        {"clockwise, own sense", {0, 0, 0, 4, 4, 4, 4, 0}, 2, 0, 1},
        {"clockwise against +1", {0, 0, 0, 4, 4, 4, 4, 0}, 2, 1, 0},
        {"stride 3", {0, 0, 9, 4, 0, 9, 4, 4, 9, 0, 4, 9}, 3, 0, 1},
        {"stride 3 reflex", {0, 0, 9, 4, 0, 9, 2, 1, 9, 4, 4, 9, 0, 4, 9}, 3, 0, 0},
        {"two points", {0, 0, 1, 1}, 2, 0, 1},
    };
    for (const auto& c : planar) {
        const int32_t n = static_cast<int32_t>(c.points.size()) / c.stride;
        EXPECT_EQ(m_a6IsConvex(c.points.data(), n, c.stride, c.sense), c.convex) << c.name;
    }

    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    // Without a normal the polygon's own is used. With one, the turns are judged as seen from its
    // tip, so the counterclockwise square fails against down.
    const struct {
        const char* name;
        Points points;
        int32_t stride;
        const double* normal;
        int32_t convex;
    } spatial[] = {
        {"square, own normal", {0, 0, 1, 4, 0, 1, 4, 4, 1, 0, 4, 1}, 3, nullptr, 1},
        {"square, given normal", {0, 0, 1, 4, 0, 1, 4, 4, 1, 0, 4, 1}, 3, up, 1},
        {"square, opposite normal", {0, 0, 1, 4, 0, 1, 4, 4, 1, 0, 4, 1}, 3, down, 0},
        {"reflex", {0, 0, 1, 4, 0, 1, 2, 1, 1, 4, 4, 1, 0, 4, 1}, 3, nullptr, 0},
        {"vertical plane", {0, 0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4}, 3, nullptr, 1},
        {"stride 4", {0, 0, 1, 7, 4, 0, 1, 7, 4, 4, 1, 7, 0, 4, 1, 7}, 4, nullptr, 1},
        {"stride 2", {0, 0, 4, 0, 2, 1, 4, 4, 0, 4}, 2, nullptr, 0},
    };
    for (const auto& c : spatial) {
        // The point count follows from the stride: 16 values at stride 4 are 4 points.
        const int32_t n = static_cast<int32_t>(c.points.size()) / c.stride;
        EXPECT_EQ(m_a63IsConvex(c.points.data(), n, c.stride, c.normal), c.convex) << c.name;
    }
}

}  // namespace

}  // namespace t_loop_inpoly_test
