// Areas of outlines and of the faces of figures.
#include "solid/measure.h"

#include "solidtest.h"

namespace soltest {
namespace measure_tests {

class Measure : public SolidTest {};

constexpr double kPi = 3.141592653589793;

// A unit cube as a polyhedron of six counter-clockwise faces with normals.
Words unitCube()
{
    // Each loop winds by the right-hand rule about the normal given with it. The bottom, for
    // instance, goes along y before x, which gives -z. Keep winding and normal in step when
    // editing a face, since the facing areas are tested on this cube too.
    return StreamBuilder()
        .group(39, [](auto& p) {
            p.faceN(25, 8, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {0, 0, -1})
                .faceN(25, 8, {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, {0, 0, 1})
                .faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, -1, 0})
                .faceN(25, 8, {0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 0})
                .faceN(25, 8, {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, {-1, 0, 0})
                .faceN(25, 8, {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 0});
        })
        .build();
}

TEST_F(Measure, SignedAreasOfOutlines)
{
    struct Case {
        const char* what;
        Words outline;
        double area;
    };
    // Expected values follow from the shapes: a half disc of radius 2 has 2 pi, the ellipse 3 * 2
    // * pi. The winding gives the sign, and a negative radius turns a circle clockwise, which is
    // how the hole takes pi from the square's 16. A repeated first point only adds a side of no
    // length.
    const Case kCases[] = {
        {"counter-clockwise square", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1}).build(), 1},
        {"with its first point repeated", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}).build(), 1},
        {"clockwise square", StreamBuilder().poly(10008, {0, 0, 0, 1, 1, 1, 1, 0}).build(), -1},
        {"clockwise, repeated", StreamBuilder().poly(10006, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}).build(), -1},
        {"four segments in chain order",
         StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).seg(1, 1, 0, 1).seg(0, 1, 0, 0).build(), 1},
        {"half disc, counter-clockwise", StreamBuilder().seg(-2, 0, 2, 0).arc(2, 0, -2, 0, 0, 0, 2).build(), 2 * kPi},
        {"half disc, clockwise", StreamBuilder().seg(2, 0, -2, 0).arc(-2, 0, 2, 0, 0, 0, -2).build(), -2 * kPi},
        {"circle of negative radius", StreamBuilder().circle(3, 0, 0, 0, -3).build(), -9 * kPi},
        {"full-circle arc", StreamBuilder().arc(1, 0, 1, 0, 0, 0, 1).build(), kPi},
        {"ellipse 3 x 2", StreamBuilder().ellipse(3, 0, 0, 0, 3, 2, 1, 0).build(), 6 * kPi},
        {"half ellipse and its axis", StreamBuilder().seg(-3, 0, 3, 0).ellarc(3, 0, -3, 0, 0, 0, 3, 2, 1, 0).build(), 3 * kPi},
        {"square with a hole", StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 4, 0, 4}).circle(3, 2, 2, 2, -1).build(), 16 - kPi},
        {"composite curve entered",
         StreamBuilder().group(10023, [](auto& b) { b.seg(0, 0, 2, 0).seg(2, 0, 2, 2).seg(2, 2, 0, 0); }).build(), 2},
    };
    for (const Case& c : kCases) {
        // Starts at a value that no case expects, so an output left unset fails the comparison.
        double area = 99;
        ASSERT_EQ(a6lgs2(c.outline.data(), size32(c.outline), &area), 0) << c.what;
        EXPECT_NEAR(area, c.area, 1e-9) << c.what;
    }
}

