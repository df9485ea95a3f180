// The occlusion pass over a box buffer of owners in a scratch database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdint>
#include <random>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "drawgen/pass.h"
#include "drawgen_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/groupoutput.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "booleans/api.h"
#include "booleans/driver.h"
#include "solid/occlusion.h"
#include "view/boxcache.h"

namespace {

using namespace drawgentest;

struct Square {
    double x0, y0, x1, y1, z;
};

SB squareStream(const Square& s)
{
    SB b;
    b.faceN(25, 8, {s.x0, s.y0, s.z, s.x1, s.y0, s.z, s.x1, s.y1, s.z, s.x0, s.y1, s.z}, {0, 0, 1});
    return b;
}

class Pass : public BoxBufferTest {
protected:
    // The area of owner i's one figure (its box-buffer id), or NaN when the
    // owner lost its element.
    double area(size_t i)
    {
        const int32_t id = record(i)[0];
        if (id == 0) return std::nan("");
        EXPECT_EQ(children(owners_[i].owner, 5), std::vector<int32_t>{id});
        return faceArea(read(id));
    }
};

Words sq(const Square& s) { return words(squareStream(s)); }

TEST_F(Pass, ABackSquareKeepsWhatTheFrontOneLeavesAndAHiddenOneGoes)
{
    const Square back{0, 0, 1, 1, 0}, front{0.5, 0, 1.5, 1, 1}, under{0.6, 0.2, 1.4, 0.8, -1};
    fill({Group{1, 0, 2, {sq(back), sq(front)}}});
    EXPECT_EQ(bhin0(0), 0);
    EXPECT_NEAR(area(0), 0.5, 1e-9);
    EXPECT_NEAR(area(1), 1.0, 1e-9);

    fill({Group{1, 0, 2, {sq(back), sq(front), sq(under)}}});
    const int32_t underOwner = owners_[2].owner;
    EXPECT_EQ(bhin0(0), 0);
    EXPECT_NEAR(area(0), 0.5, 1e-9);
    EXPECT_NEAR(area(1), 1.0, 1e-9);
    EXPECT_EQ(record(2)[0], 0);
    EXPECT_EQ(m_a4vc(underOwner), 0);

    // Without the hidden-surface flag every figure is projected whole.
    fill({Group{0, 0, 2, {sq(back), sq(front), sq(under)}}});
    EXPECT_EQ(bhin0(0), 0);
    EXPECT_NEAR(area(0), 1.0, 1e-9);
    EXPECT_NEAR(area(1), 1.0, 1e-9);
    EXPECT_NEAR(area(2), 0.48, 1e-9);
}

// A face tilted away behind the front square, too near in depth to be
// passed over: wholly covered it goes with its owner while the front one is
// clipped; reaching past the square it stays.
TEST_F(Pass, ACandidateWhollyHiddenByTheElementGoesAndOneReachingPastItStays)
{
    const double n = 1 / std::sqrt(1.25);
    struct Case {
        double x0, x1;
        bool kept;
        double area;
    };
    const Case cases[] = {{0.5, 1.5, false, 0}, {1, 3, true, 0.6}};
    for (const Case& c : cases) {
        const double z0 = 0.9995, z1 = z0 - 0.5 * (c.x1 - c.x0);
        SB tilted;
        tilted.faceN(25, 8, {c.x0, 0.2, z0, c.x1, 0.2, z1, c.x1, 0.8, z1, c.x0, 0.8, z0}, {0.5 * n, 0, n});
        fill({Group{1, 0, 2, {sq({0, 0, 2, 1, 1}), words(tilted)}}});
        EXPECT_EQ(bhin0(0), 0);
        EXPECT_NEAR(area(0), 2.0, 1e-9);
        EXPECT_EQ(record(1)[0] != 0, c.kept) << c.x1;
        if (c.kept) {
            EXPECT_NEAR(area(1), c.area, 1e-6);
        }
    }
}

int32_t clipCalls = 0;
int32_t countingClip(int32_t counter, double eps2, BhPieceList* list, BhRemainderArea* area, const double* cand,
                     int32_t words, const float* box, int32_t* state, int32_t* behind)
{
    ++clipCalls;
    return bhin3(counter, eps2, list, area, cand, words, box, state, behind);
}

TEST_F(Pass, CandidatesAreElementsWhoseBoxesMeetWithinEpsAndNotWhollyBehind)
{
    bhSetCandidateClip(countingClip);
    struct Case {
        Square a, b;
        int32_t calls;
    };
    const Case cases[] = {
        {{0, 0, 1, 1, 0}, {1.0005, 0, 2, 1, 0}, 2},  // x ranges touch within eps: each the other's
        {{0, 0, 1, 1, 0}, {1.01, 0, 2, 1, 0}, 0},    // apart
        {{0, 0, 1, 1, 0}, {0.5, 0, 1.5, 1, 1}, 1},   // the back one is no candidate of the front
    };
    for (const Case& c : cases) {
        clipCalls = 0;
        fill({Group{1, 0, 2, {sq(c.a), sq(c.b)}}});
        EXPECT_EQ(bhin0(0), 0);
        EXPECT_EQ(clipCalls, c.calls);
    }
}

int32_t failingClip(int32_t, double, BhPieceList*, BhRemainderArea*, const double*, int32_t, const float*, int32_t*,
                    int32_t*)
{
    return 8;
}

TEST_F(Pass, AFailedElementIsRemovedAndAnUnreadableOneDeletedQuietly)
{
    // A clip failure other than an interruption: the element goes, the pass
    // runs on and reports 9990.
    bhSetCandidateClip(failingClip);
    fill({Group{1, 0, 2, {sq({0, 0, 1, 1, 0}), sq({0.5, 0, 1.5, 1, 1}), sq({5, 5, 6, 6, 0})}}});
    EXPECT_EQ(bhin0(0), 9990);
    EXPECT_EQ(record(0)[0], 0);
    EXPECT_NEAR(area(1), 1.0, 1e-9);
    EXPECT_NEAR(area(2), 1.0, 1e-9);
    bhSetCandidateClip(nullptr);

    // 21 nested sets (the store refuses such nesting, so a flat figure of
    // the same length takes the nested words in place): the reader refuses
    // the figure, which is deleted with its owner without failing the pass.
    const Words face = sq({0, 0, 1, 1, 0});
    Words nested = face;
    for (int i = 0; i < 21; ++i) {
        Words outer{kv::db::makeHeader(kv::db::EC::Set, static_cast<int32_t>(nested.size()))};
        outer.insert(outer.end(), nested.begin(), nested.end());
        nested.swap(outer);
    }
    Words flat(21, kv::db::makeHeader(kv::db::EC::Set, 0));
    flat.insert(flat.end(), face.begin(), face.end());
    fill({Group{1, 0, 2, {flat, sq({5, 5, 6, 6, 0})}}});
    ASSERT_EQ(a7PutStreamWords(owners_[0].figure, nested.data(), static_cast<int32_t>(nested.size()), 0), 0);
    EXPECT_EQ(bhin0(0), 0);
    EXPECT_EQ(record(0)[0], 0);
    EXPECT_NEAR(area(1), 1.0, 1e-9);

    // A figure id naming a record that is no figure: the same.
    fill({Group{1, 0, 2, {sq({0, 0, 1, 1, 0}), sq({5, 5, 6, 6, 0})}}});
    int32_t rubbish = 0;
    ASSERT_EQ(m_a4cek(&rubbish), 0);
    record(0)[0] = rubbish;
    m_a4l(owners_[0].owner, 5, rubbish, 0);
    EXPECT_EQ(bhin0(0), 0);
    EXPECT_EQ(record(0)[0], 0);
    EXPECT_NEAR(area(1), 1.0, 1e-9);
}

TEST_F(Pass, ModeOneStoresABoxChildPerOwner)
{
    fill({Group{1, 0, 2, {sq({0, 0, 1, 1, 0}), sq({0.5, 0, 1.5, 1, 1})}}});
    EXPECT_EQ(bhin0(1), 0);
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<int32_t> boxes = children(owners_[i].owner, 13);
        ASSERT_EQ(boxes.size(), 1u);
        const Words seg = read(boxes[0]);
        ASSERT_EQ(seg.size(), 5u);
        EXPECT_EQ(code(seg.data()), 10005);
        // The element's box widened by eps.
        const double x0 = i == 0 ? 0 : 0.5, x1 = i == 0 ? 1 : 1.5;
        EXPECT_NEAR(seg[1], x0 - 0.001, 1e-6);
        EXPECT_NEAR(seg[2], -0.001, 1e-6);
        EXPECT_NEAR(seg[3], x1 + 0.001, 1e-6);
        EXPECT_NEAR(seg[4], 1.001, 1e-6);
    }
}

