// The groups, layers and cells of a JWC import on scratch drawings: model
// groups with their floor levels, layer names and heights, the auxiliary
// layers, the current sheet with its prefix; and the options' array.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "db/altsets.h"
#include "hlwa4/record.h"
#include "jww/frame.h"
#include "jww/jwclayers.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

// Tests the cell lookup without reading a file: the names are written straight into file_, which
// bjcLayersClear then hands to the layer code.
class JwcLayers : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        kv::jww::setMessageSink([](const char*) {});
        std::strcpy(bjModelPrefix(kBjJwc), "JWC1_");
        std::strcpy(bjSheetPrefix(kBjJwc), "ST1_");
        bjSetImportTarget(kBjJwc, 3);
        // Zeroed, so groups and layers that a test does not name have empty names and get their
        // number alone.
        std::memset(&file_, 0, sizeof file_);
    }
    void TearDown() override
    {
        bjSetImportTarget(kBjJwc, 3);
        bjcLayersClear(nullptr);
        kv::jww::setMessageSink(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    // The name fields have a fixed size: strncpy fills the rest with zeros but adds no terminator
    // to a name of full length.
    void groupName(int32_t g, const char* name) { std::strncpy(file_.groupNames[g], name, 16); }
    void layerName(int32_t b, const char* name) { std::strncpy(file_.layerNames[b], name, 8); }
    // The cell's layer and group names (kind 3 or 1).
    static std::pair<int32_t, int32_t> owners(int32_t kind, int32_t cell, const std::string& layer,
                                              const std::string& group)
    {
        int32_t l = 0, g = 0, found = 0;
        b0FindLayerByName(kind, layer.data(), int32_t(layer.size()), &l);
        if (kind == 3) b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        else b0GetCurGroupId(1, &g);
        if (l != 0 && g != 0) b0FindCell(kind, l, g, &found);
        return {found == cell ? 1 : 0, g};
    }
    static double floorValue(int32_t group, int32_t word)
    {
        int32_t floor = 0;
        b4FirstRelated(group, 6, &floor);
        // Gives -1 for a group without a floor, so that it cannot be mistaken for a floor at level
        // 0.
        return floor != 0 ? m_a4gdd(floor, word) : -1;
    }
    JwcLayerFlags file_;
};

TEST_F(JwcLayers, ModelGroupsAndLayersTakeTheFilesNamesAndLevels)
{
    // A name of the form "#lv" is read as a level in metres and not added to the group's name: the
    // group stays "JWC1_2" and its floor lies at 3500.
    groupName(2, "#lv3.5");
    groupName(3, "\x81\x40"
                 "1F ");  // a full-width space and a blank around the name
    layerName(0x2A, "壁");
    layerName(0x2B, "#lv2.5");
    bjcLayersClear(&file_);
    // The layer byte splits into group and layer, both written as hex digits: 0x2A is layer "A" of
    // group 2, and a name is added as in "A-壁". Modes 1 to 4 ignore the layer digit and use one
    // auxiliary layer per group.
    struct Case {
        int32_t mode, layer;
        const char* layerName;
        const char* groupName;
        double height;
    } cases[] = {
        {0, 0x2A, "A-壁", "JWC1_2", 0},     {0, 0x2B, "B", "JWC1_2", 2500},     {0, 0x35, "5", "JWC1_3-1F", 0},
        {0, 0x07, "7", "JWC1_0", 0},        {0, 300, "0", "JWC1_0", 0},  // outside 0-255: layer 0
        {1, 0x2A, "仮想点", "JWC1_2", 0},   {2, 0x21, "補助文字", "JWC1_2", 0}, {3, 0x3F, "補助線", "JWC1_3-1F", 0},
        {4, 0x00, "補助仮点", "JWC1_0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerName);
        int32_t cell = 0;
        ASSERT_EQ(bjcLayerCell(c.mode, c.layer, &cell), 0);
        const auto [named, group] = owners(3, cell, c.layerName, c.groupName);
        EXPECT_EQ(named, 1);
        // Only mode 0 has layer heights to compare. For 300 the mask gives 44, a layer without a
        // level, so 0 is expected.
        if (c.mode == 0) {
            EXPECT_EQ(bjcLayerHeight(c.layer & 0xFF), c.height);
        }
        // Asked again: the same cell.
        int32_t again = 0;
        ASSERT_EQ(bjcLayerCell(c.mode, c.layer, &again), 0);
        EXPECT_EQ(again, cell);
    }
    int32_t g = 0;
    b0ModelGroupByName("JWC1_2", -1, &g);
    EXPECT_EQ(floorValue(g, 3), 3500) << "floor level";
    EXPECT_EQ(floorValue(g, 1), 5000) << "floor height";
    b0ModelGroupByName("JWC1_3-1F", -1, &g);
    EXPECT_EQ(floorValue(g, 3), 0);

    // A group whose name is taken already cannot be made.
    bjcLayersClear(&file_);
    int32_t cell = 0;
    EXPECT_EQ(bjcLayerCell(0, 0x2A, &cell), 5);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(bjcLayerCell(7, 0x2A, &cell), 9) << "no such mode";
}

TEST_F(JwcLayers, ASheetImportFilesIntoTheCurrentSheetWithThePrefix)
{
    // The sheet must be current before the first cell is asked for, since no group is made or
    // named here.
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    bjSetImportTarget(kBjJwc, 1);
    layerName(0x2A, "壁");
    bjcLayersClear(&file_);
    // A sheet has no groups of its own for the file's groups, so the group digit moves into the
    // layer name: 0x93 becomes "ST1_9-3", and its auxiliary layer "ST1_9-補助線".
    for (auto [mode, layer, name] :
         {std::tuple{0, 0x2A, "ST1_2-A-壁"}, std::tuple{0, 0x93, "ST1_9-3"}, std::tuple{3, 0x93, "ST1_9-補助線"}}) {
        SCOPED_TRACE(name);
        int32_t cell = 0;
        ASSERT_EQ(bjcLayerCell(mode, layer, &cell), 0);
        EXPECT_EQ(owners(1, cell, name, "").first, 1);
    }
}

TEST_F(JwcLayers, OptionsAndTheSkippedFlag)
{
    int32_t* v = bjcOptionArray();
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 0);
    // The array and the option structure share their storage: a value written by index shows up in
    // layerState, and the pointer still sees the change after a reset.
    v[1] = 1;
    EXPECT_EQ(bjcOptionValues()->layerState, 1);
    bjcOptionsReset();
    EXPECT_EQ(v[1], 0);
    int32_t flag = -1;
    bjcSkippedSet(1);
    bjcSkippedGet(&flag);
    EXPECT_EQ(flag, 1);
    // Clearing the layers also resets the skipped flag, even without file flags, so it must be
    // read before the next clear.
    bjcLayersClear(nullptr);
    bjcSkippedGet(&flag);
    EXPECT_EQ(flag, 0);
}

}  // namespace
