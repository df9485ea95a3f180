// Point elements from outlines: the builders by curve-keeping level, the
// per-element converters and the merging of pieces.
#include <cmath>

#include "engine_fixture.h"
#include "graphics/outlines.h"

namespace elementstest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;

// Fixture for the converters. Each helper fills out_ with -9 and sets written_ to -1 before the
// call, so the results of an earlier conversion cannot pass for those of the present one.
class Elements : public Engine {
protected:
    using Fn = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);
    int32_t run(Fn f, const Words& s, int32_t capacity = 4096)
    {
        // The buffer holds 8 words more than the capacity that the converter is told about.
        out_.assign(static_cast<size_t>(capacity) + 8, -9.0);
        written_ = -1;
        const int32_t st = f(s.data(), static_cast<int32_t>(s.size()), out_.data(), capacity, &written_);
        // On success out_ is cut to the written length, so it can be compared whole or walked to
        // its end. After a failure it keeps its full size and the fill values, and els() has
        // nothing meaningful to read.
        if (st == 0) out_.resize(static_cast<size_t>(written_));
        return st;
    }
    // Same contract as run(), but agPolygonToPoints also takes a width by pointer, so it does not
    // fit Fn. The width starts at 0 and is not checked here.
    int32_t polygon(const Words& s, int32_t capacity = 4096)
    {
        out_.assign(static_cast<size_t>(capacity) + 8, -9.0);
        int32_t width = 0;
        written_ = -1;
        const int32_t st =
            agPolygonToPoints(s.data(), static_cast<int32_t>(s.size()), &width, out_.data(), capacity, &written_);
        if (st == 0) out_.resize(static_cast<size_t>(written_));
        return st;
    }
    // Lists the (code, count) header pairs found from the start of out_ to its end, which is why
    // it relies on the trimming done after a successful call.
    auto els() const { return elements(out_.data(), static_cast<int32_t>(out_.size())); }
};

using Els = std::vector<std::pair<int32_t, int32_t>>;

// A segment and a quarter arc (fixed 2 chords) meeting at (100, 0, 0).
Words segmentAndArc()
{
    // The last argument of the arc, -2, fixes its chords whatever the tolerance is, so the
    // expected counts below stay exact: the segment gives 2 points, the arc 3, and the shared
    // joint is written once.
    return SB().seg({0, 0, 0}, {100, 0, 0}).arc({100, 0, 0}, {0, 100, 0}, {0, 0, 0}, 100, {0, 0, 1}, -2).build();
}

TEST_F(Elements, CurveKeepingLevelChoosesOneListOrOneElementPerCurve)
{
    // At level 1 everything becomes one polyline: 4 points of 3 numbers make the count of 12.
    agSetIntOption(8, 1);
    ASSERT_EQ(run(agOutlineToPointElement, segmentAndArc()), 0);
    EXPECT_EQ(els(), (Els{{6, 12}}));
    // At level 2 the curve survives, so the pieces are wrapped in a composite. Its count covers
    // the inner headers too: (1 + 6) for the segment plus (1 + 14) for the arc is 22.
    agSetIntOption(8, 2);
    ASSERT_EQ(run(agOutlineToPointElement, segmentAndArc()), 0);
    EXPECT_EQ(els(), (Els{{22, 22}}));
    // Starting one word later steps over the composite's own header and lists its pieces.
    EXPECT_EQ(elements(out_.data() + 1, 22), (Els{{5, 6}, {11, 14}}));
    // Level 0 flattens each piece; a leading composite keeps its header.
    agSetIntOption(8, 0);
    // Two segments of 1 + 6 words each give the inner count of 14, which the result keeps under
    // the header 22.
    const Words comp = SB().group(22, [](SB& b) { b.seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}); }).build();
    ASSERT_EQ(run(agOutlineToPointElement, comp), 0);
    EXPECT_EQ(els(), (Els{{22, 14}}));
}

