// The GDSII import's steps around the conversion: structure names as parts
// of the import, and the removal of the parts that came out empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/relations.h"
#include "gdswriter.h"
#include "hlwa4/relation.h"
#include "jww/frame.h"
#include "layers/current.h"
#include "layers/model.h"
#include "importfixture.h"
#include "partsdouble.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsimport.h"
#include "sxf/gdsread.h"

namespace {

using gdstest::Gds;

// Fixture for the import steps on top of a drawing. The names double goes in after the drawing is
// set up and comes out before it is torn down, and target, status and layer table start the same
// for each test. Tests put a library into image and call buildTable before a step that walks the
// table.
class GdsImportSteps : public sxftest::SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        sxftest::installPartsNames();
        blTargetSet(3, nullptr);
        blStatusSet(0);
        blLayerTableFree();
    }
    void TearDown() override
    {
        blLayerTableFree();
        kv::lateTable<PartsApi>().install(nullptr);
        SxfDrawing::TearDown();
    }
    int32_t buildTable()
    {
        table.assign(256, 0);
        int32_t top = 0, structures = 0;
        return blStructTable(image.data(), static_cast<int64_t>(image.size()), table.data(), 256, &total, &top,
                             &structures);
    }
    std::vector<unsigned char> image;
    std::vector<int32_t> table;
    int32_t total = 0;
};

// The parts the double holds, by name.
std::set<std::string> partNames()
{
    std::set<std::string> names;
    for (const auto& [key, id] : sxftest::g_names.parts) names.insert(key.second);
    return names;
}

TEST_F(GdsImportSteps, PreparingPicksTheSlotAndTheFreePrefix)
{
    struct Case {
        int32_t target, slot;
        const char* model;
        const char* sheet;
    } cases[] = {{3, 1, "GDS1", ""}, {1, 4, "STGDS1", "ST1"}};
    for (const auto& c : cases) {
        // A status other than 0 beforehand shows that the 0 read afterwards was set by blPrepare.
        blStatusSet(3);
        bjSetImportTarget(kBjGds, c.target);
        ASSERT_EQ(blPrepare(), 0) << c.target;
        EXPECT_EQ(blStatusGet(), 0);
        EXPECT_EQ(sxftest::g_names.slot, c.slot);
        EXPECT_STREQ(bjModelPrefix(kBjGds), c.model);
        if (c.target == 1) {
            EXPECT_STREQ(bjSheetPrefix(kBjGds), c.sheet);
        }
    }
    // A class of the next number already there moves the prefix on.
    bjSetImportTarget(kBjGds, 3);
    sxftest::g_names.classes["GDS1"] = sxftest::newNamesRecord();
    ASSERT_EQ(blPrepare(), 0);
    EXPECT_STREQ(bjModelPrefix(kBjGds), "GDS2");
    bjSetImportTarget(kBjGds, 3);
}

TEST_F(GdsImportSteps, EveryStructureIsNamedAsAPart)
{
    // T places A, A places C twice, B stands alone: T and B are the tops.
    Gds g;
    g.header().begin("C").box(1, 0, 0, 1, 1).end();
    g.begin("A").sref("C").sref("C", 5, 5).end();
    g.begin("T").sref("A").end();
    g.begin("B").end().endlib();
    image = g.bytes;
    ASSERT_EQ(buildTable(), 0);
    ASSERT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), table.data(), total), 0);
    EXPECT_EQ(partNames(), (std::set<std::string>{"A", "B", "C", "T"}));

    // The first failure ends the walk with its code: the double refuses a
    // name it holds already, and the table lists the tops T and B first.
    sxftest::g_names.parts.clear();
    // T comes before B in the table, so T is named before B is refused. The walk then stops with 2
    // and does not get to A and C, which leaves T and the B put in here.
    sxftest::g_names.parts[{0, "B"}] = sxftest::newNamesRecord();
    EXPECT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), table.data(), total), 2);
    EXPECT_EQ(partNames(), (std::set<std::string>{"B", "T"}));

    // A table whose entry points at no STRNAME record.
    std::vector<int32_t> damaged = table;
    // Word 4 of an entry is the image offset of its name record. Offset 0 leads to the library's
    // first record instead, and the step answers 12.
    damaged[4] = 0;
    EXPECT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), damaged.data(), total), 12);
}

