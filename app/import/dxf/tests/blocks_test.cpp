// The block reader over small BLOCK texts: empty blocks, unregistered ones,
// the move to the base point, the layer names of model and sheet runs, and
// the face orientation of sheet figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "dxf/blocks.h"
#include "dxf/entities.h"
#include "dxf/groups.h"
#include "dxf/import.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "parts/keys.h"
#include "view/geometry.h"
#include "view/members.h"

namespace {

using dxftest::dxf;
using dxftest::Stream;

// Relation numbers of the drawing records. kContents leads from a part to the members it holds and
// kFigureOf from a member to its figure; relation 7, used below, leads from a member back to its
// part.
constexpr int32_t kFigureOf = 5;
constexpr int32_t kContents = 8;

int32_t gPart = 0;
// What the placement double was handed.
struct PlaceLog {
    int32_t calls = 0, part = 0, placement = 0;
    // Fifteen numbers: the origin, the X, Y and Z axes, then the three scales.
    double frame[15] = {};
};
PlaceLog gPlace;

// Each test runs the readers on a drawing with one bare record acting as the part, and on a parts
// table in which the name search and the placing of a part are replaced. The table is installed
// for the length of a test and taken out before the drawing is torn down.
class DxfBlocks : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        ASSERT_EQ(m_a4cd(&gPart), 0);
        // The real table is copied first and only a few entries are replaced, so the others stay
        // as the library has them.
        parts_ = kv::parts::api();
        // Only DOOR and *D12 are registered parts.
        parts_.abFindName = [](const char* name, int32_t length, int32_t* id) {
            // The name is built from its length and not from a terminator. The comparison looks at
            // the beginning only, and a name that fits neither gives id 0 with a successful
            // result.
            const std::string n(name, static_cast<size_t>(length));
            *id = n.rfind("DOOR", 0) == 0 || n.rfind("*D12", 0) == 0 ? gPart : 0;
            return int32_t{0};
        };
        parts_.abPlacePartModel = [](int32_t, const double* frame, int32_t part, int32_t* figure) {
            ++gPlace.calls;
            gPlace.part = part;
            std::memcpy(gPlace.frame, frame, sizeof gPlace.frame);
            const int32_t r = m_a4cd(figure);
            gPlace.placement = *figure;
            return r;
        };
        parts_.abgetk = abgetk;
        gPlace = PlaceLog{};
        kv::lateTable<PartsApi>().install(&parts_);
        // The state starts out as inside the BLOCKS section; tests that read entities set this
        // back to 0.
        bdImportState()->inBlocks = 1;
        // The two names differ so that a layer shows which rule named it: DXF1 in model runs, ST2
        // in sheet runs.
        std::strcpy(bdImportState()->runName, "DXF1");
        std::strcpy(bdImportState()->layerPrefix, "ST2");
    }
    void TearDown() override
    {
        // parts_ belongs to the fixture, so the table is withdrawn while the fixture still exists.
        kv::lateTable<PartsApi>().install(nullptr);
        dxftest::freshState();
        kvtest::LayerDrawing::TearDown();
    }
    // The figures of the part's contents, each held by a member that the
    // part holds, in their stored order.
    static std::vector<std::vector<double>> partFigures()
    {
        std::vector<std::vector<double>> out;
        int32_t ids[64];
        int32_t n = 0, cursor = 0;
        // At most 64 members are fetched, in one go, which is ample for the few figures a test
        // makes.
        m_a4sf(gPart, kContents, ids, 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            std::vector<double> words(1000);
            int32_t length = 0, at = 0;
            EXPECT_EQ(m_a4sf1(ids[i], 7), gPart);
            if (a7ReadFigure(m_a4sf1(ids[i], kFigureOf), words.data(), 1000, &length, &at) != 0) continue;
            words.resize(static_cast<size_t>(length));
            out.push_back(words);
        }
        return out;
    }
    static bool layerNamed(const char* name)
    {
        int32_t set = 0;
        m_a5iqsi(name, static_cast<int32_t>(std::strlen(name)), &set);
        // The name counts as present when the search hands back a positive id.
        return set > 0;
    }
    // The text after the caller's "BLOCK" group.
    static std::string block(const char* name, const std::string& body, const char* base = "0")
    {
        // The text starts behind the "0 BLOCK" group, which the caller of the block reader has
        // already consumed. The closing ENDSEC lets a test see where reading stopped. A base other
        // than "0" is the X value and goes with Y = 50.
        return dxf({{8, "0"},
                    {2, name},
                    {70, "0"},
                    {10, base},
                    {20, base == std::string("0") ? "0" : "50"},
                    {30, "0"}}) +
               body + dxf({{0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}});
    }
    // One group is read on from the current position, so the returned value tells exactly how far
    // the reader before it got; "<end>" means that no group was left.
    static std::string nextValue(FILE* f)
    {
        int32_t code = 0;
        char value[8192];
        if (bdReadGroup(f, &code, value, sizeof value) != 0) return "<end>";
        return value;
    }
    PartsApi parts_{};
};

