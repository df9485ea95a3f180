// Nearest points and lengths along hand-made curves, values worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "shape/curve.h"
#include "shape/crossinghooks.h"

namespace curve_test {

using kvtest::StreamBuilder;
using Elem = std::vector<double>;

// Gathers what one nearest-point call hands back. Element and vertex are word positions counted
// from one: in a lone segment the header is word 1 and the first x is word 2, so the tests expect
// element 1 and vertex 2.
struct Near {
    // kind reads 0 for no result, 1 for the curve's start, 2 for its end and 3 for a point
    // anywhere else on it. A joint inside a polyline or composite is also 3.
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {0, 0, 0};
    // The form depends on the element found: the plain distance for a segment or a two-point
    // polyline, the squared distance for longer polylines, circles and arcs. A point 3 away gives
    // 3 on a segment and 9 on a three-point polyline.
    double measure = 0;
};

// The query is passed as three coordinates even for 2D curves, with z left at 0. The results start
// at zero, so a caller should look at kind before it relies on the point or measure.
Near nearest(const Elem& e, double x, double y, double z = 0)
{
    Near n;
    const double q[3] = {x, y, z};
    b0CurveNearestPoint(e.data(), q, &n.element, &n.vertex, n.point, &n.measure, &n.kind);
    return n;
}

// Shared set-up for the curve tests. The crossing fixture further down derives from it and calls
// its SetUp first.
class Curves : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        // The base set-up and m_adinit come before the generator table is read and changed.
        Fresh::SetUp();
        m_adinit();
        // Bezier curves are followed through the outline converters.
        AgGenerators g = agGenerators();
        // The table is taken as it stands, given the converter and installed again, so the other
        // generators keep their current values. The 2D converter is set through setLateEntry
        // instead of as a field of this table.
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
    }
};

// Vertex names the start of the segment that holds the point, unless the point is a vertex itself.
// In the closed square, (-2, 5) lands at (0, 5) on the segment from (0, 10) back to (0, 0); its
// start is the fourth point, with x at word 8.
TEST_F(Curves, NearestPointsOfStraightCurves)
{
    struct Case {
        const char* what;
        Elem curve;
        double x, y;
        int32_t element, vertex, kind;
        double px, py, measure;
    } cases[] = {
        {"segment at distance 3", StreamBuilder().seg(0, 0, 10, 0).build(), 4, 3, 1, 2, 3, 4, 0, 3},
        {"two-point polyline: plain measure", StreamBuilder().poly(10006, {0, 0, 10, 0}).build(), 4, 3, 1, 2, 3, 4,
         0, 3},
        {"three-point polyline: squared", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 4, 3, 1, 2, 3,
         4, 0, 9},
        {"beyond an open end", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 10, 14, 1, 6, 2, 10, 10,
         16},
        {"the earlier of two equal segments", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 12, -2,
         1, 4, 3, 10, 0, 8},
        {"closing segment's end is the first point",
         StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build(), -1, -1, 1, 2, 1, 0, 0, 2},
        {"inside the closing segment", StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build(), -2, 5, 1,
         8, 3, 0, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Near n = nearest(c.curve, c.x, c.y);
        EXPECT_EQ(n.element, c.element);
        EXPECT_EQ(n.vertex, c.vertex);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_DOUBLE_EQ(n.point[0], c.px);
        EXPECT_DOUBLE_EQ(n.point[1], c.py);
        EXPECT_EQ(n.point[2], 0.0);
        // The measure is in the element's own form: (10, 14) lies 4 beyond the end (10, 10) of a
        // three-point polyline, which gives 16.
        EXPECT_NEAR(n.measure, c.measure, 1e-12);
    }
}

TEST_F(Curves, OnlyTheCompositesOwnEndsAreItsStartAndEnd)
{
    // Three segments: (0,0)-(10,0), (10,0)-(10,10), (10,10)-(0,10).
    const Elem composite = StreamBuilder()
                               .group(10022, [](StreamBuilder& b) {
                                   // Word 1 is the composite's header and each segment takes five
                                   // words, a header and four coordinates. The segments therefore
                                   // start at words 2, 7 and 12, and their first x is at words 3,
                                   // 8 and 13.
                                   b.seg(0, 0, 10, 0).seg(10, 0, 10, 10).seg(10, 10, 0, 10);
                               })
                               .build();
    struct Case {
        double x, y;
        int32_t element, vertex, kind;
    } cases[] = {
        {-1, 0, 2, 3, 1},    // the start of the first
        {11, -1, 2, 3, 3},   // the joint: the first segment's end, now inside
        {-1, 10, 12, 13, 2}, // the end of the third
        {5, 10.5, 12, 13, 3},
    };
    // The joint (10, 0) is equally near on the first two segments and the first is named, as
    // element 2. Its kind is 3, although the same point would be the end of that segment standing
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const Near n = nearest(composite, c.x, c.y);
        EXPECT_EQ(n.element, c.element);
        EXPECT_EQ(n.vertex, c.vertex);
        EXPECT_EQ(n.kind, c.kind);
    }
}

