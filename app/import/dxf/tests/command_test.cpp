// The import command over small files written by the tests: the run's
// group and layers, the batches, the end report and the failures that
// leave the drawing as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "dxf/filing.h"
#include "dxf/import.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"
#include "edit/cells.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace {

// What the curve joining and grouping passes were handed.
struct PassLog {
    std::vector<int32_t> joinedCells, groupedCells, joinedOnto;
    double dx = 0, dy = 0;
    int32_t joinAnswer = 0;
};
PassLog gPasses;

const DxfPassHooks kLoggingPasses = {
    [](DxfJoinSlots* slots, double*, int32_t, const int32_t*, int32_t) {
        gPasses.joinedOnto.push_back(slots->figures[*slots->slot - 1]);
        return gPasses.joinAnswer;
    },
    [](int32_t cell) {
        gPasses.joinedCells.push_back(cell);
        return int32_t{0};
    },
    [](int32_t cell, double dx, double dy) {
        gPasses.groupedCells.push_back(cell);
        gPasses.dx = dx;
        gPasses.dy = dy;
        return int32_t{0};
    },
};

class DxfCommand : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        bdSetShowDialog(0);
    }
    // The undo journal of the drawing, as the program keeps it.
    void openJournal()
    {
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        journal_ = true;
    }
    void TearDown() override
    {
        if (journal_) {
            undo_off();
            b1ResetSlots();
            undo_on();
            undo_release_state_blocks();
        }
        bdSetPassHooks(nullptr);
        gPasses = PassLog{};
        dxftest::freshState();
        kvtest::LayerDrawing::TearDown();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static int32_t import(const std::string& path) { return bdtxfi(path.c_str(), static_cast<int32_t>(path.size())); }
    static int32_t modelLayer(const char* name)
    {
        int32_t id = 0;
        b0FindLayerByName(3, name, -1, &id);
        return id;
    }
    static int32_t modelGroup(const char* name)
    {
        int32_t id = 0;
        b0ggni(3, name, -1, &id);
        return id;
    }
    // The figures filed in the cell of a model layer and group.
    static int32_t figuresIn(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, layer, group, &cell);
        return cell > 0 ? m_a4sfhn(cell, 4, 1) : -1;
    }
    static std::string lines(int32_t n, const char* layer)
    {
        std::string s;
        for (int32_t i = 0; i < n; ++i)
            s += dxftest::dxf(
                {{0, "LINE"}, {8, layer}, {10, std::to_string(i)}, {20, "0"}, {11, std::to_string(i)}, {21, "10"}});
        return s;
    }
    bool journal_ = false;
    static std::string line(const char* layer, double x0, double y0, double x1, double y1)
    {
        return dxftest::dxf({{0, "LINE"},
                             {8, layer},
                             {10, std::to_string(x0)},
                             {20, std::to_string(y0)},
                             {11, std::to_string(x1)},
                             {21, std::to_string(y1)}});
    }
    // A layer table of WALL (colour 1) and OFF (switched off: colour -2).
    static std::string wallAndOff()
    {
        return dxftest::dxf({{0, "SECTION"},
                             {2, "TABLES"},
                             {0, "TABLE"},
                             {2, "LAYER"},
                             {70, "2"},
                             {0, "LAYER"},
                             {2, "WALL"},
                             {70, "0"},
                             {62, "1"},
                             {6, "CONTINUOUS"},
                             {0, "LAYER"},
                             {2, "OFF"},
                             {70, "0"},
                             {62, "-2"},
                             {6, "CONTINUOUS"},
                             {0, "ENDTAB"},
                             {0, "ENDSEC"}});
    }
    static int32_t cellOf(const char* layer)
    {
        int32_t cell = 0;
        b0FindCell(3, modelLayer(layer), modelGroup("DXF1"), &cell);
        return cell;
    }
    static std::string entities(const std::string& body)
    {
        return dxftest::dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxftest::dxf({{0, "ENDSEC"}, {0, "EOF"}});
    }
};