TEST_F(Measure, AreaVectorsInThreeD)
{
    // The result is a vector along the normal whose length is the area. For this 2 by 2 square it
    // is (0, 0, 4), and the height z 5 does not enter.
    const Words square = StreamBuilder().poly(8, {0, 0, 5, 2, 0, 5, 2, 2, 5, 0, 2, 5}).build();
    double v[3];
    ASSERT_EQ(a6lgs3(square.data(), size32(square), v), 0);
    expectNear({v[0], v[1], v[2]}, {0, 0, 4}, "square at z 5");
    // A half disc standing in the plane x = 0, turning about +x.
    const Words halfDisc = StreamBuilder().seg({0, -1, 0}, {0, 1, 0}).arc({0, 1, 0}, {0, -1, 0}, {0, 0, 0}, 1, {1, 0, 0}).build();
    // The segment runs along +y and the arc returns through +z, so the vector points to +x with
    // the half disc's area, pi / 2.
    ASSERT_EQ(a6lgs3(halfDisc.data(), size32(halfDisc), v), 0);
    expectNear({v[0], v[1], v[2]}, {kPi / 2, 0, 0}, "half disc");
    const Words circle = StreamBuilder().circle({2, 0, 0}, {0, 0, 0}, 2, {0, 0, -1}).build();
    ASSERT_EQ(a6lgs3(circle.data(), size32(circle), v), 0);
    // The circle turns about -z, so its area of 4 pi appears as a negative z component.
    expectNear({v[0], v[1], v[2]}, {0, 0, -4 * kPi}, "circle");
    // Another record is expanded with option 6 cleared and option 101 at
    // most 10; both are back after a failing expansion.
    static int32_t seen6 = -1;
    graphics_.agOutlineToPolyline = [](const double*, int32_t, double*, int32_t, int32_t*) {
        seen6 = options().ints[6];
        return kv::fail(4);
    };
    install();
    // The starting values 3 and 12 differ from those in force during the expansion, so an option
    // that was not put back would show.
    options().ints[6] = 3;
    options().reals[101] = 12;
    const Words bezier = StreamBuilder().bez(16, {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0}).build();
    // The status of the failed expansion, 4, is handed on unchanged.
    EXPECT_EQ(a6lgs3(bezier.data(), size32(bezier), v), 4);
    EXPECT_EQ(seen6, 0);
    EXPECT_EQ(options().ints[6], 3);
    EXPECT_EQ(options().reals[101], 12);
}

TEST_F(Measure, ExpandedOutlinesWithTheChordToleranceLimited)
{
    static double seenChord = -1;
    graphics_.agOutlineToPolyline2d = [](const double*, int32_t, double* out, int32_t capacity, int32_t* words) {
        seenChord = options().reals[101];
        // A capacity below 400000 is answered with status 1, on which a6lgs2 has to enlarge its
        // buffer and call again.
        if (capacity < 400000) return kv::fail(1);  // asks for one growth
        // This square has nothing to do with the Bezier record passed in, so an area of 4 shows
        // that the expanded outline was the one measured.
        const Words poly = StreamBuilder().poly(10008, {0, 0, 2, 0, 2, 2, 0, 2}).build();
        std::copy(poly.begin(), poly.end(), out);
        *words = size32(poly);
        return 0;
    };
    install();
    options().reals[101] = 25;
    const Words bezier = StreamBuilder().bez(10017, {0, 0, 1, 1, 2, 1, 0, 0}).build();
    double area = 0;
    ASSERT_EQ(a6lgs2(bezier.data(), size32(bezier), &area), 0);
    EXPECT_NEAR(area, 4, 1e-12);
    // The tolerance of 25 was limited to 10 while the outline was expanded.
    EXPECT_EQ(seenChord, 10);
    EXPECT_EQ(options().reals[101], 25);
    // A failing expansion ends the routine with its status; the option is back.
    graphics_.agOutlineToPolyline2d = nullptr;
    // With no expansion entry installed, the Bezier record cannot be measured and the status is 2.
    install();
    EXPECT_EQ(a6lgs2(bezier.data(), size32(bezier), &area), 2);
    EXPECT_EQ(options().reals[101], 25);
    {
        // With no work buffer to be had, the status is 10 although the expansion entry is still
        // missing, so the buffer is asked for first. The braces limit the shortage to this one
        // call.
        ExhaustedWords full;
        EXPECT_EQ(a6lgs2(bezier.data(), size32(bezier), &area), 10);
    }
    Words cut = StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1}).build();
    // The header still announces six values but only five follow, so the record runs past the end
    // of the stream and is refused.
    cut.pop_back();
    EXPECT_EQ(a6lgs2(cut.data(), size32(cut), &area), 2);
}

