// What encloses an edited element follows it: composite-curve neighbours,
// a sweep's profile, a face's normal or its replacement by a polyface, a
// hatching's pattern; and the element's context that decides it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "drawgen/api.h"
#include "editstate_fixture.h"
#include "graphics/agoptions.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "transform/context.h"

namespace context_cases {

using transformtest::EditState;

std::vector<double> parse(const std::string& text) { return kvtest::ElementText::parse(text); }
int32_t codeAt(const std::vector<double>& s, size_t w)
{
    int32_t v[2];
    std::memcpy(v, &s[w], 8);
    return v[0];
}

class Follow : public EditState {
protected:
    // Loads text, keeps it as the stream before the action, then writes the
    // edited words over it.
    void edit(const std::string& text, const std::vector<std::pair<int32_t, std::vector<double>>>& changes)
    {
        load(text);
        beforeWords = stream();
        for (const auto& [at, values] : changes) std::copy(values.begin(), values.end(), buffer.begin() + at);
    }
    int32_t follow(int32_t element, int32_t moved, std::vector<double> displacement = {0, 0, 0})
    {
        return bqhcont(beforeWords.data(), buffer.data(), static_cast<int32_t>(buffer.size()), &length(), element,
                       displacement.data(), moved);
    }
    void expectPoint(int32_t at, std::vector<double> p, const char* what)
    {
        for (size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(buffer[size_t(at) + k], p[k], 1e-9) << what << " " << k;
    }
    std::vector<double> beforeWords;
};

TEST_F(Follow, CompositeNeighboursMeetTheMovedEnds)
{
    // Two polylines sharing (2,0,0): the first's end moved, the second's start follows.
    edit("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 6 2 0 0 3 0 0 ) )", {{8, {2, 1, 0}}});
    ASSERT_EQ(follow(1, 2), 0);
    expectPoint(12, {2, 1, 0}, "second's start");
    EXPECT_TRUE(tableMatchesStream());

    // The start of a closed curve's first member: its last member's end follows.
    edit("( 23 ( 6 0 0 0 1 0 0 ) ( 6 1 0 0 1 1 0 ) ( 6 1 1 0 0 0 0 ) )", {{2, {0, -1, 0}}});
    ASSERT_EQ(follow(1, 1), 0);
    expectPoint(19, {0, -1, 0}, "last member's end");
    expectPoint(9, {1, 0, 0}, "middle member");
}

TEST_F(Follow, AnArcNeighbourEndsOnTheVertexByTheShapeRuleOrTheBoundEntry)
{
    // A quarter circle from (1,0,0) about the origin to (0,1,0), after a segment ending on its start.
    const std::string text = "( 22 ( 5 2 0 0 1 0 0 ) ( 11 1 0 0 0 1 0 0 0 0 1 0 0 1 0.01 ) )";
    edit(text, {{5, {1.5, 0, 0}}});
    kv::lateTable<DrawGenApi>().install(nullptr);  // the entry answers 1: the shape rule
    ASSERT_EQ(follow(1, 2), 0);
    expectPoint(9, {1.5, 0, 0}, "arc start");
    expectPoint(12, {0, 1, 0}, "arc end");

    static std::vector<int32_t> calls;
    calls.clear();
    DrawGenApi api = kv::drawgen::api();
    api.bhArcMoveEnd = [](int32_t which, double* arc, const double* p) {
        calls.push_back(which);
        std::copy(p, p + 3, arc + 1);
        return int32_t{0};
    };
    kv::lateTable<DrawGenApi>().install(&api);
    edit(text, {{5, {1.5, 0.5, 0}}});
    ASSERT_EQ(follow(1, 2), 0);
    kv::lateTable<DrawGenApi>().install(nullptr);
    EXPECT_EQ(calls, std::vector<int32_t>{1});
    expectPoint(9, {1.5, 0.5, 0}, "arc start through the entry");
}

TEST_F(Follow, ABezierNeighbourIsRefitThroughItsMovedKnot)
{
    // A polyline ending where a one-segment Bezier starts; the end moved up.
    edit("( 22 ( 6 0 0 0 1 0 0 ) ( 16 1.0 i:1:0 1 0 0 2 1 0 3 1 0 4 0 0 ) )", {{5, {1, 0.5, 0}}});
    ASSERT_EQ(follow(1, 2), 0);
    EXPECT_EQ(length(), static_cast<int32_t>(beforeWords.size()));  // the same size, so it is taken
    expectPoint(11, {1, 0.5, 0}, "first knot");
    expectPoint(20, {4, 0, 0}, "last knot");
    EXPECT_NE(buffer[15], 1.0);  // the inner control points come from the new spline
}

TEST_F(Follow, ASweepsProfileFollowsItsPathsStart)
{
    // Profile (a triangle) at the origin, path up the z axis; the path's
    // start moved by (10,0,10) now leaves along -x: the profile turns 90°
    // about -y and moves by the displacement.
    const std::string text = "( 28 ( 8 1 0 0 0 1 0 0 0 0 ) ( 6 0 0 0 0 0 10 0 0 20 ) )";
    edit(text, {{12, {10, 0, 10}}});
    ASSERT_EQ(follow(11, 1, {10, 0, 10}), 0);
    expectPoint(2, {10, 0, 11}, "profile (1,0,0)");
    expectPoint(5, {10, 1, 10}, "profile (0,1,0)");
    expectPoint(8, {10, 0, 10}, "profile origin");

    // Only the path's end moved: the profile stays.
    edit(text, {{18, {5, 0, 20}}});
    ASSERT_EQ(follow(11, 2, {5, 0, 0}), 0);
    for (int32_t w = 0; w < 11; ++w) EXPECT_EQ(buffer[size_t(w)], beforeWords[size_t(w)]) << w;
}

TEST_F(Follow, ATopLevelElementHasNoContextAndChangesNothing)
{
    edit("( 6 0 0 0 1 0 0 ) ( 6 1 0 0 2 0 0 )", {{4, {1, 1, 0}}});
    const std::vector<double> edited = stream();
    BqContext c;
    int32_t entry = -1;
    EXPECT_EQ(bqhctx(buffer.data(), 0, &entry, &c), 1);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(follow(0, 3), 0);
    EXPECT_EQ(stream(), edited);
}

TEST_F(Follow, TheContextNamesTheInnermostCurveAndTheEnclosingFace)
{
    load("( 130 i:0:0 ( 26 ( 22 ( 22 ( 6 0 0 0 1 0 0 ) ) ) ) 0 0 0 1 0 0 )");
    BqContext c;
    int32_t entry = -1;
    ASSERT_EQ(bqhctx(buffer.data(), 5, &entry, &c), 0);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(c.inCurve, 1);
    EXPECT_EQ(c.curveEntry, 3);
    EXPECT_EQ(c.inFace, 1);
    EXPECT_EQ(c.faceEntry, 1);
    EXPECT_EQ(c.inHatch, 1);
    EXPECT_EQ(c.hatchEntry, 0);
    EXPECT_EQ(c.inSweep, 0);

    // A hatching before the curve but not around it is no context of it.
    load("( 130 i:0:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 ) ( 22 ( 6 0 0 0 1 0 0 ) )");
    ASSERT_EQ(bqhctx(buffer.data(), 20, &entry, &c), 0);
    EXPECT_EQ(c.inCurve, 1);
    EXPECT_EQ(c.inHatch, 0);
    EXPECT_EQ(c.hatchEntry, -1);
}

TEST_F(Follow, AnOpenCompositeTakesItsStartInItsFirstMemberAndItsEndInItsLast)
{
    std::vector<double> e = parse("( 22 ( 6 0 0 0 1 0 0 ) ( 6 1 0 0 2 0 0 ) )");
    const double p[3] = {5, 5, 5}, q[3] = {7, 7, 7};
    bqhfkl2(e.data(), 2, p);
    bqhfkl2(e.data(), 1, q);
    EXPECT_EQ(e, parse("( 22 ( 6 7 7 7 1 0 0 ) ( 6 1 0 0 5 5 5 ) )"));
}

TEST_F(Follow, KnotsOfAnOpenBezier)
{
    const std::vector<double> e = parse("( 16 1.0 i:2:0 0 0 0 1 1 0 2 1 0 3 0 0 3 0 0 4 -1 0 5 -1 0 6 0 0 )");
    double knots[9] = {};
    int32_t n = 0;
    ASSERT_EQ(bqhbzkn(e.data(), static_cast<int32_t>(e.size()), knots, 9, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(knots[3], 3.0);
    EXPECT_EQ(knots[6], 6.0);
    EXPECT_EQ(bqhbzkn(e.data(), static_cast<int32_t>(e.size()), knots, 8, &n), 1);
    EXPECT_EQ(bqhbzkn(e.data(), 0, knots, 9, &n), 1);
}

class Refit : public EditState {};

TEST_F(Refit, ALiftedVertexTurnsTheFaceIntoAPolyface)
{
    load("( 25 i:8:12 0 0 0 1 0 0 1 1 1 0 1 0 0 0 1 )");
    int32_t option = -1;
    agSetIntOption(18, 0);
    azerr = 0;
    EXPECT_EQ(bqhmen(buffer.data(), 2000, &length(), 0), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(codeAt(stream(), 0), 38);
    agGetIntOption(18, &option);
    EXPECT_EQ(option, 0);  // set to 2 for the repair, and back
}

TEST_F(Refit, ATriangleMovedInItsPlaneTakesItsUnitNormal)
{
    // The stored normal (0,0,1) no longer fits the vertices, which lie in
    // the plane x = z: the face stays and takes that plane's normal.
    load("( 25 i:8:9 0 0 0 2 0 -2 0 2 0 0 0 1 )");
    ASSERT_EQ(bqhmen(buffer.data(), 2000, &length(), 0), 0);
    const double r = 1 / std::sqrt(2.0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(buffer[size_t(11 + k)], k == 1 ? 0.0 : r, 1e-9) << k;
}

TEST_F(Refit, AHatchingTurnsAndMovesWithItsBoundary)
{
    const double r = 1 / std::sqrt(2.0);
    const std::string before = "( 130 i:0:0 ( 26 i:8:12 0 0 0 10 0 0 10 10 0 0 10 0 ) 2 3 0 " + std::to_string(r) +
                               " " + std::to_string(r) + " 0 )";
    const std::string turned = "( 130 i:0:0 ( 26 i:8:12 0 0 0 0 10 0 -10 10 0 -10 0 0 ) 2 3 0 1 0 0 )";
    load(turned);
    const std::vector<double> b = parse(before);
    ASSERT_EQ(bqhhat(b.data(), buffer.data(), 0), 0);
    const double want[6] = {-3, 2, 0, -r, r, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(buffer[size_t(16 + k)], want[k], 1e-6) << k;
}

TEST_F(Refit, ThePlaneFrameNeedsAFace)
{
    double o[3], x[3], n[3];
    const std::vector<double> line = parse("( 6 0 0 0 1 0 0 )");
    EXPECT_EQ(bqGetZVec(line.data(), o, x, n), 2);
    const std::vector<double> face = parse("( 26 i:8:9 1 1 0 3 1 0 1 3 0 )");
    ASSERT_EQ(bqGetZVec(face.data(), o, x, n), 0);
    EXPECT_EQ(o[0], 1.0);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    const std::vector<double> damaged = parse("( 26 h:8:400 1 1 0 )");
    EXPECT_NE(bqGetZVec(damaged.data(), o, x, n), 0);
}

}  // namespace context_cases
