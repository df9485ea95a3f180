// Defining curves turned into stored-form Bezier curves: segment, arc and
// circle conversions, lists and whole special surfaces.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/curves.h"

namespace surfpreptest {
using enginetest::code;
using enginetest::count;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::low;
using enginetest::Words;

Words elem(int32_t c, const Words& payload)
{
    Words w{hdr(c, static_cast<int32_t>(payload.size()))};
    w.insert(w.end(), payload.begin(), payload.end());
    return w;
}
Words seg(double x1, double x2) { return elem(5, {x1, 0, 0, x2, 0, 0}); }
// An arc of radius 10 about the origin in z = 0 from angle 0 to deg.
Words arc(double deg, double radius = 10)
{
    const double a = deg * M_PI / 180;
    return elem(11, {10, 0, 0, 10 * std::cos(a), 10 * std::sin(a), 0, 0, 0, 0, radius, 0, 0, 1, -20});
}

class SurfPrep : public Engine {
protected:
    template <class F> int32_t run(F f, const Words& e, int32_t capacity = 400)
    {
        out_.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written_ = -1;
        return f(out_.data(), capacity, &written_, e.data());
    }
    Words point(int32_t i, int dim = 3) const { return Words(out_.begin() + 3 + dim * i, out_.begin() + 3 + dim * (i + 1)); }
};

TEST_F(SurfPrep, SegmentsBecomeStraightCubics)
{
    ASSERT_EQ(run(amsSegToBezier, seg(0, 3)), 0);
    EXPECT_EQ(written_, 15);
    EXPECT_EQ(code(&out_[0]), 16);
    EXPECT_EQ(out_[1], 1.0);
    EXPECT_EQ(low(&out_[2]), 1);
    EXPECT_EQ(high(&out_[2]), 0);
    EXPECT_EQ(point(1), (Words{1, 0, 0}));
    EXPECT_EQ(point(2), (Words{2, 0, 0}));
    EXPECT_EQ(run(amsSegToBezier, seg(0, 1e-6)), 4);
    EXPECT_EQ(run(amsSegToBezier, seg(0, 1e-4)), 0);
    EXPECT_EQ(run(amsSegToBezier, seg(0, 3), 14), 2);
}

TEST_F(SurfPrep, ArcsTakeAQuarterTurnASegmentAtMost)
{
    struct Case {
        double deg;
        int32_t segments;
    } cases[] = {{180, 3}, {100, 2}, {90, 2}, {45, 1}, {300, 4}};
    for (const auto& c : cases) {
        ASSERT_EQ(run(amsArcToBezier, arc(c.deg)), 0) << c.deg;
        EXPECT_EQ(low(&out_[2]), c.segments) << c.deg;
        EXPECT_EQ(written_, 12 * c.segments + 3) << c.deg;
        EXPECT_EQ(out_[1], -20.0);
        // Every control point of the last segment's end lies on the circle at the arc's end.
        const Words end = point(4 * c.segments - 1);
        EXPECT_NEAR(end[0], 10 * std::cos(c.deg * M_PI / 180), 1e-9) << c.deg;
        EXPECT_NEAR(end[1], 10 * std::sin(c.deg * M_PI / 180), 1e-9) << c.deg;
    }
    // A half circle: the mid-curve of each segment stays on the circle.
    ASSERT_EQ(run(amsArcToBezier, arc(180)), 0);
    double mid[3];
    agBezPoint(mid, out_.data() + 3, 0.5);
    EXPECT_NEAR(std::hypot(mid[0], mid[1]), 10, 1e-3);
    // Clockwise (negative radius) turns the other way: 90 deg becomes 270.
    ASSERT_EQ(run(amsArcToBezier, arc(90, -10)), 0);
    EXPECT_EQ(low(&out_[2]), 4);
    EXPECT_EQ(run(amsArcToBezier, arc(0)), 4);
    EXPECT_EQ(run(amsArcToBezier, arc(180), 41), 1);
    // 2D: 10011 of S, E, C, r, factor.
    ASSERT_EQ(run(amsArcToBezier, elem(10011, {10, 0, -10, 0, 0, 0, 10, 1})), 0);
    EXPECT_EQ(code(&out_[0]), 10016);
    EXPECT_EQ(written_, 27);
    EXPECT_NEAR(point(11, 2)[0], -10, 1e-9);
    EXPECT_NEAR(point(3, 2)[1], 10 * std::sin(M_PI / 3), 1e-9);  // counter-clockwise through +y
    ASSERT_EQ(run(amsArcToBezier, elem(10011, {10, 0, -10, 0, 0, 0, -10, 1})), 0);
    EXPECT_NEAR(point(3, 2)[1], -10 * std::sin(M_PI / 3), 1e-9);  // clockwise through -y
}

TEST_F(SurfPrep, CirclesBecomeFourQuarters)
{
    const double h = 5 * 4.0 / 3.0 * (std::sqrt(2.0) - 1);
    ASSERT_EQ(run(amsCircleToBezier, elem(10, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 0.5})), 0);
    EXPECT_EQ(written_, 51);
    EXPECT_EQ(code(&out_[0]), 17);
    EXPECT_EQ(out_[1], 0.5);
    EXPECT_NEAR(point(1)[1], h, 1e-12);
    EXPECT_NEAR(point(15)[0], 5, 1e-12);
    ASSERT_EQ(run(amsCircleToBezier, elem(10010, {9, 9, 1, 1, 5, 0.5})), 0);  // starts at angle 0 whatever P
    EXPECT_EQ(written_, 35);
    EXPECT_EQ(point(0, 2), (Words{6, 1}));
    EXPECT_EQ(run(amsCircleToBezier, elem(10, {5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.5})), 4);
    EXPECT_EQ(run(amsCircleToBezier, elem(10, {5, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0.5})), 4);
    EXPECT_EQ(run(amsCircleToBezier, elem(10, {5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 0.5}), 50), 1);
}

