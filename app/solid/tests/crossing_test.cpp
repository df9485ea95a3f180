// Joining of overlapping boundary pieces and their split at crossings.
#include "solid/planeloops.h"

#include "solidtest.h"

namespace soltest {
namespace crossing_tests {

class Joining : public SolidTest {};
class CrossingSplit : public SolidTest {};

// Joining never needs more room than the input. The status is tested with EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::vector<Record> joined(const Words& in)
{
    Words out(in.size() + 1);
    int32_t written = -1;
    EXPECT_EQ(a8bind(in.data(), size32(in), out.data(), size32(out), &written), 0);
    return records(out.data(), written);
}

TEST_F(Joining, OverlappingPiecesBecomeOne)
{
    struct Case {
        const char* what;
        Words in;
        std::vector<Record> want;
    };
    // Pieces join only along the same line or circle: the two concentric arcs with radii 1 and 0.5
    // stay apart. In the last row the closed polyline and the circle are passed through ahead of
    // the segments, although the first segment came before them, and the two segments on y = 0
    // still join across them.
    const Case kCases[] = {
        {"overlapping on y = 0", StreamBuilder().seg(0, 0, 2, 0).seg(1, 0, 3, 0).build(), {{10005, {0, 0, 3, 0}}}},
        {"end to end", StreamBuilder().seg(0, 0, 1, 1).seg(1, 1, 2, 2).build(), {{10005, {0, 0, 2, 2}}}},
        {"parallel apart", StreamBuilder().seg(0, 0, 2, 0).seg(0, 1, 2, 1).build(),
         {{10005, {0, 0, 2, 0}}, {10005, {0, 1, 2, 1}}}},
        {"two arcs one after the other round one circle",
         StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).arc(0, 1, -1, 0, 0, 0, 1).build(),
         {{10011, {1, 0, -1, 0, 0, 0, 1, 0.01}}}},
        {"an arc of another circle inside the reach",
         StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).arc(0.5, 0, 0, 0.5, 0, 0, 0.5).build(),
         {{10011, {1, 0, 0, 1, 0, 0, 1, 0.01}}, {10011, {0.5, 0, 0, 0.5, 0, 0, 0.5, 0.01}}}},
        {"other codes first, in input order",
         StreamBuilder().seg(0, 0, 1, 0).poly(10008, {0, 0, 1, 0, 1, 1}).seg(1, 0, 2, 0).circle(1, 0, 0, 0, 1).build(),
         {{10008, {0, 0, 1, 0, 1, 1}}, {10010, {1, 0, 0, 0, 1, 0.01}}, {10005, {0, 0, 2, 0}}}},
    };
    for (const Case& c : kCases) {
        const auto got = joined(c.in);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.want[i].code) << c.what;
            expectNear(got[i].payload, c.want[i].payload, c.what);
        }
    }
}

TEST_F(Joining, VerticalRunJoinsInAnyOrder)
{
    // The third part bridges the gap from y = 1 to y = 2, so in some orders the first two pieces
    // do not touch when they are met.
    const double parts[3][4] = {{0, 0, 0, 1}, {0, 2, 0, 3}, {0, 1, 0, 2}};
    // Has to start in ascending order, or next_permutation would stop before all six orders were
    // tried.
    int order[3] = {0, 1, 2};
    do {
        StreamBuilder b;
        for (int i : order) b.seg(parts[i][0], parts[i][1], parts[i][2], parts[i][3]);
        const auto got = joined(b.build());
        ASSERT_EQ(got.size(), 1u) << order[0] << order[1] << order[2];
        const auto& p = got[0].payload;
        // The direction of the joined piece is left open; only its extent from 0 to 3 is fixed.
        EXPECT_EQ(std::min(p[1], p[3]), 0);
        EXPECT_EQ(std::max(p[1], p[3]), 3);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[2], 0);
    } while (std::next_permutation(order, order + 3));
}