TEST_F(Curves, ACompositeTakesTheMemberThatIsReallyNearest)
{
    // A segment measures plainly and a longer polyline by the square; the
    // members are compared by true distance and the measure given is in the
    // form of the member found.
    struct Case {
        const char* what;
        Elem curve;
        double x, y;
        int32_t element, vertex, kind;
        double px, py, measure;
    } cases[] = {
        // (5, 0) is 3 away on the segment, (5, 5) 2 away on the polyline.
        {"the polyline nearer than the segment",
         StreamBuilder()
             .group(10022,
                    [](StreamBuilder& b) {
                        // The raw measures are 3 for the segment and 4 for the polyline, so
                        // comparing them unconverted would pick the segment. The polyline starts
                        // at word 7, and its point (10, 5), where the nearest piece begins, is at
                        // word 10.
                        b.seg(0, 0, 10, 0).poly(10006, {10, 0, 10, 5, 0, 5});
                    })
             .build(),
         5, 3, 7, 10, 3, 5, 5, 4},
        // (5, 0) is 0.5 away on the segment, (5, 1.1) 0.6 on the polyline.
        {"the segment nearer than the polyline",
         StreamBuilder()
             .group(10022,
                    [](StreamBuilder& b) {
                        // The opposite trap: 0.6 squared is 0.36, less than the segment's plain
                        // 0.5, yet the segment is truly nearer. Together the two cases fail for a
                        // comparison that mixes the two forms.
                        b.seg(0, 0, 10, 0).poly(10006, {10, 0, 10, 1.1, 0, 1.1});
                    })
             .build(),
         5, 0.5, 2, 3, 3, 5, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Near n = nearest(c.curve, c.x, c.y);
        EXPECT_EQ(n.element, c.element);
        EXPECT_EQ(n.vertex, c.vertex);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_NEAR(n.point[0], c.px, 1e-12);
        EXPECT_NEAR(n.point[1], c.py, 1e-12);
        EXPECT_NEAR(n.measure, c.measure, 1e-12);
    }
}

// ---- seeded composites against a brute-force nearest point ----

using P3 = std::array<double, 3>;

double dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Distance from q to the segment ab, by clamped projection.
double toSegment(const P3& q, const P3& a, const P3& b)
{
    // t collects the dot product of q - a with b - a, and ab2 the squared length of ab; their
    // quotient is the position along the segment, 0 at a and 1 at b.
    double ab2 = 0, t = 0;
    for (int k = 0; k < 3; ++k) {
        ab2 += (b[k] - a[k]) * (b[k] - a[k]);
        t += (q[k] - a[k]) * (b[k] - a[k]);
    }
    // Clamping keeps the foot on the segment: for q = (12, -2) and the segment (0, 0)-(10, 0), t
    // is 120 / 100 = 1.2, cut to 1, so the foot is (10, 0). A segment of zero length takes t = 0
    // and gives the distance to a, with no division by zero.
    t = ab2 > 0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
    const P3 f{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
    return dist(q, f);
}

// One member: its words, its word offset in the composite, whether its
// measure is plain, and the chain of points it follows (arcs finely).
struct Member {
    std::vector<double> values;
    int32_t code = 0, offset = 0;
    bool plain = false;
    std::vector<P3> chain;
    // Takes the minimum over consecutive pairs of the chain. With fewer than two points there is
    // no pair and the result stays infinite; writing i + 1 < size() avoids the unsigned wrap that
    // size() - 1 would have on an empty chain.
    double distanceTo(const P3& q) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i + 1 < chain.size(); ++i) best = std::min(best, toSegment(q, chain[i], chain[i + 1]));
        return best;
    }
};