TEST_F(GdsImportSteps, EmptyUnreferencedPartsAreDeleted)
{
    // A holds a box and places C; C and D hold nothing; D is used by nothing.
    Gds g;
    g.header().begin("A");
    // The size behind begin is the offset of the structure's first element, which bliCrC takes as
    // its starting place.
    const int32_t startA = g.size();
    g.box(1, 0, 0, 1, 1).sref("C").end();
    g.begin("C");
    const int32_t startC = g.size();
    g.end().endlib();
    image = g.bytes;
    // Static because the lambdas below capture nothing and become plain function pointers. The
    // values would survive a repeated run of the test in one process, so they are reset first.
    static std::vector<int32_t> members, deleted;
    static int32_t refuse = 0;
    members.clear();
    deleted.clear();
    refuse = 0;
    const int32_t a = sxftest::newNamesRecord(), c = sxftest::newNamesRecord(), d = sxftest::newNamesRecord();
    sxftest::g_names.parts[{0, "A"}] = a;
    sxftest::g_names.parts[{0, "C"}] = c;
    const int32_t size = static_cast<int32_t>(image.size());
    ASSERT_EQ(bliCrC(image.data(), size, startA, a), 0);
    ASSERT_EQ(bliCrC(image.data(), size, startC, c), 0);
    // What the parts library keeps of A's placement of C.
    m_a4l(sxftest::newNamesRecord(), 7, c, 8);
    members = {a, c, d};
    // Starts as a copy of the installed double and then has two entries replaced. It is static so
    // that it still exists when TearDown takes it out of the late table.
    static PartsApi p;
    p = kv::parts::api();
    p.abGetOwnerSet = [](int32_t, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        for (const int32_t id : members)
            if (*count < capacity) ids[(*count)++] = id;
    };
    // A deletion is just recorded and members stays as it is, so the second run below meets the
    // same three parts.
    p.abDeleteKey = [](int32_t part) -> int32_t {
        if (part == refuse) return 1;
        deleted.push_back(part);
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);

    int32_t before = 0;
    b4RelFlagGet(3, 20, &before);
    // a holds a box, and c is empty but placed in a; d is both empty and unused, so it alone goes.
    EXPECT_EQ(blbudel(99), 0);
    EXPECT_EQ(deleted, std::vector<int32_t>{d});
    int32_t after = 0;
    b4RelFlagGet(3, 20, &after);
    EXPECT_EQ(after, before);

    deleted.clear();
    refuse = d;
    // When a deletion is refused the result is the id of that part, not the 1 returned by the
    // library.
    EXPECT_EQ(blbudel(99), d);
    EXPECT_TRUE(deleted.empty());
}

}  // namespace