// The word of the stream's first geometric element (past attributes and
// their brackets), -1 none.
int32_t firstGeometry(const std::vector<double>& w)
{
    // A header's count leaves out the header itself, hence the + 1, which also keeps the walk
    // moving when a count is 0. The remainder folds 2D codes onto their plain ones, so both forms
    // are found.
    for (size_t p = 0; p < w.size(); p += static_cast<size_t>(kv::db::headerCount(&w[p])) + 1) {
        const int32_t code = kv::db::headerCode16(&w[p]) % kv::db::EC::Plane2D;
        if (code >= 1 && code < 70) return static_cast<int32_t>(p);
    }
    return -1;
}

std::string line(const char* layer, const char* x0, const char* y0, const char* z0, const char* x1, const char* y1,
                 const char* z1)
{
    return dxf({{0, "LINE"}, {8, layer}, {10, x0}, {20, y0}, {30, z0}, {11, x1}, {21, y1}, {31, z1}});
}

TEST_F(DxfBlocks, AnEmptyBlockMakesNothingAndLeavesTheSectionEndToItsCaller)
{
    // The reader has to consume ENDBLK together with the layer group behind it, otherwise that 8
    // would be the next group and not ENDSEC.
    Stream f(dxf({{8, "0"}, {2, "DOOR"}, {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}}));
    EXPECT_EQ(bdiBL(f), 0);
    EXPECT_EQ(nextValue(f), "ENDSEC");
    EXPECT_TRUE(partFigures().empty());
    // Here ENDBLK is missing. The section end closes the block as well, and it must still be there
    // for the caller to read.
    Stream g(dxf({{2, "DOOR"}, {0, "ENDSEC"}}));
    EXPECT_EQ(bdiBL(g), 0);
    EXPECT_EQ(nextValue(g), "ENDSEC");
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST_F(DxfBlocks, ALineIsMovedByMinusTheBasePointAndFiledOnItsLayer)
{
    // With the base point (100, 50) the line from (100, 50) to (110, 50) must be stored from (0,
    // 0) to (10, 0).
    Stream f(block("DOOR", line("WALL", "100", "50", "0", "110", "50", "0"), "100"));
    ASSERT_EQ(bdiBL(f), 0);
    EXPECT_EQ(nextValue(f), "ENDSEC");
    const auto figures = partFigures();
    ASSERT_EQ(figures.size(), 1u);
    const std::vector<double>& w = figures[0];
    const int32_t first = firstGeometry(w);
    ASSERT_GE(first, 0);
    const double* e = w.data() + first;
    // A segment's six numbers follow its header, start point before end point.
    ASSERT_EQ(kv::db::headerCount(e), 6);
    const double expected[6] = {0, 0, 0, 10, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[1 + i], expected[i], 1e-9) << i;
    EXPECT_TRUE(layerNamed("WALL"));
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST_F(DxfBlocks, AnAttributeDefinitionIsNoFigureOfItsBlock)
{
    const std::string attdef = dxf({{0, "ATTDEF"}, {8, "WALL"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "V"}, {2, "TAG"}});
    // A definition stands on either side of the line, so the test covers both skipping one before
    // a figure and carrying on after the last figure.
    Stream f(block("DOOR", attdef + line("WALL", "0", "0", "0", "1", "0", "0") + attdef));
    ASSERT_EQ(bdiBL(f), 0);
    EXPECT_EQ(nextValue(f), "ENDSEC");
    const auto figures = partFigures();
    ASSERT_EQ(figures.size(), 1u);
    const int32_t first = firstGeometry(figures[0]);
    ASSERT_GE(first, 0);
    EXPECT_EQ(kv::db::headerCode16(figures[0].data() + first), kv::db::EC::Segment);
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST_F(DxfBlocks, AnUnregisteredBlockReadsToItsEndWithItsEntitiesDropped)
{
    // WINDOW has no part, but its entities still have to be read through, or the next read would
    // start in the middle of the block. Two of them are dropped and the warning still reads 1.
    Stream f(block("WINDOW", line("WALL", "0", "0", "0", "1", "0", "0") + line("WALL", "0", "0", "0", "2", "0", "0")));
    ASSERT_EQ(bdiBL(f), 0);
    EXPECT_EQ(nextValue(f), "ENDSEC");
    EXPECT_TRUE(partFigures().empty());
    EXPECT_EQ(bdGetWarning(), 1);
}

TEST_F(DxfBlocks, TheDimensionBlockFlagFollowsTheName)
{
    Stream d(block("*D12", line("0", "0", "0", "0", "1", "0", "0")));
    ASSERT_EQ(bdiBL(d), 0);
    EXPECT_EQ(bdImportState()->dimensionBlock, 1);
    // The second block shows that the flag is worked out anew for each block and does not stay set
    // after a dimension block.
    Stream door(block("DOOR", line("0", "0", "0", "0", "1", "0", "0")));
    ASSERT_EQ(bdiBL(door), 0);
    EXPECT_EQ(bdImportState()->dimensionBlock, 0);
}

TEST_F(DxfBlocks, ModelRunsPrefixOnlyTheSTLayers)
{
    // STAIR begins with "ST" and gets the run name and an underscore in front, DXF1_STAIR; WALL
    // keeps its name.
    Stream f(block("DOOR", line("STAIR", "0", "0", "0", "1", "0", "0") + line("WALL", "0", "0", "0", "1", "1", "0")));
    ASSERT_EQ(bdiBL(f), 0);
    EXPECT_EQ(partFigures().size(), 2u);
    EXPECT_TRUE(layerNamed("DXF1_STAIR"));
    EXPECT_FALSE(layerNamed("STAIR"));
    EXPECT_TRUE(layerNamed("WALL"));
}

TEST_F(DxfBlocks, SheetRunsTakeFlatFiguresIn2DAndDropThoseAcrossTheSheet)
{
    // Target kind 1 makes this a sheet run.
    bdImportState()->targetKind = 1;
    // The extrusion along X stands the circle on edge, so it has no 2D form in the sheet.
    const std::string circle = dxf(
        {{0, "CIRCLE"}, {8, "WALL"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {210, "1"}, {220, "0"}, {230, "0"}});
    // The line ends at Z = 5 and is nevertheless taken, in its 2D form. The one figure kept is
    // this line, and the warning belongs to the circle.
    Stream f(block("DOOR", line("WALL", "0", "0", "0", "10", "0", "5") + circle));
    ASSERT_EQ(bdiBL(f), 0);
    const auto figures = partFigures();
    ASSERT_EQ(figures.size(), 1u);
    const int32_t first = firstGeometry(figures[0]);
    ASSERT_GE(first, 0);
    EXPECT_GT(kv::db::headerCode16(figures[0].data() + first), kv::db::EC::Plane2D);
    // In a sheet run WALL gets the layer prefix too, although it does not begin with "ST".
    EXPECT_TRUE(layerNamed("ST2_WALL"));
    EXPECT_EQ(bdGetWarning(), 1);
}

// Planar figures lying in the sheet (a circle, a solid fill's face) are
// the sheet's own: taken in their 2D form, not refused.
TEST_F(DxfBlocks, SheetRunsKeepPlanarFiguresLyingInTheSheet)
{
    bdImportState()->targetKind = 1;
    const std::string circle = dxf({{0, "CIRCLE"}, {8, "WALL"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}});
    // A solid hatch with one closed polyline boundary of three points: (0, 0), (4, 0) and (4, 3).
    const std::string hatch = dxf({{0, "HATCH"},
                                   {8, "WALL"},
                                   {70, "1"},
                                   {91, "1"},
                                   {92, "7"},
                                   {73, "1"},
                                   {93, "3"},
                                   {10, "0"},
                                   {20, "0"},
                                   {10, "4"},
                                   {20, "0"},
                                   {10, "4"},
                                   {20, "3"},
                                   {97, "0"}});
    Stream f(block("DOOR", circle + hatch));
    ASSERT_EQ(bdiBL(f), 0);
    const auto figures = partFigures();
    ASSERT_EQ(figures.size(), 2u);
    for (const auto& figure : figures) {
        const int32_t first = firstGeometry(figure);
        ASSERT_GE(first, 0);
        // Codes above Plane2D are the 2D forms, so the circle and the hatch's face must both have
        // been converted.
        EXPECT_GT(kv::db::headerCode16(figure.data() + first), kv::db::EC::Plane2D);
    }
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST_F(DxfBlocks, TheReadFrameIsPutBackOnEveryExit)
{
    const std::string texts[] = {
        block("DOOR", ""), block("DOOR", line("WALL", "0", "0", "0", "1", "0", "0")),
        dxf({{2, "DOOR"}, {0, "LINE"}, {8, "WALL"}, {10, "0"}}),  // the file ends inside the block
    };
    // An empty block and a filled one end normally; the text that stops inside the block gives 10.
    // The three texts take different ways out of the reader.
    const int32_t results[] = {0, 0, 10};
    for (int i = 0; i < 3; ++i) {
        // Each round starts from a known frame, so a frame left behind by one text cannot hide the
        // failure of the next.
        a7SetReadFrame(0, 0);
        int32_t target = 0, attrs = 0;
        // The frame is read back before the call and compared afterwards, which leaves open how
        // the setter stores the zeros.
        a7GetReadFrame(&target, &attrs);
        Stream f(texts[i]);
        EXPECT_EQ(bdiBL(f), results[i]) << i;
        int32_t after = -1, afterAttrs = -1;
        a7GetReadFrame(&after, &afterAttrs);
        EXPECT_EQ(after, target) << i;
        EXPECT_EQ(afterAttrs, attrs) << i;
    }
}

TEST_F(DxfBlocks, InsertsPlaceTheirBlocksPartInTheObjectFrame)
{
    // Inserts are read here as in the ENTITIES section, not as members of a block.
    bdImportState()->inBlocks = 0;
    struct Row {
        const char* groups;
        int32_t result;
        bool placed;
        // In the first row the quarter turn makes X (0, 1, 0) and Y (-1, 0, 0). The -1 of group 43
        // turns the Z axis round while the scale stays 1: the sign goes to the axis and the size
        // to the scale. In the second row the extrusion (0, 0, -1) has the X axis (-1, 0, 0), so x
        // = 5 lands at -5.
        double frame[15];
    } rows[] = {
        // Rotated a quarter turn, Z mirrored, X scaled by 2.
        {"2\nDOOR\n10\n10\n20\n20\n30\n0\n41\n2\n43\n-1\n50\n90\n",
         999,
         true,
         {10, 20, 0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 2, 1, 1}},
        // The point is in the object frame of the extrusion; a zero scale is 1.
        {"2\nDOOR\n10\n5\n20\n0\n30\n0\n41\n0\n210\n0\n220\n0\n230\n-1\n",
         999,
         true,
         {-5, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, -1, 1, 1, 1}},
        {"2\nWINDOW\n10\n1\n", 11, false, {}},
        {"2\nDOOR\n210\n0\n220\n0\n230\n0\n", 29, false, {}},
        {"2\nDOOR\n60\n1\n", 999, false, {}},
    };
    // The last three rows place nothing: an unknown block gives 11, a zero extrusion 29, and an
    // invisible insert 999 with a length of 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.groups);
        // The log is cleared per row because the number of calls is compared with 0 or 1.
        gPlace = PlaceLog{};
        // A line follows each insert. It shows that the reader stops at the same place whether the
        // insert was placed, refused or invisible.
        Stream f(std::string("0\nINSERT\n") + row.groups + line("0", "0", "0", "0", "1", "0", "0") + "0\nEOF\n");
        std::vector<double> stream(300);
        int32_t attrs[200], count = 0, length = 0, layer = 0;
        EXPECT_EQ(bdReadEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer), row.result);
        EXPECT_EQ(gPlace.calls, row.placed ? 1 : 0);
        if (row.placed) {
            // With the result 999 the length is no word count: it carries the id of the
            // placement's figure.
            EXPECT_GT(length, 0);
            EXPECT_EQ(gPlace.part, gPart);
            for (int i = 0; i < 15; ++i) EXPECT_NEAR(gPlace.frame[i], row.frame[i], 1e-12) << i;
        } else if (row.result == 999) {
            EXPECT_EQ(length, 0);
        }
        // The next entity is read whole after it.
        length = 0;
        EXPECT_EQ(bdReadEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer), 0);
        // One header and six coordinates make 7 words, so the line was read whole and nothing of
        // the insert was left over.
        EXPECT_EQ(length, 7);
    }
}

TEST_F(DxfBlocks, TheEntityLoopHandsOnAPlacementAndDropsAnUnknownBlocksReference)
{
    bdImportState()->inBlocks = 0;
    bdImportState()->noTables = 1;  // every entity on the first layer
    Stream f("0\nINSERT\n8\n0\n2\nWINDOW\n0\nINSERT\n8\n0\n2\nDOOR\n0\nEOF\n");
    std::vector<double> stream(300);
    int32_t attrs[200], count = 0, length = 0, layer = 0, state = 0;
    // One call covers both inserts: the loop steps over WINDOW and comes back with the placement
    // of DOOR, which is why only one placing is logged.
    EXPECT_EQ(bdNextEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer, &state), 999);
    EXPECT_GT(length, 0);
    EXPECT_EQ(gPlace.calls, 1);
    EXPECT_EQ(state, 1);
    // WINDOW names no part: passed over with the warning.
    EXPECT_EQ(bdGetWarning(), 1);
    // -1 reports that no entity is left.
    EXPECT_EQ(bdNextEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer, &state), -1);
}

