// Clipping of segments, polylines, circles, arcs and ellipses against a
// region, and the linking of clipped pieces.
#include "solid/clip.h"

#include "solid/region.h"
#include "solidtest.h"

namespace soltest {
namespace clip_tests {

// Cuts segments, polylines, circles, arcs and ellipses at the boundary of a region and checks
// which pieces remain. The plain routines keep what lies inside, the ones ending in Twin what lies
// outside, so the same curve is often put through both. Clipping a polyline goes through single
// pieces that are linked again, and the last test feeds such pieces to the linking routines
// directly. That test also checks the shared tolerance, which the Fine routines change while they
// run and must put back on each way out.
class Clip : public SolidTest {
protected:
    const Words square = squareRegion();
    // Runs one of the segment routines against the square. Both have the same signature, so the
    // inside and the outside form can be passed in turn with the same arguments.
    std::vector<Record> clip(int32_t (*routine)(int32_t, const double*, const double*, int32_t, const double*,
                                                 double*, int32_t, int32_t*),
                             int32_t keep, const Words& segment)
    {
        Words out(100);
        int32_t written = -1;
        EXPECT_EQ(routine(keep, segment.data(), square.data(), size32(square), kSquareBox, out.data(), 100, &written), 0);
        return records(out, written);
    }
};

TEST_F(Clip, SegmentsInsideAndOutside)
{
    struct Case {
        const char* what;
        Words segment;
        int32_t keep;
        std::vector<std::vector<double>> inside, outside;
    };
    // The keep flag matters for pieces that run along the boundary: with 1 both forms return them,
    // with 0 neither does. A cut at a vertex counts once although two sides meet there, so the
    // diagonal gives two pieces and no empty one between them. Touching a corner from outside does
    // not cut at all.
    const Case kCases[] = {
        {"across", StreamBuilder().seg(-5, 5, 15, 5).build(), 0, {{0, 5, 10, 5}}, {{-5, 5, 0, 5}, {10, 5, 15, 5}}},
        {"wholly inside", StreamBuilder().seg(1, 1, 2, 3).build(), 0, {{1, 1, 2, 3}}, {}},
        {"wholly outside", StreamBuilder().seg(11, 1, 12, 3).build(), 0, {}, {{11, 1, 12, 3}}},
        {"along a side, kept", StreamBuilder().seg(0, 0, 10, 0).build(), 1, {{0, 0, 10, 0}}, {{0, 0, 10, 0}}},
        {"along a side, dropped", StreamBuilder().seg(0, 0, 10, 0).build(), 0, {}, {}},
        {"touching a corner", StreamBuilder().seg(10, 10, 12, 12).build(), 0, {}, {{10, 10, 12, 12}}},
        {"through a vertex", StreamBuilder().seg(-5, -5, 5, 5).build(), 0, {{0, 0, 5, 5}}, {{-5, -5, 0, 0}}},
    };
    for (const Case& c : kCases) {
        // Inside pieces come as 10005 segments in the direction of the source.
        auto in = clip(a8ClipSegment, c.keep, c.segment);
        ASSERT_EQ(in.size(), c.inside.size()) << c.what;
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_EQ(in[i].code, 10005) << c.what;
            expectNear(in[i].payload, c.inside[i], c.what);
        }
        auto out = clip(a8ClipSegmentTwin, c.keep, c.segment);
        ASSERT_EQ(out.size(), c.outside.size()) << c.what << " (outside)";
        for (size_t i = 0; i < out.size(); ++i) expectNear(out[i].payload, c.outside[i], c.what);
    }
}

TEST_F(Clip, SegmentCutAtArcsAndFacesOfTheRegion)
{
    // A disc of radius 5 about (5, 5) as one full-circle arc.
    const Words disc = StreamBuilder().arc(10, 5, 10, 5, 5, 5, 5).build();
    const double box[4] = {0, 0, 10, 10};
    const Words s = StreamBuilder().seg(-5, 5, 15, 5).build();
    Words out(40);
    int32_t written = 0;
    ASSERT_EQ(a8ClipSegment(0, s.data(), disc.data(), size32(disc), box, out.data(), 40, &written), 0);
    auto r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    // At the height of the centre the disc reaches from 5 - 5 = 0 to 5 + 5 = 10.
    expectNear(r[0].payload, {0, 5, 10, 5}, "cut at the arc");

    // A region given only as a face: the plain form finds no cut points and
    // keeps the segment whole by its middle; the outside form cuts at the face's members.
    const Words face = StreamBuilder().face2({0, 0, 10, 0, 10, 10, 0, 10}).build();
    // The length is chosen for its middle: (-5 + 25) / 2 = 10 falls exactly on the side x = 10.
    const Words longer = StreamBuilder().seg(-5, 5, 25, 5).build();
    ASSERT_EQ(a8ClipSegment(0, longer.data(), face.data(), size32(face), kSquareBox, out.data(), 40, &written), 0);
    EXPECT_EQ(written, 0);  // its middle (10, 5) lies on the boundary, its start outside
    ASSERT_EQ(a8ClipSegmentTwin(0, longer.data(), face.data(), size32(face), kSquareBox, out.data(), 40, &written), 0);
    // The sides of the face cut at x = 0 and x = 10, which leaves -5 to 0 and 10 to 25.
    EXPECT_EQ(records(out, written).size(), 2u);

    // A region arc of radius 0 cannot be crossed: no cut points, no failure.
    const Words dot = StreamBuilder().arc(5, 8, 5, 8, 5, 8, 0).poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build();
    // Cleared first, so that the check after the call speaks for this call alone.
    azerr = 0;
    ASSERT_EQ(a8ClipSegment(0, s.data(), dot.data(), size32(dot), kSquareBox, out.data(), 40, &written), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(records(out, written).size(), 1u);
}

TEST_F(Clip, ASegmentTakesEveryCutPointAndATooSmallOutputIsFull)
{
    // 300 rectangles [2k, 2k + 1] x [-1, 1] along the x axis: a segment
    // across them crosses 600 sides, more than the cut points' first room,
    // and keeps the 300 pieces inside them.
    StreamBuilder row;
    for (int k = 0; k < 300; ++k) row.poly(10008, {2.0 * k, -1, 2.0 * k + 1, -1, 2.0 * k + 1, 1, 2.0 * k, 1});
    const Words rectangles = row.build();
    // The last rectangle, k = 299, covers 598 to 599, and the segment sticks out at both ends.
    const double box[4] = {0, -1, 599, 1};
    const Words s = StreamBuilder().seg(-1, 0, 601, 0).build();
    Words out(4000, -3);
    int32_t written = -1;
    ASSERT_EQ(a8ClipSegment(0, s.data(), rectangles.data(), size32(rectangles), box, out.data(), 4000, &written), 0);
    const auto pieces = records(out, written);
    ASSERT_EQ(pieces.size(), 300u);
    // Every 37th piece is looked at, which is enough to show that the order follows the segment.
    for (int k = 0; k < 300; k += 37) expectNear(pieces[size_t(k)].payload, {2.0 * k, 0, 2.0 * k + 1, 0}, "inside");
    const Words across = StreamBuilder().seg(-5, 5, 15, 5).build();
    // One piece is a record of 5 words, so 4 cannot hold it.
    EXPECT_EQ(a8ClipSegment(0, across.data(), square.data(), size32(square), kSquareBox, out.data(), 4, &written), 1);
}

TEST_F(Clip, PolylinesRejoined)
{
    struct Case {
        const char* what;
        Words polyline;
        int32_t code;
        std::vector<double> points;
    };
    // A closed result repeats its first point, so four corners give five points. Its sense decides
    // the code: counter-clockwise comes out as 10008, clockwise as 10006. The open polyline leaves
    // at (10, 5) and comes back at (10, 8) on its last side, so more than one record can result;
    // only the first is compared.
    const Case kCases[] = {
        {"counter-clockwise square inside", StreamBuilder().poly(10008, {2, 2, 4, 2, 4, 4, 2, 4}).build(), 10008,
         {2, 2, 4, 2, 4, 4, 2, 4, 2, 2}},
        {"clockwise square inside", StreamBuilder().poly(10008, {2, 2, 2, 4, 4, 4, 4, 2}).build(), 10006,
         {2, 2, 2, 4, 4, 4, 4, 2, 2, 2}},
        {"open polyline across a side", StreamBuilder().poly(10006, {5, 5, 15, 5, 15, 8, 5, 8}).build(), 10006,
         {5, 5, 10, 5}},
    };
    for (const Case& c : kCases) {
        Words out(60);
        int32_t written = 0;
        ASSERT_EQ(a8lGCIL(c.polyline.data(), square.data(), size32(square), kSquareBox, out.data(), 60, &written), 0)
            << c.what;
        const auto r = records(out, written);
        ASSERT_GE(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].code, c.code) << c.what;
        expectNear(r[0].payload, c.points, c.what);
    }
    // A closed polyline crossed by a side: the inside part, one open polyline.
    const Words crossing = StreamBuilder().poly(10008, {8, 2, 12, 2, 12, 4, 8, 4}).build();
    Words out(60);
    int32_t written = 0;
    ASSERT_EQ(a8lGCIL(crossing.data(), square.data(), size32(square), kSquareBox, out.data(), 60, &written), 0);
    auto r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    // The last run, from (10, 4) to (8, 2), goes in front of the first, and the shared point (8,
    // 2) appears once.
    expectNear(r[0].payload, {10, 4, 8, 4, 8, 2, 10, 2}, "joined round the start");
    ASSERT_EQ(a8lGCILDirect(crossing.data(), square.data(), size32(square), kSquareBox, out.data(), 60, &written), 0);
    r = records(out, written);
    ASSERT_EQ(r.size(), 2u);  // the old cut does not join round the start
    expectNear(r[0].payload, {8, 2, 10, 2}, "direct, first part");
    expectNear(r[1].payload, {10, 4, 8, 4, 8, 2}, "direct, second part");
    ASSERT_EQ(a8lGCILTwin(crossing.data(), square.data(), size32(square), kSquareBox, out.data(), 60, &written), 0);
    r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    // The outside part does not contain the start and is a single run without any joining.
    expectNear(r[0].payload, {10, 2, 12, 2, 12, 4, 10, 4}, "outside part");
    // Its work arrays: 10.
    ExhaustedWords full;
    EXPECT_EQ(a8lGCIL(crossing.data(), square.data(), size32(square), kSquareBox, out.data(), 60, &written), 10);
}

TEST_F(Clip, PolylineToSegments)
{
    const Words closed = StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1}).build();
    const Words repeated = StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 0}).build();
    const Words textured = StreamBuilder().poly(10014, {0, 0, 9, 9, 1, 0, 9, 9, 1, 1, 9, 9}).build();
    const Words open = StreamBuilder().poly(10006, {0, 0, 1, 0, 1, 1}).build();
    Words out(40);
    int32_t written = 0;
    // Three points give three segments of 5 words however the list is closed: by its code, by a
    // repeated first point, which must not add a segment without length, or with a texture pair
    // after each point, which is passed over.
    for (const Words* s : {&closed, &repeated, &textured}) {
        ASSERT_EQ(a8PolylineToSegments(s->data(), out.data(), 40, &written), 0);
        EXPECT_EQ(written, 15);
        EXPECT_EQ(records(out, written)[2].payload, (std::vector<double>{1, 1, 0, 0}));
    }
    ASSERT_EQ(a8PolylineToSegments(open.data(), out.data(), 40, &written), 0);
    // An open polyline gets no closing side, so two segments remain.
    EXPECT_EQ(written, 10);
    EXPECT_EQ(a8PolylineToSegments(closed.data(), out.data(), 14, &written), 1);
}

