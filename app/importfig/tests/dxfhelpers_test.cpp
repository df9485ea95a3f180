// The DXF import's small builders: ellipse elements, composite curves
// joined into polylines, loop differences, shared vertices of faces and the
// regrouping of a figure by attribute context. eps 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "importfig/dxfhelpers.h"
#include "importfig_fixture.h"
#include "kvtest/streambuilder.h"

namespace importfig_dxfhelpers {

using kvtest::StreamBuilder;
using Words = std::vector<double>;

using kv::db::headerCode16;
using kv::db::headerCount;

// Checks the DXF import's record builders on word arrays laid out by hand or through
// StreamBuilder. A record is a header word, holding a code and a count, followed by that many
// words, so a walk steps by count + 1. The composite tests go through joined, areaOfFaces measures
// the loop difference, and the Zorder tests reach a8zord through order. Expected streams come from
// the same builder as the inputs, so whole arrays can be compared. The attribute stack outlives a
// test, and the one that pushes a level resets it at the end.
class DxfHelpers : public importfig_test::Builders {};

// ---- ellipse elements -------------------------------------------------------------

TEST_F(DxfHelpers, EllipseElementsHaveTheirHeadersAndEndInOne)
{
    const double c[3] = {1, 2, 0}, m[3] = {4, 0, 0}, n[3] = {0, 0, 1};
    Words arc(20, -7.0);
    // The start is centre plus major axis, (1 + 4, 2) = (5, 2), and the second radius is the ratio
    // times the major length, 0.5 * 4 = 2.
    a8DxfEla(c, m, 0.5, n, 0, M_PI / 2, arc.data());
    EXPECT_EQ(headerCode16(arc.data()), 13);
    EXPECT_EQ(headerCount(arc.data()), 18);
    EXPECT_EQ(arc[18], 1.0);
    EXPECT_EQ(arc[19], -7.0) << "nothing past the 19 words";
    // Start at the major axis end, end at the minor one, centre, radii 4 and 2.
    EXPECT_NEAR(arc[1], 5, 1e-9);
    EXPECT_NEAR(arc[2], 2, 1e-9);
    EXPECT_NEAR(arc[7], 1, 1e-9);
    EXPECT_NEAR(arc[10], 4, 1e-9);
    EXPECT_NEAR(arc[11], 2, 1e-9);

    Words whole(17, -7.0);
    // A whole ellipse has no end point, so the record is three words shorter and its radii move
    // from words 10 and 11 to 7 and 8.
    a8DxfEln(c, m, 0.5, n, whole.data());
    EXPECT_EQ(headerCode16(whole.data()), 12);
    EXPECT_EQ(headerCount(whole.data()), 15);
    EXPECT_EQ(whole[15], 1.0);
    EXPECT_EQ(whole[16], -7.0);
    EXPECT_NEAR(whole[1], 5, 1e-9);
    EXPECT_NEAR(whole[7], 4, 1e-9);
    EXPECT_NEAR(whole[8], 2, 1e-9);
}

// ---- composite curves -------------------------------------------------------------

Words composite(int32_t code, const StreamBuilder& members)
{
    return StreamBuilder().group(code, [&](StreamBuilder& b) { b.append(members); }).build();
}

// Takes the words by value because a8JoinComposite rewrites them in place, so the caller keeps its
// input for comparison. n goes in as the old length and comes back as the new one.
Words joined(Words w, int32_t* length = nullptr)
{
    int32_t n = static_cast<int32_t>(w.size());
    a8JoinComposite(w.data(), &n);
    if (length) *length = n;
    w.resize(size_t(n));
    return w;
}

TEST_F(DxfHelpers, AClosedCompositeOfSegmentsEndToStartIsOneClosedPolyline)
{
    // Four segments of 7 words under one header make 29 words; the closed polyline needs 13, since
    // its last side back to the first point is implied by code 8.
    const Words in = composite(23, StreamBuilder()
                                       .seg({0, 0, 0}, {10, 0, 0})
                                       .seg({10, 0, 0}, {10, 10, 0})
                                       .seg({10, 10, 0}, {0, 10, 0})
                                       .seg({0, 10, 0}, {0, 0, 0}));
    const Words out = joined(in);
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(headerCode16(out.data()), 8);
    EXPECT_EQ(headerCount(out.data()), 12);
    EXPECT_EQ(Words(out.begin() + 1, out.end()), (Words{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}))
        << "no repeated last point";
}

TEST_F(DxfHelpers, ASegmentContinuedByAPolylineIsOneOpenPolyline)
{
    const Words out =
        joined(composite(22, StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).poly(6, {1.0005, 0, 0, 2, 1, 0, 3, 1, 0})));
    // At the joint the segment's own end (1, 0, 0) is kept and the polyline's 1.0005 is dropped.
    EXPECT_EQ(headerCode16(out.data()), 6);
    EXPECT_EQ(Words(out.begin() + 1, out.end()), (Words{0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 1, 0}))
        << "the polyline's first point lies within eps of the segment's end";