namespace {

// Placements the double's parts library wrote: kind, part, values.
struct Placed {
    int32_t kind, part;
    std::vector<double> values;
};
std::vector<Placed> g_placed;
int32_t g_refusePlacing = 0;

// Adds a library with three tops and a recording double of the placement call, so tests read from
// g_placed which parts were placed, in what order and with what frame.
class GdsPlacement : public GdsImportSteps {
protected:
    void SetUp() override
    {
        GdsImportSteps::SetUp();
        g_placed.clear();
        g_refusePlacing = 0;
        static PartsApi p;
        p = kv::parts::api();
        p.abWritePartInstance = [](int32_t kind, int32_t part, const double* values, int32_t count,
                                   int32_t* figure) -> int32_t {
            if (part == g_refusePlacing) return 1;
            g_placed.push_back({kind, part, std::vector<double>(values, values + count)});
            *figure = 1000 + static_cast<int32_t>(g_placed.size());
            return 0;
        };
        kv::lateTable<PartsApi>().install(&p);
        // Tops T, U and V, in table order; W is only referenced.
        Gds g;
        g.header().begin("W").end();
        for (const char* top : {"T", "U", "V"}) g.begin(top).sref("W").end();
        g.endlib();
        image = g.bytes;
        ASSERT_EQ(buildTable(), 0);
        // buildTable keeps the number of top words to itself; this second call on the same table
        // fills the member top, which place passes on.
        int32_t structures = 0;
        ASSERT_EQ(blStructTable(image.data(), static_cast<int64_t>(image.size()), table.data(), 256, &total, &top,
                                &structures),
                  0);
        for (const char* name : {"T", "U", "V", "W"}) sxftest::g_names.parts[{0, name}] = sxftest::newNamesRecord();
    }
    int32_t place(int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor)
    {
        return blPlaceTops(ids, capacity, count, image.data(), static_cast<int32_t>(image.size()), table.data(), top,
                           cursor);
    }
    int32_t top = 0;
};

TEST_F(GdsPlacement, TopsArePlacedOnceEachInBatches)
{
    const int32_t t = sxftest::g_names.parts[{0, "T"}], u = sxftest::g_names.parts[{0, "U"}],
                  v = sxftest::g_names.parts[{0, "V"}];
    // Three tops with room for two: the first call fills both ids and leaves the cursor above 0 as
    // the place to go on from, the second brings the last one and sets the cursor to 0, which
    // marks the end.
    int32_t ids[2] = {}, count = 0, cursor = 0;
    ASSERT_EQ(place(ids, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 2);
    EXPECT_GT(cursor, 0);
    ASSERT_EQ(place(ids, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cursor, 0);
    ASSERT_EQ(g_placed.size(), 3u);
    EXPECT_EQ(g_placed[0].part, t);
    EXPECT_EQ(g_placed[1].part, u);
    EXPECT_EQ(g_placed[2].part, v);
    // Origin, three unit axes and three scales of 1: 15 values in the order in which bliSref
    // writes them. The sheet frame below drops to 2 + 4 + 2 = 8 values.
    const std::vector<double> identity3{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(g_placed[0].kind, 1);
    EXPECT_EQ(g_placed[0].values, identity3);

    // A sheet import places 2D frames; a failed placement is skipped.
    g_placed.clear();
    blTargetSet(1, "ST1");
    // Refusing U must not stop the batch: the result is still 0, count is 2, and V is placed
    // behind T.
    g_refusePlacing = u;
    int32_t all[10] = {};
    ASSERT_EQ(place(all, 10, &count, &cursor), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(g_placed.size(), 2u);
    EXPECT_EQ(g_placed[1].part, v);
    EXPECT_EQ(g_placed[0].kind, 2);
    EXPECT_EQ(g_placed[0].values, (std::vector<double>{0, 0, 1, 0, 0, 1, 1, 1}));

    EXPECT_EQ(place(all, 0, &count, &cursor), 1);
    // A top whose name has no part ends the call with 11, and count is 0 although T comes before
    // it.
    sxftest::g_names.parts.erase({0, "U"});
    EXPECT_EQ(place(all, 10, &count, &cursor), 11);
    EXPECT_EQ(count, 0);
}

TEST_F(GdsPlacement, TheCellIsInANewModelGroupOrTheCurrentSheetGroup)
{
    std::snprintf(bjModelPrefix(kBjGds), 41, "%s", "GDS7");
    int32_t layer = 0, set = 0;
    ASSERT_EQ(blLayer(0, 0, &layer, &set), 0);
    int32_t cell = 0;
    ASSERT_EQ(blPlaceCell(layer, &cell), 0);
    ASSERT_NE(cell, 0);
    const int32_t group = blPlaceGroup();
    int32_t current = 0, again = 0;
    b0GetCurGroupId(3, &current);
    EXPECT_EQ(current, group);
    // Finding the same cell by layer and group shows that blPlaceCell filed it under the new
    // current group.
    b0FindCell(3, layer, group, &again);
    EXPECT_EQ(again, cell);

    // A figure filed under the cell; no cell, no entry.
    double square[13] = {};
    // The first word packs the code 8 and the count 12 as two 32-bit integers; the 12 values are
    // four points in space, the last equal to the first.
    const int32_t head[2] = {8, 12};
    std::memcpy(square, head, sizeof head);
    const double xy[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
    std::copy(xy, xy + 12, square + 1);
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, square, 13, &position), 0);
    EXPECT_EQ(kv::sxf::bdRelD(cell, &figure, 1), 0);
    EXPECT_EQ(kv::sxf::bdRelD(0, &figure, 1), 10);

    blTargetSet(1, "ST1");
    ASSERT_EQ(blLayer(0, 0, &layer, &set), 0);
    ASSERT_EQ(blPlaceCell(layer, &cell), 0);
    // For a sheet import the group is the drawing's own sheet, not a new one.
    EXPECT_EQ(blPlaceGroup(), sheet);
}

}  // namespace
