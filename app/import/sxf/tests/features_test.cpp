// SXF features through bkiFeature: the attribute frame, the scaling to the
// drawing unit, the failures and every point and curve converter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "materials/api.h"
#include "sfc/records.h"
#include "sxf/features.h"
#include "jww/frame.h"
#include "sxf/options.h"
#include "sxf/state.h"
#include "sxf/tables.h"

namespace {

using kv::sxf::bkiState;
using kv::sxf::bkiStateReset;
using kv::sxf::bkiTables;

// One stream word seen as two 32-bit integers. In an element's head, a is the code and b the
// number of words that follow.
struct Pair {
    int32_t a, b;
};
// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Pair has
// to stay eight bytes, the size of the double.
Pair pairOf(double w)
{
    Pair p;
    std::memcpy(&p, &w, sizeof p);
    return p;
}
// Half 0 is the first four bytes of the word and half 1 the last four; another value would read
// outside the word.
float floatAt(double w, int half)
{
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(&w) + 4 * half, sizeof f);
    return f;
}
int32_t intAt(double w, int half) { return half == 0 ? pairOf(w).a : pairOf(w).b; }

// The dash lengths the line-type match was asked with, by mode.
std::vector<std::vector<float>> g_asked[2];
// The red, green and blue last handed to the nearest-colour stub, kept at file level because the
// stubs capture nothing.
int32_t g_nearestAsked[3];

// Feeds single records to bkiFeature and checks the words it writes, the cell it picks and the
// error codes it leaves. SetUp builds a small known import with preset colours and line types, two
// widths and an empty layer table, and puts stubs in place of two material lookups. Each run()
// replaces words, written and cell, so a test reads them before running the next record.
class SxfFeatures : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        g_asked[0].clear();
        g_asked[1].clear();
        // Starts from the full table so that the entries not replaced below keep working. The
        // answers are made to be recognised: preset line type 2 has two lengths and comes back as
        // 42, type 4 as 44.
        MaterialsApi m = kv::materials::api();
        // A double: each pattern answers 40 + its length count.
        m.m_bclchk = [](int32_t mode, int32_t n, const float* values, int32_t* out) -> int32_t {
            g_asked[mode == 0 ? 0 : 1].emplace_back(values, values + n);
            *out = n < 1 ? 0 : 40 + n;
            return n < 1 ? 2 : 0;
        };
        m.bcNearestColorRgb = [](const int32_t* rgb, int32_t* number) -> int32_t {
            // The number returned is fixed at 5, so the tests look at the colour asked for to see
            // that the right one was passed.
            std::memcpy(g_nearestAsked, rgb, sizeof g_nearestAsked);
            *number = 5;
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        // The clear has to come before the presets and widths, or it would take them away again.
        kv::sxf::bkiTablesClear();
        bkiPresetColors();
        bkiPresetLineTypes();
        auto& w = bkiTables().widths;
        w.entries[0] = {1, 0.35};
        w.entries[1] = {2, 0.7};
        // Widths 1 and 2 are the known ones; width 5 in the failure test relies on being absent.
        w.count = 2;
        bkiStateReset("plan.sfc", 0.001, 1);
        azerr = 0;
    }

    // bkiFeature into a buffer of capacity words with guard words behind it.
    int32_t run(const char* kind, const void* record, int32_t capacity = 200)
    {
        // The whole buffer is filled with the guard value, and eight words behind the capacity
        // catch a writer that runs over.
        words.assign(static_cast<size_t>(capacity) + 8, kGuard);
        // Neither -1 is an expected answer, so a count or cell that was not written cannot pass
        // for a good one.
        written = -1;
        cell = -1;
        const int32_t r = bkiFeature(kind, record, &cell, words.data(), capacity, &written);
        for (int32_t i = capacity; i < capacity + 8; ++i)
            EXPECT_EQ(words[static_cast<size_t>(i)], kGuard) << "written past the capacity at " << i;
        return r;
    }
    // Copies n words starting at from. The range must lie inside the buffer, since the iterators
    // are not checked.
    std::vector<double> payload(size_t from, size_t n) const
    {
        return std::vector<double>(words.begin() + static_cast<std::ptrdiff_t>(from),
                                   words.begin() + static_cast<std::ptrdiff_t>(from + n));
    }

    // Compared for exact equality, which works because it is only copied and not computed with.
    static constexpr double kGuard = -12345.678;
    std::vector<double> words;
    int32_t written = 0, cell = 0;
};

