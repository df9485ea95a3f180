// Figure crossings on small hand-made elements, in a view window whose
// model-to-view transform is the identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/streambuilder.h"
#include "kvtest/viewwindow.h"
#include "shape/crossings.h"
#include "shape/curve.h"
#include "view/table.h"
#include "view/transform.h"

namespace crossings_test {

using kvtest::StreamBuilder;
using Elem = std::vector<double>;
using Rec = std::array<int32_t, 2>;

constexpr double kAll[6] = {-1e6, -1e6, -1e6, 1e6, 1e6, 1e6};

Elem one(const StreamBuilder& s) { return s.build(); }
Elem seg2(double x1, double y1, double x2, double y2) { return StreamBuilder().seg(x1, y1, x2, y2).build(); }
Elem poly(int32_t code, std::initializer_list<double> v) { return StreamBuilder().poly(code, v).build(); }
Elem placeholder() { return StreamBuilder().element(0, std::vector<StreamBuilder::Word>{}).build(); }

// n boxes that hold everything.
std::vector<double> wide(int32_t n)
{
    std::vector<double> b;
    for (int32_t i = 0; i < n; ++i) b.insert(b.end(), kAll, kAll + 6);
    return b;
}

struct Result {
    std::vector<Rec> records;
    std::vector<std::vector<double>> points;
};

struct Call {
    Elem a;
    int32_t keyA;
    Elem b;
    int32_t keyB;
    int32_t modeA = 0, modeB = 0;
    int32_t capacity = 16;
    const double* rect = kAll;
    int32_t boxesA = 50, boxesB = 50;
};

Result run(const Call& c, int32_t dim)
{
    const std::vector<double> ba = wide(c.boxesA), bb = wide(c.boxesB);
    std::vector<double> points(3 * 16 + 3, -7);
    std::vector<int32_t> records(2 * 16 + 2, -7);
    int32_t count = -1;
    b0gcrs(1, c.rect, c.keyA, c.a.data(), ba.data(), c.boxesA, c.keyB, c.b.data(), bb.data(), c.boxesB,
           points.data(), records.data(), c.capacity, &count, c.modeA, c.modeB);
    Result r;
    EXPECT_GE(count, 0);
    EXPECT_LE(count, c.capacity);
    for (int32_t k = 0; k < count; ++k) {
        r.records.push_back({records[2 * k], records[2 * k + 1]});
        r.points.emplace_back(points.begin() + dim * k, points.begin() + dim * (k + 1));
    }
    // Nothing written past the count.
    EXPECT_EQ(records[2 * count], -7);
    EXPECT_EQ(points[dim * count], -7);
    return r;
}

class Crossings : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        // Bezier curves are followed through the outline converters.
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
        ASSERT_EQ(fake(1, 3, 1), 1);
        kv::view::table().viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        awDropMatrixCache(1, 0);
        const double p[3] = {3, 4, 5};
        double v[3];
        ASSERT_EQ(awModelToView(1, p, 1, 1, v), 0);
        ASSERT_DOUBLE_EQ(v[0], 3);
        ASSERT_DOUBLE_EQ(v[1], 4);
    }
};

void expectPoints(const Result& r, const std::vector<std::vector<double>>& want)
{
    ASSERT_EQ(r.points.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(r.points[k].size(), want[k].size()) << k;
        for (size_t c = 0; c < want[k].size(); ++c) EXPECT_NEAR(r.points[k][c], want[k][c], 1e-9) << k << "," << c;
    }
}