TEST_F(Clip, CirclesArcsAndEllipses)
{
    // A band whose top side y = 3 cuts a circle of radius 5 about the origin at x = ±4, since 3, 4
    // and 5 make a right triangle. The other sides are too far away to be met.
    const Words band = StreamBuilder().poly(10008, {-10, -10, 10, -10, 10, 3, -10, 3}).build();
    const double box[4] = {-10, -10, 10, 3};
    // The routine is a template parameter so that arc and ellipse routines go through the same
    // call; they take no keep flag, unlike the segment ones.
    auto clipWith = [&](auto routine, const Words& curve) {
        Words out(100);
        int32_t written = -1;
        EXPECT_EQ(routine(curve.data(), band.data(), size32(band), box, out.data(), 100, &written), 0);
        return records(out, written);
    };
    const Words fromBelow = StreamBuilder().circle(0, -5, 0, 0, 5, 0.25).build();
    auto r = clipWith(a8ClipArc, fromBelow);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10011);
    // The circle's point (0, -5) lies in the kept part, so the pieces before and after it become
    // one arc from (-4, 3) round the bottom to (4, 3). The tolerance 0.25 is carried over.
    expectNear(r[0].payload, {-4, 3, 4, 3, 0, 0, 5, 0.25}, "joined through the circle's point");
    r = clipWith(a8ClipArcTwin, fromBelow);
    ASSERT_EQ(r.size(), 1u);
    expectNear(r[0].payload, {4, 3, -4, 3, 0, 0, 5, 0.25}, "outside");
    const Words fromAbove = StreamBuilder().circle(0, 5, 0, 0, 5).build();
    // Here the circle's point (0, 5) lies in the outside part. The outside form leaves the two
    // pieces that meet there apart.
    EXPECT_EQ(clipWith(a8ClipArcTwin, fromAbove).size(), 2u);
    // clockwise: cut and ordered clockwise
    const Words clockwise = StreamBuilder().circle(0, -5, 0, 0, -5).build();
    r = clipWith(a8ClipArc, clockwise);
    ASSERT_EQ(r.size(), 1u);
    // Travelling clockwise, the same lower part begins at (4, 3), and the radius keeps its minus
    // sign.
    expectNear(r[0].payload, {4, 3, -4, 3, 0, 0, -5, 0.01}, "clockwise");

    const Words small = StreamBuilder().circle(1, 0, 0, 0, 1).build();
    r = clipWith(a8ClipArc, small);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10010);
    expectNear(r[0].payload, {1, 0, 0, 0, 1, 0.01}, "circle inside");
    const Words fullArc = StreamBuilder().arc(1, 0, 1, 0, 0, 0, 1).build();
    r = clipWith(a8ClipArc, fullArc);
    ASSERT_EQ(r.size(), 1u);
    // An arc whose ends coincide is a whole circle, and uncut it comes back as one.
    EXPECT_EQ(r[0].code, 10010);
    EXPECT_TRUE(clipWith(a8ClipArc, StreamBuilder().circle(1, 20, 0, 20, 1).build()).empty());
    const Words arc = StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).build();
    r = clipWith(a8ClipArc, arc);
    ASSERT_EQ(r.size(), 1u);
    // An arc that is not cut keeps its values exactly, so no tolerance is needed here.
    EXPECT_EQ(r[0].payload, records(arc)[0].payload);

    const Words ellipse = StreamBuilder().ellipse(2, 0, 0, 0, 2, 1, 1, 0).build();
    r = clipWith(a8ClipEllipse, ellipse);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10012);
    EXPECT_EQ(r[0].payload.size(), 9u);
    expectNear(r[0].payload, {2, 0, 0, 0, 2, 1, 1, 0, 0.01}, "ellipse inside");
    // An ellipse of radii 8 (along y) and 4 about the origin cut by the line
    // y = 3: the kept part ends on that line, at x = ±4·√(1 − 9/64).
    const Words wide = StreamBuilder().ellipse(0, -4, 0, 0, 8, 4, 0, 1).build();  // major axis along y
    r = clipWith(a8ClipEllipse, wide);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10013);
    // Both ends are on the cutting side. The lowest point at y = -8 is still above the band's
    // bottom at -10, so no other side cuts.
    EXPECT_NEAR(r[0].payload[1], 3, 1e-9);
    EXPECT_NEAR(r[0].payload[3], 3, 1e-9);
    // About 3.708. The absolute value leaves open which of the two ends comes first.
    EXPECT_NEAR(std::fabs(r[0].payload[0]), 4 * std::sqrt(1 - 9.0 / 64), 1e-9);
}