TEST_F(Elements, AdjustMergesArcsOfOneCircleAndLabelsSingleLists)
{
    // Both arcs share centre, radius and normal, and the second starts where the first ends; that
    // lets them become a single arc.
    const Words arcs = SB()
                           .arc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, 10, {0, 0, 1})
                           .arc({0, 10, 0}, {-10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1})
                           .build();
    ASSERT_EQ(run(agAdjust, arcs), 0);
    ASSERT_EQ(els(), (Els{{11, 14}}));
    // Words 4 to 6 of an arc are its end point. The merged arc must take it from the second piece.
    EXPECT_EQ(Words(out_.begin() + 4, out_.begin() + 7), (Words{-10, 0, 0}));
    // Within eps of its start: closed label, the end stays where it was.
    ASSERT_EQ(run(agAdjust, SB().poly(6, {0, 0, 0, 5, 0, 0, 5, 5, 0, 0.0005, 0, 0}).build()), 0);
    EXPECT_EQ(els(), (Els{{8, 12}}));
    // Word 10 is the x of the fourth point (1 + 3 * 3). The list is labelled closed without being
    // snapped to its start.
    EXPECT_EQ(out_[10], 0.0005);
    // A lone point, and pieces that join into a growing polyline.
    ASSERT_EQ(run(agAdjust, SB().poly(6, {1, 2, 3}).build()), 0);
    EXPECT_EQ(els(), (Els{{2, 3}}));
    // Two segments with a common joint leave 3 points, hence 9 numbers instead of 12.
    ASSERT_EQ(run(agAdjust, SB().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}).build()), 0);
    EXPECT_EQ(els(), (Els{{6, 9}}));
    // Several elements without a curve among them.
    ASSERT_EQ(run(agAdjust, SB().lineType(2).lineType(3).build()), 3);
    // In place.
    Words inPlace = arcs;
    // The buffer is enlarged for the output, while the call below still passes the length of the
    // original stream, so the zeros added here are not read as input.
    inPlace.resize(64);
    int32_t got = 0;
    ASSERT_EQ(agAdjust(inPlace.data(), static_cast<int32_t>(arcs.size()), inPlace.data(), 64, &got), 0);
    // One header and the 14 numbers of the merged arc.
    EXPECT_EQ(got, 15);
}

TEST_F(Elements, TexturedListsKeepTheirCoordinatesOnlyWhenAsked)
{
    // Each vertex is x, y, z and two texture numbers. The fourth vertex repeats the first, so the
    // list is already closed on input.
    const Words s = SB().poly(14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0}).build();
    // Option 26 keeps the code 14, and option 17 overrides it: with both set the result is the
    // plain closed polyline 8.
    struct Case {
        int32_t opt26, opt17, code;
    } cases[] = {{1, 0, 14}, {0, 0, 8}, {1, 1, 8}};
    for (const auto& c : cases) {
        agSetIntOption(8, 1);
        agSetIntOption(26, c.opt26);
        agSetIntOption(17, c.opt17);
        ASSERT_EQ(run(agOutlineToPointElement, s), 0);
        // This must stop the test before els()[0] would index an empty list.
        ASSERT_EQ(els().size(), 1u);
        EXPECT_EQ(els()[0].first, c.code) << c.opt26 << c.opt17;
    }
}

TEST_F(Elements, PolylineRestoresItsOptionsOnEveryPath)
{
    // Both options ask for additional numbers per point, yet the result below is a plain polyline:
    // the 2 points with vectors shrink from 12 numbers to 6. The converter therefore has to change
    // the options and put them back.
    agSetIntOption(6, 1);
    agSetIntOption(26, 1);
    ASSERT_EQ(run(agOutlineToPolyline, SB().poly(7, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}).build()), 0);
    EXPECT_EQ(els(), (Els{{6, 6}}));
    // This call fails, so the two checks after it cover the restoring on the error path as well as
    // on the successful one.
    EXPECT_EQ(run(agOutlineToPolyline, SB().poly(25, {1}).build()), 5);
    EXPECT_EQ(agOptions.ints[6], 1);
    EXPECT_EQ(agOptions.ints[26], 1);
    // Four fixed chords give 5 points with the repeated start, which is 10 numbers in 2D.
    ASSERT_EQ(run(agOutlineToPolyline2d, SB().circle(1, 0, 0, 0, 1, -4).build()), 0);
    EXPECT_EQ(els(), (Els{{10008, 10}}));
}