TEST_F(Joining, EllipticArcsJoinOnlyOnTheirOwnEllipse)
{
    // Quarter arcs of the ellipse x²/4 + y² = 1 (first axis along x).
    const Words same = StreamBuilder().ellarc(2, 0, 0, 1, 0, 0, 2, 1, 1, 0).ellarc(0, 1, -2, 0, 0, 0, 2, 1, 1, 0).build();
    const auto got = joined(same);
    ASSERT_EQ(got.size(), 1u);
    expectNear(got[0].payload, {2, 0, -2, 0, 0, 0, 2, 1, 1, 0, 0.01}, "joined half");
    // Any of words 5 to 10 differing keeps both as they are.
    for (int word = 5; word <= 10; ++word) {
        Words other = same;
        // A record is 12 words with its header, so this changes the second one. Words 1 to 4 are
        // the end points, 5 and 6 the centre, 7 to 10 the shape. A change of 1e-12 is far below
        // eps, so the ellipses have to agree exactly, not within the tolerance.
        other[12 + word] += 1e-12;
        const auto apart = joined(other);
        ASSERT_EQ(apart.size(), 2u) << "word " << word;
        EXPECT_EQ(apart[0].payload, std::vector<double>(same.begin() + 1, same.begin() + 12)) << word;
        EXPECT_EQ(apart[1].payload, std::vector<double>(other.begin() + 13, other.begin() + 24)) << word;
    }
}

// The stream after a8lDC0 with room to spare.
struct Split {
    // found tells whether there was a crossing, not how many: it is 1 for the grid of 64 crossings
    // too.
    int32_t status, found;
    Words words;
};
Split split(const Words& in, int32_t extra = 1000)
{
    Split s{0, -1, in};
    // The function works in place and appends new pieces, so the buffer gets spare words first and
    // is cut back to the returned count afterwards.
    s.words.resize(in.size() + static_cast<size_t>(extra));
    int32_t count = size32(in);
    s.status = a8lDC0(s.words.data(), size32(s.words), &count, &s.found);
    s.words.resize(static_cast<size_t>(count));
    return s;
}

// For comparing streams whose record order does not matter. The codes are dropped, so only the
// coordinates are compared.
std::vector<std::vector<double>> sortedPayloads(const Words& w)
{
    std::vector<std::vector<double>> p;
    for (const Record& r : records(w)) p.push_back(r.payload);
    std::sort(p.begin(), p.end());
    return p;
}

TEST_F(CrossingSplit, CrossingSegmentsBecomeFourPieces)
{
    const Split s = split(StreamBuilder().seg(0, 0, 2, 2).seg(0, 2, 2, 0).build());
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    const auto got = sortedPayloads(s.words);
    const std::vector<std::vector<double>> want = {{0, 0, 1, 1}, {0, 2, 1, 1}, {1, 1, 2, 0}, {1, 1, 2, 2}};
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) expectNear(got[i], want[i], "piece");
}

TEST_F(CrossingSplit, PiecesMeetingAtEndsStayWhole)
{
    // The three pieces share the ends (1,0), (1,1) and (0,0); a shared end is no crossing, and the
    // coordinates must come back unchanged.
    const Words in = StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 1, 1).arc(1, 1, 0, 0, 1, 0, -1).build();
    const Split s = split(in);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 0);
    EXPECT_EQ(sortedPayloads(s.words), sortedPayloads(in));
}

TEST_F(CrossingSplit, EndInsideAnotherPieceSplitsOnlyThatPiece)
{
    // The upright segment starts at (2,0), inside the first one. Only the first is cut, giving
    // three pieces.
    const Split s = split(StreamBuilder().seg(0, 0, 4, 0).seg(2, 0, 2, 3).build());
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    const std::vector<std::vector<double>> want = {{0, 0, 2, 0}, {2, 0, 2, 3}, {2, 0, 4, 0}};
    EXPECT_EQ(sortedPayloads(s.words), want);
}

