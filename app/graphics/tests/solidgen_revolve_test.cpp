// Revolutions 29 and 33: quarter and full rings closed by their caps or by
// the turn, step counts from the factor, the seam copied bit for bit, a
// refused axis, and the radius and texture helpers.
#include <cmath>

#include "graphics/texcoords.h"
#include "hlwa6/pointgroup.h"
#include "kvtest/glrecorder.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_revolve_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

// Runs go through the fixture's gen, which hands an element to agsrv. The tests then read the
// output words from out_ and their number from written_, and each new run replaces both.
class Revolve : public Generators {
protected:
    int32_t revolve(const Words& e, int32_t capacity = 20000) { return gen(agsrv, e, capacity); }
};

// The profile is a unit square in the plane y = 0, x from 1 to 2 and z from 0 to 1, turned about
// the axis from the origin to b. Clockwise lists the same corners in the opposite order. The
// factor f is the last word of the element, which the refusal test relies on.
Words ring(int32_t code, double angle, double f, bool clockwise = false, SB::Point b = {0, 0, 1})
{
    SB s;
    kvtest::revolutionElement(
        s, code,
        [&](SB& p) {
            if (clockwise) p.face({{1, 0, 1}, {2, 0, 1}, {2, 0, 0}, {1, 0, 0}});
            else p.face({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
        },
        {0, 0, 0}, b, angle, f);
    return s.build();
}

TEST_F(Revolve, QuarterAndFullRingsAreClosed)
{
    // A negative factor gives the number of steps, so -4 is four. At constant z the solid is a
    // polygon between radius 1 and 2, with an area of n * (4 - 1) / 2 * sin(step) for n steps.
    // Four steps of pi / 8 give 6 sin(pi / 8), and four of pi / 2 give 6. Each step adds four side
    // faces and a partial turn adds two caps: 4 * 4 + 2 = 18, but 16 for the full ring.
    struct Case {
        double angle, f;
        bool clockwise;
        int32_t faces;
        double volume;
    };
    const Case cases[] = {
        {M_PI / 2, -1, false, 6, 1.5},
        {M_PI / 2, -1, true, 6, 1.5},
        {M_PI / 2, -4, false, 18, 6 * std::sin(M_PI / 8)},
        {-M_PI / 2, -4, true, 18, 6 * std::sin(M_PI / 8)},
        {-M_PI / 2, -4, false, 18, 6 * std::sin(M_PI / 8)},
        {2 * M_PI, -4, false, 16, 6},
        {M_PI / 2, -0.5, false, 6, 1.5},  // a factor above -1 is one step
    };
    for (const Case& c : cases) {
        const Words e = ring(33, c.angle, c.f, c.clockwise);
        // The copy shows that a profile running the wrong way is turned without writing to the
        // caller's element.
        const Words before = e;
        ASSERT_EQ(revolve(e), 0) << c.angle << " " << c.f;
        EXPECT_EQ(codeAt(&out_[0]), 39);
        EXPECT_EQ(faces(), c.faces) << c.angle << " " << c.f;
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << c.angle << " " << c.f << " " << c.clockwise;
        // The expected volume is positive for both loop directions and both signs of the angle, so
        // an inside-out solid fails here even when it is closed.
        EXPECT_NEAR(r.volume, c.volume, 1e-9) << c.angle << " " << c.f << " " << c.clockwise;
        EXPECT_EQ(r.badNormals, 0);
        EXPECT_EQ(std::memcmp(e.data(), before.data(), e.size() * 8), 0);
    }
}

TEST_F(Revolve, FullTurnSeamIsTheFirstRingBitForBit)
{
    // Twelve steps of a two-point profile make 13 rings of 6 words. With the grid record's header
    // and its two size words that is 1 + 2 + 78 = 81, the count expected of the enclosing 38.
    SB s;
    kvtest::revolutionElement(
        s, 29, [](SB& p) { p.poly(6, {1, 0, 0, 1, 0, 1}); }, {0, 0, 0}, {0, 0, 1}, 2 * M_PI, -12);
    // With this option the side comes out as one grid record 53 instead of separate faces, so the
    // rings can be compared directly.
    agOptions.ints[10] = 1;
    ASSERT_EQ(revolve(s.build()), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    EXPECT_EQ(countAt(&out_[0]), 81);
    ASSERT_EQ(codeAt(&out_[1]), 53);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 13);
    EXPECT_EQ(kv::db::highInt(&out_[2]), 2);
    EXPECT_EQ(kv::db::lowInt(&out_[3]), 1);
    EXPECT_EQ(kv::db::highInt(&out_[3]), 0);
    // The comparison is exact because sin(2 pi) is not quite 0 in doubles. A last ring computed
    // from the angle would miss the first by a rounding error and leave a crack. The rings start
    // at word 4, so ring 12 starts at 4 + 12 * 6.
    EXPECT_EQ(std::memcmp(&out_[4], &out_[4 + 12 * 6], 6 * 8), 0);
}

TEST_F(Revolve, SurfacesAreNeitherTurnedNorCapped)
{
    // Code 29 stays a surface even though its profile is a closed loop: four edges by four steps
    // give 16 faces, without the two caps that 33 adds.
    ASSERT_EQ(revolve(ring(29, M_PI / 2, -4, true)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    EXPECT_EQ(faces(), 16);
    agOptions.ints[17] = 1;
    ASSERT_EQ(revolve(ring(33, M_PI / 2, -4)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
}

TEST_F(Revolve, FactorSetsTheChordToleranceAndItStays)
{
    agOptions.reals[1] = 0.05;
    // A positive factor scales the base tolerance in reals[1], so 2 * 0.05 = 0.1 lands in reals[0]
    // and is still there after the call.
    ASSERT_EQ(revolve(ring(33, M_PI / 2, 2)), 0);
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.1);
    EXPECT_TRUE(check().closed);
}

// A chord factor of exactly 0 is the base tolerance, as for every curve.
TEST_F(Revolve, FactorZeroIsTheBaseTolerance)
{
    agOptions.reals[1] = 0.05;
    ASSERT_EQ(revolve(ring(33, M_PI / 2, 1)), 0);
    // The first result is copied out because the next run overwrites out_.
    const Words one(out_.begin(), out_.begin() + written_);
    ASSERT_EQ(revolve(ring(33, M_PI / 2, 0)), 0);
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.05);
    EXPECT_EQ(Words(out_.begin(), out_.begin() + written_), one);
    // Radius 2: n = ceil((pi / 2) / acos(1 - 0.05 / 2)) = 8 steps, four side
    // faces each and the two caps.
    EXPECT_EQ(faces(), 4 * 8 + 2);
    EXPECT_TRUE(check().closed);
}

TEST_F(Revolve, RefusedElements)
{
    // An axis whose two points coincide has no direction, which is status 4. An element too short
    // for its factor gives 5, and output room that runs out gives 1.
    EXPECT_EQ(revolve(ring(33, M_PI / 2, -4, false, {0, 0, 0})), 4);
    EXPECT_EQ(written_, 0);
    Words e = ring(33, M_PI / 2, -4);
    e[0] = hdr(33, countAt(&e[0]) - 1);  // the factor lies past the element
    EXPECT_EQ(revolve(e), 5);
    EXPECT_EQ(revolve(ring(33, M_PI / 2, -4), 40), 1);
}

TEST_F(Revolve, BoxModeTwoCoversTheRings)
{
    agOptions.ints[12] = 2;
    ASSERT_EQ(revolve(ring(33, M_PI / 2, -1)), 0);
    EXPECT_EQ(written_, 0);
    // A quarter turn takes the square from the x axis to the y axis, so both reach from 0 to 2.
    // The zeros come from cos(pi / 2), which is not exactly 0, hence the tolerance.
    const double want[6] = {0, 0, 0, 2, 2, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(AgRunningBox[k], want[k], 1e-12) << k;
}

TEST_F(Revolve, RadiusOfTheFarthestPoint)
{
    // Distances are measured from the z axis: 1, 3 and 3. The height 5 of the first point must not
    // count.
    const double pts[] = {1, 0, 5, 0, 3, 0, 0, -3, 1};
    const double axis[] = {0, 0, 0, 0, 0, 2};
    double r = 0, far[3];
    ASSERT_EQ(agRevMaxRadius(pts, 3, axis, &r, far), 0);
    EXPECT_DOUBLE_EQ(r, 3);
    EXPECT_EQ(far[1], 3);  // the first of the two at 3
    // An axis only 0.0005 long is refused like one of no length.
    const double flat[] = {0, 0, 0, 0, 0, 0.0005};
    EXPECT_EQ(agRevMaxRadius(pts, 3, flat, &r, far), 4);
}

TEST_F(Revolve, TextureRules)
{
    const double profile[] = {1, 0, 0, 1, 0, 2};
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double uv[12];
    // The coordinates expected below hold for a texture angle of 0, so it is set rather than taken
    // from an earlier test.
    agSetTexAngle(0);
    ASSERT_EQ(agsmtexTwin(profile, 2, 3, 3, frame, 1, 1, uv), 0);
    // u along the profile less the first point's offset, v along the rim.
    EXPECT_DOUBLE_EQ(uv[0], -1);
    EXPECT_DOUBLE_EQ(uv[2], 1);
    EXPECT_DOUBLE_EQ(uv[5], 1.5);
    EXPECT_DOUBLE_EQ(uv[9], 3);
    double M[12];
    const double axis[] = {0, 0, 0, 0, 0, 1};
    m_a6bgrm(axis, M_PI / 2, M);
    ASSERT_EQ(agsrtex1(profile, 2, M, 2, frame, 2, 1, uv), 0);
    // The u scale of 2 halves the x of the first point, 1 / 2. After the quarter turn that point
    // is (0, 1, 0), so u falls to 0 and v rises to 1.
    EXPECT_DOUBLE_EQ(uv[0], 0.5);
    EXPECT_NEAR(uv[4], 0, 1e-15);  // the second ring turned onto y
    EXPECT_NEAR(uv[5], 1, 1e-15);
}

TEST_F(Revolve, DrawingModeDrawsTheSideAndKeepsTheCaps)
{
    agOptions.ints[6] = 1;
    // Drawing may change the renderer's switches, which are global, so the value is kept to check
    // that the call puts it back.
    const int32_t faceSwitch = *RendererFaceSwitch();
    *GlDirectDraw() = 1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(revolve(ring(33, M_PI / 2, -4)), 0);
        EXPECT_FALSE(rec->texts({"glDrawElements"}).empty());
    }
    // Of the 18 faces the 16 side faces went to the renderer, which leaves the two caps in the
    // output.
    EXPECT_EQ(faces(), 2);
    EXPECT_EQ(*GlDirectDraw(), 1);
    EXPECT_EQ(*RendererFaceSwitch(), faceSwitch);
    *GlDirectDraw() = 0;
}

}  // namespace solidgen_revolve_test