TEST_F(Elements, PolygonMembersConvertByClass)
{
    // Infinite line, closed polyline missing its closing point, refused face.
    ASSERT_EQ(polygon(SB().poly(4, {0, 0, 0, 1, 0, 0}).build()), 0);
    // The line comes out as a segment cut at 2e6 on both sides of its first point, the positive
    // end first.
    EXPECT_EQ(out_, (Words{hdr(6, 6), 2e6, 0, 0, -2e6, 0, 0}));
    // The start is appended to the 3 points, giving 4 * 3 = 12 numbers.
    ASSERT_EQ(polygon(SB().poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0}).build()), 0);
    EXPECT_EQ(els(), (Els{{8, 12}}));
    // Here the third point already equals the first, so nothing is added and the count stays 9.
    ASSERT_EQ(polygon(SB().poly(8, {0, 0, 0, 1, 0, 0, 0, 0, 0}).build()), 0);
    EXPECT_EQ(els(), (Els{{8, 9}}));
    // The valid segment in front does not save the call: one refused member fails the whole
    // stream.
    EXPECT_EQ(polygon(SB().seg({0, 0, 0}, {1, 0, 0}).face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 25).build()), 5);
    // The result needs 7 words, the header and 6 coordinates, so a capacity of 6 is one short.
    EXPECT_EQ(polygon(SB().poly(6, {0, 0, 0, 1, 0, 0}).build(), 6), 1);
}

TEST_F(Elements, PlacementFramesCarryTheirMembersOut)
{
    SB b;
    b.open(162);
    b.seg({1, 0, 0}, {2, 0, 3});
    // The frame follows its member as origin, X, Y and Z. Here X points along world Y and Y along
    // world -X, a quarter turn about Z.
    for (double v : {10.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0}) b.raw({v});
    b.close();
    ASSERT_EQ(polygon(b.build()), 0);
    // Point (2, 0, 3) becomes origin + 2 * X + 3 * Z = (10, 2, 3). The segment keeps its code 5,
    // as a placed straight line is still a straight line.
    EXPECT_EQ(out_, (Words{hdr(5, 6), 10, 1, 0, 10, 2, 3}));
}

TEST_F(Elements, KeepingLevelsForArcsEllipsesAndBeziers)
{
    const Words s = SB()
                        .arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}, -2)
                        .poly(13, {0, 1, 0, -2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, -2})
                        .bez(16, {-2, 0, 0, -2, -1, 0, -1, -1, 0, 0, -1, 0})
                        .build();
    // Each level keeps the curves of the level before it and one kind more: arcs at 2, ellipses at
    // 3, Beziers at 4. 1028 is 1024 + 4 and must keep the same kinds as 4.
    struct Case {
        int32_t level;
        Els codes;
    } cases[] = {
        {2, {{11, 14}, {6, 9}, {6, 0}}},
        {3, {{11, 14}, {13, 18}, {6, 0}}},
        {4, {{11, 14}, {13, 18}, {16, 14}}},
        {1028, {{11, 14}, {13, 18}, {16, 14}}},
    };
    for (const auto& c : cases) {
        agSetIntOption(8, c.level);
        ASSERT_EQ(polygon(s), 0) << c.level;
        const Els got = els();
        ASSERT_EQ(got.size(), 3u) << c.level;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].first, c.codes[i].first) << c.level << " " << i;
            // A count of 0 in the table means that the length is not checked, because the number
            // of chords of the flattened Bezier depends on the tolerance.
            if (c.codes[i].second) {
                EXPECT_EQ(got[i].second, c.codes[i].second) << c.level << " " << i;
            }
        }
    }
}

TEST_F(Elements, CirclesAcrossTheViewDirectionAreFlattened)
{
    // Level 2 alone would keep both circles. With option 33 set, the normal is also compared with
    // vector 200: the circle about Z stays a circle (10), the one about Y becomes a closed
    // polyline (8).
    agSetIntOption(8, 2);
    agSetIntOption(33, 1);
    const double z[3] = {0, 0, 1};
    agSetVectorOption(200, z);
    ASSERT_EQ(polygon(SB().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build()), 0);
    EXPECT_EQ(els()[0].first, 10);
    ASSERT_EQ(polygon(SB().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 1, 0}).build()), 0);
    EXPECT_EQ(els()[0].first, 8);
}

