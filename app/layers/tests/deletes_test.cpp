// Deleting layers, groups and cells on the layer fixture (model layers
// LAYER1, L1-L4 at positions 1-5, groups GROUP1, G1-G3 at 1-4), with a
// deletion notice that deletes what it is told of, as the edit commands'
// does; the display-target edits and the excluded names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "edit/api.h"
#include "db/delete.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "layers/targets.h"
#include "shell/hooks.h"
#include "systemsets.h"

namespace deletes_cases {

using kvtest::LayerDrawing;

// failNotice and suspended are switches that a test sets for the hooks to read; the other members
// record what the hooks were called with or how often.
struct Counts {
    int32_t notices = 0, failNotice = 0, suspended = 0, refreshes = 0, scrolls = 0, hooks = 0;
    std::vector<int32_t> droppedKeys;
};
// Shared by hooks that capture nothing, and renewed in SetUp so that no count carries over from
// one test to the next.
Counts g;

// Counts the call and returns 0 through the comma operator.
int32_t countHook() { return ++g.hooks, 0; }

class Deletes : public LayerDrawing {
protected:
    void SetUp() override
    {
        g = Counts{};
        LayerDrawing::SetUp();
        // Both tables start as copies of those in force, so replacing single entries leaves the
        // others as they were.
        LayerServices s = b0LayerServices();
        EditApi edit = kv::edit::api();
        // Stands in for the edit commands: it deletes the trees of the keys it is given, or, with
        // failNotice set, deletes nothing and returns 1, which makes the caller's deletion fail.
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) -> int32_t {
            ++g.notices;
            if (g.failNotice) return 1;
            return b4DeleteTree(keys, n);
        };
        // The switch is read at each call, so a test can suspend redrawing halfway through.
        s.b0GetRedrawSuspend = [] { return g.suspended; };
        edit.b0LayerCellsRefresh = [] { ++g.refreshes; };
        b0SetLayerServices(&s);
        kv::layers::LayerTableHooks table{};
        table.b0ResetTableScroll = [](int32_t, int32_t) { ++g.scrolls; };
        kv::layers::setLayerTableHooks(&table);
        kv::layers::LayerDisplayHooks display{};
        // n counts pairs, not integers, and the key is the first of each pair: for n = 2 the keys
        // are pairs[0] and pairs[2].
        display.aoDelKeys2 = [](int32_t, const int32_t* pairs, int32_t n) {
            for (int32_t i = 0; i < n; ++i) g.droppedKeys.push_back(pairs[2 * i]);
        };
        kv::layers::setLayerDisplayHooks(&display);
        kv::lateTable<EditApi>().install(&edit);
        const char* const* names = b1HookNames();
        // Names and entries share their index, so the slot is found by name and the counter is put
        // at the same place. The bound of 27 has to agree with the length of both arrays.
        for (int i = 0; i < 27; ++i)
            if (std::strcmp(names[i], "Disp_CrossLayer_After") == 0)
                b1HookTable().entries[i] = reinterpret_cast<void*>(&countHook);
    }
    void TearDown() override
    {
        b1UnloadHooks();
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }

    static const LayerGroupBlock& model() { return *b0KindBlock(3); }
    static std::string layerAt(int32_t kind, int32_t n)
    {
        char buffer[64] = {};
        int32_t length = 0;
        m_a5gnamx(b0GetLayerId(kind, n), 1, buffer, 64, &length);
        // The length can come back negative; its magnitude is the number of bytes in the buffer.
        return std::string(buffer, static_cast<size_t>(length < 0 ? -length : length));
    }
    static std::string groupAt(int32_t kind, int32_t n)
    {
        char buffer[64] = {};
        int32_t length = 0;
        m_a5gnamx(b0GetGroupId(kind, n), 1, buffer, 64, &length);
        return std::string(buffer, static_cast<size_t>(length < 0 ? -length : length));
    }
    // The status is not looked at: cell starts at 0, so 0 tells the caller that no cell was found.
    static int32_t cellOf(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        return cell;
    }
    // Deletes model layers from the end until n are left.
    static void keepModelLayers(int32_t n)
    {
        while (model().layerCount > n) ASSERT_EQ(b0dls(3, 1, b0GetLayerId(3, model().layerCount)), 0);
    }
};

