// Line-end markers: shapes and their frames, cut lengths, shortening of
// point lists, and the markers of lines, arcs and Bezier curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/api.h"
#include "graphics/curves.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"

namespace arrows_test {

using Words = std::vector<double>;
using kvtest::StreamBuilder;

ArrowMarker marker(int16_t kind, float size, float width = 1, uint16_t extension = 0)
{
    return ArrowMarker{kind, extension, size, width};
}

int32_t code(const double* w) { return kv::db::headerCode16(w); }
int32_t count(const double* w) { return kv::db::headerCount(w); }

// The top-level elements of a stream: (code, count).
std::vector<std::pair<int32_t, int32_t>> elements(const Words& s, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t p = 0; p < n; p += count(&s[p]) + 1) out.push_back({code(&s[p]), count(&s[p])});
    return out;
}

class Arrows : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        // 3D markers are lifted by the figure store, which reads the kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        // Curves kept, so round shapes come out as circles and arcs.
        agSetIntOption(8, 2);
        agSetRealOption(111, 1.0);
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    }

    // The shape at tip (0, 0) toward (10, 0) in drawing units.
    Words shape(const ArrowMarker& m, int32_t* words, int32_t capacity = 400)
    {
        const double tip[2] = {0, 0}, ref[2] = {10, 0};
        Words out(static_cast<size_t>(capacity) + 1, -7);
        EXPECT_EQ(agArrowShape(tip, ref, &m, 1.0, out.data(), capacity, words), 0);
        EXPECT_EQ(out[static_cast<size_t>(*words)], -7) << "written past its count";
        return out;
    }
};

TEST_F(Arrows, EveryShapeHasTheWordsOfTheTable)
{
    struct Row {
        int16_t kind;
        int32_t words;
        std::vector<std::pair<int32_t, int32_t>> elements;
    };
    const Row rows[] = {
        {1, 7, {{10006, 6}}},   {2, 5, {{10005, 4}}},   {3, 5, {{10005, 4}}},
        {4, 7, {{10010, 6}}},   {5, 14, {{10010, 6}, {10010, 6}}},
        {6, 7, {{10008, 6}}},   {7, 8, {{10026, 7}}},   {8, 7, {{10010, 6}}},
        {10, 18, {{10011, 8}, {10011, 8}}},           {11, 9, {{10008, 8}}},
        {12, 10, {{10026, 9}}}, {13, 5, {{10005, 4}}},  {14, 7, {{10008, 6}}},
        {15, 8, {{10026, 7}}},  {16, 9, {{10008, 8}}},  {17, 7, {{10008, 6}}},
        {0, 0, {}},             {18, 0, {}},            {146, 0, {}},
    };
    for (const Row& row : rows) {
        int32_t w = -1;
        const Words out = shape(marker(row.kind, 2, 1), &w);
        EXPECT_EQ(w, row.words) << row.kind;
        EXPECT_EQ(elements(out, w), row.elements) << row.kind;
    }
    // The disc: a face around the circle turned into 20 chords.
    int32_t w = 0;
    const Words disc = shape(marker(9, 2), &w);
    ASSERT_GT(w, 2);
    EXPECT_EQ(code(&disc[0]), 10026);
    EXPECT_EQ(count(&disc[0]), w - 1);
    EXPECT_EQ(code(&disc[1]), 10008);
    for (int32_t p = 2; p + 1 < w; p += 2) EXPECT_NEAR(std::hypot(disc[p], disc[p + 1]), 1.0, 1e-9);
}

