// The plane frame of a 3D figure, edge lists, chaining into loops and the
// nesting of loops.
#include "solid/planeloops.h"

#include "solidtest.h"

namespace soltest {
namespace chaining_tests {

// Follows a 3D figure through the steps that turn it into nested plane loops: a8tm3 finds a frame,
// a8Stream3To2 projects into it, a8lToEdges splits records into single edges, a8lGLp0 chains the
// edges into loops and a8lNest gives holes their containers. Each step is tested by itself on
// small hand-made streams. edgesOf and loopsOf join the middle steps: the first returns edge
// records with a table of their addresses, the second turns that table into lists of signed edge
// numbers.
class PlaneFrame : public SolidTest {};
class Chaining : public SolidTest {};
class Nesting : public SolidTest {};

// The frame is 12 numbers: origin, x axis, y axis and z axis, three each. The y axis is compared
// only in the identity frame that comes with status 2.
TEST_F(PlaneFrame, FrameFromTheFirstElement)
{
    struct Case {
        const char* what;
        Words stream;
        std::vector<double> origin, x, z;
    };
    const double s = std::sqrt(0.5);
    // In the first case the boundary runs counter-clockwise seen from above, which alone would
    // give +z, so the expected -z can only come from the stored normal. For points, x goes from
    // the first to the second; for the arc, the origin is its centre and x points to its start.
    const Case kCases[] = {
        {"face with normal: boundary points, stored normal",
         StreamBuilder().faceN(25, 8, {1, 1, 5, 3, 1, 5, 3, 3, 5}, {0, 0, -1}).build(), {1, 1, 5}, {1, 0, 0},
         {0, 0, -1}},
        {"face without normal: the boundary's normal",
         StreamBuilder().face({{0, 0, 2}, {0, 4, 2}, {-4, 4, 2}}).build(), {0, 0, 2}, {0, 1, 0}, {0, 0, 1}},
        {"ellipse: its first axis", StreamBuilder().record(12, {3, 0, 0, 1, 0, 0, 2, 1, s, s, 0, 0, 0, 1, 0.01}).build(),
         {1, 0, 0}, {s, s, 0}, {0, 0, 1}},
        {"a set without points, then an arc",
         StreamBuilder().set([](auto& b) { b.lineWidth(1); }).arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(),
         {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : kCases) {
        double f[12];
        ASSERT_EQ(a8tm3(c.stream.data(), size32(c.stream), f), 0) << c.what;
        expectNear({f[0], f[1], f[2]}, c.origin, c.what);
        expectNear({f[3], f[4], f[5]}, c.x, c.what);
        expectNear({f[9], f[10], f[11]}, c.z, c.what);
    }
    const Words none = StreamBuilder().lineWidth(1).build();
    double f[12];
    EXPECT_EQ(a8tm3(none.data(), size32(none), f), 2);
    expectNear(std::vector<double>(f, f + 12), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, "identity");
}

TEST_F(PlaneFrame, ProjectionTurnsRadiiSeenFromTheBack)
{
    const double frame[12] = {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words in = StreamBuilder()
                         .arc({1, 0, 5}, {0, 1, 5}, {0, 0, 5}, 1, {0, 0, -1})
                         .arc({1, 0, 5}, {0, 1, 5}, {0, 0, 5}, 1, {0, 0, 1})
                         .record(12, {3, 0, 5, 1, 0, 5, 2, 1, 1, 0, 0, 0, 0, 1, 0.01})
                         .faceN(25, 8, {0, 0, 5, 1, 0, 5, 1, 1, 5}, {0, 0, 1})
                         .build();
    Words out(200);
    int32_t written = 0;
    ASSERT_EQ(a8Stream3To2(frame, in.data(), size32(in), out.data(), size32(out), &written), 0);
    // Five records come from four figures, since entering the 10026 face lists its outline
    // separately.
    const auto r = recordsEntering(out.data(), written, {10026});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].code, 10011);
    expectNear(r[0].payload, {1, 0, 0, 1, 0, 0, -1, 0.01}, "arc against Z: radius reversed, ends kept");
    expectNear(r[1].payload, {1, 0, 0, 1, 0, 0, 1, 0.01}, "arc along Z");
    expectNear(r[2].payload, {3, 0, 1, 0, -2, 1, 1, 0, 0.01}, "ellipse along Z: first radius turned");
    EXPECT_EQ(r[3].code, 10026);
    EXPECT_EQ(r[4].code, 10008);
    expectNear(r[4].payload, {0, 0, 1, 0, 1, 1}, "face boundary, normal dropped");

    // The ellipse's centre lies in the frame's plane z = 5, but its point is at z = 6, one unit
    // off.
    const Words offPlane = StreamBuilder().record(12, {3, 0, 6, 1, 0, 5, 2, 1, 1, 0, 0, 0, 0, 1, 0.01}).build();
    EXPECT_EQ(a8Stream3To2(frame, offPlane.data(), size32(offPlane), out.data(), size32(out), &written), 2);
    // The first arc alone needs 9 words, a header and 8 values.
    EXPECT_EQ(a8Stream3To2(frame, in.data(), size32(in), out.data(), 5, &written), 1);
}

// Edges of a stream and the addresses of their records.
struct Edges {
    Words words;
    std::vector<const double*> table;
};
Edges edgesOf(const Words& stream)
{
    Edges e;
    // A polyline side takes 2 words in the stream and becomes a segment record of 5, so the edges
    // need more room than their source.
    e.words.resize(stream.size() * 4 + 20);
    int32_t written = 0;
    EXPECT_EQ(a8lToEdges(stream.data(), size32(stream), e.words.data(), size32(e.words), &written), 0);
    // Cutting down to the written length comes before the table is filled and does not reallocate.
    e.words.resize(static_cast<size_t>(written));
    for (int32_t pos = 0; pos < written; pos += countOf(e.words.data() + pos) + 1)
        e.table.push_back(e.words.data() + pos);
    return e;
}
// The lists hold, for each loop, a count and then that many edge numbers. Numbers start at 1, and
// a minus sign means the edge is walked from its end to its start. A caller that passes status
// gets it back; otherwise anything but 0 fails the test.
std::vector<std::vector<int32_t>> loopsOf(const Edges& e, int32_t* status = nullptr)
{
    // With each edge walked once each way there are 2n numbers and at most 2n loops, each with a
    // count, which makes 4n words.
    std::vector<int32_t> lists(4 * e.table.size() + 8);
    int32_t written = 0;
    const int32_t st = a8lGLp0(e.table.data(), static_cast<int32_t>(e.table.size()), lists.data(),
                               static_cast<int32_t>(lists.size()), &written);
    if (status) *status = st;
    else EXPECT_EQ(st, 0);
    std::vector<std::vector<int32_t>> loops;
    for (int32_t at = 0; at < written; at += lists[at] + 1)
        loops.emplace_back(lists.begin() + at + 1, lists.begin() + at + 1 + lists[at]);
    return loops;
}
// A closed loop may start at any of its edges, so each cyclic shift is tried. Direction still
// matters, and lists of different lengths do not match.
bool isRotationOf(std::vector<int32_t> got, const std::vector<int32_t>& want)
{
    for (size_t i = 0; i < got.size(); ++i) {
        if (got == want) return true;
        std::rotate(got.begin(), got.begin() + 1, got.end());
    }
    return false;
}

TEST_F(Chaining, EdgesOfEachRecordKind)
{
    const Words in = StreamBuilder()
                         .poly(10008, {0, 0, 1, 0, 1, 1, 0, 0})  // repeats its first point
                         .poly(10008, {0, 0, 1, 0, 1, 1})        // gets its closing side
                         .circle(1, 0, 0, 0, 1)
                         .group(10023, [](auto& b) { b.seg(0, 0, 1, 0); })
                         .bez(10016, {0, 0, 1, 1, 2, 1, 3, 0, 4, -1, 5, -1, 6, 0})
                         .poly(6, {0, 0, 0, 1, 1, 1})  // 3D: skipped
                         .build();
    const Edges e = edgesOf(in);
    std::vector<int32_t> codes;
    for (const double* h : e.table) codes.push_back(codeOf(h));
    // Three sides from each polyline, the circle as a full arc, the segment out of the group and
    // two Bezier spans make 10. The spans share the point (3, 0): seven points are 4 + 4 with one
    // used twice.
    EXPECT_EQ(codes, (std::vector<int32_t>{10005, 10005, 10005, 10005, 10005, 10005, 10011, 10005, 10016, 10016}));
    expectNear(std::vector<double>(e.table[5] + 1, e.table[5] + 5), {1, 1, 0, 0}, "closing side");
    expectNear(std::vector<double>(e.table[6] + 1, e.table[6] + 9), {1, 0, 1, 0, 0, 0, 1, 0.01}, "full arc");
    expectNear(std::vector<double>(e.table[9] + 3, e.table[9] + 11), {3, 0, 4, -1, 5, -1, 6, 0}, "second span");

    Words small(7);
    int32_t written = 0;
    EXPECT_EQ(a8lToEdges(in.data(), size32(in), small.data(), size32(small), &written), 1);
    // The first segment fits into 7 words and the second would end at 10; the count stays at the
    // last whole edge.
    EXPECT_EQ(written, 5);
}

TEST_F(Chaining, SquareGivesBothOrientations)
{
    const auto loops = loopsOf(edgesOf(StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).seg(1, 1, 0, 1).seg(0, 1, 0, 0).build()));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], (std::vector<int32_t>{1, 2, 3, 4}));
    // The second loop is the square seen from outside, with the edges reversed and in the opposite
    // order. Its first edge is left open.
    EXPECT_TRUE(isRotationOf(loops[1], {-1, -4, -3, -2}));
}

