// Ruled surfaces and solids between sections, and solids given a width:
// closed and outward whichever way the sections run, unlike sections
// matched, boxes and outline forms.
#include <cmath>

#include "graphics/boxes.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_ruled_test {
using namespace solidgentest;

class Ruled : public Generators {
protected:
    // This override replaces the base version, so Generators::SetUp has to be called by hand
    // before the band generators are started.
    void SetUp() override
    {
        Generators::SetUp();
        agStartBandGenerators();
    }
};

// Both orders start at (0, 0, z), so two sections face each other from the first point on and
// differ only in direction. The face is code 26, which stores no normal.
Words square(double z, bool clockwise = false)
{
    Words p = clockwise ? Words{0, 0, z, 0, 1, z, 1, 1, z, 1, 0, z} : Words{0, 0, z, 1, 0, z, 1, 1, z, 0, 1, z};
    return face(26, rec(8, p));
}
// In these tests code 27 gives a surface with sides only and 31 a solid with caps.
Words ruled(int32_t code, std::initializer_list<Words> sections) { return group(code, join(sections)); }

TEST_F(Ruled, SolidOfTwoSquaresIsClosedEitherWayRound)
{
    // The value differs from what the call itself works with, so a missing restore shows in the
    // last check.
    agOptions.ints[9] = 5;
    for (bool clockwise : {false, true}) {
        ASSERT_EQ(gen(agslvn, ruled(31, {square(0), square(1, clockwise)})), 0) << clockwise;
        EXPECT_EQ(codeAt(&out_[0]), 39);
        EXPECT_EQ(countAt(&out_[0]), written_ - 1);
        // Four sides and two caps make the six faces of a unit cube. Its volume has to come out as
        // +1 even when the second section runs against the first.
        EXPECT_EQ(faces(), 6);
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << clockwise;
        EXPECT_NEAR(r.volume, 1, 1e-9) << clockwise;
        EXPECT_EQ(r.badNormals, 0);
    }
    EXPECT_EQ(agOptions.ints[9], 5);  // the call's own
}