TEST_F(DxfCommand, WithoutTablesEverythingLandsOnDefaultInTheRunsGroup)
{
    const std::string path = write("plain.dxf", entities(lines(3, "0")));
    ASSERT_EQ(import(path), 0);
    const int32_t group = modelGroup("DXF1");
    ASSERT_GT(group, 0);
    const int32_t layer = modelLayer("DEFAULT");
    ASSERT_GT(layer, 0);
    EXPECT_EQ(figuresIn(layer, group), 3);
    EXPECT_EQ(bdGetWarning(), 0);
    // A second run of the same file gets a group of its own.
    ASSERT_EQ(import(path), 0);
    EXPECT_GT(modelGroup("DXF2"), 0);
    EXPECT_EQ(figuresIn(layer, modelGroup("DXF2")), 3);
}

TEST_F(DxfCommand, TablesNameTheLayersAndBatchesCarryPastAThousand)
{
    const std::string tables = dxftest::dxf({{0, "SECTION"},
                                             {2, "TABLES"},
                                             {0, "TABLE"},
                                             {2, "LAYER"},
                                             {70, "2"},
                                             {0, "LAYER"},
                                             {2, "WALL"},
                                             {70, "0"},
                                             {62, "1"},
                                             {6, "CONTINUOUS"},
                                             {0, "LAYER"},
                                             {2, "STAIR"},
                                             {70, "0"},
                                             {62, "3"},
                                             {6, "CONTINUOUS"},
                                             {0, "ENDTAB"},
                                             {0, "ENDSEC"}});
    const std::string path = write("layers.dxf", tables + entities(lines(2500, "WALL") + lines(2, "STAIR")));
    ASSERT_EQ(import(path), 0);
    const int32_t group = modelGroup("DXF1");
    EXPECT_EQ(figuresIn(modelLayer("WALL"), group), 2500);
    // A model layer may not begin with ST: the run's name goes in front.
    EXPECT_EQ(modelLayer("STAIR"), 0);
    EXPECT_EQ(figuresIn(modelLayer("DXF1_STAIR"), group), 2);
}

// Streams of element headers with zero payloads, a set's elements after
// its header.
std::vector<double> elements(std::initializer_list<std::pair<int32_t, int32_t>> heads)
{
    std::vector<double> s;
    for (const auto& [code, count] : heads) {
        s.push_back(kv::db::makeHeader(code, count));
        if (code != kv::db::EC::Set) s.insert(s.end(), static_cast<size_t>(std::max(count, 0)), 0.0);
    }
    return s;
}

TEST(DxfFiling, OnlyGeometryTextsAndAttributesBesideTexturesNameNothing)
{
    using EC = kv::db::EC;
    const std::vector<int32_t> colour = {EC::Colour, 2, 0, 0, 0, 0};
    const std::vector<int32_t> texture = {EC::Texture, 1, 5, 0};
    const std::vector<int32_t> overlong = {EC::Colour, 5, 0, 0};
    struct Case {
        const char* what;
        std::vector<double> stream;
        std::vector<int32_t> attrs;
        int32_t plain;
    } cases[] = {
        {"segment", elements({{EC::Segment, 6}}), {}, 1},
        {"2D segment", elements({{kv::db::to2DCode(EC::Segment), 4}}), {}, 1},
        {"set of a bracket, a colour, a circle and a text",
         elements({{EC::Set, 17}, {EC::AttrPush, 1}, {EC::Colour, 2}, {EC::Circle, 7}, {EC::Text, 3}}),
         {},
         1},
        {"segment with a colour", elements({{EC::Segment, 6}}), colour, 1},
        {"texture in the stream", elements({{EC::Segment, 6}, {EC::Texture, 1}}), {}, 0},
        {"texture in the attributes", elements({{EC::Segment, 6}}), texture, 0},
        {"figure reference", elements({{EC::FigureRef, 2}}), {}, 0},
        {"placement's point member", elements({{EC::PointMember, 3}}), {}, 0},
        {"boxed text", elements({{EC::BoxedText, 3}}), {}, 0},
        {"distance text inside a set", elements({{EC::Set, 3}, {EC::DistanceText, 2}}), {}, 0},
        {"picture", elements({{EC::Bitmap, 1}}), {}, 0},
        {"count past the stream", elements({{EC::Segment, 6}}), {}, 0},
        {"attribute count past the list", elements({{EC::Segment, 6}}), overlong, 0},
    };
    cases[11].stream.resize(3);
    for (const Case& c : cases)
        EXPECT_EQ(bdNamesNothing(c.stream.data(), static_cast<int32_t>(c.stream.size()), c.attrs.data(),
                                 static_cast<int32_t>(c.attrs.size())),
                  c.plain)
            << c.what;
}

