// Lengths of figures, and their volumes, areas and centroids.
#include "solid/measure.h"

#include <functional>

#include "solidtest.h"

namespace soltest {
namespace length_tests {

class Length : public SolidTest {};

constexpr double kPi = 3.141592653589793;

// Every row starts from -1, so the zero lengths of the polyface and of the text must really be
// written.
TEST_F(Length, CurvesMeasuredExactly)
{
    struct Case {
        const char* what;
        Words stream;
        double length;
    };
    // Code 8 adds the side back to the first point; if that point is repeated, the added side has
    // length 0 and the square still measures 4. From (1,0) to (0,1) with radius -1 the arc goes
    // the long way round, 270 degrees or 1.5 pi. An arc whose ends coincide is a full turn, not
    // nothing. The sweep skips its segment of length 5 and keeps the one of length 2.
    const Case kCases[] = {
        {"segment then full circle",
         StreamBuilder().seg({0, 0, 0}, {0, 1, 0}).circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(),
         7.283185307179586},
        {"closed square", StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).build(), 4},
        {"closed square repeating its first point",
         StreamBuilder().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}).build(), 4},
        {"2D open polyline", StreamBuilder().poly(10006, {0, 0, 3, 0, 3, 4}).build(), 7},
        {"clockwise arc, three quarters", StreamBuilder().arc(1, 0, 0, 1, 0, 0, -1).build(), 1.5 * kPi},
        {"3D arc, quarter of radius 2", StreamBuilder().arc({2, 0, 0}, {0, 2, 0}, {0, 0, 0}, 2, {0, 0, 1}).build(), kPi},
        {"full-circle arc", StreamBuilder().arc(1, 0, 1, 0, 0, 0, 1).build(), 2 * kPi},
        {"set of two segments",
         StreamBuilder().set([](auto& b) { b.seg({0, 0, 0}, {3, 0, 0}).seg({0, 0, 0}, {0, 0, 4}); }).build(), 7},
        {"polyface", StreamBuilder().group(38, [](auto& b) { b.square(0, 0, 1, 1); }).build(), 0},
        {"text and attributes only", StreamBuilder().colourNo(3).record(42, {1, 2, 3}).build(), 0},
        {"ellipse of equal radii", StreamBuilder().ellipse(2, 0, 0, 0, 2, 2, 1, 0).build(), 4 * kPi},
        // The profile's first nested record of a sweep does not count.
        {"sweep surface",
         StreamBuilder().group(28, [](auto& b) { b.seg({0, 0, 0}, {5, 0, 0}).seg({0, 0, 0}, {0, 2, 0}); }).build(), 2},
        // An axis-fixed sweep counts only the record after its first.
        {"axis-fixed sweep",
         StreamBuilder().group(40, [](auto& b) { b.seg({0, 0, 0}, {5, 0, 0}).seg({0, 0, 0}, {0, 3, 0}).raw({9, 9, 9, 9}); })
             .build(), 3},
    };
    for (const Case& c : kCases) {
        double length = -1;
        // The total is written through the pointer and the return value is a status, so both need
        // checking.
        EXPECT_EQ(a8clen(c.stream.data(), size32(c.stream), &length), 0) << c.what;
        EXPECT_NEAR(length, c.length, 1e-9) << c.what;
    }
}

TEST_F(Length, DamagedEllipsesAreRefused)
{
    const double nan = std::nan("");
    // A radius that is not a number, a coordinate of 1e300, and a record with five payload words
    // where the first row's ellipse has eight.
    const Words kCases[] = {
        StreamBuilder().ellipse(2, 0, 0, 0, nan, 1, 1, 0).build(),
        StreamBuilder().ellarc(2, 1e300, -2, 0, 0, 0, 2, 1, 1, 0).build(),
        StreamBuilder().record(10012, {2, 0, 0, 0, 2}).build(),
    };
    for (const Words& s : kCases) {
        double length = -1;
        EXPECT_EQ(a8clen(s.data(), size32(s), &length), 2);
        // The -1 has to be replaced by 0: a refused first record leaves an empty total, not an
        // untouched one.
        EXPECT_EQ(length, 0);
    }
}

