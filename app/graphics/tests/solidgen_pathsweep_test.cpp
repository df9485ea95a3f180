// Sweeps along paths: the station layout and piece table of the
// axis-fixed and rotating families, mitres, the fold-back walk, closing
// passes, heights along the axis, arcs and circles, and the taper.
#include <cmath>

#include "graphics/pathsweep.h"
#include "solidgen_fixture.h"

namespace solidgen_pathsweep_test {
using namespace solidgentest;

// Checks the two low-level sweeps, agsmnb with a fixed axis and agsmnav with a turning profile, by
// the coordinates they write. A sweep copies the profile to a series of stations along the path,
// one after another in points, with normals laid out in parallel. A straight segment writes a
// station at both its ends, so a joint appears twice with equal points but possibly different
// normals. The fixture's fixed and turning hand over private copies of the profile and collect
// everything in an Out, whose st finds a station from the number of doubles it takes.
struct Out {
    Words points = Words(4000, -7.0), normals = Words(4000, -7.0);
    std::vector<int32_t> sizes = std::vector<int32_t>(50, -1), kinds = std::vector<int32_t>(50, -1);
    int32_t written = -1, pieces = -1;
    const double* st(int32_t station, int32_t a) const { return &points[size_t(station * a)]; }
};

class PathSweep : public SolidGen {
protected:
    // The profile is taken by value because the sweep receives a writable pointer to it. The axis
    // goes through axis_ so that a test can read what the sweep made of it.
    int32_t fixed(Words profile, const Words& path, Words axis, Out& o, bool tangents = false)
    {
        Words t(profile.size(), 0.0);
        for (size_t k = 0; k < t.size(); k += 3) t[k + 2] = 1;  // tangents along z
        axis_ = axis;
        const int32_t s = agsmnb(profile.data(), tangents ? t.data() : nullptr, int32_t(profile.size()), path.data(),
                                 int32_t(path.size()), axis_.data(), o.points.data(), o.normals.data(),
                                 int32_t(o.points.size()), &o.written, o.sizes.data(), o.kinds.data(), 50, &o.pieces);
        profileEnd_ = profile;
        return s;
    }
    // The defaults L = 0 and b = 1 mean no taper.
    int32_t turning(Words profile, const Words& path, Out& o, double L = 0, double b = 1)
    {
        const int32_t s = agsmnav(L, b, profile.data(), nullptr, int32_t(profile.size()), path.data(),
                                  int32_t(path.size()), o.points.data(), o.normals.data(), int32_t(o.points.size()),
                                  &o.written, o.sizes.data(), o.kinds.data(), 50, &o.pieces);
        return s;
    }
    Words axis_, profileEnd_;
};

void expectPoint(const double* p, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(p[0], x, 1e-9) << what;
    EXPECT_NEAR(p[1], y, 1e-9) << what;
    EXPECT_NEAR(p[2], z, 1e-9) << what;
}

// One point on either side of the path, so a station takes 6 doubles.
const Words kTwo = {0, -1, 0, 0, 1, 0};

TEST_F(PathSweep, FixedSegmentAndCornerLayout)
{
    Out o;
    ASSERT_EQ(fixed(kTwo, rec(5, {0, 0, 0, 10, 0, 0}), {0, 0, 2}, o), 0);
    EXPECT_EQ(o.written, 12);
    EXPECT_EQ(o.pieces, 1);
    // A piece's size is three times its number of stations, whatever the profile: 2 stations give
    // 6 here, and 4 give 12 below.
    EXPECT_EQ(o.sizes[0], 6);
    EXPECT_EQ(o.kinds[0], 0);
    EXPECT_EQ(axis_, (Words{0, 0, 1}));  // normalised in place
    expectPoint(o.st(1, 6), 10, -1, 0, "end");

    Out c;
    ASSERT_EQ(fixed(kTwo, rec(6, {0, 0, 0, 10, 0, 0, 10, 10, 0}), {0, 0, 1}, c, true), 0);
    EXPECT_EQ(c.written, 24);
    ASSERT_EQ(c.pieces, 1);
    EXPECT_EQ(c.sizes[0], 12);
    EXPECT_EQ(c.kinds[0], 0);
    // At the left turn the outer point runs on to x = 11 and the inner one stops at x = 9. The
    // second and third stations are this same mitre, ending one segment and starting the next.
    const double want[4][6] = {{0, -1, 0, 0, 1, 0}, {11, -1, 0, 9, 1, 0}, {11, -1, 0, 9, 1, 0}, {11, 10, 0, 9, 10, 0}};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(c.points[size_t(6 * s + k)], want[s][k], 1e-9) << s << " " << k;
    // The joint shares points, not normals: the third station's turned by 90 degrees.
    EXPECT_NEAR(c.normals[6 + 1], 1, 1e-9);   // (0,0,1) x (1,0,0) = (0,1,0)
    EXPECT_NEAR(c.normals[12 + 0], -1, 1e-9);  // turned: (-1,0,0)
}

TEST_F(PathSweep, FixedRisingPathLiftsWithoutTilt)
{
    Out o;
    ASSERT_EQ(fixed(kTwo, rec(6, {0, 0, 0, 10, 0, 5}), {0, 0, 1}, o), 0);
    // The station stays in the plane x = 10 instead of standing square to the slope.
    expectPoint(o.st(1, 6), 10, -1, 5, "lifted");
    expectPoint(o.st(1, 6) + 3, 10, 1, 5, "lifted");
}

TEST_F(PathSweep, FixedClosedSquareCarriesTheClosingMitreAtBothEnds)
{
    Out o;
    ASSERT_EQ(fixed(kTwo, rec(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0}), {0, 0, 1}, o), 0);
    ASSERT_EQ(o.written, 8 * 6);
    // Four segments give eight stations, and the last starts at 7 * 6 = 42. It must coincide with
    // the first, or the seam would gape.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(o.points[size_t(k)], o.points[size_t(42 + k)], 1e-9) << k;
    expectPoint(o.st(0, 6), -1, -1, 0, "mitred start");
    expectPoint(o.st(0, 6) + 3, 1, 1, 0, "mitred start");
}