TEST_F(DxfBlocks, SheetInsertsAre2DPlacementElementsAndThoseAcrossTheSheetAreRefused)
{
    bdImportState()->targetKind = 1;
    bdImportState()->inBlocks = 0;
    // The first insert lies in the sheet at (1, 2), turned by a quarter; the extrusion of the
    // second along X puts it across the sheet.
    Stream f("0\nINSERT\n2\nDOOR\n10\n1\n20\n2\n50\n90\n0\nINSERT\n2\nDOOR\n210\n1\n220\n0\n230\n0\n0\nEOF\n");
    std::vector<double> stream(300);
    int32_t attrs[200], count = 0, length = 0, layer = 0;
    ASSERT_EQ(bdReadEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer), 999);
    // A sheet run writes the placement element itself and never asks the parts library to place
    // the part.
    EXPECT_EQ(gPlace.calls, 0);
    std::vector<double> words(64);
    int32_t n = 0, at = 0;
    // The length holds a figure id here, so the element's words have to be read from that figure
    // and are not in the stream.
    ASSERT_EQ(a7ReadFigure(length, words.data(), 64, &n, &at), 0);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(kv::db::headerCode16(&words[0]), kv::db::to2DCode(100));
    // The word after the header packs two integers, with the part id in the low one.
    EXPECT_EQ(kv::db::lowInt(&words[1]), gPart);
    // Origin (1, 2), the X axis turned a quarter to (0, 1).
    EXPECT_NEAR(words[2], 1, 1e-12);
    EXPECT_NEAR(words[3], 2, 1e-12);
    EXPECT_NEAR(words[4], 0, 1e-12);
    EXPECT_NEAR(words[5], 1, 1e-12);
    length = 0;
    // Results from 510 on are refusals, and no figure id may be handed out with them.
    EXPECT_GE(bdReadEntity(f, stream.data(), 300, &length, attrs, 200, &count, &layer), 510);
    EXPECT_EQ(length, 0);
}