TEST_F(Length, BezierThroughItsLengthRoutine)
{
    // The double answers 2.5 only for a precision of 0.5 and a record of kind 16. Anything else
    // gives -100, which would spoil the sum.
    services_.agBezElemLength = [](const double* h, double precision, double* length) {
        *length = precision == 0.5 && codeOf(h) == 16 ? 2.5 : -100;
        return 0;
    };
    install();
    const Words s = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).bez(16, {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0}).build();
    double length = 0;
    EXPECT_EQ(a8clen(s.data(), size32(s), &length), 0);
    // The segment adds 1 and the routine 2.5.
    EXPECT_NEAR(length, 3.5, 1e-12);
    // Without the routine the default fails and the length so far stays.
    a8SetSolidServices(nullptr);
    EXPECT_EQ(a8clen(s.data(), size32(s), &length), 2);
    EXPECT_NEAR(length, 1, 1e-12);
}

// The converter double writes a polyline from (0,0,0) to (0,0,L) where L is
// the record's first payload value, after recording the options it saw.
struct Seen {
    // Both options start at -1, which differs from the values 0, 10 and 0.5 expected later, so a
    // converter that was not reached would be noticed.
    int32_t option0 = -1;
    double option101 = -1;
    int32_t calls = 0;
};
// The converter double is a lambda without captures, so it leaves what it saw in this static
// object. The test that uses it resets it first.
Seen& seen()
{
    static Seen s;
    return s;
}

// The measurement changes two global options while it converts a curve and has to put them back on
// every way out, success or failure.
TEST_F(Length, OtherCurvesThroughAPolylineWithOptionsRestored)
{
    seen() = Seen{};
    graphics_.agOutlineToPolyline = [](const double* h, int32_t length, double* out, int32_t capacity,
                                       int32_t* written) {
        // Read during the conversion, because by the time a8clen returns the caller's values are
        // back in place.
        seen().option0 = options().ints[0];
        seen().option101 = options().reals[101];
        ++seen().calls;
        // The length passed must be that of the whole record, which is the payload count plus the
        // header.
        if (length != countOf(h) + 1) return kv::fail(2);
        // A negative first value lets a stream choose which of its records fails.
        if (h[1] < 0) return kv::fail(4);
        // The polyline written below is one header and two 3D points, 7 words.
        if (capacity < 7) return kv::fail(1);
        const Words poly = StreamBuilder().poly(6, {0, 0, 0, 0, 0, h[1]}).build();
        std::copy(poly.begin(), poly.end(), out);
        *written = 7;
        return 0;
    };
    install();
    options().ints[0] = 1;
    options().reals[101] = 50;
    // The 6 becomes the length: the double answers with a line from the origin to (0, 0, 6).
    const Words spline = StreamBuilder().record(20, {6, 0, 0}).build();
    double length = 0;
    EXPECT_EQ(a8clen(spline.data(), size32(spline), &length), 0);
    EXPECT_NEAR(length, 6, 1e-12);
    EXPECT_EQ(seen().option0, 0);
    // The caller's 50 is lowered to 10 for the conversion. The 0.5 tried further down is below
    // that and is passed on unchanged, so 10 acts as an upper limit.
    EXPECT_EQ(seen().option101, 10);
    EXPECT_EQ(options().ints[0], 1);
    EXPECT_EQ(options().reals[101], 50);

    // A failing conversion ends the walk with its status, the options back.
    const Words bad = StreamBuilder().seg({0, 0, 0}, {2, 0, 0}).record(7, {-1, 0, 0}).record(20, {6, 0, 0}).build();
    // The walk stops at the second record: the length is the 2 of the segment, and the 6 of the
    // last record is not added.
    EXPECT_EQ(a8clen(bad.data(), size32(bad), &length), 4);
    EXPECT_EQ(azerr, 4);
    EXPECT_NEAR(length, 2, 1e-12);
    EXPECT_EQ(options().ints[0], 1);
    EXPECT_EQ(options().reals[101], 50);
    // A small tolerance is kept as it is.
    options().reals[101] = 0.5;
    EXPECT_EQ(a8clen(spline.data(), size32(spline), &length), 0);
    EXPECT_EQ(seen().option101, 0.5);

    // The conversion buffer refused: 10, what came before kept.
    {
        // In a block of its own, so that buffers are refused only until the brace closes. The
        // status is now 10 and not the 4 from above, since the buffer is asked for before the
        // converter is called.
        ExhaustedWords full;
        EXPECT_EQ(a8clen(bad.data(), size32(bad), &length), 10);
        EXPECT_NEAR(length, 2, 1e-12);
    }
}

}  // namespace length_tests
}  // namespace soltest