TEST_F(Deletes, ANewCurrentLayerIsChosenForwardThenBackward)
{
    // One drawing, deleted in turn: LAYER1 L1 L2 L3 L4.
    struct Case {
        int32_t current, expectPosition;
        const char* expectName;
    } cases[] = {
        {3, 3, "L3"},      // L2: the next layer moves up into its place
        {4, 3, "L3"},      // L4, the last: the one before it
        {1, 1, "L1"},      // LAYER1, the first: the next
    };
    int32_t count = model().layerCount;
    // The cases build on each other, so their order matters. Deleting 3 leaves LAYER1 L1 L3 L4
    // with L3 current; deleting 4 leaves LAYER1 L1 L3 and steps back to L3; deleting 1 leaves L1
    // L3 with L1 current.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ASSERT_EQ(b0SetCurrent(3, c.current, 2), 0);
        ASSERT_EQ(b0dlsModel(b0GetLayerId(3, c.current)), 0);
        // The expected count falls with each case, from 5 to 4, 3 and 2.
        EXPECT_EQ(model().layerCount, --count);
        EXPECT_EQ(model().curLayer, c.expectPosition);
        EXPECT_EQ(model().curGroup, 2);
        EXPECT_EQ(layerAt(3, model().curLayer), c.expectName);
    }
}

TEST_F(Deletes, ALayerGoesWithItsCellsFiguresAndNames)
{
    // The ids are taken before the deletion, because afterwards position 2 belongs to another
    // layer and the cells can no longer be looked up through this one.
    const int32_t l1 = b0GetLayerId(3, 2);
    const int32_t cells[2] = {cellOf(2, 2), cellOf(2, 3)};
    ASSERT_GT(cells[0], 0);
    ASSERT_GT(cells[1], 0);
    ASSERT_EQ(b0dlsModel(l1), 0);
    EXPECT_EQ(model().layerCount, 4);
    int32_t position = 0;
    // An id that is no longer in the list has position 0.
    b0glsi(3, l1, &position);
    EXPECT_EQ(position, 0);
    for (const int32_t cell : cells) EXPECT_EQ(m_a4vc(cell), 0) << cell;
    EXPECT_EQ(g.notices, 2);  // the two cells that hold figures
    int32_t set = 0;
    // The lookup by name must fail, which shows that the layer's named set went too.
    EXPECT_NE(m_a5iqsi("L1", 2, &set), 0);
    // The layer's and its cells' keys leave every window's index.
    EXPECT_EQ(g.hooks, 1);
    EXPECT_EQ(g.scrolls, 1);
}

TEST_F(Deletes, TheOnlyModelLayerIsReplacedByANewCurrentOne)
{
    keepModelLayers(1);
    ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
    ASSERT_EQ(b0dlsModel(b0GetLayerId(3, 1)), 0);
    ASSERT_EQ(model().layerCount, 1);
    // rfind from position 0 tests for a prefix: the new layer's name has to begin with LAYER,
    // whatever follows.
    EXPECT_EQ(layerAt(3, 1).rfind("LAYER", 0), 0u) << layerAt(3, 1);
    EXPECT_EQ(model().curLayer, 1);
    EXPECT_EQ(model().curGroup, 1);
}