// The filing of what names nothing leaves out the read back for links: a
// read back of each element's figure afterwards links nothing more.
TEST_F(DxfCommand, ElementsFiledWithoutTheirReadBackHoldEveryLinkTheirFiguresName)
{
    const std::string body =
        lines(2, "0") + dxftest::dxf({{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "3"}}) +
        dxftest::dxf({{0, "ARC"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "3"}, {50, "0"}, {51, "90"}}) +
        dxftest::dxf({{0, "LWPOLYLINE"},
                      {8, "0"},
                      {90, "3"},
                      {70, "1"},
                      {10, "0"},
                      {20, "0"},
                      {10, "5"},
                      {20, "0"},
                      {10, "5"},
                      {20, "5"}}) +
        dxftest::dxf({{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "2.5"}, {1, "ABC"}}) +
        dxftest::dxf({{0, "MTEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "2.5"}, {1, "DEF"}}) +
        dxftest::dxf({{0, "POINT"}, {8, "0"}, {10, "4"}, {20, "4"}}) +
        dxftest::dxf({{0, "SOLID"},
                      {8, "0"},
                      {10, "0"},
                      {20, "0"},
                      {11, "1"},
                      {21, "0"},
                      {12, "0"},
                      {22, "1"},
                      {13, "1"},
                      {23, "1"}});
    ASSERT_EQ(import(write("kinds.dxf", entities(body))), 0);
    int32_t cell = 0;
    b0FindCell(3, modelLayer("DEFAULT"), modelGroup("DXF1"), &cell);
    ASSERT_GT(cell, 0);
    auto partners = [](int32_t a, int32_t rel) {
        std::vector<int32_t> all;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sf(a, rel, ids, 100, &n, &cursor);
            all.insert(all.end(), ids, ids + std::max(n, 0));
        } while (cursor != 0 && n > 0);
        return all;
    };
    std::vector<int32_t> entries(20);
    int32_t n = 0, cursor = 0;
    m_a4sbh(cell, 4, entries.data(), 20, 1, &n, &cursor);
    entries.resize(static_cast<size_t>(std::max(n, 0)));
    EXPECT_EQ(entries.size(), 9u);
    for (const int32_t entry : entries) {
        const int32_t figure = m_a4sf1(entry, 5);
        ASSERT_GT(figure, 0);
        std::vector<int32_t> before[3], after[3];
        const int32_t rels[3] = {21, 37, 43};
        for (int k = 0; k < 3; ++k) before[k] = partners(entry, rels[k]);
        ASSERT_EQ(b0lkzx(0, entry, figure), 0);
        for (int k = 0; k < 3; ++k) {
            after[k] = partners(entry, rels[k]);
            EXPECT_EQ(after[k], before[k]) << "entry " << entry << " relation " << rels[k];
        }
    }
    // What the read back would have found: a figure naming a texture, filed
    // without it, gains the link; such a stream never names nothing.
    double segment[7] = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 1, 0, 0};
    int32_t texture = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&texture, segment, 7, &position), 0);
    double textured[9] = {kv::db::makeHeader(kv::db::EC::Texture, 1), kv::db::intPair(texture, 0), segment[0]};
    std::copy(segment + 1, segment + 7, textured + 3);
    EXPECT_EQ(bdNamesNothing(textured, 9, nullptr, 0), 0);
    int32_t figure = 0, entry = 0;
    position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, textured, 9, &position), 0);
    b0NewCellEntry(cell, &entry);
    ASSERT_GT(entry, 0);
    ASSERT_EQ(b0FileInCellPlain(entry, figure), 0);
    EXPECT_TRUE(partners(entry, 21).empty());
    ASSERT_EQ(b0lkzx(0, entry, figure), 0);
    EXPECT_EQ(partners(entry, 21), std::vector<int32_t>{texture});
}

