// Full classification of two segments, side and ray tests, half-lines,
// projection and merging of collinear segments.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/segment2.h"
#include "hlwa6/tolerance.h"

namespace t_segment2_classify2_test {

namespace {

constexpr double kNo = -77;  // marks a point that must stay unwritten

// p and q are segments, start point then end point. sub tells which ends or sides take part and is
// 0 where there is nothing to tell.
struct Cc4Case {
    const char* name;
    double p[4], q[4];
    int32_t kind, sub;
    double x, y;  // kNo: no point
};

// The codes fall into groups. 1 to 3 meet inside at least one segment, 4 to 8 are lines that meet
// outside one or both, 9 and 10 share an end, 0 is one line and -1 is parallel lines.
TEST(SegmentClass, FullClassification)
{
    // In the beyond cases sub names the side that is passed. For kind 8, P on y = 0 ends at x = 1
    // and Q on x = 3 starts at y = 1, so the lines meet at (3, 0), beyond P2 and before Q1: sub 3.
    // With Q below the axis the point is beyond Q2 instead: sub 4. Kind 10 needs segments that
    // merely touch; a shared start with overlap is 0.
    const Cc4Case cases[] = {
        {"X-shaped pair", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, 0, 1, 1},
        {"T: Q1 inside P", {0, 0, 2, 0}, {1, 0, 1, 1}, 2, 1, 1, 0},
        {"T: P1 inside Q", {1, 0, 1, 1}, {0, 0, 2, 0}, 3, 1, 1, 0},
        {"L corner at P2 = Q1", {0, 0, 1, 0}, {1, 0, 1, 1}, 9, 3, 1, 0},
        {"collinear end to end", {0, 0, 1, 0}, {1, 0, 2, 0}, 10, 3, 1, 0},
        {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, 0, 0, kNo, kNo},
        {"collinear, shared start, overlapping", {0, 0, 2, 0}, {0, 0, 1, 0}, 0, 0, kNo, kNo},
        {"collinear with a gap", {0, 0, 1, 0}, {2, 0, 3, 0}, 0, 0, kNo, kNo},
        {"parallel apart", {0, 0, 1, 0}, {0, 1, 1, 1}, -1, 0, kNo, kNo},
        {"inside P, before Q1", {0, 0, 4, 0}, {2, 1, 2, 3}, 4, 1, 2, 0},
        {"inside P, beyond Q2", {0, 0, 4, 0}, {2, -3, 2, -1}, 4, 2, 2, 0},
        {"inside Q, before P1", {2, 1, 2, 3}, {0, 0, 4, 0}, 5, 1, 2, 0},
        {"outside both: beyond P2, before Q1", {0, 0, 1, 0}, {3, 1, 3, 2}, 8, 3, 3, 0},
        {"outside both: beyond P2 and Q2", {0, 0, 1, 0}, {3, -2, 3, -1}, 8, 4, 3, 0},
        {"Q1 on P's line beyond P2", {0, 0, 1, 0}, {3, 0, 3, 2}, 7, 2, 3, 0},
        {"P1 on Q's line beyond Q2", {3, 0, 3, 2}, {0, 0, 1, 0}, 6, 2, 3, 0},
        // Shared ends compare the squared distance with eps itself: 1e-4 <= 1e-3.
        {"ends 0.01 apart still shared", {0, 0, 1, 0}, {1.01, 0, 2, 0}, 10, 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a point expect kNo too, so the same two comparisons check a written point
        // and an untouched one.
        double point[2] = {kNo, kNo};
        int32_t kind = 99, sub = 99;
        m_a6bcc4(c.p, c.q, point, &kind, &sub);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sub, c.sub);
        // For ends 0.01 apart the point reported is P's end (1, 0), not Q's (1.01, 0) and not a
        // mean of the two.
        EXPECT_NEAR(point[0], c.x, 1e-12);
        EXPECT_NEAR(point[1], c.y, 1e-12);
    }
}

TEST(SegmentClass, YesNoAndBoxes)
{
    // cr4 is 1 for meeting, 2 for lines that meet outside a segment, 0 for one line without a lone
    // shared end, and -1 for parallel. crf is a plain 0 or 1.
    struct Case { const char* name; double p[4], q[4]; int32_t cr4, crf; };
    // The two answers complement each other: a gap and an overlap on one line are both 0 for
    // m_a6bcr4, and m_a6bcrf tells them apart. But a 1 from m_a6bcrf does not prove contact. In
    // the last case the boxes are 0.0005 apart in x, which is enough for 1, while the lines meet
    // at about (0.5, 0.5), before Q1.
    const Case cases[] = {
        {"X", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, 1},
        {"T", {0, 0, 2, 0}, {1, 0, 1, 1}, 1, 1},
        {"lines cross outside both", {0, 0, 1, 0}, {3, 1, 3, 2}, 2, 0},
        {"collinear gap", {0, 0, 1, 0}, {2, 0, 3, 0}, 0, 0},
        {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, 0, 1},
        {"collinear end to end", {0, 0, 1, 0}, {1, 0, 2, 0}, 1, 1},
        {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, -1, 0},
        {"boxes within eps", {0, 0, 1, 1}, {1.0005, 0, 2, -1}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t code = 99;
        m_a6bcr4(c.p, c.q, &code);
        EXPECT_EQ(code, c.cr4);
        m_a6bcrf(c.p, c.q, &code);
        EXPECT_EQ(code, c.crf);
    }
}

TEST(SegmentClass, PointsAgainstLinesAndRays)
{
    // For m_a6bcn2 this is a ray from (0, 0) through (2, 0), so a point at x = 3 is as good as one
    // at x = 1.
    const double line[4] = {0, 0, 2, 0};
    struct Case { double x, y; int32_t bcn2; };
    // -1 is at the ray's origin, 0 on the ray, -2 on the line behind the origin, 3 to the left and
    // -3 to the right.
    const Case rays[] = {
        {0, 0, -1}, {1, 0, 0}, {3, 0, 0}, {-1, 0, -2}, {1, 1, 3}, {1, -1, -3}, {1, 0.0005, 0},
    };
    for (const auto& c : rays) {
        const double p[2] = {c.x, c.y};
        int32_t code = 99;
        EXPECT_EQ(m_a6bcn2(p, line, &code), 0);
        EXPECT_EQ(code, c.bcn2) << c.x << "," << c.y;
    }
    // The many-point form compares the cross product itself with eps^2.
    const double pts[] = {1, 4e-7, 1, 1e-6, 5, -3};
    int32_t codes[3];
    EXPECT_EQ(m_a6bcnn(pts, 3, line, codes), 0);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 3);
    EXPECT_EQ(codes[2], -3);

    // A line of length 0.0001 gives status 1 in both forms.
    const double tiny[4] = {0, 0, 0, 0.0001};
    int32_t code = 0;
    azerr = 0;
    EXPECT_EQ(m_a6bcn2(pts, tiny, &code), 1);
    EXPECT_EQ(m_a6bcnn(pts, 3, tiny, codes), 1);
    EXPECT_EQ(azerr, 1);

    // The code is 1 when the segment crosses or touches the line, 0 when it lies along it and -1
    // when it stays on one side.
    struct SegCase { double s[4]; int32_t code; };
    const SegCase segs[] = {
        {{1, -1, 1, 1}, 1}, {{1, 0, 1, 1}, 1}, {{0, 0, 5, 0}, 0}, {{1, 1, 1, 2}, -1},
    };
    for (const auto& c : segs) {
        int32_t got = 99;
        EXPECT_EQ(m_a6bcr2(c.s, line, &got), 0);
        EXPECT_EQ(got, c.code);
    }
}

TEST(SegmentClass, AngularOrder)
{
    // d is the direction and o the origin from which Q1 and Q2 are seen.
    const double d[2] = {1, 0}, o[2] = {0, 0};
    // The code compares the signed angles of Q1 and Q2 from D: -1 when Q1's is smaller, 1 when it
    // is larger, 0 when they are equal. A point straight behind O has no clear sign of angle and
    // gets a code of its own: 2 for Q1, 3 for Q2.
    struct Case { double q1[2], q2[2]; int32_t code; };
    // Angles to the right of D are negative: (0, 1) against (0, -1) is 90 against -90 degrees and
    // gives 1. Distance plays no part, so (1, 1) and (2, 2) are equal.
    const Case cases[] = {
        {{-1, 0}, {0, 1}, 2},   // Q1 behind O
        {{1, 0}, {2, 0}, 0},    // both ahead on D's line
        {{1, 0}, {-1, 0}, 3},   // Q2 behind O
        {{1, 0}, {0, 1}, -1},
        {{0, 1}, {1, 0}, 1},
        {{0, 1}, {0, -1}, 1},   // opposite sides
        {{0, -1}, {0, 1}, -1},
        {{1, 1}, {1, 2}, -1},
        {{1, 2}, {1, 1}, 1},
        {{1, 1}, {2, 2}, 0},
    };
    for (const auto& c : cases) {
        int32_t code = 99;
        m_a6bcx2(d, o, c.q1, c.q2, &code);
        EXPECT_EQ(code, c.code) << c.q1[0] << "," << c.q1[1] << " / " << c.q2[0] << "," << c.q2[1];
    }
}

TEST(SegmentClass, CrossingThroughAPointUsesItsOwnTolerance)
{
    const double a[] = {0, 0, 2, 0};
    // The first four numbers are a far-off segment. The one that crosses a begins at index 4, and
    // posB reports that index, counted in numbers and not in segments.
    const double b[] = {5, 5, 6, 6, 1, -1, 1, 1};
    // The tolerance in force before the calls. It is read again after each case, because the
    // tolerance passed to m_a6bcrn must not stay behind for later calls.
    double before = 0;
    m_a6z7eg(&before);
    struct Case { double p[2]; double t; int32_t posA, posB; };
    // (1, 0.05) lies on b but 0.05 off a, so it passes with 0.1 and fails with 0.001. When it
    // passes, the result is the true crossing (1, 0) and not the point that was passed in. A
    // failure sets both positions to -1.
    const Case cases[] = {
        {{1, 0}, 0.001, 0, 4},
        {{1, 0.05}, 0.1, 0, 4},   // on both within the wider tolerance
        {{1, 0.05}, 0.001, -1, -1},
        {{3, 3}, 0.001, -1, -1},
    };
    for (const auto& c : cases) {
        double point[2] = {kNo, kNo};
        int32_t posA = 99, posB = 99;
        m_a6bcrn(c.p, c.t, a, 4, b, 8, point, &posA, &posB);
        EXPECT_EQ(posA, c.posA);
        EXPECT_EQ(posB, c.posB);
        if (c.posA >= 0) {
            EXPECT_NEAR(point[0], 1, 1e-12);
            EXPECT_NEAR(point[1], 0, 1e-12);
        }
        double now = 0;
        m_a6z7eg(&now);
        EXPECT_EQ(now, before);
    }
}

TEST(SegmentClass, IntegerRows)
{
    // s is a segment with integer ends and x the place where it meets row y. The code is 1 between
    // the ends, 2 at the first end, 3 at the second and 0 for a horizontal segment.
    struct Case { int32_t s[4]; int32_t y; int32_t code; int32_t x; };
    // Halves round upward for both signs: 1.5 + 0.5 gives 2, and -1.5 + 0.5 gives -1, not -2. A
    // mirrored segment can therefore land on a column that is not the mirrored one.
    const Case cases[] = {
        {{0, 0, 3, 2}, 1, 1, 2},    // 1.5 rounds to 2
        {{0, 0, 3, 2}, 0, 2, 0},
        {{0, 0, 3, 2}, 2, 3, 3},
        {{0, 0, -3, 2}, 1, 1, -1},  // -1.5 + 0.5 truncates toward 0
        {{0, 4, 9, 4}, 4, 0, -5},   // horizontal: x untouched
    };
    for (const auto& c : cases) {
        // -5 is the x that the horizontal case expects back unchanged.
        int32_t x = -5, code = 99;
        m_a6bcli(c.s, c.y, &x, &code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(x, c.x);
    }
}

TEST(SegmentClass, HalfLines)
{
    // code is 2 behind the first point, 1 within eps of it and 0 further along. Failed calls leave
    // distance and code alone, hence the -1 in those rows.
    struct Case { int32_t dim; double p[3]; double line[6]; int32_t status; double distance; int32_t code; };
    // Behind the start the distance goes to the first point: (-3, 4) is 5 away. Near the start it
    // is still measured at right angles: (0.0005, 2) gives 2, whereas the distance to the first
    // point would be more by about 6e-8, far outside the 1e-12 allowed.
    const Case cases[] = {
        {2, {-3, 4}, {0, 0, 1, 0}, 0, 5, 2},        // behind the first point
        {2, {2, 3}, {0, 0, 1, 0}, 0, 3, 0},
        {2, {0.0005, 2}, {0, 0, 1, 0}, 0, 2, 1},    // near the first point
        {3, {3, 4, 1}, {0, 0, 0, 0, 0, 2}, 0, 5, 0},
        {2, {1, 1}, {0, 0, 0, 0}, 1, -1, -1},
        {4, {1, 1}, {0, 0, 1, 0}, 2, -1, -1},
    };
    for (const auto& c : cases) {
        double distance = -1;
        int32_t code = -1;
        EXPECT_EQ(m_a6bd2(c.dim, c.p, c.line, &distance, &code), c.status);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        EXPECT_EQ(code, c.code);
    }
    // The same codes with the foot added. Behind the start the foot is the first point itself, so
    // (-1, 1) gives (0, 0) and the root of 2.
    struct FootCase { double p[2]; double foot[2]; int32_t code; double distance; };
    const double seg[4] = {0, 0, 2, 0};
    const FootCase feet[] = {
        {{1, 5}, {1, 0}, 0, 5}, {{-1, 1}, {0, 0}, 2, std::sqrt(2.0)}, {{0, 3}, {0, 0}, 1, 3},
        {{7, 1}, {7, 0}, 0, 1},  // a half-line: no end at S2
    };
    for (const auto& c : feet) {
        double foot[2], distance = 0;
        int32_t code = 99;
        EXPECT_EQ(m_a6bdf2(2, c.p, seg, foot, &distance, &code), 0);
        EXPECT_NEAR(foot[0], c.foot[0], 1e-12);
        EXPECT_NEAR(foot[1], c.foot[1], 1e-12);
        EXPECT_EQ(code, c.code);
        EXPECT_NEAR(distance, c.distance, 1e-12);
    }
    double foot[3];
    int32_t code = 0;
    // Two equal points as the line are status 1; dimension 0 in the call after is status 2.
    const double point[2] = {0, 0}, zero[4] = {1, 1, 1, 1};
    EXPECT_EQ(m_a6bf2(2, point, zero, foot, &code), 1);
    EXPECT_EQ(m_a6bf2(0, point, seg, foot, &code), 2);
}

TEST(SegmentClass, ProjectionOntoALine)
{
    const double line[4] = {0, 0, 2, 0};
    // s1 projects to x from 1 to 3, past the line's own end at 2, so the line is endless. s2
    // stands at right angles to the line: both its ends fall on (1, 0), and code 1 reports that
    // the result is a single point.
    const double s1[4] = {1, 1, 3, 2}, s2[4] = {1, 1, 1, 5};
    double pts[4];
    int32_t code = 99;
    EXPECT_EQ(m_a6bpjl(2, s1, line, pts, &code), 0);
    EXPECT_EQ(code, 0);
    const double e1[4] = {1, 0, 3, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pts[i], e1[i], 1e-12);
    EXPECT_EQ(m_a6bpjl(2, s2, line, pts, &code), 0);
    EXPECT_EQ(code, 1);
    const double e2[4] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pts[i], e2[i], 1e-12);
    // In 3D the line is the z axis, so x and y vanish and z stays.
    const double s3[6] = {1, 2, 3, 4, 5, 6}, l3[6] = {0, 0, 0, 0, 0, 2};
    double p3[6];
    EXPECT_EQ(m_a6bpjl(3, s3, l3, p3, &code), 0);
    const double e3[6] = {0, 0, 3, 0, 0, 6};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p3[i], e3[i], 1e-12);
    EXPECT_EQ(m_a6bpjl(1, s3, l3, p3, &code), 2);
    const double zero[4] = {1, 1, 1, 1};
    EXPECT_EQ(m_a6bpjl(2, s1, zero, pts, &code), 1);
}

using Seg = std::array<double, 4>;
Seg sorted(const double* s)
{
    // Puts the smaller end first, by x and then by y. A merged segment may come back in either
    // direction, and this lets it compare equal to the expected one.
    if (s[0] < s[2] || (s[0] == s[2] && s[1] <= s[3])) return {s[0], s[1], s[2], s[3]};
    return {s[2], s[3], s[0], s[1]};
}

// Fixture for m_a6elns, which draws on work memory and returns 10 when there is none.
class Merge : public a6test::WorkMemory {};

TEST_F(Merge, CollinearSegmentsJoin)
{
    // expect is a set: its order carries no meaning, because both sides are sorted before they are
    // compared.
    struct Case { const char* name; std::vector<double> in; std::vector<Seg> expect; };
    // In the three-piece case 0 to 2 and 3 to 5 have a gap that the third piece, 1.5 to 3.5,
    // bridges, so the result cannot be found by looking at the first two alone. In the last case
    // the joined line is at y = -0.00015 where x = 4, and the inner end (4, 0.0004) is 0.00055 off
    // it, within eps, so the join is allowed.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one", {0, 0, 1, 0}, {{0, 0, 1, 0}}},
        {"two touching", {0, 0, 1, 0, 1, 0, 2, 0}, {{0, 0, 2, 0}}},
        {"two apart", {0, 0, 1, 0, 0, 1, 1, 1}, {{0, 0, 1, 0}, {0, 1, 1, 1}}},
        {"three overlapping in any order",
         {0, 0, 2, 0, 5, 0, 3, 0, 1.5, 0, 3.5, 0}, {{0, 0, 5, 0}}},
        {"steep chain and a stranger",
         {0, 2, 0, 3, 0, 0, 0, 2, 0, 1, 1, 2}, {{0, 0, 0, 3}, {0, 1, 1, 2}}},
        // About 72.3 degrees: one lies in each group, the last pass joins them.
        {"across the split", {0, 0, 1, 3.1299, 1, 3.1299, 2, 6.26, 10, 0, 11, 0},
         {{0, 0, 2, 6.26}, {10, 0, 11, 0}}},
        // Each lies within eps of the other's line, but the joined one, to
        // (10.5, -0.0009), would pass the inner end (4, 0.0009) 0.0012 off:
        // a loop's corner there would no longer meet its next edge.
        {"a join that tilts away from an inner end",
         {0, 0, 10, 0, 4, 0.0009, 10.5, -0.0009, 20, 20, 21, 20},
         {{0, 0, 10, 0}, {4, 0.0009, 10.5, -0.0009}, {20, 20, 21, 20}}},
        {"a join within eps of every end", {0, 0, 10, 0, 4, 0.0004, 10.5, -0.0004, 20, 20, 21, 20},
         {{0, 0, 10.5, -0.0004}, {20, 20, 21, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> segs = c.in;
        // The empty case gets room for one segment, so data() points at real storage. The count
        // passed on comes from c.in and stays 0.
        segs.resize(std::max<size_t>(segs.size(), 4));
        const int32_t n = static_cast<int32_t>(c.in.size() / 4);
        int32_t count = -1;
        ASSERT_EQ(m_a6elns(segs.data(), n, &count), 0);
        // Must stop the test here: the loops below index segs and got by these counts.
        ASSERT_EQ(count, static_cast<int32_t>(c.expect.size()));
        std::vector<Seg> got;
        for (int32_t k = 0; k < count; ++k) got.push_back(sorted(&segs[4 * k]));
        std::vector<Seg> want = c.expect;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (size_t i = 0; i < want.size(); ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-12);
    }
}

// Chains of short pieces along lines that bend by up to about eps, in any
// order: however the pieces join, every end of every piece stays within
// eps of a merged segment, the first pieces of a long join included.
TEST_F(Merge, EveryEndStaysWithinEpsOfAMergedSegment)
{
    // Squared distance from point p to segment s. Clamping t to 0..1 keeps the foot between the
    // ends, and a segment of zero length uses its start point instead of dividing by zero.
    auto distance2 = [](const double* p, const double* s) {
        const double d[2] = {s[2] - s[0], s[3] - s[1]};
        const double l2 = d[0] * d[0] + d[1] * d[1];
        double t = l2 > 0 ? ((p[0] - s[0]) * d[0] + (p[1] - s[1]) * d[1]) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double f[2] = {s[0] + t * d[0] - p[0], s[1] + t * d[1] - p[1]};
        return f[0] * f[0] + f[1] * f[1];
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // One bend stays below eps = 0.001, so neighbouring pieces are candidates for a join,
        // while several bends in a row can add up to more.
        std::uniform_real_distribution<double> bend(-0.0009, 0.0009), step(0.3, 1.5);
        std::vector<double> in;
        for (int chain = 0; chain < 4; ++chain) {
            // Even chains run along x at y = 0 and 6, odd ones along y at x = 3 and 9, so both
            // flat and steep pieces occur.
            const bool steep = chain % 2 == 1;
            double along = 0, off = chain * 3.0, drift = 0;
            for (int piece = 0; piece < 12; ++piece) {
                const double next = along + step(random);
                // A chain may wander 0.002 to either side, twice eps. A join that checked just its
                // newest piece could drift away from the ends of its first ones.
                const double nextDrift = std::clamp(drift + bend(random), -0.002, 0.002);
                const double a[2] = {along, off + drift}, b[2] = {next, off + nextDrift};
                // Steep chains are the same pieces with x and y swapped.
                if (steep) in.insert(in.end(), {a[1], a[0], b[1], b[0]});
                else in.insert(in.end(), {a[0], a[1], b[0], b[1]});
                // The next piece starts exactly where this one ends, so a chain has no gaps.
                along = next, drift = nextDrift;
            }
        }
        const int32_t n = static_cast<int32_t>(in.size() / 4);
        std::vector<int32_t> order(n);
        for (int32_t k = 0; k < n; ++k) order[k] = k;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<double> segs;
        // A shuffled copy. in stays as it was, because m_a6elns overwrites segs and the original
        // ends are needed afterwards.
        for (int32_t k : order) segs.insert(segs.end(), in.begin() + 4 * k, in.begin() + 4 * k + 4);
        int32_t count = -1;
        ASSERT_EQ(m_a6elns(segs.data(), n, &count), 0);
        // Without this the check below would also pass if nothing were merged, as each end lies on
        // its own piece.
        ASSERT_LT(count, n);  // some pieces joined
        // n pieces have 2 * n ends of two numbers each, hence in[2 * k]. For each end the nearest
        // merged segment counts.
        for (int32_t k = 0; k < 2 * n; ++k) {
            double best = 1e300;
            for (int32_t o = 0; o < count; ++o) best = std::min(best, distance2(&in[2 * k], &segs[4 * o]));
            // 1e-6 is eps squared, to match the squared distance; the small factor allows for
            // rounding.
            EXPECT_LE(best, 1e-6 * (1 + 1e-9)) << "end " << k;
        }
    }
}

// A long segment takes hundreds of short pieces lying along it and the ones
// that carry it on, in any order: all join into it, however far along each
// lies, and a row of touching pieces beside it joins into one of its own.
TEST_F(Merge, ALongSegmentTakesHundredsOfPiecesAlongIt)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Starts up to 998 plus a length of 1.5 end at 999.5 at most, so these pieces never
        // lengthen the long segment. Their ends are at most 0.0004 off it.
        std::uniform_real_distribution<double> at(0, 998), off(-0.0004, 0.0004);
        // The long segment comes first here but lands anywhere after the shuffle.
        std::vector<double> in = {0, 0, 1000, 0};
        for (int k = 0; k < 400; ++k) {
            const double x = at(random);
            in.insert(in.end(), {x, off(random), x + 1.5, off(random)});
        }
        // Ten pieces of length 1 that carry the long segment on from 1000 to 1010.
        for (int k = 0; k < 10; ++k) in.insert(in.end(), {1000.0 + k, 0, 1001.0 + k, 0});
        // A row of a hundred touching pieces at y = 5, far too distant to join the long segment.
        // In all there are 1 + 400 + 10 + 100 = 511 pieces.
        for (int k = 0; k < 100; ++k) in.insert(in.end(), {10.0 * k, 5, 10.0 * k + 10, 5});
        const int32_t n = static_cast<int32_t>(in.size() / 4);
        std::vector<int32_t> order(n);
        for (int32_t k = 0; k < n; ++k) order[k] = k;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<double> segs;
        for (int32_t k : order) segs.insert(segs.end(), in.begin() + 4 * k, in.begin() + 4 * k + 4);
        int32_t count = -1;
        ASSERT_EQ(m_a6elns(segs.data(), n, &count), 0);
        // Must stop the test on failure: the next line reads exactly two segments.
        ASSERT_EQ(count, 2);
        std::vector<Seg> got = {sorted(&segs[0]), sorted(&segs[4])};
        // Ordered by y, because both segments start near x = 0 and rounding there could swap them.
        std::sort(got.begin(), got.end(), [](const Seg& a, const Seg& b) { return a[1] < b[1]; });
        EXPECT_NEAR(got[0][0], 0, 1e-9);
        // 1010 and not 1000 shows that the ten pieces beyond the end were taken in.
        EXPECT_NEAR(got[0][2], 1010, 1e-9);
        EXPECT_NEAR(got[1][0], 0, 1e-9);
        EXPECT_NEAR(got[1][2], 1000, 1e-9);
        EXPECT_NEAR(got[1][1], 5, 1e-12);
    }
}

TEST_F(Merge, NoWorkMemoryLeavesTheInput)
{
    // Three pieces that do merge into one when there is memory, so an unchanged array is a real
    // result and not just a case with nothing to do.
    double segs[12] = {0, 0, 2, 0, 5, 0, 3, 0, 1.5, 0, 3.5, 0};
    const std::vector<double> before(segs, segs + 12);
    // Has to exist during the call below. The copy for the comparison is made before it.
    a6test::ExhaustedWords full;
    int32_t count = -1;
    EXPECT_EQ(m_a6elns(segs, 3, &count), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(std::vector<double>(segs, segs + 12), before);
}

}  // namespace

}  // namespace t_segment2_classify2_test