TEST_F(Arrows, TheFramePointsAlongTheLineAndMirrorsAcrossIt)
{
    // An open arrowhead at (5, 5) toward (5, 15): its barbs lie L up the line.
    const ArrowMarker head = marker(1, 2, 1);
    const double tip[2] = {5, 5}, up[2] = {5, 15};
    Words out(16);
    int32_t w = 0;
    ASSERT_EQ(agArrowShape(tip, up, &head, 1.0, out.data(), 16, &w), 0);
    EXPECT_NEAR(out[1], 4.5, 1e-9);  // (L, W/2) -> (5 - W/2, 5 + L)
    EXPECT_NEAR(out[2], 7, 1e-9);
    EXPECT_NEAR(out[3], 5, 1e-9);
    EXPECT_NEAR(out[4], 5, 1e-9);
    EXPECT_NEAR(out[5], 5.5, 1e-9);
    EXPECT_NEAR(out[6], 7, 1e-9);
    // Mirrored: pointing away, the barbs L below the tip; the extension line
    // runs on from the tip when it reaches past the shape.
    const ArrowMarker away = marker(129, 2, 1, 50);
    ASSERT_EQ(agArrowShape(tip, up, &away, 1.0, out.data(), 16, &w), 0);
    ASSERT_EQ(w, 12);
    EXPECT_NEAR(out[2], 3, 1e-9);
    EXPECT_EQ(code(&out[7]), 10005);
    EXPECT_NEAR(out[10], 5, 1e-9);
    EXPECT_NEAR(out[11], 0, 1e-9);  // E = 5 below the tip
    // No extension when E does not pass the shape's start.
    for (uint16_t ext : {uint16_t{0}, uint16_t{10}}) {
        const ArrowMarker ring = marker(136, 2, 1, ext);  // starts at L/2 = 1
        ASSERT_EQ(agArrowShape(tip, up, &ring, 1.0, out.data(), 16, &w), 0);
        EXPECT_EQ(w, 7) << ext;
    }
    // Coincident tip and reference: the frame's X is (1, 0).
    ASSERT_EQ(agArrowShape(tip, tip, &head, 1.0, out.data(), 16, &w), 0);
    EXPECT_NEAR(out[1], 7, 1e-9);
    EXPECT_NEAR(out[2], 5.5, 1e-9);
}

TEST_F(Arrows, QuarterArcsStayQuarterArcsWhenMirrored)
{
    for (int16_t kind : {int16_t{10}, int16_t{138}}) {
        int32_t w = 0;
        const Words out = shape(marker(kind, 2, 0.3f), &w);
        ASSERT_EQ(w, 18) << kind;
        for (int32_t a = 0; a < 2; ++a) {
            const double* arc = &out[9 * a + 1];
            const double s0 = std::atan2(arc[1] - arc[5], arc[0] - arc[4]);
            const double s1 = std::atan2(arc[3] - arc[5], arc[2] - arc[4]);
            double sweep = arc[6] > 0 ? s1 - s0 : s0 - s1;
            while (sweep < 0) sweep += 2 * M_PI;
            EXPECT_NEAR(sweep, M_PI / 2, 1e-9) << kind << " " << a;
            EXPECT_NEAR(std::hypot(arc[0] - arc[4], arc[1] - arc[5]), std::fabs(arc[6]), 1e-9);
        }
    }
}

