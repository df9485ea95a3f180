// Outline paths of swept, revolved, extruded, ruled and wall shapes, as
// agrdPath reaches them through the generator table.
#include <array>
#include <cmath>

#include "engine_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/paths.h"

namespace outlinepathstest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::Words;
using Els = std::vector<std::pair<int32_t, int32_t>>;

Words cat(std::initializer_list<Words> parts)
{
    Words w;
    for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}
Words seg(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return SB().seg({x1, y1, z1}, {x2, y2, z2}).build();
}
Words poly(int32_t c, const std::vector<double>& v) { return SB().poly(c, v).build(); }
const std::vector<double> kSquare{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0};

class Outlines : public Engine {
protected:
    int32_t path(const Words& e, int32_t capacity = 100000)
    {
        res_.assign(size_t(capacity) + 4, -9.0);
        w_ = -1;
        const int32_t s = agrdPath(e.data(), res_.data(), capacity, &w_);
        if (s == 0) res_.resize(size_t(w_));
        return s;
    }
    Els els() const { return elements(res_.data(), static_cast<int32_t>(res_.size())); }
    // The points of the polyline and segment pieces, one after the other,
    // a point equal to the one before dropped.
    std::vector<std::array<double, 3>> chain() const
    {
        std::vector<std::array<double, 3>> pts;
        for (size_t p = 0; p < res_.size(); p += size_t(count(&res_[p])) + 1) {
            const int32_t c = code(&res_[p]), n = count(&res_[p]);
            const int32_t stride = c == 7 || c == 9 ? 6 : 3;
            for (int32_t k = 0; k + 3 <= n; k += stride) {
                std::array<double, 3> q{res_[p + 1 + size_t(k)], res_[p + 2 + size_t(k)], res_[p + 3 + size_t(k)]};
                if (pts.empty() || std::fabs(pts.back()[0] - q[0]) + std::fabs(pts.back()[1] - q[1]) +
                                           std::fabs(pts.back()[2] - q[2]) > 1e-9)
                    pts.push_back(q);
            }
        }
        return pts;
    }
    void expectChain(const std::vector<std::array<double, 3>>& want) const
    {
        const auto got = chain();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][size_t(c)], want[i][size_t(c)], 1e-9) << i << ":" << c;
    }
    Words res_;
    int32_t w_ = 0;
};

TEST_F(Outlines, WallAndRotatedSweeps)
{
    const Words wall = groupOf(107, cat({seg(0, 0, 0, 10, 0, 0), {0, 1, 0, 0.5, 0.5}}));
    ASSERT_EQ(path(wall), 0);
    expectChain({{0, 0.5, 0}, {0, -0.5, 0}, {10, -0.5, 0}, {10, 0.5, 0}, {0, 0.5, 0}});

    // Open profile on an open path with a joint: profile, trajectory, moved
    // profile, reversed trajectory, back at the start.
    const Words open = groupOf(36, cat({seg(0, -1, 0, 0, 1, 0), poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0})}));
    ASSERT_EQ(path(open), 0);
    expectChain({{0, -1, 0}, {0, 1, 0}, {9, 1, 0}, {9, 10, 0}, {11, 10, 0}, {11, -1, 0}, {0, -1, 0}});

    // Along a closed path: the two closed trajectories.
    ASSERT_EQ(path(groupOf(36, cat({seg(0, -1, 0, 0, -2, 0), poly(8, kSquare)}))), 0);
    EXPECT_EQ(els(), (Els{{8, 15}, {8, 15}}));
    // Closed profile on an open path: the two profiles at the ends.
    const Words ring = poly(8, {0, -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, -1, -1});
    ASSERT_EQ(path(groupOf(36, cat({ring, seg(0, 0, 0, 10, 0, 0)}))), 0);
    ASSERT_EQ(els(), (Els{{8, 15}, {8, 15}}));
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(res_[size_t(17 + 3 * k)], 10, 1e-9) << k;
    // Closed on closed: no boundary.
    ASSERT_EQ(path(groupOf(36, cat({ring, poly(8, kSquare)}))), 0);
    EXPECT_EQ(w_, 0);

    // The axis-fixed sweep lifts the trajectories with the path.
    const Words rising =
        cat({seg(0, -1, 0, 0, 1, 0), poly(6, {0, 0, 0, 10, 0, 0, 20, 0, 5}), Words{0, 0, 1}});
    ASSERT_EQ(path(groupOf(40, rising)), 0);
    const auto c = chain();
    ASSERT_GE(c.size(), 4u);
    EXPECT_NEAR(c[3][2], 5, 1e-9);
}

