// The 2D projection of view-space streams, the counter-clockwise faces, the
// area-kinds test and the arc end move, against worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drawgen/project2d.h"
#include "drawgen_fixture.h"
#include "hlwa6/arc.h"

namespace {

using namespace drawgentest;

// The tests build element streams word by word with SB, run one drawgen routine on them and
// compare the resulting words, mostly for exact equality. The project helpers call bhProject2D
// into a fresh buffer and hand back just the words it reports. The tests for bhFaceCcw and
// bhArcEndMove work in place instead, so they copy the stream first wherever it must come back
// unchanged. Apart from the group output switch, which a scope object sets and restores, and
// azerr, which is cleared before use, the cases do not depend on one another.
class Project2D : public DrawGenTest {
protected:
    // The projection of a stream, r its status.
    static Words project(const Words& in, int32_t* r, int32_t capacity = 4000)
    {
        // The buffer is one word longer than the capacity passed on, so its data pointer stays
        // valid even for a capacity of 0.
        Words out(static_cast<size_t>(capacity) + 1, 0.0);
        int32_t n = -1;
        *r = bhProject2D(in.data(), static_cast<int32_t>(in.size()), out.data(), capacity, &n);
        // These bounds hold for refused input too: n starts at -1, so a routine that returns a
        // status without setting the length fails here. The max below keeps a negative n from
        // turning into a huge size.
        EXPECT_GE(n, 0);
        EXPECT_LE(n, capacity);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
    static Words project(const SB& in)
    {
        // For streams that must project cleanly. r starts at -1, so a status that is never written
        // does not pass as success.
        int32_t r = -1;
        Words out = project(words(in), &r);
        EXPECT_EQ(r, 0);
        return out;
    }
};

// Points are compared after z is dropped, so points that differ in depth alone coincide. In "A, A,
// B, B" the four points shrink to (0, 0) and (5, 5), and two points come out as a segment, not as
// a polyline of two.
TEST_F(Project2D, LinesLoseTheirCoincidentPointsAndZ)
{
    const double e = 0.0004;  // below eps
    const struct {
        std::string name;
        SB in;
        SB want;
    } cases[] = {
        {"a closed polyline of one point", SB().poly(8, {1, 1, 0, 1 + e, 1, 0, 1, 1 + e, 2, 1, 1, 0}), SB()},
        {"A, A, B, B", SB().poly(8, {0, 0, 0, e, 0, 1, 5, 5, 0, 5, 5 + e, 0}), SB().seg(0, 0, 5, 5)},
        {"an open polyline", SB().poly(6, {0, 0, 1, 1, 0, 2, 1, 1, 3}), SB().poly(10006, {0, 0, 1, 0, 1, 1})},
        {"a segment", SB().seg({1, 2, 3}, {4, 5, 6}), SB().seg(1, 2, 4, 5)},
        {"a segment seen end-on", SB().seg({1, 2, 3}, {1, 2, 9}), SB()},
        {"a point", SB().record(2, {7, 8, 9}), SB().record(10002, {7, 8})},
        {"a set of a polyline of coincident points", SB().open(35).poly(6, {0, 0, 0, e, 0, 0}).close(), SB()},
        {"a set keeps what stays", SB().open(35).poly(6, {0, 0, 0, e, 0, 0}).seg({0, 0, 0}, {1, 0, 0}).close(),
         SB().open(10035).seg(0, 0, 1, 0).close()},
        {"a source text keeps four head words",
         SB().open(154, {SB::real(1), SB::real(2), SB::real(3), SB::real(4), SB::real(5), SB::real(6)})
             .seg({0, 0, 0}, {1, 0, 0})
             .close(),
         SB().open(10154, {SB::real(1), SB::real(2), SB::real(3), SB::real(4)}).seg(0, 0, 1, 0).close()},
        {"an empty source text",
         SB().open(154, {SB::real(1), SB::real(2), SB::real(3), SB::real(4), SB::real(5), SB::real(6)}).close(), SB()},
    };
    // An empty SB stands for no words at all: a container whose whole content vanishes must go
    // too, without leaving an empty set behind.
    for (const auto& c : cases) EXPECT_EQ(project(c.in), words(c.want)) << c.name;
}

// The 2D layout has no normal, so the sign of the radius carries the sense of rotation. Only a
// normal with positive z gives +5; a normal lying in the view plane (nz 0) falls in with the
// negative side.
TEST_F(Project2D, CurvesSignTheirRadiusByTheSideOfTheirNormal)
{
    const struct {
        double nz, radius;
    } cases[] = {{-1, -5}, {1, 5}, {0, -5}};
    for (const auto& c : cases) {
        const Words out = project(SB().circle({5, 0, 0}, {0, 0, 0}, 5, {0, 0, c.nz}, 0.5));
        EXPECT_EQ(out, words(SB().record(10010, {5, 0, 0, 0, c.radius, 0.5}))) << c.nz;
    }
    // An arc drops z and keeps start, end and centre in the 2D layout.
    const Words arc = project(SB().arc({5, 0, 1}, {0, 5, 1}, {0, 0, 1}, 5, {0, 0, -1}, 0.25));
    // The normal points along -z, hence radius -5. The common height 1 of the three points
    // disappears.
    EXPECT_EQ(arc, words(SB().arc(5, 0, 0, 5, 0, 0, -5, 0.25)));
    const Words ellipse = project(SB().record(12, {4, 0, 0, 0, 0, 0, 4, 2, 1, 0, 0, 0, 0, 1, 0.1}));
    // Fifteen values become nine: the z of the start, the centre and the axis direction goes, and
    // so do the three values of the normal.
    EXPECT_EQ(ellipse, words(SB().ellipse(4, 0, 0, 0, 4, 2, 1, 0, 0.1)));
}

TEST_F(Project2D, FacesComeOutCounterClockwiseOrAsTheirOutlineWhenSeenEdgeOn)
{
    // Clockwise seen from +z: the points reversed.
    const Words cw = project(SB().face({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 25));
    // The whole list is reversed, so the result begins with the former last point (10, 0) and not
    // with the former first one.
    EXPECT_EQ(cw, words(SB().face2({10, 0, 10, 10, 0, 10, 0, 0})));
    const Words ccw = project(SB().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0}, {0, 0, 1}));
    EXPECT_EQ(ccw, words(SB().face2({0, 0, 10, 0, 10, 10})));
    // Points with two texture values (stride 5) keep them beside x and y.
    const Words textured =
        project(SB().faceN(25, 14, {0, 0, 0, 0.1, 0.2, 0, 5, 0, 0.3, 0.4, 5, 0, 0, 0.5, 0.6}, {0, 0, -1}));
    // Each texture pair travels with its own point: (0, 0), (0, 5), (5, 0) is clockwise, so the
    // point with 0.5, 0.6 comes first. Dropping z turns five values a point into four.
    EXPECT_EQ(textured, words(SB().group(10026, [](SB& b) {
                  b.poly(10014, {5, 0, 0.5, 0.6, 0, 5, 0.3, 0.4, 0, 0, 0.1, 0.2});
              })));