TEST_F(SurfPrep, SurfacesKeepTheirLayout)
{
    // 58: path and profile segments.
    Words s58 = seg(0, 300);
    const Words profile = seg(0, 100);
    s58.insert(s58.end(), profile.begin(), profile.end());
    s58 = elem(58, s58);
    Words out(200);
    int32_t w = 0;
    ASSERT_EQ(amsPrepSurface(s58.data(), static_cast<int32_t>(s58.size()), out.data(), 200, &w), 0);
    EXPECT_EQ(w, 31);
    EXPECT_EQ(code(&out[0]), 58);
    EXPECT_EQ(count(&out[0]), 30);
    EXPECT_EQ(code(&out[1]), 16);
    EXPECT_EQ(code(&out[16]), 16);

    // 61: axis words, one curve, the angle.
    Words s61{1, 2, 3, 0, 0, 1};
    const Words c = arc(90);
    s61.insert(s61.end(), c.begin(), c.end());
    s61.push_back(1.5);
    s61 = elem(61, s61);
    ASSERT_EQ(amsPrepSurface(s61.data(), static_cast<int32_t>(s61.size()), out.data(), 200, &w), 0);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 7), (Words{1, 2, 3, 0, 0, 1}));
    EXPECT_EQ(code(&out[7]), 16);
    EXPECT_EQ(out[w - 1], 1.5);
    EXPECT_EQ(count(&out[0]), w - 1);

    // Bezier curves are copied; a point list goes through the spline.
    Words list = elem(55, {0, 0, 0, 1, 1, 0, 2, 0, 0});
    ASSERT_EQ(amsCurvesToBezier(list.data(), static_cast<int32_t>(list.size()), out.data(), 200, &w), 0);
    EXPECT_EQ(code(&out[0]), 16);
    const Words copied(out.begin(), out.begin() + w);
    ASSERT_EQ(amsCurvesToBezier(copied.data(), w, out.data(), 200, &w), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + w), copied);

    const Words bad = elem(58, Words{hdr(2, 3), 1, 2, 3});
    EXPECT_EQ(amsPrepSurface(bad.data(), static_cast<int32_t>(bad.size()), out.data(), 200, &w), 13);
    EXPECT_EQ(amsPrepSurface(seg(0, 1).data(), 7, out.data(), 200, &w), 5);
    EXPECT_EQ(amsPrepSurface(s61.data(), static_cast<int32_t>(s61.size()), out.data(), 5, &w), 1);
    // A revolution too short for its axis is damaged whatever the room: a
    // caller that grows its output on 1 would grow it for ever.
    for (int32_t code : {61, 62}) {
        const Words shortAxis = elem(code, {1, 2, 3, 0, 0});
        EXPECT_EQ(amsPrepSurface(shortAxis.data(), static_cast<int32_t>(shortAxis.size()), out.data(), 200, &w), 13)
            << code;
    }
    EXPECT_EQ(amsCurvesToBezier(copied.data(), w, out.data(), 10, &w), 2);

    // Counts that run past the words, also where adding to them would wrap.
    Words hostile = s58;
    hostile[0] = hdr(58, INT32_MAX);
    EXPECT_EQ(amsPrepSurface(hostile.data(), static_cast<int32_t>(hostile.size()), out.data(), 200, &w), 13);
    hostile[0] = hdr(58, -3);
    EXPECT_EQ(amsPrepSurface(hostile.data(), static_cast<int32_t>(hostile.size()), out.data(), 200, &w), 13);
    Words curve = s61;
    curve[7] = hdr(11, INT32_MAX);
    EXPECT_EQ(amsPrepSurface(curve.data(), static_cast<int32_t>(curve.size()), out.data(), 200, &w), 13);
}

}  // namespace surfpreptest
