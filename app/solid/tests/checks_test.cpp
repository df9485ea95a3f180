// Normal direction check, rectangle test and distances from elements.
#include "solid/measure.h"

#include "solidtest.h"

namespace soltest {
namespace checks_tests {

// Tests three questions put to records: whether the normals in a stream follow a direction,
// whether a point list is a rectangle, and how far a point lies from an element. Most tests run a
// table of small cases and name the failing one by its text. The last test also replaces the
// service that approximates curved outlines, because a8bd1 needs points of such a face to find its
// plane. Rectangle and distance results use different codes: 0 means yes for the first and success
// for the second.
class Checks : public SolidTest {};

const double kUp[3] = {0, 0, 1};

StreamBuilder& flatFace(StreamBuilder& b, double z = 0)
{
    return b.faceN(25, 8, {0, 0, z, 1, 0, z, 1, 1, z}, {0, 0, 1});
}
// The stored normal is at right angles to kUp, so this face counts as the opposite case to
// flatFace.
StreamBuilder& verticalFace(StreamBuilder& b)
{
    return b.faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 0, 1}, {0, -1, 0});
}

TEST_F(Checks, NormalsAgainstADirection)
{
    struct Case {
        const char* what;
        int32_t flags;
        Words stream;
        int32_t result;
    };
    // The result is a sum of two bits: 2 when a normal lies along the direction, in either sense,
    // and 1 when one does not. Both kinds together give 3, and a stream in which nothing was
    // examined gives 0.
    const Case kCases[] = {
        {"flat faces and circles", 0,
         [] { StreamBuilder b; flatFace(b); return b.circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, -1}).build(); }(), 2},
        {"plus a vertical face", 0,
         [] { StreamBuilder b; flatFace(b).circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}); return verticalFace(b).build(); }(), 3},
        {"faces skipped by flag 8", 8, [] { StreamBuilder b; flatFace(b); return verticalFace(b).build(); }(), 0},
        {"circles skipped by flag 2", 2,
         [] { StreamBuilder b; b.circle({1, 0, 0}, {0, 0, 0}, 1, {1, 0, 0}); return flatFace(b).build(); }(), 2},
        {"polyhedron skipped whole with flags 0", 0,
         StreamBuilder().group(39, [](auto& p) { verticalFace(p); }).build(), 0},
        {"polyhedron entered with a flag set", 4,
         StreamBuilder().group(39, [](auto& p) { verticalFace(p); }).build(), 1},
        {"inside an attribute push", 0,
         StreamBuilder().push(137, [](auto& b) { verticalFace(b); }).build(), 0},
        {"set entered", 0, StreamBuilder().set([](auto& p) { verticalFace(p); }).build(), 1},
        {"hatching over a face", 0,
         StreamBuilder().group(130, [](auto& b) { b.raw({0}); verticalFace(b); }).build(), 1},
        {"hatching over an outline", 0,
         StreamBuilder().group(130, [](auto& b) {
             b.raw({0}).group(35, [](auto& o) { o.poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0}); });
         }).build(), 2},
        {"figure reference followed", 0,
         StreamBuilder().group(146, [](auto& b) { b.set([](auto& p) { verticalFace(p); }).raw({1, 2}); }).build(), 1},
        {"2D records not examined", 0, StreamBuilder().circle(1, 0, 0, 0, 1).face2({0, 0, 1, 0, 1, 1}).build(), 0},
    };
    for (const Case& c : kCases) {
        int32_t result = -1;
        a8NormalCheck(c.flags, kUp, c.stream.data(), size32(c.stream), &result);
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(Checks, RectanglesOfPointLists)
{
    // The sideways shift per unit of height for a lean of 1 degree, about 0.0175.
    const double skew = std::tan(3.141592653589793 / 180);
    struct Case {
        const char* what;
        Words record;
        int32_t result;
    };
    const double tilt = std::sqrt(0.5);
    // Result 0 is a rectangle and 1 is not. Four corners are needed, with a fifth accepted only
    // where it falls back on the first: 0.0005 away passes and 0.01 does not. In the tilted case
    // the side (0, tilt, tilt) has length 1 and is square to the x axis.
    const Case kCases[] = {
        {"unit square", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1}).build(), 0},
        {"closed by a fifth point", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}).build(), 0},
        {"fifth point 0.01 away", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1, 0.01, 0}).build(), 1},
        {"fifth point within eps", StreamBuilder().poly(10006, {0, 0, 1, 0, 1, 1, 0, 1, 0.0005, 0}).build(), 0},
        {"three points", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1}).build(), 1},
        {"1 degree skew", StreamBuilder().poly(10008, {0, 0, 2, 0, 2 + skew, 1, skew, 1}).build(), 1},
        {"degenerate side", StreamBuilder().poly(10008, {0, 0, 0, 0, 0, 1, 0, 1}).build(), 1},
        {"tilted 3D rectangle",
         StreamBuilder().poly(8, {0, 0, 0, 2, 0, 0, 2, tilt, tilt, 0, tilt, tilt}).build(), 0},
        {"fourth corner raised 0.1", StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.1}).build(), 1},
        {"vectors ignored (kind 9)",
         StreamBuilder().poly(9, {0, 0, 0, 5, 5, 5, 1, 0, 0, 7, 7, 7, 1, 1, 0, 1, 1, 1, 0, 1, 0, 3, 3, 3}).build(), 0},
        {"texture pairs ignored (kind 10014)",
         StreamBuilder().poly(10014, {0, 0, 9, 9, 1, 0, 8, 8, 1, 1, 7, 7, 0, 1, 6, 6}).build(), 0},
        {"not a point list", StreamBuilder().circle(1, 0, 0, 0, 1).build(), 1},
    };
    for (const Case& c : kCases) {
        int32_t result = -1;
        a8IsRect(c.record.data(), &result);
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(Checks, DistancesFromElements)
{
    struct Case {
        const char* what;
        int32_t dim;
        std::vector<double> point;
        Words record;
        int32_t status;
        double distance;
    };
    // Segments count as endless lines: (5, 0, 0) is at distance 0 from the one that ends at x = 1.
    // Distances to planes carry no sign, so z = 4 and z = -2 are both 3 from z = 1. The last two
    // faces have 13 and 10 values in all, and an outline that claims more than its face holds
    // gives status 2.
    const Case kCases[] = {
        {"on a segment's extension", 3, {5, 0, 0}, StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build(), 0, 0},
        {"off a segment", 3, {0.5, 3, 4}, StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build(), 0, 5},
        {"two-point polyline", 3, {0, 0, 2}, StreamBuilder().poly(6, {0, 0, 0, 1, 1, 0}).build(), 0, 2},
        {"three-point polyline, collinear", 3, {0, 0, 2}, StreamBuilder().poly(6, {0, 0, 0, 1, 0, 0, 2, 0, 0}).build(), 2, 0},
        {"2D segment", 2, {2, 3}, StreamBuilder().seg(0, 0, 1, 0).build(), 0, 3},
        {"2D call with a 3D segment", 2, {2, 3}, StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build(), 2, 0},
        {"2D point", 2, {3, 4}, StreamBuilder().record(10002, {0, 0}).build(), 0, 5},
        {"3D point", 3, {1, 2, 2}, StreamBuilder().record(2, {0, 0, 0}).build(), 0, 3},
        {"above a plane", 3, {7, 8, 4}, StreamBuilder().record(24, {0, 0, 1, 0, 0, 1}).build(), 0, 3},
        {"below it", 3, {7, 8, -2}, StreamBuilder().record(24, {0, 0, 1, 0, 0, 1}).build(), 0, 3},
        {"face 26 of a triangle", 3, {5, 5, 3},
         StreamBuilder().face({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}).build(), 0, 2},
        {"face 25 by its stored normal", 3, {5, 5, 3},
         StreamBuilder().faceN(25, 8, {0, 0, 1, 1, 0, 1, 0, 1, 1}, {0, 0, -1}).build(), 0, 2},
        {"degenerate face 26", 3, {5, 5, 3}, StreamBuilder().face({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}).build(), 2, 0},
        {"circle", 3, {0, 0, 0}, StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(), 2, 0},
        {"face 25 whose outline claims INT32_MAX values", 3, {5, 5, 3},
         {kv::db::makeHeader(25, 13), kv::db::makeHeader(8, INT32_MAX), 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1}, 2, 0},
        {"face 26 likewise", 3, {5, 5, 3},
         {kv::db::makeHeader(26, 10), kv::db::makeHeader(8, INT32_MAX), 0, 0, 1, 1, 0, 1, 0, 1, 1}, 2, 0},
    };
    for (const Case& c : kCases) {
        double d = -1;
        EXPECT_EQ(a8bd1(c.dim, c.point.data(), c.record.data(), &d), c.status) << c.what;
        // The distance is compared only on success; for the other cases the table's 0 is a filler.
        if (c.status == 0) { EXPECT_NEAR(d, c.distance, 1e-9) << c.what; }
    }
}

TEST_F(Checks, FaceOutlinesThroughTheirApproximation)
{
    // A face 26 holding a circle: the approximation double gives three points
    // of the plane z = 2.
    services_.flattenOutlinePoints = [](const double*, int32_t, int32_t* stride, double* out, int32_t capacity, int32_t* count) {
        // Refusing another stride or a smaller buffer makes the test fail if a8bd1 asks for
        // anything but 3D points with room for three.
        if (*stride != 3 || capacity < 9) return kv::fail(1);
        const double pts[9] = {1, 0, 2, 0, 1, 2, -1, 0, 2};
        std::copy(pts, pts + 9, out);
        *count = 3;
        return 0;
    };
    install();
    const Words face = StreamBuilder().group(26, [](auto& f) { f.circle({1, 0, 2}, {0, 0, 2}, 1, {0, 0, 1}); }).build();
    const double x[3] = {0, 0, 7};
    double d = 0;
    EXPECT_EQ(a8bd1(3, x, face.data(), &d), 0);
    // The point is at z = 7 and the plane at z = 2.
    EXPECT_NEAR(d, 5, 1e-12);
    // Without the approximation: 2; without room for it: 10.
    a8SetSolidServices(nullptr);
    EXPECT_EQ(a8bd1(3, x, face.data(), &d), 2);
    // The service must be back in place, or the next call would give 2 before it came to the lack
    // of room.
    install();
    ExhaustedWords full;
    EXPECT_EQ(a8bd1(3, x, face.data(), &d), 10);
    EXPECT_EQ(azerr, 10);
}

}  // namespace checks_tests
}  // namespace soltest
