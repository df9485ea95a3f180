// Union, difference and intersection of loop sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/eps.h"
#include "../support/workmem.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_loopbool_llop_test {

namespace {

using a6test::EpsScope;
using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Doubles = std::vector<double>;

class LoopBool : public WorkMemory {};

Doubles square(double x0, double y0, double x1, double y1)
{
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// Shoelace over the points as given (a closing copy adds nothing).
double shoelace(const double* p, size_t n)
{
    double a = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        a += p[2 * k] * p[2 * j + 1] - p[2 * j] * p[2 * k + 1];
    }
    return a / 2;
}
double shoelace(const Doubles& p) { return shoelace(p.data(), p.size() / 2); }

struct Result {
    int32_t status = -1;
    int32_t words = -1;
    int32_t state = -1;
    std::vector<Doubles> loops;
    double area() const
    {
        double a = 0;
        for (const auto& l : loops) a += shoelace(l);
        return a;
    }
};

Result run(int32_t op, const std::vector<Doubles>& a, const std::vector<Doubles>& b,
           bool variant = false, int32_t capacity = 4000)
{
    std::vector<const double*> pa, pb;
    std::vector<int32_t> ca, cb;
    for (const auto& l : a) pa.push_back(l.data()), ca.push_back(static_cast<int32_t>(l.size() / 2));
    for (const auto& l : b) pb.push_back(l.data()), cb.push_back(static_cast<int32_t>(l.size() / 2));
    std::vector<uint64_t> out(capacity + 1);
    Result r;
    if (variant)
        r.status = m_a6llop0(op, pa.data(), ca.data(), static_cast<int32_t>(a.size()), pb.data(),
                             cb.data(), static_cast<int32_t>(b.size()), out.data(), capacity,
                             &r.words, &r.state);
    else
        r.status = m_a6llop(op, pa.data(), ca.data(), static_cast<int32_t>(a.size()), pb.data(),
                            cb.data(), static_cast<int32_t>(b.size()), out.data(), capacity,
                            &r.words);
    if (r.status != 0 && r.status != 2) return r;
    for (int32_t w = 0; w < r.words;) {
        EXPECT_EQ(static_cast<int32_t>(out[w] & 0xffffffff), 10008);
        const int32_t c = static_cast<int32_t>(out[w] >> 32);
        Doubles d(c);
        std::memcpy(d.data(), out.data() + w + 1, sizeof(double) * c);
        r.loops.push_back(d);
        w += 1 + c;
    }
    return r;
}

TEST_F(LoopBool, SmallFixtures)
{
    struct Case {
        const char* name;
        int32_t op;
        std::vector<Doubles> a, b;
        int32_t status;
        std::vector<size_t> points;  // per result loop
        double area;
    };
    const Doubles unit = square(0, 0, 1, 1), right = square(1, 0, 2, 1);
    const Doubles big = square(0, 0, 10, 10), small = square(4, 4, 6, 6);
    const Case cases[] = {
        // The ends of the former common edge stay on the long sides.
        {"adjacent: union", 1, {unit}, {right}, 0, {7}, 2},
        {"adjacent: difference", 2, {unit}, {right}, 0, {5}, 1},
        {"adjacent: intersection", 3, {unit}, {right}, 0, {}, 0},
        {"nested: union", 1, {big}, {small}, 0, {5}, 100},
        // One loop with a bridge: 4 + 4 + 2 points.
        {"nested: difference", 2, {big}, {small}, 0, {10}, 96},
        {"nested: intersection", 3, {big}, {small}, 0, {5}, 4},
        {"nested the other way: difference", 2, {small}, {big}, 0, {}, 0},
        {"overlapping: union", 1, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)}, 0, {9}, 7},
        {"overlapping: difference", 2, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)}, 0, {7}, 3},
        {"overlapping: intersection", 3, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)}, 0, {5}, 1},
        {"apart: union", 1, {unit}, {square(5, 5, 6, 6)}, 0, {4, 4}, 2},
        {"apart: difference", 2, {unit}, {square(5, 5, 6, 6)}, 2, {4}, 1},
        {"apart: intersection", 3, {unit}, {square(5, 5, 6, 6)}, 0, {}, 0},
        // A set is the union of its loops: two overlapping loops in set 1.
        {"set union against a hole punch", 2, {square(0, 0, 4, 2), square(2, 0, 6, 2)},
         {square(1, 0.5, 5, 1.5)}, 0, {}, 12 - 4},
        // A set-1 loop whose box meets no set-2 loop is copied as it is, so
        // the part it shares with another set-1 loop is covered twice: 4 +
        // (4 - 0.25), where the union of set 1 minus set 2 is 5.75.
        {"set 1 overlapping itself: difference", 2, {square(0, 0, 2, 2), square(1, 0, 3, 2)},
         {square(-1, -1, 0.5, 0.5)}, 0, {4, 7}, 7.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        azerr = 0;
        const Result r = run(c.op, c.a, c.b);
        ASSERT_EQ(r.status, c.status);
        if (!c.points.empty()) {
            ASSERT_EQ(r.loops.size(), c.points.size());
            for (size_t k = 0; k < c.points.size(); ++k) EXPECT_EQ(r.loops[k].size() / 2, c.points[k]);
        }
        EXPECT_NEAR(r.area(), c.area, 1e-9);
        if (c.area == 0) {
            EXPECT_EQ(r.words, 0);
        }
        for (const auto& l : r.loops) EXPECT_GT(shoelace(l), 0);  // outer loops counter-clockwise
    }
}

