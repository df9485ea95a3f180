// Loop nesting, hole bridging, streams of loops with holes and loop tests.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/box.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"

namespace t_looptrace_nest_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Doubles = std::vector<double>;

class Nest : public WorkMemory {};

Doubles square(double x0, double y0, double x1, double y1, bool clockwise = false)
{
    if (clockwise) return {x0, y0, x0, y1, x1, y1, x1, y0};
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

double area(const Doubles& l, int32_t n = -1)
{
    double a = 0;
    m_a6par(l.data(), n < 0 ? static_cast<int32_t>(l.size() / 2) : n, &a);
    return a;
}

struct Table {
    std::vector<Doubles> loops;
    std::vector<const double*> addr;
    std::vector<int32_t> counts;
    Doubles areas, boxes;
    explicit Table(std::vector<Doubles> l) : loops(std::move(l))
    {
        for (auto& p : loops) {
            addr.push_back(p.data());
            counts.push_back(static_cast<int32_t>(p.size() / 2));
            areas.push_back(area(p));
            boxes.resize(boxes.size() + 4);
            m_a6lsq(p.data(), counts.back(), boxes.data() + boxes.size() - 4);
        }
    }
    int32_t n() const { return static_cast<int32_t>(loops.size()); }
};

TEST_F(Nest, HolesFindTheirSmallestOuterLoop)
{
    struct Case {
        const char* name;
        std::vector<Doubles> loops;
        std::vector<int32_t> parents;
    };
    const Case cases[] = {
        {"hole in two nested outers",
         {square(0, 0, 10, 10), square(1, 1, 9, 9), square(4, 4, 5, 5, true)},
         {-1, -1, 1}},
        {"equal outers: the lower index", {square(0, 0, 10, 10), square(0, 0, 10, 10), square(4, 4, 5, 5, true)}, {-1, -1, 0}},
        {"hole outside", {square(0, 0, 1, 1), square(4, 4, 5, 5, true)}, {-1, -1}},
        // Every midpoint of the hole's edges lies on the outer boundary.
        {"hole on the boundary", {square(0, 0, 10, 10), square(0, 0, 10, 10, true)}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(c.loops);
        std::vector<int32_t> parents(t.n(), 99);
        m_a6llRelation(t.addr.data(), t.counts.data(), t.n(), t.areas.data(), t.boxes.data(),
                       parents.data());
        EXPECT_EQ(parents, c.parents);
    }
}

// More loops than the plain scan takes: the parents come through a grid,
// whose flags live on the byte stack and are given back, so that repeated
// calls cannot use it up.
TEST_F(Nest, ManyLoopsThroughTheGridGiveBackTheirWorkMemory)
{
    std::vector<Doubles> loops;
    std::vector<int32_t> expected;
    for (int k = 0; k < 20; ++k) {
        loops.push_back(square(3 * k, 0, 3 * k + 2, 2));
        loops.push_back(square(3 * k + 0.5, 0.5, 3 * k + 1.5, 1.5, true));
        expected.insert(expected.end(), {-1, 2 * k});
    }
    Table t(loops);
    std::vector<int32_t> parents(t.n(), 99);
    m_a6llRelation(t.addr.data(), t.counts.data(), t.n(), t.areas.data(), t.boxes.data(),
                   parents.data());
    EXPECT_EQ(parents, expected);
    m_adobnc("check");
    char* all = nullptr;
    EXPECT_EQ(m_adgwbc(3'145'728 - 1, &all), 0) << "bytes were left taken";
    m_adcbnc("check");
}

TEST_F(Nest, NestingTreeWithDepths)
{
    // Any orientation: the areas passed are positive.
    Table t({square(2, 2, 8, 8, true), square(0, 0, 10, 10), square(4, 4, 6, 6), square(20, 0, 21, 1)});
    for (auto& a : t.areas) a = a < 0 ? -a : a;
    std::vector<int32_t> parents(4), depths(4);
    EXPECT_EQ(m_a6llRelation2(t.addr.data(), t.counts.data(), 4, t.areas.data(), t.boxes.data(),
                              parents.data(), depths.data()),
              4);
    EXPECT_EQ(parents, (std::vector<int32_t>{1, -1, 0, -1}));
    EXPECT_EQ(depths, (std::vector<int32_t>{2, 1, 3, 1}));
}

TEST_F(Nest, BridgeChosenFromTheHolesLeftmostPoint)
{
    const Doubles outer = square(0, 0, 10, 10);
    const Doubles hole = square(4, 4, 6, 6, true);  // (4,4) (4,6) (6,6) (6,4)
    Doubles out(40);
    int32_t count = 0;
    ASSERT_EQ(m_a6llinxEx(outer.data(), 4, hole.data(), 4, out.data(), 10, &count), 0);
    ASSERT_EQ(count, 10);
    // Up edge (10,10)-(0,10), down edge (0,0)-(10,0); C = DL = (0,0).
    const Doubles expected = {0, 0, 4, 4, 4, 6, 6, 6, 6, 4, 4, 4, 0, 0, 10, 0, 10, 10, 0, 10};
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 20), expected);
    EXPECT_NEAR(area(out, count), 100 - 4, 1e-12);
    // One point short.
    azerr = 0;
    EXPECT_EQ(m_a6llinxEx(outer.data(), 4, hole.data(), 4, out.data(), 9, &count), 1);
    EXPECT_EQ(azerr, 1);
    // Closing copies are dropped before the count test.
    Doubles closedOuter = outer;
    closedOuter.insert(closedOuter.end(), {0, 0});
    EXPECT_EQ(m_a6llinxEx(closedOuter.data(), 5, hole.data(), 4, out.data(), 10, &count), 0);
    EXPECT_EQ(m_a6llin(outer.data(), 4, hole.data(), 4, out.data(), 10, &count), 0);
}