TEST_F(Chaining, CircleAndDanglingEdge)
{
    // One full arc: one loop each way.
    const auto circle = loopsOf(edgesOf(StreamBuilder().circle(1, 0, 0, 0, 1).build()));
    ASSERT_EQ(circle.size(), 2u);
    EXPECT_EQ(circle[0], std::vector<int32_t>{1});
    EXPECT_EQ(circle[1], std::vector<int32_t>{-1});
    // A triangle with a spike out of one corner: the spike is walked out
    // and back within the outer loop.
    const auto spiked =
        loopsOf(edgesOf(StreamBuilder().seg(0, 0, 2, 0).seg(2, 0, 0, 2).seg(0, 2, 0, 0).seg(2, 0, 3, 0).build()));
    ASSERT_EQ(spiked.size(), 2u);
    // Four edges walked both ways give 8 steps: 3 inside the triangle and 5 outside it, where the
    // spike counts twice. The length therefore tells which loop is the outer one.
    const auto& outer = spiked[0].size() == 5 ? spiked[0] : spiked[1];
    ASSERT_EQ(outer.size(), 5u);
    EXPECT_NE(std::find(outer.begin(), outer.end(), 4), outer.end());
    EXPECT_NE(std::find(outer.begin(), outer.end(), -4), outer.end());
}