TEST_F(DxfBlocks, ANestedInsertIsFiledAsAMemberOfTheOuterPartOrDeletedWhenNoPartTakesIt)
{
    Stream f(block("DOOR", dxf({{0, "INSERT"}, {8, "WALL"}, {2, "DOOR"}, {10, "1"}, {20, "2"}})));
    ASSERT_EQ(bdiBL(f), 0);
    EXPECT_EQ(gPlace.calls, 1);
    int32_t ids[8], n = 0, cursor = 0;
    m_a4sf(gPart, kContents, ids, 8, &n, &cursor);
    ASSERT_EQ(n, 1);
    // The member kept by the part must lead to the very record that the placing returned.
    EXPECT_EQ(m_a4sf1(ids[0], kFigureOf), gPlace.placement);
    EXPECT_TRUE(layerNamed("WALL"));
    // Inside a block no part takes, the placement is not left behind.
    Stream window(block("WINDOW", dxf({{0, "INSERT"}, {8, "WALL"}, {2, "DOOR"}})));
    ASSERT_EQ(bdiBL(window), 0);
    // The placement is made before it turns out that no part takes it, so the number of calls
    // still goes up.
    EXPECT_EQ(gPlace.calls, 2);
    // 0 here means the record no longer exists: the reader deletes a placement that found no
    // owner.
    EXPECT_EQ(m_a4vc(gPlace.placement), 0);
    EXPECT_EQ(bdGetWarning(), 1);
}