TEST_F(Nest, NoBridgeWritesNothing)
{
    const Doubles outer = square(0, 0, 10, 10);
    const Doubles away = square(20, 4, 22, 6, true);
    Doubles out(40, 7.0);
    int32_t count = -5;
    azerr = 0;
    EXPECT_EQ(m_a6llinxEx(outer.data(), 4, away.data(), 4, out.data(), 40, &count), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(out, Doubles(40, 7.0));
}

TEST_F(Nest, BridgeAvoidsOuterPointsInTheWay)
{
    // An outer loop with a notch reaching in towards the hole: the vertical
    // line through H meets the notch's bottom, and the bridge must go to a
    // point that sees H, the notch corner (3,5).
    const Doubles outer = {0, 0, 10, 0, 10, 10, 0, 10, 0, 6, 3, 5, 0, 4};
    const Doubles hole = square(5, 4, 6, 6, true);
    Doubles out(40);
    int32_t count = 0;
    ASSERT_EQ(m_a6llinxEx(outer.data(), 7, hole.data(), 4, out.data(), 20, &count), 0);
    EXPECT_EQ(count, 13);
    // Outer points up to C = (3,5) come first.
    EXPECT_EQ(Doubles(out.begin() + 10, out.begin() + 12), (Doubles{3, 5}));
    EXPECT_NEAR(area(out, count), area(outer) + area(hole), 1e-12);
}

TEST_F(Nest, BridgeAtGivenPoints)
{
    const Doubles outer = square(0, 0, 10, 10);
    const Doubles hole = square(4, 4, 6, 6, true);
    Doubles out(40);
    int32_t count = 0;
    // C = outer point 1 (10,0), H = hole point 3 (6,4).
    ASSERT_EQ(m_a6llinx(outer.data(), 4, 2, hole.data(), 4, 6, out.data(), 10, &count), 0);
    const Doubles expected = {0, 0, 10, 0, 6, 4, 4, 4, 4, 6, 6, 6, 6, 4, 10, 0, 10, 10, 0, 10};
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 20), expected);
    EXPECT_EQ(m_a6llinx(outer.data(), 4, 2, hole.data(), 4, 6, out.data(), 9, &count), 1);
}

uint64_t head(int32_t count) { return 10008u | (static_cast<uint64_t>(count) << 32); }

std::vector<uint64_t> stream(const std::vector<Doubles>& loops)
{
    std::vector<uint64_t> s;
    for (const auto& l : loops) {
        s.push_back(head(static_cast<int32_t>(l.size())));
        for (double v : l) {
            uint64_t w;
            std::memcpy(&w, &v, 8);
            s.push_back(w);
        }
    }
    return s;
}

