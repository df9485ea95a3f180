// Plane tests of faces, vertex counts and ellipse lengths, with eps 0.001.
#include <cmath>

#include "solid/solidtables.h"
#include "solidtest.h"

namespace soltest {
namespace planes_tests {

// Feeds small hand-built streams to a8PlChk, a8FaceCutLine, a8VertexCount and a8EllLength and
// compares both the returned status and the value written. The fixture adds nothing to SolidTest,
// whose SetUp sets the tolerance of 0.001 on which the plane cases depend, and whose TearDown
// fails a test that left a work level open or that tolerance changed. Outputs are preset to values
// that show whether a routine wrote them.
class Planes : public SolidTest {};

TEST_F(Planes, PlaneCheckOfFaces)
{
    struct Case {
        const char* what;
        Words face;
        // In these rows result is 0 for a flat face, 1 for a point too far off the plane, 2 for
        // crossing sides and 3 for too few points. With status 5 it keeps the preset -1.
        int32_t status, result;
    };
    // For the fitted plane half the offset counts: 0.0025 leaves 0.00125, above eps, hence 1. The
    // stored normal (0, 1, 0) puts the point (1, 1, 0) a distance 1 off, although three points
    // alone would fit a plane.
    const Case cases[] = {
        {"flat square", StreamBuilder().square(0, 0, 1, 1, 2).build(), 0, 0},
        {"fourth point 0.0015 off", StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.0015}, {0, 0, 1}).build(), 0, 1},
        // A fitted plane shares the deviation out: 0.00075 at most here.
        {"fourth point 0.0015 off, plane fitted", StreamBuilder().face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.0015}}).build(), 0, 0},
        {"fourth point 0.0025 off, plane fitted", StreamBuilder().face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.0025}}).build(), 0, 1},
        {"bow-tie", StreamBuilder().face({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}).build(), 0, 2},
        {"two points", StreamBuilder().face({{0, 0, 0}, {1, 0, 0}}).build(), 0, 3},
        {"stored normal trusted", StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 0}).build(), 0, 1},
        {"2D face with texture values", StreamBuilder().group(10026, [](StreamBuilder& b) {
             // Code 10014 holds four values per point, so the corners are (0, 0), (1, 0) and (1,
             // 1); the sevens are texture values and must not be read as points.
             b.poly(10014, {0, 0, 7, 7, 1, 0, 7, 7, 1, 1, 7, 7});
         }).build(), 0, 0},
        {"point kind 7", StreamBuilder().group(26, [](StreamBuilder& b) { b.poly(7, {0, 0, 0, 0, 0, 1}); }).build(), 5, -1},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        EXPECT_EQ(a8PlChk(c.face.data(), &result), c.status) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        azerr = 0;
    }
}

TEST_F(Planes, FaceCutLines)
{
    const Words bottom = StreamBuilder().faceN(25, 8, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {0, 0, -1}).build();
    const Words front = StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, -1, 0}).build();
    double line[6];
    int32_t kind = 9;
    a8FaceCutLine(bottom.data(), front.data(), line, &kind);
    // Kind 2 means that the planes cross and line was filled.
    EXPECT_EQ(kind, 2);
    EXPECT_NEAR(line[1], 0, 1e-9);  // along the shared edge y = 0, z = 0
    EXPECT_NEAR(line[2], 0, 1e-9);
    EXPECT_NEAR(std::fabs(line[3] - line[0]), 1, 1e-9);
    // Both squares are parallel to bottom. The one at height 5 gives -1; the one at height 0 gives
    // 0 although it does not overlap bottom, because the planes are compared and not the outlines.
    const Words above = StreamBuilder().square(0, 0, 1, 1, 5).build(), level = StreamBuilder().square(3, 3, 4, 4, 0).build();
    a8FaceCutLine(bottom.data(), above.data(), line, &kind);
    EXPECT_EQ(kind, -1);
    a8FaceCutLine(bottom.data(), level.data(), line, &kind);
    EXPECT_EQ(kind, 0);
    // A triangle standing on the bottom's plane with one vertex: the line
    // passes through that vertex.
    const Words standing = StreamBuilder().face({{0.5, 0.5, 0}, {0.2, 0.5, 1}, {0.8, 0.5, 1}}).build();
    a8FaceCutLine(bottom.data(), standing.data(), line, &kind);
    EXPECT_EQ(kind, 2);
    expectNear({line[0], line[1], line[2]}, {0.5, 0.5, 0}, "through the touching vertex");
}

TEST_F(Planes, VertexCountsFollowMembers)
{
    struct Case {
        const char* what;
        Words record;
        int32_t count;
    };
    std::vector<double> text(20, 0.0);
    const Case cases[] = {
        {"closed polyline of 12 values", StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).build(), 4},
        {"face with a 4-point polyline", StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1}).build(), 4},
        {"set of an arc and a circle", StreamBuilder().set([](StreamBuilder& b) {
             b.arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1});
         }).build(), 5},
        {"2D segment", StreamBuilder().seg(0, 0, 1, 1).build(), 0},
        {"text of 20 words", StreamBuilder().record(47, text).build(), 1},
        {"sweep of two parts and a tail", [] {
             StreamBuilder b;
             // The two lengths of 4 are a header and three values per part. The expected 5 fits
             // one point from each part plus three from the first nine tail values.
             b.open(20, {StreamBuilder::ints(4, 4)}).poly(6, {0, 0, 0}).poly(6, {1, 1, 1});
             b.raw({0, 0, 0, 1, 1, 1, 2, 2, 2, 0});
             return b.close().build();
         }(), 5},
    };
    for (const Case& c : cases) {
        int32_t n = -1;
        EXPECT_EQ(a8VertexCount(c.record.data(), size32(c.record), &n), 0) << c.what;
        EXPECT_EQ(n, c.count) << c.what;
    }
    StreamBuilder deep;
    // One point under 101 nested containers is refused with status 2, and the count becomes 0
    // instead of keeping the preset.
    for (int i = 0; i < 101; ++i) deep.open(35);
    deep.poly(2, {0, 0, 0});
    for (int i = 0; i < 101; ++i) deep.close();
    int32_t n = -1;
    EXPECT_EQ(a8VertexCount(deep.build().data(), deep.size(), &n), 2);
    EXPECT_EQ(n, 0);
}

TEST_F(Planes, EllipseLengths)
{
    double length = -1;
    // Both half axes are 2, so this is a circle of radius 2 with length 2 * pi * 2.
    ASSERT_EQ(a8EllLength(StreamBuilder().ellipse(2, 0, 0, 0, 2, 2, 1, 0).build().data(), &length), 0);
    EXPECT_NEAR(length, 4 * M_PI, 1e-6);
    length = -1;
    // A circle record is not accepted as an ellipse, and length stays untouched.
    EXPECT_EQ(a8EllLength(StreamBuilder().circle(1, 0, 0, 0, 1).build().data(), &length), 2);
    EXPECT_EQ(length, -1);
}

}  // namespace planes_tests
}  // namespace soltest
