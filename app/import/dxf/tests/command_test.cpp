// The import command over small files written by the tests: the run's
// group and layers, the batches, the end report and the failures that
// leave the drawing as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "dxf/filing.h"
#include "dxf/import.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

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
    void TearDown() override
    {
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

TEST_F(DxfCommand, ADroppedEntityIsAWarningNotAFailure)
{
    // The second line has no length: dropped, the run goes on.
    const std::string body = lines(1, "0") + dxftest::dxf({{0, "LINE"}, {8, "0"}, {10, "1"}, {11, "1"}}) +
                             dxftest::dxf({{0, "SPLINE"}, {8, "0"}}) + lines(1, "0");
    ASSERT_EQ(import(write("drops.dxf", entities(body))), 0);
    EXPECT_EQ(bdGetWarning(), 1);
    EXPECT_EQ(figuresIn(modelLayer("DEFAULT"), modelGroup("DXF1")), 2);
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

}  // namespace
