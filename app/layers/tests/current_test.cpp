// The current layer and group and the layer table's texts on the scratch
// drawing: floor heights followed, the coordinate system of the group, the
// header and state texts, count mode and the excluded layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/api.h"
#include "db/coordsys.h"
#include "kvtest/layerfixture.h"
#include "input/driver.h"
#include "layers/layerhooks.h"
#include "layers/services.h"
#include "layers/table.h"
#include "materials/api.h"

namespace current_cases {

using kvtest::LayerDrawing;

// What the hooks below record for one test: heights keeps the two arguments of each floor height
// call in call order, and the integers count calls.
struct Seen {
    std::vector<std::pair<double, double>> heights;
    int attributesShown = 0, toolbars = 0, prepared = 0;
};
// The hook lambdas capture nothing, so they reach the running test's record through this pointer.
// It is set before any of them is installed.
Seen* gSeen = nullptr;

class Current : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        gSeen = &seen_;
        MaterialsApi m{};
        m.bcFollowFloorHeight = [](double a, double b) { gSeen->heights.push_back({a, b}); };
        kv::lateTable<MaterialsApi>().install(&m);
        // One entry is filled and the rest stay null; a null entry keeps its default, as
        // EveryEntryStartsOnItsDefault checks with a table of one entry.
        LayerServices s{};
        s.cwShowCurCellAttrs = [] { ++gSeen->attributesShown; };
        b0SetLayerServices(&s);
        kv::layers::LayerTableHooks table{};
        table.b0LayerToolbarSync = [] { ++gSeen->toolbars; };
        kv::layers::setLayerTableHooks(&table);
        kv::layers::LayerDisplayHooks display{};
        display.aoDispPrepare = [](int32_t) { ++gSeen->prepared; };
        kv::layers::setLayerDisplayHooks(&display);
    }
    void TearDown() override
    {
        // seen_ goes with the fixture object, so the pointer must not outlive the test.
        gSeen = nullptr;
        LayerDrawing::TearDown();
    }
    Seen seen_;
};

TEST_F(Current, FloorHeightsAreFollowedOnlyWhenTheyDiffer)
{
    // GROUP1 (5000) to G1 (3000), G1 to G2 (3000), G2 to none.
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    ASSERT_EQ(b0SetCurrent(3, 2, 3), 0);
    ASSERT_EQ(b0SetCurrent(3, 0, 0), 0);
    // Three calls give two pairs: 5000 to 3000 is reported, 3000 to 3000 is not, and leaving the
    // groups reports 3000 to 0, so no group counts as height 0.
    const std::vector<std::pair<double, double>> expected{{5000, 3000}, {3000, 0}};
    EXPECT_EQ(seen_.heights, expected);
}

TEST_F(Current, TheGroupsSystemOrTheWorkFrameBecomesCurrent)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 3), 0);
    int32_t figure = 0;
    ASSERT_EQ(b0GroupCoordSys(3, b0GetGroupId(3, 3), &figure), 0);
    EXPECT_EQ(a7CurrentCoordSystem(), figure);
    EXPECT_EQ(seen_.attributesShown, 1);
    EXPECT_EQ(seen_.prepared, 1);   // (2, 3) has a cell

    // Cleared so that the check below counts the second change alone: with no current layer and
    // group there is no cell whose attributes could be shown.
    seen_.attributesShown = 0;
    ASSERT_EQ(b0SetCurrent(3, 0, 0), 0);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    EXPECT_EQ(a7CurrentCoordSystem(), work);
    EXPECT_EQ(seen_.attributesShown, 0);
    EXPECT_EQ(b0KindBlock(3)->curLayer, 0);

    // Another kind's numbers are only stored.
    const int32_t toolbars = seen_.toolbars;
    // The toolbar count is compared with its value before the call, since the earlier changes of
    // kind 3 may have raised it.
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    EXPECT_EQ(seen_.toolbars, toolbars);
    EXPECT_EQ(b0KindBlock(1)->curLayer, 1);
}