TEST_F(Deletes, QuietAndSuspendedDeletesLeaveTheCurrentAndTheTableAlone)
{
    ASSERT_EQ(b0SetCurrent(3, 3, 2), 0);
    // The layer at 4 lies behind the current one at 3, so the current number stays. The list is
    // now LAYER1 L1 L2 L4.
    ASSERT_EQ(b0dlsModelQuiet(b0GetLayerId(3, 4)), 0);
    EXPECT_EQ(model().curLayer, 3);
    EXPECT_EQ(g.hooks, 0);
    EXPECT_EQ(g.scrolls, 1);  // the scroll bar is reset all the same
    g.suspended = 1;
    // L1 goes from position 2, and the current number drops from 3 to 2 so that it still means L2.
    // The hook stays silent although this is not the quiet call.
    ASSERT_EQ(b0dlsModel(b0GetLayerId(3, 2)), 0);
    EXPECT_EQ(g.hooks, 0);
    EXPECT_EQ(model().curLayer, 2);  // a layer before it went
}

TEST_F(Deletes, ALayerWhoseSetKeepsMembersKeepsItsNames)
{
    // A foreign member keeps the layer's named set in use.
    const int32_t l3 = b0GetLayerId(3, 4);
    int32_t stranger = 0;
    ASSERT_EQ(m_a4ck(&stranger), 0);
    // A new element is made a member of the layer's set, so the set is not empty once the layer's
    // own cells are gone.
    m_a4ls(l3, stranger);
    // The deletion still reports success; what differs is that the element and its name remain.
    ASSERT_EQ(b0dlsModel(l3), 0);
    EXPECT_NE(m_a4vc(l3), 0);
    int32_t set = 0;
    EXPECT_EQ(m_a5iqsi("L3", 2, &set), 0);
    EXPECT_EQ(set, l3);
    // As the layer's element lives on, its key must not be among those dropped from the display.
    EXPECT_TRUE(g.droppedKeys.empty() || std::find(g.droppedKeys.begin(), g.droppedKeys.end(), l3) ==
                                             g.droppedKeys.end());
}

TEST_F(Deletes, RefusedLayersChangeNothing)
{
    // Id 0 and an id from another list are both refused with 1 before anything is taken out.
    EXPECT_EQ(b0dls(3, 0, 0), 1);
    EXPECT_EQ(b0dls(3, 0, b0GetGroupId(3, 1)), 1);  // not a layer of the list
    EXPECT_EQ(model().layerCount, 5);
}

TEST_F(Deletes, GroupsGoAndTheLastModelGroupIsMadeAgain)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 3), 0);
    const int32_t g2 = b0GetGroupId(3, 3);
    const int32_t cell = cellOf(2, 3);
    ASSERT_EQ(b0dgkModel(g2), 0);
    EXPECT_EQ(model().groupCount, 3);
    EXPECT_EQ(m_a4vc(cell), 0);
    // G2 was current at 3. The choice falls on the group before it, G1 at 2, and not on G3, which
    // has moved up to 3; the layer is unchanged.
    EXPECT_EQ(model().curGroup, 2);
    EXPECT_EQ(model().curLayer, 2);
    while (model().groupCount > 0) {
        // Deleting the last group makes a new one, so the count never reaches 0 and the loop
        // condition alone would not end it. The count from before the call tells when the last one
        // went.
        const int32_t before = model().groupCount;
        ASSERT_EQ(b0dgkModel(b0GetGroupId(3, 1)), 0);
        if (before == 1) break;
    }
    ASSERT_EQ(model().groupCount, 1);
    EXPECT_EQ(groupAt(3, 1), "GROUP1");
    // The new group has its own floor element, with 5000.0 in field 1 and 0.0 in field 3.
    const int32_t floor = m_a4sf1(b0GetGroupId(3, 1), 6);
    ASSERT_GT(floor, 0);
    EXPECT_EQ(m_a4gdd(floor, 1), 5000.0);
    EXPECT_EQ(m_a4gdd(floor, 3), 0.0);
}