TEST_F(Crossings, SegmentsAndPolylinesAsTheirEndModesSay)
{
    const Elem cross = seg2(5, -5, 5, 5);
    const Elem square = poly(10008, {0, 0, 10, 0, 10, 10, 0, 10});
    const Elem squareRepeated = poly(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    const Elem square3 = poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0});
    const Elem square3Repeated = poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0});
    struct Row {
        const char* what;
        Call call;
        std::vector<Rec> records;
        std::vector<double> at;
    };
    const Row rows[] = {
        {"inside both", {seg2(0, 0, 10, 0), 7, cross, 9}, {{7, 1}, {9, 1}}, {5, 0}},
        {"at the end of a segment", {seg2(0, 0, 5, 0), 7, cross, 9}, {{7, 3}, {9, 1}}, {5, 0}},
        {"at the open end of a polyline", {poly(10006, {0, 0, 5, 0}), 7, cross, 9}, {{9, 1}}, {5, 0}},
        {"joint of neighbouring pieces",
         {poly(10006, {0, 0, 5, 0}), 7, poly(10006, {5, 0, 5, 5}), 9, 2, 2}, {}, {}},
        {"joint of pieces", {poly(10006, {0, 0, 5, 0}), 7, poly(10006, {5, 0, 5, 5}), 9, 1, 1}, {{7, 3}, {9, 1}},
         {5, 0}},
        {"inside the closing segment", {square, 4, seg2(-5, 5, 5, 5), 9}, {{4, 7}, {9, 1}}, {0, 5}},
        {"end of the closing segment", {square, 4, seg2(-5, 0, 5, 0), 9}, {{4, 9}, {9, 1}}, {0, 0}},
        {"repeated first vertex", {squareRepeated, 4, seg2(-5, 0, 5, 0), 9}, {{4, 9}, {9, 1}}, {0, 0}},
        {"closing segment in 3D", {square3, 4, StreamBuilder().seg({-5, 5, 0}, {5, 5, 0}).build(), 9},
         {{4, 10}, {9, 1}}, {0, 5, 0}},
        {"repeated first vertex in 3D",
         {square3Repeated, 4, StreamBuilder().seg({-5, 5, 0}, {5, 5, 0}).build(), 9}, {{4, 10}, {9, 1}},
         {0, 5, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t dim = row.at.size() == 3 ? 3 : 2;
        const Result r = run(row.call, dim);
        EXPECT_EQ(r.records, row.records);
        for (const auto& p : r.points) EXPECT_EQ(p, row.at);
    }
}

TEST_F(Crossings, TheJointOfNeighbouringPiecesIsNoCrossing)
{
    // Neighbouring pieces of one composite (end modes 2) share a joint that
    // cuts neither, whatever kind of straight piece they are; as mere pieces
    // (end modes 1) each is cut there.
    const Elem arc = one(StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10));
    struct Row {
        const char* what;
        Call call;
        std::vector<Rec> records;
    };
    const Row rows[] = {
        {"3D segments end to start",
         {StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build(), 7, StreamBuilder().seg({10, 0, 0}, {10, 10, 0}).build(),
          9, 2, 2},
         {}},
        {"3D segments as pieces",
         {StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build(), 7, StreamBuilder().seg({10, 0, 0}, {10, 10, 0}).build(),
          9, 1, 1},
         {{7, 4}, {9, 1}}},
        {"2D segments end to start", {seg2(0, 0, 10, 0), 7, seg2(10, 0, 10, 10), 9, 2, 2}, {}},
        {"the second piece's end at the first's start", {seg2(0, 0, 10, 0), 7, seg2(5, 5, 0, 0), 9, 2, 2}, {}},
        {"a segment then a polyline", {seg2(0, 0, 10, 0), 7, poly(10006, {10, 0, 10, 5, 20, 5}), 9, 2, 2}, {}},
        {"a polyline then a segment", {poly(10006, {-5, 5, 0, 5, 0, 0}), 7, seg2(0, 0, 10, 0), 9, 2, 2}, {}},
        // Only the joint is spared: the polyline's last side crosses the
        // segment at (7.5, 0).
        {"a crossing away from the joint",
         {seg2(0, 0, 10, 0), 7, poly(10006, {10, 0, 10, 5, 5, -5}), 9, 2, 2},
         {{7, 1}, {9, 3}}},
        {"a segment then an arc", {seg2(20, 0, 10, 0), 7, arc, 9, 2, 2}, {}},
        {"a segment then an arc as pieces", {seg2(20, 0, 10, 0), 7, arc, 9, 1, 1}, {{7, 3}, {9, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t dim = kv::db::headerCode16(row.call.a.data()) > 10000 ? 2 : 3;
        EXPECT_EQ(run(row.call, dim).records, row.records);
    }
}

TEST_F(Crossings, AnElementAgainstItself)
{
    const Elem zigzag = poly(10006, {0, 0, 10, 0, 10, 5, 5, 5, 5, -5});
    Result r = run({zigzag, 3, placeholder(), 0}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{3, 1}, {3, 7}}));
    expectPoints(r, {{5, 0}, {5, 0}});
    // A closed square: neighbours (also the first and the closing segment)
    // are never cut at their shared corner.
    r = run({poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}), 3, placeholder(), 0}, 2);
    EXPECT_TRUE(r.records.empty());
    // A circle or an arc against itself has no crossing.
    r = run({one(StreamBuilder().circle(5, 0, 0, 0, 5)), 3, placeholder(), 0}, 2);
    EXPECT_TRUE(r.records.empty());
}

