// The trajectory of one profile point along jointed sweep paths, for the
// rotating and the axis-fixed sweep.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/curves.h"
#include "graphics/paths.h"

namespace trajectorytest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::Words;

class Trajectory : public Engine {
protected:
    int32_t turn(const Words& pt, const Words& path, int32_t capacity = 200000)
    {
        res_.assign(size_t(capacity) + 4, -9.0);
        w_ = -1;
        const int32_t s = agrdsmjjunspv(pt.data(), path.data(), static_cast<int32_t>(path.size()), res_.data(),
                                        capacity, &w_);
        if (s == 0) res_.resize(size_t(w_));
        return s;
    }
    int32_t fixed(const Words& pt, const Words& axis, const Words& path, int32_t capacity = 200000)
    {
        res_.assign(size_t(capacity) + 4, -9.0);
        w_ = -1;
        const int32_t s = agrdsm1junspv0(pt.data(), axis.data(), path.data(), static_cast<int32_t>(path.size()),
                                         res_.data(), capacity, &w_);
        if (s == 0) res_.resize(size_t(w_));
        return s;
    }
    void expectPoint(int32_t word, double x, double y, double z, double tol = 1e-9) const
    {
        EXPECT_NEAR(res_[size_t(word)], x, tol) << word;
        EXPECT_NEAR(res_[size_t(word) + 1], y, tol) << word;
        EXPECT_NEAR(res_[size_t(word) + 2], z, tol) << word;
    }
    Words res_;
    int32_t w_ = 0;
};

TEST_F(Trajectory, SegmentAndClosedSquare)
{
    ASSERT_EQ(turn({0, 1, 0}, SB().seg({0, 0, 0}, {10, 0, 0}).build()), 0);
    ASSERT_EQ(w_, 7);
    EXPECT_EQ(code(&res_[0]), 6);
    EXPECT_EQ(count(&res_[0]), 6);
    expectPoint(1, 0, 1, 0);
    expectPoint(4, 10, 1, 0);

    // A counter-clockwise square with the point outside: every corner is
    // mitred, the start too after the closing pass.
    ASSERT_EQ(turn({0, -1, 0}, SB().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0}).build()), 0);
    ASSERT_GE(res_.size(), 1u);
    EXPECT_EQ(code(&res_[0]), 8);
    ASSERT_EQ(count(&res_[0]), 15);
    expectPoint(1, -1, -1, 0);
    expectPoint(4, 11, -1, 0);
    expectPoint(7, 11, 11, 0);
    expectPoint(10, -1, 11, 0);
    expectPoint(13, -1, -1, 0);
}