TEST_F(Measure, FaceAreas)
{
    const Words cube = unitCube();
    double area = 0;
    // Six unit faces, each counted whatever way it looks.
    ASSERT_EQ(a8area(cube.data(), size32(cube), &area), 0);
    EXPECT_NEAR(area, 6, 1e-12);
    const Words clockwise = StreamBuilder().group(10026, [](auto& b) { b.poly(10008, {0, 0, 0, 1, 1, 1, 1, 0}); }).build();
    // The winding does not matter for a face: a6lgs2 gives -1 for this same outline, a8area gives
    // 1.
    ASSERT_EQ(a8area(clockwise.data(), size32(clockwise), &area), 0);
    EXPECT_NEAR(area, 1, 1e-12);

    // A surface is expanded (options 6 and 101 set for the call and put
    // back) and a solid measured by its first member.
    static int32_t option6 = -1;
    static double chord = -1;
    // Whatever surface comes in, a face of 3 by 1 goes out, so the surface adds exactly 3 to the
    // total.
    graphics_.agExpand = [](const double*, int32_t, double* out, int32_t, int32_t* words) {
        option6 = options().ints[6];
        chord = options().reals[101];
        const Words face = StreamBuilder().face2({0, 0, 3, 0, 3, 1, 0, 1}).build();
        std::copy(face.begin(), face.end(), out);
        *words = size32(face);
        return 0;
    };
    install();
    options().ints[6] = 1;
    options().reals[101] = 50;
    // The solid's first member is a face of 2 by 2, which adds 4. The segment after it must add
    // nothing.
    const Words surfaceAndSolid = StreamBuilder()
                                      .record(28, {0})
                                      .group(32, [](auto& b) { b.face2({0, 0, 2, 0, 2, 2, 0, 2}).seg(0, 0, 0, 1); })
                                      .build();
    ASSERT_EQ(a8area(surfaceAndSolid.data(), size32(surfaceAndSolid), &area), 0);
    EXPECT_NEAR(area, 3 + 4, 1e-12);
    EXPECT_EQ(option6, 0);
    EXPECT_EQ(chord, 10);
    EXPECT_EQ(options().ints[6], 1);
    EXPECT_EQ(options().reals[101], 50);
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) { return kv::fail(6); };
    install();
    // Here too the expansion's own status comes back, and the checks below show both options
    // restored on the failing path.
    EXPECT_EQ(a8area(surfaceAndSolid.data(), size32(surfaceAndSolid), &area), 6);
    EXPECT_EQ(options().ints[6], 1);
    EXPECT_EQ(options().reals[101], 50);
    // An expansion that never fits grows the buffer to the work-buffer limit: 10.
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) { return kv::fail(1); };
    install();
    {
        // The expansion asks for more room every time, so only the limit on work buffers can end
        // the growth.
        ExhaustedWords nearlyFull(2 * 300000 + 2 * 10000 * 3 + 16);
        EXPECT_EQ(a8area(surfaceAndSolid.data(), size32(surfaceAndSolid), &area), 10);
    }
    EXPECT_EQ(options().ints[6], 1);
    EXPECT_EQ(options().reals[101], 50);
}