    // Members apart are joined all the same, with all their points.
    const Words apart = joined(composite(10022, StreamBuilder().seg(0, 0, 1, 0).seg(5, 5, 6, 5)));
    // The gap from (1, 0) to (5, 5) becomes a side of the polyline. The 2D codes here are the 3D
    // ones plus 10000, with two values a point.
    EXPECT_EQ(headerCode16(apart.data()), 10006);
    EXPECT_EQ(Words(apart.begin() + 1, apart.end()), (Words{0, 0, 1, 0, 5, 5, 6, 5}));
}

TEST_F(DxfHelpers, AnArcBetweenSegmentsKeepsThreeMembers)
{
    // Each segment is the only line member on its side of the arc, so it stays a segment and does
    // not become a polyline of two points.
    const Words in = composite(10022, StreamBuilder().seg(0, 0, 1, 0).arc(1, 0, 2, 1, 2, 0, 1).seg(2, 1, 2, 5));
    int32_t length = 0;
    const Words out = joined(in, &length);
    EXPECT_EQ(out, in) << "nothing to join across the arc";
    EXPECT_EQ(length, static_cast<int32_t>(in.size()));
}

TEST_F(DxfHelpers, ARunBetweenOtherMembersMovesThemDown)
{
    // segment, segment, arc, segment, segment: two polylines around the arc.
    const Words in = composite(
        10022,
        StreamBuilder().seg(0, 0, 1, 0).seg(1, 0, 2, 0).arc(2, 0, 3, 1, 3, 0, 1).seg(3, 1, 3, 2).seg(3, 2, 3, 3));
    // Two segments shrink to one polyline of three points, so the arc and the second run move
    // toward the front and the composite's count drops with them. Comparing whole arrays also
    // catches a stale count.
    const Words out = joined(in);
    const Words expected = composite(
        10022,
        StreamBuilder().poly(10006, {0, 0, 1, 0, 2, 0}).arc(2, 0, 3, 1, 3, 0, 1).poly(10006, {3, 1, 3, 2, 3, 3}));
    EXPECT_EQ(out, expected);
}

TEST_F(DxfHelpers, DamagedCompositesAreLeftAsTheyWere)
{
    const Words good = composite(22, StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).seg({1, 0, 0}, {2, 0, 0}));
    struct Case {
        const char* what;
        Words words;
        int32_t length;
    };
    Words memberPast = good;
    kv::db::setHeaderCount(&memberPast[1], 40);
    Words shortSegment = good;
    // Five values are one 3D point and two left over. The composite's count drops from 14 to 13 as
    // well, while the array keeps its 15 words.
    kv::db::setHeaderCount(&shortSegment[1], 5);
    kv::db::setHeaderCount(&shortSegment[0], headerCount(good.data()) - 1);
    const Case cases[] = {
        {"the composite runs past the length", good, static_cast<int32_t>(good.size()) - 1},
        {"a member runs past the composite", memberPast, static_cast<int32_t>(memberPast.size())},
        {"a segment of no whole points", shortSegment, static_cast<int32_t>(shortSegment.size())},
        {"no composite", StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build(), 7},
    };
    for (const Case& c : cases) {
        Words w = c.words;
        int32_t n = c.length;
        a8JoinComposite(w.data(), &n);
        EXPECT_EQ(w, c.words) << c.what;
        EXPECT_EQ(n, c.length) << c.what;
    }
}

// ---- loop difference ---------------------------------------------------------------

double areaOfFaces(const Words& w, int32_t words)
{
    // Sums signed areas by the shoelace formula in x and y; z is ignored. The high int of word 1
    // counts the values, which are read as three a point, so a face of kind 9 would be misread.
    double area = 0;
    for (int32_t pos = 0; pos < words;) {
        const int32_t n = kv::db::headerCount(&w[size_t(pos)]);
        if (kv::db::headerCode16(&w[size_t(pos)]) == 25) {
            const int32_t values = kv::db::highInt(&w[size_t(pos) + 1]);
            const double* p = &w[size_t(pos) + 2];
            const int32_t k = values / 3;
            double s = 0;
            for (int32_t i = 0; i < k; ++i) {
                const double* a = p + 3 * i;
                const double* b = p + 3 * ((i + 1) % k);
                s += a[0] * b[1] - b[0] * a[1];
            }
            area += s / 2;
        }
        pos += n + 1;
    }
    return area;
}

