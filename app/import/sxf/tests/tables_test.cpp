// The SXF tables read from files of the test writer into a drawing with a
// current sheet: sheet layers and cells, the colour, line-type, width and
// font lookups, their failures, and the target cell of a figure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/api.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "sxf/state.h"
#include "sxf/tables.h"
#include "writer/writer.h"

namespace {

using kv::sxf::bkiState;
using kv::sxf::bkiTables;

std::vector<std::vector<float>> g_exactAsked;

class SxfTables : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        g_exactAsked.clear();
        MaterialsApi m = kv::materials::api();
        m.m_bclchk = [](int32_t mode, int32_t n, const float* values, int32_t* out) -> int32_t {
            if (mode == 0) g_exactAsked.emplace_back(values, values + n);
            *out = n < 1 ? 0 : 60 + n;
            return n < 1 ? 2 : 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);  // the current sheet: SHEET1
        b0GetCurGroupId(1, &sheet);
        ASSERT_NE(sheet, 0);
        kv::sxf::bkiStateReset("plan.sfc", 0.001, 1);
        kv::sxf::bkiTablesClear();
        bkiPresetColors();
        bkiPresetLineTypes();
    }
    void TearDown() override
    {
        SXFclose_part21();
        kvtest::LayerDrawing::TearDown();
    }
    void open(const sxftest::Writer& w)
    {
        const std::string path = dir_.file("t.sfc");
        ASSERT_TRUE(w.save(path));
        char t[4][257] = {};
        ASSERT_EQ(SXFopen_part21(path.c_str(), 0, 0.001, 0.001, 0.0, 2, 1, t[0], t[1], t[2], t[3]), 0);
    }
    static void addLayer(sxftest::Writer& w, const std::string& name)
    {
        SxfLayerRecord r{};
        std::memcpy(r.name, name.data(), name.size());
        r.shown = 1;
        w.addRecord("layer_feature", &r);
    }
    // The cell of sheet layer name in the current sheet, 0 when none.
    int32_t cellOf(const std::string& name) const
    {
        int32_t layer = 0, cell = 0;
        b0FindLayerByName(1, name.c_str(), static_cast<int32_t>(name.size()), &layer);
        if (layer) b0FindCell(1, layer, sheet, &cell);
        return cell;
    }

    int32_t sheet = 0;
};

TEST_F(SxfTables, LayersBecomeSheetLayersWithTheirCells)
{
    const std::string long39(39, 'a');
    const std::string cut = "ST" + std::string(32, 'a') + "_001";  // 34 bytes and the counter
    sxftest::Writer w;
    for (const std::string& n : {std::string("wall"), std::string("STwall"), std::string("door"), long39})
        addLayer(w, n);
    open(w);
    ASSERT_EQ(bkiLayerTable(), 0);
    const auto& e = bkiTables().layers.entries;
    ASSERT_EQ(e.size(), 4u);
    const std::string names[] = {"STwall", "STwall_001", "STdoor", cut};
    for (size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(e[i].number, static_cast<int32_t>(i + 1));
        EXPECT_NE(e[i].cell, 0);
        EXPECT_EQ(e[i].cell, cellOf(names[i]));
    }
    EXPECT_EQ(bkiState().codes.tableStage, 0);
}

TEST_F(SxfTables, ManyLayersKeepEveryEntry)
{
    sxftest::Writer w;
    for (int i = 0; i < 300; ++i) addLayer(w, "L" + std::to_string(i));
    open(w);
    ASSERT_EQ(bkiLayerTable(), 0);
    const auto& e = bkiTables().layers.entries;
    ASSERT_EQ(e.size(), 300u);
    for (int i = 0; i < 300; i += 37) {
        EXPECT_EQ(e[static_cast<size_t>(i)].number, i + 1);
        EXPECT_EQ(e[static_cast<size_t>(i)].cell, cellOf("STL" + std::to_string(i))) << i;
    }
}

TEST_F(SxfTables, AFileWithoutLayersIsNotedAndGoesOn)
{
    sxftest::Writer w;
    SxfWidthRecord width{0.25};
    w.addRecord("width_feature", &width);
    open(w);
    EXPECT_EQ(bkiLayerTable(), 0);
    EXPECT_TRUE(bkiTables().layers.entries.empty());
    EXPECT_EQ(bkiState().codes.tableStage, 2);
    EXPECT_EQ(bkiState().codes.lastLibraryCode, SXF_NO_LAYER);
}

