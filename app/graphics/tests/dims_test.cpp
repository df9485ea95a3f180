// 3D dimensions: the linear generator with its value texts, lines,
// terminators, brackets, group wrapper and box modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace dims_test {

using Words = std::vector<double>;
using kv::db::intPair;
using kv::db::makeHeader;

int32_t code(const double* w) { return kv::db::headerCode16(w); }
int32_t count(const double* w) { return kv::db::headerCount(w); }

std::vector<std::pair<int32_t, int32_t>> elements(const double* s, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t p = 0; p < n; p += count(s + p) + 1) out.push_back({code(s + p), count(s + p)});
    return out;
}

struct Point {
    double x, y, z;
    double extension;
    int32_t valueMode = 0, positionMode = 0;
    double stored = 0;
    double textAt[3] = {0, 0, 0};
};

constexpr int32_t kAttrWords = 4;

// A linear dimension along X with extension lines along Y, at origin S.
Words linear(const std::vector<Point>& points, ArrowMarker m, int32_t decimals = 0, bool stroke = true, double h = 2,
             double g = 3)
{
    Words e;
    e.push_back(0);
    e.push_back(makeHeader(46, kAttrWords));
    Words attrs(kAttrWords, 0.0);
    const uint8_t flags = stroke ? 2 : 0;
    std::memcpy(attrs.data(), &flags, 1);
    e.insert(e.end(), attrs.begin(), attrs.end());
    const Words frame{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    e.insert(e.end(), frame.begin(), frame.end());
    e.push_back(h);
    e.push_back(g);
    double words[2];
    std::memset(words, 0, sizeof words);
    std::memcpy(words, &m, sizeof m);
    std::memcpy(reinterpret_cast<char*>(words) + 12, &decimals, 4);
    e.push_back(words[0]);
    e.push_back(words[1]);
    const Words axes{0, 0, 0, 1, 0, 0, 0, 1, 0};
    e.insert(e.end(), axes.begin(), axes.end());
    for (const Point& p : points) {
        e.insert(e.end(), {p.x, p.y, p.z, p.extension, intPair(p.valueMode, p.positionMode), p.stored, p.textAt[0],
                           p.textAt[1], p.textAt[2]});
    }
    e[0] = makeHeader(140, static_cast<int32_t>(e.size() - 1));
    return e;
}

class Dims : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        // Value texts pass through as text elements; curves are kept.
        agSetIntOption(16, 1);
        agSetIntOption(8, 2);
        agSetRealOption(111, 1.0);
    }
    int32_t run(const Words& e, Words& out, int32_t* w)
    {
        out.assign(4000, -7);
        return agDimLinear(e.data(), out.data(), 4000, w);
    }
};

// The text of a value text element (47) written by the generator.
std::string textOf(const double* el)
{
    const int32_t a = count(el + 1);
    const double* word = el + a + 2 + 12;
    const int32_t length = kv::db::highInt(word);
    return std::string(reinterpret_cast<const char*>(word + 1), static_cast<size_t>(length));
}

TEST_F(Dims, ALinearDimensionBetweenTwoPoints)
{
    const ArrowMarker none{0, 0, 0, 0};
    Words out;
    int32_t w = 0;
    ASSERT_EQ(run(linear({{0, -10, 0, 10, 1}, {1000, -10, 0, 10}}, none), out, &w), 0);
    ASSERT_EQ(elements(out.data(), w), (std::vector<std::pair<int32_t, int32_t>>{{47, 19}, {5, 6}, {5, 6}, {5, 6}}));
    EXPECT_EQ(textOf(out.data()), "1,000");
    // At the midpoint, g up the frame's Y axis.
    EXPECT_EQ(Words(out.begin() + 6, out.begin() + 9), (Words{500, 3, 0}));
    // Extension lines from the point to h past the dimension line; then the line.
    EXPECT_EQ(Words(out.begin() + 21, out.begin() + 27), (Words{0, -10, 0, 0, 2, 0}));
    EXPECT_EQ(Words(out.begin() + 28, out.begin() + 34), (Words{1000, -10, 0, 1000, 2, 0}));
    EXPECT_EQ(Words(out.begin() + 35, out.begin() + 41), (Words{0, 0, 0, 1000, 0, 0}));
    // A negative extension length runs the other way.
    ASSERT_EQ(run(linear({{0, 5, 0, -5}, {10, 5, 0, -5}}, none), out, &w), 0);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 7), (Words{0, 5, 0, 0, -2, 0}));
}