// Builds random chains of members, each starting where the one before ended, and checks the result
// against a minimum over the members' point chains, which uses none of the curve code under test.
TEST_F(Curves, SeededCompositesGiveTheNearestOfTheirMembers)
{
    // The fixed seed makes a failure repeatable. All values come from this one generator, so
    // adding, removing or reordering a draw changes every composite and query after it.
    std::mt19937 random(31101);
    std::uniform_real_distribution<double> unit(0, 1);
    auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    const double pi = std::acos(-1.0);
    for (int32_t c = 0; c < 300; ++c) {
        // One composite in three is 3D. The 2D codes are the 3D ones plus 10000, so a polyline is
        // 6 or 10006 and the composite itself 22 or 10022.
        const int32_t dim = c % 3 == 0 ? 3 : 2;
        const int32_t code2 = dim == 2 ? 10000 : 0;
        const int32_t members = 2 + static_cast<int32_t>(unit(random) * 4);
        std::vector<Member> list;
        P3 at{within(-20, 20), within(-20, 20), dim == 3 ? within(-20, 20) : 0.0};
        // Proposes the next point without moving `at`; the callers assign it themselves, which
        // lets a member store its start before the chain moves on.
        auto step = [&] {
            P3 p = at;
            for (int k = 0; k < dim; ++k) p[k] += within(-15, 15);
            return p;
        };
        // Adds a point to both the words and the chain, so that the oracle follows the same
        // geometry as the stream. In 2D just x and y become words, while the chain keeps z = 0.
        auto put = [&](Member& m, const P3& p) {
            for (int k = 0; k < dim; ++k) m.values.push_back(p[k]);
            m.chain.push_back(p);
        };
        for (int32_t i = 0; i < members; ++i) {
            Member m;
            const double pick = unit(random);
            // In 2D a quarter of the members are two-point ones, half are longer polylines and a
            // quarter arcs. In 3D the split is half and half, with no arcs.
            if (pick < 0.25 || (pick < 0.5 && dim == 3)) {
                // A segment, or (one time in two) a polyline of two points.
                m.code = (unit(random) < 0.5 ? 5 : 6) + code2;
                // Set for both codes, since a two-point polyline measures plainly just as a
                // segment does. The other members keep the default false and are expected to give
                // squares.
                m.plain = true;
                put(m, at);
                at = step();
                put(m, at);
            } else if (pick < 0.75 || dim == 3) {
                m.code = 6 + code2;
                put(m, at);
                // Two to four further points make three to five in all, so this branch never
                // yields a two-point polyline with its plain measure.
                const int32_t more = 2 + static_cast<int32_t>(unit(random) * 3);
                for (int32_t k = 0; k < more; ++k) {
                    at = step();
                    put(m, at);
                }
            } else {
                // A 2D arc from here, either way round, followed in fine chords.
                m.code = 10011;
                // The sweep stays below a full turn of about 6.28, so the arc's two ends remain
                // distinct.
                const double r = within(2, 15), a0 = within(-pi, pi), sweep = within(0.3, 5.5);
                const double turn = unit(random) < 0.5 ? 1.0 : -1.0;
                // The centre is placed so that `at` lies on the circle at angle a0; the arc thus
                // continues the chain without a gap.
                const P3 centre{at[0] - r * std::cos(a0), at[1] - r * std::sin(a0), 0};
                const double a1 = a0 + turn * sweep;
                const P3 end{centre[0] + r * std::cos(a1), centre[1] + r * std::sin(a1), 0};
                // The direction is carried by the sign of the radius: positive for
                // counter-clockwise, negative for clockwise.
                m.values = {at[0], at[1], end[0], end[1], centre[0], centre[1], turn * r, 0.01};
                // The chords must stay well within the 1e-5 tolerance used below. At worst, with
                // radius 15 and sweep 5.5, one chord spans 0.001375 radians and departs from the
                // arc by about 15 * 0.001375^2 / 8, or 3.5e-6.
                for (int32_t k = 0; k <= 4000; ++k) {
                    const double a = a0 + turn * sweep * k / 4000;
                    m.chain.push_back({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a), 0});
                }
                at = end;
            }
            list.push_back(m);
        }
        StreamBuilder b;
        b.open(22 + code2);
        // Offsets count from zero and the composite's header is word 0. Each member takes its
        // values plus one header word, so a 2D segment at offset 1 puts the next member at offset
        // 6.
        int32_t offset = 1;
        for (Member& m : list) {
            m.offset = offset;
            offset += static_cast<int32_t>(m.values.size()) + 1;
            b.record(m.code, m.values);
        }
        const Elem composite = b.close().build();

        for (int32_t q = 0; q < 3; ++q) {
            const P3 query{within(-40, 40), within(-40, 40), dim == 3 ? within(-40, 40) : 0.0};
            SCOPED_TRACE(testing::Message() << "composite " << c << " of " << members << " in " << dim << "D, query "
                                            << query[0] << ", " << query[1] << ", " << query[2]);
            double oracle = std::numeric_limits<double>::infinity();
            for (const Member& m : list) oracle = std::min(oracle, m.distanceTo(query));
            const Near n = nearest(composite, query[0], query[1], query[2]);
            // Stops here when nothing was found, because the point and measure checked next would
            // mean nothing.
            ASSERT_NE(n.kind, 0);
            const P3 got{n.point[0], n.point[1], n.point[2]};
            const double d = dist(got, query);
            EXPECT_NEAR(d, oracle, 1e-5);
            // Offsets count from zero and the element from one, hence the + 1. A tie at a joint
            // may name either neighbour, so the checks that follow use the member actually named
            // rather than the one the oracle found nearest.
            const auto member =
                std::find_if(list.begin(), list.end(), [&](const Member& m) { return m.offset + 1 == n.element; });
            ASSERT_NE(member, list.end()) << "element " << n.element << " starts no member";
            EXPECT_LT(member->distanceTo(got), 1e-5) << "the point lies off the member named";
            // The tolerance grows with d * d because an error in the distance is magnified when it
            // is squared.
            EXPECT_NEAR(n.measure, member->plain ? d : d * d, 1e-6 * (1 + d * d));
        }
    }
}