// Lends the vector's storage to the record without copying it, so the vector must outlive the
// record and must not grow in between.
SxfArray list(std::vector<double>& v)
{
    SxfArray a{};
    a.data = v.data();
    a.count = static_cast<int64_t>(v.size());
    a.capacity = a.count;
    return a;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want)
{
    // A failed ASSERT leaves this helper only, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "word " << i;
}

TEST_F(SxfFeatures, ALineWithoutAttributesIsTheBareSegment)
{
    SxfLineRecord line{3, 0, 0, 0, 0, 0, 10, 5};
    ASSERT_EQ(run("LINE", &line), 0);
    ASSERT_EQ(written, 5);
    EXPECT_EQ(pairOf(words[0]).a, 10005);
    EXPECT_EQ(pairOf(words[0]).b, 4);
    expectNear(payload(1, 4), {0, 0, 10, 5});
    EXPECT_EQ(cell, 0);  // layer 3 is not in the table
}

TEST_F(SxfFeatures, ALineWithColourTypeAndWidthIsBracketed)
{
    // Layer number 3 leads to cell 77, the first value of the entry.
    bkiTables().layers.entries.push_back({77, 3});
    SxfLineRecord line{3, 2, 2, 1, 1, 2, 3, 4};
    ASSERT_EQ(run("LINE", &line), 0);
    ASSERT_EQ(written, 16);
    EXPECT_EQ(cell, 77);
    const int32_t heads[][2] = {{137, 1}, {74, 2}, {73, 1}, {76, 1}, {10005, 4}, {138, 1}};
    // Where each head stands: a head plus its count of words leads to the next, as in 2 + 1 + 2 =
    // 5 for the line type after the colour. The closing element starts at 14 and takes two words,
    // which gives 16.
    const size_t at[] = {0, 2, 5, 7, 9, 14};
    for (size_t i = 0; i < std::size(at); ++i) {
        EXPECT_EQ(pairOf(words[at[i]]).a, heads[i][0]) << i;
        EXPECT_EQ(pairOf(words[at[i]]).b, heads[i][1]) << i;
    }
    // The opening element says how many words of attributes follow it, heads included: 3 for
    // colour, 2 for line type and 2 for width.
    EXPECT_EQ(intAt(words[1], 0), 7);  // attribute words
    // Colour 2 is red: mode 0 and the fractions 1, 0, 0.
    EXPECT_EQ(intAt(words[3], 0), 0);
    EXPECT_EQ(floatAt(words[3], 1), 1.0f);
    EXPECT_EQ(floatAt(words[4], 0), 0.0f);
    EXPECT_EQ(floatAt(words[4], 1), 0.0f);
    // Preset line type 2 (6, 1.5): the drawing's type the match gave.
    EXPECT_EQ(intAt(words[6], 0), 42);
    EXPECT_EQ(floatAt(words[8], 0), 0.35f);
    EXPECT_EQ(intAt(words[8], 1), 0);
    expectNear(payload(10, 4), {1, 2, 3, 4});
    EXPECT_EQ(pairOf(words[15]).a, 0);
    EXPECT_EQ(pairOf(words[15]).b, 0);
}

