// Layer and group lists and names on the scratch drawing: the naming rules
// of the kinds, adopting a named set, groups of one name, free layer names
// and the classes of layer names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"
#include "shell/hooks.h"
#include <algorithm>
#include "systemsets.h"

namespace lists_cases {

using kvtest::LayerDrawing;

// Counts the named sets of the drawing, so that a test can take the number before and after a
// call. Adopting a set that already exists must leave it unchanged.
int32_t namedSets()
{
    int32_t n = 0;
    m_a5gsn(&n);
    return n;
}

// Status 11 is a prefix that does not fit the kind: kind 1 needs "ST", kind 2 needs "ZN", and kind
// 3 refuses "ST", "@@" and "+&". Status 7 is a leading blank and status 1 a name over 40 bytes.
// The cases share one drawing, so each accepted name lengthens its kind's list for the cases after
// it.
TEST_F(LayerDrawing, NewLayerFollowsTheNamingRulesOfItsKind)
{
    const std::string forty(40, 'M'), fortyOne(41, 'M');
    struct Case {
        int32_t kind;
        std::string name;
        int32_t status;
    } cases[] = {
        {1, "S", 11},     {3, "S", 0},  {3, "STAIR", 11}, {2, "ZNA", 0},  {2, "AB", 11},  {3, forty, 0},
        {3, fortyOne, 1}, {3, " A", 7}, {3, "   ", 7},    {3, "@@X", 11}, {3, "+&X", 11}, {1, "STX", 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected after a refusal must have been written by the call.
        int32_t id = -1;
        EXPECT_EQ(b0NewLayer(c.kind, 0, c.name.data(), static_cast<int32_t>(c.name.size()), &id), c.status)
            << c.kind << " '" << c.name << "'";
        if (c.status == 0) {
            int32_t n = 0;
            b0glsi(c.kind, id, &n);
            // b0glsi gives the position in the kind's list; being equal to layerCount shows that
            // the new layer was appended at the end.
            EXPECT_EQ(n, b0KindBlock(c.kind)->layerCount) << c.name;
        } else {
            EXPECT_EQ(id, 0) << c.name;
        }
    }
}

TEST_F(LayerDrawing, ALayerOfTheKindIsFoundAndASetOfAnotherIsAdopted)
{
    const int32_t l2 = b0GetLayerId(3, 2);
    int32_t id = 0;
    // Status 10 means the name is already listed, and the id is that of the existing layer: L1 is
    // at position 2, behind LAYER1.
    EXPECT_EQ(b0NewLayer(3, 0, "L1", 2, &id), 10);
    EXPECT_EQ(id, l2);

    // "ST.用紙枠" is a sheet layer; the drawing kind may not take it (prefix),
    // but an unlisted model layer is appended without a second "@@" set.
    int32_t unlisted = 0;
    // Mode 1 makes the layer without listing it; the call with mode 0 below then finds the same
    // set and only lists it.
    ASSERT_EQ(b0NewLayer(3, 1, "FREE", 4, &unlisted), 0);
    const int32_t sets = namedSets(), count = b0KindBlock(3)->layerCount;
    ASSERT_EQ(b0NewLayer(3, 0, "FREE", 4, &id), 0);
    EXPECT_EQ(id, unlisted);
    EXPECT_EQ(b0KindBlock(3)->layerCount, count + 1);
    EXPECT_EQ(namedSets(), sets);
    int32_t found = 0;
    EXPECT_EQ(b0FindLayerByName(3, "FREE", -1, &found), 0);
    EXPECT_EQ(found, unlisted);
    // A name that the kind does not list is no error: the status stays 0 and the id becomes 0.
    EXPECT_EQ(b0FindLayerByName(1, "FREE", -1, &found), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(LayerDrawing, GroupsOfOneNameOnlyWhenAskedFor)
{
    const double values[2] = {2500, 9000};
    int32_t id = 0;
    // In mode 0 a name already in use gives status 10 and the id of the existing group, G2 at
    // position 3. Mode 2 below makes a second group of that name, with an id of its own.
    EXPECT_EQ(b0NewGroup(3, 0, "G2", 2, values, &id), 10);
    EXPECT_EQ(id, b0GetGroupId(3, 3));
    const int32_t count = b0KindBlock(3)->groupCount;
    ASSERT_EQ(b0NewGroup(3, 2, "G2", 2, values, &id), 0);
    EXPECT_EQ(b0KindBlock(3)->groupCount, count + 1);
    EXPECT_NE(id, b0GetGroupId(3, 3));
    int32_t figure = 0;
    EXPECT_EQ(b0GroupCoordSys(3, id, &figure), 0);
    EXPECT_GT(figure, 0);
    EXPECT_EQ(b0GroupKind(id), 3);

    // Mode 1 makes the group but leaves it out of the list.
    ASSERT_EQ(b0NewGroup(3, 1, "G9", 2, values, &id), 0);
    int32_t n = -1;
    b0ggki(3, id, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b0NewGroup(3, 0, "", 0, values, &id), 7);
    // A length of -1 lets the call measure the terminated string itself, here 41 characters and so
    // one too many.
    EXPECT_EQ(b0NewGroup(3, 0, std::string(41, 'G').c_str(), -1, values, &id), 1);
    EXPECT_EQ(b0NewGroup(2, 0, "ZUMEN9", -1, values, &id), 2);  // no drawing store here
    EXPECT_EQ(id, 0);
}

TEST_F(LayerDrawing, FreeLayerNamesPerKind)
{
    char buffer[32] = {};
    int32_t length = -1;
    // A buffer of 15 is turned down quietly, with status 0 and length 0, while 16 is enough.
    // Callers have to look at the length, not the status.
    EXPECT_EQ(b0UniqueLayerName(3, buffer, 15, &length), 0);
    EXPECT_EQ(length, 0);
    int32_t id = 0;
    // The fixture already has LAYER1, so with LAYER2 and LAYER3 taken the next free name is
    // LAYER4.
    ASSERT_EQ(b0NewLayer(3, 0, "LAYER2", -1, &id), 0);
    ASSERT_EQ(b0NewLayer(3, 0, "LAYER3", -1, &id), 0);
    b0UniqueLayerName(3, buffer, 16, &length);
    EXPECT_EQ(std::string(buffer), "LAYER4");
    EXPECT_EQ(length, 6);
    // The other kinds put their required prefix in front and number on their own, so both still
    // begin at 1.
    b0UniqueLayerName(2, buffer, 32, &length);
    EXPECT_EQ(std::string(buffer), "ZNLAYER1");
    b0UniqueLayerName(1, buffer, 32, &length);
    EXPECT_EQ(std::string(buffer), "STLAYER1");
}

TEST_F(LayerDrawing, NameClassesFollowTheSystemSets)
{
    // Without the system sets only "@@", "%&" and "座標系" get a class, namely 6, and everything else
    // is 0. With them, neither an "ST" in front nor a part after the dot changes the class: "メモ"
    // and "STメモ.1" are both 2.
    const struct {
        const char* name;
        int32_t withSets, without;
    } cases[] = {
        {"Ｘ通り芯", 1, 0}, {"Ｘ通り芯.A", 1, 0}, {"メモ", 2, 0},  {"STメモ.1", 2, 0}, {"コメント", 3, 0},
        {"ST", 4, 0},       {"ゾーン線", 5, 0},   {"@@abc", 6, 6}, {"%&", 6, 6},       {"座標系", 6, 6},
        {"光源 A", 6, 0},   {"通り芯", 0, 0},     {"壁.外", 0, 0}, {"LAYER1", 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(b0NameClass(c.name, -1), c.without) << c.name;
    char key[48];
    int32_t length = 0;
    // Without the sets a name has no key of its own and gets "意味無し"; with them the key is the part
    // before the dot, "壁" for "壁.外".
    ASSERT_EQ(b0NameKey("Ｘ通り芯.A", -1, key, 48, &length), 0);
    EXPECT_EQ(std::string(key, static_cast<size_t>(length)), "意味無し");
    {
        layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
        for (const auto& c : cases) EXPECT_EQ(b0NameClass(c.name, -1), c.withSets) << c.name;
        ASSERT_EQ(b0NameKey("壁.外", -1, key, 48, &length), 0);
        EXPECT_EQ(std::string(key, static_cast<size_t>(length)), "壁");
        // Room for one byte cannot hold the key, so the call reports status 1 and sets the length
        // to 0 instead of cutting a character.
        EXPECT_EQ(b0NameKey("壁.外", -1, key, 1, &length), 1);
        EXPECT_EQ(length, 0);
        // The drawing stays the current database.
        int32_t current = 0;
        m_a2qvcb(&current);
        EXPECT_EQ(current, db_->id());
    }
}

TEST_F(LayerDrawing, LayerClassesFromRecords)
{
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    int32_t memo = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "メモ.1", -1, &memo), 0);
    int32_t cell = 0, entry = 0;
    ASSERT_EQ(b0FindOrNewCell(3, 2, memo, b0GetGroupId(3, 1), &cell), 0);
    b0NewCellEntry(cell, &entry);
    ASSERT_NE(entry, 0);
    const int32_t entrySet = m_a4sf1(memo, 7);
    // The first argument says what the id is: 1 a named set, 2 a set classified through its
    // partner, 3 a cell, 4 a cell entry. Cell and entry take the class of their layer, 2 for
    // "メモ.1". An id that does not fit the selector, an unknown id or an unknown selector gives
    // 9999, which keeps it apart from class 0 for a plain name.
    EXPECT_EQ(b0LayerClass(1, memo), 2);
    // A set classified through its relation-7 partner: the layer's is its
    // "@@" entry set, a system name.
    EXPECT_EQ(b0LayerClass(2, memo), 6);
    EXPECT_EQ(b0LayerClass(2, entrySet), 9999);
    EXPECT_EQ(b0LayerClass(3, cell), 2);
    EXPECT_EQ(b0LayerClass(4, entry), 2);
    EXPECT_EQ(b0LayerClass(1, cell), 9999);  // a cell is no named set
    EXPECT_EQ(b0LayerClass(3, memo), 9999);
    EXPECT_EQ(b0LayerClass(1, 0), 9999);
    EXPECT_EQ(b0LayerClass(1, 999999), 9999);
    EXPECT_EQ(b0LayerClass(7, memo), 9999);
}

TEST_F(LayerDrawing, ListsReadInBatchesAndByPosition)
{
    // Positions count from 1, so 0 and 6 lie just outside the five layers and give id 0.
    EXPECT_EQ(b0GetLayerId(3, 0), 0);
    EXPECT_EQ(b0GetLayerId(3, 6), 0);
    // A cursor of 0 starts the reading and, when it comes back as 0, ends it. Each id must have
    // the position seen + i + 1, so a layer skipped or repeated between batches fails.
    int32_t ids[2], got = 0, cursor = 0, seen = 0;
    do {
        b0LayerListNext(3, ids, 2, &got, &cursor);
        for (int32_t i = 0; i < got; ++i) {
            int32_t n = 0;
            b0glsi(3, ids[i], &n);
            EXPECT_EQ(n, seen + i + 1);
        }
        seen += got;
    } while (cursor != 0);
    EXPECT_EQ(seen, 5);
    int32_t id = 0;
    b0ggni(3, "G3", 2, &id);
    EXPECT_EQ(id, b0GetModelGroupId(4));
    b0ggni(1, "G3", 2, &id);
    EXPECT_EQ(id, 0);
    char name[8];
    int32_t length = 0;
    // Without a prefix the proposal is built on "GROUP", and GROUP1 is taken. The outputs for
    // height and level may be null.
    EXPECT_EQ(B0GDGK(3, nullptr, 0, name, 8, &length, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "GROUP2");
    double height = 0, level = 0;
    // G1 to G3 are taken, so "G" leads to G4. It is put on top of the last group: level 6000 +
    // 3000 = 9000, with the height 3000 taken over.
    EXPECT_EQ(B0GDGK(3, "G", 1, name, 8, &length, &height, &level), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "G4");
    EXPECT_EQ(height, 3000.0);  // G3: FL 6000, height 3000
    EXPECT_EQ(level, 9000.0);
}

// The hook table holds plain pointers, so the counter has to be reachable from a free function.
int32_t gCrossLayerHooks = 0;
int32_t countCrossLayer()
{
    ++gCrossLayerHooks;
    return 0;
}

// Counts the runs of the hook Disp_CrossLayer_After while it lives.
struct CrossLayerCounter {
    CrossLayerCounter()
    {
        gCrossLayerHooks = 0;
        // The slot is looked up by name, so the test does not depend on the order of the hooks.
        for (int32_t i = 0; i < 27; ++i)
            if (std::strcmp(b1HookNames()[i], "Disp_CrossLayer_After") == 0) slot = i;
        b1HookTable().entries[slot] = reinterpret_cast<void*>(&countCrossLayer);
    }
    // Runs also when a failed ASSERT leaves the test early, so the hook cannot stay behind for
    // later tests.
    ~CrossLayerCounter() { b1HookTable().entries[slot] = nullptr; }
    int32_t slot = 0;
};

TEST_F(LayerDrawing, ALayerIsAppendedOnceAndGroupsReadInBlocks)
{
    CrossLayerCounter hooks;
    const int32_t listed = b0GetLayerId(3, 2);
    // Appending a listed layer succeeds but changes nothing: the list stays at five and the hook
    // does not run.
    EXPECT_EQ(b0LayerListAppend(3, listed), 0);
    EXPECT_EQ(b0GetLayerId(3, 6), 0);
    EXPECT_EQ(gCrossLayerHooks, 0);
    int32_t set = 0;
    // Made directly as a named set, not through b0NewLayer, so no list has it until the append
    // puts it at position 6 and runs the hook once.
    m_a5cs("L9", 2, 2, &set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(b0LayerListAppend(3, set), 0);
    EXPECT_EQ(b0GetLayerId(3, 6), set);
    EXPECT_EQ(gCrossLayerHooks, 1);

    // Seven groups read three at a time.
    const double values[2] = {3000, 0};
    for (const char* name : {"G4", "G5", "G6"}) {
        int32_t id = 0;
        ASSERT_EQ(b0NewGroup(3, 0, name, -1, values, &id), 0) << name;
    }
    std::vector<int32_t> all;
    for (int32_t g = 1; g <= 7; ++g) all.push_back(b0GetGroupId(3, g));
    ASSERT_NE(all[6], 0);
    int32_t ids[3] = {}, got = 0, cursor = 0;
    // The fixture's four groups and the three new ones come as 3, 3 and 1. The cursor holds the
    // number read so far, 3 and then 6, and goes to 0 with the last block.
    const struct {
        std::vector<int32_t> ids;
        int32_t cursor;
    } blocks[] = {{{all[0], all[1], all[2]}, 3}, {{all[3], all[4], all[5]}, 6}, {{all[6]}, 0}};
    for (const auto& b : blocks) {
        ASSERT_EQ(arGroupListRead(3, ids, 3, &got, &cursor), 0);
        EXPECT_EQ(std::vector<int32_t>(ids, ids + got), b.ids);
        EXPECT_EQ(cursor, b.cursor);
    }
}

TEST_F(LayerDrawing, TheSheetRootsChildrenAreListedWhileASheetGroupExists)
{
    int32_t ids[8] = {}, count = -1, cursor = 0;
    // A buffer without room is refused with status 1, and the count is still set to 0.
    EXPECT_EQ(b0SheetChildren(ids, 0, &count, &cursor), 1);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(b0SheetChildren(ids, 8, &count, &cursor), 0);
    ASSERT_GE(count, 1);
    EXPECT_EQ(cursor, 0);
    const int32_t sheet = b0GetGroupId(1, 1);
    EXPECT_NE(std::find(ids, ids + count, sheet), ids + count);
    // One at a time with the cursor.
    int32_t seen = 0;
    cursor = 0;
    do {
        ASSERT_EQ(b0SheetChildren(ids, 1, &count, &cursor), 0);
        // The limit of 100 ends the loop should the cursor never come back to 0.
        seen += count;
    } while (cursor != 0 && seen < 100);
    int32_t all = 0;
    ASSERT_EQ(b0SheetChildren(ids, 8, &all, &cursor), 0);
    EXPECT_EQ(seen, all);
}

class EmptySheet : public LayerDrawing {
protected:
    bool withContent() const override { return false; }
};

TEST_F(EmptySheet, NoSheetGroupListsNothing)
{
    // The count of -1 and the cursor of 5 show that the call sets both to 0 even when there is
    // nothing to list.
    int32_t ids[8] = {}, count = -1, cursor = 5;
    EXPECT_EQ(b0SheetChildren(ids, 8, &count, &cursor), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
}

// A figure filed in the current cell is announced by the element that files
// it: the change notice finds the windows through the element's cell.
TEST_F(LayerDrawing, AFigureFiledInTheCurrentCellIsAnnouncedByItsElement)
{
    ASSERT_EQ(b0SetCurrent(3, 3, 3), 0);  // a pair without a cell yet
    static std::vector<int32_t> announced;
    announced.clear();
    // The whole table is kept and only the notice entry of a copy is replaced, so the other
    // services go on working during the test.
    const LayerServices saved = b0LayerServices();
    LayerServices l = saved;
    l.b0ceCreated = [](const int32_t* keys, int32_t count) {
        announced.assign(keys, keys + count);
        return int32_t{0};
    };
    b0SetLayerServices(&l);
    std::vector<double> stream(7);
    // The first double holds two integers, the code 5 and the 6 doubles that follow, hence a
    // stream of 7. Setting only stream[4] gives a segment from the origin to x = 1000.
    const int32_t header[2] = {5, 6};
    std::memcpy(stream.data(), header, 8);
    stream[4] = 1000;
    int32_t figure = 0;
    const int32_t r = b0AddCurCellFigure(stream.data(), 7, &figure);
    // Put back before the first ASSERT, which could leave the test with the double still in place.
    b0SetLayerServices(&saved);
    ASSERT_EQ(r, 0);
    ASSERT_GT(figure, 0);
    ASSERT_EQ(announced.size(), 1u);
    // The key announced is the element, not the figure. From it the figure is reached through
    // m_a4sf1 and the cell through b0EntryCell, and that cell was made by the filing itself.
    const int32_t element = announced[0];
    EXPECT_NE(element, figure);
    EXPECT_EQ(m_a4sf1(element, 5), figure);
    int32_t cell = 0;
    b0CurCell(3, &cell);
    ASSERT_GT(cell, 0);
    EXPECT_EQ(b0EntryCell(element), cell);
}

// A figure with a coordinate that is not a number would never be drawn and
// so never picked: it is refused before anything is filed.
TEST_F(LayerDrawing, AFigureWithACoordinateThatIsNoNumberIsNotFiled)
{
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    ASSERT_EQ(b0SetCurrent(3, 3, 3), 0);
    static int32_t announced;
    announced = 0;
    const LayerServices saved = b0LayerServices();
    LayerServices l = saved;
    l.b0ceCreated = [](const int32_t*, int32_t count) {
        announced += count;
        return int32_t{0};
    };
    b0SetLayerServices(&l);
    auto segment = [](double x) {
        std::vector<double> stream(7);
        const int32_t header[2] = {5, 6};
        std::memcpy(stream.data(), header, 8);
        stream[4] = x;
        return stream;
    };
    // Both ways of filing must refuse a NaN and either infinity with status 2. The first also has
    // to clear the figure id, which starts at -1.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::vector<double> stream = segment(bad);
        int32_t figure = -1;
        EXPECT_EQ(b0AddCurCellFigure(stream.data(), 7, &figure), 2) << bad;
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(figure, 0) << bad;
        EXPECT_EQ(b0PutFigureInCurCell(stream.data(), 7, &figure), 2) << bad;
    }
    EXPECT_EQ(announced, 0);
    int32_t cell = 0;
    b0CurCell(3, &cell);
    EXPECT_EQ(cell, 0) << "no cell made for a refused figure";
    // The same stream with a finite coordinate is filed, so the refusals came from the coordinate
    // alone and left the current pair usable.
    std::vector<double> stream = segment(1000);
    int32_t figure = 0;
    EXPECT_EQ(b0AddCurCellFigure(stream.data(), 7, &figure), 0);
    EXPECT_GT(figure, 0);
    b0SetLayerServices(&saved);
    kv::db::clearKindTables();
}

}  // namespace lists_cases