TEST_F(PathSweep, FixedSharpInnerCornerNeverRunsBackwards)
{
    // A hairpin: the inner side's mitre lies far behind the first segment's end.
    Out o;
    const Words path = rec(6, {0, 0, 0, 10, 0, 0, 10, 1, 0, 0, 1.5, 0});
    ASSERT_EQ(fixed({0, -3, 0, 0, 3, 0}, path, {0, 0, 1}, o), 0);
    const int32_t n = o.written / 6;
    // Three segments with two stations each; the loop below takes them in pairs.
    ASSERT_EQ(n, 6);
    // Along each segment no station point lies behind its predecessor.
    for (int s = 0; s + 1 < n; s += 2) {
        const double* p = &path[1 + 3 * size_t(s / 2)];
        // The direction is left unnormalised because only the sign of the product matters. Zero
        // passes, so points may collapse onto each other but not run backwards.
        const double d[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
        for (int k = 0; k < 2; ++k) {
            const double* a = o.st(s, 6) + 3 * k;
            const double* b = o.st(s + 1, 6) + 3 * k;
            EXPECT_GE((b[0] - a[0]) * d[0] + (b[1] - a[1]) * d[1] + (b[2] - a[2]) * d[2], -1e-9) << s << " " << k;
        }
    }
}

TEST_F(PathSweep, FixedPassesOverOtherKindsAndRefusesAxisSegments)
{
    Out o;
    const Words path = join({rec(2, {1, 2, 3}), rec(5, {0, 0, 0, 10, 0, 0})});
    // The record of code 2 adds no station: the result is as long as for the segment alone.
    ASSERT_EQ(fixed(kTwo, path, {0, 0, 1}, o), 0);
    EXPECT_EQ(o.written, 12);
    Out up;
    // The second segment runs along the axis itself, which leaves the profile no direction to
    // sweep in.
    EXPECT_EQ(fixed(kTwo, rec(6, {0, 0, 0, 10, 0, 0, 10, 0, 5}), {0, 0, 1}, up), 9);
}

TEST_F(PathSweep, TurningMitreTurnsAboutTheCommonNormalOnly)
{
    Out o;
    const Words profile = {0, -1, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(turning(profile, rec(6, {0, 0, 0, 10, 0, 0, 10, 0, 10}), o), 0);
    ASSERT_EQ(o.written, 4 * 9);
    // The path turns from x to z, so the mitre tilts about y. The two points on that line stay at
    // x = 10, while the one at height 1 stops at x = 9, on the inside of the corner.
    const double mitre[9] = {10, -1, 0, 10, 1, 0, 9, 0, 1};
    const double end[9] = {10, -1, 10, 10, 1, 10, 9, 0, 10};
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(o.points[size_t(9 + k)], mitre[k], 1e-9) << k;
        EXPECT_NEAR(o.points[size_t(18 + k)], mitre[k], 1e-9) << k;
        EXPECT_NEAR(o.points[size_t(27 + k)], end[k], 1e-9) << k;
    }
    EXPECT_EQ(o.sizes[0], 12);
}

TEST_F(PathSweep, TurningStraightOnAndReversingJointsStayUnturned)
{
    // Going straight on and doubling back both give parallel directions, which have no common
    // normal to turn about. The station must then stay square to the path.
    for (const Words& pts : {Words{0, 0, 0, 5, 0, 0, 10, 0, 0}, Words{0, 0, 0, 5, 0, 0, 2, 0, 0}}) {
        Out o;
        ASSERT_EQ(turning({0, -1, 0, 0, 1, 0, 0, 0, 1}, rec(6, pts), o), 0);
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(o.points[size_t(18 + k)], o.points[size_t(9 + k)], 1e-12) << k;
        expectPoint(o.st(2, 9) + 6, 5, 0, 1, "unturned");
    }
}

// A 3D arc record: start, end, centre, signed radius, normal, control.
Words arc(double control)
{
    return rec(11, {1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, control});
}

TEST_F(PathSweep, TurningArcStepsAndFullCircle)
{
    Out o;
    // A negative control sets the number of steps: -7.4 gives seven steps and thus eight stations.
    // Unlike straight joints, the stations inside an arc are written once.
    ASSERT_EQ(turning({1, 0, -0.5, 1, 0, 0.5}, arc(-7.4), o), 0);
    EXPECT_EQ(o.written / 6, 8);
    EXPECT_EQ(o.kinds[0], 1);
    EXPECT_EQ(o.sizes[0], 24);
    expectPoint(o.st(7, 6), -1, 0, -0.5, "arc end");

    Out c;
    const Words circle = rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, -12});
    ASSERT_EQ(turning({1, 0, -0.5, 1, 0, 0.5}, circle, c), 0);
    ASSERT_EQ(c.written / 6, 13);
    // The comparison is exact: station 12 must repeat station 0 to the last bit so that the circle
    // closes without a crack.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(c.points[size_t(k)], c.points[size_t(72 + k)]) << k;
    // Three of twelve steps make 90 degrees.
    expectPoint(c.st(3, 6), 0, 1, -0.5, "quarter");
}