// Circles and arcs measure by the square, so 10 away gives 100. A centre or a point on the axis is
// equally far from the whole circle and gives kind 0.
TEST_F(Curves, NearestPointsOfCirclesAndArcs)
{
    const Elem circle = StreamBuilder().circle(10, 0, 0, 0, 10).build();
    Near n = nearest(circle, 20, 0);
    EXPECT_EQ(n.kind, 1);
    EXPECT_EQ(n.vertex, 2);
    EXPECT_NEAR(n.measure, 100, 1e-9);
    n = nearest(circle, 0, 20);
    EXPECT_EQ(n.kind, 3);
    EXPECT_NEAR(n.point[1], 10, 1e-12);
    EXPECT_EQ(nearest(circle, 0, 0).kind, 0);  // the centre: no result

    // A quarter arc from (10, 0) to (0, 10); (-10, -10) is as far from both.
    const Elem arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    n = nearest(arc, -10, -10);
    EXPECT_EQ(n.kind, 2);
    EXPECT_DOUBLE_EQ(n.point[0], 0);
    EXPECT_DOUBLE_EQ(n.point[1], 10);
    // The direction from the centre to (10, -5) falls outside the quarter sweep, so an end is
    // nearest: (10, 0) at distance 5.
    n = nearest(arc, 10, -5);
    EXPECT_EQ(n.kind, 1);
    n = nearest(arc, 20, 20);
    EXPECT_EQ(n.kind, 3);
    EXPECT_NEAR(n.point[0], std::sqrt(50.0), 1e-12);

    // 3D: a point off the arc's axis lands on the circle; on the axis, none.
    const Elem arc3 = StreamBuilder().arc({10, 0, 5}, {0, 10, 5}, {0, 0, 5}, 10, {0, 0, 1}).build();
    // The height above the arc's plane plays no part in where the point lands: (20, 20, 40) goes
    // to z = 5, at 45 degrees on the quarter arc.
    n = nearest(arc3, 20, 20, 40);
    EXPECT_EQ(n.kind, 3);
    EXPECT_NEAR(n.point[2], 5, 1e-12);
    EXPECT_EQ(nearest(arc3, 0, 0, 40).kind, 0);
}