TEST_F(Deletes, TheLastSheetGroupLeavesAnEmptyList)
{
    // Sheets are kind 1. Unlike the model's list, theirs may become empty, and no group is made in
    // its place.
    ASSERT_EQ(b0KindBlock(1)->groupCount, 1);
    ASSERT_EQ(b0dgkSheet(b0GetGroupId(1, 1)), 0);
    EXPECT_EQ(b0KindBlock(1)->groupCount, 0);
}

TEST_F(Deletes, AGroupWithACellThatCannotGoStays)
{
    const int32_t g1 = b0GetGroupId(3, 2);
    // The notice now fails for the group's cell with figures, which stops the deletion with status
    // 2 before the group leaves the list.
    g.failNotice = 1;
    EXPECT_EQ(b0dgkModel(g1), 2);
    EXPECT_EQ(model().groupCount, 4);
    EXPECT_NE(m_a4vc(g1), 0);
    EXPECT_GT(cellOf(2, 2), 0);
    EXPECT_EQ(model().curGroup, 1);  // the current group was not this one
}

TEST_F(Deletes, ACellWithoutFiguresNeedsNoNotice)
{
    const int32_t cell = cellOf(3, 2);  // L2 x G1: no figures
    ASSERT_GT(cell, 0);
    ASSERT_EQ(b0DeleteCellModel(cell), 0);
    EXPECT_EQ(m_a4vc(cell), 0);
    EXPECT_EQ(g.notices, 0);
    EXPECT_EQ(g.refreshes, 1);
    // Id 0 is refused with 1, and the refresh count stays at the 1 of the deletion before.
    EXPECT_EQ(b0DeleteCellModelQuiet(0), 1);
    EXPECT_EQ(g.refreshes, 1);
}

TEST_F(Deletes, ANoticeThatDeletesNothingDoesNotLoop)
{
    LayerServices s = b0LayerServices();
    EditApi edit = kv::edit::api();
    // Reports success but removes nothing, so a caller that repeated the notice until the figures
    // were gone would never finish.
    edit.b0ceDeleted = [](const int32_t*, int32_t) -> int32_t { return ++g.notices, 0; };
    b0SetLayerServices(&s);
    kv::lateTable<EditApi>().install(&edit);
    const int32_t cell = cellOf(4, 4);  // three figures
    ASSERT_EQ(b0DeleteCellModel(cell), 0);
    // One notice for three figures, and the cell is deleted although the notice left them in
    // place.
    EXPECT_EQ(g.notices, 1);
    EXPECT_EQ(m_a4vc(cell), 0);
}

TEST_F(Deletes, SheetSystemLayersAreSkippedAndNoDefaultIsMade)
{
    // Adds the sheet system layers; with the user's layer made below, the sheet has three, and the
    // new one stands at position 3.
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    char name[48] = {};
    int32_t own = 0, length = 0;
    b0UniqueLayerName(1, name, sizeof name, &length);
    ASSERT_EQ(b0NewLayer(1, 0, name, length, &own), 0);
    const LayerGroupBlock& sheet = *b0KindBlock(1);
    ASSERT_EQ(sheet.layerCount, 3);
    EXPECT_EQ(b0IsSheetSysLayerAt(1), 1);
    EXPECT_EQ(b0IsSheetSysLayerAt(3), 0);
    // Position 4 is past the end and answers 0, as an ordinary layer does.
    EXPECT_EQ(b0IsSheetSysLayerAt(4), 0);
    b0SetCurKind(1);
    ASSERT_EQ(b0SetCurrent(1, 3, 1), 0);
    ASSERT_EQ(b0dlsSheet(own), 0);
    EXPECT_EQ(sheet.layerCount, 2);
    // Two layers remain, but neither is chosen as the new current one. Layer and group both become
    // 0, and no replacement is made as it would be for the model.
    EXPECT_EQ(sheet.curLayer, 0);
    EXPECT_EQ(sheet.curGroup, 0);
    // Kind 3 is made current again, as the test found it.
    b0SetCurKind(3);
}

