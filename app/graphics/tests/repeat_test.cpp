// Pitch members: copies of an item laid out along a path.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/evalhooks.h"
#include "graphics/repeat.h"

namespace repeattest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;

// The path length the loops would measure: a double set by the test.
double& pathLength()
{
    static double length = 0;
    return length;
}
int32_t fakeLength(const double*, int32_t, double* length)
{
    *length = pathLength();
    return 0;
}

// A pitch member: kind, switches, item, path, pitch, offsets.
Words pitch(int32_t kind, int8_t start, int8_t end, int8_t equal, const Words& item, const Words& path, double P,
            double S = 0, double E = 0)
{
    int32_t high = 0;
    const int8_t b[4] = {start, end, equal, 0};
    std::memcpy(&high, b, 4);
    Words r{0, ints(kind, high)};
    r.insert(r.end(), item.begin(), item.end());
    r.insert(r.end(), path.begin(), path.end());
    r.insert(r.end(), {P, S, E});
    r[0] = hdr(132, static_cast<int32_t>(r.size() - 1));
    return r;
}

class Repeat : public Engine {
protected:
    void SetUp() override
    {
        Engine::SetUp();
        kv::graphics::GraphicsEvalHooks s = kv::graphics::graphicsEvalHooks();
        s.a8clen = fakeLength;
        kv::graphics::setGraphicsEvalHooks(&s);
    }
    void TearDown() override
    {
        kv::graphics::setGraphicsEvalHooks(nullptr);
        Engine::TearDown();
    }
    // The x of every copy of a point item.
    std::vector<double> xs(const Words& record, int32_t capacity = 1000)
    {
        out_.assign(static_cast<size_t>(capacity), -1);
        written_ = -1;
        status_ = agpmvj(0, record.data(), out_.data(), capacity, &written_);
        std::vector<double> x;
        for (int32_t p = 0; status_ == 0 && p < written_; p += 4) x.push_back(out_[p + 1]);
        return x;
    }
    Words point_ = SB().poly(2, {0, 0, 0}).build();
    Words line_ = SB().seg({0, 0, 0}, {10000, 0, 0}).build();
    int32_t status_ = 0;
};

TEST_F(Repeat, PitchLayoutsWithTheirSwitches)
{
    pathLength() = 10000;
    EXPECT_EQ(xs(pitch(2, 1, 1, 0, point_, line_, 1000)),
              (std::vector<double>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}));
    EXPECT_EQ(written_, 44);
    // Equal division: the inner positions only.
    const auto eq = xs(pitch(2, 0, 0, 1, point_, line_, 3000));
    ASSERT_EQ(eq.size(), 2u);
    EXPECT_NEAR(eq[0], 10000.0 / 3, 1e-9);
    EXPECT_NEAR(eq[1], 20000.0 / 3, 1e-9);
    // Start off, end on, the pitch longer than the path: one copy at L - E.
    EXPECT_EQ(xs(pitch(2, 0, 1, 0, point_, line_, 20000, 0, 500)), (std::vector<double>{9500}));
    // A closed square drops the end copy that would fall on the start.
    pathLength() = 10000;
    const Words square = SB().poly(8, {0, 0, 0, 2500, 0, 0, 2500, 2500, 0, 0, 2500, 0, 0, 0, 0}).build();
    EXPECT_EQ(xs(pitch(2, 1, 1, 0, point_, square, 1000)).size(), 10u);
}

TEST_F(Repeat, RoomAndPathsShorterThanTheLayout)
{
    pathLength() = 10000;
    EXPECT_TRUE(xs(pitch(2, 1, 1, 0, point_, line_, 1000), 43).empty());
    EXPECT_EQ(status_, 1);
    EXPECT_EQ(written_, 44);
    // The loops measure more than the walk reaches: the rest is left out.
    pathLength() = 20000;
    const auto x = xs(pitch(2, 1, 1, 0, point_, line_, 5000));
    EXPECT_EQ(x, (std::vector<double>{0, 5000, 10000}));
    // A record whose path runs past it.
    Words bad = pitch(2, 1, 1, 0, point_, line_, 1000);
    bad[0] = hdr(132, 8);
    EXPECT_TRUE(xs(bad).empty());
    EXPECT_EQ(status_, 5);
}

TEST_F(Repeat, DistancesJustPastALineStayOnIt)
{
    const Words path = SB().group(22,
                                  [](SB& b) {
                                      b.seg({0, 0, 0}, {1000, 0, 0});
                                      b.arc({1000, 0, 0}, {1000, 1000, 0}, {1000, 500, 0}, 500, {0, 0, 1});
                                  })
                           .build();
    pathLength() = 1000.0005 + 0.0005;
    const auto x = xs(pitch(2, 0, 1, 0, point_, path, 1e9, 0, 0.0005));
    ASSERT_EQ(x.size(), 1u);
    EXPECT_NEAR(x[0], 1000.0005, 1e-9);
    EXPECT_EQ(out_[2], 0);
}