// A placement as the parts library makes it: a figure of the placement
// element of the part.
int32_t placeForReal(int32_t, const double* frame, int32_t part, int32_t* figure)
{
    ++gPlace.calls;
    // 17 words: the header, whose count of 16 leaves itself out, the part id packed as an integer
    // pair, and the 15 frame numbers in the order they arrive.
    std::vector<double> w(17);
    w[0] = kv::db::makeHeader(kv::db::EC::PointMember, 16);
    w[1] = kv::db::intPair(part, 0);
    std::memcpy(&w[2], frame, sizeof(double) * 15);
    int32_t position = 0;
    *figure = 0;
    // A figure that cannot be written is reported as 1, and the log then keeps the previous
    // placement.
    if (a7WriteFigure(figure, w.data(), 17, &position) != 0) return 1;
    gPlace.placement = *figure;
    return 0;
}

// The segments of a stream as (x0, y0, z0, x1, y1, z1), sets entered,
// sorted by their end's y, then x, descending.
std::vector<std::vector<double>> segmentsOf(const double* w, int32_t length)
{
    std::vector<std::vector<double>> out;
    for (int32_t p = 0; p < length;) {
        const int32_t code = kv::db::headerCode16(w + p), count = kv::db::headerCount(w + p);
        // For a set only the header is stepped over, so the walk goes on into its contents, at
        // whatever depth. Other elements are skipped whole by 1 + count.
        if (code == kv::db::EC::Set) {
            ++p;
            continue;
        }
        // The two pointers mark the six coordinates right behind the header.
        if (code == kv::db::EC::Segment && count == 6) out.emplace_back(w + p + 1, w + p + 7);
        p += 1 + count;
    }
    // Index 4 is the end's y and index 3 its x. Sorting makes the comparison independent of the
    // order in which the figures are displayed.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a[4] != b[4] ? a[4] > b[4] : a[3] > b[3]; });
    return out;
}

TEST_F(DxfBlocks, APlacementOfABlockShowsEachOfItsFiguresAtThePlacement)
{
    parts_.abPlacePartModel = placeForReal;
    kv::lateTable<PartsApi>().install(&parts_);
    // Three figures on two layers, one of them on the layer of another.
    Stream blocks(block("DOOR", line("0", "0", "0", "0", "10", "0", "0") + line("WALL", "0", "0", "0", "0", "5", "0") +
                                    line("WALL", "0", "0", "0", "-2", "0", "0")));
    // The block has to be read before the insert, since the placement shows whatever the part
    // holds by then.
    ASSERT_EQ(bdiBL(blocks), 0);
    ASSERT_EQ(partFigures().size(), 3u);
    DxfImportState& st = *bdImportState();
    // From here on the text is that of the ENTITIES section.
    st.inBlocks = 0;
    st.noTables = 1;
    // A quarter turn at (100, 50), not exploded.
    Stream f("0\nINSERT\n8\n0\n2\nDOOR\n10\n100\n20\n50\n50\n90\n0\nEOF\n");
    std::vector<double> stream(300);
    int32_t attrs[200], count = 0, placement = 0, layer = 0;
    // Exploding is off, so the insert stays one placement and its figure id comes back with 999.
    ASSERT_EQ(bdReadEntity(f, stream.data(), 300, &placement, attrs, 200, &count, &layer), 999);
    ASSERT_GT(placement, 0);
    std::vector<double> shown(3000);
    int32_t at = 0, state = 0;
    // The geometry arrives in pieces. Each call appends behind the previous one, and a state of 0
    // after a call marks the last piece; the second condition stops the loop once the buffer is
    // full.
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        ASSERT_EQ(aoElemGeom(placement, 5, &viewFunc, &key, shown.data() + at, 3000 - at, &written, &state), 0);
        at += written;
    } while (state != 0 && at < 3000);
    aoReleaseTempRecs();
    const auto segments = segmentsOf(shown.data(), at);
    // (10, 0) turns to (0, 10), (0, 5) to (-5, 0), (-2, 0) to (0, -2).
    const double expected[3][6] = {{100, 50, 0, 100, 60, 0}, {100, 50, 0, 95, 50, 0}, {100, 50, 0, 100, 48, 0}};
    ASSERT_EQ(segments.size(), 3u);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(segments[size_t(i)][size_t(k)], expected[i][k], 1e-9) << i << " " << k;
}