// Attribute values of the sheet views held here, keyed by (record, item).
std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> gValues;
// Tells a value that was left alone from one that was written back with the same content.
int32_t gWrites = 0;

TEST_F(Deletes, SheetViewsLoseTheirReferencesToDeletedIds)
{
    // A sheet view: an entry in the cell of "ST.範囲枠" and the sheet.
    int32_t frames = 0, cell = 0, view = 0;
    ASSERT_EQ(b0NewLayer(1, 0, "ST.範囲枠", -1, &frames), 0);
    ASSERT_EQ(b0FindOrNewCell(1, 2, frames, b0GetGroupId(1, 1), &cell), 0);
    ASSERT_EQ(b0NewCellEntry(cell, &view), 0);
    ASSERT_GT(view, 0);
    gValues.clear();
    gWrites = 0;
    // Three layouts: 49010 is a plain list of ids; 49008 has entries of five integers, the id
    // first; 49009 has entries of an id, a count and two integers for each counted item. So 21, 1,
    // 7, 7 is one entry and 20, 0 the next.
    gValues[{view, 49010}] = {11, 12, 13};
    gValues[{view, 49008}] = {20, 0, 0, 0, 0, 21, 1, 1, 1, 1};
    gValues[{view, 49009}] = {21, 1, 7, 7, 20, 0};
    FigureServices f = kv::db::figureServices();
    // The element serves as its own record number, which lets the map be keyed by the view.
    f.attributeRecord = [](int32_t element, int32_t* record) { return *record = element, int32_t{0}; };
    f.attributeValue = [](int32_t record, int32_t item, int32_t, void* buffer, int32_t bytes,
                          int32_t* length) -> int32_t {
        auto it = gValues.find({record, item});
        if (it == gValues.end()) return 1;
        *length = static_cast<int32_t>(it->second.size() * 4);
        // The full length in bytes is reported even when the buffer is too small, and in that case
        // nothing is copied.
        if (*length <= bytes) std::memcpy(buffer, it->second.data(), static_cast<size_t>(*length));
        return 0;
    };
    kv::db::setFigureServices(&f);
    LayerServices s = b0LayerServices();
    s.arpvlp = [](int32_t record, int32_t, int32_t item, int32_t, const void* value, int32_t bytes) -> int32_t {
        ++gWrites;
        auto& v = gValues[{record, item}];
        // The stored value takes the size of the new one, so a shorter list replaces the old one
        // whole, down to no entries at all.
        v.resize(static_cast<size_t>(bytes / 4));
        std::memcpy(v.data(), value, static_cast<size_t>(bytes));
        return 0;
    };
    b0SetLayerServices(&s);

    const int32_t absent[1] = {99};
    EXPECT_EQ(cwsprmDropKer(absent, 1), 0);
    EXPECT_EQ(gWrites, 0);  // nothing written when the id is absent
    const int32_t gone[1] = {12};
    EXPECT_EQ(cwsprmDropKer(gone, 1), 0);
    EXPECT_EQ((gValues[{view, 49010}]), (std::vector<int32_t>{11, 13}));
    // One call takes id 21 out of both values: five integers from 49008 and four from 49009.
    EXPECT_EQ(cwsprmDropTarget(21), 0);
    EXPECT_EQ((gValues[{view, 49008}]), (std::vector<int32_t>{20, 0, 0, 0, 0}));
    EXPECT_EQ((gValues[{view, 49009}]), (std::vector<int32_t>{20, 0}));
    // A damaged temporary value is left as it was and reported.
    gValues[{view, 49009}] = {20, 9};
    // The entry of 20 claims nine items and none follow, so the call returns 1. The target value
    // is still edited, and its last entry goes.
    EXPECT_EQ(cwsprmDropTarget(20), 1);
    EXPECT_EQ((gValues[{view, 49008}]), (std::vector<int32_t>{}));
    EXPECT_EQ((gValues[{view, 49009}]), (std::vector<int32_t>{20, 9}));
}