TEST_F(Crossings, InnerVertexParallelSkewRectangleAndCapacity)
{
    // The crossing at the second polyline's inner vertex: one record for it
    // (from the segment ending there), one for the segment per piece found.
    Result r = run({seg2(0, 0, 10, 0), 1, poly(10006, {5, -5, 5, 0, 8, 5}), 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 3}, {1, 1}}));
    // Parallel, coincident and skew pieces give nothing, even overlapping.
    EXPECT_TRUE(run({seg2(0, 0, 10, 0), 1, seg2(0, 1, 10, 1), 2}, 2).records.empty());
    EXPECT_TRUE(run({seg2(0, 0, 10, 0), 1, seg2(5, 0, 15, 0), 2}, 2).records.empty());
    EXPECT_TRUE(run({StreamBuilder().seg({0, 0, 0}, {10, 0, 0}).build(), 1,
                     StreamBuilder().seg({5, -5, 1}, {5, 5, 1}).build(), 2},
                    3)
                    .records.empty());
    // A crossing on the rectangle's border counts; one outside does not.
    const double border[6] = {5, 0, 0, 8, 8, 0};
    const double away[6] = {6, 0, 0, 8, 8, 0};
    Call c{seg2(0, 0, 10, 0), 1, seg2(5, -5, 5, 5), 2};
    c.rect = border;
    EXPECT_EQ(run(c, 2).records.size(), 2u);
    c.rect = away;
    EXPECT_TRUE(run(c, 2).records.empty());
    // Room for one: the first element's record only; room for none: nothing.
    c.rect = kAll;
    c.capacity = 1;
    EXPECT_EQ(run(c, 2).records, (std::vector<Rec>{{1, 1}}));
    c.capacity = 0;
    EXPECT_TRUE(run(c, 2).records.empty());
    // The walk goes no further than the boxes given.
    Call few{poly(10006, {0, 0, 0, 10, 10, 10, 10, -10}), 1, seg2(-5, 5, 15, 5), 2};
    EXPECT_EQ(run(few, 2).records.size(), 4u);
    few.boxesA = 1;
    EXPECT_EQ(run(few, 2).records, (std::vector<Rec>{{1, 1}, {2, 1}}));
}

TEST_F(Crossings, SegmentsAndCircles)
{
    const Elem line = seg2(-10, 0, 10, 0);
    const Elem circle = one(StreamBuilder().circle(5, 0, 0, 0, 5));
    const std::vector<Rec> four{{1, 1}, {2, 1}, {1, 1}, {2, 1}};
    Result r = run({line, 1, circle, 2}, 2);
    EXPECT_EQ(r.records, four);
    expectPoints(r, {{-5, 0}, {-5, 0}, {5, 0}, {5, 0}});
    // Circle first: the same points and records.
    const Result swapped = run({circle, 2, line, 1}, 2);
    EXPECT_EQ(swapped.records, four);
    EXPECT_EQ(swapped.points, r.points);
    // One point outside the rectangle: the inside one only.
    const double right[6] = {0, -1, 0, 100, 1, 0};
    Call c{line, 1, circle, 2};
    c.rect = right;
    r = run(c, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}}));
    expectPoints(r, {{5, 0}, {5, 0}});
    // Tangent: one record each.
    r = run({seg2(-10, 5, 10, 5), 1, circle, 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}}));
    expectPoints(r, {{0, 5}, {0, 5}});
    // An open polyline ending on the circle: the circle's record only.
    EXPECT_EQ(run({poly(10006, {-10, 0, -5, 0}), 1, circle, 2}, 2).records, (std::vector<Rec>{{2, 1}}));
    // Room for one record is not room for a point's two.
    c = {line, 1, circle, 2};
    c.capacity = 1;
    EXPECT_TRUE(run(c, 2).records.empty());
    // In 3D: a segment in the circle's plane, and one off it.
    const Elem circle3 = one(StreamBuilder().circle({5, 0, 2}, {0, 0, 2}, 5, {0, 0, 1}));
    r = run({StreamBuilder().seg({-10, 0, 2}, {10, 0, 2}).build(), 1, circle3, 2}, 3);
    EXPECT_EQ(r.records, four);
    expectPoints(r, {{-5, 0, 2}, {-5, 0, 2}, {5, 0, 2}, {5, 0, 2}});
    EXPECT_TRUE(run({StreamBuilder().seg({-10, 0, 3}, {10, 0, 2}).build(), 1, circle3, 2}, 3).records.empty());
}