// The picture definitions of the OBJECTS section are found wherever the
// section stands; after the entities the scan starts where the layer scan
// of the entities ended.
TEST_F(DxfCommand, PictureDefinitionsAreFoundBeforeOrAfterTheEntities)
{
    const std::string objects =
        dxftest::dxf({{0, "SECTION"}, {2, "OBJECTS"}, {0, "IMAGEDEF"}, {5, "2A"}, {1, "pic.jpg"}, {0, "ENDSEC"}});
    const std::string body =
        dxftest::dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + line("WALL", 0, 0, 1, 1) + dxftest::dxf({{0, "ENDSEC"}});
    const std::string eof = dxftest::dxf({{0, "EOF"}});
    struct Case {
        const char* name;
        std::string text;
        bool fromEntitiesEnd;
    } cases[] = {
        {"after.dxf", wallAndOff() + body + objects + eof, true},
        {"before.dxf", wallAndOff() + objects + body + eof, false},
        {"notables.dxf", body + objects + eof, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(import(write(c.name, c.text)), 0) << c.name;
        ASSERT_EQ(bdImageDefs()->count, 1) << c.name;
        EXPECT_EQ(bdImageDefs()->entries[0].handle, 0x2A) << c.name;
        EXPECT_EQ(bdImportState()->afterEntities > 0, c.fromEntitiesEnd) << c.name;
    }
}

// Each entity's reader gives the next entity's first group back to the
// file: with every kind of line end, a comment before it, a group too long
// to give back and groups across the file buffer's refills, every entity
// comes in, each line where the file puts it.
TEST_F(DxfCommand, EveryEntityComesInWhateverEndsItsLinesOrStandsBeforeIt)
{
    const std::string longName(700, 'X');
    const char* ends[] = {"\n", "\r\n", "\r"};
    for (int32_t run = 0; run < 3; ++run) {
        std::string body;
        for (int32_t i = 0; i < 1500; ++i) {
            if (i % 7 == 3) body += dxftest::dxf({{999, "a comment"}});
            // A value too long to give back, ending a text's groups.
            if (i % 250 == 5)
                body += dxftest::dxf({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, longName}});
            body += line("0", i, 0, i, 1 + i % 5);
        }
        std::string ended;
        for (const char c : entities(body)) ended += c == '\n' ? std::string(ends[run]) : std::string(1, c);
        ASSERT_EQ(import(write("ends.dxf", ended)), 0) << run;
        EXPECT_EQ(bdGetWarning(), 0) << run;
        int32_t cell = 0;
        b0FindCell(3, modelLayer("DEFAULT"), modelGroup(("DXF" + std::to_string(run + 1)).c_str()), &cell);
        ASSERT_GT(cell, 0) << run;
        std::vector<int32_t> entries(2000);
        int32_t n = 0, cursor = 0;
        m_a4sbh(cell, 4, entries.data(), 2000, 1, &n, &cursor);
        ASSERT_EQ(n, 1506) << run;
        // Each line as the file has it: x = i, from y 0 to 1 + i % 5.
        std::vector<int32_t> seen(1500, 0);
        std::vector<double> stream(4096);
        for (int32_t k = 0; k < n; ++k) {
            int32_t length = 0, at = 0;
            ASSERT_EQ(a7ReadFigure(m_a4sf1(entries[static_cast<size_t>(k)], 5), stream.data(), 4096, &length, &at), 0);
            const int32_t code = kv::db::kindOf(kv::db::headerCode32(stream.data()));
            if (code != kv::db::EC::Segment) continue;
            const auto i = static_cast<int32_t>(stream[1]);
            ASSERT_TRUE(i >= 0 && i < 1500) << run;
            EXPECT_EQ(stream[4], i) << run;
            EXPECT_EQ(stream[5], 1 + i % 5) << run;
            ++seen[static_cast<size_t>(i)];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1500) << run;
    }
}

TEST_F(DxfCommand, ADroppedEntityIsAWarningNotAFailure)
{
    // The second line has no length: dropped, the run goes on.
    const std::string body = lines(1, "0") + dxftest::dxf({{0, "LINE"}, {8, "0"}, {10, "1"}, {11, "1"}}) +
                             dxftest::dxf({{0, "SPLINE"}, {8, "0"}}) + lines(1, "0");
    ASSERT_EQ(import(write("drops.dxf", entities(body))), 0);
    EXPECT_EQ(bdGetWarning(), 1);
    EXPECT_EQ(figuresIn(modelLayer("DEFAULT"), modelGroup("DXF1")), 2);
}