std::vector<Doubles> records(const uint64_t* s, int32_t words)
{
    std::vector<Doubles> out;
    for (int32_t w = 0; w < words;) {
        const int32_t c = static_cast<int32_t>(s[w] >> 32);
        Doubles d(c);
        std::memcpy(d.data(), s + w + 1, sizeof(double) * c);
        out.push_back(d);
        w += 1 + c;
    }
    return out;
}

TEST_F(Nest, StreamOfLoopsWithHoles)
{
    struct Case {
        const char* name;
        std::vector<Doubles> in;
        std::vector<double> areas;  // of the output records, in order
        std::vector<size_t> points;
    };
    const Case cases[] = {
        {"no hole: copied", {square(0, 0, 1, 1), square(5, 5, 6, 6)}, {1, 1}, {4, 4}},
        {"square with a hole", {square(0, 0, 10, 10), square(4, 4, 6, 6, true)}, {96}, {10}},
        // Two outer loops come back in reverse order; the stray hole goes.
        {"two outers and a stray hole",
         {square(0, 0, 10, 10), square(2, 2, 3, 3, true), square(20, 0, 22, 2),
          square(30, 0, 31, 1, true)},
         {4, 99},
         {4, 10}},
        {"two holes", {square(0, 0, 10, 10), square(1, 1, 2, 2, true), square(5, 5, 6, 6, true)}, {98}, {16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = stream(c.in);
        for (bool inPlace : {false, true}) {
            std::vector<uint64_t> out(200);
            if (inPlace) std::copy(in.begin(), in.end(), out.begin());
            int32_t words = -1;
            ASSERT_EQ(m_a6llsx(inPlace ? out.data() : in.data(), static_cast<int32_t>(in.size()),
                               out.data(), 200, &words),
                      0);
            const auto recs = records(out.data(), words);
            ASSERT_EQ(recs.size(), c.areas.size());
            for (size_t k = 0; k < recs.size(); ++k) {
                EXPECT_NEAR(area(recs[k]), c.areas[k], 1e-12);
                EXPECT_EQ(recs[k].size() / 2, c.points[k]);
            }
        }
    }
    // The copy-through path checks its capacity too.
    const auto in = stream({square(0, 0, 1, 1), square(5, 5, 6, 6)});
    std::vector<uint64_t> out(200);
    int32_t words = -1;
    EXPECT_EQ(m_a6llsx(in.data(), 18, out.data(), 17, &words), 1);
    const auto holed = stream({square(0, 0, 10, 10), square(4, 4, 6, 6, true)});
    EXPECT_EQ(m_a6llsx(holed.data(), 18, out.data(), 20, &words), 1);
}

// The holes of one outer loop bridged one at a time through m_a6llinxEx,
// in m_a6llsx's order: the hole whose box has the least x (then y) first,
// of equal ones the one listed last, the last listed taking the place of
// the one taken; the holes are listed from the last record to the first.
int32_t bridgedOneByOne(const Doubles& outer, const std::vector<Doubles>& holes, Doubles* merged)
{
    std::vector<int32_t> left;
    std::vector<Doubles> boxes;
    for (int32_t k = static_cast<int32_t>(holes.size()) - 1; k >= 0; --k) left.push_back(k);
    for (const auto& h : holes) {
        boxes.emplace_back(4);
        m_a6lsq(h.data(), static_cast<int32_t>(h.size() / 2), boxes.back().data());
    }
    Doubles current = outer;
    while (!left.empty()) {
        size_t best = left.size() - 1;
        for (size_t k = left.size(); k-- > 0;) {
            const Doubles& bk = boxes[left[k]];
            const Doubles& bb = boxes[left[best]];
            if (bk[0] < bb[0] || (bk[0] == bb[0] && bk[1] < bb[1])) best = k;
        }
        const Doubles& hole = holes[left[best]];
        left[best] = left.back();
        left.pop_back();
        Doubles out(current.size() + hole.size() + 8);
        int32_t count = 0;
        const int32_t s = m_a6llinxEx(current.data(), static_cast<int32_t>(current.size() / 2),
                                      hole.data(), static_cast<int32_t>(hole.size() / 2), out.data(),
                                      static_cast<int32_t>(out.size() / 2), &count);
        if (s != 0) return s;
        out.resize(2 * static_cast<size_t>(count));
        current = out;
    }
    *merged = current;
    return 0;
}

// Many holes go in through an index of the merged outline; the loop must be
// the one that bridging them one by one gives, point for point. Integer
// corners put many holes' leftmost points on the vertical lines of corners
// and bridges (equal crossings, taken in outline order) and on corners of
// the outline and of holes bridged before (touching), and a row of holes
// each touching the one before runs the index's order labels out.
TEST_F(Nest, ManyHolesBridgeAsOneAtATime)
{
    std::vector<std::pair<Doubles, std::vector<Doubles>>> cases;
    std::mt19937 rng(17);
    for (int round = 0; round < 12; ++round) {
        const int cells = 3 + round % 6;
        const double w = 4.0 * cells + 2;
        Doubles outer = {0, 0, w, 0, w, w, 0, w};
        std::vector<Doubles> holes;
        std::uniform_int_distribution<int> corner(0, 4), corners(3, 5);
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                // Distinct lattice points of the cell around their mean,
                // clockwise; cells that give no area stay empty.
                std::vector<std::pair<double, double>> pts;
                for (int n = corners(rng); static_cast<int>(pts.size()) < n;) {
                    const std::pair<double, double> p{4.0 * i + 1 + corner(rng), 4.0 * j + 1 + corner(rng)};
                    if (std::find(pts.begin(), pts.end(), p) == pts.end()) pts.push_back(p);
                }
                double mx = 0, my = 0;
                for (const auto& p : pts) mx += p.first / pts.size(), my += p.second / pts.size();
                std::sort(pts.begin(), pts.end(), [&](const auto& a, const auto& b) {
                    return std::atan2(a.second - my, a.first - mx) > std::atan2(b.second - my, b.first - mx);
                });
                Doubles h;
                for (const auto& p : pts) h.insert(h.end(), {p.first, p.second});
                if (area(h) < -0.4) holes.push_back(h);
            }
        cases.emplace_back(outer, holes);
    }
    Doubles row = {-1, -1, 161, -1, 161, 2, -1, 2};
    std::vector<Doubles> touching;
    for (int i = 0; i < 80; ++i) touching.push_back({2.0 * i, 0, 2.0 * i + 1, 1, 2.0 * i + 2, 0});
    cases.emplace_back(row, touching);

    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const auto& [outer, holes] = cases[c];
        std::vector<Doubles> loops = {outer};
        loops.insert(loops.end(), holes.begin(), holes.end());
        const auto in = stream(loops);
        std::vector<uint64_t> out(in.size() + 3 * loops.size() + 8);
        int32_t words = -1;
        Doubles expected;
        const int32_t status = bridgedOneByOne(outer, holes, &expected);
        ASSERT_EQ(m_a6llsx(in.data(), static_cast<int32_t>(in.size()), out.data(),
                           static_cast<int32_t>(out.size()), &words),
                  status);
        if (status != 0) continue;
        const auto recs = records(out.data(), words);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0], expected);
    }
}