TEST_F(CrossingSplit, FullCircleCrossedTwiceBecomesTwoArcs)
{
    const Split s = split(StreamBuilder().circle(1, 0, 0, 0, 1).build(), 0);
    EXPECT_EQ(s.found, 0);  // a circle is no piece
    // An arc whose start and end are the same point is a full circle and does count as a piece,
    // unlike the circle record above.
    Words in = StreamBuilder().arc(1, 0, 1, 0, 0, 0, 1).seg(-2, 0, 2, 0).build();
    const Split t = split(in);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.found, 1);
    const auto r = records(t.words);
    // segment, the circle turned into c2 -> c1, the appended c1 -> c2, and
    // the segment's rest.
    std::vector<Record> arcs;
    // Record order matters here, unlike in the sorted comparisons: the piece changed in place
    // comes before the appended one.
    for (const Record& x : r)
        if (x.code == 10011) arcs.push_back(x);
    ASSERT_EQ(arcs.size(), 2u);
    // Points sorted from the circle's start (1,0) counter-clockwise: c1 = (1,0), c2 = (-1,0).
    expectNear(arcs[0].payload, {-1, 0, 1, 0, 0, 0, 1, 0.01}, "circle turned into c2 -> c1");
    expectNear(arcs[1].payload, {1, 0, -1, 0, 0, 0, 1, 0.01}, "appended c1 -> c2");
}

TEST_F(CrossingSplit, SegmentThroughAnArcEndSplitsExactlyThere)
{
    // A quarter arc ending at (0, 1) and a segment through that end.
    const double endY = std::sin(M_PI / 2);
    // The segment is almost tangent: its line meets the circle at x = 0 and again near x = 2e-7,
    // both far within eps of the arc's end.
    const Split s = split(StreamBuilder().arc(1, 0, 0, endY, 0, 0, 1).seg(-1, 1 + 1e-7, 1, 1 - 1e-7).build());
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    for (const Record& r : records(s.words))
        if (r.code == 10005 && r.payload[0] == -1) {
            // Exact comparison on purpose: the split point must be the arc's own end, bit for bit,
            // not a computed crossing close to it.
            EXPECT_EQ(r.payload[2], 0.0);
            EXPECT_EQ(r.payload[3], endY);
        }
}

TEST_F(CrossingSplit, ArcCrossingAnEllipticArcIsSplit)
{
    // The upper half of the unit circle against the upper half of the
    // ellipse x²/4 + y²/0.25 = 1: they cross where both hold.
    const Split s = split(StreamBuilder().arc(1, 0, -1, 0, 0, 0, 1).ellarc(2, 0, -2, 0, 0, 0, 2, 0.5, 1, 0).build());
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    int arcs = 0, ellarcs = 0;
    for (const Record& r : records(s.words)) {
        arcs += r.code == 10011;
        ellarcs += r.code == 10013;
    }
    EXPECT_EQ(arcs, 3);
    EXPECT_EQ(ellarcs, 3);
}

TEST_F(CrossingSplit, EllipseTestsRefuseValuesNoDrawingHolds)
{
    // An elliptic arc centred 3e134 away: the kernel's ellipse refinement
    // would split every chord near a circle of that size without end.
    const Words arc = StreamBuilder().arc(1, 0, -1, 0, 0, 0, 1).build();
    const Words seg = StreamBuilder().seg(0, -3, 0, 3).build();
    const Words good = StreamBuilder().ellarc(2, 0, -2, 0, 0, 0, 2, 0.5, 1, 0).build();
    const Words far = StreamBuilder().ellarc(2, 0, -2, 0, -3e134, 0, 2, 0.5, 1, 0).build();
    const double* pieces[8];
    double* points[8];
    double area[16];
    // Set to -1 so that the zero expected after a refusal proves the count was written.
    int32_t added = -1, addedDoubles = -1;
    EXPECT_EQ(a8CrossEllArcEllArc(good.data(), far.data(), pieces, points, 8, &added, area, 16, &addedDoubles), 3);
    EXPECT_EQ(added, 0);
    // The far ellipse is tried in either position and against each kind of partner, since every
    // pair test has to refuse it by itself.
    EXPECT_EQ(a8CrossEllArcEllArc(far.data(), good.data(), pieces, points, 8, &added, area, 16, &addedDoubles), 3);
    EXPECT_EQ(a8CrossArcEllArc(arc.data(), far.data(), pieces, points, 8, &added, area, 16, &addedDoubles), 3);
    EXPECT_EQ(a8CrossSegEllArc(seg.data(), far.data(), pieces, points, 8, &added, area, 16, &addedDoubles), 3);
    // The same pair with the ellipse where it belongs crosses.
    EXPECT_EQ(a8CrossArcEllArc(arc.data(), good.data(), pieces, points, 8, &added, area, 16, &addedDoubles), 0);
    EXPECT_GT(added, 0);
    // Clears the shared error word after the refusals, so it does not carry over into later tests.
    azerr = 0;
}