TEST_F(DxfCommand, TextsOfAFileWithTablesButNoStyleTableAreReadInTheDefaultStyle)
{
    // Layers but no STYLE table: a text without a style and one naming the
    // default come in; one naming a style the file lacks is still dropped.
    const std::string plain = dxftest::dxf({{0, "TEXT"}, {8, "WALL"}, {10, "0"}, {20, "0"}, {40, "250"}, {1, "ROOM"}});
    const auto styled = [](const char* style) {
        return dxftest::dxf({{0, "TEXT"}, {8, "WALL"}, {7, style}, {10, "0"}, {20, "500"}, {40, "250"}, {1, "HALL"}});
    };
    const std::string path =
        write("nostyles.dxf", wallAndOff() + entities(plain + styled("STANDARD") + styled("ROMANS")));
    ASSERT_EQ(import(path), 0);
    EXPECT_EQ(figuresIn(modelLayer("WALL"), modelGroup("DXF1")), 2);
    EXPECT_EQ(bdGetWarning(), 1);
}

TEST_F(DxfCommand, FailuresLeaveTheDrawingAsItWas)
{
    struct Row {
        const char* what;
        std::string path;
        int32_t code;
        bool beforeUndo;  // the drawing is not touched yet
    };
    const Row rows[] = {
        {"no such file", dir_.file("missing.dxf"), 12, true},
        {"binary form", write("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xxxx"), 12, true},
        {"name over 259 bytes", "/" + std::string(259, 'a'), 18, true},
        // The section walks before the entities meet the cut first.
        {"end of file inside an entity",
         write("cut.dxf", dxftest::dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + "0\nLINE\n10\n"), 1, false},
        {"vertex without polyline",
         write("vertex.dxf", entities(lines(2, "0") + dxftest::dxf({{0, "VERTEX"}, {10, "1"}}))), 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(import(row.path), row.code);
        EXPECT_EQ(azerr, row.code);
        if (!row.beforeUndo) continue;
        EXPECT_EQ(modelGroup("DXF1"), 0);
        EXPECT_EQ(modelLayer("DEFAULT"), 0);
    }
}

TEST_F(DxfCommand, AfterTheEntitiesThePassesTakeEveryLayersCellByMagnitudeAndAQuarterOfTheBox)
{
    bdSetPassHooks(&kLoggingPasses);
    bdImportOptions()->joinCurves = 2;
    bdImportOptions()->groupByArea = 1;
    const std::string body = line("WALL", 0, 0, 40, 0) + line("OFF", 0, 20, 8, 20) + line("WALL", 4, 4, 6, 6);
    ASSERT_EQ(import(write("passes.dxf", wallAndOff() + entities(body))), 0);
    const std::vector<int32_t> cells = {cellOf("WALL"), cellOf("OFF")};
    ASSERT_GT(cells[0], 0);
    ASSERT_GT(cells[1], 0);
    EXPECT_EQ(gPasses.joinedCells, cells);
    EXPECT_EQ(gPasses.groupedCells, cells);
    // The box of what was read: x 0..40, y 0..20.
    EXPECT_DOUBLE_EQ(gPasses.dx, 10.0);
    EXPECT_DOUBLE_EQ(gPasses.dy, 5.0);
    const double* box = bdImportState()->extents;
    const double expected[6] = {0, 0, 0, 40, 20, 0};
    for (int32_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(box[1 + k], expected[k]) << k;
    // Joining consecutive entities is another option: not asked for, not run.
    EXPECT_TRUE(gPasses.joinedOnto.empty());
}

TEST_F(DxfCommand, ConsecutiveEntitiesOfOneLayerJoinAndAFailedRewriteFailsTheImport)
{
    bdSetPassHooks(&kLoggingPasses);
    bdImportOptions()->joinCurves = 1;
    const std::string body = line("WALL", 0, 0, 1, 0) + line("WALL", 1, 0, 2, 0) + line("WALL", 2, 0, 3, 0) +
                             line("OFF", 0, 0, 1, 1) + line("WALL", 5, 0, 6, 0);
    const std::string path = write("join.dxf", wallAndOff() + entities(body));
    ASSERT_EQ(import(path), 0);
    // Each join absorbs its entity: two runs of WALL, one of OFF remain.
    EXPECT_EQ(figuresIn(modelLayer("WALL"), modelGroup("DXF1")), 2);
    EXPECT_EQ(figuresIn(modelLayer("OFF"), modelGroup("DXF1")), 1);
    ASSERT_EQ(gPasses.joinedOnto.size(), 2u);
    EXPECT_EQ(gPasses.joinedOnto[0], gPasses.joinedOnto[1]);
    // Without grouping by area the box stays empty and no layer pass runs.
    EXPECT_GT(bdImportState()->extents[1], 1e38);
    EXPECT_TRUE(gPasses.groupedCells.empty());
    EXPECT_TRUE(gPasses.joinedCells.empty());

    // With the journal of an open drawing the failure rolls the second run back.
    openJournal();
    gPasses.joinAnswer = 2;
    EXPECT_EQ(import(path), 4);
    EXPECT_EQ(modelGroup("DXF2"), 0);
    EXPECT_EQ(figuresIn(modelLayer("WALL"), modelGroup("DXF1")), 2);
}

// A picture in a sheet takes the display priority 0.0 in its figure's
// priority word, whatever the word held.
TEST_F(DxfCommand, ASheetPictureTakesTheDisplayPriorityZero)
{
    double segment[7] = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 1, 0, 0};
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, segment, 7, &position), 0);
    const float one = 1.0f;
    int32_t bits = 0;
    std::memcpy(&bits, &one, sizeof bits);
    m_a4pc(figure, 8, bits);
    ASSERT_EQ(m_a4gc(figure, 8), bits);
    bdSheetImagePriority(figure);
    EXPECT_EQ(m_a4gc(figure, 8), 0);
    bdSheetImagePriority(0);  // no record, nothing written
}