TEST_F(Arrows, GroupsRoomAndRoundShapesAsPoints)
{
    AgArrowGroupMode = 1;
    int32_t w = -1;
    Words out = shape(marker(6, 2), &w);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(code(&out[0]), 10068);
    EXPECT_EQ(count(&out[0]), 8);
    EXPECT_EQ(kv::db::lowInt(&out[1]), 87);
    out = shape(marker(18, 2), &w);
    EXPECT_EQ(w, 2);  // an empty group
    AgArrowGroupMode = 0;
    // Too little room: status 1, azerr 1, nothing written.
    const double tip[2] = {0, 0}, ref[2] = {1, 0};
    const ArrowMarker box = marker(11, 2);
    Words small(8, -7);
    azerr = 0;
    EXPECT_EQ(agArrowShape(tip, ref, &box, 1.0, small.data(), 8, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(small[0], -7);
    // While the engine keeps no curves, a circle comes out as one point element.
    agSetIntOption(8, 1);
    agSetIntOption(2, 7);
    out = shape(marker(4, 2), &w);
    EXPECT_EQ(code(&out[0]), 10008);
    EXPECT_EQ(count(&out[0]) + 1, w);
    int32_t option2 = 0;
    agGetIntOption(2, &option2);
    EXPECT_EQ(option2, 7);
}

TEST_F(Arrows, CutLengths)
{
    struct Row {
        int16_t kind;
        double cut;
    };
    const Row rows[] = {{6, 4}, {7, 4}, {15, 4}, {8, 2}, {9, 2}, {11, 2}, {12, 2}, {136, 2}, {139, 2},
                        {1, 0}, {137, 0}, {134, 0}, {14, 0}, {0, 0}};
    for (const Row& row : rows) {
        const ArrowMarker m = marker(row.kind, 4);
        double e = -1;
        agMarkerExtent(&m, &e);
        EXPECT_EQ(e, row.cut) << row.kind;
    }
}

TEST_F(Arrows, PointListsAreCutAlongTheirEndSegment)
{
    struct Row {
        int32_t fromEnd, dim;
        double length;
        Words points, want;
    };
    const Row rows[] = {
        {0, 2, 1, {0, 0, 10, 0}, {1, 0, 10, 0}},
        {1, 2, 1, {0, 0, 10, 0}, {0, 0, 9, 0}},
        // The first segment is shorter than the cut: its point goes; the
        // rest is measured along the first segment's direction.
        {0, 2, 3, {0, 0, 2, 0, 6, 2, 9, 2}, {3, 0.5, 6, 2, 9, 2}},
        {1, 2, 3, {9, 2, 6, 2, 2, 0, 0, 0}, {9, 2, 6, 2, 3, 0.5}},
        {0, 3, 2, {0, 0, 0, 0, 0, 4}, {0, 0, 2, 0, 0, 4}},
        {0, 2, 20, {0, 0, 10, 0}, {}},    // cut away whole
        {0, 2, 0, {0, 0, 10, 0}, {}},     // nothing to cut
        {0, 2, 1, {0, 0}, {}},            // one point
    };
    for (const Row& row : rows) {
        for (bool inPlace : {false, true}) {
            Words in = row.points;
            Words out(in.size() + 2, -7);
            double* target = inPlace ? in.data() : out.data();
            int32_t n = -1;
            agPolyCutLength(row.fromEnd, row.dim, row.length, in.data(), static_cast<int32_t>(in.size()), target, &n);
            ASSERT_EQ(n, static_cast<int32_t>(row.want.size())) << row.length << " " << inPlace;
            for (int32_t k = 0; k < n; ++k) EXPECT_NEAR(target[k], row.want[k], 1e-12) << k;
        }
    }
}

// Runs agarrow on a copy of element with the two markers.
struct ArrowRun {
    Words element, out;
    int32_t words = -1, status = -1;
};
ArrowRun runArrow(Words element, const ArrowMarker& start, const ArrowMarker& end, int32_t capacity = 2000)
{
    ArrowRun r;
    r.element = std::move(element);
    r.out.assign(static_cast<size_t>(capacity), 0);
    ArrowMarker pair[2] = {start, end};
    float settings[6];
    std::memcpy(settings, pair, sizeof settings);
    r.status = agarrow(r.element.data(), settings, r.out.data(), capacity, &r.words);
    // The engine drops what a cut left behind the element.
    r.element.resize(static_cast<size_t>(std::max(0, count(r.element.data()))) + 1);
    return r;
}

TEST_F(Arrows, LinesAreCutUnderTheirMarkers)
{
    // Kind 6 of size 2 at 1:10 cuts 20 off a segment 10 long: nothing is
    // left of it, the triangle is still drawn.
    agSetRealOption(111, 0.1);
    ArrowRun r = runArrow(StreamBuilder().seg(0, 0, 10, 0).build(), marker(6, 2), marker(0, 0));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.element.data()), 0);
    EXPECT_EQ(r.words, 7);
    agSetRealOption(111, 1.0);
    // Plain and mirrored circles cut half their size; the mirrored disc does not.
    struct Row {
        int16_t kind;
        double firstX;
    };
    for (const Row& row : {Row{8, 1}, Row{136, 1}, Row{137, 0}}) {
        r = runArrow(StreamBuilder().seg(0, 0, 10, 0).build(), marker(row.kind, 2), marker(0, 0));
        EXPECT_EQ(r.status, 0);
        EXPECT_NEAR(r.element[1], row.firstX, 1e-12) << row.kind;
    }
    // A polyline whose first segment is shorter than the cut loses its first
    // point (the cut measured along the first segment's direction); both
    // ends cut.
    r = runArrow(StreamBuilder().poly(10006, {0, 0, 1, 0, 5, 1, 10, 1}).build(), marker(7, 3), marker(6, 2));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.element, StreamBuilder().poly(10006, {3, 0.5, 5, 1, 8, 1}).build());
    EXPECT_EQ(elements(r.out, r.words), (std::vector<std::pair<int32_t, int32_t>>{{10026, 7}, {10008, 6}}));
    // A Bezier gets its markers and keeps its length; an elliptic arc gets none.
    const Words bez = StreamBuilder().bez(10016, {0, 0, 1, 1, 2, 1, 3, 0}).build();
    r = runArrow(bez, marker(6, 2), marker(6, 2));
    EXPECT_EQ(r.element, bez);
    EXPECT_EQ(r.words, 14);
    r = runArrow(StreamBuilder().ellarc(1, 0, 0, 1, 0, 0, 1, 1, 1, 0).build(), marker(6, 2), marker(6, 2));
    EXPECT_EQ(r.words, 0);
    // No room: the status, no words, the element unchanged.
    const Words seg = StreamBuilder().seg(0, 0, 10, 0).build();
    r = runArrow(seg, marker(6, 2), marker(6, 2), 10);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.words, 0);
    EXPECT_EQ(r.element, seg);
}