TEST_F(PathSweep, TaperShrinksTowardsTheCarriedCentroid)
{
    Out o;
    const Words square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // An end scale of 0 over the length 3 draws the four corners into the centroid, which the path
    // has carried to (0.5, 0.5, 3).
    ASSERT_EQ(turning(square, rec(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), o, 3, 0), 0);
    for (int k = 0; k < 4; ++k) expectPoint(o.st(1, 12) + 3 * k, 0.5, 0.5, 3, "apex");
    Out h;
    ASSERT_EQ(turning(square, rec(6, {0.5, 0.5, 0, 0.5, 0.5, 1.5}), h, 1.5, 0.5), 0);
    // The corner at 0 moves halfway to the centroid: 0.5 + 0.5 * (0 - 0.5) = 0.25.
    expectPoint(h.st(1, 12), 0.25, 0.25, 1.5, "half");
    Out same;
    ASSERT_EQ(turning(square, rec(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), same, 0, 1), 0);
    EXPECT_EQ(same.sizes[0], 6);
    Out none;
    // A scale other than 1 with no length to spread it over is refused.
    EXPECT_EQ(turning(square, rec(6, {0.5, 0.5, 0, 0.5, 0.5, 3}), none, 0, 0.5), 6);
}

TEST_F(PathSweep, TurningRefusesUnknownKinds)
{
    Out o;
    // The turning sweep refuses the same code 2 record that the fixed one passes over.
    EXPECT_EQ(turning(kTwo, join({rec(2, {1, 2, 3}), rec(5, {0, 0, 0, 0, 0, 1})}), o), 5);
}

}  // namespace solidgen_pathsweep_test