    // Seen edge-on: merged segments covering exactly [0, 10] on y = 0.
    const Words edge = project(SB().face({{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 5}}, 25));
    ASSERT_FALSE(edge.empty());
    double lo = 1e9, hi = -1e9;
    // Each step skips a header and the words it counts. The assertion on the code comes first
    // because the reads at p + 1 to p + 4 assume a segment's x, y, x, y.
    for (size_t p = 0; p < edge.size(); p += static_cast<size_t>(count(&edge[p])) + 1) {
        ASSERT_EQ(code(&edge[p]), 10005);
        EXPECT_EQ(edge[p + 2], 0.0);
        EXPECT_EQ(edge[p + 4], 0.0);
        lo = std::min({lo, edge[p + 1], edge[p + 3]});
        hi = std::max({hi, edge[p + 1], edge[p + 3]});
    }
    // The edges at z 0 and z 5 both project onto [0, 10] and the two upright edges shrink to
    // points. Merging the overlap leaves one header and four coordinates, 5 words.
    EXPECT_EQ(edge.size(), 5u) << "one merged segment";
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 10.0);
}

// The source kind in the head word of a 68 container decides the outcome: 140 is wrapped even
// while the switch is 0, 25 follows the switch, 47 loses its wrapper even at 1, and 5 yields
// nothing. A plain face seen edge-on is wrapped as if it came from a group of source 25.
TEST_F(Project2D, ConvertedGroupsAreWrappedKeptOpenOrLeftOutByTheirSource)
{
    const auto group = [](int32_t source) {
        return SB().open(68, {SB::ints(source)}).seg({0, 0, 0}, {1, 0, 0}).close();
    };
    const SB wrapped140 = SB().open(10068, {SB::ints(140)}).seg(0, 0, 1, 0).close();
    const SB wrapped25 = SB().open(10068, {SB::ints(25)}).seg(0, 0, 1, 0).close();
    const SB bare = SB().seg(0, 0, 1, 0);
    // The element 47 inside the group is dropped along with the wrapper, so the segment alone is
    // left.
    const SB text =
        SB().open(68, {SB::ints(47)}).element(47, {SB::real(9), SB::real(9)}).seg({0, 0, 0}, {1, 0, 0}).close();
    const struct {
        std::string name;
        SB in;
        int32_t groupOutput;
        SB want;
    } cases[] = {
        {"a dimension's", group(140), 0, wrapped140},
        {"a face's while the switch is 0", group(25), 0, bare},
        {"a face's while the switch is 1", group(25), 1, wrapped25},
        {"a text's", text, 1, bare},
        {"a segment's", group(5), 1, SB()},
        {"an edge-on face while the switch is 1", SB().face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 25), 1, wrapped25},
    };
    for (const auto& c : cases) {
        // The scope lives for one pass of the loop, so no case inherits the switch of the one
        // before.
        AeGroupOutputScope scope(c.groupOutput);
        EXPECT_EQ(project(c.in), words(c.want)) << c.name;
    }
    EXPECT_EQ(aeGetGroupOutput(), 0) << "the scope puts the switch back";
}