TEST_F(Curves, ABezierIsReadFromACopy)
{
    Elem bez = StreamBuilder().bez(10016, {0, 0, 10, 20, 20, 20, 30, 0}, 0.8).build();
    const Near n = nearest(bez, 40, -5);
    EXPECT_EQ(n.kind, 2);
    // With a header, the 0.8 and eight coordinates the element has 10 words, so this gives 9, the
    // one-based position of the last point's x.
    EXPECT_EQ(n.vertex, static_cast<int32_t>(bez.size()) - 1 + 2 - 2);  // the last control point
    EXPECT_NEAR(n.point[0], 30, 1e-9);
    // The caller's 0.8 must still be there after the search.
    EXPECT_EQ(bez[1], 0.8);
    // For a point inside the curve the vertex is 2, the first word after the header, and not a
    // control point.
    EXPECT_EQ(nearest(bez, 15, 30).vertex, 2);
}

TEST_F(Curves, DamagedCountsGiveNoResult)
{
    // A single point makes no segment, so the polyline has nothing to measure against.
    Elem shortPoly = StreamBuilder().poly(10006, {0, 0}).build();
    EXPECT_EQ(nearest(shortPoly, 1, 1).kind, 0);
    const Elem other = StreamBuilder().poly(10026, {0, 0, 1, 1}).build();
    EXPECT_EQ(nearest(other, 1, 1).kind, 0);
    // A composite whose sub-element claims more words than it holds.
    Elem composite = StreamBuilder().group(10022, [](StreamBuilder& b) { b.seg(0, 0, 10, 0); }).build();
    const int32_t header[2] = {10005, 400};
    // A header is two 32-bit integers, the code and a word count, packed into one double, so it is
    // written with memcpy. The code stays that of a 2D segment; just the count becomes 400, far
    // past the end of the composite.
    std::memcpy(&composite[1], header, 8);
    EXPECT_EQ(nearest(composite, 1, 1).kind, 0);
}

// The offset here counts words from zero, unlike the one-based vertex from the nearest-point call.
// Length starts at -1, so a length of 0 on failure has to come from the call itself.
double lengthAt(const Elem& e, int32_t offset, double x, double y, int32_t* status)
{
    double length = -1;
    const double p[3] = {x, y, 0};
    *status = b0gsll(e.data(), offset, p, &length);
    return length;
}