TEST_F(Current, NumbersAndIdsOutsideTheListsAreRefused)
{
    // The lists hold five layers and four groups, so 6 and 5 are one past the end, and 5 with 4 is
    // the last valid pair. Zero means none and is accepted, even beside a real group. A refusal is
    // status 1.
    const struct {
        int32_t layer, group, status;
    } cases[] = {{-1, 1, 1}, {1, -1, 1}, {6, 1, 1}, {1, 5, 1}, {5, 4, 0}, {0, 4, 0}};
    for (const auto& c : cases) EXPECT_EQ(b0SetCurrent(3, c.layer, c.group), c.status) << c.layer << "," << c.group;
    // A layer's id is no group of the list, so it is refused like a number out of range.
    EXPECT_EQ(b0SetCurGroup(3, b0GetLayerId(3, 2)), 1);
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    // Despite its name, the call makes the group at position 4 the current one and leaves the
    // layer at 2. The group stays in the list: its id and its name are read again below.
    ASSERT_EQ(b0ModelGroupRemove(b0GetGroupId(3, 4)), 0);
    EXPECT_EQ(b0KindBlock(3)->curLayer, 2);
    EXPECT_EQ(b0KindBlock(3)->curGroup, 4);
    // Setting the layer by its id leaves the group alone, so the pair is now 5 and 4.
    ASSERT_EQ(b0SetCurLayer(3, b0GetLayerId(3, 5)), 0);
    int32_t id = 0;
    b0GetModelLayerId(&id);
    EXPECT_EQ(id, b0GetLayerId(3, 5));
    b0CurModelGroupId(&id);
    EXPECT_EQ(id, b0GetGroupId(3, 4));
    char name[8];
    int32_t length = 0;
    EXPECT_EQ(b0GroupName(3, id, name, 8, &length), 0);
    // The text is taken by its returned length, and just the first two bytes are compared.
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)).substr(0, 2), "G3");
    // The id belongs to a group of kind 3, so under kind 1 the name comes back with length 0.
    b0GroupName(1, id, name, 8, &length);
    EXPECT_EQ(length, 0);
}

TEST(HeaderText, NamesAreCutOnCharacterBoundaries)
{
    // Widths count a kana as two. A long name that starts with the prefix shrinks it to its first
    // letter and "_": LAYER123456789 in 6 becomes L_1234. Other long names keep what fits in width
    // minus one and are filled with "_": in 5, A and one kana take 3, a second kana would take 5,
    // so two "_" follow. Short names are padded with blanks, and an empty one gives asterisks.
    const struct {
        std::string name;
        int32_t width;
        const char* prefix;
        std::string text;
    } cases[] = {
        {"LAYER123456789", 6, "LAYER", "L_1234"},
        {"Aあいう", 5, "LAYER", "Aあ__"},
        {"あいうえおか", 5, "LAYER", "あい_"},
        {"GROUP12", 4, "GROUP", "G_12"},
        {"G1", 6, "GROUP", "G1    "},
        {"", 3, "GROUP", "***"},
        {"ABCDEFG", 4, "GROUP", "ABC_"},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::layers::headerText(c.name, c.width, c.prefix), c.text) << c.name;
}

TEST(CellStateTexts, EachStateHasItsText)
{
    // The states are not one unbroken range, hence the index function before the table. Some share
    // a text: -2 and 101, and -1 and 0.
    const struct {
        int32_t state;
        const char* text;
    } cases[] = {{-2, " － "}, {-1, " × "}, {0, " × "},  {1, " △ "}, {2, " ◎ "}, {3, " ×p"},
                 {4, " △p"},  {5, " ◎p"}, {6, " ○ "}, {7, " ○p"}, {101, " － "}};
    for (const auto& c : cases) {
        EXPECT_STREQ(kv::layers::kCellStateTexts[kv::layers::cellStateIndex(c.state)], c.text) << c.state;
        // Each text fills four bytes, the sign itself taking two, so the table's columns stay
        // aligned.
        EXPECT_EQ(std::string(c.text).size(), 4u);
    }
}

TEST_F(LayerDrawing, CountModeSumsCellsRowsColumnsAndAll)
{
    const LayerGroupBlock& m = *b0KindBlock(3);
    // The total is summed from the fixture's own cell list, so it follows when figures are added
    // there.
    int32_t all = 0;
    for (const auto& c : kCells) all += c.figures;
    // One past the last layer or group stands for the sum over that direction, and both together
    // for the whole table. Layer 2 alone gives 3 over its groups, and group 3 gives 2 over the
    // layers.
    EXPECT_EQ(kv::layers::tableCount(m.layerCount + 1, m.groupCount + 1), all);
    EXPECT_EQ(kv::layers::tableCount(2, 2), 2);
    EXPECT_EQ(kv::layers::tableCount(2, m.groupCount + 1), 3);
    EXPECT_EQ(kv::layers::tableCount(m.layerCount + 1, 3), 2);
    EXPECT_EQ(kv::layers::tableCount(1, 1), 0);
}

TEST_F(LayerDrawing, ExcludedLayersArePassedOver)
{
    ExcludedLayerNames.count = 1;
    ExcludedLayerNames.lengths[0] = 2;
    // Two bytes are copied without a terminator; the length set above says where the name ends.
    std::memcpy(ExcludedLayerNames.names[0], "L2", 2);
    EXPECT_EQ(b0IsExcludedName("L2", -1), 1);
    // The length may be given or be -1 for a terminated string. Whole names are compared, so "L"
    // does not match "L2".
    EXPECT_EQ(b0IsExcludedName("L2", 2), 1);
    EXPECT_EQ(b0IsExcludedName("L", 1), 0);
    EXPECT_EQ(b0IsExcludedLayer(b0GetLayerId(3, 3)), 1);
    EXPECT_EQ(b0IsExcludedModelLayer(3), 1);
    EXPECT_EQ(b0IsExcludedModelLayer(2), 0);
    // A position outside the list is answered with 0 rather than an error.
    EXPECT_EQ(b0IsExcludedModelLayer(99), 0);
}

