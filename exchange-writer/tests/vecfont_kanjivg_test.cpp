// KanjiVG stroke paths into glyph blocks: the path commands, the map into the
// cell, the bound on the distance to the curve, the simplification and its
// harder passes, the characters taken and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../tools/kanjivg.h"

namespace {

using kanjivg::Point;
using kanjivg::Stroke;

std::string kvgText(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::vector<Stroke> strokesOf(const std::string& d) { return kanjivg::PathReader(d, 1).strokes(); }

// The converted strokes of one line of input.
std::vector<Stroke> converted(const std::string& line)
{
    const auto r = kanjivg::convertAll(line + "\n", "");
    const auto glyphs = fontsource::parse(r.description);
    return glyphs.empty() ? std::vector<Stroke>{} : glyphs[0].strokes;
}

bool same(const std::vector<Stroke>& a, const std::vector<Stroke>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t s = 0; s < a.size(); ++s) {
        if (a[s].size() != b[s].size()) return false;
        for (size_t i = 0; i < a[s].size(); ++i)
            if (a[s][i].x != b[s][i].x || a[s][i].y != b[s][i].y) return false;
    }
    return !a.empty();
}

double distanceToPolyline(const Point& p, const Stroke& st)
{
    double best = 1e300;
    for (size_t i = 0; i + 1 < st.size(); ++i) best = std::min(best, kanjivg::distanceToSegment(p, st[i], st[i + 1]));
    return st.size() == 1 ? std::hypot(p.x - st[0].x, p.y - st[0].y) : best;
}

// The cubic from a through b, c to d of the box, sampled in the cell.
std::vector<Point> sampledCubic(Point a, Point b, Point c, Point d)
{
    std::vector<Point> out;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
        const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
        out.push_back(kanjivg::toCell(x, y));
    }
    return out;
}

TEST(KanjiVG, LinesMovesAndClosesInTheCell)
{
    struct Case {
        const char* d;
        std::vector<Stroke> want;  // in the cell, before rounding
    };
    const double k = 1000.0 / 109;
    const Case cases[] = {
        // Absolute and relative lines; y turns up: box y 0 is cell y 1000.
        {"M10,20L30,40", {{{10 * k, 1000 - 20 * k}, {30 * k, 1000 - 40 * k}}}},
        {"m10,20 l20,20", {{{10 * k, 1000 - 20 * k}, {30 * k, 1000 - 40 * k}}}},
        // Pairs after a move are lines; numbers as SVG writes them.
        {"M10 20 30 40-5.5-5", {{{10 * k, 1000 - 20 * k}, {30 * k, 1000 - 40 * k}, {-5.5 * k, 1000 + 5 * k}}}},
        {"M.5.5l1e1,0", {{{0.5 * k, 1000 - 0.5 * k}, {10.5 * k, 1000 - 0.5 * k}}}},
        // Z goes back to the start of the stroke.
        {"M0,0L10,0L10,10Z", {{{0, 1000}, {10 * k, 1000}, {10 * k, 1000 - 10 * k}, {0, 1000}}}},
        // A move inside a stroke lifts the pen; a lone move is a dot.
        {"M0,0L10,0M20,20L30,20", {{{0, 1000}, {10 * k, 1000}}, {{20 * k, 1000 - 20 * k}, {30 * k, 1000 - 20 * k}}}},
        {"M54.5,88", {{{54.5 * k, 1000 - 88 * k}}}},
    };
    for (const auto& c : cases) {
        const auto got = strokesOf(c.d);
        ASSERT_EQ(got.size(), c.want.size()) << c.d;
        for (size_t s = 0; s < got.size(); ++s) {
            ASSERT_EQ(got[s].size(), c.want[s].size()) << c.d;
            for (size_t i = 0; i < got[s].size(); ++i) {
                // Points outside the box are held to the cell.
                EXPECT_NEAR(got[s][i].x, std::clamp(c.want[s][i].x, 0.0, 1000.0), 1e-9) << c.d;
                EXPECT_NEAR(got[s][i].y, std::clamp(c.want[s][i].y, 0.0, 1000.0), 1e-9) << c.d;
            }
        }
    }
}