TEST_F(Chaining, EndsInOneDirectionOrderByCurvature)
{
    // Leaving (0,0) towards +y: a clockwise-bending arc (centre (1,0)), a
    // segment, a counter-clockwise-bending arc (centre (-1,0)) and a
    // tighter counter-clockwise one (centre (-0.5,0)).
    const Words in = StreamBuilder()
                         .arc(0, 0, 2, 0, 1, 0, -1)
                         .seg(0, 0, 0, 3)
                         .arc(0, 0, -2, 0, -1, 0, 1)
                         .arc(0, 0, -1, 0, -0.5, 0, 0.5)
                         .build();
    const Edges e = edgesOf(in);
    // The entries to sort begin at the third word, and here 2 * i stands for the start of edge i.
    // They are given out of order as 6, 2, 4, 0.
    int32_t block[2 + 4] = {4, 4, 6, 2, 4, 0};
    a8lVertexOrder(e.table.data(), block);
    // Sorted from the sharpest right bend to the sharpest left one: signed curvatures -1, 0, 1 and
    // 2.
    EXPECT_EQ(std::vector<int32_t>(block + 2, block + 6), (std::vector<int32_t>{0, 2, 4, 6}));
}

TEST_F(Chaining, FullListsAndWalkFailures)
{
    const Edges e = edgesOf(StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).seg(1, 1, 0, 0).build());
    int32_t lists[3];
    int32_t written = 0;
    // The triangle's first loop needs 4 words, a count and three edges.
    EXPECT_EQ(a8lGLp0(e.table.data(), 3, lists, 3, &written), 1);
    EXPECT_EQ(azerr, 1);
    ExhaustedWords full;
    // The lists are still too short, but status 10 wins over 1 because the work space is found
    // lacking first.
    EXPECT_EQ(a8lGLp0(e.table.data(), 3, lists, 3, &written), 10);
}

TEST_F(Nesting, ParentsOfHoles)
{
    struct Case {
        const char* what;
        std::vector<Words> loops;
        std::vector<int32_t> parents;
    };
    auto ccw = [](double a, double b) { return StreamBuilder().poly(10008, {a, a, b, a, b, b, a, b}).build(); };
    auto cw = [](double a, double b) { return StreamBuilder().poly(10008, {a, a, a, b, b, b, b, a}).build(); };
    const Words sharing = StreamBuilder().poly(10008, {0, 0, 0, 4, 4, 4, 4, 0}).build();  // the square's own edge
    const Words flat = StreamBuilder().poly(10008, {1, 1, 2, 1}).build();
    // A parent is an index into the loops, or -1 for none. Only loops of negative or zero area get
    // one, and among containers the smallest area decides: 36 for the square from 2 to 8 against
    // 100 for the outer one. A loop lying on the container's own edges is not inside it.
    const Case kCases[] = {
        {"square with a hole, and its clockwise outside", {ccw(0, 10), cw(4, 6), cw(0, 10)}, {-1, 0, -1}},
        {"two nested counter-clockwise squares", {ccw(0, 10), ccw(4, 6)}, {-1, -1}},
        {"smallest container wins", {ccw(0, 10), ccw(2, 8), cw(4, 6)}, {-1, -1, 1}},
        {"equal areas: the last", {ccw(0, 10), ccw(0, 10), cw(4, 6)}, {-1, -1, 1}},
        {"a hole sharing the container's edges", {ccw(0, 4), sharing}, {-1, -1}},
        {"area 0 is a hole", {ccw(0, 10), flat}, {-1, 0}},
    };
    for (const Case& c : kCases) {
        std::vector<const double*> loops;
        for (const Words& w : c.loops) loops.push_back(w.data());
        const int32_t n = static_cast<int32_t>(loops.size());
        std::vector<double> areas(n), boxes(4 * n);
        std::vector<int32_t> parents(n);
        EXPECT_EQ(a8lNest(loops.data(), n, areas.data(), boxes.data(), parents.data()), 0);
        EXPECT_EQ(parents, c.parents) << c.what;
    }
}

}  // namespace chaining_tests
}  // namespace soltest
