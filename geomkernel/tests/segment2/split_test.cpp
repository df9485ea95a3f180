// Splitting segment sets at their crossings and the incidence of their ends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/incidence.h"

namespace t_segment2_split_test {

namespace {

using Seg = std::array<double, 4>;

// A segment with its ends in a fixed order, so that sets can be compared.
Seg normalised(const double* s)
{
    if (s[0] < s[2] || (s[0] == s[2] && s[1] <= s[3])) return {s[0], s[1], s[2], s[3]};
    return {s[2], s[3], s[0], s[1]};
}

struct SplitCase {
    const char* name;
    std::vector<double> in;
    std::vector<Seg> expect;  // normalised, any order
    int32_t points;
};

class Split : public a6test::WorkMemory {};

TEST_F(Split, PiecesPointsAndClasses)
{
    const SplitCase cases[] = {
        {"X-shaped pair", {0, 0, 2, 2, 0, 2, 2, 0}, {{0, 0, 1, 1}, {1, 1, 2, 2}, {0, 2, 1, 1}, {1, 1, 2, 0}}, 5},
        {"touching end to end, not split", {0, 0, 1, 0, 1, 0, 2, 0}, {{0, 0, 1, 0}, {1, 0, 2, 0}}, 3},
        {"T-junction splits only the bar", {0, 0, 2, 0, 1, 0, 1, 1}, {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 1, 1}}, 4},
        {"three through one point",
         {-1, 0, 1, 0, 0, -1, 0, 1, -1, -1, 1, 1},
         {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}, {-1, -1, 0, 0}, {0, 0, 1, 1}},
         7},
        {"repeated, reversed and too short", {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 5, 5, 5.0004, 5}, {{0, 0, 1, 0}}, 3},
        {"end within eps of an inside snaps",
         {0, 0, 2, 0, 1, 0.0004, 1, 1},
         {{0, 0, 1, 0.0004}, {1, 0.0004, 2, 0}, {1, 0.0004, 1, 1}},
         4},
        // Within eps of each other's line all along, they still cross: the
        // common part becomes one piece.
        {"along each other within eps, crossing",
         {0, 0, 1, 0, 0.2, -0.0006, 0.8, 0.0006},
         {{0, 0, 0.2, -0.0006}, {0.2, -0.0006, 0.8, 0.0006}, {0.8, 0.0006, 1, 0}},
         4},
        // On one line within rounding, 0.0025 apart along it: the rounded
        // turns of their ends must not be read as a crossing.
        {"on one line, apart",
         {0.0058747778442459556, -5.304205880610831, 0.13919713667971967, -4.525137199724603, -0.12644338595970239,
          -6.0774065517693865, 0.0054523476996425242, -5.3066743495038011},
         {{0.0058747778442459556, -5.304205880610831, 0.13919713667971967, -4.525137199724603},
          {-0.12644338595970239, -6.0774065517693865, 0.0054523476996425242, -5.3066743495038011}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t n = static_cast<int32_t>(c.in.size() / 4);
        std::vector<double> out(4 * 16, -99);
        std::vector<int32_t> classes(32, -99);
        int32_t ends = -1, points = -1;
        ASSERT_EQ(m_a6dixln(c.in.data(), n, out.data(), classes.data(), 32, &ends, &points), 0);
        EXPECT_EQ(points, c.points);
        ASSERT_EQ(ends, 2 * static_cast<int32_t>(c.expect.size()));
        std::vector<Seg> got;
        for (int32_t k = 0; k < ends / 2; ++k) got.push_back(normalised(&out[4 * k]));
        std::vector<Seg> want = c.expect;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (size_t i = 0; i < want.size(); ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-9) << i << "," << j;
        // Ends at one place share a class, ends apart do not.
        for (int32_t e = 0; e < ends; ++e) {
            EXPECT_GE(classes[e], 0);
            EXPECT_LT(classes[e], points);
            for (int32_t f = 0; f < ends; ++f) {
                const bool same = out[2 * e] == out[2 * f] && out[2 * e + 1] == out[2 * f + 1];
                EXPECT_EQ(classes[e] == classes[f], same) << e << " " << f;
            }
        }
    }
}

TEST_F(Split, CopiesRunUpward)
{
    const double in[] = {0, 2, 0, 0, 3, 5, 4, 1};
    double out[8];
    int32_t classes[4], ends = 0, points = 0;
    ASSERT_EQ(m_a6dixln(in, 2, out, classes, 4, &ends, &points), 0);
    ASSERT_EQ(ends, 4);
    for (int k = 0; k < 2; ++k) EXPECT_LE(out[4 * k + 1], out[4 * k + 3]);
}

// Two narrow spikes whose tips overlap, at the default eps: two crossings
// lie 0.0009 apart and snap together, which swings the piece of one spike
// edge that runs on to its tip across a nearly parallel edge of the other
// spike, 0.006 from the moved end. No pieces may cross where neither has an
// end.
TEST_F(Split, SnappingLeavesNoCrossing)
{
    const double in[] = {
        -1.8974371217547259, 5.8570684662220227, -3.3808965710738308, 8.5899099862489958,
        -3.3808965710738308, 8.5899099862489958, -2.2763655191695609, 6.543872728048326,
        -3.2265713656151847, 8.3227447015822946, -2.4973111112980382, 6.3682338648165517,
        -2.1824920167566941, 5.6348319697631792, -3.2265713656151847, 8.3227447015822946,
    };
    std::vector<double> out(4 * 64);
    std::vector<int32_t> classes(128);
    int32_t ends = 0, points = 0;
    ASSERT_EQ(m_a6dixln(in, 4, out.data(), classes.data(), 128, &ends, &points), 0);
    auto turn = [](const double* a, const double* b, const double* c) {
        const double t = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        return (t > 0) - (t < 0);
    };
    for (int32_t i = 0; i < ends / 2; ++i)
        for (int32_t j = 0; j < i; ++j) {
            const double* a = &out[4 * i];
            const double* c = &out[4 * j];
            if (classes[2 * i] == classes[2 * j] || classes[2 * i] == classes[2 * j + 1] ||
                classes[2 * i + 1] == classes[2 * j] || classes[2 * i + 1] == classes[2 * j + 1])
                continue;
            EXPECT_FALSE(turn(a, a + 2, c) * turn(a, a + 2, c + 2) < 0 && turn(c, c + 2, a) * turn(c, c + 2, a + 2) < 0)
                << "pieces " << i << " and " << j << " cross";
        }
}

// Long segments close side by side, crossed by short slanted ones: the grid's cells
// are long along them and narrow across. Every crossing is found, whichever
// axis the long ones run along.
TEST_F(Split, ALatticeOfLongAndShortSegmentsIsCutAtEveryCrossing)
{
    constexpr int32_t kLong = 120, kShort = 40;
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "long ones along y" : "long ones along x");
        std::vector<double> in;
        auto add = [&](double x0, double y0, double x1, double y1) {
            if (turned) in.insert(in.end(), {y0, x0, y1, x1});
            else in.insert(in.end(), {x0, y0, x1, y1});
        };
        for (int32_t k = 0; k < kLong; ++k) add(0, 0.01 * k, 10, 0.01 * k);
        for (int32_t j = 0; j < kShort; ++j) add(0.1 + 0.25 * j, -0.005, 0.15 + 0.25 * j, 0.01 * kLong - 0.005);
        const int32_t n = kLong + kShort;
        const int32_t pieces = kLong * (kShort + 1) + kShort * (kLong + 1);
        std::vector<double> out(4 * static_cast<size_t>(pieces) + 64);
        std::vector<int32_t> classes(2 * static_cast<size_t>(pieces) + 32);
        int32_t ends = 0, points = 0;
        ASSERT_EQ(
            m_a6dixln(in.data(), n, out.data(), classes.data(), static_cast<int32_t>(classes.size()), &ends, &points),
            0);
        EXPECT_EQ(ends, 2 * pieces);
        EXPECT_EQ(points, kLong * kShort + 2 * kLong + 2 * kShort);
    }
}

