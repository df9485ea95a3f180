// Binding of union loops, twin comparison and the merge of face loop pieces.
#include "solid/measure.h"
#include "solid/planeloops.h"

#include "solidtest.h"

namespace soltest {
namespace union_tests {

// Feeds hand-built word streams to a8lgBl, a8EdgeSame and a8FaceEdgeMerge and checks status,
// written length and geometry. The binding tests build closed loops with loopOf and mostly go
// through bindLoops, which sizes the output and trims it to what was written. The merge tests call
// a8FaceEdgeMerge directly because they vary the room and also let input and output be the same
// buffer. Results are read back as flat record lists, in which a group comes before its members.
class UnionBinding : public SolidTest {};
class PieceMerge : public SolidTest {};

// A closed composite curve of segments through the points, closed.
void loopOf(StreamBuilder& b, std::initializer_list<std::array<double, 2>> pts)
{
    std::vector<std::array<double, 2>> p(pts);
    b.group(10023, [&](auto& g) {
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& a = p[i];
            // The modulo leads the last point back to the first, so n points give n segments: with
            // four points, i = 3 ends at p[0].
            const auto& c = p[(i + 1) % p.size()];
            g.seg(a[0], a[1], c[0], c[1]);
        }
    });
}

struct Bound {
    int32_t status;
    Words out;
};
Bound bindLoops(const Words& in)
{
    // Ten words more than the input keep room from being the limit, and give an empty input a real
    // buffer too.
    Bound b{0, Words(in.size() + 10)};
    int32_t written = -1;
    b.status = a8lgBl(in.data(), size32(in), b.out.data(), size32(b.out), &written);
    // A written count left at -1 becomes an empty result; cast directly to size_t it would ask for
    // a huge vector.
    b.out.resize(static_cast<size_t>(std::max(written, 0)));
    return b;
}

TEST_F(UnionBinding, AMemberWithoutItsValuesIsRefused)
{
    // The square's third side short of its values, at the end of the
    // stream: the walk would read its end point past the record. Each kind
    // with one value too few.
    for (const int32_t code : {10005, 10011, 10013, 10016, 10006}) {
        // Number of values a whole record of each kind needs here; the record below gets one
        // fewer, so 10005 carries 3 instead of 4. The values are filler, as only their count
        // matters.
        const int32_t full = code == 10005 ? 4 : code == 10011 ? 8 : code == 10013 ? 11 : code == 10016 ? 10 : 4;
        StreamBuilder b;
        b.group(10023, [&](auto& g) {
            g.seg(0, 0, 1, 0);
            g.seg(1, 0, 1, 1);
            g.record(code, std::vector<double>(static_cast<size_t>(full - 1), 1.0));
        });
        const Bound r = bindLoops(b.build());
        EXPECT_EQ(r.status, 2) << code;
        EXPECT_TRUE(r.out.empty()) << code;
    }
}

TEST_F(UnionBinding, SquaresSharingASideBecomeTheRectangle)
{
    StreamBuilder b;
    loopOf(b, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Both loops run counter-clockwise, so the side at x = 1 goes up in the first and down in the
    // second. That opposite pair drops out, leaving 8 - 2 = 6 sides.
    loopOf(b, {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    const Bound r = bindLoops(b.build());
    ASSERT_EQ(r.status, 0);
    const auto recs = records(r.out);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].code, 10023);
    const auto members = recordsEntering(r.out.data(), size32(r.out), {10023});
    EXPECT_EQ(members.size(), 7u);  // the loop and its 6 sides
    double area = 0;
    ASSERT_EQ(a6lgs2(r.out.data(), size32(r.out), &area), 0);
    EXPECT_NEAR(area, 2, 1e-9);
    // Consecutive members meet exactly.
    for (size_t i = 1; i + 1 < members.size(); ++i) {
        // Values 2 and 3 are a segment's end, 0 and 1 its start. Entry 0 is the loop itself, so i
        // runs from 1 to 5 over the five joints between the six sides; the closing joint is not
        // compared here.
        EXPECT_EQ(members[i].payload[2], members[i + 1].payload[0]);
        EXPECT_EQ(members[i].payload[3], members[i + 1].payload[1]);
    }
}

TEST_F(UnionBinding, OppositeTwinsCancelCompletely)
{
    StreamBuilder b;
    loopOf(b, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The same square clockwise: each of its four sides reverses one of the first loop's, so
    // nothing is left to bind.
    loopOf(b, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    const Bound r = bindLoops(b.build());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(bindLoops(Words{}).status, 0);
}

TEST_F(UnionBinding, TouchingCornersAreWalkedThrough)
{
    // Two squares meeting at (1,1) only: the walk turns right there into the
    // other square and comes back, one loop round both.
    StreamBuilder b;
    loopOf(b, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    loopOf(b, {{1, 1}, {2, 1}, {2, 2}, {1, 2}});
    const Bound r = bindLoops(b.build());
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(records(r.out).size(), 1u);
    // The loop and all 8 sides, since no side has a twin. Turning left at (1,1) would close each
    // square by itself and give two loops.
    EXPECT_EQ(recordsEntering(r.out.data(), size32(r.out), {10023}).size(), 9u);
    double area = 0;
    ASSERT_EQ(a6lgs2(r.out.data(), size32(r.out), &area), 0);
    EXPECT_NEAR(area, 2, 1e-9);
}

TEST_F(UnionBinding, FullOutputAndNoWorkBuffer)
{
    StreamBuilder b;
    loopOf(b, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Words in = b.build();
    // Four words cannot hold even one segment, which takes a header and four values.
    Words out(4);
    int32_t written = 0;
    EXPECT_EQ(a8lgBl(in.data(), size32(in), out.data(), size32(out), &written), 1);
    EXPECT_EQ(azerr, 1);
    ExhaustedWords full;
    // The output is still too small, yet the status is 10 and not 1: the missing work buffer is
    // reported ahead of the missing room.
    EXPECT_EQ(a8lgBl(in.data(), size32(in), out.data(), size32(out), &written), 10);
}

TEST_F(UnionBinding, EdgeSameUsesAFixedThreshold)
{
    struct Case {
        const char* what;
        Words a, b;
        // Expected return: 0 for equal edges, 1 for different ones, -1 for a kind that is not
        // compared, even when both records are identical.
        int32_t same;
    };
    const Case kCases[] = {
        {"0.03 apart", StreamBuilder().seg(0, 0, 1, 0).build(), StreamBuilder().seg(0, 0.03, 1, 0).build(), 0},
        {"0.04 apart", StreamBuilder().seg(0, 0, 1, 0).build(), StreamBuilder().seg(0, 0.04, 1, 0).build(), 1},
        {"arcs differ only in the trailing value", StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1, 0.5).build(),
         StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1, 0.01).build(), 0},
        {"different codes", StreamBuilder().seg(0, 0, 1, 0).build(), StreamBuilder().arc(0, 0, 1, 0, 0.5, 0, 0.5).build(), 1},
        {"not compared", StreamBuilder().circle(1, 0, 0, 0, 1).build(), StreamBuilder().circle(1, 0, 0, 0, 1).build(), -1},
    };
    // If the threshold followed this value, the pair 0.03 apart would count as different.
    m_a6z7es(1e-6);  // the threshold does not follow the kernel tolerance
    for (const Case& c : kCases) EXPECT_EQ(a8EdgeSame(c.a.data(), c.b.data()), c.same) << c.what;
    m_a6z7es(0.001);
}

TEST_F(PieceMerge, CutSidesJoinAgain)
{
    // A 2D face whose loop starts in the middle of the bottom side, every
    // side cut in two; then a 3D face with a split arc.
    const Words in =
        StreamBuilder()
            .group(10026,
                   [](auto& f) {
                       f.group(10023, [](auto& g) {
                           // The first and last segments are halves of the same bottom side, so
                           // the merge must also join across the point where the loop closes.
                           g.seg(1, 0, 2, 0).seg(2, 0, 2, 1).seg(2, 1, 2, 2).seg(2, 2, 1, 2).seg(1, 2, 0, 2);
                           g.seg(0, 2, 0, 1).seg(0, 1, 0, 0).seg(0, 0, 1, 0);
                       });
                   })
            .build();
    Words out = in;
    int32_t written = 0;
    a8FaceEdgeMerge(out.data(), size32(out), out.data(), size32(out), &written);
    const auto r = recordsEntering(out.data(), written, {10026, 10023});
    ASSERT_EQ(r.size(), 6u);
    expectNear(r[2].payload, {0, 0, 2, 0}, "bottom: starts where the last half started");
    expectNear(r[3].payload, {2, 0, 2, 2}, "right");
    expectNear(r[4].payload, {2, 2, 0, 2}, "top");
    expectNear(r[5].payload, {0, 2, 0, 0}, "left");
    // The face header must count the shortened content: 42 words go in, four segments of 5 words
    // drop out, and 22 remain with a count of 21.
    EXPECT_EQ(countOf(out.data()), written - 1);

    // These lie on one line but the first ends at x = 2 and the second starts at x = 1. Without a
    // common end point they are not joined, so the length stays the same.
    const Words overlap = StreamBuilder().group(10023, [](auto& g) { g.seg(0, 0, 2, 0).seg(1, 0, 3, 0); }).build();
    Words o2(overlap.size());
    a8FaceEdgeMerge(overlap.data(), size32(overlap), o2.data(), size32(o2), &written);
    EXPECT_EQ(written, size32(overlap));

    const Words arcs3 = StreamBuilder()
                            .open(25)
                            .group(23, [](auto& g) {
                                g.arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1});
                                // Starts where the first arc ends and ends where it starts, with
                                // the other values equal, so the joined arc has (1,0,0) as both
                                // ends.
                                g.arc({0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1});
                            })
                            .raw({0, 0, 1})
                            .close()
                            .build();
    Words o3(arcs3.size());
    a8FaceEdgeMerge(arcs3.data(), size32(arcs3), o3.data(), size32(o3), &written);
    // The normal is three bare values without a header, so the record walk has to stop before it.
    const auto r3 = recordsEntering(o3.data(), written - 3, {25, 23});  // the normal follows
    ASSERT_EQ(r3.size(), 3u);
    expectNear(std::vector<double>(r3[2].payload.begin(), r3[2].payload.begin() + 6), {1, 0, 0, 1, 0, 0}, "full circle");
    expectNear(std::vector<double>(o3.begin() + written - 3, o3.begin() + written), {0, 0, 1}, "normal kept");
}

TEST_F(PieceMerge, StaysInsideItsOutputAndRefusesBrokenFaces)
{
    using kv::db::makeHeader;
    constexpr double kGuard = 12345.5;
    // A square face with normal whose bottom side was cut in two: 1 + 1 + 5 * 7 + 3 words in,
    // one segment fewer out.
    const Words square = StreamBuilder()
                             .open(25)
                             .group(23, [](auto& g) {
                                 g.seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}).seg({2, 0, 0}, {2, 2, 0});
                                 g.seg({2, 2, 0}, {0, 2, 0}).seg({0, 2, 0}, {0, 0, 0});
                             })
                             .raw({0, 0, 1})
                             .close()
                             .build();
    struct Case {
        const char* what;
        Words in;
        // On status 1 written still counts the words already put out. The merged square takes 33
        // words; with room for 32, the 30 before the normal are written and the normal is not.
        int32_t room, status, written;
    };
    const Case kCases[] = {
        {"a face with normal of one value", {makeHeader(25, 1), 0}, 2, 2, 0},
        {"a face with normal of no value", {makeHeader(10025, 0)}, 1, 2, 0},
        {"a face whose loop runs into its normal", {makeHeader(25, 4), makeHeader(23, 1), 0, 0, 1}, 5, 2, 0},
        {"a face longer than the stream", {makeHeader(26, 9), makeHeader(10023, 0)}, 8, 2, 0},
        {"the whole square", square, size32(square), 0, size32(square) - 7},
        {"room for all but the normal", square, size32(square) - 8, 1, size32(square) - 10},
        {"room for the face header only", square, 1, 1, 1},
        {"no room", square, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        // The eight extra words lie beyond the room passed to the call, so a write past it changes
        // a guard value inside the vector.
        Words out(static_cast<size_t>(c.room) + 8, kGuard);
        int32_t written = -1;
        // Cleared for each case so that an earlier failure's code cannot pass for this one's.
        azerr = 0;
        EXPECT_EQ(a8FaceEdgeMerge(c.in.data(), size32(c.in), out.data(), c.room, &written), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_TRUE(std::all_of(out.begin() + c.room, out.end(), [](double v) { return v == kGuard; })) << c.what;
    }
    // Refused in place: the stream comes back as it was.
    const Words broken{makeHeader(10026, 6), makeHeader(10023, 5), makeHeader(10005, 5), 0, 0, 1, 0};
    // The segment's header claims 5 values but only 4 follow. Input and output share this buffer,
    // so anything written before the refusal would damage the only copy.
    Words inPlace = broken;
    int32_t written = -1;
    EXPECT_EQ(a8FaceEdgeMerge(inPlace.data(), size32(inPlace), inPlace.data(), size32(inPlace), &written), 2);
    EXPECT_EQ(inPlace, broken);
    azerr = 0;
}

}  // namespace union_tests
}  // namespace soltest
