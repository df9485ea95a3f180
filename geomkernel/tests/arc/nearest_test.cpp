// Arcs: nearest points, common parts of arcs of one circle, mutual cutting
// of point-listed arcs and coincidence classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "../support/workmem.h"
#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwaz/status.h"

namespace t_arc_nearest_test {

namespace {

constexpr double kTol = 1e-9;
const double kR2 = std::sqrt(0.5);

TEST(NearestPoint, CircleAndArc)
{
    double n[2], d2 = 0;
    int32_t code = 9;
    m_a6cdf0((const double[]){0, 0}, (const double[]){0, 0, -2}, n, &d2, &code);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(n[0], 2.0);
    EXPECT_EQ(d2, 4.0);
    m_a6cdf0((const double[]){3, 4}, (const double[]){0, 0, 1}, n, &d2, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(n[0], 0.6, kTol);
    EXPECT_NEAR(d2, 16, kTol);

    struct Case {
        double arc[7];
        double p[2];
        double nx, ny, d2;
        int32_t code;
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0, 1}, {2, 2}, kR2, kR2, (std::sqrt(8.0) - 1) * (std::sqrt(8.0) - 1), 0},
        {{1, 0, 0, 1, 0, 0, 1}, {0, -2}, 1, 0, 5, -1},
        {{1, 0, 0, 1, 0, 0, 1}, {-2, 0.1}, 0, 1, 4 + 0.81, 1},
        {{1, 0, 0, 1, 0, 0, -1}, {0, -2}, 0, -1, 1, 0},
        {{1, 0, 0, 1, 0, 0, 1}, {-1, -1}, 1, 0, 5, -1},        // a tie goes to the first end
        {{0, 1, 1, 0, 0, 0, -1}, {0, -2}, 1, 0, 5, 1},         // clockwise: 1 names the end
        {{1, 0, 0, 1, 0, 0, 1}, {0, 0}, 1, 0, 1, -2},
        {{1, 0, 1, 0, 0, 0, 1}, {0, -3}, 0, -1, 4, 0},          // full circle
    };
    for (const auto& c : cases) {
        m_a6adf0(c.p, c.arc, n, &d2, &code);
        EXPECT_EQ(code, c.code) << c.p[0] << "," << c.p[1];
        EXPECT_NEAR(n[0], c.nx, kTol);
        EXPECT_NEAR(n[1], c.ny, kTol);
        EXPECT_NEAR(d2, c.d2, kTol);
        m_a6adf0(c.p, c.arc, nullptr, nullptr, &code);  // outputs are optional
        double d = 0;
        EXPECT_NEAR(m_a6adf1(c.p, c.arc, n, &d), std::sqrt(c.d2), kTol);
        EXPECT_NEAR(d, std::sqrt(c.d2), kTol);
    }
}

TEST(CommonPart, ArcsOfOneCircle)
{
    const double upper[7] = {1, 0, -1, 0, 0, 0, 1};
    struct Case {
        double b[7];
        int32_t code;
        std::vector<double> result;
    };
    const Case cases[] = {
        {{0, 1, -1, 0, 0, 0, 1}, 3, {0, 1, -1, 0, 0, 0, 1}},
        {{1, 0, 0, -1, 0, 0, -1}, 1, {}},
        {{1, 0, -1, 0, 0, 0, 1}, 5, {1, 0, -1, 0, 0, 0, 1}},
        {{0, 1, 0, -1, 0, 0, 1}, 2, {0, 1, -1, 0, 0, 0, 1}},
        {{0, -1, 0, 1, 0, 0, 1}, 2, {1, 0, 0, 1, 0, 0, 1}},
        {{0, -1, 0, 1, 0, 0, -1}, 2, {0, 1, -1, 0, 0, 0, 1}},  // clockwise B
        {{kR2, -kR2, -kR2, -kR2, 0, 0, 1}, 4, {1, 0, -1, 0, 0, 0, 1}},
        {{kR2, -kR2, -kR2, -kR2, 0, 0, -1}, 0, {}},
        {{-kR2, kR2, kR2, kR2, 0, 0, 1}, 6, {-kR2, kR2, -1, 0, 0, 0, 1, 1, 0, kR2, kR2, 0, 0, 1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        double out[14] = {};
        int32_t code = -9;
        m_a6apra(upper, cases[i].b, out, &code);
        EXPECT_EQ(code, cases[i].code) << "case " << i;
        for (size_t k = 0; k < cases[i].result.size(); ++k)
            EXPECT_NEAR(out[k], cases[i].result[k], kTol) << "case " << i << " value " << k;
    }
}

class PointClasses : public a6test::WorkMemory {};

TEST_F(PointClasses, WithinEpsOfTheFirstMember)
{
    const double pts[6] = {0, 0, 0.0005, 0, 0.0012, 0};
    const double* addr[3] = {pts, pts + 2, pts + 4};
    int32_t classes[3], n = 0;
    m_a6avccp(2, addr, classes, 3, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(classes[0], 0);
    EXPECT_EQ(classes[1], 0);
    EXPECT_EQ(classes[2], 1);
    // Indexed points, 3D: z counts.
    const double coords[12] = {5, 5, 0, 9, 1, 1, 1, 1, 1.0009, 5, 5, 0.002};
    const int32_t offsets[4] = {0, 4, 6, 9};
    int32_t c4[4];
    m_a6avcc(3, coords, offsets, c4, 4, &n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(c4[1], c4[2]);
    EXPECT_NE(c4[0], c4[3]);
    EXPECT_NE(c4[0], c4[1]);
}

TEST_F(PointClasses, QuadraticFallbackWithoutWorkMemory)
{
    const double pts[8] = {0, 0, 0.0005, 0, 0.0012, 0, 0, 0.0002};
    const double* addr[4] = {pts, pts + 2, pts + 4, pts + 6};
    int32_t classes[4], n = 0;
    {
        a6test::ExhaustedWords full;
        m_a6avccp(2, addr, classes, 4, &n);
        const int32_t offsets[4] = {0, 2, 4, 6};
        int32_t again[4], m = 0;
        m_a6avcc(2, pts, offsets, again, 4, &m);
        EXPECT_EQ(m, n);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], classes[i]);
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(classes[3], classes[1]);  // the last point opens a class first
    EXPECT_EQ(classes[0], classes[1]);
    EXPECT_NE(classes[2], classes[1]);
}

// A point whose x is NaN or infinite is close to none: each is a class of
// its own after the others, and a damaged list of many of them is classed
// in one pass, not each against every other.
TEST_F(PointClasses, PointsOfNoFiniteXAreClassesOfTheirOwn)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = HUGE_VAL;
    std::vector<double> pts = {kNaN, 0, 1, 0, kInf, 0, 1.0005, 0, -kInf, 0, kNaN, 0, 2, 0};
    for (int k = 0; k < 100000; ++k) pts.insert(pts.end(), {kNaN, 0.5});
    const auto n = static_cast<int32_t>(pts.size() / 2);
    std::vector<const double*> addr(n);
    for (int32_t i = 0; i < n; ++i) addr[i] = &pts[2 * i];
    std::vector<int32_t> classes(n);
    int32_t count = 0;
    m_a6avccp(2, addr.data(), classes.data(), n, &count);
    EXPECT_EQ(count, 2 + (n - 3));
    EXPECT_EQ(classes[1], 0);  // the finite points first, in x order
    EXPECT_EQ(classes[3], 0);
    EXPECT_EQ(classes[6], 1);
    EXPECT_EQ(std::set<int32_t>(classes.begin(), classes.end()).size(), size_t(count));
}

// Runs of more than a few dozen points within eps in x are looked up by y,
// band by band; the classes must be those of the plain walk. Six vertical
// lines 0.0009 apart (bands 0, 0, 1, 2, 3 and 4 at eps 0.001), 100 points
// each at shared heights 0.002 apart: each point on lines 0, 2 and 4 heads a
// class that takes the point at its height on the next line, and nothing
// else.
TEST_F(PointClasses, LongRunsOnVerticalLines)
{
    constexpr int kLines = 6, kLevels = 100;
    std::vector<double> pts;
    for (int line = kLines - 1; line >= 0; --line)
        for (int level = 0; level < kLevels; ++level)
            pts.insert(pts.end(), {line * 0.0009, (level * 37 % kLevels) * 0.002});
    const int32_t n = kLines * kLevels;
    std::vector<const double*> addr(n);
    for (int32_t i = 0; i < n; ++i) addr[i] = &pts[2 * i];
    std::vector<int32_t> classes(n);
    int32_t count = 0;
    m_a6avccp(2, addr.data(), classes.data(), n, &count);
    EXPECT_EQ(count, kLevels * kLines / 2);
    auto group = [&](int32_t i) {
        const int line = static_cast<int>(std::lround(pts[2 * i] / 0.0009));
        return static_cast<int>(std::lround(pts[2 * i + 1] / 0.002)) * kLines + line / 2;
    };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < i; ++j)
            ASSERT_EQ(classes[i] == classes[j], group(i) == group(j)) << i << " " << j;
}

// The plain walk: the points in the sort's x order, each unclassified one
// claiming the later unclassified ones within eps of it, up to eps in x.
std::vector<int32_t> plainClasses(const std::vector<double>& pts, int32_t* count)
{
    const int32_t n = static_cast<int32_t>(pts.size() / 2);
    std::vector<double> keys(n);
    std::vector<int32_t> order(n), stack(n), classes(n, -1);
    for (int32_t i = 0; i < n; ++i) keys[i] = pts[2 * i], order[i] = i;
    m_k0qsd1(keys.data(), order.data(), n, stack.data(), n);
    *count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = order[i];
        if (classes[p] != -1) continue;
        classes[p] = *count;
        for (int32_t j = i + 1; j < n && pts[2 * order[j]] - pts[2 * p] <= 0.001; ++j) {
            const int32_t q = order[j];
            const double dx = pts[2 * q] - pts[2 * p], dy = pts[2 * q + 1] - pts[2 * p + 1];
            if (classes[q] == -1 && dx * dx + dy * dy <= 1e-6) classes[q] = *count;
        }
        ++*count;
    }
    return classes;
}

// The points shuffled, then classed: the classes and their numbers must be
// the plain walk's.
void expectThePlainWalksClasses(const std::vector<double>& pts, std::mt19937& random)
{
    std::vector<int32_t> perm(pts.size() / 2);
    for (size_t k = 0; k < perm.size(); ++k) perm[k] = static_cast<int32_t>(k);
    std::shuffle(perm.begin(), perm.end(), random);
    std::vector<double> shuffled(pts.size());
    for (size_t k = 0; k < perm.size(); ++k) {
        shuffled[2 * k] = pts[2 * perm[k]];
        shuffled[2 * k + 1] = pts[2 * perm[k] + 1];
    }
    const int32_t n = static_cast<int32_t>(perm.size());
    std::vector<const double*> addr(n);
    for (int32_t i = 0; i < n; ++i) addr[i] = &shuffled[2 * i];
    std::vector<int32_t> classes(n);
    int32_t count = 0, want = 0;
    m_a6avccp(2, addr.data(), classes.data(), n, &count);
    EXPECT_EQ(classes, plainClasses(shuffled, &want));
    EXPECT_EQ(count, want);
}

// Seeded sets of the kinds the arrangements make: vertical lines of many
// points (runs past the short walk), copies of one point, and neighbours
// a little under and over eps apart, so that the head decides. The classes
// and their numbers must be the plain walk's.
TEST_F(PointClasses, SeededSetsGetThePlainWalksClasses)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> at(0, 2), near(-0.0015, 0.0015);
        std::vector<double> pts;
        for (int line = 0; line < 20; ++line) {
            const double x = std::round(at(random) * 1000) / 1000;
            const int32_t count = 10 + static_cast<int32_t>(random() % (seed % 2 ? 40 : 150));
            for (int32_t k = 0; k < count; ++k) {
                // Heights at random, or on a lattice finer than eps (chains).
                const double y = seed % 3 == 0 ? at(random) : (random() % 4000) * 0.00037 - 0.5;
                for (uint32_t copies = 1 + random() % 3; copies > 0; --copies) pts.insert(pts.end(), {x, y});
                if (random() % 4 == 0) pts.insert(pts.end(), {x + near(random), y + near(random)});
            }
        }
        expectThePlainWalksClasses(pts, random);
    }
}