// In the square the vertices are at words 1, 3, 5 and 7. Offset 5 at (4, 3) gives 4 + 3 = 7;
// offset 7 at (0, 1.5) adds the third side and half the closing one, 4 + 3 + 4 + 1.5 = 12.5.
// Offset 4 falls on a y and gives status 2.
TEST_F(Curves, LengthsAlongCurves)
{
    const double pi = std::acos(-1.0);
    const Elem square = StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 3, 0, 3}).build();
    const Elem composite = StreamBuilder()
                               .group(10022, [](StreamBuilder& b) {
                                   // The arc runs a quarter turn of radius 2, so it adds pi to the
                                   // segment's 4. Its header is word 6 and its first x word 7, the
                                   // offset used in the case below.
                                   b.seg(0, 0, 4, 0).arc(4, 0, 6, 2, 4, 2, 2);
                               })
                               .build();
    const Elem withCircle = StreamBuilder()
                                .group(10022, [](StreamBuilder& b) {
                                    b.circle(10, 0, 0, 0, 10).seg(10, 0, 20, 0);
                                })
                                .build();
    struct Case {
        const char* what;
        Elem curve;
        int32_t offset;
        double x, y;
        int32_t status;
        double length;
    } cases[] = {
        {"quarter turn counter-clockwise", StreamBuilder().circle(10, 0, 0, 0, 10).build(), 0, 0, 10, 0, 5 * pi},
        {"quarter turn clockwise", StreamBuilder().circle(10, 0, 0, 0, -10).build(), 0, 0, -10, 0, 5 * pi},
        {"the start", StreamBuilder().circle(10, 0, 0, 0, 10).build(), 0, 10, 0, 0, 0},
        {"a vertex", square, 5, 4, 3, 0, 7},
        {"the closing segment", square, 7, 0, 1.5, 0, 12.5},
        {"an offset naming no vertex", square, 4, 4, 3, 2, 0},
        {"the arc's end in a composite", composite, 7, 6, 2, 0, 4 + pi},
        {"a circle before the point", withCircle, 9, 15, 0, 1, 0},
        {"beyond the composite", composite, 99, 6, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t status = -1;
        const double length = lengthAt(c.curve, c.offset, c.x, c.y, &status);
        EXPECT_EQ(status, c.status);
        // The status is expected twice, as the return value and in the global azerr, on success as
        // well as on failure.
        EXPECT_EQ(azerr, c.status);
        EXPECT_NEAR(length, c.length, 1e-9);
    }
}

TEST_F(Curves, LengthsAlongBezierCurves)
{
    // Straight control points: the curve is the segment (0, 0)-(30, 0).
    const Elem open = StreamBuilder().bez(10016, {0, 0, 10, 0, 20, 0, 30, 0}).build();
    int32_t status = -1;
    EXPECT_NEAR(lengthAt(open, 0, 15, 0, &status), 15, 1e-9);
    EXPECT_EQ(status, 0);
    // (15, 5) lies 5 off the curve; a point that is not on the Bezier gives status 5 rather than
    // the length to its nearest point.
    lengthAt(open, 0, 15, 5, &status);
    EXPECT_EQ(status, 5);
}

}  // namespace curve_test