int32_t progressCalls = 0;
int32_t stopAtFourth(int32_t) { return ++progressCalls >= 4 ? 1 : 0; }

TEST_F(Pass, AnInterruptionPutsEverySavedSettingBack)
{
    b4RelFlagSet(3, 8, 2);
    m_a6z7es(0.001);
    a7SetSkipCheck(1);
    agSetIntOption(16, 3);
    aeSetGroupOutput(0);
    bzProgressOn = 1;
    progressCalls = 0;
    bhSetProgressStep(stopAtFourth);
    fill({Group{1, 0, 2, {sq({0, 0, 1, 1, 0}), sq({0.5, 0, 1.5, 1, 1}), sq({3, 0, 4, 1, 0})}}});
    EXPECT_EQ(bhin0(0), 9999);
    int32_t follow = 0, skip = 0, option = 0;
    double eps = 0;
    b4RelFlagGet(3, 8, &follow);
    a7GetSkipCheck(&skip);
    agGetIntOption(16, &option);
    m_a6z7eg(&eps);
    EXPECT_EQ(follow, 2);
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(option, 3);
    EXPECT_EQ(aeGetGroupOutput(), 0);
    EXPECT_DOUBLE_EQ(eps, 0.001);
}

TEST_F(Pass, AFigureAlready2DStaysAndTheOthersStillTakeTheirNewFigures)
{
    SB flat;
    flat.element(10005, {SB::real(0), SB::real(0), SB::real(1), SB::real(1)});
    fill({Group{1, 0, 2, {sq({0, 0, 1, 1, 0}), words(flat), sq({2, 0, 3, 1, 0}), sq({4, 0, 5, 1, 0})}}});
    const int32_t flatFigure = owners_[1].figure;
    EXPECT_EQ(bhin0(0), 0);
    for (size_t i : {0u, 2u, 3u}) EXPECT_NEAR(area(i), 1.0, 1e-9);
    EXPECT_EQ(record(1)[0], flatFigure);
    EXPECT_EQ(children(owners_[1].owner, 5), std::vector<int32_t>{flatFigure});
}