TEST_F(CrossingSplit, VerticalAcrossHorizontalAtToleranceZero)
{
    m_a6z7es(0);
    const Split s = split(StreamBuilder().seg(0, 0, 2, 0).seg(1, -1, 1, 1).build());
    // The tolerance is global and is put back before the first ASSERT; a failing ASSERT leaves the
    // test at once and would let later tests run with 0.
    m_a6z7es(0.001);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    EXPECT_EQ(records(s.words).size(), 4u);
}

TEST_F(CrossingSplit, PiecesCrossingManyOthersSplitInOneCall)
{
    // A grid of 8 by 8 bars: every bar crosses 8 others, twice as many
    // crossings as the pieces' first table holds. Each bar becomes 9 pieces
    // of length 1, whatever the room beyond what they need.
    StreamBuilder b;
    // Bars span 0 to 9 and cross at the whole numbers 1 to 8, so 16 bars of 9 pieces make the 144
    // below.
    for (int k = 1; k <= 8; ++k) b.seg(0, k, 9, k).seg(k, 0, k, 9);
    const Words in = b.build();
    const Split s = split(in, 20000);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.found, 1);
    const auto pieces = records(s.words);
    EXPECT_EQ(pieces.size(), 144u);
    for (const Record& r : pieces)
        EXPECT_DOUBLE_EQ(std::hypot(r.payload[2] - r.payload[0], r.payload[3] - r.payload[1]), 1);
}

TEST_F(CrossingSplit, TooLittleRoomThenMoreRoomGivesTheOneCallResult)
{
    // Three vertical bars crossing one horizontal bar: 6 new pieces.
    const Words in = StreamBuilder().seg(0, 0, 10, 0).seg(2, -1, 2, 1).seg(5, -1, 5, 1).seg(8, -1, 8, 1).build();
    const Split once = split(in);
    ASSERT_EQ(once.status, 0);

    Words buf = in;
    // A segment takes 5 words, so 7 hold one new piece and not a second.
    buf.resize(in.size() + 7);  // room for one appended piece only
    int32_t count = size32(in), found = -1;
    EXPECT_EQ(a8lDC0(buf.data(), size32(buf), &count, &found), 1);
    EXPECT_EQ(azerr, 1);
    // The partial result is kept: count has grown by what was appended, and the next call carries
    // on from that same buffer and count, ending with the same pieces as a single call with enough
    // room.
    EXPECT_GT(count, size32(in));
    buf.resize(buf.size() + 50000);
    EXPECT_EQ(a8lDC0(buf.data(), size32(buf), &count, &found), 0);
    buf.resize(static_cast<size_t>(count));
    EXPECT_EQ(sortedPayloads(buf), sortedPayloads(once.words));
}

TEST_F(CrossingSplit, NoWorkBufferIsTen)
{
    Words buf = StreamBuilder().seg(0, 0, 2, 2).seg(0, 2, 2, 0).build();
    int32_t count = size32(buf), found = -1;
    {
        ExhaustedWords full;
        EXPECT_EQ(a8lDC0(buf.data(), size32(buf), &count, &found), 10);
    }
    // Unlike status 1, this failure cannot be resumed from count: it comes back as 0, so a caller
    // that wants to retry has to keep the length itself. found is left untouched.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(found, -1);
}

}  // namespace crossing_tests
}  // namespace soltest