TEST_F(LoopBool, VariantLooksAtEdgesAndContainment)
{
    const Doubles big = square(0, 0, 10, 10), small = square(4, 4, 6, 6);
    struct Case {
        const char* name;
        int32_t op;
        std::vector<Doubles> a, b;
        int32_t state;
        double area;
    };
    const Case cases[] = {
        {"apart: union", 1, {square(0, 0, 1, 1)}, {square(5, 5, 6, 6)}, 2, 0},
        {"apart: difference", 2, {square(0, 0, 1, 1)}, {square(5, 5, 6, 6)}, 2, 0},
        {"apart: intersection", 3, {square(0, 0, 1, 1)}, {square(5, 5, 6, 6)}, 2, 0},
        // Boxes overlap, edges do not meet: one lies inside the other.
        {"inside: union", 1, {big}, {small}, 0, 100},
        {"inside: difference", 2, {big}, {small}, 0, 96},
        {"inside: intersection", 3, {big}, {small}, 0, 4},
        {"inside reversed: difference", 2, {small}, {big}, 0, 0},
        // Boxes overlap, shapes do not.
        {"triangles: union", 1, {{0, 0, 4, 0, 0, 4}}, {{4, 4, 1, 4, 4, 1}}, 2, 0},
        // Untouched loops are copied: union keeps both sets' strays.
        {"stray loops: union", 1, {square(0, 0, 2, 2), square(20, 0, 21, 1)},
         {square(1, 1, 3, 3), square(30, 0, 31, 1)}, 0, 9},
        {"stray loops: difference", 2, {square(0, 0, 2, 2), square(20, 0, 21, 1)},
         {square(1, 1, 3, 3), square(30, 0, 31, 1)}, 0, 4},
        {"stray loops: intersection", 3, {square(0, 0, 2, 2), square(20, 0, 21, 1)},
         {square(1, 1, 3, 3), square(30, 0, 31, 1)}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.op, c.a, c.b, true);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.state, c.state);
        EXPECT_NEAR(r.area(), c.area, 1e-9);
        if (c.state == 2) {
            EXPECT_EQ(r.words, 0);
        }
    }
}

