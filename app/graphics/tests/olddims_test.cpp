// Dimensions of older drawings in 3D and 2D: lines, old terminators and
// old-format value texts, and elements that end before their value fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace olddims_test {

using Words = std::vector<double>;
using kv::db::intPair;
using kv::db::makeHeader;

int32_t code(const double* w) { return kv::db::headerCode16(w); }
int32_t count(const double* w) { return kv::db::headerCount(w); }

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

double packed(int32_t a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}
double packed(float a, int32_t b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// The old text words: up along Y, baseline along X, reference 1, height and width 2.5.
Words textWords(int dim)
{
    Words t;
    if (dim == 3) t = {0, 1, 0, 1, 0, 0};
    else t = {0, 1, 1, 0};
    t.push_back(intPair(0, 0));
    t.push_back(packed(1, 2.5f));
    t.push_back(packed(2.5f, 0));
    return t;
}

// The text of an old-format text element (42: word 13, 10042: word 10).
std::string textOf(const double* el)
{
    const int32_t word = code(el) == 42 ? 13 : 10;
    return std::string(reinterpret_cast<const char*>(el + word + 1),
                       static_cast<size_t>(kv::db::highInt(el + word)));
}

struct Rec {
    double x, y, z, l;
    int32_t mode = 0, position = 0;
    double value = 0;
};

// 147: points on the line y = -10 along A = +y onto the X axis.
Words oldLinear(const std::vector<Rec>& recs, double h, int32_t type = 1, double g = 3)
{
    Words e{0};
    const Words t = textWords(3);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {h, g, packed(type, 30.0f), packed(2.0f, 0)});
    e.insert(e.end(), {0, 1, 0, 0, 0, 0, 1, 0, 0});
    for (const Rec& r : recs) e.insert(e.end(), {r.x, r.y, r.z, r.l, intPair(r.mode, r.position), r.value, 0, 0, 0});
    e[0] = makeHeader(147, static_cast<int32_t>(e.size() - 1));
    return e;
}

// 152 of a circle of radius r at the origin in XY, V given; withValue false
// ends the element with its curve.
Words oldDiameter(double r, const double* V, int32_t mode, bool withValue = true)
{
    Words e{0};
    const Words t = textWords(3);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {3, packed(1, 30.0f), packed(2.0f, 0), V[0], V[1], V[2]});
    e.insert(e.end(), {makeHeader(10, 11), r, 0, 0, 0, 0, 0, r, 0, 0, 1, 0.3});
    if (withValue) e.insert(e.end(), {intPair(mode, 0), 0, 0, 0, 0});
    e[0] = makeHeader(152, static_cast<int32_t>(e.size() - 1));
    return e;
}

// 151 with legs along +x and +y from the origin, R 10.
Words oldAngle(double sx, double sy, int32_t mode, int32_t type = 1)
{
    Words e{0};
    const Words t = textWords(3);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {10, 3, packed(type, 30.0f), packed(2.0f, 0), sx, sy, 0, intPair(1, 1), 0});
    e.insert(e.end(), {0, 0, 0, 5, 0, 0, 0});
    e.insert(e.end(), {0, 0, 0, 0, 5, 0});
    e.insert(e.end(), {intPair(mode, 0), 0, 0, 0, 0});
    e[0] = makeHeader(151, static_cast<int32_t>(e.size() - 1));
    return e;
}

class OldDims : public kvtest::Fresh {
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
    using Gen = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);
    int32_t run(Gen g, const Words& e, int32_t words = 0)
    {
        w = -1;
        return g(e.data(), words ? words : static_cast<int32_t>(e.size()), out.data(), 4000, &w);
    }
    Words at(int32_t p, int32_t n) const { return Words(out.begin() + p, out.begin() + p + n); }
    Words out;
    int32_t w = 0;
};