// A dimension point a little off the plane of the dimension line and the
// extension lines is taken onto the plane: the dimension shows as if it lay
// in it, instead of keeping the previous point's projection ("0").
TEST_F(Dims, PointsOffTheirPlaneAreProjectedOntoIt)
{
    const ArrowMarker none{0, 0, 0, 0};
    for (const double dz : {0.002, -0.002, 0.5, 40.0}) {
        SCOPED_TRACE(dz);
        Words out;
        int32_t w = 0;
        ASSERT_EQ(run(linear({{0, -10, dz / 2, 10, 1}, {1000, -10, dz, 10}}, none), out, &w), 0);
        ASSERT_EQ(elements(out.data(), w),
                  (std::vector<std::pair<int32_t, int32_t>>{{47, 19}, {5, 6}, {5, 6}, {5, 6}}));
        EXPECT_EQ(textOf(out.data()), "1,000");
        EXPECT_EQ(Words(out.begin() + 6, out.begin() + 9), (Words{500, 3, 0}));
        EXPECT_EQ(Words(out.begin() + 21, out.begin() + 27), (Words{0, -10, 0, 0, 2, 0}));
        EXPECT_EQ(Words(out.begin() + 28, out.begin() + 34), (Words{1000, -10, 0, 1000, 2, 0}));
        EXPECT_EQ(Words(out.begin() + 35, out.begin() + 41), (Words{0, 0, 0, 1000, 0, 0}));
    }
}

TEST_F(Dims, ValueModes)
{
    const ArrowMarker none{0, 0, 0, 0};
    Words out;
    int32_t w = 0;
    Point a{0, 0, 0, 1, 2}, b{500, 0, 0, 1, 3}, c{800, 0, 0, 1};
    a.stored = 12.5;
    b.positionMode = 1;
    b.textAt[0] = 7, b.textAt[1] = 8, b.textAt[2] = 9;
    ASSERT_EQ(run(linear({a, b, c}, none, 1), out, &w), 0);
    // Mode 2: the stored value, whatever the points say; mode 3: the ditto
    // mark, at the stored position.
    EXPECT_EQ(textOf(out.data()), "12.5");
    const double* second = out.data() + count(out.data()) + 1;
    EXPECT_EQ(code(second), 47);
    EXPECT_EQ(count(second), kAttrWords + 1 + 1 + 13);
    EXPECT_EQ(textOf(second), "\x81\x56");
    EXPECT_EQ(Words(second + 6, second + 9), (Words{7, 8, 9}));
    // No value mode above 0: no text part and no text bracket.
    const double colour[3] = {makeHeader(74, 2), intPair(1, 2), 0};
    std::copy(colour, colour + 3, AgDimAttributes.colour[1]);
    ASSERT_EQ(run(linear({{0, 0, 0, 1}, {10, 0, 0, 1}}, none), out, &w), 0);
    EXPECT_EQ(code(out.data()), 5);
}