TEST_F(Crossings, CirclesAndArcs)
{
    const Elem c1 = one(StreamBuilder().circle(5, 0, 0, 0, 5));
    // Touching from outside: one pair; identical or nested: none.
    Result r = run({c1, 1, one(StreamBuilder().circle(15, 0, 10, 0, 5)), 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}}));
    expectPoints(r, {{5, 0}, {5, 0}});
    EXPECT_TRUE(run({c1, 1, c1, 2}, 2).records.empty());
    EXPECT_TRUE(run({c1, 1, one(StreamBuilder().circle(2, 0, 0, 0, 2)), 2}, 2).records.empty());
    // Circles of two planes give nothing where they pass through each other.
    const Elem flat = one(StreamBuilder().circle({5, 0, 0}, {0, 0, 0}, 5, {0, 0, 1}));
    const Elem upright = one(StreamBuilder().circle({10, 0, 0}, {5, 0, 0}, 5, {0, 1, 0}));
    EXPECT_TRUE(run({flat, 1, upright, 2}, 3).records.empty());
    // Two circles crossing in 3D.
    r = run({flat, 1, one(StreamBuilder().circle({10, 0, 0}, {5, 0, 0}, 5, {0, 0, -1})), 2}, 3);
    EXPECT_EQ(r.records.size(), 4u);

    // An arc starting (or ending) on another arc: its end mode decides.
    const Elem upper = one(StreamBuilder().arc(5, 0, -5, 0, 0, 0, 5));
    const Elem fromTop = one(StreamBuilder().arc(0, 5, 5, 10, 0, 10, 5));
    const Elem toTop = one(StreamBuilder().arc(-5, 10, 0, 5, 0, 10, 5));
    struct Row {
        const Elem* b;
        int32_t mode;
        std::vector<Rec> records;
    };
    const Row rows[] = {
        {&fromTop, 0, {{1, 1}}},
        {&fromTop, 1, {{1, 1}, {2, 1}}},
        {&toTop, 0, {{1, 1}}},
        {&toTop, 1, {{1, 1}, {2, 3}}},
    };
    for (const Row& row : rows) {
        Call c{upper, 1, *row.b, 2};
        c.modeB = row.mode;
        r = run(c, 2);
        EXPECT_EQ(r.records, row.records) << row.mode;
        for (const auto& p : r.points) EXPECT_NEAR(p[1], 5, 1e-9);
    }
    // A circle and an arc in either order; a line that meets the arc's
    // circle outside its sweep gives nothing for either.
    r = run({upper, 2, one(StreamBuilder().circle(0, 5, 0, 5, 5)), 1}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}, {1, 1}, {2, 1}}));
    EXPECT_TRUE(run({seg2(-10, -3, 10, -3), 1, upper, 2}, 2).records.empty());
    r = run({seg2(-10, 3, 10, 3), 1, upper, 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}, {1, 1}, {2, 1}}));
}