TEST_F(OldDims, OldLinear3d)
{
    // Mode 1 in the second record: one text with the distance; the first
    // record's value fields are not read.
    ASSERT_EQ(run(agDimOldLinear, oldLinear({{0, -10, 0, 10, 2, 0, 77}, {1000, -10, 0, 10, 1}}, 2)), 0);
    EXPECT_EQ(countOf(out.data(), w, 42), 1);
    for (auto [p, c] : elements(out.data(), w))
        if (c == 42) {
            EXPECT_EQ(textOf(out.data() + p), "1,000");
            EXPECT_EQ(at(p + 1, 3), (Words{500, 3, 0}));
        }
    // Extension 0 and overshoot 0: the dimension line and its terminators only.
    ASSERT_EQ(run(agDimOldLinear, oldLinear({{0, 0, 0, 0}, {10, 0, 0, 0}}, 0)), 0);
    auto els = elements(out.data(), w);
    ASSERT_GE(els.size(), 3u);
    EXPECT_EQ(at(0, 7), (Words{makeHeader(5, 6), 0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(countOf(out.data(), w, 5), 1);
    EXPECT_EQ(countOf(out.data(), w, 42), 0);
    // A point whose extension line misses the line: its own foot straight down.
    ASSERT_EQ(run(agDimOldLinear, oldLinear({{3, 0, 5, 0}, {10, 0, 0, 0}}, 0)), 0);
    EXPECT_EQ(at(1, 3), (Words{3, 0, 0}));
    // A value text over 24 bytes is cut at 24.
    ASSERT_EQ(run(agDimOldLinear,
                  oldLinear({{0, 0, 0, 0}, {1e20, 0, 0, 0, 1}}, 0)),
              0);
    for (auto [p, c] : elements(out.data(), w))
        if (c == 42) { EXPECT_EQ(textOf(out.data() + p).size(), 24u); }
    // No room for a segment: 1.
    Words small(5);
    const Words e = oldLinear({{0, -10, 0, 10}, {10, -10, 0, 10}}, 2);
    EXPECT_EQ(agDimOldLinear(e.data(), static_cast<int32_t>(e.size()), small.data(), 5, &w), 1);
}

TEST_F(OldDims, OldDiameter3d)
{
    const double V[3] = {0, 1, 0};
    ASSERT_EQ(run(agDimOldDiameter, oldDiameter(4, V, 1)), 0);
    EXPECT_EQ(at(0, 7), (Words{makeHeader(5, 6), 0, 4, 0, 0, -4, 0}));
    auto els = elements(out.data(), w);
    EXPECT_EQ(countOf(out.data(), w, 42), 1);
    EXPECT_EQ(textOf(out.data() + els.back().first), "\x83\xD3" "8");
    EXPECT_EQ(els.size(), 4u);  // the line, a terminator at each end, the text
    // Ending with its curve: nothing, 0; part of the value fields: no text.
    ASSERT_EQ(run(agDimOldDiameter, oldDiameter(4, V, 1, false)), 0);
    EXPECT_EQ(w, 0);
    Words cut = oldDiameter(4, V, 2);
    ASSERT_EQ(run(agDimOldDiameter, cut, static_cast<int32_t>(cut.size()) - 4), 0);
    EXPECT_EQ(countOf(out.data(), w, 42), 0);
    EXPECT_EQ(countOf(out.data(), w, 5), 1);
    Words notCurve = oldDiameter(4, V, 1);
    notCurve[16] = makeHeader(5, 11);
    EXPECT_EQ(run(agDimOldDiameter, notCurve), 5);
}

TEST_F(OldDims, OldAngle3d)
{
    // S inside the quarter: (10, 0, 0) to (0, 10, 0), 90.
    ASSERT_EQ(run(aghvgl, oldAngle(5, 5, 1, 2)), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els[0].second, 11);
    EXPECT_EQ(at(1, 6), (Words{10, 0, 0, 0, 10, 0}));
    EXPECT_EQ(out[13], 1);  // normal +z: the short way
    EXPECT_EQ(textOf(out.data() + els.back().first).substr(0, 2), "90");
    // S on the far side: the normal turns, the longer arc, 270.
    ASSERT_EQ(run(aghvgl, oldAngle(-5, -5, 1, 2)), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(out[13], -1);
    EXPECT_EQ(textOf(out.data() + els.back().first).substr(0, 3), "270");
    // 32 words: nothing.
    const Words e = oldAngle(5, 5, 1);
    ASSERT_EQ(run(aghvgl, e, 32), 0);
    EXPECT_EQ(w, 0);
    // Option 8 = 2 with kind 2: terminators on the arc's end points only;
    // with kind 1 on the chords' points; option 8 given back either way.
    ASSERT_EQ(run(aghvgl, oldAngle(5, 5, 0, 2)), 0);
    const int32_t two = w;
    ASSERT_EQ(run(aghvgl, oldAngle(5, 5, 0, 1)), 0);
    EXPECT_GT(w, 15);
    EXPECT_GT(two, 15);
    int32_t o8 = 0;
    agGetIntOption(8, &o8);
    EXPECT_EQ(o8, 2);
    // Parallel legs: 9, option 8 kept.
    Words parallel = oldAngle(5, 5, 1);
    parallel[26] = 0, parallel[27] = 1, parallel[29] = 5, parallel[30] = 1;
    EXPECT_EQ(run(aghvgl, parallel), 9);
    agGetIntOption(8, &o8);
    EXPECT_EQ(o8, 2);
}

// 10147: points along X, extension lines along +y, O = 0, V = +x.
Words oldLinear2d(const std::vector<Rec>& recs, double H)
{
    Words e{0};
    const Words t = textWords(2);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {H, 3, packed(1, 30.0f), packed(2.0f, 0), 0, 1, 0, 0, 1, 0});
    for (const Rec& r : recs) e.insert(e.end(), {r.x, r.y, r.l, intPair(r.mode, r.position), r.value, 0, 0});
    e[0] = makeHeader(10147, static_cast<int32_t>(e.size() - 1));
    return e;
}

Words oldAngle2d(double sx, double sy, int32_t mode, double legY = 1)
{
    Words e{0};
    const Words t = textWords(2);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {10, 3, packed(1, 30.0f), packed(2.0f, 0), sx, sy, intPair(1, 1)});
    e.insert(e.end(), {makeHeader(10005, 4), 0, 0, 1, 0});
    if (legY == 0) e.insert(e.end(), {makeHeader(10005, 4), 0, 1, 1, 1});
    else e.insert(e.end(), {makeHeader(10005, 4), 0, 0, 0, legY});
    e.insert(e.end(), {intPair(mode, 0), 0, 0, 0});
    e[0] = makeHeader(10151, static_cast<int32_t>(e.size() - 1));
    return e;
}

Words oldDiameter2d(double r, int32_t mode)
{
    Words e{0};
    const Words t = textWords(2);
    e.insert(e.end(), t.begin(), t.end());
    e.insert(e.end(), {3, packed(1, 30.0f), packed(2.0f, 0), 1, 0});
    e.insert(e.end(), {makeHeader(10010, 6), r, 0, 0, 0, r, 0.3});
    e.insert(e.end(), {intPair(mode, 0), 0, 0, 0});
    e[0] = makeHeader(10152, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(OldDims, OldLinear2d)
{
    // Three points, modes 1 in the first two records.
    ASSERT_EQ(run(agDimOldLinear2d, oldLinear2d({{0, -10, 0, 10, 1}, {300, -10, 0, 10, 1}, {800, -10, 0, 10}}, 2)), 0);
    EXPECT_EQ(countOf(out.data(), w, 10042), 2);
    // Per point an extension line and an overshoot; two dimension lines; a
    // terminator (a closed arrowhead) at each end of each.
    EXPECT_EQ(countOf(out.data(), w, 10008), 4);
    EXPECT_EQ(countOf(out.data(), w, 10005), 3 * 2 + 2);
    std::vector<std::string> texts;
    for (auto [p, c] : elements(out.data(), w))
        if (c == 10042) texts.push_back(textOf(out.data() + p));
    EXPECT_EQ(texts, (std::vector<std::string>{"300", "500"}));
    // H = 0: no overshoot; a 5-byte value gives a 12-word text (count 11).
    ASSERT_EQ(run(agDimOldLinear2d, oldLinear2d({{0, -10, 0, 10, 1}, {12345, -10, 0, 10}}, 0)), 0);
    EXPECT_EQ(countOf(out.data(), w, 10005), 2 + 1);
    for (auto [p, c] : elements(out.data(), w))
        if (c == 10042) {
            EXPECT_EQ(textOf(out.data() + p), "12,345");
        }
    agSetIntOption(30, 0);
    ASSERT_EQ(run(agDimOldLinear2d, oldLinear2d({{0, -10, 0, 10, 1}, {12345, -10, 0, 10}}, 0)), 0);
    for (auto [p, c] : elements(out.data(), w))
        if (c == 10042) {
            EXPECT_EQ(count(out.data() + p), 11);
            EXPECT_EQ(at(p + 1, 2), (Words{12345 / 2.0, 3}));
        }
    // A point whose extension line is along the dimension line: 9, outWords untouched.
    Words bad = oldLinear2d({{0, 0, 0, 0}, {10, 0, 0, 0}}, 0);
    bad[12] = 1, bad[13] = 0;
    EXPECT_EQ(run(agDimOldLinear2d, bad), 9);
    EXPECT_EQ(w, -1);
}

TEST_F(OldDims, OldAngle2d)
{
    ASSERT_EQ(run(agDimOldAngle2d, oldAngle2d(5, 5, 1)), 0);
    auto els = elements(out.data(), w);
    ASSERT_EQ(els[0].second, 10011);
    EXPECT_EQ(at(1, 7), (Words{10, 0, 0, 10, 0, 0, 10}));
    EXPECT_EQ(textOf(out.data() + els.back().first).substr(0, 2), "90");
    // The far side: clockwise, 270.
    ASSERT_EQ(run(agDimOldAngle2d, oldAngle2d(-5, -5, 1)), 0);
    els = elements(out.data(), w);
    EXPECT_EQ(out[7], -10);
    EXPECT_EQ(textOf(out.data() + els.back().first).substr(0, 3), "270");
    // Parallel legs: 9.
    EXPECT_EQ(run(agDimOldAngle2d, oldAngle2d(5, 5, 1, 0)), 9);
    // Ending before word 25: nothing; ending before the value fields: lines
    // and terminators, no text, nothing read past the end.
    const Words e = oldAngle2d(5, 5, 2);
    ASSERT_EQ(run(agDimOldAngle2d, e, 24), 0);
    EXPECT_EQ(w, 0);
    const Words cut(e.begin(), e.begin() + 25);
    ASSERT_EQ(run(agDimOldAngle2d, cut, 25), 0);
    EXPECT_GT(w, 0);
    EXPECT_EQ(countOf(out.data(), w, 10042), 0);
}

TEST_F(OldDims, OldDiameter2d)
{
    ASSERT_EQ(run(agDimOldDiameter2d, oldDiameter2d(5, 1)), 0);
    EXPECT_EQ(at(0, 5), (Words{makeHeader(10005, 4), 5, 0, -5, 0}));
    EXPECT_EQ(countOf(out.data(), w, 10008), 2);
    auto els = elements(out.data(), w);
    EXPECT_EQ(textOf(out.data() + els.back().first), "\x83\xD3" "10");
    EXPECT_EQ(at(els.back().first + 1, 2), (Words{0, 3}));
    // Mode 0: line and terminators only.
    ASSERT_EQ(run(agDimOldDiameter2d, oldDiameter2d(5, 0)), 0);
    EXPECT_EQ(elements(out.data(), w).size(), 3u);
    // Ending with its circle: nothing.
    const Words e = oldDiameter2d(5, 1);
    ASSERT_EQ(run(agDimOldDiameter2d, e, 20), 0);
    EXPECT_EQ(w, 0);
}

}  // namespace olddims_test