// The parts library as the run's class sees it.
struct ClassLog {
    std::vector<int32_t> members;  // records of the drawing, each holding a figure
    std::vector<std::string> removed;
};
ClassLog gClass;

TEST_F(DxfCommand, TheRunsClassGoesWhenItEndsWithoutAPartOrWhenPlacementsAreExploded)
{
    PartsApi parts = kv::parts::api();
    parts.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* id) {
        *id = 900;
        return int32_t{0};
    };
    parts.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        for (const int32_t id : gClass.members)
            if (cls == 900 && *count < capacity) ids[(*count)++] = id;
    };
    parts.abRemoveCurrentName = [](const char* name, int32_t length) {
        gClass.removed.emplace_back(name, static_cast<size_t>(length));
        return int32_t{0};
    };
    kv::lateTable<PartsApi>().install(&parts);
    const std::string path = write("class.dxf", entities(lines(1, "0")));
    struct Row {
        int32_t members;
        int32_t explode;
        std::vector<std::string> removed;
    } rows[] = {{0, 0, {"DXF1"}}, {2, 0, {}}, {2, 1, {"DXF3"}}};
    for (const Row& row : rows) {
        gClass = ClassLog{};
        // Parts that hold a figure: the clean-up after the entities keeps them.
        for (int32_t i = 0; i < row.members; ++i) {
            int32_t part = 0, figure = 0;
            ASSERT_EQ(m_a4cd(&part), 0);
            ASSERT_EQ(m_a4cd(&figure), 0);
            m_a4l(part, 5, figure, 0);
            gClass.members.push_back(part);
        }
        bdImportOptions()->explodeInserts = row.explode;
        ASSERT_EQ(import(path), 0);
        EXPECT_EQ(gClass.removed, row.removed) << row.members << " " << row.explode;
    }
    kv::lateTable<PartsApi>().install(nullptr);
}

// What the part registration handed the parts library.
struct RegisterLog {
    std::vector<std::string> classes, names;
    std::vector<int32_t> ids;
    int32_t answer = 0;
};
RegisterLog gRegister;