TEST_F(Outlines, RotatedSweepOutputTooSmall)
{
    const Words e = groupOf(36, cat({seg(0, -1, 0, 0, 1, 0), seg(0, 0, 0, 10, 0, 0)}));
    ASSERT_EQ(path(e), 0);
    const int32_t need = w_;
    res_.assign(size_t(need), 0);
    int32_t w = 0;
    EXPECT_EQ(agrdsmj(e.data(), res_.data(), need - 1, &w), 1);
    EXPECT_EQ(agrdsmj(e.data(), res_.data(), need, &w), 0);
    EXPECT_EQ(w, need);
}

TEST_F(Outlines, ExtrusionAndRuled)
{
    const Words base = poly(6, {0, 0, 0, 10, 0, 0, 10, 5, 0});
    const int32_t n = static_cast<int32_t>(base.size());
    const Words board = groupOf(104, cat({base, {0, 0, 1, 2}}));
    ASSERT_EQ(path(board), 0);
    EXPECT_EQ(w_, 2 * n + 14);
    expectChain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 5, 2}, {10, 0, 2}, {0, 0, 2}, {0, 0, 0}});
    EXPECT_EQ(path(board, 2 * n + 13), 1);
    ASSERT_EQ(path(groupOf(104, cat({poly(8, kSquare), {0, 0, 1, 2}}))), 0);
    EXPECT_EQ(els(), (Els{{8, 15}, {8, 15}}));

    const Words a = seg(0, 0, 0, 10, 0, 0), b = seg(0, 5, 0, 10, 5, 0);
    ASSERT_EQ(path(groupOf(27, cat({a, b}))), 0);
    EXPECT_EQ(w_, 7 + 7 + 14);
    expectChain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}, {0, 0, 0}});
    ASSERT_EQ(path(groupOf(27, cat({poly(8, kSquare), b}))), 0);
    EXPECT_EQ(w_, 0);
    ASSERT_EQ(path(groupOf(27, cat({poly(8, kSquare), poly(8, kSquare)}))), 0);
    EXPECT_EQ(els(), (Els{{8, 15}, {8, 15}}));
}

TEST_F(Outlines, Revolutions)
{
    const Words profile = seg(0, 0, 0, 10, 0, 0);
    const auto rev = [&](double angle, double division) {
        return groupOf(29, cat({profile, {0, 0, 0, 0, 0, 1, angle, division}}));
    };
    // A quarter turn clockwise: the arc runs from (10,0,0) to (0,-10,0) with
    // a negative radius and stays within the quarter when flattened.
    ASSERT_EQ(path(rev(-M_PI / 2, -12)), 0);
    ASSERT_EQ(els(), (Els{{6, 6}, {11, 14}, {6, 6}}));
    const double* arc = &res_[8];
    EXPECT_NEAR(arc[0], 10, 1e-9);
    EXPECT_NEAR(arc[3], 0, 1e-9);
    EXPECT_NEAR(arc[4], -10, 1e-9);
    EXPECT_NEAR(arc[9], -10, 1e-9);
    EXPECT_EQ(arc[13], -12);
    Words pts(4096);
    int32_t got = 0;
    ASSERT_EQ(agArc3ToPoints(arc, pts.data(), 4096, &got), 0);
    EXPECT_EQ(got, 3 * 13);
    for (int32_t k = 0; k < got; k += 3) {
        EXPECT_GE(pts[size_t(k)], -1e-9) << k;
        EXPECT_LE(pts[size_t(k) + 1], 1e-9) << k;
    }
    ASSERT_EQ(path(rev(M_PI / 2, -12)), 0);
    EXPECT_NEAR(res_[17], 10, 1e-9);
    EXPECT_NEAR(res_[12], 10, 1e-9);

    // Division 0: the tolerance is 0 and arcs get the least chord count.
    ASSERT_EQ(path(rev(M_PI / 2, 0)), 0);
    EXPECT_EQ(agOptions.reals[0], 0);
    EXPECT_EQ(res_[8 + 13], -2);
    ASSERT_EQ(path(rev(0.2, 0)), 0);
    EXPECT_EQ(res_[8 + 13], -1);

    // A full turn of a profile starting on the axis: one circle.
    ASSERT_EQ(path(rev(6.283185307179586, -8)), 0);
    EXPECT_EQ(els(), (Els{{10, 11}}));
}

TEST_F(Outlines, TranslationalSweep)
{
    ASSERT_EQ(path(groupOf(28, cat({seg(0, 0, 0, 0, 1, 0), seg(0, 0, 0, 10, 0, 0)}))), 0);
    EXPECT_EQ(w_, 28);
    expectChain({{0, 0, 0}, {0, 1, 0}, {10, 1, 0}, {10, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(path(groupOf(28, cat({seg(0, 0, 0, 0, 1, 0), poly(8, kSquare)}))), 2);
}

}  // namespace outlinepathstest