TEST_F(Split, Failures)
{
    const double x[] = {0, 0, 2, 2, 0, 2, 2, 0};
    // A comb: three bars crossed by three teeth, nine crossings.
    const double comb[] = {0, 1, 4, 1, 0, 2, 4, 2, 0, 3, 4, 3, 1, 0, 1, 4, 2, 0, 2, 4, 3, 0, 3, 4};
    double out[2 * 48];  // room for the largest capacity below, in points
    int32_t classes[48], ends = 0, points = 0;
    struct Case {
        const char* name;
        const double* in;
        int32_t n;
        int32_t capacity;
        int32_t status;
    };
    const Case cases[] = {
        {"more segments than room", x, 2, 3, 1},
        {"pieces do not fit", x, 2, 6, 1},
        {"crossing store full", comb, 6, 12, 2},
        {"comb fits", comb, 6, 48, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        azerr = 0;
        EXPECT_EQ(m_a6dixln(c.in, c.n, out, classes, c.capacity, &ends, &points), c.status);
        EXPECT_EQ(azerr, c.status);
    }
    EXPECT_EQ(ends, 2 * 24);  // each bar and tooth in four pieces
    EXPECT_EQ(points, 21);    // 9 crossings and 12 free ends
    {
        a6test::ExhaustedWords full;
        EXPECT_EQ(m_a6dixln(x, 2, out, classes, 16, &ends, &points), 10);
    }
}

// Seeded sets whose copies carry many cuts: lattice segments, whose
// crossings and overlaps coincide; copies cut by the ends of segments that
// run along them, level with each other along the copy and apart by less
// than eps across it; and segments at random. The order in which a copy's
// cuts are found must not show in the pieces, their order or the classes:
// each set gives the words it gave when the cuts were sorted by copy.
uint64_t splitHash(const std::vector<double>& in, int32_t* ends, int32_t* points)
{
    const int32_t n = static_cast<int32_t>(in.size() / 4), capacity = 256 * n + 64;
    std::vector<double> out(2 * static_cast<size_t>(capacity));
    std::vector<int32_t> classes(capacity);
    *ends = *points = -1;
    if (m_a6dixln(in.data(), n, out.data(), classes.data(), capacity, ends, points) != 0) return 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t w) { h = (h ^ w) * 1099511628211ull; };
    for (int32_t k = 0; k < 2 * *ends; ++k) {
        uint64_t w = 0;
        std::memcpy(&w, &out[k], sizeof w);
        mix(w);
    }
    for (int32_t e = 0; e < *ends; ++e) mix(static_cast<uint64_t>(classes[e]));
    return h;
}

