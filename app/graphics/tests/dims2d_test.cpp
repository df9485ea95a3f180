// 2D dimensions: the linear, angle, diameter and radius generators, their
// value texts, brackets, groups and box modes, what sets them apart from
// the 3D forms, and the refresh of their measured values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace dims2d_test {

using Words = std::vector<double>;
using kv::db::highInt;
using kv::db::intPair;
using kv::db::lowInt;
using kv::db::makeHeader;

int32_t code(const double* w) { return kv::db::headerCode16(w); }
int32_t count(const double* w) { return kv::db::headerCount(w); }

// (offset, code) of each element of a stream.
std::vector<std::pair<int32_t, int32_t>> elements(const double* s, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t p = 0; p < n; p += count(s + p) + 1) out.push_back({p, code(s + p)});
    return out;
}
int32_t countOf(const double* s, int32_t n, int32_t c)
{
    int32_t k = 0;
    for (auto [p, cc] : elements(s, n)) k += cc == c ? 1 : 0;
    return k;
}

constexpr int32_t kAttr = 4;
constexpr int32_t F = kAttr + 2;  // the frame's origin word

// Record head: the nested attribute record (flags byte) and the frame.
Words head(uint8_t flags = 2)
{
    Words e{0, makeHeader(10046, kAttr)};
    Words attrs(kAttr, 0.0);
    std::memcpy(attrs.data(), &flags, 1);
    e.insert(e.end(), attrs.begin(), attrs.end());
    e.insert(e.end(), {0, 0, 1, 0, 0, 1});
    return e;
}

void putMarker(Words& e, ArrowMarker m, int32_t decimals)
{
    double words[2] = {0, 0};
    std::memcpy(words, &m, sizeof m);
    std::memcpy(reinterpret_cast<char*>(words) + 12, &decimals, 4);
    e.push_back(words[0]);
    e.push_back(words[1]);
}

struct Pt {
    double x, y, extension;
    int32_t valueMode = 0, positionMode = 0;
    double stored = 0, tx = 0, ty = 0;
};

// A 10140 along X from O = 0 with extension lines along Y.
Words linear(const std::vector<Pt>& pts, ArrowMarker m, double H = 2, double T = 3, uint8_t flags = 2,
             double wx = 0, double wy = 1)
{
    Words e = head(flags);
    e.push_back(H);
    e.push_back(T);
    putMarker(e, m, 0);
    e.insert(e.end(), {0, 0, 1, 0, wx, wy});
    for (const Pt& p : pts)
        e.insert(e.end(), {p.x, p.y, p.extension, intPair(p.valueMode, p.positionMode), p.stored, p.tx, p.ty});
    e[0] = makeHeader(10140, static_cast<int32_t>(e.size() - 1));
    return e;
}

// A 10141 with legs (0,0)->(1,0) and (0,0)->(0,1), R 10.
Words angle(double sx, double sy, int32_t mode, ArrowMarker m, int32_t f1 = 1, int32_t f2 = 1, double legY = 1)
{
    Words e = head();
    e.push_back(10);
    e.push_back(3);
    putMarker(e, m, 0);
    e.insert(e.end(), {sx, sy, intPair(f1, f2)});
    e.insert(e.end(), {makeHeader(10005, 4), 0, 0, 1, 0});
    // legY 0: the second leg parallel to the first.
    if (legY == 0)
        e.insert(e.end(), {makeHeader(10005, 4), 0, 1, 1, 1});
    else
        e.insert(e.end(), {makeHeader(10005, 4), 0, 0, 0, legY});
    e.insert(e.end(), {intPair(mode, 1), 0});
    e[0] = makeHeader(10141, static_cast<int32_t>(e.size() - 1));
    return e;
}

// A 10142 or 10143 of a circle (or an arc) of radius r about the origin, D = (1, 0).
Words circle(int32_t c, double r, int32_t mode, ArrowMarker m, bool arc = false, double stored = 0)
{
    Words e = head();
    e.push_back(3);
    putMarker(e, m, 0);
    e.insert(e.end(), {1, 0});
    if (arc)
        e.insert(e.end(), {makeHeader(10011, 8), std::fabs(r), 0, 0, std::fabs(r), 0, 0, r, 0.3});
    else
        e.insert(e.end(), {makeHeader(10010, 6), r, 0, 0, 0, r, 0.3});
    e.insert(e.end(), {intPair(mode, 0), stored});
    e[0] = makeHeader(c, static_cast<int32_t>(e.size() - 1));
    return e;
}

