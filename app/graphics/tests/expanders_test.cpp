// Per-kind expanders of the 2D projection and the 3D view expansion.
#include <algorithm>
#include <random>

#include "eval_fixture.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"

namespace {

using namespace evaltest;

class Expanders : public CurveTest {
protected:
    template <class F>
    Words run(F f, int32_t capacity = 256)
    {
        Words out(capacity);
        int32_t len = -1;
        status = f(out.data(), capacity, &len);
        out.resize(status == 0 ? std::max(len, 0) : 0);
        return out;
    }
    int32_t status = 0;
    DepthRange range{10, -10};
};

TEST_F(Expanders, CirclesKeepTheirSignArcsSeenFromBehindTurn)
{
    useOptions(kViewParallel, 1);
    struct Case {
        const char* element;
        const char* expected;
    };
    const Case cases[] = {
        {"( 10 2 0 0 0 0 0 -2 0 0 -1 0.01 )", "( 10010 2 0 0 0 -2 0.01 )"},
        {"( 11 2 0 0 0 2 0 0 0 0 2 0 0 -1 0.01 )", "( 10011 2 0 0 2 0 0 -2 0.01 )"},
        {"( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )", "( 10011 2 0 0 2 0 0 2 0.01 )"},
    };
    for (const Case& c : cases) {
        const Words e = parse(c.element);
        EXPECT_EQ(run([&](double* o, int32_t n, int32_t* len) { return aearc(kPlan, 10, &range, e.data(), o, n, len); }),
                  parse(c.expected))
            << c.element;
    }
}

TEST_F(Expanders, PerspectiveCirclesAndArcsBecomePolylines)
{
    useOptions(kViewPerspective, 1);
    const Words circle = parse("( 10 2 0 -5 0 1 -5 1 0 0 1 0.01 )");
    const Words arc = parse("( 11 2 0 -5 0 2 -5 0 0 -5 2 0 0 1 0.01 )");
    Words out = run([&](double* o, int32_t n, int32_t* len) { return aearc(kPlan, 10, &range, circle.data(), o, n, len); });
    // Two distinct points of a closed polyline leave as a segment; a three-point
    // arc polyline as an open polyline.
    EXPECT_EQ(codes(out), std::vector<int32_t>{10005});
    out = run([&](double* o, int32_t n, int32_t* len) { return aearc(kPlan, 10, &range, arc.data(), o, n, len); });
    EXPECT_EQ(codes(out), std::vector<int32_t>{10006});
    EXPECT_DOUBLE_EQ(out[1], 4);  // 2 × 10 / 5
    const Words ring = parse("( 10 2 0 -5 0 2 -5 0 0 -5 2 0 0 1 0.01 )");  // the double gives three points
    kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, [](const double* e, int32_t, double* o, int32_t, int32_t* len) {
        o[0] = kv::db::makeHeader(8, 9);
        std::memcpy(o + 1, e + 1, 9 * sizeof(double));
        *len = 10;
        return 0;
    });
    out = run([&](double* o, int32_t n, int32_t* len) { return aearc(kPlan, 10, &range, ring.data(), o, n, len); });
    EXPECT_EQ(codes(out), std::vector<int32_t>{10008});
}

TEST_F(Expanders, MemoBoxHangsRightAndDownFromItsOrigin)
{
    useOptions(kViewParallel, 1);
    const Words memo = parse("( 51 f:5:2 1 1 0 1 0 0 0 1 0 0 0 1 i:7:2 )");
    const Words expected = parse("( 10026 ( 10008 1 1 1 0.98 1.05 0.98 1.05 1 ) )");
    auto near = [](const Words& a, const Words& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-12 && std::memcmp(&a[i], &b[i], 8) != 0) return false;
        return true;
    };
    EXPECT_TRUE(near(run([&](double* o, int32_t n, int32_t* len) { return aeMemoBoxFlat(100, memo.data(), o, n, len); }),
                     expected));
    EXPECT_TRUE(near(run([&](double* o, int32_t n, int32_t* len) { return aeMemoBox(kPlan, 0, 100, memo.data(), o, n, len); }),
                     expected));
    run([&](double* o, int32_t, int32_t* len) { return aeMemoBoxFlat(100, memo.data(), o, 9, len); });
    EXPECT_EQ(status, 1);
}