TEST_F(Elements, TwoDimensionalElementsOneByOne)
{
    agSetIntOption(8, 1);
    // Nothing is merged here: the closed list gains its closing point (8 numbers), the infinite
    // line becomes 2 points and the arc with 2 chords becomes 3.
    const Words s = SB()
                        .poly(10008, {0, 0, 1, 0, 1, 1})
                        .poly(10004, {0, 0, 0, 1})
                        .arc(1, 0, 0, 1, 0, 0, 1, -2)
                        .build();
    ASSERT_EQ(run(agOutlineToElements2d, s), 0);
    EXPECT_EQ(els(), (Els{{10008, 8}, {10006, 4}, {10006, 6}}));
    // The first element takes words 0 to 8 and the second header is word 9, so 11 and 13 are the y
    // values of the two line ends.
    EXPECT_EQ(out_[11], 2e6);
    EXPECT_EQ(out_[13], -2e6);
    agSetIntOption(8, 2);
    ASSERT_EQ(run(agOutlineToElements2d, s), 0);
    // A 2D arc has 8 numbers: start, end, centre, radius and factor.
    EXPECT_EQ(els()[2], (std::pair<int32_t, int32_t>{10011, 8}));
    EXPECT_EQ(run(agOutlineToElements2d, SB().poly(10025, {1, 2}).build()), 5);
    // By level: one 2D polyline at 1, merged pieces at 2.
    agSetIntOption(8, 1);
    ASSERT_EQ(run(agOutlineToPointElement2d, SB().seg(0, 0, 1, 0).seg(1, 0, 1, 1).build()), 0);
    EXPECT_EQ(els(), (Els{{10006, 6}}));
    agSetIntOption(8, 2);
    ASSERT_EQ(run(agOutlineToPointElement2d, SB().seg(0, 0, 1, 0).seg(1, 0, 1, 1).build()), 0);
    EXPECT_EQ(els(), (Els{{10006, 6}}));
}

// Records each arrow call: the start and end kinds it was given.
std::vector<std::pair<float, float>>& arrowCalls()
{
    static std::vector<std::pair<float, float>> calls;
    return calls;
}
// Stands in the agarrow slot. It reports success with no words written, so the output is
// unaffected and the recorded calls are the result.
int32_t fakeArrow(double*, const float* settings, double*, int32_t, int32_t* written)
{
    arrowCalls().push_back({settings[0], settings[3]});
    *written = 0;
    return 0;
}

TEST_F(Elements, TheInterpreterDrawsPolygonsAndCurvesThroughTheBuilders)
{
    // Working on a copy of the current table leaves the other generators as they were.
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    // The slot has no width parameter, so this adapter supplies a local one and drops it.
    g.agPolygonToPoints = [](const double* s, int32_t n, double* out, int32_t room, int32_t* written) {
        int32_t width = 0;
        return agPolygonToPoints(s, n, &width, out, room, written);
    };
    agSetGenerators(&g);
    const Words s = SB()
                        .poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 4})
                        .circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}, -6)
                        .build();
    ASSERT_EQ(expand(s), 0);
    // The polygon of 4 sides closes with 5 points (15 numbers), the circle of 6 chords with 7 (21
    // numbers).
    EXPECT_EQ(elements(out_.data(), written_), (Els{{8, 15}, {8, 21}}));
}

TEST_F(Elements, CompositeMarksGoToItsFirstAndLastPiece)
{
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    g.agarrow = fakeArrow;
    agSetGenerators(&g);
    arrowCalls().clear();
    // Level 2 keeps the segment and the arc as separate pieces, so first and last piece differ.
    agSetIntOption(8, 2);
    AgArrowMode = 1;
    // Entry 0 is the start kind and entry 3 the end kind, the two that fakeArrow records.
    const float marks[6] = {1, 5, 5, 2, 5, 5};
    std::copy(marks, marks + 6, AgArrowMarkers);
    const Words s = SB()
                        .group(22,
                               [](SB& b) {
                                   b.seg({0, 0, 0}, {100, 0, 0});
                                   b.arc({100, 0, 0}, {0, 100, 0}, {0, 0, 0}, 100, {0, 0, 1}, -2);
                               })
                        .build();
    ASSERT_EQ(expand(s), 0);
    ASSERT_EQ(arrowCalls().size(), 2u);
    // The first piece gets the start mark with its end kind cleared to 0, and the last piece the
    // reverse; otherwise marks would also appear at the inner joint.
    EXPECT_EQ(arrowCalls()[0], (std::pair<float, float>{1, 0}));
    EXPECT_EQ(arrowCalls()[1], (std::pair<float, float>{0, 2}));
}

}  // namespace elementstest