TEST(KanjiVG, CurvesLieWithinHalfAFontUnit)
{
    // A tight arc and a long gentle one, absolute and relative, through the
    // whole conversion (flattening, simplification, whole units).
    const double half = 0.5 * 1000 / 63;
    struct Case {
        const char* line;
        Point a, b, c, d;
    };
    const Case cases[] = {
        {"U+5C45\tM20,20C20,80 90,80 90,20", {20, 20}, {20, 80}, {90, 80}, {90, 20}},
        {"U+5C45\tm20,20c0,60 70,60 70,0", {20, 20}, {20, 80}, {90, 80}, {90, 20}},
        {"U+5C45\tM10,50C40,49 70,51 100,50", {10, 50}, {40, 49}, {70, 51}, {100, 50}},
        {"U+5C45\tM54.5,88 c -0.83,0 -1.5,0.67 -1.5,1.5", {54.5, 88}, {53.67, 88}, {53, 88.67}, {53, 89.5}},
    };
    for (const auto& c : cases) {
        const auto strokes = converted(c.line);
        ASSERT_EQ(strokes.size(), 1u) << c.line;
        const Stroke& st = strokes[0];
        const auto curve = sampledCubic(c.a, c.b, c.c, c.d);
        for (const Point& p : curve) EXPECT_LE(distanceToPolyline(p, st), half) << c.line;
        for (const Point& q : st) {
            double best = 1e300;
            for (const Point& p : curve) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
            EXPECT_LE(best, half) << c.line;
            EXPECT_EQ(q.x, std::round(q.x));
        }
        // The ends are the path's own.
        EXPECT_NEAR(st.front().x, curve.front().x, 0.5);
        EXPECT_NEAR(st.back().y, curve.back().y, 0.5);
    }
    // The tight arc needs more than its ends; the nearly straight line does not.
    EXPECT_GT(converted(cases[0].line)[0].size(), 6u);
    EXPECT_EQ(converted(cases[2].line)[0].size(), 2u);
}

TEST(KanjiVG, SmoothCurvesReflectTheControlPoint)
{
    // S after C reflects C's second control point about the current point;
    // after a line it starts at the current point.
    EXPECT_TRUE(same(converted("U+5C45\tM10,10C20,10 30,20 30,30S40,50 50,50"),
                     converted("U+5C45\tM10,10C20,10 30,20 30,30C30,40 40,50 50,50")));
    EXPECT_TRUE(same(converted("U+5C45\tM10,10C20,10 30,20 30,30s10,20 20,20"),
                     converted("U+5C45\tM10,10C20,10 30,20 30,30C30,40 40,50 50,50")));
    EXPECT_TRUE(
        same(converted("U+5C45\tM10,10L30,30S40,50 50,50"), converted("U+5C45\tM10,10L30,30C30,30 40,50 50,50")));
    // and not the same as a curve that ignores the reflection
    EXPECT_FALSE(same(converted("U+5C45\tM10,10C20,10 30,20 30,30S40,50 50,50"),
                      converted("U+5C45\tM10,10C20,10 30,20 30,30C30,30 40,50 50,50")));
}

TEST(KanjiVG, PointsThatAddNothingGo)
{
    // Points on a straight run and repeats after rounding.
    const auto st = converted("U+5C45\tM10,10L20,10L30,10L30,10.01L40,10L40,40");
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0].size(), 3u);
    // A dot stays a dot.
    EXPECT_EQ(converted("U+5C45\tM54.5,88")[0].size(), 1u);
}

TEST(KanjiVG, StrokesKeepTheirOrderAndDirection)
{
    const auto st = converted("U+5C45\tM10,10L90,10|M50,5L50,100|M90,50L10,50");
    ASSERT_EQ(st.size(), 3u);
    EXPECT_LT(st[0].front().x, st[0].back().x);  // left to right
    EXPECT_GT(st[1].front().y, st[1].back().y);  // top to bottom: y turns up
    EXPECT_GT(st[2].front().x, st[2].back().x);  // right to left
}