TEST_F(Expanders, MemoTextRelabelsItsEmbeddedTextAndDropsTheZAxis)
{
    useOptions(kViewParallel, 1);
    // Word 2 heads the text element that runs to the memo's end.
    const Words memo = parse("( 50 f:20:10 h:47:19 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH )"
                             " 3 4 5 1 0 0 0 1 0 0 0 1 i:7:1 )");
    const Words out = run([&](double* o, int32_t n, int32_t* len) { return aeMemoText(kPlan, 0, memo.data(), o, n, len); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), memo.size() - 6);
    EXPECT_EQ(code(&out[0]), 10050);
    EXPECT_EQ(code(&out[2]), 10047);
    EXPECT_EQ(count(&out[2]), 13);
    const Words tail = {out.end() - 7, out.end()};
    EXPECT_EQ(tail[0], 3);
    EXPECT_EQ(tail[1], 4);
    EXPECT_EQ(tail[2], 1);  // x axis, x and y
    EXPECT_EQ(tail[5], 1);  // y axis, y
}

TEST_F(Expanders, PerspectiveMemoImagesScaleTheirOriginButNotTheirAxes)
{
    useOptions(kViewPerspective, 1);
    // Origin (1, 2) at depth -5 with d = 10: factor 2; the axes stay as they lie.
    const Words memo = parse("( 51 f:20:10 1 2 -5 2 0 0 0 3 0 0 0 1 i:7:1 )");
    const Words expected = parse("( 10051 f:20:10 2 4 2 0 0 3 i:7:1 )");
    EXPECT_EQ(run([&](double* o, int32_t n, int32_t* len) { return aeMemoImage(kPlan, 10, memo.data(), o, n, len); }),
              expected);
    EXPECT_EQ(run([&](double* o, int32_t n, int32_t* len) { return ae3MemoImage(kPlan, 10, memo.data(), o, n, len); }),
              expected);
}

TEST_F(Expanders, TextsAndDimensionsSeenEdgeOnDrawNothing)
{
    useOptions(kViewParallel, 1);
    const Words upright = parse("( 42 0 0 0 0 0 1 1 0 0 i:1:0 if:1:2.5 f:2.5:0.5 i:0:5 s:HELLO )");
    EXPECT_TRUE(run([&](double* o, int32_t n, int32_t* len) { return aeText(kPlan, 0, upright.data(), o, n, len); }).empty());
    EXPECT_EQ(status, 0);
    const Words flat = parse("( 42 1 2 3 0 1 0 1 0 0 i:1:0 if:1:2.5 f:2.5:0.5 i:0:5 s:HELLO )");
    const Words text = run([&](double* o, int32_t n, int32_t* len) { return aeText(kPlan, 0, flat.data(), o, n, len); });
    EXPECT_EQ(code(text.data()), 10042);
    EXPECT_EQ(Words(text.begin() + 1, text.begin() + 7), (Words{1, 2, 0, 1, 1, 0}));
    EXPECT_EQ(count(text.data()), count(flat.data()) - 3);
    // A dimension whose frame stands upright against the screen.
    const Words dim = parse("( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 0 1 0 -1 0"
                            " 1 2.5 if:196609:0 fi:0:2 0 0 0 1 0 0 0 1 0 0 0 0 1 i:1:0 1000 0 1 0 )");
    EXPECT_TRUE(run([&](double* o, int32_t n, int32_t* len) { return aeDimension(kPlan, 0, &range, dim.data(), o, n, len); })
                    .empty());
    EXPECT_EQ(status, 0);
}