// The stream of a stored figure.
std::vector<double> storedStream(int32_t figure)
{
    std::vector<double> words(4096);
    int32_t n = 0, cursor = 0;
    if (a7ReadFigure(figure, words.data(), 4096, &n, &cursor) != 0 || cursor != 0) return {};
    words.resize(static_cast<size_t>(n));
    return words;
}

// The element codes of a stream's top level, a set's contents included.
std::vector<int32_t> topCodes(const std::vector<double>& w)
{
    std::vector<int32_t> codes;
    for (size_t p = 0; p < w.size();) {
        const int32_t code = kv::db::headerCode16(&w[p]);
        codes.push_back(code);
        // A pull comes back with the attributes it restores behind its count.
        if (code == 138) p += 2 + static_cast<size_t>(kv::db::lowInt(&w[p + 1]));
        else p += code == 35 ? 1 : static_cast<size_t>(kv::db::headerCount(&w[p])) + 1;
    }
    return codes;
}

TEST_F(DxfCommand, APartRegistrationMergesEachLayerIntoOneFigureOfTheNewPartAndRegistersIt)
{
    PartsApi parts = kv::parts::api();
    parts.abFindOrAddClass = [](const char* name, int32_t length, int32_t, int32_t* id) {
        gRegister.classes.emplace_back(name, static_cast<size_t>(length));
        *id = 900;
        return int32_t{0};
    };
    parts.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
        gRegister.names.emplace_back(name, static_cast<size_t>(length));
        gRegister.ids.push_back(*id);
        return gRegister.answer;
    };
    kv::lateTable<PartsApi>().install(&parts);
    openJournal();
    const std::string path = write("part.dxf", wallAndOff() + entities(lines(2, "WALL") + lines(1, "OFF")));
    for (const int32_t answer : {0, 2}) {
        SCOPED_TRACE(answer);
        gRegister = RegisterLog{};
        gRegister.answer = answer;
        int32_t part = 0;
        ASSERT_EQ(m_a4cd(&part), 0);
        DxfImportState& st = *bdImportState();
        st.asPart = 1;
        st.newPart = part;
        std::strcpy(st.partClass, "建具");
        st.partClassLength = static_cast<int32_t>(std::strlen(st.partClass));
        std::strcpy(st.partName, "DOOR1");
        st.partNameLength = 5;
        // A refused name leaves nothing behind: the part could never be found.
        ASSERT_EQ(import(path), answer == 0 ? 0 : 5);
        EXPECT_EQ(st.newPart, 0);
        ASSERT_EQ(gRegister.names, std::vector<std::string>{"DOOR1"});
        EXPECT_EQ(gRegister.ids, std::vector<int32_t>{part});
        EXPECT_EQ(gRegister.classes.back(), "建具");
        // Nothing lands in the drawing's layers and groups.
        EXPECT_EQ(modelGroup("DXF1"), 0);
        EXPECT_EQ(modelLayer("WALL"), 0);
        if (answer != 0) {
            EXPECT_EQ(m_a4sfhn(part, 8, 1), 0);
            continue;
        }
        int32_t wall = 0;
        ASSERT_EQ(m_a5iqsi("WALL", 4, &wall), 0);
        const int32_t attrs = m_a4sf1(wall, 9);
        ASSERT_GT(attrs, 0);
        int32_t raw[64] = {}, got = 0;
        m_a4gdn(attrs, 1, 64, raw, &got);
        ASSERT_GT(got, 0);
        std::vector<double> layerAttrs(static_cast<size_t>(got / 2));
        std::memcpy(layerAttrs.data(), raw, sizeof(int32_t) * static_cast<size_t>(got));

        // One element per layer, each a member of the layer's companion set
        // holding the layer's one figure.
        int32_t elements[8] = {}, n = 0, cursor = 0;
        m_a4sf(part, 8, elements, 8, &n, &cursor);
        ASSERT_EQ(n, 2);
        std::vector<double> wallFigure;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(m_a4sf1(elements[i], 7), part);
            const std::vector<double> w = storedStream(m_a4sf1(elements[i], 5));
            ASSERT_GT(w.size(), 1u);
            EXPECT_EQ(kv::db::headerCode16(&w[0]), 35);
            EXPECT_EQ(kv::db::headerCount(&w[0]), static_cast<int32_t>(w.size()) - 1);
            if (m_a4gsop(elements[i]) == m_a4sf1(wall, 7)) wallFigure = w;
        }
        ASSERT_FALSE(wallFigure.empty());
        // The set holds the layer's attributes in a bracket around both lines.
        // WALL's colour 1 and line type CONTINUOUS: a line type, a colour and a width.
        EXPECT_EQ(topCodes(wallFigure), (std::vector<int32_t>{35, 137, 73, 74, 76, 5, 5, 138}));
        EXPECT_EQ(kv::db::lowInt(&wallFigure[2]), static_cast<int32_t>(layerAttrs.size()));
        EXPECT_TRUE(std::equal(layerAttrs.begin(), layerAttrs.end(), wallFigure.begin() + 3));
        EXPECT_DOUBLE_EQ(wallFigure[3 + layerAttrs.size() + 7 + 1], 1.0);  // the second line starts at x 1
    }
    kv::lateTable<PartsApi>().install(nullptr);
}