std::vector<double> latticeSegments(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(0, 20), length(1, 8), kind(0, 3);
    std::vector<double> in;
    for (int i = 0; i < 300; ++i) {
        const int x = at(rng), y = at(rng), l = length(rng);
        const int dx[] = {1, 0, 1, 1}, dy[] = {0, 1, 1, -1};
        const int k = kind(rng);
        in.insert(in.end(), {double(x), double(y), double(x + l * dx[k]), double(y + l * dy[k])});
    }
    return in;
}

std::vector<double> levelCuts(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> across(-0.0004, 0.0004), y(0, 5);
    std::vector<double> in;
    for (int line = 0; line < 10; ++line) {
        const double h = line * 0.5 + 0.25;
        in.insert(in.end(), {0, h, 10, h});
        // Pairs of segments that start at one x along the copy, on either
        // side of it.
        for (int k = 1; k < 10; ++k)
            for (int side = 0; side < 2; ++side) {
                const double a = across(rng);
                in.insert(in.end(), {double(k), h + a, k + 0.5 + side, h + a});
            }
    }
    for (int k = 0; k < 20; ++k) {
        const double x = 0.5 * k + 0.1;
        in.insert(in.end(), {x, 0, x + across(rng), y(rng) + 5});
    }
    return in;
}

std::vector<double> randomSegments(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> at(0, 10);
    std::vector<double> in;
    for (int i = 0; i < 200; ++i) in.insert(in.end(), {at(rng), at(rng), at(rng), at(rng)});
    return in;
}