TEST_F(Expanders, InfinitePlanesShowOnlyEdgeOnWithTheirOwnThresholds)
{
    useOptions(kViewParallel, 1);
    // A vertical plane in a plan view: a segment 2e6 times the normal's
    // screen length, through the projected point.
    const Words vertical = parse("( 24 1 2 3 0.6 0.8 0 )");
    EXPECT_EQ(run([&](double* o, int32_t n, int32_t* len) { return aeInfinitePlane(kPlan, 0, vertical.data(), o, n, len); }),
              parse("( 10005 -799999 600002 800001 -599998 )"));
    const Words view3 = run([&](double* o, int32_t n, int32_t* len) {
        return ae3InfinitePlane(kPlan, 0, vertical.data(), o, n, len);
    });
    EXPECT_EQ(view3, parse("( 5 -799999 600002 0 800001 -599998 0 )"));
    // Depth component 5e-4 of the normal: below tol for the 2D expander,
    // above tol / 1000 for the 3D one.
    const Words tilted = parse("( 24 0 0 0 1 0 0.0005 )");
    EXPECT_FALSE(run([&](double* o, int32_t n, int32_t* len) { return aeInfinitePlane(kPlan, 0, tilted.data(), o, n, len); })
                     .empty());
    EXPECT_TRUE(run([&](double* o, int32_t n, int32_t* len) { return ae3InfinitePlane(kPlan, 0, tilted.data(), o, n, len); })
                    .empty());
    const Words facing = parse("( 24 0 0 0 0 0 1 )");
    EXPECT_TRUE(run([&](double* o, int32_t n, int32_t* len) { return aeInfinitePlane(kPlan, 0, facing.data(), o, n, len); })
                    .empty());
}