std::string textOf(const double* el)
{
    const double* word = el + count(el + 1) + 2 + 6;
    return std::string(reinterpret_cast<const char*>(word + 1), static_cast<size_t>(highInt(word)));
}

class Dims2d : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agSetIntOption(16, 1);
        agSetIntOption(8, 2);
        agSetRealOption(111, 1.0);
        out.assign(4000, -7);
    }
    int32_t lin(const Words& e) { return agDimLinear2d(e.data(), static_cast<int32_t>(e.size()), out.data(), 4000, &w); }
    int32_t ang(const Words& e) { return agfhsa(e.data(), static_cast<int32_t>(e.size()), out.data(), 4000, &w); }
    int32_t circ(const Words& e) { return agDimCircle2d(e.data(), out.data(), 4000, &w); }
    Words at(int32_t p, int32_t n) const { return Words(out.begin() + p, out.begin() + p + n); }
    Words out;
    int32_t w = 0;
};

const ArrowMarker kNone{0, 0, 0, 0};

TEST_F(Dims2d, ValueTextsTakeTheDittoMarkAndTheTemplate)
{
    // Mode 3 with UTF-16 text: the text word (0, 2) and U+3003.
    ASSERT_EQ(lin(linear({{0, 0, 1, 3}, {10, 0, 1}}, kNone, 2, 3, 8)), 0);
    ASSERT_EQ(code(out.data()), 10047);
    const double* word = out.data() + kAttr + 2 + 6;
    EXPECT_EQ(lowInt(word), 0);
    EXPECT_EQ(highInt(word), 2);
    char16_t c = 0;
    std::memcpy(&c, word + 1, 2);
    EXPECT_EQ(c, u'\u3003');
    EXPECT_EQ(count(out.data()), kAttr + 1 + 1 + 7);
    // An attribute record that leaves no room for the text in the work area: 1.
    Words big = linear({{0, 0, 1, 1}, {10, 0, 1}}, kNone);
    big.insert(big.begin() + 2, 118, 0.0);
    big[1] = makeHeader(10046, kAttr + 118);
    big[0] = makeHeader(10140, static_cast<int32_t>(big.size() - 1));
    EXPECT_EQ(lin(big), 1);
    EXPECT_EQ(w, 0);
}

TEST_F(Dims2d, BracketsGroupsAndBoxModes)
{
    const std::vector<Pt> two{{0, 0, 1, 1}, {10, 0, 1}};
    // A text width in force, no colour: with a TrueType text no bracket.
    const double width[2] = {makeHeader(76, 1), 0};
    std::copy(width, width + 2, AgDimAttributes.width[1]);
    agOptions.value300 = 0.5f;
    ASSERT_EQ(lin(linear(two, kNone, 2, 3, 0)), 0);
    EXPECT_EQ(code(out.data()), 10047);
    // Stroke font: a push with the width record only, a pull restoring the current width.
    ASSERT_EQ(lin(linear(two, kNone)), 0);
    auto els = elements(out.data(), w);
    ASSERT_GE(els.size(), 4u);
    EXPECT_EQ(els[0].second, 137);
    EXPECT_EQ(out[1], intPair(2, 0));
    EXPECT_EQ(out[2], width[0]);
    EXPECT_EQ(els[1].second, 76);  // inside the push
    EXPECT_EQ(els[2].second, 10047);
    EXPECT_EQ(els[3].second, 138);
    const int32_t pull = els[3].first;
    EXPECT_EQ(out[pull + 1], intPair(2, 0));
    float restored = 0;
    std::memcpy(&restored, &out[pull + 3], 4);
    EXPECT_EQ(restored, 0.5f);
    // Option 35: colours dropped; only the width's bracket stays.
    const double colour[3] = {makeHeader(74, 2), intPair(1, 2), 0};
    std::copy(colour, colour + 3, AgDimAttributes.colour[0]);
    agSetIntOption(35, 1);
    ASSERT_EQ(lin(linear(two, kNone)), 0);
    EXPECT_EQ(countOf(out.data(), w, 137), 1);
    EXPECT_EQ(countOf(out.data(), w, 74), 0);
    agSetIntOption(35, 0);
    AgDimAttributes.colour[0][0] = 0;
    AgDimAttributes.width[1][0] = 0;
    // Group mode: 10068 over everything, naming the element's code.
    AgDimGroupMode = 1;
    const std::vector<std::pair<int32_t, Words>> kinds{
        {10140, linear(two, kNone)}, {10141, angle(5, 5, 1, kNone)},
        {10142, circle(10142, 5, 1, kNone)}, {10143, circle(10143, 5, 1, kNone)}};
    for (const auto& [c, e] : kinds) {
        const int32_t st = c == 10140 ? lin(e) : c == 10141 ? ang(e) : circ(e);
        ASSERT_EQ(st, 0) << c;
        EXPECT_EQ(code(out.data()), 10068);
        EXPECT_EQ(count(out.data()), w - 1);
        EXPECT_EQ(lowInt(&out[1]), c);
    }
    AgDimGroupMode = 0;
    // Box mode 2: no brackets, nothing reported, the box widened.
    std::copy(colour, colour + 3, AgDimAttributes.colour[0]);
    agSetIntOption(12, 2);
    std::fill(AgRunningBox, AgRunningBox + 3, 1e300);
    std::fill(AgRunningBox + 3, AgRunningBox + 6, -1e300);
    for (const auto& [c, e] : kinds) {
        w = -1;
        const int32_t st = c == 10140 ? lin(e) : c == 10141 ? ang(e) : circ(e);
        ASSERT_EQ(st, 0) << c;
        EXPECT_EQ(w, 0) << c;
    }
    EXPECT_LE(AgRunningBox[0], 0);
    EXPECT_GE(AgRunningBox[3], 10);
    agSetIntOption(12, 0);
    AgDimAttributes.colour[0][0] = 0;
}