TEST_F(LoopBool, FullOutputAndTolerance)
{
    EpsScope scope(1e-5);
    double before = 0, after = 0;
    m_a6z7eg(&before);
    // The faces are written before the clean-up: two records of 5 points
    // (22 words) must fit, though the union is one record of 15.
    const Result fits = run(1, {square(0, 0, 1, 1)}, {square(1, 0, 2, 1)}, false, 22);
    EXPECT_EQ(fits.status, 0);
    EXPECT_EQ(fits.words, 15);
    azerr = 0;
    const Result full = run(1, {square(0, 0, 1, 1)}, {square(1, 0, 2, 1)}, false, 21);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(azerr, 1);
    m_a6z7eg(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(run(2, {square(0, 0, 10, 10)}, {square(4, 4, 6, 6)}, false, 10).status, 1);

    // A caller's eps of 0: the operation still finds its test points.
    m_a6z7es(0);
    const Result r = run(2, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)});
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.area(), 3, 1e-12);
    m_a6z7eg(&after);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(run(7, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)}).status, 6);
}

TEST_F(LoopBool, NoWorkMemory)
{
    ExhaustedWords hold;
    EXPECT_EQ(run(1, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)}).status, 10);
}

struct Lists {
    int32_t status = -1;
    std::vector<Doubles> loops;
};

Lists oneOnOne(int32_t (*fn)(const double*, int32_t, const double*, int32_t, double*, int32_t,
                             int32_t*, int32_t, int32_t*),
               const Doubles& a, const Doubles& b, int32_t loopCapacity = 10)
{
    Doubles out(400);
    int32_t counts[10], loops = 0;
    Lists r;
    r.status = fn(a.data(), static_cast<int32_t>(a.size() / 2), b.data(),
                  static_cast<int32_t>(b.size() / 2), out.data(), 200, counts, loopCapacity, &loops);
    int32_t at = 0;
    if (r.status == 0 || r.status == 2)
        for (int32_t i = 0; i < loops; ++i) {
            r.loops.emplace_back(out.begin() + 2 * at, out.begin() + 2 * (at + counts[i]));
            at += counts[i];
        }
    return r;
}