TEST_F(Expanders, HatchingClippedIntoTwoPiecesGivesTwoRecordsWithOneParameterBlock)
{
    // An arch in the plane z = y: below U = 5 its two legs remain.
    useOptions(kViewParallel, 1);
    const Words hatch = parse(
        "( 130 i:0:1 ( 26 ( 8 0 0 0 10 0 0 10 7 7 20 7 7 20 0 0 30 0 0 30 10 10 0 10 10 ) )"
        " 1 2 0 1 0 0 f:1:1 0.5 0 0 0 0.2 fi:0.18:0 ( 73 i:1:0 ) )");
    const DepthRange r{5, -100};
    const Words out = run([&](double* o, int32_t n, int32_t* len) { return aehatc(kPlan, 0, &r, hatch.data(), o, n, len); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(codes(out), (std::vector<int32_t>{10130, 10130}));
    const size_t second = count(&out[0]) + 1;
    const Words block = parse("( 1 2 1 0 f:1:1 0.5 0 0 0 0.2 fi:0.18:0 ( 73 i:1:0 ) )");
    const Words tail1(out.begin() + second - (block.size() - 1), out.begin() + second);
    const Words tail2(out.end() - (block.size() - 1), out.end());
    EXPECT_EQ(tail1, Words(block.begin() + 1, block.end()));
    EXPECT_EQ(tail2, tail1);
    EXPECT_EQ(low(&out[1]), 0);
    EXPECT_EQ(high(&out[1]), 1);
    const Words view3 =
        run([&](double* o, int32_t n, int32_t* len) { return ae3hatc(kPlan, 0, &r, hatch.data(), o, n, len); });
    EXPECT_EQ(codes(view3), (std::vector<int32_t>{130, 130}));
    // A boundary given as a closed polyline is taken as the face it bounds.
    const Words polylineBoundary = parse("( 136 i:3:1 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 0 1 0 0 f:1:1 0 0 0 0 0.2 fi:0.18:0 )");
    EXPECT_EQ(codes(run([&](double* o, int32_t n, int32_t* len) {
                  return aehatc(kPlan, 0, &range, polylineBoundary.data(), o, n, len);
              })),
              std::vector<int32_t>{10136});
}

TEST_F(Expanders, FlatteningTakesEachPointListAtItsOwnStride)
{
    struct Case {
        const char* element;
        const char* expected;
    };
    const Case cases[] = {
        {"( 7 1 2 3 0 0 1 4 5 6 0 0 1 )", "( 10006 1 2 4 5 )"},
        {"( 3 1 2 3 0 1 0 )", "( 10003 1 2 0 1 )"},  // a point with vector keeps its vector as a pair
        {"( 14 0 0 0 0.5 0.5 1 0 0 1 0 1 1 0 1 1 )", "( 10008 0 0 1 0 1 1 )"},
        {"( 15 0 0 0 0 0 1 0 0 1 0 0 0 0 1 1 0 )", "( 10008 0 0 1 0 )"},
    };
    for (const Case& c : cases) {
        Words e = parse(c.element);
        EXPECT_EQ(run([&](double* o, int32_t n, int32_t* len) { return aeFlattenLine(e.data(), o, n, len); }),
                  parse(c.expected))
            << c.element;
        int32_t len = 0;  // in place
        ASSERT_EQ(aeFlattenLine(e.data(), e.data(), static_cast<int32_t>(e.size()), &len), 0);
        e.resize(len);
        EXPECT_EQ(e, parse(c.expected));
    }
}

TEST_F(Expanders, OldRadiusDimensionsHoldTheirCurveFirst)
{
    useOptions(kViewParallel, 1);
    const Words old = parse("( 153 ( 10 2 0 0 0 0 0 2 0 0 1 0.01 ) 1 2 3 1 0 0 0 1 0 2.5 if:196609:0 fi:0:2 2 )");
    const double shifted[12] = {0, 0, -1, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // origin (0, 0, -1)
    const Words out = run([&](double* o, int32_t n, int32_t* len) {
        return ae3OldDimRadial(shifted, 0, &range, old.data(), o, n, len);
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 13), parse("( 10 2 0 1 0 0 1 2 0 0 1 0.01 )"));
    EXPECT_EQ(out[13], 1);
    EXPECT_EQ(out[15], 4);  // the origin's depth
    EXPECT_EQ(out.size(), old.size());
}

// Lines are projected, divided and flattened in one pass when they lie
// within the range: the words, status and azerr must be those of ae3l's
// record taken through aeViewTo2d, on seeded lines of every line code in
// both projections, with points close enough to merge, depths inside,
// across and beyond the range, and outputs too small for the result.
TEST_F(Expanders, LinesGiveTheWordsOfTheirViewRecordTakenTo2d)
{
    std::mt19937 random(61);
    std::uniform_real_distribution<double> coordinate(-20, 20), depth(-30, -1), nudge(-0.0008, 0.0008);
    const double tilted[12] = {1, 2, 3, 1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};
    const DepthRange ranges[] = {{1e6, -1e6}, {-8, -25}, {-40, -60}, {5, 0}};
    const int32_t vpps[] = {3, 3, 3, 6, 3, 6};  // codes 4 to 9
    int checked = 0, merged = 0, empty = 0;
    for (int round = 0; round < 600; ++round) {
        const int32_t code = 4 + round % 6, vpp = vpps[code - 4];
        const int32_t points = 2 + static_cast<int32_t>(random() % 7);
        Words e{kv::db::makeHeader(code, points * vpp)};
        for (int32_t i = 0; i < points; ++i) {
            double p[3] = {coordinate(random), coordinate(random), depth(random)};
            if (i > 0 && random() % 3 == 0)
                for (int k = 0; k < 3; ++k) p[k] = e[e.size() - vpp + k] + (round % 2 ? nudge(random) : 0);
            e.insert(e.end(), p, p + 3);
            for (int32_t k = 3; k < vpp; ++k) e.push_back(k == 5 ? 1 : 0);
        }
        const int32_t projection = round % 2 ? kViewPerspective : kViewParallel;
        const int32_t depthMode = (round / 2) % 3 == 0 ? 1 : (round / 2) % 3 == 1 ? 3 : 2;
        const DepthRange& range = ranges[(round / 6) % 4];
        const double* frame = round % 4 < 2 ? kPlan : tilted;
        useOptions(projection, depthMode);
        for (const int32_t capacity : {256, 2 + static_cast<int32_t>(random() % 12)}) {
            azerr = 0;
            Words ours(capacity, -7);
            int32_t oursLength = -1;
            const int32_t oursStatus = aeline(frame, 10, &range, e.data(), ours.data(), capacity, &oursLength);
            const int32_t oursErr = azerr;

            azerr = 0;
            Words view(1000), old(capacity, -7);
            int32_t viewLength = 0, oldLength = 0;
            int32_t oldStatus = ae3l(frame, 10, &range, e.data(), view.data(), 1000, &viewLength);
            if (oldStatus == 0 && viewLength > 0)
                oldStatus = aeViewTo2d(view.data(), viewLength, old.data(), capacity, &oldLength);
            ASSERT_EQ(oursStatus, oldStatus) << "round " << round;
            EXPECT_EQ(oursErr, azerr) << "round " << round;
            if (oursStatus != 0) continue;
            ASSERT_EQ(oursLength, oldLength) << "round " << round;
            EXPECT_EQ(std::memcmp(ours.data(), old.data(), sizeof(double) * static_cast<size_t>(oldLength)), 0)
                << "round " << round;
            ++checked;
            empty += oldLength == 0;
            merged += oldLength > 0 && oldLength < 2 * points + 1;
        }
    }
    // The seeds reach every branch: results, empty results and merged points.
    EXPECT_GT(checked, 600);
    EXPECT_GT(empty, 50);
    EXPECT_GT(merged, 50);
}

// Lines around the length whose view triples aeline keeps on the stack, and
// past it, whole and cut by the range: the same words and status as ae3l's
// record taken through aeViewTo2d.
TEST_F(Expanders, LongLinesGiveTheWordsOfTheirViewRecordTakenTo2d)
{
    std::mt19937 random(6121);
    std::uniform_real_distribution<double> coordinate(-20, 20), depth(-30, -1);
    const DepthRange ranges[] = {{1e6, -1e6}, {-8, -25}};
    int checked = 0, refused = 0;
    for (const int32_t points : {127, 128, 129, 200, 1000}) {
        for (int round = 0; round < 8; ++round) {
            const int32_t code = round % 2 ? 6 : 8;
            Words e{kv::db::makeHeader(code, 3 * points)};
            for (int32_t i = 0; i < points; ++i) e.insert(e.end(), {coordinate(random), coordinate(random), depth(random)});
            useOptions(round / 2 % 2 ? kViewPerspective : kViewParallel, 1);
            const DepthRange& range = ranges[round / 4];
            for (const int32_t capacity : {2 * points + 10, points}) {
                azerr = 0;
                Words ours(capacity, -7);
                int32_t oursLength = -1;
                const int32_t oursStatus = aeline(kPlan, 10, &range, e.data(), ours.data(), capacity, &oursLength);
                const int32_t oursErr = azerr;
                azerr = 0;
                Words view(20 * points), old(capacity, -7);
                int32_t viewLength = 0, oldLength = 0;
                int32_t oldStatus =
                    ae3l(kPlan, 10, &range, e.data(), view.data(), static_cast<int32_t>(view.size()), &viewLength);
                if (oldStatus == 0 && viewLength > 0)
                    oldStatus = aeViewTo2d(view.data(), viewLength, old.data(), capacity, &oldLength);
                ASSERT_EQ(oursStatus, oldStatus) << points << " points, round " << round;
                EXPECT_EQ(oursErr, azerr) << points << " points, round " << round;
                refused += oursStatus != 0;
                if (oursStatus != 0) continue;
                ASSERT_EQ(oursLength, oldLength) << points << " points, round " << round;
                EXPECT_EQ(std::memcmp(ours.data(), old.data(), sizeof(double) * static_cast<size_t>(oldLength)), 0)
                    << points << " points, round " << round;
                checked += oldLength > 0;
            }
        }
    }
    // Results whole and cut, and outputs too small for them.
    EXPECT_GE(checked, 20);
    EXPECT_GE(refused, 20);
}

// Faces of plain vertices within the range skip the record walk: the words,
// status, azerr and scratch of aemen must be those of ae3m's record taken
// through aeViewTo2d, on seeded faces with and without normals, turning
// either way, folded flat, with points close enough to merge, inside and
// across the range, in polyhedra with and without culling, with vertex
// normals (the general path) and with outputs too small.
TEST_F(Expanders, FacesGiveTheWordsOfTheirViewRecordTakenTo2d)
{
    std::mt19937 random(6112);
    std::uniform_real_distribution<double> coordinate(-20, 20), depth(-30, -1), nudge(-0.0008, 0.0008);
    const double tilted[12] = {1, 2, 3, 1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};
    const DepthRange ranges[] = {{1e6, -1e6}, {-8, -25}, {-40, -60}};
    const int32_t codes3d[] = {25, 26, 65};
    int checked = 0, outlines = 0, faces = 0, refused = 0;
    for (int round = 0; round < 900; ++round) {
        const int32_t code = codes3d[round % 3];
        const bool normals = round % 11 == 0;  // point kind 9: vertex normals
        const int32_t vpp = normals ? 6 : 3;
        const int32_t corners = 3 + static_cast<int32_t>(random() % 4);
        const bool flat = round % 7 == 0;       // all corners on one line
        const bool point = round % 13 == 0;     // all corners at one point: no normal
        Words e{kv::db::makeHeader(code, 0), kv::db::intPair(normals ? 9 : 8, corners * vpp)};
        double a[3] = {coordinate(random), coordinate(random), depth(random)};
        const double step[3] = {coordinate(random) / 10, coordinate(random) / 10, depth(random) / 30};
        for (int32_t i = 0; i < corners; ++i) {
            double p[3] = {coordinate(random), coordinate(random), depth(random)};
            if (flat || point)
                for (int j = 0; j < 3; ++j) p[j] = a[j] + (point ? 0 : i * step[j]);
            if (i > 0 && random() % 4 == 0)
                for (int j = 0; j < 3; ++j) p[j] = e[e.size() - vpp + j] + nudge(random);
            e.insert(e.end(), p, p + 3);
            if (normals) e.insert(e.end(), {0, 0, 1});
        }
        if (code != 26) e.insert(e.end(), {0, 0, random() % 2 ? 1.0 : -1.0});
        kv::db::setHeaderCount(e.data(), static_cast<int32_t>(e.size()) - 1);
        const int32_t projection = round % 2 ? kViewPerspective : kViewParallel;
        const int32_t depthMode = (round / 2) % 3 == 0 ? 1 : (round / 2) % 3 == 1 ? 3 : 5;
        const int32_t polyhedron = round % 5 == 1 ? 1 : 0, cull = round % 10 == 1 ? 2 : 0;
        const DepthRange& range = ranges[(round / 6) % 3];
        const double* frame = round % 4 < 2 ? kPlan : tilted;
        useOptions(projection, depthMode, cull);
        for (const int32_t capacity : {256, 3 + static_cast<int32_t>(random() % 10)}) {
            Words scratch(400, 0), oldScratch(400, 0);
            azerr = 0;
            Words ours(capacity, -7);
            int32_t oursLength = -1, oursUsed = -1;
            const int32_t oursStatus = aemen(polyhedron, frame, 10, &range, e.data(), ours.data(), capacity,
                                             &oursLength, scratch.data(), 400, &oursUsed, 0);
            const int32_t oursErr = azerr;

            azerr = 0;
            Words view(1000), old(capacity, -7);
            int32_t viewLength = 0, oldLength = 0, oldUsed = 0;
            int32_t oldStatus = ae3m(polyhedron, frame, 10, &range, e.data(), view.data(), 1000, &viewLength,
                                     oldScratch.data(), 400, &oldUsed, 0);
            if (oldStatus == 0 && viewLength > 0)
                oldStatus = aeViewTo2d(view.data(), viewLength, old.data(), capacity, &oldLength);
            ASSERT_EQ(oursStatus, oldStatus) << "round " << round;
            EXPECT_EQ(oursErr, azerr) << "round " << round;
            EXPECT_EQ(oursUsed, oldUsed) << "round " << round;
            EXPECT_EQ(scratch, oldScratch) << "round " << round;
            refused += oursStatus != 0;
            if (oursStatus != 0) continue;
            ASSERT_EQ(oursLength, oldLength) << "round " << round;
            EXPECT_EQ(std::memcmp(ours.data(), old.data(), sizeof(double) * static_cast<size_t>(oldLength)), 0)
                << "round " << round;
            ++checked;
            if (oldLength > 0 && evaltest::code(old.data()) == 10005) ++outlines;
            if (oldLength > 0 && evaltest::code(old.data()) == 10026) ++faces;
        }
    }
    EXPECT_GT(checked, 900);
    EXPECT_GT(refused, 5);
    EXPECT_GT(outlines, 30);
    EXPECT_GT(faces, 200);
}

// Lines and faces are flattened into the output before their depth bounds
// are known: an output too small for what lies beyond the range is no error
// (nothing is drawn), one too small for what lies within it is, and the
// point that decides may be the last. Perspective, plan view, range -25 to -8.
TEST_F(Expanders, OutputsTooSmallFailOnlyForWhatIsDrawn)
{
    useOptions(kViewPerspective, 1);
    const DepthRange within{-8, -25};
    struct Case {
        const char* element;
        int32_t capacity;
        int32_t status;  // 0 with nothing written, 1, or -1: something drawn
    };
    const Case cases[] = {
        {"( 6 0 0 -10 1 0 -10 2 0 -10 3 0 -10 )", 5, 1},       // within: 9 words needed
        {"( 6 0 0 -30 1 0 -30 2 0 -30 3 0 -30 )", 5, 0},       // beyond the far depth
        {"( 6 0 0 -30 1 0 -30 2 0 -30 3 0 -10 )", 5, -1},      // the last point enters: a segment that fits
        {"( 6 0 0 -10 1 0 -10 2 0 -10 3 0 -2 )", 5, 1},        // the last point leaves: its piece does not fit
        {"( 26 ( 8 0 0 -10 1 0 -10 1 1 -10 0 1 -10 ) )", 7, 1},
        {"( 26 ( 8 0 0 -30 1 0 -30 1 1 -30 0 1 -30 ) )", 7, 0},
        {"( 26 ( 8 0 0 -30 1 0 -30 1 1 -30 0 1 -10 ) )", 256, -1},  // cut to a piece
    };
    for (const Case& c : cases) {
        const Words e = parse(c.element);
        const bool face = evaltest::code(e.data()) == 26;
        azerr = 0;
        Words ours(c.capacity, -7);
        int32_t len = -1, used = 0;
        Words scratch(64);
        const int32_t status =
            face ? aemen(0, kPlan, 10, &within, e.data(), ours.data(), c.capacity, &len, scratch.data(), 64, &used, 0)
                 : aeline(kPlan, 10, &within, e.data(), ours.data(), c.capacity, &len);
        const int32_t err = azerr;
        // The two stages as they stand.
        azerr = 0;
        Words view(1000), old(c.capacity, -7);
        int32_t viewLength = 0, oldLength = 0, oldUsed = 0;
        int32_t oldStatus = face ? ae3m(0, kPlan, 10, &within, e.data(), view.data(), 1000, &viewLength,
                                        scratch.data(), 64, &oldUsed, 0)
                                 : ae3l(kPlan, 10, &within, e.data(), view.data(), 1000, &viewLength);
        if (oldStatus == 0 && viewLength > 0)
            oldStatus = aeViewTo2d(view.data(), viewLength, old.data(), c.capacity, &oldLength);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status) << c.element;
            if (c.status == 0) { EXPECT_EQ(len, 0) << c.element; }
        }
        EXPECT_EQ(status, oldStatus) << c.element;
        EXPECT_EQ(err, azerr) << c.element;
        if (c.status < 0) { EXPECT_GT(len, 0) << c.element; }
        if (status == 0 && oldStatus == 0) {
            ASSERT_EQ(len, oldLength) << c.element;
            EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + len, old.begin())) << c.element;
        }
    }
}

}  // namespace
