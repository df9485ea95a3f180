// Trimming geometry on hand-made elements; the values worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "shape/trim.h"

namespace trim_test {

using kvtest::StreamBuilder;
using Words = std::vector<double>;

// A guide line x = c (mode -1).
Words vertical(double c) { return {c, -100, 0, c, 100, 0}; }
// A guide line y = c in the same form: two points, 200 apart.
Words horizontal(double c) { return {-100, c, 0, 100, c, 0}; }

// What one trim gave. position is the one-based place in the element of the moved point's first
// word, and 0 means nothing moved. In a 3D segment the header is word 1, so the start is at 2 and
// the end at 5.
struct Trim {
    Words element;
    int32_t position = 0;
    double point[3] = {0, 0, 0};
};

class Trimming : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
    }
    static Trim trim(Words e, int32_t mode, Words cutter, std::array<double, 3> pick, int32_t picked = 1)
    {
        Trim t;
        // Leaves 50 spare words behind the element. The call gets both figures: the whole buffer
        // as the room and, in size, the words in use, which are the header's count plus the header
        // itself.
        e.resize(e.size() + 50);
        int32_t size = kv::db::headerCount(e.data()) + 1;
        const double plane[6] = {0, 0, 0, 0, 0, 1};
        B0TRM1(mode, cutter.data(), plane, pick.data(), picked, e.data(), static_cast<int32_t>(e.size()), &size,
               t.point, &t.position);
        // Cuts the spare words off again by the size the call reports, so that tests can compare
        // whole elements.
        e.resize(static_cast<size_t>(size));
        t.element = e;
        return t;
    }
};

Words payload(const Words& e) { return Words(e.begin() + 1, e.end()); }

