// Local 2D region streams, their box and the point test against a region.
#include "solid/region.h"

#include "solidtest.h"

namespace soltest {
namespace region_tests {

// Checks the 2D region kernel in two halves. Streams are first boxed by a8Box2D and then passed
// with that box to a8lcp2, which places a point inside, outside or on the boundary; the later
// tests turn 3D or 2D streams into local segments and arcs with a8lTr32a, a8lTr32b, a8lTr2 and
// a8lTr2b. Expected payloads are compared exactly, which works because the inputs are simple
// numbers. Tests that replace an engine entry change graphics_ and must call install() before the
// change takes effect.
class Region : public SolidTest {};

// A 3D frame is the origin followed by the X, Y and Z axes; the 2D frame below is the origin
// followed by its two axes.
const double kIdentity3[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kIdentity2[6] = {0, 0, 1, 0, 0, 1};

TEST_F(Region, PointAgainstASquareAndItsVariants)
{
    struct Case {
        const char* what;
        Words region;
        double x, y;
        // -1 is inside, 1 outside and 2 on the boundary within eps: at y = 0.0005 the point counts
        // as on the side y = 0, while x = 10.002 is already outside.
        int32_t result;
    };
    const Words square = squareRegion();
    // The side y = 0 is missing. A horizontal ray from (5, 5) still meets just one side, an odd
    // count, so the point is inside.
    const Words threeSides = StreamBuilder().poly(10006, {10, 0, 10, 10, 0, 10, 0, 0}).build();
    // Start (7, 5), centre (5, 5), radius 2. Crossings are counted over the whole stream, so a
    // point within both outlines has an even count and is outside: the circle acts as a hole.
    const Words withCircle = StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).circle(7, 5, 5, 5, 2).build();
    // The level y = 5 runs through the corners (0, 5) and (10, 5). The ray from (4, 5) meets a
    // corner where two sides join and has to count one crossing there, not two or none.
    const Words fromVertexOnRay = StreamBuilder().poly(10008, {0, 5, 5, 0, 10, 5, 5, 10}).build();  // a diamond
    const Words twoComposites = StreamBuilder()
                                    .group(10023, [](auto& b) { b.poly(10008, {0, 0, 4, 0, 4, 4, 0, 4}); })
                                    .group(10023, [](auto& b) { b.poly(10008, {6, 6, 10, 6, 10, 10, 6, 10}); })
                                    .build();
    // The arc is given as start, end, centre and radius; the positive radius turns it
    // counter-clockwise from (10, 0) over (5, 5) to (0, 0).
    const Words arcs = StreamBuilder().seg(0, 0, 10, 0).arc(10, 0, 0, 0, 5, 0, 5).build();  // a half disc above y 0
    // Half axes 3 and 2 about (5, 5). For (7.9, 6.9) the sum (2.9 / 3)^2 + (1.9 / 2)^2 is about
    // 1.84, above 1, so it is outside although the box reaches (8, 7).
    const Words ellipse = StreamBuilder().ellipse(8, 5, 5, 5, 3, 2, 1, 0).build();
    const Case kCases[] = {
        {"inside", square, 5, 5, -1},
        {"on a side", square, 5, 0, 2},
        {"within eps of a side", square, 5, 0.0005, 2},
        {"outside the box by more than eps", square, 10.002, 5, 1},
        {"outside", square, 12, 5 + 1e-9, 1},
        {"three sides as an open polyline", threeSides, 5, 5, -1},
        {"inside a circle inside the square counts twice", withCircle, 5, 5, 1},
        {"inside the square, outside the circle", withCircle, 1, 1, -1},
        {"on the circle", withCircle, 7, 5, 2},
        {"ray through a vertex passing through", fromVertexOnRay, 4, 5, -1},
        {"ray touching a vertex", fromVertexOnRay, -2, 10, 1},
        {"in the second composite", twoComposites, 8, 8, -1},
        {"in the first composite", twoComposites, 2, 2, -1},
        {"between the composites", twoComposites, 5, 5, 1},
        {"inside a half disc", arcs, 5, 3, -1},
        {"above a half disc", arcs, 5, 6, 1},
        {"on the arc", arcs, 5, 5, 2},
        {"inside an ellipse", ellipse, 7.5, 5.5, -1},
        {"outside an ellipse inside its box", ellipse, 7.9, 6.9, 1},
        {"on an ellipse", ellipse, 5, 7, 2},
    };
    for (const Case& c : kCases) {
        double box[4];
        // Mode 0 overwrites the box, so it needs no initial value here.
        a8Box2D(c.region.data(), size32(c.region), box, 0);
        const double p[2] = {c.x, c.y};
        int32_t result = 0;
        ASSERT_EQ(a8lcp2(p, c.region.data(), size32(c.region), box, &result), 0) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(Region, PolygonsFacesAndEmptyRegions)
{
    // The wide box contains both test points, so the outline and not the box has to decide.
    const double big[4] = {-100, -100, 100, 100};
    const double centre[2] = {5, 5}, far[2] = {50, 50};
    int32_t result = 0;
    // A hexagon of radius 4 about (5, 5); a negative radius counts inverted.
    const Words hexagon = StreamBuilder().record(10124, {9, 5, 5, 5, 4, 6}).build();
    // With the negative radius the sides swap: the far point is inside and the centre outside.
    const Words inverted = StreamBuilder().record(10124, {9, 5, 5, 5, -4, 6}).build();
    const Words noSides = StreamBuilder().record(10124, {9, 5, 5, 5, 4, 0}).build();
    ASSERT_EQ(a8lcp2(centre, hexagon.data(), size32(hexagon), big, &result), 0);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(a8lcp2(far, inverted.data(), size32(inverted), big, &result), 0);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(a8lcp2(centre, inverted.data(), size32(inverted), big, &result), 0);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(a8lcp2(centre, noSides.data(), size32(noSides), big, &result), 0);
    EXPECT_EQ(result, 1);  // skipped: nothing encloses the point

    const Words face = StreamBuilder().face2({0, 0, 10, 0, 10, 10, 0, 10}).build();
    ASSERT_EQ(a8lcp2(centre, face.data(), size32(face), big, &result), 0);
    EXPECT_EQ(result, -1);

    // The preset 7 proves that the empty stream still gets an answer written, and that no global
    // status is raised for it.
    result = 7;
    ASSERT_EQ(a8lcp2(centre, nullptr, 0, big, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(azerr, 0);
    const Words attributesOnly = StreamBuilder().colourNo(3).build();
    ASSERT_EQ(a8lcp2(centre, attributesOnly.data(), size32(attributesOnly), big, &result), 0);
    EXPECT_EQ(result, 1);
}

TEST_F(Region, PointTestFailures)
{
    const double big[4] = {-100, -100, 100, 100};
    const double p[2] = {5, 5};
    int32_t result = 9;
    // Without its last word the stream is shorter than its header count says, which gives status
    // 2.
    Words cut = squareRegion();
    cut.pop_back();
    EXPECT_EQ(a8lcp2(p, cut.data(), size32(cut), big, &result), 2);
    // A nested face whose own test cannot take its table passes the status on.
    const Words nested = StreamBuilder().face2({0, 0, 10, 0, 10, 10, 0, 10}).build();
    {
        // The inner scope matters: its end closes the level that holds the words, so the following
        // calls have work space again.
        ExhaustedWords full(6);  // room for the outer table only
        EXPECT_EQ(a8lcp2(p, nested.data(), size32(nested), big, &result), 10);
        EXPECT_EQ(azerr, 10);
    }
    // A chain the two rays read differently stays undecided.
    const Words twoSegments = StreamBuilder().seg(10, -10, -10, 10).build();  // both rays cross it left of the point
    // Clears the 10 left by the nested face, so that the 2 checked below comes from this call.
    azerr = 0;
    EXPECT_EQ(a8lcp2(p, twoSegments.data(), size32(twoSegments), big, &result), 2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(azerr, 2);
}

TEST_F(Region, BoxOfAStream)
{
    // The segment spans (1, 2)-(3, 4) and the circle of radius 1 about (5, 0) spans (4, -1)-(6,
    // 1); together that is 1, -1, 6, 4. The colour record adds nothing.
    const Words s = StreamBuilder().colourNo(1).seg(1, 2, 3, 4).circle(6, 0, 5, 0, 1).build();
    double box[4] = {9, 9, 9, 9};
    a8Box2D(s.data(), size32(s), box, 0);
    expectNear({box[0], box[1], box[2], box[3]}, {1, -1, 6, 4}, "mode 0");
    double larger[4] = {-5, -5, 50, 50};
    a8Box2D(s.data(), size32(s), larger, 1);
    expectNear({larger[0], larger[1], larger[2], larger[3]}, {-5, -5, 50, 50}, "mode 1 keeps a larger box");
    double smaller[4] = {2, 0, 3, 1};
    a8Box2D(s.data(), size32(s), smaller, 1);
    expectNear({smaller[0], smaller[1], smaller[2], smaller[3]}, {1, -1, 6, 4}, "mode 1 widens");

    const Words nothing = StreamBuilder().colourNo(1).build();
    a8Box2D(nothing.data(), size32(nothing), box, 0);
    // With nothing to box, mode 0 leaves an inverted box, minima at azdmax and maxima at -azdmax.
    // Widening such a box by minimum and maximum yields just the first real extent. Mode 1 leaves
    // the caller's box alone.
    EXPECT_EQ(box[0], azdmax);
    EXPECT_EQ(box[1], azdmax);
    EXPECT_EQ(box[2], -azdmax);
    EXPECT_EQ(box[3], -azdmax);
    a8Box2D(nothing.data(), size32(nothing), larger, 1);
    expectNear({larger[0], larger[1], larger[2], larger[3]}, {-5, -5, 50, 50}, "nothing boxed, mode 1");
}

TEST_F(Region, ThreeDStreamIntoLocalCoordinates)
{
    // A frame at z = 1 whose X runs along world Y (local x = y, local y = -x).
    const double frame[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    const Words s = StreamBuilder()
                        .colourNo(2)
                        .poly(8, {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1})        // closed, repeating its first point
                        .poly(8, {0, 0, 1, 2, 0, 1, 2, 2, 1.5})               // closing differs: z leaves the plane
                        .seg({0, 0, 1}, {0, 3, 5})                             // off the plane: dropped
                        .set([](auto& b) { b.seg(7, 7, 8, 8); })               // 2D segment copied as it is
                        .push(137, [](auto& b) { b.colourNo(4); })
                        .build();
    Words out(100);
    int32_t written = -1;
    ASSERT_EQ(a8lTr32a(frame, s.data(), size32(s), out.data(), size32(out), &written), 0);
    const auto r = records(out, written);
    // In source order: the colour, three segments of the first polyline, two of the second, the 2D
    // segment, the 137 record and the colour inside it. The 3D segment off the plane gives none,
    // and the set leaves no record of its own.
    ASSERT_EQ(r.size(), 1u + 3 + 2 + 1 + 1 + 1);
    EXPECT_EQ(r[0].code, 74);
    // World (1, 0, 1) becomes local (0, -1). A negative zero from the sign change does no harm,
    // since it compares equal to 0.
    EXPECT_EQ(r[1].payload, (std::vector<double>{0, 0, 0, -1}));
    EXPECT_EQ(r[3].payload, (std::vector<double>{1, -1, 0, 0}));  // n - 1 = 3 segments, no closing one
    EXPECT_EQ(r[4].payload, (std::vector<double>{0, 0, 0, -2}));   // second polyline: its first segment,
    EXPECT_EQ(r[5].payload, (std::vector<double>{2, -2, 0, 0}));   // then its closing segment, off the plane
    EXPECT_EQ(r[6].code, 10005);
    EXPECT_EQ(r[6].payload, (std::vector<double>{7, 7, 8, 8}));
    EXPECT_EQ(r[7].code, 137);
    EXPECT_EQ(r[8].code, 74);

    // One word short of the first segment run: 1, and the larger retry succeeds.
    EXPECT_EQ(a8lTr32a(frame, s.data(), size32(s), out.data(), 2 + 15 - 1, &written), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Region, CirclesAndArcsKeptAsArcs)
{
    const Words circle = StreamBuilder().circle({3, 0, 0}, {1, 0, 0}, 2, {0, 0, 1}, 0.5).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8lTr32a(kIdentity3, circle.data(), size32(circle), out.data(), 40, &written), 0);
    auto r = records(out, written);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code, 10011);
    // The circle is split at the point opposite its start, x = 2 * 1 - 3 = -1. Each half lists
    // start, end, centre, radius and the source's last value, here 0.5.
    EXPECT_EQ(r[0].payload, (std::vector<double>{3, 0, -1, 0, 1, 0, 2, 0.5}));
    EXPECT_EQ(r[1].payload, (std::vector<double>{-1, 0, 3, 0, 1, 0, 2, 0.5}));
    // A circle whose normal points down still gives two counter-clockwise halves.
    const Words down = StreamBuilder().circle({3, 0, 0}, {1, 0, 0}, 2, {0, 0, -1}).build();
    ASSERT_EQ(a8lTr32a(kIdentity3, down.data(), size32(down), out.data(), 40, &written), 0);
    EXPECT_EQ(records(out, written)[0].payload[6], 2);
    // Two arcs of a header and eight values need 18 words, so 17 is one too few.
    EXPECT_EQ(a8lTr32a(kIdentity3, down.data(), size32(down), out.data(), 17, &written), 1);

    // An arc whose normal points against Z turns clockwise in local coordinates.
    const Words arcDown = StreamBuilder().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, -1}).build();
    ASSERT_EQ(a8lTr32a(kIdentity3, arcDown.data(), size32(arcDown), out.data(), 40, &written), 0);
    r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    // Clockwise is expressed by the negative radius; start and end keep their order.
    EXPECT_EQ(r[0].payload, (std::vector<double>{1, 0, 0, 1, 0, 0, -1, 0.01}));

    // A 2D circle in a 3D stream becomes one full-circle arc; through the 2D
    // converter, a translated frame moves it.
    const Words flat = StreamBuilder().circle(2, 0, 0, 0, 2).build();
    ASSERT_EQ(a8lTr32a(kIdentity3, flat.data(), size32(flat), out.data(), 40, &written), 0);
    r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, (std::vector<double>{2, 0, 2, 0, 0, 0, 2, 0.01}));
    // The origin (1, 1) is subtracted from every point: start (2, 0) becomes (1, -1) and centre
    // (0, 0) becomes (-1, -1), while the radius stays 2.
    const double shifted[6] = {1, 1, 1, 0, 0, 1};
    ASSERT_EQ(a8lTr2(shifted, flat.data(), size32(flat), out.data(), 40, &written), 0);
    EXPECT_EQ(records(out, written)[0].payload, (std::vector<double>{1, -1, 1, -1, -1, -1, 2, 0.01}));
}

TEST_F(Region, TexturedPointLists)
{
    // Three textured points not repeating the first: two segments and the closing one.
    const Words s = StreamBuilder().poly(14, {0, 0, 0, 0.1, 0.2, 1, 0, 0, 0.3, 0.4, 1, 1, 0, 0.5, 0.6}).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8lTr32a(kIdentity3, s.data(), size32(s), out.data(), 40, &written), 0);
    const auto r = records(out, written);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, 10014);
    EXPECT_EQ(r[0].payload, (std::vector<double>{0, 0, 0.1, 0.2, 1, 0, 0.3, 0.4}));
    // The closing segment carries the texture values of both its ends, so those of the first point
    // appear again.
    EXPECT_EQ(r[2].payload, (std::vector<double>{1, 1, 0.5, 0.6, 0, 0, 0.1, 0.2}));
    ASSERT_EQ(a8lTr32b(kIdentity3, s.data(), size32(s), out.data(), 40, &written), 0);
    EXPECT_EQ(written, 0);  // no textured segments in the "b" form
}

TEST_F(Region, OutlinesThroughTheExpansionEngine)
{
    // Static, because the replacement entries are lambdas without captures that convert to plain
    // function pointers, and such a lambda can still reach a static local.
    static int calls = 0;
    graphics_.agOutlineToPolyline = [](const double*, int32_t, double* out, int32_t capacity, int32_t* written) {
        ++calls;
        EXPECT_EQ(capacity, 10000);
        // The third point lies at z = 7, so only the first segment stays in the plane z = 0. Code
        // 6 is an open polyline and adds no closing segment.
        const Words poly = StreamBuilder().poly(6, {0, 0, 0, 1, 0, 0, 1, 1, 7}).build();
        std::copy(poly.begin(), poly.end(), out);
        *written = size32(poly);
        return 0;
    };
    graphics_.agstol2d = [](const double*, int32_t, double* out, int32_t, int32_t* doubles) {
        const double pts[6] = {0, 0, 2, 0, 2, 2};
        // This entry returns bare coordinate pairs without a header: three points, from which
        // a8lTr2b makes two segments.
        std::copy(pts, pts + 6, out);
        *doubles = 6;
        return 0;
    };
    install();
    // One polygon and one ellipse, each expanded by its own call, hence the count of 2.
    const Words s = StreamBuilder().record(124, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 6}).record(12, std::vector<double>(15, 0)).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8lTr32a(kIdentity3, s.data(), size32(s), out.data(), 40, &written), 0);
    EXPECT_EQ(calls, 2);
    const auto r = records(out, written);
    ASSERT_EQ(r.size(), 2u);  // per outline: its first segment; the second leaves the plane
    EXPECT_EQ(r[0].payload, (std::vector<double>{0, 0, 1, 0}));