namespace soltest {
namespace volume_tests {

class Volume : public SolidTest {};

constexpr double kPi = 3.141592653589793;

// The six outward faces of the unit cube moved by (d, d, d).
void cubeFaces(StreamBuilder& p, double d)
{
    // Shifts a copy of the corners. The normals are passed separately and stay as they are, since
    // moving a face does not turn it.
    auto pts = [d](std::vector<double> v) {
        for (double& x : v) x += d;
        return v;
    };
    p.faceN(25, 8, pts({0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}), {0, 0, -1})
        .faceN(25, 8, pts({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}), {0, 0, 1})
        .faceN(25, 8, pts({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}), {0, -1, 0})
        .faceN(25, 8, pts({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}), {0, 1, 0})
        .faceN(25, 8, pts({0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}), {-1, 0, 0})
        .faceN(25, 8, pts({1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}), {1, 0, 0});
}
Words cube(double d = 0)
{
    return StreamBuilder().group(39, [d](auto& p) { cubeFaces(p, d); }).build();
}

// A closed polyhedron can be summed as pyramids from its faces to one common apex, with signs
// given by the outward normals. The result must not depend on where the solid lies.
TEST_F(Volume, PolyhedraAsSumsOfPyramids)
{
    // At 1e7 the products of two coordinates are near 1e14, where doubles are 1/64 apart. Pyramids
    // taken from the origin could not reach the 1e-9 asked for below, so the reference point has
    // to be near the solid.
    for (double d : {0.0, 1e7}) {
        const Words c = cube(d);
        double volume = 0, area = 0, length = 0, centroid[3] = {};
        ASSERT_EQ(a8clvoTwin(c.data(), size32(c), &volume, &area, &length), 0) << d;
        EXPECT_NEAR(volume, 1.0, 1e-9) << d;
        EXPECT_NEAR(area, 6.0, 1e-9) << d;
        EXPECT_EQ(length, 0);
        // Mind the order of the outputs: this call takes area before volume, whereas a8clvoTwin
        // takes volume before area. All of them are pointers to double, so the compiler would not
        // notice an exchange.
        ASSERT_EQ(a8clvo(c.data(), size32(c), &area, &volume, centroid), 0) << d;
        EXPECT_NEAR(volume, 1.0, 1e-9) << d;
        // Near 1e7 neighbouring doubles are about 1.9e-9 apart, so the moved cube needs the wider
        // tolerance.
        expectNear({centroid[0], centroid[1], centroid[2]}, {d + 0.5, d + 0.5, d + 0.5}, "cube centroid", d ? 1e-6 : 1e-9);
        ASSERT_EQ(a8clvoVolume(c.data(), size32(c), &volume, centroid), 0);
        EXPECT_NEAR(volume, 1.0, 1e-9);
    }
}

// The faces are in a set and not in a polyhedron, so they enclose nothing: the volume is 0 and the
// centroid is weighted by area instead.
TEST_F(Volume, FacesOutsideAPolyhedronHaveAreaOnly)
{
    // Five faces of the cube (the top left off): centroid weighted by area.
    const Words s = StreamBuilder().set([](auto& p) {
        p.faceN(25, 8, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {0, 0, -1})
            .faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, -1, 0})
            .faceN(25, 8, {0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 0})
            .faceN(25, 8, {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, {-1, 0, 0})
            .faceN(25, 8, {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 0});
    }).build();
    // Starts at 9, so the expected 0 has to be written by the call.
    double volume = 9, area = 0, length = 0, centroid[3];
    ASSERT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 0);
    EXPECT_EQ(volume, 0);
    EXPECT_NEAR(area, 5, 1e-9);
    ASSERT_EQ(a8clvo(s.data(), size32(s), &area, &volume, centroid), 0);
    EXPECT_EQ(volume, 0);
    EXPECT_NEAR(area, 5, 1e-9);
    // z: the bottom at 0, four sides at 0.5 each: 2 / 5.
    expectNear({centroid[0], centroid[1], centroid[2]}, {0.5, 0.5, 0.4}, "area centroid");
}