// Vertical lines of more points than the short walk takes (the bands are
// searched by the top bytes of the heights), with heights at multiples of
// eps and a unit in the last place off them, copies, -0 beside 0, a few
// NaN and heights about 1e6 where eps is close to their spacing: the
// classes and their numbers must be the plain walk's.
TEST_F(PointClasses, LongBandsGetThePlainWalksClasses)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<double> pts;
        for (int line = 0; line < 6; ++line) {
            const double x = 0.0004 * line + (seed == 4 ? 1e6 : 0);
            for (int32_t k = 0; k < 400; ++k) {
                const double base = (seed == 3 ? 1e6 : 0) + (static_cast<int32_t>(random() % 300) - 150) * 0.001;
                const uint32_t r = random() % 8;
                const double y = r == 0 ? std::nextafter(base, 1e300) : r == 1 ? std::nextafter(base, -1e300) : base;
                for (uint32_t copies = 1 + random() % 2; copies > 0; --copies) pts.insert(pts.end(), {x, y});
            }
            pts.insert(pts.end(), {x, 0.0, x, -0.0});
            if (seed == 2) pts.insert(pts.end(), {x, std::numeric_limits<double>::quiet_NaN()});
        }
        expectThePlainWalksClasses(pts, random);
    }
}

TEST(CutArcs, OverlappingArcsShareTaggedPoints)
{
    double a[16] = {1, 0, -1, 0, 0, 0, 1, 0};   // upper half
    double b[16] = {0, 1, 0, -1, 0, 0, 1, 0};   // left half
    int32_t ta[8] = {}, tb[8] = {};
    int32_t na = 4, nb = 4, firstA = 0, firstB = 0, classes = 0;
    ASSERT_EQ(m_a6siaa(a, ta, 8, &na, &firstA, b, tb, 8, &nb, &firstB, &classes), 0);
    ASSERT_EQ(na, 5);
    ASSERT_EQ(nb, 5);
    const double wantA[6] = {1, 0, 0, 1, -1, 0}, wantB[6] = {0, 1, -1, 0, 0, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i], wantA[i]);
        EXPECT_EQ(b[i], wantB[i]);
    }
    EXPECT_EQ(classes, 2);
    EXPECT_EQ(ta[0], 0);
    EXPECT_EQ(ta[1], 2);
    EXPECT_EQ(ta[2], 1);
    EXPECT_EQ(tb[0], 2);
    EXPECT_EQ(tb[1], 1);
    EXPECT_EQ(tb[2], 0);
    EXPECT_EQ(firstA, 1);
    EXPECT_EQ(firstB, 1);

    double c[8] = {1, 0, -1, 0, 0, 0, 1, 0};
    double d[8] = {0, 1, 0, -1, 0, 0, 1, 0};
    int32_t tc[4] = {}, td[4] = {};
    int32_t nc = 4, nd = 4;
    azerr = 0;
    EXPECT_EQ(m_a6siaa(c, tc, 4, &nc, &firstA, d, td, 4, &nd, &firstB, &classes), 4);
    EXPECT_EQ(azerr, 4);
}

}  // namespace

}  // namespace t_arc_nearest_test
