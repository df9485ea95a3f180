// Generators of sweeps along paths: boards and axis-fixed sweeps, prisms,
// pyramids, frustums, rotating and scaled sweeps on open and closed paths,
// box mode, and the helpers that cut a path and scale a stream.
#include <cmath>

#include "graphics/pathsweep.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_pathgens_test {
using namespace solidgentest;

// Builds path-sweep elements as flat arrays of doubles, runs a generator on them and inspects the
// stream it leaves. A header word holds a code and the count of words behind it, so elements nest
// and a reader steps to the next one by count plus one. The helpers assemble an element from the
// inside out, because its count is known only once its contents are. Results land in out_ and
// written_, which the next gen call overwrites, and modes are chosen through the global
// agOptions.ints before the call. The later tests call the path cutter and the stream scaler
// directly.
class PathGens : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        agStartPathSweepGenerators();
    }
};

Words poly(int32_t code, const Words& pts) { return rec(code, pts); }
// The fifth point repeats the first, which closes the four sides.
const Words kClosedSquarePath = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0};

// Board 105: path, a, b, c, height vector.
Words board(const Words& V)
{
    Words e = join({poly(6, {0, 0, 0, 10, 0, 0}), Words{1, 2, 3}, V});
    // The count leaves out the header itself: 7 words of path, 3 sizes and 3 of height give 13.
    e.insert(e.begin(), hdr(105, int32_t(e.size())));
    return e;
}

// A sweep element: profile, path, then the trailing words.
Words sweepOf(int32_t code, const Words& profile, const Words& path, const Words& tail = {})
{
    Words e = join({profile, path, tail});
    e.insert(e.begin(), hdr(code, int32_t(e.size())));
    return e;
}