TEST_F(LoopBool, OneLoopAgainstOne)
{
    const Doubles a = square(0, 0, 2, 2), b = square(1, 1, 3, 3);
    const Doubles bClockwise = {1, 1, 1, 3, 3, 3, 3, 1};
    struct Case {
        const char* name;
        decltype(&m_a6ladd) fn;
        Doubles a, b;
        int32_t status;
        double area;
    };
    const Case cases[] = {
        {"union", m_a6ladd, a, b, 0, 7},
        {"difference", m_a6lsub, a, b, 0, 3},
        {"difference with a clockwise loop", m_a6lsub, a, bClockwise, 0, 3},
        {"intersection", m_a6lprd, a, b, 0, 1},
        {"difference of boxes apart", m_a6lsub, a, square(5, 5, 6, 6), 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Lists r = oneOnOne(c.fn, c.a, c.b);
        ASSERT_EQ(r.status, c.status);
        double sum = 0;
        for (const auto& l : r.loops) sum += shoelace(l);
        EXPECT_NEAR(sum, c.area, 1e-12);
    }
    // Two separate loops from a union with room for one.
    azerr = 0;
    EXPECT_EQ(oneOnOne(m_a6ladd, {0, 0, 4, 0, 0, 4}, {4, 4, 1, 4, 4, 1}, 1).status, 1);
    EXPECT_EQ(oneOnOne(m_a6ladd, {0, 0, 4, 0, 0, 4}, {4, 4, 1, 4, 4, 1}, 2).status, 0);
    // A full stream comes back as 1000 + 1.
    Doubles out(10);
    int32_t counts[2], loops = 0;
    EXPECT_EQ(m_a6ladd(a.data(), 4, b.data(), 4, out.data(), 5, counts, 2, &loops), 1001);
}

// Shapes that once failed a whole operation at the default eps; the areas
// are those of an independent clipper on the same coordinates.
TEST_F(LoopBool, NarrowTouchingAndSliverShapes)
{
    // a1 has a neck 1.6 eps wide: its face's own clockwise copy must not be
    // taken for its hole. Only the boxes of a2 and b1 meet.
    const Doubles a1 = {-2.0452, -8.2454, -0.8462, -8.3339, -1.8101, -11.1870,
                        -0.5236, -8.9092, 1.8233,  -8.6729, 2.9456,  -8.6073};
    const Doubles a2 = {-0.2220, 5.5232, -0.2159, 6.7177, -1.1399, 2.2358,
                        -1.0412, 1.9926, -1.5108, -0.9754, 3.4847, 0.3612};
    const Doubles b1 = {-2.3549, -2.0660, -1.9515, -1.7266, -1.6525, 0.4958,
                        -4.6430, 1.0941,  -3.3965, -3.3281, -1.2872, -5.2677};
    // The union's hole touches its outline at (-7, 3), the hole's leftmost
    // point, where no outline edge passes above or below it.
    const Doubles t1 = {3, 3, -7, 3, 4, -2};
    const Doubles t2 = {1, -3, 1, 3, 0, 3, -1, 1, -4, 2, -6, 4, -5, 0,
                        -7, 3, -6, -1, -6, -2, -6, -6, -1, -8, 1, -6};
    // Two wedges of random stars whose edges nearly meet: the arrangement
    // has faces of no area (three points almost on one line).
    const Doubles s1 = {0, 0, -3.9330, 4.6583, -4.9925, 5.9051, -4.5618, 5.3868};
    const Doubles s2 = {1, 0.5, -5.9916, 6.8059, -4.9462, 5.8552, -5.4566, 6.3025};
    struct Case {
        const char* name;
        int32_t op;
        std::vector<Doubles> a, b;
        double eps;
        std::vector<size_t> points;  // per result loop, in ascending order
        double area, tol;
    };
    const Case cases[] = {
        {"neck: union", 1, {a1, a2}, {b1}, 1e-3, {7, 7, 7}, 28.170740, 1e-6},
        {"neck: difference", 2, {a1, a2}, {b1}, 1e-3, {6, 7}, 18.301665, 1e-6},
        {"neck: intersection", 3, {a1, a2}, {b1}, 1e-3, {}, 0, 0},
        // One loop through the touching point twice: the 13 outline points
        // (the ends of cut edges stay on them) and the 3 of the hole,
        // joined where they touch without a bridge edge.
        {"touching hole: union", 1, {t1}, {t2}, 1e-3, {16}, 81.355186, 1e-6},
        {"touching hole: union, small eps", 1, {t1}, {t2}, 1e-8, {16}, 81.355186, 1e-6},
        // Snapping within eps moves these areas by up to a few eps times
        // the length of the edges that nearly meet (s2's spike, 1.4 long,
        // thinner than 5 eps, is taken for a line).
        {"sliver: union", 1, {s1}, {s2}, 1e-3, {}, 0.102128528, 0.005},
        {"sliver: difference", 2, {s1}, {s2}, 1e-3, {}, 0.037985989, 0.005},
        {"sliver: intersection", 3, {s1}, {s2}, 1e-3, {}, 0.000059326, 0.005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EpsScope scope(c.eps);
        const Result r = run(c.op, c.a, c.b);
        EXPECT_EQ(r.status, 0);
        if (r.status != 0) continue;
        EXPECT_NEAR(r.area(), c.area, c.tol);
        for (const auto& l : r.loops) EXPECT_GT(std::fabs(shoelace(l)), 1e-6);  // no empty faces
        if (!c.points.empty() || c.area == 0) {
            std::vector<size_t> points;
            for (const auto& l : r.loops) points.push_back(l.size() / 2);
            std::sort(points.begin(), points.end());
            EXPECT_EQ(points, c.points);
        }
    }
    // The one-loop form of the touching union, 1014 once.
    const Lists joined = oneOnOne(m_a6ladd, t1, t2);
    ASSERT_EQ(joined.status, 0);
    ASSERT_EQ(joined.loops.size(), 1u);
    EXPECT_EQ(joined.loops[0].size() / 2, 16u);
}

// A capacity larger than the whole work stack: the clean-up takes room for
// what the faces hold, not for the capacity.
TEST_F(LoopBool, CapacityBeyondWorkMemory)
{
    const int32_t capacity = 21000000;
    const auto out = std::make_unique_for_overwrite<uint64_t[]>(capacity);  // left untouched
    const Doubles a = square(0, 0, 1, 1), b = square(1, 0, 2, 1);
    const double* pa = a.data();
    const double* pb = b.data();
    const int32_t n = 4;
    int32_t words = 0;
    ASSERT_EQ(m_a6llop(1, &pa, &n, 1, &pb, &n, 1, out.get(), capacity, &words), 0);
    EXPECT_EQ(words, 15);  // one loop of 6 points and its closing copy
}

TEST_F(LoopBool, TestSwitchChangesNothing)
{
    const Result off = run(1, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)});
    m_a6lloptestGo();
    const Result on = run(1, {square(0, 0, 2, 2)}, {square(1, 1, 3, 3)});
    m_a6lloptestStop();
    EXPECT_EQ(on.loops, off.loops);
}