TEST_F(Arrows, ArcsTakeTheirMarkersAlongTheirTangents)
{
    // Quarter arc of radius 10 about the origin, (10, 0) to (0, 10).
    const Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    // Kind 14 at the end: the apex on the arc at arc length L from the end,
    // the arc itself not shortened.
    ArrowRun r = runArrow(arc, marker(0, 0), marker(14, 2, 1));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.element, arc);
    const double a = M_PI / 2 - 0.2;
    EXPECT_NEAR(r.out[3], 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(r.out[4], 10 * std::sin(a), 1e-9);
    // Kind 15: the arc ends at that apex.
    r = runArrow(arc, marker(0, 0), marker(15, 2, 1));
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.element[3], 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(r.element[4], 10 * std::sin(a), 1e-9);
    // A cutting marker at the start moves the start along the arc.
    r = runArrow(arc, marker(6, 1), marker(0, 0));
    EXPECT_NEAR(r.element[1], 10 * std::cos(0.1), 1e-9);
    EXPECT_NEAR(r.element[2], 10 * std::sin(0.1), 1e-9);
    // The start marker points along the arc: its barbs lie toward +y.
    EXPECT_GT(r.out[2], 0);
    // A clockwise arc runs the other way.
    const Words cw = StreamBuilder().arc(0, 10, 10, 0, 0, 0, -10).build();
    r = runArrow(cw, marker(6, 1), marker(0, 0));
    EXPECT_NEAR(r.element[1], 10 * std::sin(0.1), 1e-9);
    EXPECT_NEAR(r.element[2], 10 * std::cos(0.1), 1e-9);
}

TEST_F(Arrows, ThreeDimensionalMarkersLieInTheWorkPlane)
{
    // A 3D segment at height 5: its markers come out at height 5.
    ArrowRun r = runArrow(StreamBuilder().seg({0, 0, 5}, {10, 0, 5}).build(), marker(6, 2), marker(1, 2));
    ASSERT_EQ(r.status, 0);
    const auto els = elements(r.out, r.words);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0].first, 8);
    for (int32_t p = 1; p <= 9; p += 3) EXPECT_NEAR(r.out[static_cast<size_t>(p) + 2], 5, 1e-9);
    EXPECT_NEAR(r.element[1], 2, 1e-12);  // cut by the triangle
    // A 3D arc: markers on its chords, its cut start moved back onto the circle.
    const Words arc3 = StreamBuilder().arc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, 10, {0, 0, 1}).build();
    r = runArrow(arc3, marker(6, 1), marker(0, 0));
    ASSERT_EQ(r.status, 0);
    EXPECT_GT(r.words, 0);
    EXPECT_NEAR(std::hypot(r.element[1], r.element[2]), 10, 1e-9);
    EXPECT_LT(r.element[1], 10);
    // A 3D Bezier is never shortened.
    const Words bez3 = StreamBuilder().bez(16, {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0}).build();
    r = runArrow(bez3, marker(6, 1), marker(6, 1));
    EXPECT_EQ(r.element, bez3);
    EXPECT_GT(r.words, 0);
    char levels[64];
    int32_t used = -1;
    m_adchek(levels, sizeof levels, &used);
    EXPECT_EQ(used, 0);
}

struct OldRecord {
    int16_t kind;
    uint16_t extension;
    float first, second;
};

OldRecord fromOld(int32_t kindWord, float a, float l)
{
    OldRecord r{};
    agMarkerFromOld(kindWord, a, l, &r);
    return r;
}
OldRecord toOld(int32_t kindWord, float s, float w)
{
    OldRecord r{};
    agMarkerToOld(kindWord, s, w, &r);
    return r;
}