TEST(ExcludedNames, TenAreKeptAndLongNamesRefused)
{
    // The excluded names are global state, so the libraries are reset before the test and again
    // after it.
    kv::resetLibraries();
    std::vector<char> slots(11 * 41, 0);
    // A slot is 41 bytes, room for 40 characters and the terminator. Eleven names, NAME0 to
    // NAME10, are one more than the list keeps.
    for (int i = 0; i < 11; ++i) std::snprintf(&slots[i * 41], 41, "NAME%d", i);
    // Status 1 reports that names were left over; the first ten are in use all the same.
    EXPECT_EQ(b0SetExcludedLayerNames(slots.data(), 11), 1);
    EXPECT_EQ(ExcludedLayerNames.count, 10);
    EXPECT_EQ(b0IsExcludedName("NAME9", -1), 1);
    EXPECT_EQ(b0IsExcludedName("NAME10", -1), 0);
    std::vector<char> bad(2 * 41, 'x');
    bad[40] = 0;  // the first fits, the second runs to 41 bytes
    // Status 2 refuses the whole call, even the first name that fits, and the ten names from
    // before stay.
    EXPECT_EQ(b0SetExcludedLayerNames(bad.data(), 2), 2);
    EXPECT_EQ(ExcludedLayerNames.count, 10);
    kv::resetLibraries();
}

TEST(DisplayTargets, EntriesAreTakenOutWholeAndDamageIsLeftAlone)
{
    using namespace kv::layers;
    // One row for both layouts: temporary selects the function, and after is the value expected
    // once the entry is gone. A damaged value must come back unchanged. A target entry cut to four
    // integers is damaged, and so is a temporary one that counts 3 items, which need six integers,
    // when two follow.
    struct Case {
        const char* what;
        std::vector<int32_t> value;
        int32_t id, expect;
        std::vector<int32_t> after;
        bool temporary;
    } cases[] = {
        {"target found", {7, 1, 2, 3, 4, 9, 1, 2, 3, 4}, 9, kTargetRemoved, {7, 1, 2, 3, 4}, false},
        {"first of two", {9, 0, 0, 0, 0, 9, 1, 1, 1, 1}, 9, kTargetRemoved, {9, 1, 1, 1, 1}, false},
        {"target absent", {7, 1, 2, 3, 4}, 9, kTargetAbsent, {7, 1, 2, 3, 4}, false},
        {"target cut", {7, 1, 2, 3}, 7, kTargetDamaged, {7, 1, 2, 3}, false},
        {"temporary found", {5, 1, 10, 11, 9, 0, 6, 0}, 9, kTargetRemoved, {5, 1, 10, 11, 6, 0}, true},
        {"temporary count past end", {5, 3, 10, 11}, 5, kTargetDamaged, {5, 3, 10, 11}, true},
        {"temporary negative count", {5, -1, 9, 0}, 9, kTargetDamaged, {5, -1, 9, 0}, true},
        {"temporary odd tail", {5, 0, 9}, 9, kTargetDamaged, {5, 0, 9}, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t r = c.temporary ? dropTemporaryEntry(c.value, c.id) : dropTargetEntry(c.value, c.id);
        EXPECT_EQ(r, c.expect);
        EXPECT_EQ(c.value, c.after);
    }
    std::vector<int32_t> ker = {3, 4, 3, 5};
    const int32_t ids[2] = {3, 5};
    // Each listed id is removed wherever it occurs, so both 3s and the 5 go and 4 remains. The
    // second call finds nothing more to take out and says so.
    EXPECT_EQ(dropKerIds(ker, ids, 2), kTargetRemoved);
    EXPECT_EQ(ker, std::vector<int32_t>{4});
    EXPECT_EQ(dropKerIds(ker, ids, 2), kTargetAbsent);
}

}  // namespace deletes_cases