TEST_F(DxfBlocks, AnExplodedInsertBringsItsBlockAtThePlacementAndLeavesNoPlacement)
{
    parts_.abPlacePartModel = placeForReal;
    kv::lateTable<PartsApi>().install(&parts_);
    Stream blocks(block("DOOR", line("0", "0", "0", "0", "10", "0", "0") + line("WALL", "0", "0", "0", "0", "5", "0")));
    ASSERT_EQ(bdiBL(blocks), 0);
    ASSERT_EQ(partFigures().size(), 2u);
    DxfImportState& st = *bdImportState();
    st.inBlocks = 0;
    st.noTables = 1;
    st.options.explodeInserts = 1;
    // A quarter turn at (100, 50); then WINDOW, a block nobody defined.
    Stream f("0\nINSERT\n8\n0\n2\nDOOR\n10\n100\n20\n50\n50\n90\n"
             "0\nINSERT\n8\n0\n2\nWINDOW\n0\nLINE\n8\n0\n10\n1\n11\n2\n0\nEOF\n");
    // An exploded insert returns the block's elements in the stream and not just an id, so the
    // buffer is ten times larger than in the tests above.
    std::vector<double> stream(3000);
    int32_t attrs[200], count = 0, length = 0, layer = 0, state = 0;
    // The result is 0 and not 999: the caller gets ordinary elements and need not know that an
    // insert was behind them.
    ASSERT_EQ(bdNextEntity(f, stream.data(), 3000, &length, attrs, 200, &count, &layer, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(gPlace.calls, 1);
    // One set around both segments turned: (10, 0) goes to (0, 10), (0, 5) to (-5, 0).
    ASSERT_EQ(length, 15);
    EXPECT_EQ(kv::db::headerCode16(&stream[0]), 35);
    EXPECT_EQ(kv::db::headerCount(&stream[0]), 14);
    std::vector<std::vector<double>> segments;
    // The walk starts at 1, behind the set header, so that it steps from member to member.
    for (int32_t p = 1; p < length; p += kv::db::headerCount(&stream[p]) + 1)
        if (kv::db::headerCode16(&stream[p]) == kv::db::EC::Segment)
            segments.emplace_back(stream.begin() + p + 1, stream.begin() + p + 7);
    ASSERT_EQ(segments.size(), 2u);
    // The figures lie on different layers of the block, so their order is not relied on; the
    // larger end y comes first.
    std::sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a[4] > b[4]; });
    const double expected[2][6] = {{100, 50, 0, 100, 60, 0}, {100, 50, 0, 95, 50, 0}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(segments[i][k], expected[i][k], 1e-9) << i << " " << k;
    // The placement went with the explosion.
    EXPECT_EQ(m_a4vc(gPlace.placement), 0);
    // WINDOW has not been reached yet, so there is no warning at this point. The next call passes
    // over it, returns the line behind it and leaves the warning at 1.
    EXPECT_EQ(bdGetWarning(), 0);
    length = 0;
    ASSERT_EQ(bdNextEntity(f, stream.data(), 3000, &length, attrs, 200, &count, &layer, &state), 0);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(bdGetWarning(), 1);
}

TEST_F(DxfBlocks, AnImportWithExplodedInsertsFilesTheBlocksFiguresInTheRunsLayers)
{
    parts_.abPlacePartModel = placeForReal;
    kv::lateTable<PartsApi>().install(&parts_);
    DxfImportState& st = *bdImportState();
    st.inBlocks = 0;
    // The import must run through without asking anything.
    st.showDialog = 0;
    st.options.explodeInserts = 1;
    // A complete file. The text of block() already ends with ENDBLK and ENDSEC, so the ENTITIES
    // section can follow it directly. The same block is inserted at x = 5 and at x = 20.
    const std::string text = dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}}) +
                             block("DOOR", line("0", "0", "0", "0", "10", "0", "0")) +
                             dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "0"}, {2, "DOOR"}, {10, "5"}}) +
                             dxf({{0, "INSERT"}, {8, "0"}, {2, "DOOR"}, {10, "20"}, {0, "ENDSEC"}, {0, "EOF"}});
    const std::string path = dir_.file("exploded.dxf");
    // Binary mode keeps the line ends exactly as they were put together.
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    ASSERT_EQ(bdtxfi(path.c_str(), -1), 0);
    EXPECT_EQ(gPlace.calls, 2);
    EXPECT_EQ(bdGetWarning(), 0);
    // Both placements are gone; without tables the run's one layer holds two sets of one segment each.
    EXPECT_EQ(m_a4vc(gPlace.placement), 0);
    // The run's figures are found in three steps: the group carrying the run name, the DEFAULT
    // layer, and the cell where the two meet. The cell holds the entries.
    int32_t group = 0, layer = 0, cell = 0;
    b0ggni(3, "DXF1", -1, &group);
    b0FindLayerByName(3, "DEFAULT", -1, &layer);
    b0FindCell(3, layer, group, &cell);
    ASSERT_GT(cell, 0);
    int32_t entries[4] = {}, n = 0, cursor = 0;
    m_a4sbh(cell, 4, entries, 4, 1, &n, &cursor);
    // Each insert yields one entry of its own, although both come from the same block.
    ASSERT_EQ(n, 2);
    double startX[2] = {};
    for (int32_t i = 0; i < n; ++i) {
        std::vector<double> w(64);
        int32_t length = 0, at = 0;
        ASSERT_EQ(a7ReadFigure(m_a4sf1(entries[i], kFigureOf), w.data(), 64, &length, &at), 0);
        // The set header plus one segment of 7 words. Word 0 is the set, word 1 the segment's
        // header and word 2 the start's x.
        ASSERT_EQ(length, 8);
        EXPECT_EQ(kv::db::headerCode16(&w[0]), kv::db::EC::Set);
        EXPECT_EQ(kv::db::headerCode16(&w[1]), kv::db::EC::Segment);
        startX[i] = w[2];
    }
    // The smaller and the larger value are compared, so the order of the entries in the cell does
    // not matter.
    EXPECT_DOUBLE_EQ(std::min(startX[0], startX[1]), 5.0);
    EXPECT_DOUBLE_EQ(std::max(startX[0], startX[1]), 20.0);
}

