// Spheres 128: the closed polyhedron with triangles at the poles, the mesh
// record with its seam and poles copied bit for bit, the octahedron, refused
// radii and reference points, boxes, an axis not of unit length, drawing
// mode.
#include <cmath>

#include "kvtest/glrecorder.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_sphere_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

class Sphere : public Generators {
protected:
    int32_t sphere(double f, SB::Point q = {1, 0, 0}, double r = 1, SB::Point u = {0, 0, 1}, int32_t room = 20000)
    {
        SB s;
        kvtest::sphereElement(s, q, {0, 0, 0}, r, u, f);
        element_ = s.build();
        return gen(agsphe, element_, room);
    }
    Words element_;
};

TEST_F(Sphere, ClosedPolyhedronWithPoleTriangles)
{
    ASSERT_EQ(sphere(-8), 0);
    EXPECT_EQ(codeAt(&out_[0]), 39);
    EXPECT_EQ(written_, 2081);
    int32_t triangles = 0;
    EXPECT_EQ(faces(&triangles), 128);
    EXPECT_EQ(triangles, 32);
    const kvtest::SolidReport r = check();
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(r.volume, 3.9265963891, 1e-9);
    EXPECT_EQ(r.badNormals, 0);
    const Words first = result();
    ASSERT_EQ(sphere(-8, {1, 0, 0}, 1, {0, 0, 2}), 0);  // the axis is a direction
    EXPECT_EQ(result(), first);
}

TEST_F(Sphere, MeshRecordKeepsSeamAndPolesExact)
{
    agOptions.ints[10] = 1;
    ASSERT_EQ(sphere(-8, {1, 0.3, 0.2}, 1.7), 0);
    EXPECT_EQ(written_, 463);
    EXPECT_EQ(countAt(&out_[0]), 462);
    ASSERT_EQ(codeAt(&out_[1]), 53);
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 17);
    EXPECT_EQ(kv::db::highInt(&out_[2]), 9);
    EXPECT_EQ(kv::db::lowInt(&out_[3]), 1);
    EXPECT_EQ(kv::db::highInt(&out_[3]), 1);
    const double* g = &out_[4];
    EXPECT_EQ(std::memcmp(g, g + 16 * 27, 27 * 8), 0);
    for (int j = 1; j < 17; ++j) {
        EXPECT_EQ(std::memcmp(g, g + 27 * j, 24), 0) << j;
        EXPECT_EQ(std::memcmp(g + 24, g + 27 * j + 24, 24), 0) << j;
    }
}

TEST_F(Sphere, SmallestCountIsTheOctahedron)
{
    for (double f : {-2.0, -0.5}) {
        ASSERT_EQ(sphere(f), 0);
        int32_t triangles = 0;
        EXPECT_EQ(faces(&triangles), 8);
        EXPECT_EQ(triangles, 8);
        EXPECT_NEAR(check().volume, 4.0 / 3, 1e-12);
    }
}

TEST_F(Sphere, RefusedRadiusAndReference)
{
    EXPECT_EQ(sphere(-8, {1, 0, 0}, 0.001), 9);
    EXPECT_EQ(sphere(-8, {0, 0, 3}), 9);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(azerr, 9);
    Words e = element_;
    e[0] = hdr(128, 10);
    EXPECT_EQ(gen(agsphe, e), 5);
    EXPECT_EQ(sphere(-8, {1, 0, 0}, 1, {0, 0, 1}, 100), 1);
}

TEST_F(Sphere, BoxModes)
{
    agOptions.ints[12] = 1;
    ASSERT_EQ(sphere(-8), 0);
    EXPECT_GT(written_, 0);
    const double want[6] = {-1, -1, -1, 1, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(AgRunningBox[k], want[k]) << k;
    agOptions.ints[12] = 2;
    ASSERT_EQ(sphere(-8), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(Sphere, FactorCountsByTheChordTolerance)
{
    agOptions.reals[1] = 0.01;
    ASSERT_EQ(sphere(1, {1, 0, 0}, 1), 0);
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.01);
    EXPECT_TRUE(check().closed);
}

// A chord factor of exactly 0 is the base tolerance, as for every curve,
// not a tolerance of 0 (which leaves the fewest steps, the octahedron).
TEST_F(Sphere, FactorZeroIsTheBaseTolerance)
{
    agOptions.reals[1] = 0.01;
    ASSERT_EQ(sphere(1), 0);
    const Words one = result();
    ASSERT_EQ(sphere(0), 0);
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.01);
    EXPECT_EQ(result(), one);
    // n = ceil(pi / acos(1 - 0.01)) = 23 steps per half circle: 2n x n faces.
    int32_t triangles = 0;
    EXPECT_EQ(faces(&triangles), 2 * 23 * 23);
    EXPECT_EQ(triangles, 4 * 23);
    EXPECT_TRUE(check().closed);
}

// Spheres small beside the length tolerance (0.001), or with many steps,
// stay closed: no band next to a pole is lost, and the volume lies between
// the inscribed octahedron's and the sphere's.
TEST_F(Sphere, SmallSpheresKeepTheirPolesClosed)
{
    struct Case {
        double radius, f;
    };
    const Case cases[] = {{0.0011, -35}, {0.002, -8}, {0.02, -35}, {0.05, -35}, {0.05, -3}, {1, -120}, {0.02, 0}};
    agOptions.reals[1] = 1e-6;
    for (const Case& c : cases) {
        ASSERT_EQ(sphere(c.f, {1, 0, 0}, c.radius, {0, 0, 1}, 400000), 0) << c.radius << " " << c.f;
        const kvtest::SolidReport r = check();
        EXPECT_TRUE(r.closed) << c.radius << " " << c.f << ": " << r.unpaired << " open edges of " << r.edges;
        const double R3 = c.radius * c.radius * c.radius;
        EXPECT_GE(r.volume, 4.0 / 3 * R3 * (1 - 1e-9)) << c.radius << " " << c.f;
        EXPECT_LE(r.volume, 4.0 / 3 * M_PI * R3) << c.radius << " " << c.f;
    }
    // Radius 0.02 in 35 steps, which lost a sixth of its volume: nearly all is kept.
    ASSERT_EQ(sphere(-35, {1, 0, 0}, 0.02), 0);
    EXPECT_GT(check().volume, 0.9 * 4.0 / 3 * M_PI * 0.02 * 0.02 * 0.02);
}

TEST_F(Sphere, DrawingModeDrawsQuadStrips)
{
    agOptions.ints[6] = 1;
    *GlDirectDraw() = 1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(sphere(-8), 0);
        EXPECT_EQ(written_, 0);
        const auto draws = rec->texts({"glDrawElements"});
        ASSERT_EQ(draws.size(), 8u);
        for (const std::string& t : draws) EXPECT_NE(t.find("GL_QUAD_STRIP, 34"), std::string::npos) << t;
        const auto pointers = rec->texts({"glVertexPointer"});
        ASSERT_FALSE(pointers.empty());
    }
    *GlDirectDraw() = 0;
}

}  // namespace solidgen_sphere_test