TEST_F(Clip, EllipseCutByARegionArc)
{
    // A disc of radius 3 about (3, 0); the ellipse 4 x 1 about the origin
    // crosses it where x²/16 + y² = 1 meets (x - 3)² + y² = 9.
    const Words disc = StreamBuilder().arc(6, 0, 6, 0, 3, 0, 3).build();
    const double box[4] = {0, -3, 6, 3};
    const Words ellipse = StreamBuilder().ellipse(4, 0, 0, 0, 4, 1, 1, 0).build();
    Words out(100);
    int32_t written = 0;
    ASSERT_EQ(a8ClipEllipse(ellipse.data(), disc.data(), size32(disc), box, out.data(), 100, &written), 0);
    const auto r = records(out, written);
    // Putting the ellipse into the circle's equation gives 15x²/16 - 6x + 1 = 0 with x about 0.17,
    // or about 6.23, which is beyond the ellipse's reach of 4. The one usable x gives two cuts,
    // above and below the axis, and so one piece inside.
    ASSERT_EQ(r.size(), 1u);
    // The cut points lie on the ellipse and on sub-chords of the arc, within
    // a sagitta of its circle.
    for (int end = 0; end < 2; ++end) {
        const double px = r[0].payload[2 * end], py = r[0].payload[2 * end + 1];
        EXPECT_NEAR(px * px / 16 + py * py, 1, 1e-6) << "on the ellipse";
        EXPECT_NEAR(std::hypot(px - 3, py), 3, 0.01) << "near the disc's circle";
    }
}