// A block that places another, exploded: the display geometry the explosion
// takes is the nested block's too, placed (and sized) by both placements, so
// what the entity reader hands the filing holds no placement at any depth;
// the filing never meets one to explode piece by piece.
TEST_F(DxfBlocks, AnExplodedBlockOfABlockBringsBothBlocksFiguresAndNoPlacement)
{
    // A static local can be used in a lambda without being captured, and so the lambda still fits
    // the table's function pointer.
    static int32_t knob = 0;
    ASSERT_EQ(m_a4cd(&knob), 0);
    // This name search knows two parts, so the inner and the outer block get separate contents.
    parts_.abFindName = [](const char* name, int32_t length, int32_t* id) {
        const std::string n(name, static_cast<size_t>(length));
        *id = n.rfind("DOOR", 0) == 0 ? gPart : n.rfind("KNOB", 0) == 0 ? knob : 0;
        return int32_t{0};
    };
    parts_.abPlacePartModel = placeForReal;
    kv::lateTable<PartsApi>().install(&parts_);
    DxfImportState& st = *bdImportState();
    st.options.explodeInserts = 1;
    // KNOB first: a segment of 1 along X; DOOR: a segment of 10 along Y
    // and KNOB placed at (5, 0) at scale 2.
    const int32_t door = gPart;
    gPart = knob;
    Stream knobBlock(block("KNOB", line("0", "0", "0", "0", "1", "0", "0")));
    ASSERT_EQ(bdiBL(knobBlock), 0);
    // The outer part has to be back before DOOR is read: the name search returns gPart for DOOR,
    // and its figures would otherwise go into KNOB's part.
    gPart = door;
    Stream doorBlock(
        block("DOOR",
              line("0", "0", "0", "0", "0", "10", "0") +
                  dxf({{0, "INSERT"}, {8, "0"}, {2, "KNOB"}, {10, "5"}, {20, "0"}, {41, "2"}, {42, "2"}, {43, "2"}})));
    ASSERT_EQ(bdiBL(doorBlock), 0);
    st.inBlocks = 0;
    st.noTables = 1;
    Stream f("0\nINSERT\n8\n0\n2\nDOOR\n10\n100\n20\n50\n0\nEOF\n");
    std::vector<double> stream(3000);
    int32_t attrs[200], count = 0, length = 0, layer = 0, state = 0;
    ASSERT_EQ(bdNextEntity(f, stream.data(), 3000, &length, attrs, 200, &count, &layer, &state), 0);
    ASSERT_GT(length, 1);
    EXPECT_EQ(kv::db::headerCode16(&stream[0]), kv::db::EC::Set);
    for (int32_t p = 1; p < length;) {
        // Folding the 2D codes onto the plain ones means that a placement in either form would be
        // noticed.
        const int32_t code = kv::db::headerCode16(&stream[static_cast<size_t>(p)]) % kv::db::EC::Plane2D;
        EXPECT_NE(code, kv::db::EC::PointMember) << "a placement at word " << p;
        // Sets are entered by stepping over the header alone, so a placement nested inside one is
        // found as well.
        p += code == kv::db::EC::Set ? 1 : kv::db::headerCount(&stream[static_cast<size_t>(p)]) + 1;
    }
    const auto segments = segmentsOf(stream.data(), length);
    // KNOB's segment runs from 0 to 1 and is doubled to 2. Its own placement puts it at x = 5 to
    // 7, and DOOR's at (100, 50) moves it to (105, 50) to (107, 50).
    const double expected[2][6] = {{100, 50, 0, 100, 60, 0}, {105, 50, 0, 107, 50, 0}};
    ASSERT_EQ(segments.size(), 2u);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(segments[size_t(i)][size_t(k)], expected[i][k], 1e-9) << i << " " << k;
    EXPECT_EQ(m_a4vc(gPlace.placement), 0) << "the placement went with the explosion";
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST_F(DxfBlocks, APlacementThatCannotBeShownIsDroppedWithTheWarningAndTheLoopGoesOn)
{
    // The double's placement is a bare record: the display has nothing to read.
    DxfImportState& st = *bdImportState();
    st.inBlocks = 0;
    st.noTables = 1;
    st.options.explodeInserts = 1;
    // A line follows the insert, so the test can tell a loop that goes on from one that stops at
    // the failure.
    Stream f("0\nINSERT\n8\n0\n2\nDOOR\n0\nLINE\n8\n0\n10\n1\n11\n2\n0\nEOF\n");
    std::vector<double> stream(3000);
    int32_t attrs[200], count = 0, length = 0, layer = 0, state = 0;
    // The failed explosion does not show in the result: the same call moves on and returns the
    // line, 7 words with the segment's code 5.
    ASSERT_EQ(bdNextEntity(f, stream.data(), 3000, &length, attrs, 200, &count, &layer, &state), 0);
    EXPECT_EQ(gPlace.calls, 1);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(kv::db::headerCode16(&stream[0]), 5);
    EXPECT_EQ(bdGetWarning(), 1);
}

// A 2D face without normal of the points as x, y pairs.
std::vector<double> face2d(std::initializer_list<double> xy)
{
    // The face's count includes the header of the polyline inside it, hence the + 1. Four points
    // give 8 for the polyline, 9 for the face and 10 words altogether.
    std::vector<double> w{
        kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::FaceNoNormal), static_cast<int32_t>(xy.size()) + 1),
        kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::ClosedPolyline), static_cast<int32_t>(xy.size()))};
    w.insert(w.end(), xy);
    return w;
}