TEST(LayerServicesTable, EveryEntryStartsOnItsDefault)
{
    // Null puts the defaults back, so tables installed by earlier tests cannot affect the list
    // below.
    b0SetLayerServices(nullptr);
    kv::lateTable<EditApi>().install(nullptr);
    const std::vector<std::string> expected{"b0GetRedrawSuspend",
                                            "b0ceCreated",
                                            "b0lkzx",
                                            "b0RecordAttrs",
                                            "b0ceRelinkD",
                                            "b0ceRelinkS",
                                            "b0SwapDeleteHookSwitch",
                                            "b0hgu2",
                                            "arGetAttrValueAt",
                                            "arpvlp",
                                            "b0PendingShowAdd",
                                            "b0PendingShowClear",
                                            "b0PendingShowDropWin",
                                            "b0whrs",
                                            "b0MovingList",
                                            "b0LayersByKey",
                                            "b0WinKind3",
                                            "b0ceModified",
                                            "b0CellElements",
                                            "b0EntryGroup",
                                            "b0ListModelCells",
                                            "b0GetNewWinScope",
                                            "b0SelInBox",
                                            "b0SelAddNums",
                                            "b0SelRemoveNum",
                                            "b0PickHighlightClear",
                                            "b0PickInBox",
                                            "b0bget"};
    // Vectors compare in order, so adding, binding or moving an entry of the table means changing
    // the expected list too.
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(b0LayerServices())), expected);
    const LayerServices& s = b0LayerServices();
    // The edit commands' entries of the sheets: nothing sent, listed or named.
    int32_t keys[1] = {7}, n = 3, cursor = 4, group = 9, length = 5;
    EXPECT_EQ(s.b0ceModified(keys, 1), 1);
    // The outputs start at nonzero values here and below, so a zero afterwards proves that the
    // default wrote it.
    s.b0CellElements(7, keys, 1, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(s.b0EntryGroup(7, &group), 2);
    EXPECT_EQ(group, 0);
    n = 3;
    EXPECT_EQ(s.b0ListModelCells(keys, 1, &n), 0);
    EXPECT_EQ(n, 0);
    char name[8];
    EXPECT_EQ(kv::edit::api().b0LayerNameOf(3, 7, name, 8, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(s.b0GetNewWinScope(), 1);
    EXPECT_EQ(s.b0GetRedrawSuspend(), 0);
    EXPECT_EQ(s.b0WinKind3(7), 3);
    int32_t found = 5, window = 4, event = 1;
    EXPECT_EQ(s.b0LayersByKey("壁", 2, nullptr, 0, &found), 0);
    EXPECT_EQ(found, 0);
    const double box[6] = {};
    EXPECT_EQ(s.b0SelInBox(1, box, keys, 1), 0) << "nothing found";
    // User hatching, colours and lights are the materials'.
    const MaterialsApi& m = kv::materials::api();
    EXPECT_EQ(m.apRecUHat(&window, &event), 1);
    EXPECT_EQ(m.apDelUHat(&window, &event), 1);
    int32_t* moving = &found;
    int32_t* count = nullptr;
    s.b0MovingList(&moving, &count);
    // The count pointer starts null and the default has to aim it at a real number; the assertion
    // stops the test before the dereference.
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(*count, 0);
    // The display states and the current cell's attributes are this
    // library's own routines from the start.
    EXPECT_EQ(s.b0LayerStateOfFig, &b0LayerStateOfFig);
    EXPECT_EQ(s.cwShowCurCellAttrs, &cwShowCurCellAttrs);
    EXPECT_EQ(m.bcGetPaletteColors("NORIXCOL", 1, 1, nullptr), 1);
    // No light sources.
    LightPlacement light{};
    EXPECT_EQ(m.lightCount(), 0);
    EXPECT_EQ(m.lightPlacement(0, &light), 1);
    // Filling one entry takes one name off the unbound list, and the others can still be called.
    LayerServices one{};
    one.b0lkzx = [](int32_t, int32_t, int32_t) { return int32_t{2}; };
    b0SetLayerServices(&one);
    EXPECT_EQ(kv::unboundEntries(b0LayerServices()).size(), expected.size() - 1);
    EXPECT_EQ(b0LayerServices().b0GetRedrawSuspend(), 0);
    // The one-entry table must not stay in force for the tests that follow.
    b0SetLayerServices(nullptr);
}

}  // namespace current_cases