TEST_F(Dims, TerminatorsAndTheirCuts)
{
    Words out;
    int32_t w = 0;
    auto shapes = [&](const Words& e) {
        EXPECT_EQ(run(e, out, &w), 0);
        int32_t n = 0;
        for (auto [c, k] : elements(out.data(), w)) n += c != 5 && c != 47 ? 1 : 0;
        return n;
    };
    const std::vector<Point> three{{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}};
    // A circle (no direction): one at each point; an open arrowhead: two per line.
    EXPECT_EQ(shapes(linear(three, ArrowMarker{8, 0, 1, 1})), 3);
    EXPECT_EQ(shapes(linear(three, ArrowMarker{1, 0, 1, 1})), 4);
    // A closed triangle of size 2 at 1:100 cuts 200 off both ends; a line
    // shorter than 400 comes out reversed.
    agSetRealOption(111, 0.01);
    ASSERT_EQ(run(linear({{0, 0, 0, 0}, {1000, 0, 0, 0}, {1300, 0, 0, 0}}, ArrowMarker{6, 0, 2, 1}), out, &w), 0);
    std::vector<Words> lines;
    for (int32_t p = 0; p < w; p += count(&out[p]) + 1)
        if (code(&out[p]) == 5) lines.emplace_back(out.begin() + p + 1, out.begin() + p + 7);
    ASSERT_EQ(lines.size(), 5u);  // three extension lines of length h, two dimension lines
    EXPECT_EQ(lines[2], (Words{200, 0, 0, 800, 0, 0}));
    EXPECT_EQ(lines[4], (Words{1200, 0, 0, 1100, 0, 0}));
    // Option 29: no terminators, full lines.
    agSetIntOption(29, 1);
    ASSERT_EQ(run(linear({{0, 0, 0, 0}, {1000, 0, 0, 0}}, ArrowMarker{6, 0, 2, 1}), out, &w), 0);
    EXPECT_EQ(elements(out.data(), w).size(), 3u);
    EXPECT_EQ(Words(out.begin() + 15, out.begin() + 21), (Words{0, 0, 0, 1000, 0, 0}));
}