TEST_F(DxfHelpers, TheLoopDifferenceOfTwoSquaresLeavesTheFrame)
{
    const Words outer = StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {0, 0, 1}).build();
    const Words inner = StreamBuilder().faceN(25, 8, {2, 2, 0, 8, 2, 0, 8, 8, 0, 2, 8, 0}, {0, 0, 1}).build();
    Words out(4000);
    int32_t written = -1;
    ASSERT_EQ(a8LoopDiff(outer.data(), inner.data(), static_cast<int32_t>(inner.size()), out.data(), 4000, &written),
              0);
    // 10 * 10 less 6 * 6 is 64. The absolute value leaves the turning sense of the result open,
    // and the sum leaves open how many faces the frame is cut into.
    EXPECT_NEAR(std::fabs(areaOfFaces(out, written)), 64, 1e-6);
}

// ---- shared vertices ----------------------------------------------------------------

TEST_F(DxfHelpers, FacesTouchWhenAVertexLiesWithinTheTolerance)
{
    const auto triangle = [](double x0, double x1) {
        return StreamBuilder().faceN(25, 8, {x0, 0, 0, x1, 0, 0, x0, 1, 0}, {0, 0, 1}).build();
    };
    const auto touch = [](const Words& a, const Words& b) {
        int32_t t = -1;
        a8FacesTouch(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), &t);
        return t;
    };
    const Words a = triangle(0, 1);
    struct Case {
        const char* what;
        Words b;
        int32_t touches;
    };
    // In doubles 1.001 - 1 comes out just under 0.001, so that case is within the tolerance. In
    // the last case a reader stepping by three values instead of six would take the vectors for
    // points and find (1, 0, 0).
    const Case cases[] = {
        {"sharing an edge", StreamBuilder().faceN(25, 8, {1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 1}).build(), 1},
        {"apart", triangle(5, 6), 0},
        {"off by 0.001 along x", triangle(1.001, 2), 1},
        {"off by 0.0011 along x", triangle(1.0011, 2), 0},
        // Kind 9 carries a vector beside each point: only x, y, z count.
        {"a kind 9 face",
         StreamBuilder().faceN(25, 9, {1, 0, 0, 7, 7, 7, 2, 0, 0, 7, 7, 7, 2, 1, 0, 7, 7, 7}, {0, 0, 1}).build(), 1},
        {"a kind 9 face whose vector alone matches",
         StreamBuilder().faceN(25, 9, {5, 5, 5, 1, 0, 0, 6, 5, 5, 1, 0, 0, 6, 6, 5, 1, 0, 0}, {0, 0, 1}).build(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(touch(a, c.b), c.touches) << c.what;

    // In a polyface other records are passed over and its faces compared.
    const Words polyface = StreamBuilder()
                               .group(38,
                                      [](StreamBuilder& b) {
                                          b.seg({0, 0, 0}, {1, 0, 0});
                                          b.faceN(25, 8, {9, 9, 0, 1, 0, 0, 9, 8, 0}, {0, 0, 1});
                                      })
                               .build();
    EXPECT_EQ(touch(a, polyface), 1);
    // A face whose point count runs past its record is passed over.
    Words damaged = triangle(1, 2);
    // 300 values cannot fit a record of 14 words. The first vertex is (1, 0, 0), which a has too,
    // so the answer 0 shows that the face is dropped whole.
    kv::db::setHighInt(&damaged[1], 300);
    EXPECT_EQ(touch(a, damaged), 0);
}

// ---- regrouping by attribute context --------------------------------------------------

class Zorder : public DxfHelpers {
protected:
    // a8zord is given no output size, so by default the output has as many words as the input. On
    // failure written may still be -1, hence the cut on status 0 alone.
    Words order(const Words& in, int32_t* status, int32_t room = -1)
    {
        Words out(size_t(room < 0 ? in.size() : size_t(room)), -7.0);
        int32_t written = -1;
        *status = a8zord(in.data(), static_cast<int32_t>(in.size()), out.data(), &written);
        if (*status == 0) out.resize(size_t(written));
        return out;
    }
    // Opens a context with record 137 and returns the builder, so that records can be chained
    // under it; pull closes the context with record 138.
    static StreamBuilder& colour(StreamBuilder& b, int32_t number)
    {
        return b.push(137, [&](StreamBuilder& p) { p.colourNo(number); });
    }
    static StreamBuilder& pull(StreamBuilder& b)
    {
        return b.push(138, [](StreamBuilder&) {});
    }
};

TEST_F(Zorder, RecordsUnderOneContextStandTogether)
{
    StreamBuilder in;
    colour(in, 1).seg({0, 0, 0}, {1, 0, 0});  // a under X
    pull(in);
    colour(in, 2).seg({0, 1, 0}, {1, 1, 0});  // b under Y
    pull(in);
    colour(in, 1).seg({0, 2, 0}, {1, 2, 0});  // c under X
    pull(in);
    int32_t status = -1;
    // X leads because it was opened first, and c moves up behind a. One push and one pull fall
    // away, so the result is shorter than the input.
    const Words out = order(in.build(), &status);
    ASSERT_EQ(status, 0);
    StreamBuilder expected;
    colour(expected, 1).seg({0, 0, 0}, {1, 0, 0}).seg({0, 2, 0}, {1, 2, 0});
    pull(expected);
    colour(expected, 2).seg({0, 1, 0}, {1, 1, 0});
    pull(expected);
    EXPECT_EQ(out, expected.build());

    // In place: the same.
    Words same = in.build();
    int32_t written = -1;
    // With one array for both, c is written over the words behind a, where Y's context stands in
    // the input, so b must have been kept elsewhere by then.
    ASSERT_EQ(a8zord(same.data(), static_cast<int32_t>(same.size()), same.data(), &written), 0);
    same.resize(size_t(written));
    EXPECT_EQ(same, expected.build());
}

TEST_F(Zorder, LooseRecordsComeFirstAndALeadingSetKeepsItsHeader)
{
    StreamBuilder in;
    colour(in, 3).seg({0, 0, 0}, {1, 0, 0});
    pull(in);
    // The face follows the pull and so stands under no context; regrouped, it goes ahead of the
    // segment although it came later.
    in.faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
    int32_t status = -1;
    const Words out = order(in.build(), &status);
    ASSERT_EQ(status, 0);
    StreamBuilder expected;
    expected.faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1});
    colour(expected, 3).seg({0, 0, 0}, {1, 0, 0});
    pull(expected);
    EXPECT_EQ(out, expected.build());

    const Words set = StreamBuilder().set([&](StreamBuilder& b) { b.append(in); }).build();
    const Words fromSet = order(set, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(headerCode16(fromSet.data()), 35);
    EXPECT_EQ(headerCount(fromSet.data()), static_cast<int32_t>(fromSet.size()) - 1);
    EXPECT_EQ(Words(fromSet.begin() + 1, fromSet.end()), expected.build());
}

TEST_F(Zorder, AStreamWithoutDrawableRecordsIsCopied)
{
    // A push and a pull with nothing between them: the pair is kept, not dropped as an empty
    // group.
    StreamBuilder in;
    colour(in, 3);
    pull(in);
    int32_t status = -1;
    EXPECT_EQ(order(in.build(), &status), in.build());
    EXPECT_EQ(status, 0);
}

TEST_F(Zorder, EveryWayOutLeavesTheAttributeStackAsFound)
{
    const int32_t outer[] = {74, 2, 1, 5, 0, 0};  // colour number 5 as the caller's level
    // With a level already on the stack, a way out that simply emptied it would differ from the
    // saved state.
    ASSERT_EQ(a7AttrPush(outer, 6), 0);
    std::vector<int32_t> before(kA7AttrSavedWords + 16), after(before.size());
    int32_t nBefore = 0, nAfter = 0;
    ASSERT_EQ(a7AttrSave(before.data(), static_cast<int32_t>(before.size()), &nBefore), 0);
    StreamBuilder in;
    colour(in, 1).seg({0, 0, 0}, {1, 0, 0});
    pull(in);
    colour(in, 2).seg({0, 1, 0}, {1, 1, 0});
    pull(in);
    const Words words = in.build();
    Words damaged = words;
    // The first push takes words 0 to 4, so word 5 is the segment's header.
    kv::db::setHeaderCount(&damaged[5], 900);  // the first segment runs past the stream
    // A context left open at the end: the regrouped figure needs a pull
    // more than the input's words hold.
    StreamBuilder open;
    colour(open, 1).seg({0, 0, 0}, {1, 0, 0});
    struct Case {
        const char* what;
        Words in;
        int32_t status;
    };
    const Case cases[] = {
        {"done", words, 0},
        {"the output too small", open.build(), 1},
        {"a damaged stream", damaged, 4},
    };
    for (const Case& c : cases) {
        int32_t status = -1;
        order(c.in, &status);
        EXPECT_EQ(status, c.status) << c.what;
        ASSERT_EQ(a7AttrSave(after.data(), static_cast<int32_t>(after.size()), &nAfter), 0);
        EXPECT_EQ(std::vector<int32_t>(after.begin(), after.begin() + nAfter),
                  std::vector<int32_t>(before.begin(), before.begin() + nBefore))
            << c.what;
    }
    // Clears the level pushed at the start, which would otherwise still be there for the tests
    // that follow.
    a7AttrReset();
}

}  // namespace importfig_dxfhelpers