TEST_F(PathGens, BoardIsABoxOrItsCodeFortyOneElement)
{
    agOptions.ints[0] = 1;
    ASSERT_EQ(gen(agsbv2, board({0, 0, 1})), 0);
    ASSERT_EQ(written_, 28);
    EXPECT_EQ(codeAt(&out_[0]), 41);
    EXPECT_EQ(countAt(&out_[0]), 27);
    // a = 1 lies left of the path (+y), b = 2 right of it and c = 3 up the height vector, so y
    // runs from -2 to 1 and z from 0 to 3. The corners start at index 3, behind three nested
    // headers.
    const double corners[12] = {0, 1, 0, 0, 1, 3, 0, -2, 3, 0, -2, 0};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(out_[size_t(3 + k)], corners[k]) << k;
    agOptions.ints[0] = 0;
    ASSERT_EQ(gen(agsbv2, board({0, 0, 1})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 39);
    EXPECT_EQ(faces(), 6);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    // The 3 by 3 section along a path of length 10.
    EXPECT_NEAR(r.volume, 90, 1e-9);
    // A height vector parallel to the path spans no section with it, hence status 9 and an empty
    // output.
    EXPECT_EQ(gen(agsbv2, board({1, 0, 0})), 9);
    EXPECT_EQ(written_, 0);
}

// Faces lying in the plane x = 0: the caps of a profile
// standing across the closed square path's start.
int32_t capsAtStart(const Words& out, int32_t written)
{
    int32_t caps = 0;
    for (int32_t p = 1; p < written;) {
        const int32_t c = codeAt(&out[size_t(p)]);
        if (c == 38 || c == 39 || c == 35) {
            // Step over a container's header only, so that the faces inside it are visited; other
            // elements are skipped whole by their count.
            ++p;
            continue;
        }
        if (c == 25 || c == 26) {
            bool flat = true;
            // The points start two words after the face header, behind the polygon's own header.
            // One point off x = 0 rules the face out, so walls that merely touch the plane are not
            // counted.
            for (int i = 0; i < countAt(&out[size_t(p) + 1]) / 3; ++i) flat = flat && std::fabs(out[size_t(p) + 2 + 3 * size_t(i)]) < 1e-9;
            caps += flat ? 1 : 0;
        }
        p += countAt(&out[size_t(p)]) + 1;
    }
    return caps;
}
const Words kStanding = face(26, rec(8, {0, -0.5, 0, 0, 0.5, 0, 0, 0.5, 1, 0, -0.5, 1}));

TEST_F(PathGens, AxisFixedSolidOnAClosedPathHasNoCaps)
{
    // The axis has length 2 on purpose: normalising it inside the element would show in the
    // comparison with the copy below.
    const Words e = sweepOf(41, kStanding, poly(8, kClosedSquarePath), {0, 0, 2});
    const Words before = e;
    for (int outline : {0, 1}) {
        agOptions.ints[17] = outline;
        ASSERT_EQ(gen(agsmv1, e), 0) << outline;
        EXPECT_EQ(capsAtStart(out_, written_), 0) << outline;
    }
    // The loop leaves outline mode on, and the face count below needs it off.
    agOptions.ints[17] = 0;
    ASSERT_EQ(gen(agsmv1, e), 0);
    // Four path sides times four profile edges, with nothing added for caps.
    EXPECT_EQ(faces(), 16);
    EXPECT_TRUE(check().closed);
    EXPECT_EQ(e, before);  // the stored axis and profile are untouched
}

TEST_F(PathGens, AxisFixedSolidOnAnOpenPathIsClosed)
{
    // The axis lies across the vertical path; one parallel to the path could not carry the sweep.
    ASSERT_EQ(gen(agsmv1, sweepOf(41, uSquare(), poly(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), {1, 0, 0})), 0);
    EXPECT_EQ(codeAt(&out_[0]), 39);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(r.volume, 3, 1e-9);
}

struct TaperCase {
    int32_t code;
    Words tail;
    int32_t faces, triangles;
    double volume;
};

TEST_F(PathGens, PrismsPyramidsAndFrustums)
{
    // The unit square rises along a path of length 3. The pyramid 126 holds 3 / 3 = 1. Cutting 127
    // at 1.5 leaves a top of side 0.5, so 1.5 / 3 * (1 + 0.5 + 0.25) = 0.875, while a cut at 4
    // lies beyond the apex and gives the whole pyramid. 123 shrinks to half over the full length:
    // 3 / 3 * 1.75 = 1.75.
    const TaperCase cases[] = {
        {126, {}, 5, 4, 1.0},
        {127, {1.5}, 6, 0, 0.875},
        {127, {4}, 5, 4, 1.0},
        {125, {}, 6, 0, 3.0},
        {123, {0.5}, 6, 0, 1.75},
        {37, {}, 6, 0, 3.0},
    };
    for (const TaperCase& c : cases) {
        const Words e = sweepOf(c.code, uSquare(), poly(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), c.tail);
        ASSERT_EQ(gen(agsmvj, e), 0) << c.code;
        EXPECT_EQ(codeAt(&out_[0]), 39) << c.code;
        int32_t tri = 0;
        EXPECT_EQ(faces(&tri), c.faces) << c.code;
        EXPECT_EQ(tri, c.triangles) << c.code;
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << c.code;
        EXPECT_NEAR(r.volume, c.volume, 1e-9) << c.code;
        EXPECT_EQ(r.badNormals, 0) << c.code;
    }
}

TEST_F(PathGens, FrustumTopIsTheHalfSquareAtTheCut)
{
    ASSERT_EQ(gen(agsmvj, sweepOf(127, uSquare(), poly(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), {1.5})), 0);
    // These inverted bounds survive if no top face is found, and the expectations below then fail.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (int32_t p = 1; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
        if (codeAt(&out_[size_t(p)]) != 25 && codeAt(&out_[size_t(p)]) != 26) continue;
        const double* q = &out_[size_t(p) + 2];
        const int32_t n = countAt(&out_[size_t(p) + 1]) / 3;
        bool top = true;
        // Side faces reach z = 1.5 with some of their points, so a face counts as the top only if
        // its points all lie there.
        for (int32_t i = 0; i < n; ++i) top = top && std::fabs(q[3 * i + 2] - 1.5) < 1e-9;
        if (!top) continue;
        for (int32_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q[3 * i + k]), hi[k] = std::max(hi[k], q[3 * i + k]);
    }
    // At half the height the side is 1 - 1.5 / 3 = 0.5, centred on 0.5.
    EXPECT_NEAR(lo[0], 0.25, 1e-9);
    EXPECT_NEAR(hi[0], 0.75, 1e-9);
    EXPECT_NEAR(lo[1], 0.25, 1e-9);
    EXPECT_NEAR(hi[1], 0.75, 1e-9);
}

TEST_F(PathGens, ClosedPathsCapOnlyWhenTapered)
{
    const Words path = poly(8, kClosedSquarePath);
    ASSERT_EQ(gen(agsmvj, sweepOf(37, kStanding, path)), 0);
    EXPECT_EQ(capsAtStart(out_, written_), 0);
    EXPECT_TRUE(check().closed);
    // The end section returns to the start point at half size, so the two cannot join and both
    // ends need a cap in the plane x = 0.
    ASSERT_EQ(gen(agsmvj, sweepOf(123, kStanding, path, {0.5})), 0);
    EXPECT_EQ(capsAtStart(out_, written_), 2);
}

TEST_F(PathGens, ScaledSolidInBoxModeTwoWritesNothingButWidensTheBox)
{
    agOptions.ints[12] = 2;
    // An inverted box lets the first point set both bounds; words 0 to 2 are the minima, 3 to 5
    // the maxima.
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
    // Scale 2 at the end: the end cap reaches past the side's start square.
    ASSERT_EQ(gen(agsmvj, sweepOf(123, uSquare(), poly(6, {0, 0, 0, 0, 0, 3}), {2})), 0);
    EXPECT_EQ(written_, 0);
    // The generator must leave the caller's mode as it found it.
    EXPECT_EQ(agOptions.ints[12], 2);
    EXPECT_NEAR(AgRunningBox[0], -0.5, 1e-9);  // the end square of side 2 about (0.5, 0.5)
    EXPECT_NEAR(AgRunningBox[3], 1.5, 1e-9);
    EXPECT_NEAR(AgRunningBox[5], 3, 1e-9);
}