TEST_F(Nest, OneHoleInOneOuterLoop)
{
    struct Case {
        bool outerClockwise, holeClockwise;
        double area;
    };
    for (const Case c : {Case{false, true, 96}, Case{false, false, 96}, Case{true, false, -96}}) {
        const Doubles outer = square(0, 0, 10, 10, c.outerClockwise);
        const Doubles hole = square(4, 4, 6, 6, c.holeClockwise);
        Doubles out(40);
        int32_t counts[2], loops = 0;
        ASSERT_EQ(m_a6llss(outer.data(), 4, hole.data(), 4, out.data(), 40, counts, 2, &loops), 0);
        ASSERT_EQ(loops, 1);
        EXPECT_EQ(counts[0], 10);
        EXPECT_NEAR(area(out, 10), c.area, 1e-12);
        EXPECT_EQ(m_a6llss(outer.data(), 4, hole.data(), 4, out.data(), 19, counts, 2, &loops), 1);
    }
}

TEST_F(Nest, CongruentLoops)
{
    struct Case {
        const char* name;
        Doubles b;
        int32_t result;
    };
    const Doubles a = {0, 0, 2, 0, 2, 1, 0, 1};
    const Case cases[] = {
        {"moved and turned a quarter, other start", {5, 5, 5, 7, 4, 7, 4, 5}, 0},
        {"extra point on a side", {0, 0, 1, 0, 2, 0, 2, 1, 0, 1}, 0},
        {"closing copy", {0, 0, 2, 0, 2, 1, 0, 1, 0, 0}, 0},
        {"mirror image", {0, 0, 0, 1, 2, 1, 2, 0}, 1},
        {"same area, other shape", {0, 0, 1, 0, 1, 2, 0, 2}, 0},  // a quarter turn of a
        {"other area", {0, 0, 3, 0, 3, 1, 0, 1}, 1},
        {"a different quadrilateral", {0, 0, 2, 0, 2.5, 1, 0.5, 1}, 1},
    };
    for (const auto& c : cases) {
        int32_t r = -1;
        EXPECT_EQ(m_a6llcn(a.data(), 4, c.b.data(), static_cast<int32_t>(c.b.size() / 2), &r), 0);
        EXPECT_EQ(r, c.result) << c.name;
    }
}