TEST_F(Ruled, SurfaceHasSidesOnlyAndOneSectionNothing)
{
    ASSERT_EQ(gen(agslvn, ruled(27, {square(0), square(1)})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    EXPECT_EQ(faces(), 4);
    // One section has nothing to be joined to, and the result is empty without an error. An empty
    // section at the start of a solid is an error, status 6.
    ASSERT_EQ(gen(agslvn, ruled(27, {square(0)})), 0);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(gen(agslvn, ruled(31, {face(26, rec(8, {}))})), 6);  // an empty first section
}

TEST_F(Ruled, BoxModeTwoOnlyGrowsTheBox)
{
    agOptions.ints[12] = 2;
    // The box starts inverted, with its low corner above its high one, so the first point sets
    // both.
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
    ASSERT_EQ(gen(agslvn, ruled(31, {square(0), square(1)})), 0);
    EXPECT_EQ(written_, 0);
    const double want[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(AgRunningBox[k], want[k]) << k;
}

TEST_F(Ruled, SquareOntoACircleIsMatchedAndOutward)
{
    // The circle of radius 1 lies at height 1 about the z axis and is cut into 32 chords, while
    // the square has 4 edges. Extra points are therefore needed before the sides can be built.
    const Words circle = face(25, rec(10, {1, 0, 1, 0, 0, 1, 1, 0, 0, 1, -32}), {0, 0, 1});
    ASSERT_EQ(gen(agslvn, ruled(31, {square(0), circle}), 60000), 0);
    EXPECT_EQ(codeAt(&out_[0]), 39);
    const kvtest::SolidReport r = check();
    EXPECT_GT(r.volume, 0);
    EXPECT_EQ(r.badNormals, 0);
    // Points inserted on a section's edges meet its cap at T-joints, so the
    // edges do not pair one to one.
    // Every side vertex lies on the square or on the 32-gon.
    for (int32_t p = 1; p < written_;) {
        // The walk steps one word over the group headers 39, 38 and 35, so that it enters their
        // content, and jumps over any other record whole by its count plus one.
        const int32_t c = codeAt(&out_[size_t(p)]);
        if (c == 25 || c == 26) {
            const int32_t n = countAt(&out_[size_t(p) + 1]);
            for (int32_t k = 0; k < n; k += 3) {
                // The face header and the outline header come before the coordinates, which begin
                // at p + 2.
                const double* v = &out_[size_t(p) + 2 + size_t(k)];
                if (std::fabs(v[2]) < 1e-9) {
                    EXPECT_TRUE(std::fabs(v[0]) < 1e-9 || std::fabs(v[0] - 1) < 1e-9 || std::fabs(v[1]) < 1e-9 ||
                                std::fabs(v[1] - 1) < 1e-9)
                        << v[0] << " " << v[1];
                } else {
                    EXPECT_NEAR(v[2], 1, 1e-9);
                    EXPECT_LE(std::hypot(v[0], v[1]), 1 + 1e-9);
                    // Points on a chord may lie inside the circle, but no nearer to its centre
                    // than the chord's middle, cos(pi / 32), about 0.995.
                    EXPECT_GE(std::hypot(v[0], v[1]), std::cos(M_PI / 32) - 1e-9);
                }
            }
        }
        p += c == 39 || c == 38 || c == 35 ? 1 : countAt(&out_[size_t(p)]) + 1;
    }
}

TEST_F(Ruled, LargeLaterSectionGrowsTheArraysInsteadOfAskingForever)
{
    Words big;
    for (int k = 0; k < 10000; ++k) {
        const double t = 2 * M_PI * k / 10000;
        big.insert(big.end(), {0.5 + std::cos(t), 0.5 + std::sin(t), 1});
    }
    // The first section has 4 points and the second 10000, so working arrays sized by the first
    // are too small. The output room is ample, which leaves those arrays as the limit under test.
    ASSERT_EQ(gen(agslvn, ruled(27, {square(0), face(26, rec(8, big))}), 2000000), 0);
    EXPECT_GT(written_, 0);
}

TEST_F(Ruled, OutlineModeWritesSectionPolylinesAndGeneratorLines)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(gen(agslvn, ruled(27, {square(0), square(1)})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
    int32_t polylines = 0, segments = 0;
    // One step past the 35 header the records lie flat, so count plus one leads from each to the
    // next. The comparisons yield 0 or 1 and serve as counters.
    for (int32_t p = 1; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        polylines += codeAt(&out_[size_t(p)]) == 6;
        segments += codeAt(&out_[size_t(p)]) == 5;
    }
    EXPECT_EQ(polylines, 2);
    EXPECT_EQ(segments, 5);  // the first point of every edge and the last point
}

// ---- solids given a width ----

Words thick(const Words& surface, double w1, double w2)
{
    // The count leaves out the header itself but includes the two widths that follow the surface.
    Words e{hdr(106, static_cast<int32_t>(surface.size()) + 2)};
    e.insert(e.end(), surface.begin(), surface.end());
    e.push_back(w1);
    e.push_back(w2);
    return e;
}
Words uFace() { return face(25, rec(8, kSquare), {0, 0, 1}); }

// Takes the heights from faces of code 25 alone. Without such a face lo stays above hi, so the
// caller's comparison fails instead of passing on stale values.
void zRange(const Words& s, int32_t n, double* lo, double* hi)
{
    *lo = 1e300, *hi = -1e300;
    for (int32_t p = 1; p < n;) {
        const int32_t c = codeAt(&s[size_t(p)]);
        if (c == 25) {
            const int32_t v = countAt(&s[size_t(p) + 1]);
            // Starting at 2 and stepping by 3 picks the z of each vertex.
            for (int32_t k = 2; k < v; k += 3) *lo = std::min(*lo, s[size_t(p + 2 + k)]), *hi = std::max(*hi, s[size_t(p + 2 + k)]);
        }
        p += c == 39 || c == 38 || c == 35 ? 1 : countAt(&s[size_t(p)]) + 1;
    }
}

TEST_F(Ruled, WidthSolidsAreClosedAndOutward)
{
    struct Case {
        double w1, w2, lo, hi, volume;
    };
    // The first width goes along the face normal and the second against it. Widths 2 and 1 on the
    // unit square at z = 0 reach from -1 to 2, volume 3. A negative first width puts the solid
    // below the square, and its faces still have to point outward.
    for (const Case& c : {Case{1, 0, 0, 1, 1}, Case{2, 1, -1, 2, 3}, Case{-1, 0, -1, 0, 1}}) {
        ASSERT_EQ(gen(agsgsp, thick(uFace(), c.w1, c.w2)), 0) << c.w1;
        EXPECT_EQ(codeAt(&out_[0]), 39);
        EXPECT_EQ(faces(), 6) << c.w1;
        double lo = 0, hi = 0;
        zRange(out_, written_, &lo, &hi);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << c.w1;
        EXPECT_NEAR(r.volume, c.volume, 1e-9) << c.w1;
        EXPECT_EQ(r.badNormals, 0);
    }
}

TEST_F(Ruled, WidthSolidPointsEmptyAndCancellingSurfaces)
{
    agOptions.ints[17] = 2;
    ASSERT_EQ(gen(agsgsp, thick(uFace(), 1, 0)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
    EXPECT_EQ(codeAt(&out_[1]), 6);
    // The four corners appear once on each side of the plate: 2 * 4 * 3 = 24 coordinates. Two
    // headers make 26 words.
    EXPECT_EQ(countAt(&out_[1]), 24);
    EXPECT_EQ(written_, 26);
    agOptions.ints[17] = 0;
    ASSERT_EQ(gen(agsgsp, thick(group(35, {}), 1, 0)), 0);
    EXPECT_EQ(written_, 0);
    // The same square facing down shares its corners with the upward one. The two normals add up
    // to zero there, no direction is left to move the corners in, and the call gives 9.
    const Words down = face(25, rec(8, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}), {0, 0, -1});
    EXPECT_EQ(gen(agsgsp, thick(group(38, join({uFace(), down})), 1, 0)), 9);
    // The failed call must also leave the outline option and the attribute depth as they were.
    EXPECT_EQ(agOptions.ints[17], 0);
    EXPECT_EQ(kv::engine::attributeDepth(), 0);
}

TEST_F(Ruled, FoldedPlateMovesSharedVerticesByTheFirstFace)
{
    // The wall stands on the floor's edge y = 1 and faces -y, so the corners on that edge belong
    // to two faces. Moving them by one normal alone would miss the other face's width, giving (1,
    // 1, 0.1) or (1, 0.9, 0).
    const Words wall = face(25, rec(8, {0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1}), {0, -1, 0});
    ASSERT_EQ(gen(agsgsp, thick(group(38, join({uFace(), wall})), 0.1, 0), 40000), 0);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.badNormals, 0);
    EXPECT_GT(r.volume, 0);
    // The shared corner (1, 1, 0) went to (1, 0.9, 0.1): 0.1 above the floor.
    bool found = false;
    // The search tries each word as the start of a point, so it needs no knowledge of the record
    // layout. The limit p + 2 keeps the third coordinate within the written words.
    for (int32_t p = 2; p + 2 < written_; ++p)
        if (std::fabs(out_[size_t(p)] - 1) < 1e-12 && std::fabs(out_[size_t(p) + 1] - 0.9) < 1e-12 &&
            std::fabs(out_[size_t(p) + 2] - 0.1) < 1e-12)
            found = true;
    EXPECT_TRUE(found);
}

}  // namespace solidgen_ruled_test