TEST_F(Arrows, OldTerminatorsConvertBothWays)
{
    // Old 4 (open arrowhead), 15 degrees, length 3.
    OldRecord r = fromOld(4, 15, 3);
    EXPECT_EQ(r.kind, 1);
    EXPECT_FLOAT_EQ(r.first, 3);
    EXPECT_NEAR(r.second, 1.6077, 1e-4);
    // Old 1 there and back.
    r = fromOld(1, 20, 4);
    EXPECT_EQ(r.kind, 17);
    const OldRecord back = toOld(r.kind, r.first, r.second);
    EXPECT_EQ(back.kind, 1);
    EXPECT_NEAR(back.first, 20, 1e-4);
    EXPECT_FLOAT_EQ(back.second, 4);
    // A mirrored kind keeps its extension; a plain one loses it.
    r = fromOld(132 | (50 << 16), 15, 3);
    EXPECT_EQ(r.kind, 129);
    EXPECT_EQ(r.extension, 50);
    r = fromOld(4 | (50 << 16), 15, 3);
    EXPECT_EQ(r.extension, 0);
    // Old 5 (rectangle) of size 2: size and width 2; back: 2 and 0.
    r = fromOld(5, 2, 9);
    EXPECT_EQ(r.kind, 16);
    EXPECT_FLOAT_EQ(r.first, 2);
    EXPECT_FLOAT_EQ(r.second, 2);
    const OldRecord rect = toOld(16, 2, 2);
    EXPECT_EQ(rect.kind, 5);
    EXPECT_FLOAT_EQ(rect.first, 2);
    EXPECT_FLOAT_EQ(rect.second, 0);
    // New 3 and 5 have no old kind of their own.
    EXPECT_EQ(toOld(3, 1, 1).kind, 6);
    EXPECT_EQ(toOld(5, 1, 1).kind, 2);
    // Angles: kinds 10 and 13 carry radians.
    r = fromOld(14, 90, 2);
    EXPECT_EQ(r.kind, 10);
    EXPECT_NEAR(r.second, M_PI / 2, 1e-6);
    EXPECT_NEAR(toOld(10, 2, r.second).first, 90, 1e-4);
    // Old 0 clears the record; kinds beyond the table stay as given.
    r = fromOld(0, 5, 5);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.first, 0);
    r = fromOld(40, 5, 6);
    EXPECT_EQ(r.kind, 40);
    EXPECT_EQ(r.first, 5);
}

TEST_F(Arrows, OldFormTerminators)
{
    const Words line{0, 0, 10, 0};
    Words out(200, -7);
    int32_t w = -1;
    // Open arrowhead of half angle 30 and barbs 2 at the first point.
    ASSERT_EQ(agOldTerminators(1, line.data(), 2, 4, 30, 2, out.data(), 200, &w), 0);
    ASSERT_EQ(w, 7);
    EXPECT_EQ(code(&out[0]), 10006);
    const double s3 = std::sqrt(3.0);
    const Words open{s3, 1, 0, 0, s3, -1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[1 + k], open[k], 1e-12) << k;
    // Reversed: the base on the end point, the tip back in the line.
    ASSERT_EQ(agOldTerminators(1, line.data(), 2, 3, 30, 2, out.data(), 200, &w), 0);
    const Words reversed{0, 1, s3, 0, 0, -1};
    EXPECT_EQ(code(&out[0]), 10008);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[1 + k], reversed[k], 1e-12) << k;
    // A circle of diameter 2 at (5, 5): 17 points from and back to (6, 5).
    const Words at{5, 5, 10, 5};
    ASSERT_EQ(agOldTerminators(1, at.data(), 2, 2, 2, 0, out.data(), 200, &w), 0);
    ASSERT_EQ(w, 35);
    EXPECT_NEAR(out[1], 6, 1e-12);
    EXPECT_NEAR(out[33], 6, 1e-12);
    EXPECT_NEAR(out[34], 5, 1e-12);
    // Filled squares at both ends inside the fill bracket: 5 + 10 + 10 + 2.
    ASSERT_EQ(agOldTerminators(3, line.data(), 2, 15, 1, 0, out.data(), 200, &w), 0);
    EXPECT_EQ(w, 27);
    EXPECT_EQ(code(&out[0]), 137);
    EXPECT_EQ(code(&out[2]), 72);
    EXPECT_EQ(code(&out[5]), 10026);
    EXPECT_EQ(code(&out[25]), 138);
    // Point markers mark both ends whatever ends says.
    ASSERT_EQ(agOldTerminators(1, line.data(), 2, 10, 3, 0, out.data(), 200, &w), 0);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(code(&out[7]), 10002);
    EXPECT_EQ(out[8], 10);
    // Type 0: nothing; types 8, 9 and beyond: 5 with nothing written;
    // coincident points: 12; no room: 1.
    ASSERT_EQ(agOldTerminators(3, line.data(), 2, 0, 1, 1, out.data(), 200, &w), 0);
    EXPECT_EQ(w, 0);
    out.assign(200, -7);
    for (int32_t type : {8, 9, 18, -1}) EXPECT_EQ(agOldTerminators(3, line.data(), 2, type, 1, 1, out.data(), 200, &w), 5);
    EXPECT_EQ(out[0], -7);
    const Words same{1, 1, 1, 1};
    EXPECT_EQ(agOldTerminators(3, same.data(), 2, 4, 30, 2, out.data(), 200, &w), 12);
    EXPECT_EQ(agOldTerminators(3, line.data(), 2, 4, 30, 2, out.data(), 7, &w), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace arrows_test