TEST_F(Volume, SolidsByFormula)
{
    struct Case {
        const char* what;
        Words stream;
        double volume, area;
        std::vector<double> centroid;
    };
    // Builds a disc of radius r about the origin with its normal along +z, followed by the axis as
    // a segment from the origin to axisEnd.
    auto circularBase = [](int32_t code, double r, const std::array<double, 3>& axisEnd) {
        return StreamBuilder().group(code, [&](auto& b) {
            b.group(25, [&](auto& f) { f.circle({r, 0, 0}, {0, 0, 0}, r, {0, 0, 1}).raw({0, 0, 1}); })
                .seg({0, 0, 0}, axisEnd);
        }).build();
    };
    // The sphere of radius 2 has volume 4/3 * pi * 8 and area 4 * pi * 4. The slanted axis (1, 0,
    // 2) is longer than 2, but only its part along the base normal counts, so volume and area
    // equal those of the upright cylinder: pi * 2, and 2 * pi for the ends plus 4 * pi for the
    // side.
    const Case kCases[] = {
        {"sphere r 2", StreamBuilder().record(128, {0, 0, 0, 1, 2, 3, 2}).build(), 32 * kPi / 3, 16 * kPi, {1, 2, 3}},
        {"cylinder r 1, axis 2", circularBase(125, 1, {0, 0, 2}), 2 * kPi, 6 * kPi, {}},
        {"slanted cylinder: the height along the normal", circularBase(125, 1, {1, 0, 2}), 2 * kPi, 6 * kPi, {}},
        {"cone r 1, axis 3", circularBase(126, 1, {0, 0, 3}), kPi, kPi + 3 * kPi, {}},
    };
    for (const Case& c : kCases) {
        double volume = 0, area = 0, length = 0, centroid[3];
        ASSERT_EQ(a8clvoTwin(c.stream.data(), size32(c.stream), &volume, &area, &length), 0) << c.what;
        EXPECT_NEAR(volume, c.volume, 1e-9) << c.what;
        EXPECT_NEAR(area, c.area, 1e-9) << c.what;
        // A row without a centroid is checked through a8clvoTwin only.
        if (c.centroid.empty()) continue;
        ASSERT_EQ(a8clvo(c.stream.data(), size32(c.stream), &area, &volume, centroid), 0) << c.what;
        EXPECT_NEAR(volume, c.volume, 1e-9) << c.what;
        expectNear({centroid[0], centroid[1], centroid[2]}, c.centroid, c.what);
    }
}

TEST_F(Volume, HatchingsAndReferencesMeasureTheirRegion)
{
    // A hatching's region is its record at word 2, a reference's figure the
    // one at word 1; the words after them are skipped, whatever they hold.
    const Words s = StreamBuilder()
                        .group(130, [](auto& b) { b.raw({0}).square(0, 0, 2, 2).raw({5, 5, 5}); })
                        .group(146, [](auto& b) { b.square(0, 0, 1, 3).raw({0, 0, 0, 0}); })
                        .face2({0, 0, -2, 0, -2, -2})
                        .build();
    double volume = 0, area = 0, length = 0;
    ASSERT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 0);
    // The 2 x 2 square, the 1 x 3 square and a triangle of half 2 * 2 add up to 9. The triangle at
    // the end also shows that the walk finds its way past the extra words.
    EXPECT_NEAR(area, 4 + 3 + 2, 1e-12);
    EXPECT_EQ(volume, 0);
}

TEST_F(Volume, HeightSolidOverASquare)
{
    // A 2 x 1 face at z 0 raised by 3 along +z: the twin measures the
    // lateral area from the outline's length; the centroid lies halfway up.
    const Words s = StreamBuilder().group(108, [](auto& b) {
        // The four words after the face are the direction (0, 0, 1) and the height 3.
        b.faceN(25, 8, {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, {0, 0, 1}).raw({0, 0, 1, 3});
    }).build();
    double volume = 0, area = 0, length = 0, centroid[3];
    ASSERT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 0);
    EXPECT_NEAR(volume, 6, 1e-9);
    // Two caps of area 2 and a side of perimeter 6 times height 3 make 22.
    EXPECT_NEAR(area, 2 * 2 + 6 * 3, 1e-9);
    ASSERT_EQ(a8clvo(s.data(), size32(s), &area, &volume, centroid), 0);
    EXPECT_NEAR(volume, 6, 1e-9);
    // The centroid of the base, (1, 0.5, 0), moved by half the height.
    expectNear({centroid[0], centroid[1], centroid[2]}, {1, 0.5, 1.5}, "height solid centroid");
}