    const Words circle = StreamBuilder().circle(1, 0, 0, 0, 1).build();
    ASSERT_EQ(a8lTr2b(kIdentity2, circle.data(), size32(circle), out.data(), 40, &written), 0);
    EXPECT_EQ(records(out, written).size(), 2u);
    // A failure of the engine entry has to reach the caller with its own status, 7, unchanged.
    graphics_.agstol2d = [](const double*, int32_t, double*, int32_t, int32_t*) { return kv::fail(7); };
    install();
    EXPECT_EQ(a8lTr2b(kIdentity2, circle.data(), size32(circle), out.data(), 40, &written), 7);
    graphics_.agOutlineToPolyline = nullptr;  // the defaults fail: status 1
    install();
    EXPECT_EQ(a8lTr32b(kIdentity3, circle.data(), size32(circle), out.data(), 40, &written), 1);
    const Words arc3 = StreamBuilder().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    EXPECT_EQ(a8lTr32b(kIdentity3, arc3.data(), size32(arc3), out.data(), 40, &written), 1);
    // The same call now gives 10 in place of 1, so the shortage of work space is what gets
    // reported. The object is declared last and releases its level at the end of the test, before
    // TearDown looks for open levels.
    ExhaustedWords full;
    EXPECT_EQ(a8lTr32b(kIdentity3, arc3.data(), size32(arc3), out.data(), 40, &written), 10);
}

TEST_F(Region, DamagedStreamsAreRefused)
{
    Words s = squareRegion();
    // The square is a header and eight values, 9 words in all; a count of 12 claims more than the
    // stream holds, and both converters answer 2.
    kv::db::setHeaderCount(s.data(), 12);
    Words out(40);
    int32_t written = 0;
    EXPECT_EQ(a8lTr2(kIdentity2, s.data(), size32(s), out.data(), 40, &written), 2);
    EXPECT_EQ(a8lTr32a(kIdentity3, s.data(), size32(s), out.data(), 40, &written), 2);
}

}  // namespace region_tests
}  // namespace soltest