TEST_F(Dims2d, LinearChains)
{
    // Value at the feet's midpoint raised by T, the distance between the feet.
    ASSERT_EQ(lin(linear({{0, -10, 10, 1}, {1000, -10, 10}}, kNone)), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 4u);
    EXPECT_EQ(textOf(out.data()), "1,000");
    EXPECT_EQ(at(F, 2), (Words{500, 3}));
    // Extension lines from H past the line down to the point, then the line.
    EXPECT_EQ(at(els[1].first + 1, 4), (Words{0, 2, 0, -10}));
    EXPECT_EQ(at(els[3].first, 5), (Words{makeHeader(10005, 4), 0, 0, 1000, 0}));
    // All modes 0: no text part; H = 0 and e = 0: no extension line.
    ASSERT_EQ(lin(linear({{0, 0, 0}, {10, 0, 0}}, kNone, 0)), 0);
    EXPECT_EQ(at(0, 5), (Words{makeHeader(10005, 4), 0, 0, 10, 0}));
    EXPECT_EQ(w, 5);
    // Against V: still cut inward by the marker's length at both ends.
    ASSERT_EQ(lin(linear({{1000, 0, 0}, {0, 0, 0}}, ArrowMarker{6, 0, 2, 1}, 0)), 0);
    EXPECT_EQ(at(1, 4), (Words{998, 0, 2, 0}));
    // Option 29: foot to foot, no terminators.
    agSetIntOption(29, 1);
    ASSERT_EQ(lin(linear({{1000, 0, 0}, {0, 0, 0}}, ArrowMarker{6, 0, 2, 1}, 0)), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(at(1, 4), (Words{1000, 0, 0, 0}));
    agSetIntOption(29, 0);
    // W along V: no feet, 9 and nothing.
    EXPECT_EQ(lin(linear({{0, 0, 1, 1}, {10, 0, 1}}, kNone, 2, 3, 2, 1, 0)), 9);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(azerr, 9);
}

TEST_F(Dims2d, LinearTerminatorKinds)
{
    const std::vector<Pt> three{{0, 0, 0}, {10, 0, 0}, {30, 0, 0}};
    // A circle per foot.
    ASSERT_EQ(lin(linear(three, ArrowMarker{8, 0, 1, 1}, 0)), 0);
    EXPECT_EQ(countOf(out.data(), w, 10010), 3);
    // Single barbs in pairs: kind 3 at each first foot, kind 2 at each second,
    // as the mark routine draws them.
    ASSERT_EQ(lin(linear(three, ArrowMarker{2, 0, 1, 1}, 0)), 0);
    Words expected;
    auto mark = [&](double tx, double rx, int16_t kind) {
        Words s(20);
        int32_t n = 0;
        const double tip[2] = {tx, 0}, ref[2] = {rx, 0};
        const ArrowMarker m{kind, 0, 1, 1};
        ASSERT_EQ(agArrowShape(tip, ref, &m, 1.0, s.data(), 20, &n), 0);
        expected.insert(expected.end(), s.begin(), s.begin() + n);
    };
    mark(0, 10, 3), mark(10, 0, 2), mark(10, 30, 3), mark(30, 10, 2);
    const int32_t lines = 2 * 5;
    EXPECT_EQ(at(lines, w - lines), expected);
}

// Rows of the form table: each difference between the 3D and 2D rules. A
// 3D linear dimension, tx standing for the point's z.
Words linear3(const std::vector<Pt>& pts, ArrowMarker m, double wx = 0, double wy = 1)
{
    Words e{0, makeHeader(46, kAttr)};
    Words attrs(kAttr, 0.0);
    const uint8_t flags = 2;
    std::memcpy(attrs.data(), &flags, 1);
    e.insert(e.end(), attrs.begin(), attrs.end());
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e.push_back(0);
    e.push_back(3);
    putMarker(e, m, 0);
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, wx, wy, 0});
    for (const Pt& p : pts)
        e.insert(e.end(), {p.x, p.y, p.tx, p.extension, intPair(p.valueMode, p.positionMode), p.stored, 0, 0, 0});
    e[0] = makeHeader(140, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(Dims2d, WhereTheFormsDiffer)
{
    // Value mode -1: a text in 2D, none in 3D.
    ASSERT_EQ(lin(linear({{0, 0, 0, -1, 0, 7}, {10, 0, 0}}, kNone, 0)), 0);
    EXPECT_EQ(countOf(out.data(), w, 10047), 1);
    ASSERT_EQ(agDimLinear(linear3({{0, 0, 0, -1, 0, 7}, {10, 0, 0}}, kNone).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(countOf(out.data(), w, 47), 0);
    // Kind 16 (box) is drawn in pairs in 2D: four on three points, three in 3D.
    const std::vector<Pt> three{{0, 0, 0}, {10, 0, 0}, {30, 0, 0}};
    ASSERT_EQ(lin(linear(three, ArrowMarker{16, 0, 1, 1}, 0)), 0);
    EXPECT_EQ(countOf(out.data(), w, 10008), 4);
    ASSERT_EQ(agDimLinear(linear3(three, ArrowMarker{16, 0, 1, 1}).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(countOf(out.data(), w, 8), 3);
    // A point whose extension misses the line: 9 in 2D, the previous foot in 3D.
    Pt skew{10, 0, 0};
    skew.tx = 5;
    ASSERT_EQ(agDimLinear(linear3({{0, 0, 0}, skew}, kNone).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(lin(linear({{0, 0, 0}, {10, 0, 0}}, kNone, 0, 3, 2, 1, 0)), 9);
    // A terminator that does not fit: left out in 2D, a failure in 3D.
    const Words e2 = circle(10143, 5, 0, ArrowMarker{8, 0, 1, 1});
    ASSERT_EQ(agDimCircle2d(e2.data(), out.data(), 6, &w), 0);
    EXPECT_EQ(w, 5);
}

TEST_F(Dims2d, AngleArcsAndTexts)
{
    // Side point inside the quarter: counter-clockwise from (10, 0) to (0, 10), 90°.
    ASSERT_EQ(ang(angle(5, 5, 1, kNone)), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(textOf(out.data()).substr(0, 2), "90");
    EXPECT_EQ(textOf(out.data()).size(), 4u);  // the degree sign's two bytes
    EXPECT_EQ(at(els[1].first, 8), (Words{makeHeader(10011, 8), 10, 0, 0, 10, 0, 0, 10}));
    // Opposite side point: clockwise through the third quadrant, 270°.
    ASSERT_EQ(ang(angle(-5, -5, 1, kNone)), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(textOf(out.data()).substr(0, 3), "270");
    EXPECT_EQ(out[els[1].first + 7], -10);
    // f1 = 0: the arc starts at (-10, 0).
    ASSERT_EQ(ang(angle(-5, 5, 1, kNone, 0)), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(at(els.back().first + 1, 2), (Words{-10, 0}));
    // Parallel legs: 9; 20 words: nothing; option 8 as found on both.
    agSetIntOption(8, 2);
    EXPECT_EQ(ang(angle(5, 5, 1, kNone, 1, 1, 0)), 9);
    int32_t o8 = 0;
    agGetIntOption(8, &o8);
    EXPECT_EQ(o8, 2);
    Words shortOne = angle(5, 5, 1, kNone);
    w = -1;
    EXPECT_EQ(agfhsa(shortOne.data(), 20, out.data(), 4000, &w), 0);
    EXPECT_EQ(w, 0);
    ASSERT_EQ(ang(angle(5, 5, 1, kNone)), 0);
    agGetIntOption(8, &o8);
    EXPECT_EQ(o8, 2);
    // Value mode 0: terminators and the arc only.
    ASSERT_EQ(ang(angle(5, 5, 0, ArrowMarker{8, 0, 1, 1})), 0);
    EXPECT_EQ(countOf(out.data(), w, 10047), 0);
    EXPECT_EQ(countOf(out.data(), w, 10010), 2);
}

TEST_F(Dims2d, AngleTerminators)
{
    const double pi = 3.14159265358979323846;
    // Filled triangle of size 2: apexes on the arc 2 along it; the arc keeps its ends.
    ASSERT_EQ(ang(angle(5, 5, 0, ArrowMarker{15, 0, 2, 1})), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const double* apex = out.data() + els[i].first + 4;
        EXPECT_NEAR(std::hypot(apex[0], apex[1]), 10, 1e-9);
        EXPECT_NEAR(std::atan2(apex[1], apex[0]), i == 0 ? 0.2 : pi / 2 - 0.2, 1e-9);
    }
    EXPECT_EQ(at(els[2].first + 1, 4), (Words{10, 0, 0, 10}));
    // Closed triangle: the arc's ends turned inward by the size.
    ASSERT_EQ(ang(angle(5, 5, 0, ArrowMarker{6, 0, 2, 1})), 0);
    els = elements(out.data(), w);
    const double* arc = out.data() + els.back().first;
    EXPECT_NEAR(arc[1], 10 * std::cos(0.2), 1e-9);
    EXPECT_NEAR(arc[2], 10 * std::sin(0.2), 1e-9);
    EXPECT_NEAR(arc[3], 10 * std::sin(0.2), 1e-9);
    EXPECT_NEAR(arc[4], 10 * std::cos(0.2), 1e-9);
    // One barb: counter-clockwise kind 2 at P1 and 3 at P2; clockwise the other way.
    auto expect = [&](double sx, int16_t k1, int16_t k2, double turn) {
        ASSERT_EQ(ang(angle(sx, sx, 0, ArrowMarker{2, 0, 1, 1})), 0);
        Words s(40);
        int32_t n1 = 0, n2 = 0;
        const double p1[2] = {10, 0}, r1[2] = {10, turn * 10}, p2[2] = {0, 10}, r2[2] = {turn * 10, 10};
        const ArrowMarker a{k1, 0, 1, 1}, b{k2, 0, 1, 1};
        ASSERT_EQ(agArrowShape(p1, r1, &a, 1.0, s.data(), 20, &n1), 0);
        ASSERT_EQ(agArrowShape(p2, r2, &b, 1.0, s.data() + n1, 20, &n2), 0);
        EXPECT_EQ(at(0, n1 + n2), Words(s.begin(), s.begin() + n1 + n2));
    };
    expect(5, 2, 3, 1);
    expect(-5, 3, 2, -1);
}

TEST_F(Dims2d, DiameterAndRadius)
{
    // Radius: line (5, 0) to the centre, "ｒ5" halfway out, raised by T.
    ASSERT_EQ(circ(circle(10143, 5, 1, kNone)), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(textOf(out.data()), "\x82\x92" "5");
    EXPECT_EQ(at(F, 2), (Words{2.5, 3}));
    EXPECT_EQ(at(els[1].first, 5), (Words{makeHeader(10005, 4), 5, 0, 0, 0}));
    // Diameter: across, "φ10" at the centre raised by T; a clockwise arc the same.
    for (bool arc : {false, true}) {
        ASSERT_EQ(circ(circle(10142, arc ? -5 : 5, 1, kNone, arc)), 0);
        els = elements(out.data(), w);
        EXPECT_EQ(textOf(out.data()), "\x83\xD3" "10");
        EXPECT_EQ(at(F, 2), (Words{0, 3}));
        EXPECT_EQ(at(els[1].first + 1, 4), (Words{5, 0, -5, 0}));
    }
    // Closed triangle of size 1: the line ends 1 inside, the tips on the circle.
    ASSERT_EQ(circ(circle(10142, 5, 0, ArrowMarker{6, 0, 1, 1})), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(at(1, 4), (Words{4, 0, -4, 0}));
    EXPECT_EQ(at(els[1].first + 3, 2), (Words{5, 0}));
    EXPECT_EQ(at(els[2].first + 3, 2), (Words{-5, 0}));
    // A nested segment: 5.
    Words bad = circle(10142, 5, 1, kNone);
    bad[F + 11] = makeHeader(10005, 6);
    EXPECT_EQ(circ(bad), 5);
    EXPECT_EQ(w, 0);
}

TEST_F(Dims2d, MeasuredValuesAreFrozen)
{
    Words e = linear({{0, 0, 1, 1}, {300, 7, 1, 1}, {800, 0, 1, 1, 0, 42}, {900, 0, 1, 0, 0, 5}}, kNone);
    auto rec = [&](int32_t i) { return e.data() + F + 16 + 7 * i; };
    ASSERT_EQ(agDimSegLengths2d(e.data()), 0);
    EXPECT_EQ(lowInt(rec(0) + 3), 2);
    EXPECT_EQ(rec(0)[4], 300);
    EXPECT_EQ(lowInt(rec(1) + 3), 2);
    EXPECT_EQ(rec(1)[4], 500);
    EXPECT_EQ(lowInt(rec(2) + 3), 2);
    EXPECT_EQ(rec(2)[4], 100);
    EXPECT_EQ(rec(3)[4], 5);
    // Modes 0, 2 and 3 keep their values.
    for (int32_t mode : {0, 2, 3}) {
        Words kept = linear({{0, 0, 1, mode, 0, 11}, {300, 0, 1}}, kNone);
        ASSERT_EQ(agDimSegLengths2d(kept.data()), 0);
        EXPECT_EQ(lowInt(kept.data() + F + 16 + 3), mode);
        EXPECT_EQ(kept[F + 16 + 4], 11);
    }
    // No foot: 9, what was stored before it kept.
    Words miss = linear({{0, 0, 1, 1}, {300, 0, 1, 1}}, kNone, 2, 3, 2, 1, 0);
    EXPECT_EQ(agDimSegLengths2d(miss.data()), 9);
    // An arc of radius -7: 7 as a radius, 14 as a diameter.
    for (int32_t c : {10143, 10142}) {
        Words arc = circle(c, -7, 1, kNone, true);
        ASSERT_EQ(agDimCircleValue2d(arc.data()), 0);
        EXPECT_EQ(lowInt(&arc[arc.size() - 2]), 2);
        EXPECT_EQ(arc.back(), c == 10143 ? 7 : 14);
    }
    Words wrong = circle(10142, 5, 1, kNone);
    wrong[0] = makeHeader(10140, count(wrong.data()));
    EXPECT_EQ(agDimCircleValue2d(wrong.data()), 5);
}

}  // namespace dims2d_test

namespace dims2d_test {

// Elements cut short: a curve that runs past the end is refused before it is
// read, and missing value fields show no text.
TEST_F(Dims2d, ElementsCutShort)
{
    // 3D: the circle's header inside, its body past the count.
    Words e3{0, makeHeader(46, kAttr)};
    e3.insert(e3.end(), kAttr, 0.0);
    e3.insert(e3.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0, 1, 0, 0, makeHeader(10, 11), 5, 0});
    e3[0] = makeHeader(142, static_cast<int32_t>(e3.size() - 1));
    EXPECT_EQ(agDimCircle(e3.data(), out.data(), 4000, &w), 5);
    EXPECT_EQ(agDimCircleValue(e3.data()), 5);
    // 2D: the same for the nested circle; without value fields, no text.
    Words c = circle(10142, 5, 1, kNone);
    Words cut(c.begin(), c.begin() + F + 11 + 3);
    cut[0] = makeHeader(10142, static_cast<int32_t>(cut.size() - 1));
    EXPECT_EQ(circ(cut), 5);
    Words noValue(c.begin(), c.end() - 2);
    noValue[0] = makeHeader(10142, static_cast<int32_t>(noValue.size() - 1));
    ASSERT_EQ(circ(noValue), 0);
    EXPECT_EQ(countOf(out.data(), w, 10047), 0);
    EXPECT_EQ(countOf(out.data(), w, 10005), 1);
    // An angle whose value fields are past the words given: arc, no text.
    const Words a = angle(5, 5, 1, kNone);
    ASSERT_EQ(agfhsa(a.data(), static_cast<int32_t>(a.size()) - 2, out.data(), 4000, &w), 0);
    EXPECT_EQ(countOf(out.data(), w, 10047), 0);
    EXPECT_EQ(countOf(out.data(), w, 10011), 1);
}

}  // namespace dims2d_test