TEST_F(Trajectory, ArcTangentsAndBadPieces)
{
    // A quarter arc of radius 5 about the origin in the xy plane.
    const Words path = SB().arc({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, 5, {0, 0, 1}).build();
    ASSERT_EQ(turn({5, 0, 1}, path), 0);
    ASSERT_EQ(code(&res_[0]), 7);
    const int32_t n = count(&res_[0]) / 6;
    ASSERT_GE(n, 3);
    EXPECT_EQ(w_, 1 + 6 * n);
    for (int32_t k = 0; k < n; ++k) {
        const double* P = &res_[size_t(1 + 6 * k)];
        const double* T = P + 3;
        EXPECT_NEAR(P[2], 1, 1e-9);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 5, 1e-9) << k;
        EXPECT_NEAR(T[0], -P[1] / 5, 1e-12);
        EXPECT_NEAR(T[1], P[0] / 5, 1e-12);
        EXPECT_NEAR(T[2], 0, 1e-12);
    }
    expectPoint(1 + 6 * (n - 1), 0, 5, 1);

    // A point piece is no path piece.
    EXPECT_EQ(turn({0, 0, 0}, SB().poly(2, {1, 2, 3}).build()), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(fixed({0, 0, 0}, {0, 0, 1}, SB().poly(2, {1, 2, 3}).build()), 3);
    // A zero axis.
    EXPECT_EQ(fixed({0, 1, 0}, {0, 0, 0}, SB().seg({0, 0, 0}, {10, 0, 0}).build()), 9);
    // An output one word short of the piece.
    EXPECT_EQ(turn({0, 1, 0}, SB().seg({0, 0, 0}, {10, 0, 0}).build(), 6), 1);
    EXPECT_EQ(turn({0, 1, 0}, SB().seg({0, 0, 0}, {10, 0, 0}).build(), 7), 0);
}

TEST_F(Trajectory, LongPathsGrowTheAreas)
{
    // 20,000 segments zigzagging gently: far more than 100,000 doubles of
    // stations.
    std::vector<double> pts;
    for (int32_t i = 0; i <= 20000; ++i) pts.insert(pts.end(), {double(i), (i % 2) * 0.1, 0.0});
    const Words path = SB().poly(6, pts).build();
    ASSERT_EQ(turn({0, 0, 1}, path, 100000), 0);
    EXPECT_EQ(code(&res_[0]), 6);
    EXPECT_EQ(count(&res_[0]), 3 * 20001);
    expectPoint(1, 0, 0, 1);
    expectPoint(1 + 3 * 20000, 20000, 0, 1);
}

TEST_F(Trajectory, AxisFixedHeights)
{
    // The path rises along the axis; the trajectory rises by as much.
    ASSERT_EQ(fixed({0, 1, 0}, {0, 0, 1}, SB().poly(6, {0, 0, 0, 10, 0, 0, 20, 0, 5}).build()), 0);
    ASSERT_EQ(w_, 10);
    EXPECT_EQ(code(&res_[0]), 6);
    expectPoint(1, 0, 1, 0);
    expectPoint(4, 10, 1, 0);
    expectPoint(7, 20, 1, 5);

    // A point-and-tangent piece keeps its header, tangents from the piece.
    const Words tan = SB().poly(7, {0, 0, 0, 1, 0, 0, 10, 0, 2, 1, 0, 0}).build();
    ASSERT_EQ(fixed({0, 1, 0}, {0, 0, 1}, tan), 0);
    ASSERT_EQ(code(&res_[0]), 7);
    ASSERT_EQ(count(&res_[0]), 12);
    expectPoint(1, 0, 1, 0);
    expectPoint(4, 1, 0, 0);
    expectPoint(7, 10, 1, 2);

    // An arc gives as many points as its tessellation, lifted by the
    // heights of the arc's own points (a tilted arc rises and falls).
    const double s = std::sqrt(0.5);
    const Words arc = SB().arc({5, 0, 0}, {-5, 0, 0}, {0, 0, 0}, 5, {0, -s, s}).build();
    Words tess(4096);
    int32_t got = 0;
    ASSERT_EQ(agArc3ToPointsTan(arc.data() + 1, tess.data(), 4096, &got), 0);
    ASSERT_EQ(fixed({0, 0, 0}, {0, 0, 1}, arc), 0);
    ASSERT_EQ(code(&res_[0]), 7);
    ASSERT_EQ(count(&res_[0]), got);
    for (int32_t k = 0; k < got / 6; ++k) EXPECT_NEAR(res_[size_t(3 + 6 * k)], tess[size_t(2 + 6 * k)], 1e-9) << k;
}

TEST_F(Trajectory, BezierAndEllipsePieces)
{
    const Words bz = SB().bez(16, {0, 0, 0, 3, 3, 0, 6, 3, 0, 9, 0, 0}, 1.0).build();
    ASSERT_EQ(turn({0, 0, 1}, bz), 0);
    EXPECT_EQ(code(&res_[0]), 7);
    ASSERT_EQ(fixed({0, 0, 0}, {0, 0, 1}, bz), 0);
    EXPECT_EQ(code(&res_[0]), 7);
    expectPoint(1, 0, 0, 0);
}

}  // namespace trajectorytest
