// Faces clipped to a region into closed faces.
#include "solid/clip.h"
#include "solid/faceclip.h"
#include "solid/measure.h"

#include "solidtest.h"

namespace soltest {
namespace faceclip_tests {

class FaceClip : public SolidTest {};

using Clip = int32_t (*)(const double*, const double*, int32_t, const double*, double*, int32_t, int32_t*);

// written starts at -1, so a clipper that leaves it alone is told apart from one that wrote
// nothing (0), and faceAreas then walks no records.
struct Clipped {
    int32_t status, written;
    Words out;
};
// f is a8lGPILTwin for the part inside the region or a8lGPIL for the part outside. The capacity of
// 2000 is the size of out, so the two must change together.
Clipped clip(Clip f, const Words& face, const Words& region, const double* box)
{
    Clipped c{0, -1, Words(2000)};
    c.status = f(face.data(), region.data(), size32(region), box, c.out.data(), 2000, &c.written);
    return c;
}
// Steps from header to header, each record being one header word and countOf words after it. The
// areas are sorted, so the tests do not depend on the order in which the faces are written.
std::vector<double> faceAreas(const Clipped& c)
{
    std::vector<double> areas;
    for (int32_t pos = 0; pos < c.written; pos += countOf(c.out.data() + pos) + 1) {
        const double* f = c.out.data() + pos;
        // Not an ASSERT, because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_EQ(codeOf(f), 10026);
        double a = 0;
        EXPECT_EQ(a6lgs2(f + 1, countOf(f), &a), 0);
        areas.push_back(a);
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

const Words kSquare10 = squareRegion();  // (0,0)-(10,10)

TEST_F(FaceClip, InsideOutsideAndCrossed)
{
    const Words inner = StreamBuilder().face2({2, 2, 4, 2, 4, 4, 2, 4}).build();
    const Clipped in = clip(a8lGPILTwin, inner, kSquare10, kSquareBox);
    ASSERT_EQ(in.status, 0);
    EXPECT_EQ(faceAreas(in), std::vector<double>{4});
    // A face that no side crosses comes back with its payload word for word, hence the exact
    // comparison.
    EXPECT_EQ(records(in.out.data(), in.written)[0].payload, records(inner)[0].payload);

    const Words outer = StreamBuilder().face2({20, 2, 24, 2, 24, 4, 20, 4}).build();
    const Clipped out = clip(a8lGPILTwin, outer, kSquare10, kSquareBox);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.written, 0);

    // A rectangle crossing the right side once.
    const Words crossing = StreamBuilder().face2({8, 2, 14, 2, 14, 4, 8, 4}).build();
    // The side x = 10 splits the 6 by 2 rectangle: (10 - 8) * 2 = 4 inside and (14 - 10) * 2 = 8
    // outside, together its whole area of 12.
    const Clipped cut = clip(a8lGPILTwin, crossing, kSquare10, kSquareBox);
    ASSERT_EQ(cut.status, 0);
    expectNear(faceAreas(cut), {4}, "inside part");
    const Clipped rest = clip(a8lGPIL, crossing, kSquare10, kSquareBox);
    ASSERT_EQ(rest.status, 0);
    expectNear(faceAreas(rest), {8}, "outside part");
}

TEST_F(FaceClip, RegionInsideTheFace)
{
    const Words big = StreamBuilder().face2({-5, -5, 20, -5, 20, 20, -5, 20}).build();
    const Clipped in = clip(a8lGPILTwin, big, kSquare10, kSquareBox);
    ASSERT_EQ(in.status, 0);
    expectNear(faceAreas(in), {100}, "the region as a face");
    const Clipped out = clip(a8lGPIL, big, kSquare10, kSquareBox);
    ASSERT_EQ(out.status, 0);
    // The area alone, 625 - 100 = 525, would also fit several faces, so the number of records is
    // checked first.
    ASSERT_EQ(records(out.out.data(), out.written).size(), 1u);
    expectNear(faceAreas(out), {625 - 100}, "the face with the region bridged in");
}

TEST_F(FaceClip, FullArcLoopBecomesACircle)
{
    const Words disc = StreamBuilder().group(10026, [](auto& f) { f.circle(3, 5, 5, 5, 2); }).build();
    const Clipped in = clip(a8lGPILTwin, disc, kSquare10, kSquareBox);
    ASSERT_EQ(in.status, 0);
    // Entering 10026 lists the group itself as r[0] and its only loop as r[1].
    const auto r = recordsEntering(in.out.data(), in.written, {10026});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].code, 10010);
    // A disc cut by the region's side: arcs closed along it.
    const Words half = StreamBuilder().group(10026, [](auto& f) { f.circle(12, 5, 10, 5, 2); }).build();
    const Clipped h = clip(a8lGPILTwin, half, kSquare10, kSquareBox);
    ASSERT_EQ(h.status, 0);
    expectNear(faceAreas(h), {2 * M_PI}, "half disc", 1e-6);
}

TEST_F(FaceClip, RegionResolvedOnceForTheSameRegion)
{
    const Words crossing = StreamBuilder().face2({8, 2, 14, 2, 14, 4, 8, 4}).build();
    const Words region2 = StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).seg(0, 0, 1, 1).build();
    const double box2[4] = {0, 0, 10, 10};
    ASSERT_EQ(clip(a8lGPIL, crossing, region2, box2).status, 0);
    // The reading is 2 after a region of two records and falls to 1 when the region changes, so it
    // is no running total. Starting with region2 makes the next call a change of region, even if
    // an earlier test left kSquare10 resolved.
    EXPECT_EQ(a8RegionCacheResolves(), 2);
    ASSERT_EQ(clip(a8lGPIL, crossing, kSquare10, kSquareBox).status, 0);
    EXPECT_EQ(a8RegionCacheResolves(), 1);
    ASSERT_EQ(clip(a8lGPIL, crossing, kSquare10, kSquareBox).status, 0);
    EXPECT_EQ(a8RegionCacheResolves(), 1);
}