TEST_F(Clip, LinkingPieces)
{
    struct Case {
        const char* what;
        Words pieces;
        bool mixed;
        std::vector<int32_t> codes;
    };
    const Words ccw = StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).seg(1, 1, 0, 1).seg(0, 1, 0, 0).build();
    const Words cw = StreamBuilder().seg(0, 0, 0, 1).seg(0, 1, 1, 1).seg(1, 1, 1, 0).seg(1, 0, 0, 0).build();
    const Words quarters = StreamBuilder()
                               .arc(1, 0, 0, 1, 0, 0, 1, 0.5)
                               .arc(0, 1, -1, 0, 0, 0, 1, 0.5)
                               .arc(-1, 0, 0, -1, 0, 0, 1, 0.5)
                               .arc(0, -1, 1, 0, 0, 0, 1, 0.5)
                               .build();
    // The plain linker marks the sense of a closed chain, 10008 or 10006, while the mixed one
    // gives 10008 for both. Arcs of one circle merge into one arc, or into a circle when they
    // close. Chains that mix segments and arcs become groups, 10022 when open and 10023 when
    // closed. A segment and its reversal stay two records instead of closing on themselves.
    const Case kCases[] = {
        {"nothing", {}, false, {}},
        {"two in a row", StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 2, 1).build(), false, {10006}},
        {"one segment", StreamBuilder().seg(0, 0, 1, 0).build(), false, {10006}},
        {"one segment, mixed", StreamBuilder().seg(0, 0, 1, 0).build(), true, {10006}},
        {"a segment and its reversal", StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 0, 0).build(), false, {10006, 10006}},
        {"counter-clockwise square", ccw, false, {10008}},
        {"clockwise square", cw, false, {10006}},
        {"counter-clockwise square, mixed", ccw, true, {10008}},
        {"clockwise square, mixed", cw, true, {10008}},
        {"two arcs of one circle", StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).arc(0, 1, -1, 0, 0, 0, 1).build(), true, {10011}},
        {"four quarter arcs", quarters, true, {10010}},
        {"a segment and an arc", StreamBuilder().seg(2, 0, 1, 0).arc(1, 0, 0, 1, 0, 0, 1).build(), true, {10022}},
        {"a closed chain of a polyline and an arc",
         StreamBuilder().poly(10006, {-1, 0, -1, -1, 1, -1, 1, 0}).arc(1, 0, -1, 0, 0, 0, 1).build(), true, {10023}},
    };
    for (const Case& c : kCases) {
        Words out(200);
        int32_t written = -1;
        // Both routines have the same signature, which lets one pointer stand for either.
        const auto routine = c.mixed ? a8LTCXFine : a8LTCFine;
        ASSERT_EQ(routine(c.pieces.data(), size32(c.pieces), out.data(), 200, &written), 0) << c.what;
        std::vector<int32_t> codes;
        for (const auto& r : records(out, written)) codes.push_back(r.code);
        EXPECT_EQ(codes, c.codes) << c.what;
    }
    Words out(50);
    int32_t written = 0;
    ASSERT_EQ(a8LTCFine(ccw.data(), size32(ccw), out.data(), 50, &written), 0);
    // The closing point is written out, so the square has five points although 10008 already means
    // closed.
    EXPECT_EQ(records(out, written)[0].payload, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1, 0, 0}));
    ASSERT_EQ(a8LTCXFine(quarters.data(), size32(quarters), out.data(), 50, &written), 0);
    // The circle takes its point from the start of the first arc and its tolerance from the arcs.
    EXPECT_EQ(records(out, written)[0].payload, (std::vector<double>{1, 0, 0, 0, 1, 0.5}));
    ASSERT_EQ(a8LTCXFine(ccw.data(), size32(ccw), out.data(), 50, &written), 0);
    EXPECT_EQ(records(out, written)[0].payload, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1, 0, 0}));

    // Ends 2e-6 apart: linked at the default tolerance, not by the wrappers,
    // which put the tolerance back.
    const Words gap = StreamBuilder().seg(0, 0, 1, 0).seg(1 + 2e-6, 0, 2, 0).build();
    // The gap of 2e-6 is far below the default tolerance of 0.001.
    ASSERT_EQ(a8LTC(gap.data(), size32(gap), out.data(), 50, &written), 0);
    EXPECT_EQ(records(out, written).size(), 1u);
    ASSERT_EQ(a8LTCFine(gap.data(), size32(gap), out.data(), 50, &written), 0);
    EXPECT_EQ(records(out, written).size(), 2u);
    ASSERT_EQ(a8LTCXFine(gap.data(), size32(gap), out.data(), 50, &written), 0);
    EXPECT_EQ(records(out, written).size(), 2u);
    EXPECT_EQ(tolerance(), 0.001);

    // An error exit of a wrapper also puts the tolerance back.
    EXPECT_EQ(a8LTCFine(ccw.data(), size32(ccw), out.data(), 6, &written), 1);
    EXPECT_EQ(tolerance(), 0.001);
    {
        // The block ends the shortage before the tolerance is read again.
        ExhaustedWords full;
        EXPECT_EQ(a8LTCXFine(ccw.data(), size32(ccw), out.data(), 50, &written), 10);
    }
    EXPECT_EQ(tolerance(), 0.001);
}

}  // namespace clip_tests
}  // namespace soltest