TEST_F(Crossings, BezierCurvesAreCutAtTheirFirstWord)
{
    Elem curve = one(StreamBuilder().bez(10016, {0, -5, 3, 10, 7, -10, 10, 5}, 0.8));
    const Elem before = curve;
    // The curve is symmetric about (5, 0): it crosses the axis there and at
    // two points as far either side; the crossing at (5, 0) lies on a vertex
    // of the expansion, so the segment gets two records for it.
    Result r = run({curve, 4, seg2(-1, 0, 11, 0), 9}, 2);
    std::vector<double> curveCuts;
    for (size_t k = 0; k < r.records.size(); ++k) {
        if (r.records[k][0] != 4) continue;
        EXPECT_EQ(r.records[k][1], 1);
        curveCuts.push_back(r.points[k][0]);
    }
    ASSERT_EQ(curveCuts.size(), 3u);
    EXPECT_NEAR(curveCuts[1], 5, 1e-9);
    EXPECT_NEAR(curveCuts[0] + curveCuts[2], 10, 1e-6);
    EXPECT_EQ(r.records.size(), 7u);
    EXPECT_EQ(std::memcmp(curve.data(), before.data(), sizeof(double) * curve.size()), 0);
    // The same pair given the other way round.
    const Result swapped = run({seg2(-1, 0, 11, 0), 9, curve, 4}, 2);
    EXPECT_EQ(swapped.records.size(), r.records.size());
    // An expansion that fails: an empty list and no level left open.
    const Elem broken = poly(10016, {0.8, 0, 1});
    EXPECT_TRUE(run({broken, 4, seg2(-1, 0, 11, 0), 9}, 2).records.empty());
    char levels[64];
    int32_t used = -1;
    m_adchek(levels, sizeof levels, &used);
    EXPECT_EQ(used, 0);
}

TEST_F(Crossings, MixedDimensionsAndUnknownKinds)
{
    // A 3D segment against a 2D one: computed in 2D, each index in its own stride.
    Result r = run({seg2(0, 0, 10, 0), 1, StreamBuilder().seg({5, -5, 3}, {5, 0, 3}).build(), 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 4}}));
    expectPoints(r, {{5, 0}, {5, 0}});
    // Kinds outside the table, and damaged counts, give an empty list.
    EXPECT_TRUE(run({poly(10012, {0, 0, 0, 0, 5, 3, 1, 0}), 1, seg2(0, 0, 1, 1), 2}, 2).records.empty());
    EXPECT_TRUE(run({poly(10010, {5, 0, 0}), 1, seg2(-10, 0, 10, 0), 2}, 2).records.empty());
    // A trailing part-vertex is not read.
    r = run({poly(10006, {0, 0, 10, 0, 5}), 1, seg2(5, -5, 5, 5), 2}, 2);
    EXPECT_EQ(r.records, (std::vector<Rec>{{1, 1}, {2, 1}}));
}

// ---- the crossing search of composite curves, with the real computation ----

class CompositeCrossings : public Crossings {
protected:
    void SetUp() override { Crossings::SetUp(); }
};

// The crossings b0gcrc finds for A against B (B empty: against itself),
// with the members' own piece boxes.
Result search(const Elem& a, int32_t keyA, const Elem& b, int32_t keyB, int32_t dim)
{
    std::vector<double> boxesA(6 * 100), boxesB(6 * 100);
    int32_t na = -1, nb = 0;
    b0glbx(a.data(), boxesA.data(), 100, &na);
    EXPECT_GT(na, 0);
    const Elem none = placeholder();
    if (keyB != 0) b0glbx(b.data(), boxesB.data(), 100, &nb);
    std::vector<double> points(3 * 64);
    std::vector<int32_t> pairs(2 * 64);
    int32_t count = -1;
    b0gcrc(1, kAll, keyA, a.data(), boxesA.data(), na, keyB, keyB != 0 ? b.data() : none.data(), boxesB.data(), nb,
           points.data(), pairs.data(), 64, &count);
    Result r;
    for (int32_t k = 0; k < count; ++k) {
        r.records.push_back({pairs[2 * k], pairs[2 * k + 1]});
        r.points.emplace_back(points.begin() + dim * k, points.begin() + dim * (k + 1));
    }
    return r;
}

// A composite of segments through the points (2 or 3 coordinates each).
Elem chain(int32_t code, int32_t dim, const std::vector<std::vector<double>>& points)
{
    StreamBuilder b;
    b.open(code);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        std::vector<double> v = points[i];
        v.insert(v.end(), points[i + 1].begin(), points[i + 1].end());
        b.record(dim == 2 ? 10005 : 5, v);
    }
    return b.close().build();
}