TEST_F(PathGens, PathCutAt)
{
    Words p = poly(6, {0, 0, 0, 2, 0, 0, 2, 2, 0});
    int32_t n = 0;
    // The first side uses up 2 of the 3 units, so the cut falls 1 along the second side, at (2, 1,
    // 0). The last point is overwritten in place, and n counts the header too.
    ASSERT_EQ(agPathCutAt(3, p.data(), int32_t(p.size()), &n), 0);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(countAt(p.data()), 9);
    EXPECT_DOUBLE_EQ(p[7], 2);
    EXPECT_DOUBLE_EQ(p[8], 1);
    Words whole = poly(6, {0, 0, 0, 2, 0, 0, 2, 2, 0});
    const Words before = whole;
    // A cut beyond the path's length of 4 leaves the record unchanged.
    ASSERT_EQ(agPathCutAt(10, whole.data(), int32_t(whole.size()), &n), 0);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(whole, before);
    Words a = rec(11, {1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    // The half circle of radius 1 has length pi, so half of that moves the end point, words 4 to
    // 6, to (0, 1, 0).
    ASSERT_EQ(agPathCutAt(M_PI / 2, a.data(), int32_t(a.size()), &n), 0);
    EXPECT_NEAR(a[4], 0, 1e-12);
    EXPECT_NEAR(a[5], 1, 1e-12);
    Words circle = rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    EXPECT_EQ(agPathCutAt(1, circle.data(), int32_t(circle.size()), &n), 3);
}

// An origin, three unit axes and then a scale factor of 2 for each axis.
const double kIdentity2[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2};

TEST_F(PathGens, StreamScalingKeepsNormalsAndRecountsContainers)
{
    const Words f = face(25, rec(8, {0, 0, 0, 1, 0, 0, 1, 1, 0}), {0, 0, 1});
    const Words s = group(38, f);
    Words out(200, -7);
    int32_t w = 0;
    ASSERT_EQ(agsbs2(kIdentity2, s.data(), int32_t(s.size()), out.data(), 200, &w), 0);
    ASSERT_EQ(w, int32_t(s.size()));
    EXPECT_EQ(codeAt(&out[0]), 38);
    EXPECT_EQ(countAt(&out[0]), w - 1);
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(out[size_t(3 + k)], 2 * s[size_t(3 + k)]) << k;
    EXPECT_DOUBLE_EQ(out[14], 1);  // the normal is kept
    // In place.
    Words same = s;
    ASSERT_EQ(agsbs2(kIdentity2, same.data(), int32_t(same.size()), same.data(), int32_t(same.size()), &w), 0);
    EXPECT_EQ(Words(same.begin(), same.end()), Words(out.begin(), out.begin() + w));
    // Too deep, no class, too small.
    Words deep = rec(1, {0});
    for (int i = 0; i < 101; ++i) deep = group(35, deep);
    // The spare room ensures that the nesting, not the capacity, is what gets refused.
    Words big(deep.size() + 10);
    EXPECT_EQ(agsbs2(kIdentity2, deep.data(), int32_t(deep.size()), big.data(), int32_t(big.size()), &w), 2);
    const Words zero = {hdr(0, 0)};
    EXPECT_EQ(agsbs2(kIdentity2, zero.data(), 1, big.data(), int32_t(big.size()), &w), 5);
    EXPECT_EQ(agsbs2(kIdentity2, s.data(), int32_t(s.size()), big.data(), 5, &w), 1);
}

// The probe is a plain function and reports through this global; -1 means that it was not called.
int32_t g_seen17 = -1;
int32_t recordOption17(const double*, double*, int32_t, int32_t* written)
{
    g_seen17 = agOptions.ints[17];
    *written = 0;
    return 0;
}

TEST_F(PathGens, DimensionExtensionExpandsOutOfPointsOnlyMode)
{
    // Changes one entry in a copy of the current table, so the other generators stay in force.
    AgGenerators g = agGenerators();
    g.agDimLinear = recordOption17;
    agSetGenerators(&g);
    // A 149: the embedded dimension (140) and its extension block.
    Words dim = rec(140, Words(8, 0.0));
    Words e = join({dim, Words(6, 0.0)});
    e.insert(e.begin(), hdr(149, int32_t(e.size())));
    agOptions.ints[17] = 2;
    Words out(400);
    int32_t w = 0;
    g_seen17 = -1;
    const int32_t st = agsbs2(kIdentity2, e.data(), int32_t(e.size()), out.data(), 400, &w);
    EXPECT_EQ(st, 0);
    // The embedded dimension must be expanded under mode 1, and the caller's mode 2 must be back
    // afterwards.
    EXPECT_EQ(g_seen17, 1);
    EXPECT_EQ(agOptions.ints[17], 2);
}

}  // namespace solidgen_pathgens_test