TEST_F(SxfTables, PresetsHoldTheSixteenColoursAndLineTypes)
{
    const auto& c = bkiTables().colours;
    ASSERT_EQ(c.count, 16);
    EXPECT_EQ(c.entries[8].number, 9);
    EXPECT_EQ(c.entries[8].red, 192);
    EXPECT_EQ(c.entries[8].blue, 128);
    EXPECT_EQ(c.entries[13].green, 64);
    const auto& t = bkiTables().lineTypes;
    ASSERT_EQ(t.count, 16);
    EXPECT_EQ(t.entries[0].drawingType, 1);   // solid, never matched
    EXPECT_EQ(t.entries[3].drawingType, 64);  // four pitches
    EXPECT_EQ(t.entries[14].pitchCount, 10);
    EXPECT_EQ(t.entries[15].number, -16);
    EXPECT_EQ(t.entries[15].drawingType, 1);  // no pitches: no match
    EXPECT_EQ(t.pitches[static_cast<size_t>(t.entries[8].firstPitch) + 2], 3.5f);
}

TEST_F(SxfTables, ColoursLineTypesWidthsAndFontsAreAppended)
{
    sxftest::Writer w;
    addLayer(w, "a");
    SxfPreColourRecord red{"red"};
    w.addRecord("pre_defined_colour_feature", &red);
    SxfUserColourRecord user{10, 20, 30};
    w.addRecord("user_defined_colour_feature", &user);
    SxfPreLineTypeRecord reserved{"reserved"};
    w.addRecord("pre_defined_font_feature", &reserved);
    SxfUserLineTypeRecord dashed{"dash", 2, {6, 1.5}};
    w.addRecord("user_defined_font_feature", &dashed);
    SxfWidthRecord width{0.35};
    w.addRecord("width_feature", &width);
    SxfFontRecord font{"\x82\x6c\x82\x72 gothic"};
    w.addRecord("text_font_feature", &font);
    open(w);
    ASSERT_EQ(bkiLayerTable(), 0);
    ASSERT_EQ(bkiColorTable(), 0);
    ASSERT_EQ(bkiLineTypeTable(), 0);
    ASSERT_EQ(bkiWidthTable(), 0);
    ASSERT_EQ(bkiFontTable(), 0);
    const auto& t = bkiTables();
    ASSERT_EQ(t.colours.count, 17);
    EXPECT_EQ(t.colours.entries[16].number, 17);
    EXPECT_EQ(t.colours.entries[16].green, 20);
    ASSERT_EQ(t.lineTypes.count, 17);
    EXPECT_EQ(t.lineTypes.entries[15].number, 16);  // declared by the file
    EXPECT_EQ(t.lineTypes.entries[16].number, 17);
    EXPECT_EQ(t.lineTypes.entries[16].drawingType, 62);
    ASSERT_EQ(g_exactAsked.size(), 1u);
    EXPECT_EQ(g_exactAsked[0], (std::vector<float>{6, 1.5f}));
    ASSERT_EQ(t.widths.count, 1);
    EXPECT_EQ(t.widths.entries[0].width, 0.35);
    ASSERT_EQ(t.fonts.entries.size(), 1u);
    EXPECT_STREQ(t.fonts.entries[0].name.get(), font.name);
    EXPECT_EQ(bkiState().codes.tableStage, 0);
}

// A table one entry past its room fails; the one before it is accepted.
TEST_F(SxfTables, FullTablesFail)
{
    struct Case {
        const char* what;
        int32_t entries;
        int32_t rc;
    };
    const Case cases[] = {{"widths", 16, 0}, {"widths", 17, 2}, {"line types", 16, 0}, {"line types", 17, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.entries));
        SXFclose_part21();
        kv::sxf::bkiTablesClear();
        bkiPresetLineTypes();
        sxftest::Writer w;
        addLayer(w, "a");
        for (int32_t i = 0; i < c.entries; ++i) {
            if (std::strcmp(c.what, "widths") == 0) {
                SxfWidthRecord r{0.1 * (i + 1)};
                w.addRecord("width_feature", &r);
            } else {
                SxfUserLineTypeRecord r{"u", 2, {1.0 + i, 1}};
                w.addRecord("user_defined_font_feature", &r);
            }
        }
        open(w);
        ASSERT_EQ(bkiLayerTable(), 0);
        const int32_t rc = std::strcmp(c.what, "widths") == 0 ? bkiWidthTable() : bkiLineTypeTable();
        EXPECT_EQ(rc, c.rc);
    }
}

TEST_F(SxfTables, TheDefaultTargetCellIsSheetLayerST0)
{
    EXPECT_EQ(cellOf("ST0"), 0);
    const int32_t cell = bkiTargetCell(0, 0);
    ASSERT_NE(cell, 0);
    EXPECT_EQ(cell, cellOf("ST0"));
    EXPECT_EQ(bkiTargetCell(0, 0), cell);
    EXPECT_EQ(bkiTargetCell(0, 1234), 1234);
}

}  // namespace