// The two statuses keep different failures apart: 1 means the output has too little room, 2 means
// a count in the input does not fit what is there.
TEST_F(Project2D, DamageAndShortOutputAreRefused)
{
    Words in = words(SB().seg({0, 0, 0}, {1, 0, 0}).seg({0, 0, 0}, {2, 0, 0}));
    int32_t r = -1;
    const Words whole = project(in, &r);
    ASSERT_EQ(r, 0);
    // Each 3D segment of 7 words becomes one of 5, so 10 words are needed and a capacity of 9 is
    // the largest that must fail.
    ASSERT_EQ(whole.size(), 10u);
    project(in, &r, 9);
    EXPECT_EQ(r, 1) << "out one word short";

    // The last element's count runs one word past the end.
    Words cut(in.begin(), in.end() - 1);
    project(cut, &r);
    EXPECT_EQ(r, 2);
    // A face whose vertex block claims more values than the face holds, and a
    // set claiming more than the stream.
    Words face = words(SB().face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    // The damage sits in the inner header at word 1. The face's own header still fits the stream,
    // so checking the outer counts alone would not find it.
    kv::db::setHeaderCount(&face[1], 12);
    project(face, &r);
    EXPECT_EQ(r, 2);
    Words set = words(SB().open(35).seg({0, 0, 0}, {1, 0, 0}).close());
    kv::db::setHeaderCount(&set[0], 40);
    project(set, &r);
    EXPECT_EQ(r, 2);
}

class FaceCcw : public DrawGenTest {};

// Only a positive signed area leaves a face alone. The square has -100 and is reversed, the
// triangle +50 and stays, and three points on one line have 0 and are reversed as well. The
// polyline holds clockwise points but is not a face, so it keeps its order.
TEST_F(FaceCcw, ClockwiseAndFlatFacesAreReversedInPlace)
{
    const SB cw = SB().face2({0, 0, 0, 10, 10, 10, 10, 0});
    const SB reversed = SB().face2({10, 0, 10, 10, 0, 10, 0, 0});
    const SB ccw = SB().face2({0, 0, 10, 0, 10, 10});
    const struct {
        std::string name;
        SB in, want;
    } cases[] = {
        {"clockwise", cw, reversed},
        {"counter-clockwise", ccw, ccw},
        {"inside a 2D set", SB().open(10035).append(cw).close(), SB().open(10035).append(reversed).close()},
        {"of area 0", SB().face2({0, 0, 5, 0, 10, 0}), SB().face2({10, 0, 5, 0, 0, 0})},
        {"a polyline is no face", SB().poly(10008, {0, 0, 0, 10, 10, 10}), SB().poly(10008, {0, 0, 0, 10, 10, 10})},
    };
    for (const auto& c : cases) {
        Words w = words(c.in);
        bhFaceCcw(w.data(), static_cast<int32_t>(w.size()));
        EXPECT_EQ(w, words(c.want)) << c.name;
    }
    Words damaged = words(cw);
    // With 99 words claimed, reading the points would run past the buffer. The comparison covers
    // the whole stream, so a partial reversal would show too.
    kv::db::setHeaderCount(&damaged[0], 99);
    const Words before = damaged;
    bhFaceCcw(damaged.data(), static_cast<int32_t>(damaged.size()));
    EXPECT_EQ(damaged, before) << "a face running past the stream is left alone";
}

// The answer is 0 when nothing but area kinds is found and 1 otherwise. Attributes, brackets and
// sets do not count against a stream, and an empty one has nothing to object to, so it gives 0.
TEST_F(FaceCcw, AreaKindsOnlyAcceptsPolygonsSpheresAndHatchings)
{
    const struct {
        std::string name;
        SB in;
        int32_t want;
    } cases[] = {
        {"attributes and a polygon in brackets",
         SB().colourNo(3).open(137).element(124, {SB::real(0)}).close().element(138, {}), 0},
        {"a set of a sphere and a hatching", SB().open(35).element(128, {SB::real(1)}).element(130, {}).close(), 0},
        {"a segment", SB().seg({0, 0, 0}, {1, 0, 0}), 1},
        {"a 2D segment", SB().seg(0, 0, 1, 0), 1},
        {"an empty stream", SB(), 0},
    };
    for (const auto& c : cases) {
        const Words w = words(c.in);
        EXPECT_EQ(bhAreaKindsOnly(w.data(), static_cast<int32_t>(w.size())), c.want) << c.name;
    }
}

class ArcEndMove : public DrawGenTest {};

TEST_F(ArcEndMove, A2DArcKeepsItsHeightOverTheNewChord)
{
    // Selector 1 moves the start; the other values tried here all move the end.
    for (int32_t selector : {0, 2, 7}) {
        Words arc = words(SB().arc3({-10, 0}, {0, 10}, {10, 0}));
        const double to[2] = {-10, 20};
        // The old arc rises 10 over a chord of 20. The new chord from (-10, 0) to (-10, 20) is
        // also 20 long, so the same height gives radius 10 about its middle (-10, 10).
        ASSERT_EQ(bhArcEndMove(selector, arc.data(), to), 0) << selector;
        EXPECT_NEAR(arc[1], -10, 1e-9);
        EXPECT_NEAR(arc[2], 0, 1e-9) << "the start stays";
        EXPECT_NEAR(arc[3], -10, 1e-9);
        EXPECT_NEAR(arc[4], 20, 1e-9);
        EXPECT_NEAR(arc[5], -10, 1e-9);
        EXPECT_NEAR(arc[6], 10, 1e-9);
        EXPECT_NEAR(std::fabs(arc[7]), 10, 1e-9);
        double sweep = 0;
        m_a6aagl2(arc.data() + 1, &sweep);
        EXPECT_NEAR(std::fabs(sweep), M_PI, 1e-9) << "still a half circle";
        // The chord is a diameter, so ends, centre and radius fit the left and the right half
        // alike; only the middle point tells them apart. The old arc lay left of its direction of
        // travel, and left of the upward chord is (-20, 10).
        double mid[2];
        m_a6amp(arc.data() + 1, mid);
        EXPECT_NEAR(mid[0], -20, 1e-9) << "bent to the same side";
        EXPECT_NEAR(mid[1], 10, 1e-9);
    }
    Words arc = words(SB().arc3({-10, 0}, {0, 10}, {10, 0}));
    const double to[2] = {10, 20};
    ASSERT_EQ(bhArcEndMove(1, arc.data(), to), 0);
    EXPECT_NEAR(arc[1], 10, 1e-9) << "selector 1 moves the start";
    EXPECT_NEAR(arc[2], 20, 1e-9);
    EXPECT_NEAR(arc[3], 10, 1e-9);
}

// Here the height is kept as a vector and not turned with the chord. The new chord's middle (0,
// 2.5, 0) plus the old height (0, 10, 0) gives (0, 12.5, 0), and the circle through that point and
// both ends has its centre at (0.078125, 2.1875).
TEST_F(ArcEndMove, A3DArcGoesThroughTheOldHeightAddedToTheNewChord)
{
    Words arc = words(SB().arc({-10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 10, {0, 0, -1}));
    const double to[3] = {10, 5, 0};
    ASSERT_EQ(bhArcEndMove(2, arc.data(), to), 0);
    const double* w = arc.data() + 1;
    EXPECT_NEAR(w[3], 10, 1e-9);
    EXPECT_NEAR(w[4], 5, 1e-9);
    EXPECT_NEAR(w[6], 0.078125, 1e-9);
    EXPECT_NEAR(w[7], 2.1875, 1e-9);
    EXPECT_NEAR(w[8], 0, 1e-9);
    // The expected radius is a rounded literal, hence the wider tolerance; the distance check
    // below pins it to 1e-9.
    EXPECT_NEAR(w[9], 10.3128, 1e-4);
    // Through the middle point (0, 12.5, 0), still turning clockwise seen from +z.
    EXPECT_NEAR(std::hypot(0 - w[6], 12.5 - w[7]), w[9], 1e-9);
    EXPECT_NEAR(w[12], -1, 1e-9);
}

// No circle can be found when the chord has length 0 or when the height is 0, which puts all three
// points on one line. The routine must then leave every word as it was, not just the end point.
TEST_F(ArcEndMove, ArcsThatCannotBeRebuiltStayAsTheyWere)
{
    const double start2[2] = {-10, 0};
    const double start3[3] = {-10, 0, 0};
    const struct {
        std::string name;
        SB arc;
        const double* to;
    } cases[] = {
        {"a 2D end moved onto the start", SB().arc3({-10, 0}, {0, 10}, {10, 0}), start2},
        {"a 3D end moved onto the start", SB().arc({-10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 10, {0, 0, 1}), start3},
        {"a 3D arc without height", SB().arc({1, 1, 0}, {1, 1, 0}, {1, 1, 0}, 0, {0, 0, 1}), start3},
        {"no arc", SB().seg({0, 0, 0}, {1, 0, 0}), start3},
    };
    for (const auto& c : cases) {
        Words arc = words(c.arc);
        const Words before = arc;
        // Cleared for each case, so that the 1 checked below was set by this call and not left
        // over from the previous one.
        azerr = 0;
        EXPECT_EQ(bhArcEndMove(2, arc.data(), c.to), 1) << c.name;
        EXPECT_EQ(azerr, 1) << c.name;
        EXPECT_EQ(arc, before) << c.name;
    }
}

}  // namespace