TEST_F(SxfFeatures, PaletteColourModeWritesTheNearestIndex)
{
    // Has to come after SetUp and before the feature, as the colour is encoded while the feature
    // is converted.
    bkOptionSet(1, 1);
    SxfLineRecord line{1, 2, 0, 0, 0, 0, 1, 1};
    ASSERT_EQ(run("LINE", &line), 0);
    // The opening element, the colour, the line and the closing element. The colour takes three
    // words in this mode as well, with the unused halves zero.
    ASSERT_EQ(written, 2 + 3 + 5 + 2);
    EXPECT_EQ(pairOf(words[2]).a, 74);
    EXPECT_EQ(intAt(words[3], 0), 1);
    EXPECT_EQ(intAt(words[3], 1), 5);
    EXPECT_EQ(intAt(words[4], 0), 0);
    EXPECT_EQ(intAt(words[4], 1), 0);
    EXPECT_EQ(g_nearestAsked[0], 255);
    EXPECT_EQ(g_nearestAsked[1], 0);
    EXPECT_EQ(g_nearestAsked[2], 0);
}

TEST_F(SxfFeatures, StreamsComeOutInDrawingUnits)
{
    bkiStateReset("plan.sfc", 0.001, 2);
    // Coordinates are divided by this, so 0.01 turns 1 into 100. It is set before the first
    // feature, because the factor is worked out once and then kept.
    bkiState().ImportUnitDivisor = 0.01;
    SxfLineRecord line{1, 2, 0, 0, 1, 2, 3, 4};
    ASSERT_EQ(run("LINE", &line), 0);
    ASSERT_EQ(written, 12);
    // The coordinates start at word 6, behind two words of opening element, three of colour and
    // the line's head.
    expectNear(payload(6, 4), {100, 200, 300, 400});
    EXPECT_EQ(floatAt(words[3], 1), 1.0f);  // the colour is no length
    // The factor belongs to the import: a new divisor counts from the next one.
    bkiState().ImportUnitDivisor = 0.1;
    ASSERT_EQ(run("LINE", &line), 0);
    expectNear(payload(6, 4), {100, 200, 300, 400});
    // A different work database counts as a new import, so the divisor 0.1 is taken up now and 1
    // becomes 10.
    bkiState().workDatabase = 3;
    ASSERT_EQ(run("LINE", &line), 0);
    expectNear(payload(6, 4), {10, 20, 30, 40});
}