// The brute-force reference: every square against every nearer square, on
// the grid cells of all the squares' edges.
double referenceArea(const std::vector<Square>& squares, size_t i)
{
    // Axis-aligned squares: the visible area is the square minus the union
    // of the nearer squares, counted on the grid of every square's edges.
    std::vector<double> xs, ys;
    for (const Square& s : squares) {
        xs.insert(xs.end(), {s.x0, s.x1});
        ys.insert(ys.end(), {s.y0, s.y1});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const Square& me = squares[i];
    double a = 0;
    for (size_t xi = 0; xi + 1 < xs.size(); ++xi) {
        const double cx = (xs[xi] + xs[xi + 1]) / 2;
        if (cx < me.x0 || cx > me.x1 || xs[xi + 1] - xs[xi] <= 0) continue;
        for (size_t yi = 0; yi + 1 < ys.size(); ++yi) {
            const double cy = (ys[yi] + ys[yi + 1]) / 2;
            if (cy < me.y0 || cy > me.y1) continue;
            bool hidden = false;
            for (size_t j = 0; j < squares.size() && !hidden; ++j) {
                const Square& o = squares[j];
                hidden = j != i && o.z > me.z && cx > o.x0 && cx < o.x1 && cy > o.y0 && cy < o.y1;
            }
            if (!hidden) a += (xs[xi + 1] - xs[xi]) * (ys[yi + 1] - ys[yi]);
        }
    }
    return a;
}

TEST_F(Pass, RandomSquaresKeepTheAreaABruteForceReferenceFinds)
{
    std::mt19937 rng(175);
    // Edges on a grid of 0.05: two edges are equal or farther apart than eps.
    std::uniform_int_distribution<int> pos(0, 400), side(20, 80), depth(-5000, 5000);
    std::vector<Square> squares;
    std::vector<Words> figures;
    for (int i = 0; i < 300; ++i) {
        const double x = 0.05 * pos(rng), y = 0.05 * pos(rng), s = 0.05 * side(rng);
        squares.push_back({x, y, x + s, y + s, 0.01 * depth(rng)});
        figures.push_back(sq(squares.back()));
    }
    fill({Group{1, 0, 2, figures}});
    const int32_t r = bhin0(0);
    ASSERT_TRUE(r == 0) << r;
    for (size_t i = 0; i < squares.size(); ++i) {
        const double want = referenceArea(squares, i);
        const double got = record(i)[0] == 0 ? 0.0 : area(i);
        EXPECT_NEAR(got, want, 1e-6) << i;
    }
}

// A 2D rectangle face 10026 (counter-clockwise).
Words rect2D(double x0, double y0, double x1, double y1)
{
    using kv::db::EC;
    return {kv::db::makeHeader(kv::db::to2DCode(EC::FaceNoNormal), 9),
            kv::db::makeHeader(kv::db::to2DCode(EC::ClosedPolyline), 8),
            x0,
            y0,
            x1,
            y0,
            x1,
            y1,
            x0,
            y1};
}

// The x-y extent of the first 10026 face of a stream.
bool rectOf(const double* s, int32_t n, double* r)
{
    for (int32_t p = 0; p < n; p += count(s + p) + 1) {
        if (code(s + p) != 10026) continue;
        const int32_t pts = (count(s + p) - 1) / 2;
        r[0] = r[1] = 1e30;
        r[2] = r[3] = -1e30;
        for (int32_t i = 0; i < pts; ++i) {
            r[0] = std::min(r[0], s[p + 2 + 2 * i]);
            r[1] = std::min(r[1], s[p + 3 + 2 * i]);
            r[2] = std::max(r[2], s[p + 2 + 2 * i]);
            r[3] = std::max(r[3], s[p + 3 + 2 * i]);
        }
        return true;
    }
    return false;
}

int32_t booleanCalls = 0;
int32_t booleanAnswer = 0;
// The difference of two rectangles, the cut spanning the first in y: the
// parts left and right of it; -10 when they miss each other.
int32_t rectDifference(int32_t type, const double* a, int32_t na, const double* b, int32_t nb, double* out,
                       int32_t capacity, int32_t* written)
{
    ++booleanCalls;
    *written = 0;
    if (booleanAnswer != 0) return booleanAnswer;
    double ra[4], rb[4];
    if (type != 2 || !rectOf(a, na, ra) || !rectOf(b, nb, rb)) return 5;
    if (rb[0] >= ra[2] || rb[2] <= ra[0]) return -10;
    Words w;
    if (rb[0] > ra[0]) w = rect2D(ra[0], ra[1], rb[0], ra[3]);
    if (rb[2] < ra[2]) {
        const Words right = rect2D(rb[2], ra[1], ra[2], ra[3]);
        w.insert(w.end(), right.begin(), right.end());
    }
    if (static_cast<int32_t>(w.size()) > capacity) return 1;
    std::copy(w.begin(), w.end(), out);
    *written = static_cast<int32_t>(w.size());
    return 0;
}

class Outlines : public Pass {
protected:
    void SetUp() override
    {
        Pass::SetUp();
        a8SetHiddenViewState(1, 1);
        BooleansApi t = kv::booleans::api();
        t.avBooleanOp = rectDifference;
        kv::lateTable<BooleansApi>().install(&t);
        booleanCalls = 0;
        booleanAnswer = 0;
    }
    // Segments (10005) of a stream, sets entered.
    static int32_t segments(const Words& w)
    {
        int32_t n = 0;
        for (size_t p = 0; p < w.size();) {
            const int32_t c = code(w.data() + p);
            if (c == 10035) {
                ++p;
                continue;
            }
            n += c == 10005;
            p += static_cast<size_t>(count(w.data() + p)) + 1;
        }
        return n;
    }
    // Gives the owner of element i an opening figure (relation 14).
    void opening(size_t i, const Words& figure)
    {
        Words copy = figure;
        int32_t id = 0, position = 0;
        ASSERT_EQ(a7WriteFigure(&id, copy.data(), static_cast<int32_t>(copy.size()), &position), 0);
        m_a4l(owners_[i].owner, 14, id, 0);
    }
};

TEST_F(Outlines, CoplanarNeighboursShareNoDrawnEdgeAndEachOwnerKeepsOneFigure)
{
    struct Case {
        std::vector<Square> squares;
        int32_t segments;
    };
    const Case cases[] = {
        {{{0, 0, 1, 1, 0}}, 4},
        {{{0, 0, 1, 1, 0}, {1, 0, 2, 1, 0}}, 6},
        {{{0, 0, 1, 1, 0}, {1, 0, 2, 1, 1}}, 8},  // not coplanar: both edges drawn
    };
    for (const Case& c : cases) {
        std::vector<Words> figures;
        for (const Square& q : c.squares) figures.push_back(sq(q));
        fill({Group{0, 1, 2, figures}});
        ASSERT_EQ(bhin0(0), 0);
        ASSERT_EQ(bhmh0(), 0);
        int32_t total = 0;
        for (size_t i = 0; i < c.squares.size(); ++i) {
            const std::vector<int32_t> kids = children(owners_[i].owner, 5);
            ASSERT_EQ(kids.size(), 1u);
            EXPECT_EQ(record(i)[0], kids[0]);
            total += segments(read(kids[0]));
        }
        EXPECT_EQ(total, c.segments) << c.squares.size();
    }
}

TEST_F(Outlines, AnOpeningTouchingAWallIsCutOutOfIt)
{
    // Group 1: the wall row; group 2: the door, its owner holding the opening.
    fill({Group{1, 0, 2, {rect2D(0, 0, 10, 1)}}, Group{1, 0, 2, {rect2D(4, -1, 6, 2)}}});
    bzRowTable().mark(1, true);
    opening(1, rect2D(4, -1, 6, 2));
    EXPECT_EQ(bhmh0(), 0);
    EXPECT_EQ(booleanCalls, 1);
    const Words wall = read(record(0)[0]);
    int32_t faces = 0;
    EXPECT_NEAR(faceArea(wall, &faces), 8.0, 1e-9);
    EXPECT_EQ(faces, 2);
    EXPECT_TRUE(children(owners_[0].owner, 8).empty());
    EXPECT_TRUE(children(owners_[1].owner, 7).empty());

    // A kept-3D wall: the opening is cut out of its face before the outline
    // is drawn, two rectangles of four segments each.
    fill({Group{1, 1, 2, {sq({0, 0, 10, 1, 0})}}, Group{1, 0, 2, {rect2D(4, -1, 6, 2)}}});
    opening(1, rect2D(4, -1, 6, 2));
    booleanCalls = 0;
    EXPECT_EQ(bhmh0(), 0);
    EXPECT_EQ(booleanCalls, 1);
    EXPECT_EQ(children(owners_[0].owner, 5).size(), 1u);
    EXPECT_EQ(segments(read(record(0)[0])), 8);

    // An opening away from the wall: nothing asked, nothing changed.
    fill({Group{1, 0, 2, {rect2D(0, 0, 10, 1)}}, Group{1, 0, 2, {rect2D(14, -1, 16, 2)}}});
    opening(1, rect2D(14, -1, 16, 2));
    booleanCalls = 0;
    EXPECT_EQ(bhmh0(), 0);
    EXPECT_EQ(booleanCalls, 0);
    EXPECT_NEAR(faceArea(read(record(0)[0])), 10.0, 1e-9);

    // A row that is not marked is left alone.
    bzRowTable().clear();
    fill({Group{1, 0, 2, {rect2D(0, 0, 10, 1)}}, Group{1, 0, 2, {rect2D(4, -1, 6, 2)}}});
    opening(1, rect2D(4, -1, 6, 2));
    EXPECT_EQ(bhmh0(), 0);
    EXPECT_EQ(booleanCalls, 0);
}

TEST_F(Outlines, TheBooleanEngineCutsTheOpeningOutOfTheWallInTwo)
{
    // The subsystem's own Boolean of regions in 2D form in place of the
    // stand-in: the difference separated into its two parts.
    BooleansApi t = kv::booleans::api();
    t.avBooleanOp = avBooleanOp;
    kv::lateTable<BooleansApi>().install(&t);
    fill({Group{1, 0, 2, {rect2D(0, 0, 10, 1)}}, Group{1, 0, 2, {rect2D(4, -1, 6, 2)}}});
    bzRowTable().mark(1, true);
    opening(1, rect2D(4, -1, 6, 2));
    EXPECT_EQ(bhmh0(), 0);
    int32_t faces = 0;
    EXPECT_NEAR(faceArea(read(record(0)[0]), &faces), 8.0, 1e-9);
    EXPECT_EQ(faces, 2);
    // An opening away from the wall leaves it whole.
    fill({Group{1, 0, 2, {rect2D(0, 0, 10, 1)}}, Group{1, 0, 2, {rect2D(20, -1, 22, 2)}}});
    opening(1, rect2D(20, -1, 22, 2));
    EXPECT_EQ(bhmh0(), 0);
    EXPECT_NEAR(faceArea(read(record(0)[0])), 10.0, 1e-9);
}

TEST_F(Outlines, ABooleanFailureTakesBackTheOutlinesMadeSoFar)
{
    fill({Group{0, 1, 2, {sq({20, 0, 21, 1, 0})}}, Group{1, 0, 2, {rect2D(0, 0, 10, 1)}},
          Group{1, 0, 2, {rect2D(4, -1, 6, 2)}}});
    bzRowTable().mark(2, true);
    opening(2, rect2D(4, -1, 6, 2));
    const int32_t first = record(0)[0];
    booleanAnswer = 7;
    EXPECT_EQ(bhmh0(), 7004);
    EXPECT_EQ(children(owners_[0].owner, 5), std::vector<int32_t>{first});
    EXPECT_EQ(record(0)[0], first);
    EXPECT_NEAR(faceArea(read(record(1)[0])), 10.0, 1e-9);
}

TEST(SegOut, WritesFiveWordsASegmentOrRefusesAShortBuffer)
{
    const double segs[8] = {0, 0, 1, 0, 1, 0, 1, 1};
    double out[10] = {};
    int32_t n = -1;
    EXPECT_EQ(bhSegOut(segs, 2, out, 9, &n), 1);
    EXPECT_EQ(bhSegOut(segs, 2, out, 10, &n), 0);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(code(out + 5), 10005);
    EXPECT_EQ(count(out + 5), 4);
    EXPECT_EQ(out[9], 1.0);
}

}  // namespace