TEST_F(Dims, BracketsGroupsAndBoxModes)
{
    const ArrowMarker none{0, 0, 0, 0};
    Words out;
    int32_t w = 0;
    const std::vector<Point> two{{0, 0, 0, 1, 1}, {10, 0, 0, 1}};
    // A line colour: the lines go into a push/pull bracket.
    const double colour[3] = {makeHeader(74, 2), intPair(1, 2), 0};
    std::copy(colour, colour + 3, AgDimAttributes.colour[0]);
    agOptions.vector201[0] = intPair(9, 9);
    ASSERT_EQ(run(linear(two, none), out, &w), 0);
    auto els = elements(out.data(), w);
    ASSERT_GE(els.size(), 6u);
    EXPECT_EQ(els[1], (std::pair<int32_t, int32_t>{137, 1}));
    // The pull, then the colour record it restores with the current colour.
    EXPECT_EQ(els[els.size() - 2], (std::pair<int32_t, int32_t>{138, 1}));
    EXPECT_EQ(els.back(), (std::pair<int32_t, int32_t>{74, 2}));
    EXPECT_EQ(out[w - 2], intPair(9, 9));
    // Option 35 drops the colours: no bracket.
    agSetIntOption(35, 1);
    ASSERT_EQ(run(linear(two, none), out, &w), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(els[1].first, 5);
    agSetIntOption(35, 0);
    AgDimAttributes.colour[0][0] = 0;
    // A text width with a TrueType text: no text bracket at all.
    const double width[2] = {makeHeader(76, 1), 0};
    std::copy(width, width + 2, AgDimAttributes.width[1]);
    ASSERT_EQ(run(linear(two, none, 0, false), out, &w), 0);
    EXPECT_EQ(code(out.data()), 47);
    // Group mode: the whole output in a group 68 naming the element's code.
    AgDimGroupMode = 1;
    ASSERT_EQ(run(linear(two, none), out, &w), 0);
    EXPECT_EQ(code(out.data()), 68);
    EXPECT_EQ(count(out.data()), w - 1);
    EXPECT_EQ(kv::db::lowInt(&out[1]), 140);
    AgDimGroupMode = 0;
    // Box mode 2: the running box grows, nothing is reported.
    agSetIntOption(12, 2);
    std::fill(AgRunningBox, AgRunningBox + 3, 1e300);
    std::fill(AgRunningBox + 3, AgRunningBox + 6, -1e300);
    ASSERT_EQ(run(linear(two, none), out, &w), 0);
    EXPECT_EQ(w, 0);
    EXPECT_LE(AgRunningBox[0], 0);
    EXPECT_GE(AgRunningBox[3], 10);
    agSetIntOption(12, 0);
    // No room and a damaged element.
    Words small(5);
    EXPECT_EQ(agDimLinear(linear(two, none).data(), small.data(), 5, &w), 1);
    Words damaged = linear(two, none);
    damaged[0] = makeHeader(140, 10);
    EXPECT_EQ(agDimLinear(damaged.data(), out.data(), 4000, &w), 5);
}

// A diameter (142) or radius (143) dimension of a circle (or an arc when
// radius is given negative and arc is true) about the origin along Dv.
Words circular(int32_t code, double r, int32_t valueMode, ArrowMarker m, bool arc = false, double stored = 0)
{
    Words e{0, makeHeader(46, kAttrWords)};
    Words attrs(kAttrWords, 0.0);
    const uint8_t flags = 2;
    std::memcpy(attrs.data(), &flags, 1);
    e.insert(e.end(), attrs.begin(), attrs.end());
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e.push_back(3);  // g
    double words[2] = {0, 0};
    std::memcpy(words, &m, sizeof m);
    e.push_back(words[0]);
    e.push_back(words[1]);
    e.insert(e.end(), {1, 0, 0});  // Dv
    if (arc) {
        e.insert(e.end(), {makeHeader(11, 14), std::fabs(r), 0, 0, 0, std::fabs(r), 0, 0, 0, 0, r, 0, 0, 1, 0.3});
    } else {
        e.insert(e.end(), {makeHeader(10, 11), r, 0, 0, 0, 0, 0, r, 0, 0, 1, 0.3});
    }
    e.push_back(intPair(valueMode, 0));
    e.push_back(stored);
    e[0] = makeHeader(code, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(Dims, DiameterAndRadius)
{
    Words out(4000);
    int32_t w = 0;
    const ArrowMarker head{1, 0, 1, 1};
    // Radius 5: the text "ｒ5", a line from (5, 0, 0) to the centre, one terminator.
    ASSERT_EQ(agDimCircle(circular(143, 5, 1, head).data(), out.data(), 4000, &w), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].first, 47);
    EXPECT_EQ(textOf(out.data()), "\x82\x92" "5");
    // Beside the middle of the radius line, g up the frame's Y axis.
    EXPECT_EQ(Words(out.begin() + 6, out.begin() + 9), (Words{2.5, 3, 0}));
    const double* seg = out.data() + els[0].second + 1;
    EXPECT_EQ(code(seg), 5);
    EXPECT_EQ(Words(seg + 1, seg + 7), (Words{5, 0, 0, 0, 0, 0}));
    // Diameter: 10, across, a terminator at each end.
    ASSERT_EQ(agDimCircle(circular(142, 5, 1, head).data(), out.data(), 4000, &w), 0);
    els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 4u);
    EXPECT_EQ(textOf(out.data()), "\x83\xD3" "10");
    seg = out.data() + els[0].second + 1;
    EXPECT_EQ(Words(seg + 1, seg + 7), (Words{5, 0, 0, -5, 0, 0}));
    // A closed triangle shortens the line by its cut at both ends.
    ASSERT_EQ(agDimCircle(circular(142, 5, 0, ArrowMarker{6, 0, 1, 1}).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 7), (Words{4, 0, 0, -4, 0, 0}));
    // A clockwise arc measures its radius's size; mode -1 shows the stored value.
    ASSERT_EQ(agDimCircle(circular(143, -7, 1, head, true).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(textOf(out.data()), "\x82\x92" "7");
    ASSERT_EQ(agDimCircle(circular(142, 5, -1, head, false, 12).data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(textOf(out.data()), "\x83\xD3" "12");
    // Another code or curve: 5.
    Words wrong = circular(142, 5, 1, head);
    wrong[0] = makeHeader(141, count(wrong.data()));
    EXPECT_EQ(agDimCircle(wrong.data(), out.data(), 4000, &w), 5);
    Words notCurve = circular(142, 5, 1, head);
    notCurve[kAttrWords + 2 + 12 + 6] = makeHeader(5, 11);
    EXPECT_EQ(agDimCircle(notCurve.data(), out.data(), 4000, &w), 5);
}

TEST_F(Dims, MeasuredValuesAreFrozenIntoTheElement)
{
    Words lin = linear({{0, 0, 0, 1, 1}, {300, 0, 0, 1, 1}, {800, 0, 0, 1, 1}, {900, 0, 0, 1, 3}},
                       ArrowMarker{0, 0, 0, 0});
    const int32_t F = kAttrWords + 2;
    auto rec = [&](int32_t i) { return lin.data() + F + 25 + 9 * i; };
    rec(3)[5] = 42;
    ASSERT_EQ(agDimSegLengths(lin.data()), 0);
    EXPECT_EQ(kv::db::lowInt(rec(0) + 4), 2);
    EXPECT_EQ(rec(0)[5], 300);
    EXPECT_EQ(kv::db::lowInt(rec(1) + 4), 2);
    EXPECT_EQ(rec(1)[5], 500);
    EXPECT_EQ(kv::db::lowInt(rec(2) + 4), 2);
    EXPECT_EQ(rec(2)[5], 100);
    EXPECT_EQ(kv::db::lowInt(rec(3) + 4), 3);  // the last record's value is not used
    EXPECT_EQ(rec(3)[5], 42);
    Words arc = circular(143, -7, 1, ArrowMarker{1, 0, 1, 1}, true);
    ASSERT_EQ(agDimCircleValue(arc.data()), 0);
    EXPECT_EQ(kv::db::lowInt(&arc[arc.size() - 2]), 2);
    EXPECT_EQ(arc.back(), 7);
    Words diam = circular(142, 5, 2, ArrowMarker{1, 0, 1, 1}, false, 1);
    ASSERT_EQ(agDimCircleValue(diam.data()), 0);
    EXPECT_EQ(diam.back(), 1);  // mode 2 keeps its value
    diam[0] = makeHeader(140, count(diam.data()));
    EXPECT_EQ(agDimCircleValue(diam.data()), 5);
}

// An angle dimension of legs from the origin toward a and b (both in XY).
// Position mode 1 keeps the template's frame (placing the text measures it
// with the fonts, which these tests do not set up).
Words angular(const double* a, const double* b, const double* side, int32_t c1, int32_t c2, int32_t valueMode,
              ArrowMarker m, double R0 = 10, bool stroke = false)
{
    Words e{0, makeHeader(46, kAttrWords)};
    Words attrs(kAttrWords, 0.0);
    const uint8_t flags = stroke ? 2 : 0;
    std::memcpy(attrs.data(), &flags, 1);
    e.insert(e.end(), attrs.begin(), attrs.end());
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    e.push_back(R0);
    e.push_back(2);  // g
    double words[2] = {0, 0};
    std::memcpy(words, &m, sizeof m);
    e.push_back(words[0]);
    e.push_back(words[1]);
    e.insert(e.end(), {side[0], side[1], side[2], intPair(c1, c2)});
    e.insert(e.end(), {makeHeader(5, 6), 0, 0, 0, a[0], a[1], a[2]});
    e.insert(e.end(), {makeHeader(5, 6), 0, 0, 0, b[0], b[1], b[2]});
    e.push_back(intPair(valueMode, 1));
    e.push_back(33);
    e[0] = makeHeader(141, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(Dims, AngleDimensions)
{
    const double x[3] = {100, 0, 0}, y[3] = {0, 100, 0}, inside[3] = {5, 5, 0}, outside[3] = {-5, -5, 0};
    const ArrowMarker none{0, 0, 0, 0};
    Words out(4000);
    int32_t w = 0;
    // Right-angled legs, the side point between them: 90, the inner arc.
    Words e = angular(x, y, inside, 1, 1, 1, none);
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(textOf(out.data()), "90\x81\x8B");
    // The side point outside: the outer angle, clockwise.
    e = angular(x, y, outside, 1, 1, 1, none);
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(textOf(out.data()), "270\x81\x8B");
    // Leg 1 used backwards: the supplement of the legs' 60 degrees.
    const double sixty[3] = {50, 50 * std::sqrt(3.0), 0}, above[3] = {0, 5, 0};
    e = angular(x, sixty, above, 0, 1, 1, none);
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(textOf(out.data()), "120\x81\x8B");
    // Parallel legs: 9, no output; 31 words or fewer: nothing, 0.
    const double x2[3] = {-100, 0, 0};
    e = angular(x, x2, inside, 1, 1, 1, none);
    EXPECT_EQ(aghsua(e.data(), out.data(), 4000, &w), 9);
    Words small = angular(x, y, inside, 1, 1, 1, none);
    small[0] = makeHeader(141, 31);
    EXPECT_EQ(aghsua(small.data(), out.data(), 4000, &w), 0);
    EXPECT_EQ(w, 0);
}

TEST_F(Dims, AngleTerminatorsBendOntoTheArc)
{
    const double x[3] = {100, 0, 0}, y[3] = {0, 100, 0}, inside[3] = {5, 5, 0};
    Words out(4000);
    int32_t w = 0;
    // A closed triangle: the arc starts and ends the cut along the arc in.
    Words e = angular(x, y, inside, 1, 1, 0, ArrowMarker{6, 0, 1, 1});
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els.size(), 3u);  // two terminators, the arc's points
    const double* arc = out.data() + els[0].second + 1 + els[1].second + 1;
    EXPECT_NEAR(arc[1], 10 * std::cos(0.1), 1e-9);
    EXPECT_NEAR(arc[2], 10 * std::sin(0.1), 1e-9);
    // Curves kept: the arc element itself, start then end.
    ASSERT_EQ(code(arc), 11);
    EXPECT_NEAR(arc[4], 10 * std::sin(0.1), 1e-9);
    EXPECT_NEAR(arc[5], 10 * std::cos(0.1), 1e-9);
    // A filled triangle: the arc keeps its length, the apex lies on the arc.
    e = angular(x, y, inside, 1, 1, 0, ArrowMarker{15, 0, 1, 1});
    ASSERT_EQ(aghsua(e.data(), out.data(), 4000, &w), 0);
    els = elements(out.data(), w);
    arc = out.data() + els[0].second + 1 + els[1].second + 1;
    EXPECT_NEAR(arc[1], 10, 1e-9);
    EXPECT_NEAR(arc[2], 0, 1e-9);
    const double* apex = out.data() + 2 + 3;  // face, polyline header, first corner, then the apex
    EXPECT_NEAR(std::hypot(apex[0], apex[1]), 10, 1e-9);
    // The refresh stores the measured angle; the radius keeps its sign.
    const double outside[3] = {-5, -5, 0};
    e = angular(x, y, outside, 1, 1, 1, ArrowMarker{0, 0, 0, 0});
    ASSERT_EQ(agDimAngleValue(e.data()), 0);
    const int32_t F = kAttrWords + 2;
    EXPECT_EQ(kv::db::lowInt(&e[F + 34]), 2);
    EXPECT_NEAR(e[F + 35], 270, 1e-9);
    EXPECT_EQ(e[F + 12], 10);
    // Mode 2: nothing changes, but parallel legs still give 9.
    ASSERT_EQ(agDimAngleValue(e.data()), 0);
    const double x2[3] = {-100, 0, 0};
    e = angular(x, x2, inside, 1, 1, 2, ArrowMarker{0, 0, 0, 0});
    EXPECT_EQ(agDimAngleValue(e.data()), 9);
}

}  // namespace dims_test