TEST(DxfOrientFaces2d, ClockwiseFacesTurnAlsoInsideSets)
{
    // The signed area of these points is -1, that is clockwise; the other list has the same points
    // in reverse order and an area of +1.
    const std::vector<double> clockwise = face2d({0, 0, 0, 1, 1, 1, 1, 0});
    const std::vector<double> counter = face2d({1, 0, 1, 1, 0, 1, 0, 0});
    std::vector<double> alone = clockwise;
    bhOrientFaces2d(alone.data(), static_cast<int32_t>(alone.size()));
    // Exact equality is right here, since turning a face only reorders its points and computes no
    // new coordinates.
    EXPECT_EQ(alone, counter);
    std::vector<double> kept = counter;
    bhOrientFaces2d(kept.data(), static_cast<int32_t>(kept.size()));
    // A face that already runs counter-clockwise must not be turned again.
    EXPECT_EQ(kept, counter);
    // In a 2D set, beside a 2D segment that stays as it is.
    std::vector<double> set{kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Set), 0),
                            kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::OpenPolyline), 4),
                            0,
                            0,
                            5,
                            5};
    set.insert(set.end(), clockwise.begin(), clockwise.end());
    // The set's count is known only once the face is appended: 6 + 10 = 16 words, so the count is
    // 15. Without it the set would be announced as empty.
    set[0] = kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Set), static_cast<int32_t>(set.size()) - 1);
    bhOrientFaces2d(set.data(), static_cast<int32_t>(set.size()));
    // Words 1 to 5 are the polyline's header and its two points; the face starts at word 6.
    EXPECT_EQ(std::vector<double>(set.begin() + 1, set.begin() + 6),
              (std::vector<double>{kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::OpenPolyline), 4), 0, 0, 5, 5}));
    EXPECT_EQ(std::vector<double>(set.begin() + 6, set.end()), counter);
    // A count past the stream's end changes nothing.
    std::vector<double> cut = clockwise;
    // The header claims 40 words in a stream of 10. The face has to be left alone, as turning it
    // would reach past the end.
    cut[0] = kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::FaceNoNormal), 40);
    const std::vector<double> before = cut;
    bhOrientFaces2d(cut.data(), static_cast<int32_t>(cut.size()));
    EXPECT_EQ(cut, before);
}

}  // namespace