TEST_F(Nest, LineInsideBothLoops)
{
    const Doubles a = square(0, 0, 10, 10), b = square(5, 0, 15, 10);
    Doubles boxA(4), boxB(4);
    m_a6lsq(a.data(), 4, boxA.data());
    m_a6lsq(b.data(), 4, boxB.data());
    Doubles out(8);
    int32_t w = -1;
    const Doubles line = {-5, 5, 20, 5};
    ASSERT_EQ(m_a6llrs(a.data(), 4, boxA.data(), b.data(), 4, boxB.data(), line.data(), out.data(),
                       8, &w),
              0);
    ASSERT_EQ(w, 4);
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 4), (Doubles{5, 5, 10, 5}));
    // A line touching a corner of one loop only: nothing.
    const Doubles touch = {9, 11, 11, 9};
    ASSERT_EQ(m_a6llrs(a.data(), 4, boxA.data(), b.data(), 4, boxB.data(), touch.data(), out.data(),
                       8, &w),
              0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(m_a6llrs(a.data(), 4, boxA.data(), b.data(), 4, boxB.data(), line.data(), out.data(),
                       3, &w),
              1);
}

TEST_F(Nest, LoopsOfAFigureEight)
{
    // Closed figure eight: two lobes crossing at (1,1).
    const Doubles eight = {0, 0, 2, 2, 2, 0, 0, 2, 0, 0};
    Doubles out(100);
    int32_t counts[10], loops = 0, total = 0;
    ASSERT_EQ(m_a6lglp(eight.data(), 5, 0, out.data(), counts, &loops, 50, 10, &total), 0);
    EXPECT_EQ(loops, 2);
    for (int k = 0; k < loops; ++k) EXPECT_EQ(counts[k], 4);
    ASSERT_EQ(m_a6lglp(eight.data(), 5, -1, out.data(), counts, &loops, 50, 10, &total), 0);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(counts[0], 7);
    EXPECT_EQ(m_a6lglp(eight.data(), 5, 0, out.data(), counts, &loops, 50, 1, &total), 1);
}

TEST_F(Nest, NormalThroughThreePoints)
{
    struct Case {
        Doubles p;
        int32_t status;
        Doubles normal;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, {0, 0, 1}},
        {{0, 0, 0, 0, 1, 0, 1, 0, 0}, 0, {0, 0, 1}},  // clockwise seen from above: turned up
        {{0, 0, 0, 1, 0, 0, 1, 0, 1}, 1, {}},         // vertical plane
        {{0, 0, 0, 1, 0, 0}, 1, {}},
    };
    for (const auto& c : cases) {
        double n[3] = {9, 9, 9};
        EXPECT_EQ(m_a6lgvz(c.p.data(), static_cast<int32_t>(c.p.size() / 3), n), c.status);
        if (c.status == 0) {
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(n[k], c.normal[k]);
        }
    }
}

TEST_F(Nest, NoWorkMemory)
{
    const auto in = stream({square(0, 0, 10, 10), square(4, 4, 6, 6, true)});
    std::vector<uint64_t> out(200);
    int32_t words = 0;
    ExhaustedWords hold;
    EXPECT_EQ(m_a6llsx(in.data(), 18, out.data(), 200, &words), 10);
}

}  // namespace

}  // namespace t_looptrace_nest_test