// The expansion of the doubles is the stream itself; the projection drops z
// (direction +z) and writes each face as a 2D face.
int32_t copyExpansion(const double* s, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    if (words > capacity) return kv::fail(1);
    std::copy(s, s + words, out);
    *written = words;
    return 0;
}
int32_t projectAlongZ(const double*, double, const float*, const int32_t*, double, const double* s, int32_t words,
                      double* out, int32_t capacity, int32_t* written)
{
    StreamBuilder b;
    for (int32_t pos = 0; pos < words;) {
        const int32_t code = codeOf(s + pos), n = countOf(s + pos);
        // Stepping over the header alone enters the polyhedron, so its faces are met next as
        // records of their own. Adding its count as well would skip them all.
        if (code == 39) {
            ++pos;
            continue;
        }
        if (code == 25 || code == 26) {
            std::vector<double> xy;
            // The loop's header follows the face's, and its count is in values, three to a point:
            // 12 values give 4 points. Only the first loop is read, and the normal behind it is
            // left out.
            const int32_t m = countOf(s + pos + 1) / 3;
            for (int32_t i = 0; i < m; ++i) xy.push_back(s[pos + 2 + 3 * i]), xy.push_back(s[pos + 3 + 3 * i]);
            b.group(10026, [&](StreamBuilder& f) { f.poly(10008, xy); });
        }
        pos += n + 1;
    }
    const Words p = b.build();
    if (size32(p) > capacity) return kv::fail(1);
    std::copy(p.begin(), p.end(), out);
    *written = size32(p);
    return 0;
}

TEST_F(Measure, FacingAndSilhouetteAreas)
{
    static int32_t flags = 0;
    graphics_.agExpand = copyExpansion;
    services_.aegp = projectAlongZ;
    // Each call appends its value as a digit, so setting 1 and then 0 gives 10. The number shows
    // the order as well as the values, and a flag left set would end in 1.
    services_.aeSetProjFlag = [](int32_t v) { flags = flags * 10 + v; };
    install();
    const double up[3] = {0, 0, 1};
    const Words cube = unitCube();
    double facing = 0, silhouette = 0;
    ASSERT_EQ(a8care(cube.data(), size32(cube), up, &facing, &silhouette), 0);
    EXPECT_NEAR(facing, 1, 1e-12);      // the top face only; the side faces stand across
    EXPECT_NEAR(silhouette, 1, 1e-12);  // six faces projected, united into the unit square
    EXPECT_EQ(flags, 10);               // the projection flag set around the projection

    // Two unit squares overlapping by half, apart in depth.
    const Words two = StreamBuilder().square(0, 0, 1, 1, 0).square(0.5, 0, 1.5, 1, 3).build();
    ASSERT_EQ(a8care(two.data(), size32(two), up, &facing, &silhouette), 0);
    EXPECT_NEAR(facing, 2, 1e-12);
    EXPECT_NEAR(silhouette, 1.5, 1e-9);

    // Options 16, hatch mode and 101 are set for the expansion and put back,
    // also when it fails.
    options().ints[16] = 5;
    options().hatchMode = 1;
    options().reals[101] = 3;
    // These checks run inside the expansion, the only moment when the temporary settings can be
    // seen. Option 101 goes up from 3 to 20 here, so it is set outright and not just limited.
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) {
        EXPECT_EQ(options().ints[16], 2);
        EXPECT_EQ(options().hatchMode, 2);
        EXPECT_EQ(options().reals[101], 20);
        return kv::fail(9);
    };
    install();
    // The expansion failed with 9 but a8care answers 2, unlike a8area, which hands the expansion's
    // status on.
    EXPECT_EQ(a8care(cube.data(), size32(cube), up, &facing, &silhouette), 2);
    EXPECT_EQ(options().ints[16], 5);
    EXPECT_EQ(options().hatchMode, 1);
    EXPECT_EQ(options().reals[101], 3);
    // A working expansion is put back first, so that the missing projection is what fails the next
    // call.
    graphics_.agExpand = copyExpansion;
    services_.aegp = nullptr;  // no projection: 3
    install();
    EXPECT_EQ(a8care(cube.data(), size32(cube), up, &facing, &silhouette), 3);
}

}  // namespace measure_tests
}  // namespace soltest