TEST_F(CompositeCrossings, TwoDimensionalCompositesCrossLikeThreeDimensionalOnes)
{
    // A Z-shaped composite crossing itself at (5, 5): its first and third
    // segments (offsets 1 and 11, or 1 and 15 in 3D) are cut there; its
    // joints are no crossings. And two composites crossing each other at
    // (5, 0) and (10, 5).
    for (const int32_t dim : {2, 3}) {
        SCOPED_TRACE(dim);
        auto p = [&](double x, double y) {
            return dim == 2 ? std::vector<double>{x, y} : std::vector<double>{x, y, 0};
        };
        const int32_t code = dim == 2 ? 10022 : 22;
        const int32_t s = dim + dim + 1;  // words of one segment less its header
        const Elem z = chain(code, dim, {p(0, 0), p(10, 10), p(10, 0), p(0, 10)});
        Result r = search(z, 7, {}, 0, dim);
        EXPECT_EQ(r.records, (std::vector<Rec>{{7, 2}, {7, 2 + 2 * s}}));
        expectPoints(r, {p(5, 5), p(5, 5)});

        const Elem a = chain(code, dim, {p(0, 0), p(10, 0), p(10, 10)});
        const Elem b = chain(code, dim, {p(5, -5), p(5, 5), p(15, 5)});
        r = search(a, 3, b, 4, dim);
        EXPECT_EQ(r.records, (std::vector<Rec>{{3, 2}, {4, 2}, {3, 2 + s}, {4, 2 + s}}));
        expectPoints(r, {p(5, 0), p(5, 0), p(10, 5), p(10, 5)});
        // A closed composite: its first and last segments are neighbours too.
        const Elem square = chain(dim == 2 ? 10023 : 23, dim, {p(0, 0), p(10, 0), p(10, 10), p(0, 10), p(0, 0)});
        EXPECT_TRUE(search(square, 7, {}, 0, dim).records.empty());
    }
}

// Where two segments cross strictly inside both (t, u the parameters on
// each); false when they do not, or come too near an end or parallel to
// tell by hand.
bool crossAt(const double* a0, const double* a1, const double* b0, const double* b1, double* t, double* u,
             bool* unclear)
{
    const double rx = a1[0] - a0[0], ry = a1[1] - a0[1], sx = b1[0] - b0[0], sy = b1[1] - b0[1];
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-6 * std::hypot(rx, ry) * std::hypot(sx, sy)) {
        *unclear = true;
        return false;
    }
    const double qx = b0[0] - a0[0], qy = b0[1] - a0[1];
    *t = (qx * sy - qy * sx) / den;
    *u = (qx * ry - qy * rx) / den;
    // Within 0.01 of an end (ten length tolerances) is too near to tell.
    const double mt = 0.01 / std::hypot(rx, ry), mu = 0.01 / std::hypot(sx, sy);
    auto near = [](double v, double m) { return std::fabs(v) < m || std::fabs(v - 1) < m; };
    const bool inT = *t > -mt && *t<1 + mt, inU = *u> - mu && *u < 1 + mu;
    if (inT && inU && (near(*t, mt) || near(*u, mu))) {
        *unclear = true;
        return false;
    }
    return *t > 0 && *t < 1 && *u > 0 && *u < 1;
}