TEST(KanjiVG, GlyphsOverTheWordLimitAreSimplifiedHarderNotDropped)
{
    // 30 strokes of 60 zigzag points: 30 + 30 * 120 words before simplifying,
    // with teeth too deep for the plain simplification to take away.
    std::string line = "U+5C45\t";
    for (int s = 0; s < 30; ++s) {
        if (s) line += "|";
        line += "M5," + std::to_string(5 + 3 * s);
        for (int i = 1; i < 60; ++i)
            line += " L" + std::to_string(5 + 1.6 * i) + "," + std::to_string(5 + 3 * s + (i % 2) * 1.2);
    }
    const auto r = kanjivg::convertAll(line + "\n", "");
    EXPECT_EQ(r.glyphs, 1);
    EXPECT_EQ(r.harder, 1);
    const auto glyphs = fontsource::parse(r.description);
    ASSERT_EQ(glyphs.size(), 1u);
    ASSERT_EQ(glyphs[0].strokes.size(), 30u);
    EXPECT_LE(fontsource::glyphWords(glyphs[0].strokes), 1000u);
    EXPECT_NO_THROW(fontsource::glyphData(glyphs[0]));
    // Writing order holds: strokes go down the box, so up the cell.
    for (size_t s = 1; s < 30; ++s) EXPECT_LT(glyphs[0].strokes[s].front().y, glyphs[0].strokes[s - 1].front().y);
}

TEST(KanjiVG, TakesTheIdeographsThatShiftJisHas)
{
    const auto r = kanjivg::convertAll(kvgText(u8"U+5C45\tM10,10L90,10\n"    // 居
                                               u8"U+0041\tM10,10L90,10\n"    // A: the font draws its own
                                               u8"U+3042\tM10,10L90,10\n"    // あ likewise
                                               u8"U+4E02\tM10,10L90,10\n"    // no Shift-JIS form
                                               u8"U+20B9F\tM10,10L90,10\n"   // beyond 16 bits
                                               u8"U+3005\tM10,10L90,10\r\n"  // 々, a CR LF line
                                               u8"\n"
                                               u8"U+9FA0\tM10,10L90,10\n"),  // 龠, level 2
                                       "# head\n");
    EXPECT_EQ(r.glyphs, 3);
    EXPECT_EQ(r.skipped, 4);
    EXPECT_EQ(r.description.rfind("# head\n", 0), 0u);
    const auto glyphs = fontsource::parse(r.description);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].bytes, "\x8b\x8f");
    EXPECT_EQ(glyphs[1].bytes, "\x81\x58");
    EXPECT_EQ(glyphs[2].bytes, "\xea\x9e");
}

TEST(KanjiVG, RefusesDamageWithTheLineNumber)
{
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"U+5C45 M10,10L90,10\n", 1},             // no tab
        {"5C45\tM10,10\n", 1},                    // no U+
        {"U+5C4G\tM10,10\n", 1},                  // not hexadecimal
        {"U+5C45\tM10,10\nU+5C45\tM10,10\n", 2},  // a second line for one character
        {"U+5C45\t\n", 1},                        // no strokes
        {"U+5C45\tM10,10Q20,20 30,30\n", 1},      // a command not read
        {"U+5C45\tM10,10A5,5 0 0 1 20,20\n", 1},
        {"U+5C45\t10,10L20,20\n", 1},  // numbers before a command
        {"U+5C45\tM10,10L20\n", 1},    // a pair cut short
        {"U+5C45\tM10,10C20,20 30,30\n", 1},
        {"U+5C45\tM10,10L20,20Z30,30\n", 1},  // numbers after Z
        {"U+5C45\tM10,10L-,20\n", 1},         // not a number
        {"U+5C45\tM10,10L1e999,20\n", 1},     // out of range
        {"\nU+5C45\tM1,1\nU+9593\tM1,1|M2,2L\n", 3},
    };
    for (const auto& c : cases) {
        try {
            kanjivg::convertAll(c.text, "");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const fontsource::SourceError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << ": " << e.what();
        }
    }
}

}  // namespace