TEST_F(FaceClip, PiecesResolvedAndSplit)
{
    const Words region = StreamBuilder().poly(10008, {0, 0, 2, 0, 2, 2}).circle(1, 0, 0, 0, 1).lineWidth(1).build();
    Words out(100);
    int32_t written = 0;
    ASSERT_EQ(a8lRslv2(region.data(), size32(region), out.data(), 100, &written), 0);
    const auto r = records(out.data(), written);
    ASSERT_EQ(r.size(), 5u);
    // The closed polyline gives three segments, the last one running from (2, 2) back to the
    // start. The circle follows as a 10011 record and the line width is kept.
    EXPECT_EQ(r[2].payload, (std::vector<double>{2, 2, 0, 0}));
    EXPECT_EQ(r[3].code, 10011);
    EXPECT_EQ(r[4].code, 76);
    // A segment takes 5 words, so 12 words hold two of the three.
    EXPECT_EQ(a8lRslv2(region.data(), size32(region), out.data(), 12, &written), 1);

    Words pieces = StreamBuilder().seg(0, 0, 4, 0).arc(1, 0, -1, 0, 0, 0, 1).build();
    pieces.resize(40);
    // The segment's 5 words and the arc's 9 are in use; the rest of the 40 is room for the parts
    // that splitting adds.
    int32_t words = 14;
    const double onSeg[2] = {3, 0}, onArc[2] = {0, 1};
    ASSERT_EQ(a8SplitAtPoint(onSeg, pieces.data(), 40, &words), 0);
    ASSERT_EQ(a8SplitAtPoint(onArc, pieces.data(), 40, &words), 0);
    const auto p = records(pieces.data(), words);
    ASSERT_EQ(p.size(), 4u);
    // The part after the point stays in the old place and the part before it is appended, so the
    // segment's halves are p[0] and p[2] and the arc's are p[1] and p[3].
    EXPECT_EQ(p[0].payload, (std::vector<double>{3, 0, 4, 0}));
    EXPECT_EQ(p[2].payload, (std::vector<double>{0, 0, 3, 0}));
    expectNear(std::vector<double>(p[3].payload.begin(), p[3].payload.begin() + 4), {1, 0, 0, 1}, "arc part");
    EXPECT_EQ(a8SplitAtPoint(onSeg, pieces.data(), words, &words), 0);  // ends only: nothing to split
    const double mid[2] = {3.5, 0};
    // The capacity passed is the length in use, so a real split of (3, 0)-(4, 0) finds no room.
    EXPECT_EQ(a8SplitAtPoint(mid, pieces.data(), words, &words), 1);
}

TEST_F(FaceClip, StreamClipperCutsFacesThroughTheLoopKernel)
{
    const Words stream = StreamBuilder().face2({8, 2, 14, 2, 14, 4, 8, 4}).build();
    Words out(400);
    int32_t written = 0;
    ASSERT_EQ(a8lGZ2IL(stream.data(), size32(stream), kSquare10.data(), size32(kSquare10), kSquareBox, out.data(),
                       400, &written),
              0);
    Clipped c{0, written, out};
    expectNear(faceAreas(c), {4}, "the inside part of the face");
}

}  // namespace faceclip_tests
}  // namespace soltest