// A random star-shaped (so simple) polygon about a centre, counter-clockwise.
Doubles randomStar(std::mt19937& rng, double cx, double cy, int n)
{
    // Jittered even steps keep every gap below half a turn, so the centre
    // sees every edge from its left.
    const double step = 2 * M_PI / n;
    std::uniform_real_distribution<double> jitter(0, 0.9 * step), radius(1, 4);
    Doubles p;
    for (int k = 0; k < n; ++k) {
        const double a = k * step + jitter(rng);
        const double r = radius(rng);
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

TEST_F(LoopBool, RandomPolygonsKeepTheAreaIdentity)
{
    // Ends within eps snap together, which moves areas by about eps times
    // the perimeter: a small eps keeps the identity tight.
    EpsScope scope(1e-8);
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> offset(-3, 3);
    std::uniform_int_distribution<int> corners(4, 14);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const Doubles a = randomStar(rng, 0, 0, corners(rng));
        const Doubles b = randomStar(rng, offset(rng), offset(rng), corners(rng));
        const double areaA = shoelace(a), areaB = shoelace(b);
        const Result u = run(1, {a}, {b}), d = run(2, {a}, {b}), i = run(3, {a}, {b});
        ASSERT_TRUE(u.status == 0) << u.status;
        ASSERT_TRUE(d.status == 0 || d.status == 2) << d.status;
        ASSERT_TRUE(i.status == 0) << i.status;
        const double tol = 1e-6 * (areaA + areaB);
        EXPECT_NEAR(u.area() + i.area(), areaA + areaB, tol);
        EXPECT_NEAR(d.area() + i.area(), areaA, tol);
        EXPECT_GE(u.area(), std::max(areaA, areaB) - tol);
        EXPECT_LE(i.area(), std::min(areaA, areaB) + tol);
    }
}

TEST_F(LoopBool, RandomSetsOfSeveralLoops)
{
    // Set 1: two stars far enough apart not to meet and a loop far away
    // that bypasses the arrangement; set 2: one star between the two.
    EpsScope scope(1e-8);
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> corners(4, 12);
    std::uniform_real_distribution<double> shift(-1, 1);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Doubles> a = {randomStar(rng, 0, 0, corners(rng)),
                                        randomStar(rng, 9, 0, corners(rng)), square(100, 100, 101, 101)};
        const std::vector<Doubles> b = {randomStar(rng, 4.5 + shift(rng), shift(rng), corners(rng))};
        double areaA = 0;
        for (const auto& l : a) areaA += shoelace(l);
        const double areaB = shoelace(b[0]);
        const double tol = 1e-6 * (areaA + areaB);
        for (bool variant : {false, true}) {
            const Result u = run(1, a, b, variant), d = run(2, a, b, variant), i = run(3, a, b, variant);
            ASSERT_EQ(u.status, 0);
            ASSERT_TRUE(d.status == 0 || d.status == 2);
            ASSERT_EQ(i.status, 0);
            if (variant && u.state == 2) continue;  // nothing met: nothing written
            EXPECT_NEAR(u.area() + i.area(), areaA + areaB, tol) << variant;
            EXPECT_NEAR(d.area() + i.area(), areaA, tol) << variant;
        }
    }
}

}  // namespace

}  // namespace t_loopbool_llop_test