TEST_F(Trimming, SegmentsMoveTheEndThePickOrTheCutterChooses)
{
    const Words seg = StreamBuilder().seg({0, 0, 0}, {4, 0, 0}).build();
    struct Case {
        const char* what;
        int32_t mode;
        Words cutter;
        std::array<double, 3> pick;
        // With 0 the pick point doesn't count, and the cut itself decides: x = 1 is nearer the
        // start at 0 than the end at 4, so the start moves, whatever the (9, 9, 9) given as pick.
        int32_t picked;
        Words want;
        // Two cases expect 0: a cut on the kept end, which would leave no length, and a Y extent
        // for a segment that doesn't run in Y at all.
        int32_t position;
    } cases[] = {
        {"picked near its start, cut at x = 2", -1, vertical(2), {0.5, 0, 0}, 1, {2, 0, 0, 4, 0, 0}, 2},
        {"picked halfway: the end moves", -1, vertical(2), {2, 0, 0}, 1, {0, 0, 0, 2, 0, 0}, 5},
        {"a cut on the kept end", -1, vertical(0), {3.5, 0, 0}, 1, {0, 0, 0, 4, 0, 0}, 0},
        {"not picked: the end nearer the cut", -1, vertical(1), {9, 9, 9}, 0, {1, 0, 0, 4, 0, 0}, 2},
        {"length 10 from the kept start", 4, {10}, {3.5, 0, 0}, 1, {0, 0, 0, 10, 0, 0}, 5},
        {"X extent 1 on", 1, {1}, {3.5, 0, 0}, 1, {0, 0, 0, 5, 0, 0}, 5},
        {"Y extent of a segment along X", 2, {0.5}, {3.5, 0, 0}, 1, {0, 0, 0, 4, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const Trim t = trim(seg, c.mode, c.cutter, c.pick, c.picked);
        ASSERT_EQ(t.position, c.position) << c.what;
        const Words got = payload(t.element);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.what << " " << i;
    }
}

TEST_F(Trimming, PolylinesMoveTheVertexOfThePickedPiece)
{
    // A repeated closing point moves with the first.
    const Words square = StreamBuilder().poly(8, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 0}).build();
    // The pick lies on the edge from (0, 0) to (4, 0), near its first vertex, so that vertex goes
    // to x = 1. The fifth point is the same corner and must follow, or the outline would no longer
    // close.
    Trim t = trim(square, -1, vertical(1), {0.5, 0, 0});
    EXPECT_EQ(t.position, 2);
    EXPECT_EQ(payload(t.element), (Words{1, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 1, 0, 0}));
    // Not picked: nothing.
    EXPECT_EQ(trim(square, -1, vertical(1), {0.5, 0, 0}, 0).position, 0);
    // Textured points: the texture coordinates follow along the edge.
    const Words tex = StreamBuilder().poly(14, {0, 0, 0, 0, 0, 4, 0, 0, 1, 0, 4, 4, 0, 1, 1, 0, 4, 0, 0, 1}).build();
    t = trim(tex, -1, vertical(1), {0.5, 0, 0});
    EXPECT_EQ(t.position, 2);
    const Words got = payload(t.element);
    // Each point has five words, the last two its texture coordinates. The vertex moves 1 of 4
    // units along an edge whose first texture coordinate runs from 0 to 1, hence 0.25.
    EXPECT_EQ(Words(got.begin(), got.begin() + 5), (Words{1, 0, 0, 0.25, 0}));
}

TEST_F(Trimming, ArcsTakeALengthOrTheCrossingTheTableChooses)
{
    const Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    // A full turn or more leaves it.
    EXPECT_EQ(trim(arc, 4, {2 * M_PI * 10}, {0, 10, 0}).position, 0);
    // A quarter of the circle's length from the start: the end moves there.
    Trim t = trim(arc, 4, {M_PI * 10 / 4}, {0, 10, 0});
    // Length over radius gives the angle: (10 * pi / 4) / 10 = pi / 4, so the end lands at 45
    // degrees, half way along this arc. In a 2D arc the end's first word is the fourth.
    ASSERT_EQ(t.position, 4);
    EXPECT_NEAR(t.point[0], 10 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(t.point[1], 10 * std::sin(M_PI / 4), 1e-9);
    // Crossed twice by x = 5, not picked: the end moves to (5, 8.66).
    t = trim(arc, -1, vertical(5), {0, 0, 0}, 0);
    ASSERT_EQ(t.position, 4);
    EXPECT_NEAR(t.point[0], 5, 1e-9);
    EXPECT_NEAR(t.point[1], std::sqrt(75.0), 1e-9);
    // Extents do nothing to an arc.
    EXPECT_EQ(trim(arc, 1, {1}, {0, 10, 0}).position, 0);
}

TEST_F(Trimming, ABezierKeepsThePartBeyondTheNearerCrossing)
{
    const Words bez = StreamBuilder().bez(16, {0, 0, 0, 10, 20, 0, 20, 20, 0, 30, 0, 0}).build();
    // The poles are evenly spaced in x, so x = 30t and the cutter meets the curve at t = 2/3. The
    // pick at x = 10 is on the near side, which goes; the rest starts at x = 20 and keeps its last
    // pole.
    const Trim t = trim(bez, -1, vertical(20), {10, 14, 0});
    ASSERT_EQ(t.position, 4);
    EXPECT_NEAR(t.element[3], 20, 1e-9);
    const Words last(t.element.end() - 3, t.element.end());
    EXPECT_EQ(last, (Words{30, 0, 0}));
}

TEST_F(Trimming, AFaceEdgeMovesToTheCutterUnlessANeighbourRunsAlongIt)
{
    Words square = StreamBuilder().poly(8, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}).build();
    const double plane[6] = {0, 0, 0, 0, 0, 1};
    const double pick[3] = {2, -0.1, 0};
    Words parallel = square;
    // The neighbours of the picked bottom edge run along x = 0 and x = 4, parallel to the cutter x
    // = 2, so there is no crossing to move the vertices to. The 1 is a refusal, and the points
    // stay.
    EXPECT_EQ(b0TrimFaceEdge(-1, vertical(2).data(), plane, pick, parallel.data(), 13), 1);
    EXPECT_EQ(parallel, square);
    // Here the neighbours meet y = -1 at (0, -1) and (4, -1), and both ends of the edge move
    // there. The 13 is one header word and four points of three.
    EXPECT_EQ(b0TrimFaceEdge(-1, horizontal(-1).data(), plane, pick, square.data(), 13), 0);
    EXPECT_EQ(payload(square), (Words{0, -1, 0, 4, -1, 0, 4, 4, 0, 0, 4, 0}));
    // The same cutter is refused under mode 4: a length doesn't apply to a face edge.
    EXPECT_EQ(b0TrimFaceEdge(4, horizontal(-1).data(), plane, pick, square.data(), 13), 1);
}

TEST_F(Trimming, DistancesFromCompositeMembers)
{
    double d = 0;
    const double p[3] = {2, 3, 0};
    const Words seg = StreamBuilder().seg({0, 0, 0}, {4, 0, 0}).build();
    ASSERT_EQ(B0TRBD(seg.data(), p, &d), 0);
    EXPECT_NEAR(d, 3, 1e-12);
    const Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    const double centre[3] = {0, 0, 0}, outside[3] = {-20, 0, 0}, near[3] = {12, 12, 0};
    ASSERT_EQ(B0TRBD(arc.data(), centre, &d), 0);
    EXPECT_NEAR(d, 10, 1e-12);
    ASSERT_EQ(B0TRBD(arc.data(), outside, &d), 0);
    // Seen from the centre, (-20, 0) is outside the quarter the arc covers, so the nearer end (0,
    // 10) counts: about 22.36, not the 10 to the full circle. The point (12, 12) is within the
    // quarter and is measured along the radius.
    EXPECT_NEAR(d, std::hypot(20, 10), 1e-9);
    ASSERT_EQ(B0TRBD(arc.data(), near, &d), 0);
    EXPECT_NEAR(d, std::hypot(12, 12) - 10, 1e-9);
    const Words circle = StreamBuilder().circle(10, 0, 0, 0, 10).build();
    EXPECT_EQ(B0TRBD(circle.data(), p, &d), 1);
}

TEST_F(Trimming, DamagedElementsAreLeftAlone)
{
    Words seg = StreamBuilder().seg({0, 0, 0}, {4, 0, 0}).build();
    // The header now claims 400 words in an array of 7. The trim must refuse it on the given size,
    // and position, set to -1 before, must come back 0.
    kv::db::setHeaderCount(seg.data(), 400);
    int32_t size = 7, position = -1;
    double point[3];
    const double pick[3] = {0.5, 0, 0};
    B0TRM1(-1, vertical(2).data(), nullptr, pick, 1, seg.data(), 7, &size, point, &position);
    EXPECT_EQ(position, 0);
    // Two points make no face: the edge has no separate neighbours to follow, and the call
    // refuses.
    Words poly = StreamBuilder().poly(8, {0, 0, 0, 4, 0, 0}).build();
    EXPECT_EQ(b0TrimFaceEdge(-1, vertical(2).data(), nullptr, pick, poly.data(), 7), 1);
}

}  // namespace trim_test