TEST_F(Split, CutsInAnyOrderAlongACopy)
{
    struct Case {
        const char* name;
        std::vector<double> in;
        uint64_t hash;
    };
    const Case cases[] = {
        {"lattice 1", latticeSegments(1), 0x07bda002db2764a6ull},
        {"lattice 2", latticeSegments(2), 0x69bf03644e9ec979ull},
        {"level cuts 1", levelCuts(1), 0xe3fd5fad235157bfull},
        {"level cuts 2", levelCuts(2), 0x2b525c0012bb14f0ull},
        {"random 1", randomSegments(1), 0x62c554efff8e3556ull},
        {"random 2", randomSegments(2), 0x802d157d2b959dabull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t ends = 0, points = 0;
        const uint64_t h = splitHash(c.in, &ends, &points);
        EXPECT_EQ(h, c.hash);
    }
}

// A star at the origin: segments up, right, from the left, down.
//   ends: e0 (0,0) e1 (0,1) e2 (0,0) e3 (1,0) e4 (-1,0) e5 (0,0) e6 (0,0) e7 (0,-1)
constexpr double kStar[] = {0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, -1};
constexpr int32_t kStarClasses[] = {0, 1, 0, 2, 3, 0, 0, 4};

class Incidence : public a6test::WorkMemory {};

TEST_F(Incidence, GroupsOrderedByDirection)
{
    int32_t offsets[8], inc[18], used = 0;
    ASSERT_EQ(m_a6di(kStar, kStarClasses, 8, 5, offsets, inc, 18, &used), 0);
    EXPECT_EQ(used, 18);
    const int32_t expectInc[18] = {4, 4, 2, 0, 5, 6, 1, 1, 1, 1, 1, 3, 1, 1, 4, 1, 1, 7};
    const int32_t expectOffsets[8] = {0, 6, 0, 9, 12, 0, 0, 15};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(inc[i], expectInc[i]) << i;
    for (int e = 0; e < 8; ++e) EXPECT_EQ(offsets[e], expectOffsets[e]) << e;

    // Without end points the members stay in decreasing end order.
    ASSERT_EQ(m_a6di(nullptr, kStarClasses, 8, 5, offsets, inc, 18, &used), 0);
    EXPECT_EQ(inc[2], 6);
    EXPECT_EQ(inc[3], 5);
    EXPECT_EQ(inc[4], 2);
    EXPECT_EQ(inc[5], 0);
}

TEST_F(Incidence, DegreeTwoKeepsDecreasingOrder)
{
    // An L: (0,0)-(1,0) and (0,1)-(0,0): point (0,0) has ends 0 and 3.
    const double l[] = {0, 0, 1, 0, 0, 1, 0, 0};
    const int32_t classes[] = {0, 1, 2, 0};
    int32_t offsets[4], inc[10], used = 0;
    ASSERT_EQ(m_a6di(l, classes, 4, 3, offsets, inc, 10, &used), 0);
    EXPECT_EQ(inc[0], 2);
    EXPECT_EQ(inc[1], 2);
    EXPECT_EQ(inc[2], 3);
    EXPECT_EQ(inc[3], 0);
}

TEST_F(Incidence, Failures)
{
    int32_t offsets[10], inc[24], used = 0;
    azerr = 0;
    EXPECT_EQ(m_a6di(kStar, kStarClasses, 8, 5, offsets, inc, 17, &used), 1);
    EXPECT_EQ(azerr, 1);
    // A fifth segment leaves the origin upward again.
    double star[20];
    std::copy(std::begin(kStar), std::end(kStar), star);
    const double again[] = {0, 0, 0, 2};
    std::copy(std::begin(again), std::end(again), star + 16);
    const int32_t classes[] = {0, 1, 0, 2, 3, 0, 0, 4, 0, 5};
    EXPECT_EQ(m_a6di(star, classes, 10, 6, offsets, inc, 24, &used), 2);
    EXPECT_EQ(inc[1], 5);  // laid out before the sort stopped
    {
        a6test::ExhaustedWords full;
        EXPECT_EQ(m_a6di(kStar, kStarClasses, 8, 5, offsets, inc, 18, &used), 1);
    }
}

TEST_F(Incidence, ByAddressInTheNormalsPlane)
{
    double pts[8][3];
    const double* addr[8];
    for (int e = 0; e < 8; ++e) {
        pts[e][0] = kStar[2 * e];
        pts[e][1] = kStar[2 * e + 1];
        pts[e][2] = 5;
        addr[e] = pts[e];
    }
    struct Case {
        const char* name;
        std::array<double, 3> normal;
        bool useNormal;
        std::array<int32_t, 4> members;
    };
    const Case cases[] = {
        {"2D addresses", {0, 0, 0}, false, {2, 0, 5, 6}},
        // The local X axis runs to the first gathered other end, (0,-1).
        {"normal +Z", {0, 0, 1}, true, {6, 2, 0, 5}},
        // Seen from below the turn reverses.
        {"normal -Z", {0, 0, -1}, true, {6, 5, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t offsets[8], inc[18], used = 0;
        double twoD[8][2];
        const double* addr2[8];
        for (int e = 0; e < 8; ++e) {
            twoD[e][0] = kStar[2 * e];
            twoD[e][1] = kStar[2 * e + 1];
            addr2[e] = twoD[e];
        }
        ASSERT_EQ(m_a6diadr(c.useNormal ? c.normal.data() : nullptr, c.useNormal ? addr : addr2, kStarClasses, 8, 5,
                            offsets, inc, 18, &used),
                  0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(inc[2 + i], c.members[i]) << i;
        EXPECT_EQ(used, 18);
    }
}

}  // namespace

}  // namespace t_segment2_split_test