namespace curve_test {

std::vector<double> boxesOf(const Elem& e, int32_t max, int32_t* count)
{
    // Room for at least one box is kept even when max is zero or negative, while the call still
    // gets max unchanged. A box is six doubles, the three minima followed by the three maxima.
    std::vector<double> boxes(6 * static_cast<size_t>(std::max(max, 1)), -7.0);
    b0glbx(e.data(), boxes.data(), max, count);
    // Cut to the boxes reported, so the result is empty when the count is 0 and must not be
    // indexed then.
    boxes.resize(6 * static_cast<size_t>(*count));
    return boxes;
}

TEST_F(Curves, PieceBoxesOfPolylinesAndComposites)
{
    double eps = 0;
    // The expected boxes are widened by this tolerance on x and y, so it is read at run time
    // instead of being written into the test.
    m_a6z7eg(&eps);
    int32_t n = -1;
    const Elem open = StreamBuilder().poly(10006, {0, 0, 4, 0, 4, 3, 0, 3, 0, 1}).build();
    std::vector<double> b = boxesOf(open, 10, &n);
    EXPECT_EQ(n, 4);
    EXPECT_DOUBLE_EQ(b[0], -eps);
    EXPECT_DOUBLE_EQ(b[3], 4 + eps);
    EXPECT_EQ(b[2], 0.0);  // 2D: the third axis is [0, 0]
    EXPECT_EQ(b[5], 0.0);
    // The same five points give four segments when open and five when closed, as the closing one
    // gets its own box. A limit of 4 then yields no boxes at all, not the first four.
    const Elem closed = StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 3, 0, 3, 0, 1}).build();
    boxesOf(closed, 10, &n);
    EXPECT_EQ(n, 5);
    boxesOf(closed, 4, &n);  // more segments than wanted: none
    EXPECT_EQ(n, 0);
    boxesOf(closed, -1, &n);
    EXPECT_EQ(n, 0);

    const Elem composite = StreamBuilder()
                               .group(10022, [](StreamBuilder& s) {
                                   s.seg(0, 0, 4, 0).arc(4, 0, 6, 2, 4, 2, 2);
                               })
                               .build();
    b = boxesOf(composite, 10, &n);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(b[6 + 3], 6, 1e-9);  // the arc's box reaches x = 6
    boxesOf(composite, 1, &n);
    EXPECT_EQ(n, 0);
    const Elem straightBezier = StreamBuilder().bez(10016, {0, 0, 10, 0, 20, 0, 30, 0}).build();
    boxesOf(straightBezier, 100000, &n);
    EXPECT_GT(n, 0);
}

}  // namespace curve_test