TEST_F(Repeat, AxisFixedSweepsTurnWithThePath)
{
    // An item with a frame: origin, X, Y, Z (kind 41), on a path turning left.
    Words item{hdr(40, 13), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7};
    const Words diagonal = SB().poly(6, {0, 0, 0, 1000, 0, 0, 1000, 1000, 0}).build();
    pathLength() = 2000;
    const Words record = pitch(41, 0, 1, 0, item, diagonal, 1e9);
    out_.assign(100, -1);
    ASSERT_EQ(agpmvj(0, record.data(), out_.data(), 100, &written_), 0);
    ASSERT_EQ(written_, 14);
    EXPECT_NEAR(out_[1], 1000, 1e-9);
    EXPECT_NEAR(out_[2], 1000, 1e-9);
    EXPECT_NEAR(out_[4], 0, 1e-12);  // X turned by the path's quarter turn
    EXPECT_NEAR(out_[5], 1, 1e-12);
    EXPECT_EQ(out_[13], 7);
    // Any other kind keeps its orientation.
    const Words plain = pitch(32, 0, 1, 0, item, diagonal, 1e9);
    ASSERT_EQ(agpmvj(0, plain.data(), out_.data(), 100, &written_), 0);
    EXPECT_EQ(Words(out_.begin() + 4, out_.begin() + 13), Words(item.begin() + 4, item.begin() + 13));
}

TEST_F(Repeat, PlacedPartsKeepTheirPartAndMoveTheirFrame)
{
    // A point member: the part word, then origin, X, Y, Z and the scales.
    const Words part{hdr(100, 16), ints(77, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const Words diagonal = SB().poly(6, {0, 0, 0, 1000, 0, 0, 1000, 1000, 0}).build();
    pathLength() = 2000;
    for (int32_t kind : {32, 41}) {
        SCOPED_TRACE(kind);
        const Words record = pitch(kind, 1, 1, 0, part, diagonal, 1000);
        out_.assign(100, -1);
        ASSERT_EQ(agpmvj(0, record.data(), out_.data(), 100, &written_), 0);
        ASSERT_EQ(written_, 3 * 17);  // 0, 1000 and the end at 2000
        for (int c = 0; c < 3; ++c) {
            const double* copy = out_.data() + 17 * c;
            EXPECT_EQ(copy[0], part[0]);
            EXPECT_EQ(copy[1], part[1]);  // the part stays
            EXPECT_EQ(Words(copy + 14, copy + 17), Words(part.begin() + 14, part.end()));
        }
        EXPECT_NEAR(out_[17 * 2 + 2], 1000, 1e-9);
        EXPECT_NEAR(out_[17 * 2 + 3], 1000, 1e-9);
        EXPECT_NEAR(out_[17 * 2 + 4], 0, 1e-12);
        // Kind 41 turns the last copy with the path's quarter turn.
        EXPECT_NEAR(out_[17 * 2 + 5], kind == 41 ? 0 : 1, 1e-12);
        EXPECT_NEAR(out_[17 * 2 + 6], kind == 41 ? 1 : 0, 1e-12);
        EXPECT_NEAR(out_[17 * 2 + 13], 1, 1e-12);
    }
}

TEST_F(Repeat, TwoDimensionalMembersWalkTheirArcs)
{
    // A 2D point along a half circle of radius 500 (length 500 pi), pitch 500.
    const Words item = SB().poly(10002, {0, 0}).build();
    const Words arc = SB().arc(500, 0, -500, 0, 0, 0, 500).build();
    pathLength() = 500 * M_PI;
    Words record = pitch(2, 1, 1, 0, item, arc, 500);
    record[0] = hdr(10132, count(record.data()));
    out_.assign(100, -1);
    ASSERT_EQ(agpmvj(0, record.data(), out_.data(), 100, &written_), 0);
    ASSERT_EQ(written_, 3 * 5);  // 0, 500, 1000, 1500 and the end
    EXPECT_NEAR(out_[4], 500 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(out_[5], 500 * std::sin(1.0), 1e-9);
    EXPECT_NEAR(out_[13], -500, 1e-9);
}

TEST(PathPoints, SegmentsArcsAndBeziersMeasureTheirLength)
{
    const double seg[] = {0, 0, 10, 0};
    double d = 15, out[4];
    EXPECT_EQ(agPathSegPoint2(seg, &d, out), 1);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(agPathSegPoint2(seg, &d, out), 0);
    EXPECT_EQ(out[0], 5);
    // A quarter arc of radius 2, clockwise.
    const double arc[] = {2, 0, 0, -2, 0, 0, -2};
    d = M_PI / 2;
    ASSERT_EQ(agPathArcPoint2(arc, &d, out), 0);
    EXPECT_NEAR(out[0], 2 * std::cos(-M_PI / 4), 1e-12);
    EXPECT_NEAR(out[1], 2 * std::sin(-M_PI / 4), 1e-12);
    d = 4;
    EXPECT_EQ(agPathArcPoint2(arc, &d, out), 1);
    EXPECT_NEAR(d, 4 - M_PI, 1e-12);
    const double bez[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    d = 1.5;
    ASSERT_EQ(agPathBezPoint3(bez, &d, out), 0);
    EXPECT_NEAR(out[0], 1.5, 0.01);
    EXPECT_NEAR(out[3], 1, 1e-9);
}

}  // namespace repeattest
