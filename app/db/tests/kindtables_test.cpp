// The shipped element-kind tables: lookups, walks, and the positions and
// rules that other routines rely on.
#include <cstdint>
#include <memory>
#include <set>

#include "dbtest.h"

namespace {

using namespace dbtest;
using kv::db::FieldStep;
using kv::db::FieldWalk;
using kv::db::LayoutPositionWalk;
using kv::db::LayoutStep;
using kv::db::RealFieldWalk;
using kv::db::RealStep;

// Offset of the first layout item of `type` (after `from` items of it) in a
// code's layout, 0 when none.
int32_t offsetOf(int32_t code, int32_t type, int32_t nth = 0)
{
    const ElementKindTables& t = *a7KindTables();
    const int32_t s = a7CodeIndex(code);
    if (s == 0) return 0;
    for (int32_t i = t.layoutRange[s - 1][0]; i <= t.layoutRange[s - 1][1]; ++i)
        if (t.layoutType[i - 1] == type && nth-- == 0) return t.layoutOffset[i - 1];
    return 0;
}

// The field entry at a record position, or nullptr-like index 0.
int32_t fieldAt(int32_t code, int32_t position)
{
    const ElementKindTables& t = *a7KindTables();
    const int32_t s = a7CodeIndex(code);
    for (int32_t i = t.fieldRange[s - 1][0]; s && i && i <= t.fieldRange[s - 1][1]; ++i)
        if (t.fieldKind[i - 1] >= 0 && t.fieldPosition[i - 1] == position) return i;
    return 0;
}

TEST_F(ShippedTables, CodeIndexMapsAndRefuses)
{
    const int32_t n3 = tables().n3;
    EXPECT_EQ(n3, 217);
    struct Case {
        int32_t code, slot;
    };
    const Case cases[] = {
        {4, 4}, {217, 217}, {10001, n3 + 1}, {10004, n3 + 4},
        {0, 0}, {-4, 0},
        {21, 0},       // no description
        {300, 0},      // a 3D code above N3: its slot holds a 2D kind
        {10000, 0},    // a 3D code whose slot is above 500
        {20000, 0},    // looked up: its slot lies above 500
        {20001, 0},    // above the tables' codes
        {10021, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(a7CodeIndex(c.code), c.slot) << c.code;
    EXPECT_EQ(a7HalfWordType(6), 1);
    for (int32_t t : {6, 11, 17, 19, 20, 21, 22, 23}) EXPECT_EQ(a7FormatTakesWord(t), 1) << t;
    for (int32_t t : {1, 7, 18, 24, 25, 26, -1}) EXPECT_EQ(a7FormatTakesWord(t), 0) << t;
}

TEST_F(ShippedTables, EveryKindOfTheFormatHasItsRowAndSample)
{
    // Every code the stream format names, and its 2D forms where sampled.
    std::set<int32_t> rows;
    for (int32_t c = 1; c <= 20000; ++c)
        if (a7CodeIndex(c)) rows.insert(c);
    std::set<int32_t> sampled;
    for (const auto& s : samples()) sampled.insert(sampleCode(s));
    EXPECT_EQ(rows, sampled) << "every described code has a sample and every sample a row";
    for (int32_t c : {18, 19, 69, 102, 103, 113, 114, 150, 176}) EXPECT_NE(a7CodeIndex(c), 0) << c;
    for (int32_t c = 1; c <= 217; ++c) {
        const bool unused = c == 21 || (c >= 163 && c <= 175) || (c >= 177 && c <= 188) || c == 190;
        EXPECT_EQ(a7CodeIndex(c) != 0, !unused) << c;
    }
    for (int32_t c = 70; c <= 99; ++c) EXPECT_EQ(a7CodeIndex(c + 10000), 0) << "attributes have no 2D form";
}

TEST_F(ShippedTables, OwnedFieldsAreDeletedWithTheirFigure)
{
    const ElementKindTables& t = tables();
    for (int32_t i = 0; i < kA7Fields; ++i) {
        if (t.fieldKind[i] < 0) continue;
        if (t.fieldOwned[i] != 0) { EXPECT_TRUE(t.fieldDeleteFollow[i] == 1 || t.fieldDeleteFollow[i] == 2) << i + 1; }
        EXPECT_TRUE(t.fieldDeleteFollow[i] >= 0 && t.fieldDeleteFollow[i] <= 2) << i + 1;
        EXPECT_TRUE(t.fieldCopyFollow[i] >= 0 && t.fieldCopyFollow[i] <= 2) << i + 1;
    }
}

TEST_F(ShippedTables, FiguresDescribeTheirCoordinateSystem)
{
    // A type-1 item stands at the position of a chain membership (class 2)
    // in chain 5 of the coordinate system.
    const ElementKindTables& t = tables();
    int described = 0;
    for (int32_t code = 1; code <= 20000; ++code) {
        const int32_t s = a7CodeIndex(code);
        if (!s) continue;
        const int32_t cs = offsetOf(code, 1);
        if (!cs) continue;
        ++described;
        const int32_t f = fieldAt(code, cs);
        ASSERT_NE(f, 0) << code;
        EXPECT_EQ(t.fieldKind[f - 1], 2) << code;
        EXPECT_EQ(t.fieldPartner[f - 1], 5) << code;
    }
    EXPECT_GT(described, 150);
    for (int32_t code : {2, 3, 4, 10002}) EXPECT_EQ(offsetOf(code, 1), 1) << code;
}

TEST_F(ShippedTables, PositionsOtherRoutinesRelyOn)
{
    const ElementKindTables& t = tables();
    struct Case {
        const char* what;
        int32_t code, type, nth, offset;
    };
    const Case cases[] = {
        // Dimension comparison: the mode word, the value, the display position.
        {"140 mode word", 140, 6, 2, 61}, {"10140 mode word", 10140, 6, 2, 43},
        {"140 value", 140, 7, 0, 63}, {"10140 value", 10140, 7, 0, 45},
        {"140 display position", 140, 4, 2, 65}, {"10140 display position", 10140, 4, 2, 47},
        {"140 origin", 140, 4, 0, 7}, {"141 origin", 141, 4, 0, 7},
        {"141 mode word", 141, 6, 4, 49}, {"10141 mode word", 10141, 6, 4, 35},
        {"141 value", 141, 7, 0, 51}, {"10141 value", 10141, 7, 0, 37},
        {"142 mode word", 142, 6, 2, 45}, {"10142 mode word", 10142, 6, 2, 31},
        {"143 value", 143, 7, 0, 47}, {"10143 value", 10143, 7, 0, 33},
        // Arrow words of the record (size words of the in-place scaling).
        {"140 arrow", 140, 6, 0, 35}, {"10140 arrow", 10140, 6, 0, 23},
        {"141 arrow", 141, 6, 0, 35}, {"10141 arrow", 10141, 6, 0, 23},
        {"142 arrow", 142, 6, 0, 33}, {"10142 arrow", 10142, 6, 0, 21},
        {"143 arrow", 143, 6, 0, 33}, {"10143 arrow", 10143, 6, 0, 21},
        // Mirror repair of stored figures.
        {"arc radius", 11, 18, 0, 9}, {"2D arc radius", 10011, 18, 0, 5},
        {"elliptic arc major", 13, 18, 0, 9}, {"elliptic arc minor", 13, 18, 1, 11},
        {"2D elliptic arc minor", 10013, 18, 1, 11},
        {"20 angle", 20, 7, 0, 7}, {"30 angle", 30, 7, 0, 7}, {"34 angle", 34, 7, 0, 7},
        {"29 angle", 29, 7, 0, 5}, {"33 angle", 33, 7, 0, 5}, {"61 angle", 61, 7, 0, 5},
        {"board width 1", 105, 18, 0, 7}, {"board width 2", 105, 18, 1, 9},
        {"2D board width 2", 10105, 18, 1, 9},
        // Bezier curves: roughness, segments, zero.
        {"bezier roughness", 16, 7, 0, 3}, {"bezier segments", 17, 6, 0, 5}, {"bezier zero", 17, 6, 1, 6},
        // Part keys and the relations that lead to them.
        {"point member key", 100, 6, 0, 5}, {"2D point member key", 10100, 6, 0, 5},
        {"user hatching key", 134, 6, 0, 5}, {"150 key", 150, 6, 0, 5},
        {"cut structure relation", 158, 3, 0, 5}, {"option member relation", 115, 3, 0, 2},
        {"set member base", 133, 3, 0, 5}, {"set member kind", 133, 6, 0, 13},
        {"set member part", 133, 3, 1, 17},
        // Frames: the point member's scale after a frame in data words 7-30.
        {"point member origin", 100, 4, 0, 7}, {"point member scale", 100, 14, 0, 31},
        {"2D point member scale", 10100, 14, 0, 19},
        {"coordinate system origin", 1, 4, 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(offsetOf(c.code, c.type, c.nth), c.offset) << c.what;

    // Relation fields: the solid of line and pitch members, the target of 103.
    for (int32_t code : {159, 132, 10132}) {
        const int32_t f = fieldAt(code, 7);
        ASSERT_NE(f, 0) << code;
        EXPECT_EQ(t.fieldKind[f - 1], 1) << code;
    }
    ASSERT_NE(fieldAt(103, 5), 0);
    EXPECT_EQ(t.fieldKind[fieldAt(103, 5) - 1], 1);
    // A coordinate system keeps its frame of 12 doubles in data words 7-30.
    const int32_t cs = a7CodeIndex(1);
    EXPECT_EQ(t.realPosition[t.realRange[cs - 1][0] - 1], 7);
    EXPECT_EQ(t.realType[t.realRange[cs - 1][0] - 1], 3);
    // Stored composites: their stream as doubles from data word 5.
    EXPECT_EQ(offsetOf(48, 15), 5);
}

TEST_F(ShippedTables, FieldWalksFollowTheirRepeats)
{
    // Set member: base part at 5, entries of 12 words from 13 whose part
    // relation is entry + 4.
    FieldWalk walk(tables(), a7CodeIndex(133));
    std::vector<int32_t> positions;
    FieldStep step{};
    while (positions.size() < 20 && walk.next(step)) positions.push_back(step.position);
    const std::vector<int32_t> expected = {1, 4, 5, 13, 14, 15, 16, 17, 24, 25, 26, 27, 28, 29, 36, 37, 38, 39, 40, 41};
    EXPECT_EQ(positions, expected);
    EXPECT_TRUE(walk.repeated());

    // Linear dimension: real fields of the dimension points, 14 words apart.
    RealFieldWalk reals(tables(), a7CodeIndex(140));
    std::vector<int32_t> at;
    RealStep r{};
    while (reals.next(r) && at.size() < 40) at.push_back(r.position);
    const std::vector<int32_t> tail = {59, 63, 65, 67, 69, 73, 77, 79, 81, 83, 87};
    ASSERT_GE(at.size(), 34u);
    EXPECT_EQ(std::vector<int32_t>(at.begin() + 23, at.begin() + 34), tail);

    // Layout positions run on across a repeat by the same stride.
    LayoutPositionWalk items(tables(), a7CodeIndex(140));
    std::vector<int32_t> points;
    LayoutStep l{};
    while (items.next(l) && points.size() < 3)
        if (l.type == 8) points.push_back(l.position);
    EXPECT_EQ(points, (std::vector<int32_t>{57, 71, 85}));
}

TEST(KindTableWalks, RepeatsThatDoNotAdvanceEndTheWalk)
{
    auto t = std::make_unique<ElementKindTables>();
    t->fieldRange[0][0] = 1;
    t->fieldRange[0][1] = 2;
    t->fieldPosition[0] = 5;
    t->fieldKind[0] = 0;
    t->fieldPosition[1] = -3;  // next repetition at 5 + 1 - 3 = 3: backwards
    t->fieldKind[1] = -1;
    FieldWalk walk(*t, 1);
    FieldStep step{};
    int n = 0;
    while (walk.next(step)) ASSERT_LT(++n, 10);
    EXPECT_EQ(n, 1);
}

// Damaged values of a table file near the ends of int32: a walk (its first
// hundred steps; sound repeats go on) never yields a position or a repeated
// partner outside the range a record can have (2^28), nor wraps around.
TEST(KindTableWalks, ValuesNearTheEndsOfInt32EndTheWalk)
{
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN, kReach = 1 << 28;
    struct Case {
        const char* what;
        void (*damage)(ElementKindTables&);
    };
    // One slot: fields 1-3 (kinds 1, 1, repeat of both), reals 1-2 (one
    // double, repeat), layout items 1-2 (one item, repeat).
    auto sound = [] {
        auto t = std::make_unique<ElementKindTables>();
        t->fieldRange[0][0] = 1;
        t->fieldRange[0][1] = 3;
        const int32_t positions[3] = {4, 5, 0}, partners[3] = {2, 3, 0}, kinds[3] = {1, 1, -2};
        for (int i = 0; i < 3; ++i) {
            t->fieldPosition[i] = positions[i];
            t->fieldPartner[i] = partners[i];
            t->fieldKind[i] = kinds[i];
        }
        t->realRange[0][0] = 1;
        t->realRange[0][1] = 2;
        t->realPosition[0] = 8;
        t->realType[1] = -1;
        t->layoutRange[0][0] = 1;
        t->layoutRange[0][1] = 2;
        t->layoutOffset[0] = 3;
        t->layoutOffset[1] = 9;
        t->layoutType[0] = 1;
        t->layoutType[1] = -1;
        return t;
    };
    static const Case kCases[] = {
        {"a repeat's gap of INT32_MAX", [](ElementKindTables& t) { t.fieldPosition[2] = kMax; }},
        {"a repeat's partner of INT32_MAX", [](ElementKindTables& t) { t.fieldPartner[2] = kMax; }},
        {"a repeated partner of INT32_MIN", [](ElementKindTables& t) { t.fieldPartner[1] = kMin; }},
        {"a real repeat's gap of INT32_MAX", [](ElementKindTables& t) { t.realPosition[1] = kMax; }},
        {"a layout stride past INT32_MAX",
         [](ElementKindTables& t) {
             t.layoutOffset[0] = -10;
             t.layoutOffset[1] = kMax;
         }},
        {"layout positions climbing past INT32_MAX",
         [](ElementKindTables& t) {
             t.layoutOffset[0] = kMax - 6;
             t.layoutOffset[1] = kMax;
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto t = sound();
        c.damage(*t);
        auto inReach = [&](int64_t v) { return v >= -kReach && v <= kReach; };
        FieldWalk fields(*t, 1);
        FieldStep f{};
        for (int n = 0; n < 100 && fields.next(f); ++n) {
            EXPECT_TRUE(inReach(f.position)) << f.position;
            if (fields.repeated()) { EXPECT_TRUE(inReach(f.partner)) << f.partner; }
        }
        RealFieldWalk reals(*t, 1);
        RealStep r{};
        for (int n = 0; n < 100 && reals.next(r); ++n) {
            EXPECT_TRUE(inReach(r.position)) << r.position;
        }
        LayoutPositionWalk items(*t, 1);
        LayoutStep l{};
        int32_t previous = INT32_MIN;
        for (int n = 0; n < 100 && items.next(l); ++n) {
            EXPECT_TRUE(inReach(l.position)) << l.position;
            EXPECT_GT(l.position, previous) << "a repeat goes on, never back";
            previous = l.position;
        }
    }
}

}  // namespace