// The log line and stage code of a failed feature, with the code per case.
TEST_F(SxfFeatures, FailuresReportTheKindsCodeAndLogIt)
{
    // The process id in the name keeps test processes running side by side from sharing one log.
    const std::string log =
        (std::filesystem::temp_directory_path() / ("sxf_features_" + std::to_string(getpid()) + ".log")).string();
    ASSERT_EQ(m_azLogFileOpen(log.c_str(), 1), 0);
    m_azLogSetFlg(1);
    // Each of these records has one number with no table entry: colour 99, line type 20 or width
    // 5.
    SxfCircleRecord badColour{1, 99, 0, 0, 0, 0, 1};
    SxfLineRecord badType{1, 0, 20, 0, 0, 0, 1, 1};
    SxfLineRecord badWidth{1, 0, 0, 5, 0, 0, 1, 1};
    SxfLineRecord line{1, 0, 0, 0, 0, 0, 1, 1};
    SxfTextRecord text{};
    text.colour = 99;
    struct Case {
        const char* kind;
        const void* record;
        int32_t code;
    };
    // The code belongs to the kind and not to the cause: a bad line type and a bad width both give
    // 1. Names must match exactly, so lower case or a trailing space makes a kind unknown, which
    // gives 29. TEXT has to stay last, because its code is looked for again after the loop.
    const Case cases[] = {
        {"CIRCLE", &badColour, 4}, {"LINE", &badType, 1},  {"LINE", &badWidth, 1}, {"line", &line, 29},
        {"LINE ", &line, 29},      {"MYSTERY", &line, 29}, {"TEXT", &text, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both codes are cleared for each case, or the value left by the case before could pass
        // for this one.
        bkiState().codes.FeatureFailureCode = 0;
        azerr = 0;
        EXPECT_EQ(run(c.kind, c.record), c.code);
        EXPECT_EQ(azerr, c.code);
        EXPECT_EQ(bkiState().codes.FeatureFailureCode, c.code);
        EXPECT_EQ(written, 0);
    }
    // Success leaves the stage code alone.
    ASSERT_EQ(run("LINE", &line), 0);
    // The 3 is what the TEXT case left behind; a successful line must not clear it.
    EXPECT_EQ(bkiState().codes.FeatureFailureCode, 3);
    // Closed before it is read, so that no line is still waiting in a buffer.
    m_azLogFileClose();
    std::ifstream in(log, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text8 = s.str();
    EXPECT_NE(text8.find("読み込めないフィーチャ：CIRCLE\n"), std::string::npos) << text8;
    EXPECT_NE(text8.find("読み込めないフィーチャ：line\n"), std::string::npos) << text8;
    std::filesystem::remove(log);
}

// Every capacity below what a figure needs fails with the kind's code and
// writes nothing past it; the exact capacity succeeds.
TEST_F(SxfFeatures, AFigureThatDoesNotFitFailsWithinItsBuffer)
{
    std::vector<double> xs{0, 1, 2, 3, 4, 5, 6}, ys{0, 1, 0, 1, 0, 1, 0};
    SxfLineRecord line{1, 2, 2, 1, 0, 0, 1, 1};
    SxfPointMarkerRecord point{1, 3, 1, 2, 6, 0, 1};
    SxfSplineRecord spline{1, 2, 0, 0, 1, 7, list(xs), list(ys)};
    SxfPolylineRecord poly{1, 0, 3, 0, 7, list(xs), list(ys)};
    struct Case {
        const char* kind;
        const void* record;
        int32_t need, code;
    };
    // The needs are added up element by element. The spline's 18 words are two of header values
    // and eight points of two, because 7 points are stored with one joint repeated. The polyline's
    // 15 are its head and 14 coordinates.
    const Case cases[] = {
        {"LINE", &line, 16, 1},
        {"POINT_MARKER", &point, 12, 12},
        {"SPLINE", &spline, 2 + 3 + 1 + 18 + 2, 8},
        {"POLYLINE", &poly, 2 + 2 + 15 + 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Trying every smaller size stops the writer once at each word, and run() checks the guard
        // words each time.
        for (int32_t capacity = 0; capacity < c.need; ++capacity) EXPECT_EQ(run(c.kind, c.record, capacity), c.code);
        EXPECT_EQ(run(c.kind, c.record, c.need), 0);
        EXPECT_EQ(written, c.need);
    }
}

TEST_F(SxfFeatures, AListShorterThanItsCountIsRefused)
{
    // The record claims 3 points but the y list holds 2, so trusting the count would read past its
    // end. The spline below is refused for its negative count instead.
    std::vector<double> xs{0, 1, 2}, ys{0, 1};
    SxfPolylineRecord poly{1, 0, 0, 0, 3, list(xs), list(ys)};
    EXPECT_EQ(run("POLYLINE", &poly), 2);
    SxfSplineRecord spline{1, 0, 0, 0, 1, -1, list(xs), list(xs)};
    EXPECT_EQ(run("SPLINE", &spline), 8);
}

TEST_F(SxfFeatures, PointMarkersAlwaysCarryTheBracket)
{
    // A line without colour goes out bare, but the marker's kind and size are attributes
    // themselves, so the opening and closing elements are needed even with colour 0.
    SxfPointMarkerRecord point{1, 0, 7, 8, 6, 90, 2};
    ASSERT_EQ(run("POINT_MARKER", &point), 0);
    ASSERT_EQ(written, 9);
    EXPECT_EQ(pairOf(words[0]).a, 137);
    EXPECT_EQ(intAt(words[1], 0), 2);
    EXPECT_EQ(pairOf(words[2]).a, 71);
    EXPECT_EQ(pairOf(words[2]).b, 1);
    EXPECT_EQ(intAt(words[3], 0), 15);
    // The size is 2.5 per unit of scale, so scale 2 gives 5.
    EXPECT_EQ(floatAt(words[3], 1), 5.0f);
    EXPECT_EQ(pairOf(words[4]).a, 10002);
    EXPECT_EQ(pairOf(words[4]).b, 2);
    expectNear(payload(5, 2), {7, 8});
    EXPECT_EQ(pairOf(words[7]).a, 138);

    point.colour = 2;
    ASSERT_EQ(run("POINT_MARKER", &point), 0);
    ASSERT_EQ(written, 12);
    // Three words of colour come in front of the marker's two, which moves the marker's head from
    // word 2 to word 5.
    EXPECT_EQ(intAt(words[1], 0), 5);
    EXPECT_EQ(pairOf(words[2]).a, 74);
    EXPECT_EQ(pairOf(words[5]).a, 71);
}

TEST_F(SxfFeatures, MarkerCodesMapToKinds)
{
    struct Case {
        int32_t code;
        double angle;
        int32_t kind;
    };
    // Code 6 is the one split by its angle here: 90 degrees gives kind 15 and 90.5 gives 16. Codes
    // outside 1 to 7 fall back to kind 1, the same as code 3.
    const Case cases[] = {{1, 0, 3},     {2, 0, 4},   {3, 0, 1}, {4, 0, 2}, {5, 0, 0},  {6, 90, 15},
                          {6, 90.5, 16}, {7, 180, 5}, {0, 0, 1}, {8, 0, 1}, {-3, 0, 1}, {3, 120, 1}};
    for (const Case& c : cases) {
        SxfPointMarkerRecord point{1, 0, 0, 0, c.code, c.angle, 1};
        ASSERT_EQ(run("POINT_MARKER", &point), 0);
        EXPECT_EQ(intAt(words[3], 0), c.kind) << c.code << " at " << c.angle;
    }
}

TEST_F(SxfFeatures, CurvesWriteTheirElements)
{
    std::vector<double> none;
    std::vector<double> px{1, 3}, py{2, 4};
    SxfPolylineRecord empty{1, 0, 0, 0, 0, list(none), list(none)};
    SxfPolylineRecord two{1, 0, 0, 0, 2, list(px), list(py)};
    SxfCircleRecord circle{1, 0, 0, 0, 10, 20, 5};
    SxfArcRecord arc1{1, 0, 0, 0, 0, 0, 2, 1, 0, 90};
    SxfArcRecord arc0{1, 0, 0, 0, 0, 0, 2, 0, 0, 90};
    SxfArcRecord arc2{1, 0, 0, 0, 0, 0, 2, 2, 0, 90};
    SxfEllipseRecord ellipse{1, 0, 0, 0, 1, 1, 4, 2, 90};
    // Rotated a quarter turn: the local (0, 2) at 90 degrees lands at (-2, 0).
    SxfEllipseArcRecord ellArc2{1, 0, 0, 0, 0, 0, 4, 2, 2, 90, 90, 0};
    SxfEllipseArcRecord ellArc0{1, 0, 0, 0, 0, 0, 4, 2, 0, 0, 0, 90};
    struct Case {
        const char* kind;
        const void* record;
        int32_t code;
        std::vector<double> payload;
    };
    // An arc is its start, end, centre, radius and 1, and direction 1 makes the radius negative
    // while 0 and 2 leave it positive. Ellipses start at the end of the first axis: about (1, 1)
    // with 4 turned by 90 degrees, that is (1, 5). An elliptic arc carries its sign on the first
    // radius, as in the case with direction 2.
    const Case cases[] = {
        {"POLYLINE", &empty, 10006, {}},
        {"POLYLINE", &two, 10006, {1, 2, 3, 4}},
        {"CIRCLE", &circle, 10010, {15, 20, 10, 20, 5, 1}},
        {"ARC", &arc1, 10011, {2, 0, 0, 2, 0, 0, -2, 1}},
        {"ARC", &arc0, 10011, {2, 0, 0, 2, 0, 0, 2, 1}},
        {"ARC", &arc2, 10011, {2, 0, 0, 2, 0, 0, 2, 1}},
        {"ELLIPSE", &ellipse, 10012, {1, 5, 1, 1, 4, 2, 0, 1, 1}},
        {"ELLIPSE_ARC", &ellArc2, 10013, {-2, 0, 0, 4, 0, 0, -4, 2, 0, 1, 1}},
        {"ELLIPSE_ARC", &ellArc0, 10013, {4, 0, 0, 2, 0, 0, 4, 2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(run(c.kind, c.record), 0);
        ASSERT_EQ(written, 1 + static_cast<int32_t>(c.payload.size()));
        EXPECT_EQ(pairOf(words[0]).a, c.code);
        EXPECT_EQ(pairOf(words[0]).b, static_cast<int32_t>(c.payload.size()));
        // The elliptic arc's own pi leaves a trace near 1e-10.
        const auto got = payload(1, c.payload.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.payload[i], 1e-8) << "word " << i;
    }
}

TEST_F(SxfFeatures, SplinesRepeatTheirJointPoints)
{
    struct Case {
        int32_t points, open;
        int32_t code, segments;
        std::vector<int> stored;
    };
    // Segments share their joint, which is written twice: points 0 to 6 make the segments 0 1 2 3
    // and 3 4 5 6. Five points make one whole segment, and the joint is repeated in front of the
    // single point left over. The open flag picks the code, 10016 when set and 10017 when not.
    const Case cases[] = {
        {7, 0, 10017, 2, {0, 1, 2, 3, 3, 4, 5, 6}},
        {5, 1, 10016, 1, {0, 1, 2, 3, 3, 4}},
        {4, 1, 10016, 1, {0, 1, 2, 3}},
        {0, 1, 10016, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<double> xs, ys;
        for (int i = 0; i < c.points; ++i) {
            xs.push_back(i);
            // The y values are ten times the x values, so swapped coordinates would be noticed.
            ys.push_back(10 * i);
        }
        SxfSplineRecord spline{1, 0, 0, 0, c.open, c.points, list(xs), list(ys)};
        ASSERT_EQ(run("SPLINE", &spline), 0);
        // Two words come before the points: a constant 1 and the segment count.
        const int32_t count = 2 + 2 * static_cast<int32_t>(c.stored.size());
        ASSERT_EQ(written, 1 + count);
        EXPECT_EQ(pairOf(words[0]).a, c.code);
        EXPECT_EQ(pairOf(words[0]).b, count);
        EXPECT_EQ(words[1], 1.0);
        EXPECT_EQ(intAt(words[2], 0), c.segments);
        EXPECT_EQ(intAt(words[2], 1), 0);
        for (size_t k = 0; k < c.stored.size(); ++k) {
            EXPECT_EQ(words[3 + 2 * k], c.stored[k]) << k;
            EXPECT_EQ(words[4 + 2 * k], 10 * c.stored[k]) << k;
        }
    }
}

TEST_F(SxfFeatures, RepeatedLineTypeAndWidthNumbersAreLookedUpOnce)
{
    SxfLineRecord line{1, 0, 4, 2, 0, 0, 1, 1};
    // The counter runs on from earlier tests, so only differences from this value mean anything.
    const int64_t before = kv::sxf::bkiAttrSearches();
    ASSERT_EQ(run("LINE", &line), 0);
    ASSERT_EQ(run("LINE", &line), 0);
    EXPECT_EQ(kv::sxf::bkiAttrSearches() - before, 2);  // one each for the line type and the width
    EXPECT_EQ(intAt(words[3], 0), 44);
    EXPECT_EQ(floatAt(words[5], 0), 0.7f);
    // Another import forgets the answers.
    bkiState().workDatabase = 9;
    // Same numbers as before, yet both are searched again, because the remembered answers hold for
    // one work database only.
    ASSERT_EQ(run("LINE", &line), 0);
    EXPECT_EQ(kv::sxf::bkiAttrSearches() - before, 4);
}

}  // namespace