TEST_F(CompositeCrossings, SeededSegmentChainsCrossWhereTheHandSaysAndNotAtTheirJoints)
{
    // Chains of 2-6 segments in 2D, or in the plane z = 4 in 3D, some
    // closed: every crossing strictly inside two segments that are not
    // neighbours gives a record for each, counted from the composite's
    // header; the joints give none.
    std::mt19937 random(31201);
    std::uniform_real_distribution<double> coord(-20, 20), unit(0, 1);
    int32_t cases = 0, found = 0;
    for (int32_t tries = 0; cases < 300 && tries < 3000; ++tries) {
        const int32_t dim = unit(random) < 0.5 ? 2 : 3;
        auto makeChain = [&](bool closed) {
            std::vector<std::vector<double>> pts;
            const int32_t n = 3 + static_cast<int32_t>(unit(random) * 5);
            for (int32_t i = 0; i < n; ++i) {
                std::vector<double> q{coord(random), coord(random)};
                if (dim == 3) q.push_back(4);
                pts.push_back(q);
            }
            if (closed) pts.push_back(pts.front());
            return pts;
        };
        const bool closedA = unit(random) < 0.3;
        const auto ptsA = makeChain(closedA), ptsB = makeChain(false);
        const int32_t segA = static_cast<int32_t>(ptsA.size()) - 1, segB = static_cast<int32_t>(ptsB.size()) - 1;
        const int32_t words = 2 * dim + 1;
        auto offsetOf = [&](int32_t i) { return 1 + i * words + 1; };  // the segment's start vertex
        bool unclear = false;
        std::vector<Rec> selfA, across;
        std::vector<std::vector<double>> selfPoints, acrossPoints;
        auto at = [&](const std::vector<double>& a0, const std::vector<double>& a1, double t) {
            std::vector<double> p(static_cast<size_t>(dim));
            for (int32_t k = 0; k < dim; ++k) p[k] = a0[k] + t * (a1[k] - a0[k]);
            return p;
        };
        for (int32_t i = 0; i < segA; ++i) {
            for (int32_t j = i + 1; j < segA; ++j) {
                const bool neighbours = j == i + 1 || (closedA && i == 0 && j == segA - 1);
                double t = 0, u = 0;
                bool unsure = false;
                const bool cross =
                    crossAt(ptsA[i].data(), ptsA[i + 1].data(), ptsA[j].data(), ptsA[j + 1].data(), &t, &u, &unsure);
                if (neighbours) continue;  // they meet only at their joint
                unclear = unclear || unsure;
                if (!cross) continue;
                selfA.insert(selfA.end(), {Rec{7, offsetOf(i)}, Rec{7, offsetOf(j)}});
                selfPoints.push_back(at(ptsA[i], ptsA[i + 1], t));
                selfPoints.push_back(at(ptsA[i], ptsA[i + 1], t));
            }
            for (int32_t j = 0; j < segB; ++j) {
                double t = 0, u = 0;
                if (!crossAt(ptsA[i].data(), ptsA[i + 1].data(), ptsB[j].data(), ptsB[j + 1].data(), &t, &u, &unclear))
                    continue;
                across.insert(across.end(), {Rec{7, offsetOf(i)}, Rec{9, offsetOf(j)}});
                acrossPoints.push_back(at(ptsA[i], ptsA[i + 1], t));
                acrossPoints.push_back(at(ptsA[i], ptsA[i + 1], t));
            }
        }
        // Neighbours folding back on each other would overlap beyond their
        // joint: such chains are not told by hand.
        for (int32_t i = 0; i + 1 < segA; ++i) {
            const double* a0 = ptsA[i].data();
            const double* a1 = ptsA[i + 1].data();
            const double* a2 = ptsA[i + 2].data();
            const double cross = (a1[0] - a0[0]) * (a2[1] - a1[1]) - (a1[1] - a0[1]) * (a2[0] - a1[0]);
            unclear = unclear || std::fabs(cross) < 1e-3;
        }
        if (unclear || selfA.size() + across.size() > 60) continue;
        ++cases;
        SCOPED_TRACE(testing::Message() << "case " << cases << " in " << dim << "D" << (closedA ? ", A closed" : ""));
        const int32_t code = dim == 2 ? 10022 : 22;
        const Elem a = chain(closedA ? code + 1 : code, dim, ptsA), b = chain(code, dim, ptsB);
        Result r = search(a, 7, {}, 0, dim);
        EXPECT_EQ(r.records, selfA);
        for (size_t k = 0; k < std::min(r.points.size(), selfPoints.size()); ++k)
            for (int32_t c = 0; c < dim; ++c) EXPECT_NEAR(r.points[k][c], selfPoints[k][c], 1e-9);
        r = search(a, 7, b, 9, dim);
        EXPECT_EQ(r.records, across);
        for (size_t k = 0; k < std::min(r.points.size(), acrossPoints.size()); ++k)
            for (int32_t c = 0; c < dim; ++c) EXPECT_NEAR(r.points[k][c], acrossPoints[k][c], 1e-9);
        found += static_cast<int32_t>(selfA.size() + across.size());
    }
    EXPECT_EQ(cases, 300);
    EXPECT_GT(found, 300);  // the cases do cross
}

}  // namespace crossings_test