// The twin reports the length 3 + 4 with volume and area 0. The other call has neither a volume
// nor an area to weight a centroid with, so for the same stream it fails with 2.
TEST_F(Volume, CurvesHaveLengthButNoCentroid)
{
    const Words s = StreamBuilder().seg({0, 0, 0}, {3, 0, 0}).seg({0, 0, 0}, {0, 4, 0}).build();
    double volume = 1, area = 1, length = 0, centroid[3];
    ASSERT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 0);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(area, 0);
    EXPECT_NEAR(length, 7, 1e-12);
    EXPECT_EQ(a8clvo(s.data(), size32(s), &area, &volume, centroid), 2);
    EXPECT_EQ(azerr, 2);
}

TEST_F(Volume, SurfacesThroughTheirExpansion)
{
    // The expansion double turns any record into the unit cube.
    graphics_.agExpand = [](const double*, int32_t, double* out, int32_t capacity, int32_t* written) {
        // Option 900 serves as a notepad here: it keeps the value option 101 had during the
        // expansion, which has been restored by the time the test can look.
        options().ints[900] = static_cast<int32_t>(options().reals[101]);
        const Words c = cube();
        // The cube is one group header and six faces of 17 words, 103 in all.
        if (capacity < size32(c)) return kv::fail(1);
        std::copy(c.begin(), c.end(), out);
        *written = size32(c);
        return 0;
    };
    install();
    options().reals[101] = 40;
    const Words s = StreamBuilder().record(33, {1, 2, 3}).build();
    double volume = 0, area = 0, length = 0, centroid[3];
    ASSERT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 0);
    EXPECT_NEAR(volume, 1, 1e-9);
    EXPECT_NEAR(area, 6, 1e-9);
    // The caller's 40 is lowered to 10 for the expansion, and the next line shows that it is put
    // back.
    EXPECT_EQ(options().ints[900], 10);
    EXPECT_EQ(options().reals[101], 40);
    ASSERT_EQ(a8clvo(s.data(), size32(s), &area, &volume, centroid), 0);
    expectNear({centroid[0], centroid[1], centroid[2]}, {0.5, 0.5, 0.5}, "expanded solid");
    // Both calls need a work buffer for the expansion, and here both report its refusal as 10.
    ExhaustedWords full;
    EXPECT_EQ(a8clvoTwin(s.data(), size32(s), &volume, &area, &length), 10);
    EXPECT_EQ(a8clvo(s.data(), size32(s), &area, &volume, centroid), 10);
}

// Ten nested groups are still measured and the eleventh is refused, with a different status from
// each call.
TEST_F(Volume, NestingPastTenLevels)
{
    // Wraps the six cube faces in the given number of 39 groups, one inside the other. With 0
    // levels the faces would stand bare in the stream.
    auto nested = [](int levels) {
        // A std::function, because the lambda calls itself by name; it captures by reference, so
        // it must not outlive this call.
        std::function<void(StreamBuilder&, int)> fill = [&](StreamBuilder& b, int left) {
            if (left == 0) {
                cubeFaces(b, 0);
                return;
            }
            b.group(39, [&](auto& inner) { fill(inner, left - 1); });
        };
        StreamBuilder b;
        fill(b, levels);
        return b.build();
    };
    const Words ten = nested(10), eleven = nested(11);
    double volume = 0, area = 0, length = 0, centroid[3];
    EXPECT_EQ(a8clvoTwin(ten.data(), size32(ten), &volume, &area, &length), 0);
    EXPECT_NEAR(volume, 1, 1e-9);
    // For a8clvoTwin the status 10 thus has two causes, a refused buffer and too deep a nesting.
    // a8clvo keeps them apart by using 3 for the nesting.
    EXPECT_EQ(a8clvoTwin(eleven.data(), size32(eleven), &volume, &area, &length), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(a8clvo(eleven.data(), size32(eleven), &area, &volume, centroid), 3);
    EXPECT_EQ(azerr, 3);
}

}  // namespace volume_tests
}  // namespace soltest