namespace curve_test {

// A recording double of the crossing computation: each call is kept, and a
// call whose second element is the third piece of interest reports one
// crossing at word offset 2 of its first element.
struct Call {
    // The keys and modes are those the crossing code passed for one pair of pieces; the element
    // pointers are kept as addresses, not as copies of the words.
    int32_t key1, key2, mode1, mode2;
    const double* e1;
    const double* e2;
};
std::vector<Call> gCalls;
// Pieces are matched by address, so a report depends on the crossing code handing on pointers into
// the composite's own words. Null means that no call reports a crossing.
const double* gReportOn = nullptr;

class MemberCrossings : public Curves {
protected:
    void SetUp() override
    {
        // The curve set-up runs first, then the recorded calls and the reporting address are
        // cleared, since both are globals that outlive a single test.
        Curves::SetUp();
        gCalls.clear();
        gReportOn = nullptr;
        kv::shape::ShapeCrossingHooks s{};
        // The lambda captures nothing and so keeps its record in the namespace's globals.
        s.b0gcrs = [](int32_t, const double*, int32_t key1, const double* e1, const double*, int32_t, int32_t key2,
                      const double* e2, const double*, int32_t, double* points, int32_t* records, int32_t capacity,
                      int32_t* count, int32_t mode1, int32_t mode2) {
            gCalls.push_back({key1, key2, mode1, mode2, e1, e2});
            *count = 0;
            // The piece may be on either side of the pair. The record carries the key of the side
            // that matched, and nothing is written when the caller has no room.
            if (gReportOn && (e1 == gReportOn || e2 == gReportOn) && capacity > 0) {
                points[0] = points[1] = 1.0;
                records[0] = e1 == gReportOn ? key1 : key2;
                records[1] = 2;
                *count = 1;
            }
        };
        kv::shape::setCrossingHooks(&s);
    }
};

// Boxes this large overlap one another, so no pair is dropped for its box and the number of calls
// depends on the pieces alone.
std::vector<double> wideBoxes(int32_t n)
{
    std::vector<double> b;
    for (int32_t i = 0; i < n; ++i) b.insert(b.end(), {-1e6, -1e6, -1e6, 1e6, 1e6, 1e6});
    return b;
}

TEST_F(MemberCrossings, AClosedCompositeMeetsItselfPieceByPiece)
{
    // Four segments of a square: neighbours (the first and last too) go
    // with end modes (2, 2), the two opposite pairs with (1, 1).
    const Elem square = StreamBuilder()
                            .group(10023, [](StreamBuilder& s) {
                                s.seg(0, 0, 4, 0).seg(4, 0, 4, 4).seg(4, 4, 0, 4).seg(0, 4, 0, 0);
                            })
                            .build();
    const std::vector<double> boxes = wideBoxes(4);
    const Elem placeholder = StreamBuilder().element(0, std::vector<StreamBuilder::Word>{}).build();
    double points[16];
    int32_t pairs[16], count = -1;
    const double rect[6] = {-10, -10, -10, 10, 10, 10};
    gReportOn = square.data() + 11;  // the third segment
    // A second key of 0, the empty placeholder and no boxes ask for the composite against itself.
    // Four pieces make 4 * 3 / 2 = 6 pairs, and the second side goes out under key 7 + 1 = 8.
    b0gcrc(1, rect, 7, square.data(), boxes.data(), 4, 0, placeholder.data(), nullptr, 0, points, pairs, 8, &count);
    ASSERT_EQ(gCalls.size(), 6u);
    int32_t far = 0, near = 0;
    for (const Call& c : gCalls) {
        EXPECT_EQ(c.key1, 7);
        EXPECT_EQ(c.key2, 8);
        EXPECT_EQ(c.mode1, c.mode2);
        (c.mode1 == 1 ? far : near) += 1;
    }
    EXPECT_EQ(far, 2);
    EXPECT_EQ(near, 4);
    // Each crossing on the third segment comes back as A's, counted from the
    // composite's header: the segment's offset 11 plus 2.
    ASSERT_GT(count, 0);
    // The double may have recorded key 7 or 8, depending on the side the third segment was on;
    // both must come back as 7.
    for (int32_t k = 0; k < count; ++k) {
        EXPECT_EQ(pairs[2 * k], 7);
        EXPECT_EQ(pairs[2 * k + 1], 13);
    }
}

TEST_F(MemberCrossings, PiecesWhoseBoxesMissAreNotHandedOn)
{
    const Elem left = StreamBuilder()
                          .group(10022, [](StreamBuilder& s) { s.seg(0, 0, 1, 0).seg(1, 0, 1, 1); })
                          .build();
    const Elem right = StreamBuilder()
                           .group(10022, [](StreamBuilder& s) { s.seg(10, 0, 11, 0).seg(11, 0, 11, 1); })
                           .build();
    const std::vector<double> boxesL = {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0};
    // The left boxes end at x = 1 and the right ones begin at x = 10, so none of the four pairs
    // can meet.
    const std::vector<double> boxesR = {10, 0, 0, 11, 0, 0, 11, 0, 0, 11, 1, 0};
    double points[8];
    int32_t pairs[8], count = -1;
    const double rect[6] = {-100, -100, -100, 100, 100, 100};
    b0gcrc(1, rect, 3, left.data(), boxesL.data(), 2, 4, right.data(), boxesR.data(), 2, points, pairs, 4, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(gCalls.empty());
    // A plain element against a composite: one call per piece, modes (0, 1).
    const Elem plain = StreamBuilder().seg(0, 0, 20, 1).build();
    const std::vector<double> boxP = {0, 0, 0, 20, 1, 0};
    b0gcrc(1, rect, 5, plain.data(), boxP.data(), 1, 4, right.data(), boxesR.data(), 2, points, pairs, 4, &count);
    // Two calls in total: the composite pair above left the list empty, and the plain element's
    // box spans x from 0 to 20, which overlaps both right-hand pieces.
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].mode1, 0);
    EXPECT_EQ(gCalls[0].mode2, 1);
}

}  // namespace curve_test