TEST_F(DxfCommand, MergingWithoutANewPartFilesOneSetPerLayerInTheRunsCells)
{
    bdImportState()->asPart = 1;
    const std::string path = write("merge.dxf", wallAndOff() + entities(lines(3, "WALL") + lines(1, "OFF")));
    ASSERT_EQ(import(path), 0);
    const int32_t cell = cellOf("WALL");
    ASSERT_GT(cell, 0);
    int32_t entries[4] = {}, n = 0, cursor = 0;
    m_a4sf(cell, 4, entries, 4, &n, &cursor);
    ASSERT_EQ(n, 1);
    const std::vector<double> w = storedStream(m_a4sf1(entries[0], 5));
    // The three segments of 7 words in one set, no attribute bracket.
    ASSERT_EQ(w.size(), 22u);
    EXPECT_EQ(kv::db::headerCode16(&w[0]), 35);
    EXPECT_EQ(kv::db::headerCount(&w[0]), 21);
    EXPECT_EQ(topCodes(w), (std::vector<int32_t>{35, 5, 5, 5}));
    EXPECT_DOUBLE_EQ(w[1 + 7 + 1], 1.0);  // the second line starts at x 1
    EXPECT_EQ(figuresIn(modelLayer("OFF"), modelGroup("DXF1")), 1);
}

TEST_F(DxfCommand, AFigureThatCannotBeMergedCostsTheWarningAndLeavesThePartAsItWas)
{
    // A circle standing across the sheet, a segment on it, and a lone set header.
    const double across[12] = {kv::db::makeHeader(kv::db::EC::Circle, 11), 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1.0};
    const double flat[7] = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 0};
    const double lone[1] = {kv::db::makeHeader(kv::db::EC::Set, 0)};
    const struct {
        int32_t targetKind;
        const double* words;
        int32_t n;
        int32_t result;
    } rows[] = {{3, flat, 7, 0}, {1, flat, 7, 0}, {1, across, 12, 14}, {3, lone, 1, 13}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        dxftest::freshState();
        bdImportState()->targetKind = row.targetKind;
        std::vector<double> stream(row.words, row.words + row.n);
        int32_t figure = 0, at = 0;
        a7SetSkipCheck(1);
        ASSERT_EQ(a7WriteFigure(&figure, stream.data(), row.n, &at), 0);
        std::vector<double> buffer(64);
        int32_t part = 0, position = 0;
        EXPECT_EQ(bdcdpr(0, figure, &part, &position, buffer.data(), 64), row.result);
        EXPECT_EQ(bdGetWarning(), row.result == 0 ? 0 : 1);
        // The part figure is made before the figure is read; a refused figure adds nothing.
        ASSERT_GT(part, 0);
        const std::vector<double> w = storedStream(part);
        ASSERT_EQ(w.size(), row.result == 0 ? (row.targetKind == 1 ? 6u : 8u) : 1u);
        EXPECT_EQ(kv::db::headerCode16(&w[0]), row.targetKind == 1 ? 10035 : 35);
        if (row.result == 0) {
            EXPECT_EQ(kv::db::headerCode16(&w[1]), row.targetKind == 1 ? 10005 : 5);
        }
    }
}

}  // namespace
