// The layer model on a scratch drawing: set-up of the kinds, cells made and
// found, figures filed, kinds of records and attribute streams.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"
#include "materials/api.h"
#include "systemsets.h"

namespace model_cases {

using kvtest::LayerDrawing;

// Answers false to the fixture's withContent, and the test that uses it finds exactly one layer
// and one group of kind 3, both made by set-up.
class EmptyDrawing : public LayerDrawing {
protected:
    bool withContent() const override { return false; }
};

std::string nameOf(int32_t record)
{
    char buffer[64] = {};
    int32_t length = 0;
    m_a5gnamx(record, 1, buffer, 64, &length);
    // A negative length is used by its magnitude, since turned straight into size_t it would
    // become an enormous size.
    return std::string(buffer, static_cast<size_t>(length < 0 ? -length : length));
}

TEST_F(EmptyDrawing, SetUpMakesGroupOneAndLayerOneCurrent)
{
    const LayerGroupBlock& m = *b0KindBlock(3);
    ASSERT_EQ(m.layerCount, 1);
    ASSERT_EQ(m.groupCount, 1);
    EXPECT_EQ(nameOf(b0GetLayerId(3, 1)), "LAYER1");
    EXPECT_EQ(nameOf(b0GetGroupId(3, 1)), "GROUP1");
    EXPECT_EQ(m.curLayer, 1);
    EXPECT_EQ(m.curGroup, 1);
    // Relation 6 leads from the group to the record that holds its numbers. The assertion comes
    // first so that no number is read through a missing record.
    const int32_t floor = m_a4sf1(b0GetGroupId(3, 1), 6);
    ASSERT_GT(floor, 0);
    EXPECT_EQ(m_a4gdd(floor, 1), 5000.0);
    EXPECT_EQ(m_a4gdd(floor, 3), 0.0);
    int32_t figure = 0;
    EXPECT_EQ(b0GroupCoordSys(3, b0GetGroupId(3, 1), &figure), 0);
    EXPECT_GT(figure, 0);
    // The drawing and sheet kinds: no drawing root, a sheet root with lists.
    EXPECT_EQ(b0KindBlock(2)->root, 0);
    EXPECT_GT(b0KindBlock(1)->root, 0);
    // The variable's name is padded with blanks to eight characters, the same form that later
    // tests copy as eight bytes into a two-word key.
    EXPECT_EQ(record1Variable("SLAYER  "), b0KindBlock(1)->layerList);
}

}  // namespace model_cases

namespace model_cases {

// Taken before and after a call: equal counts are how the tests show that the call made no record.
int32_t records() { return m_a2qpcn(); }

// Both streams are held as 32-bit words, two to an 8-byte word, so a size must be halved wherever
// a count of 8-byte words is wanted.
struct AttrDouble {
    std::vector<int32_t> current, layer;
    int showCalls = 0;
};
// The lambdas installed by SetUp capture nothing, so they reach the running test's data through
// this pointer.
AttrDouble* gAttr = nullptr;

class CellAttributes : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        gAttr = &attr_;
        MaterialsApi m{};
        // Reports the size in 8-byte words: element(74, {0, 3}) is four 32-bit words, so 2 is
        // reported and 16 bytes are copied. A stream longer than max answers 1 with its size
        // reported but nothing copied.
        m.bcCurAttrStream = [](double* buffer, int32_t max, int32_t* words) {
            *words = static_cast<int32_t>(gAttr->current.size() / 2);
            if (*words > max) return int32_t{1};
            std::memcpy(buffer, gAttr->current.data(), gAttr->current.size() * 4);
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
        LayerServices s{};
        // Counts in 32-bit words, unlike the function above, and cuts the stream at max instead of
        // refusing it.
        s.b0RecordAttrs = [](int32_t, int32_t* buffer, int32_t max, int32_t* words) {
            *words = std::min<int32_t>(max, static_cast<int32_t>(gAttr->layer.size()));
            std::memcpy(buffer, gAttr->layer.data(), static_cast<size_t>(*words) * 4);
            return int32_t{0};
        };
        s.cwShowCurCellAttrs = [] { ++gAttr->showCalls; };
        b0SetLayerServices(&s);
    }
    void TearDown() override
    {
        // The lambdas use gAttr without checking it, so from here on, the base tear-down included,
        // they must not be called.
        gAttr = nullptr;
        LayerDrawing::TearDown();
    }
    static std::vector<int32_t> stored(int32_t cell)
    {
        // The count n is in 32-bit words, so the result compares directly with the streams in
        // attr_.
        int32_t buffer[200], n = 0;
        b0GetItemData(cell, buffer, 200, &n);
        return std::vector<int32_t>(buffer, buffer + n);
    }
    AttrDouble attr_;
};

// Element words: code, count of 8-byte words, then 2 x count values.
std::vector<int32_t> element(int32_t code, std::initializer_list<int32_t> values)
{
    // Values must come in pairs, as the count is half their number: element(74, {0, 5}) gives 74,
    // 1, 0, 5.
    std::vector<int32_t> e{code, static_cast<int32_t>(values.size() / 2)};
    e.insert(e.end(), values);
    return e;
}
std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(LayerDrawing, AnExistingPairIsFoundAndNothingIsWritten)
{
    const int32_t layer = b0GetLayerId(3, 2), group = b0GetGroupId(3, 2);
    int32_t cell = 0;
    b0FindCell(3, layer, group, &cell);
    ASSERT_NE(cell, 0);
    const int32_t before = records();
    int32_t again = 0;
    // Status 10 says that the pair already had a cell; a cell made by the call answers 0, as the
    // attribute tests below expect.
    EXPECT_EQ(b0FindOrNewCell(3, 0, layer, group, &again), 10);
    EXPECT_EQ(again, cell);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(b0ElemOwnerInfo(cell), 3);
    EXPECT_EQ(b0LayerKind(layer), 3);
}

TEST_F(LayerDrawing, APairOutsideTheKindsListsLeavesNoCell)
{
    int32_t unlisted = 0;
    // With 1 as the second argument the layer is made but stays out of the kind's list, which is
    // why b0LayerKind gives 0 for it at the end. Tests that need a listed layer pass 0.
    ASSERT_EQ(b0NewLayer(3, 1, "LOOSE", -1, &unlisted), 0);
    const int32_t group = b0GetGroupId(3, 2), before = records();
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int32_t cell = -1;
    EXPECT_EQ(b0FindOrNewCell(3, 0, unlisted, group, &cell), 5);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(records(), before);
    b0FindCell(3, unlisted, group, &cell);
    EXPECT_EQ(cell, 0);
    // A model layer with a model group asked for as a sheet pair.
    EXPECT_EQ(b0FindOrNewCell(1, 0, b0GetLayerId(3, 3), b0GetGroupId(3, 3), &cell), 5);
    // A zero id is told apart from an id that is merely unlisted: status 1 here, 5 above.
    EXPECT_EQ(b0FindOrNewCell(3, 0, 0, group, &cell), 1);
    EXPECT_EQ(b0LayerKind(unlisted), 0);
}

TEST_F(LayerDrawing, AFigureIsFiledOnceAndItsEntryLeadsBackToTheCell)
{
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, 3), b0GetGroupId(3, 2), &cell);  // a cell without figures
    ASSERT_NE(cell, 0);
    auto s = segment(0);
    int32_t entry = 0;
    ASSERT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
    EXPECT_EQ(b0EntryCell(entry), cell);
    // Relation 5 leads from an entry to its figure; b0cokl has already filled it, so filing again
    // below is refused with 3.
    const int32_t figure = m_a4sf1(entry, 5);
    ASSERT_GT(figure, 0);
    EXPECT_EQ(b0FileInCell(entry, figure), 3);
    EXPECT_EQ(b0FileInCell(0, figure), 1);
    EXPECT_EQ(b0FileInCell(entry, 0), 1);
    // A cell is not an entry, and asking for its cell gives 0 rather than the cell itself.
    EXPECT_EQ(b0EntryCell(cell), 0);
    EXPECT_EQ(kv::layers::tableCount(3, 2), 1);
}

// Global because the recording lambda captures nothing; the test clears it before use.
std::vector<std::array<int32_t, 3>> g_followUps;

TEST_F(LayerDrawing, EveryEntryHasItsFollowUpWithTheEntryItself)
{
    // Starts from the services in force, so only the follow-up function is replaced.
    LayerServices s = b0LayerServices();
    s.b0lkzx = [](int32_t mode, int32_t entry, int32_t figure) -> int32_t {
        g_followUps.push_back({mode, entry, figure});
        // A status other than 0, so that b0FileInCell returning 2 shows that it passes on this
        // answer and not one of its own.
        return 2;
    };
    b0SetLayerServices(&s);
    g_followUps.clear();
    auto stream = segment(0);
    // A member of a layer's own set, as a part's figures are kept, and an
    // entry of a cell: each is followed up with itself, its status the answer.
    int32_t member = 0, figure = 0, position = 0;
    ASSERT_EQ(m_a4ci(m_a4sf1(b0GetLayerId(3, 3), 7), &member), 0);
    ASSERT_EQ(a7WriteFigure(&figure, stream.data(), 7, &position), 0);
    EXPECT_EQ(b0FileInCell(member, figure), 2);
    EXPECT_EQ(m_a4sf1(member, 5), figure);
    int32_t cell = 0, entry = 0, other = 0;
    b0FindCell(3, b0GetLayerId(3, 3), b0GetGroupId(3, 2), &cell);
    ASSERT_EQ(b0NewCellEntry(cell, &entry), 0);
    // The position is handed over by address, so it goes back to the start before the same stream
    // is written a second time.
    position = 0;
    ASSERT_EQ(a7WriteFigure(&other, stream.data(), 7, &position), 0);
    EXPECT_EQ(b0FileInCell(entry, other), 2);
    EXPECT_EQ(g_followUps, (std::vector<std::array<int32_t, 3>>{{0, member, figure}, {0, entry, other}}));
    b0SetLayerServices(nullptr);
}

TEST_F(LayerDrawing, TheCurrentCellNeedsALayerAndAGroup)
{
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    int32_t cell = 0, found = 0;
    b0CurCell(3, &cell);
    b0FindCell(3, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &found);
    EXPECT_EQ(cell, found);
    // Clears only the group while layer 2 stays current; the cell found before must then give way
    // to 0, so one half of the pair is not enough.
    b0KindBlock(3)->curGroup = 0;
    b0CurCell(3, &cell);
    EXPECT_EQ(cell, 0);
    b0CurModelCell(&cell);
    EXPECT_EQ(cell, 0);
}

TEST(MergeAttrStream, ReplacesInPlaceAndAppendsTheRest)
{
    struct Case {
        const char* what;
        std::vector<int32_t> stream, add, expected;
        int32_t capacity, status;
    };
    // Sizes in 8-byte words, header included: e73, e74 and e76 take 2 each and n74 takes 3.
    // Replacing e74 by n74 therefore lengthens the stream from 6 to 7 and moves e76 up by one.
    const auto e73 = element(73, {1, 0}), e74 = element(74, {0, 5}), e76 = element(76, {7, 7});
    const auto n74 = element(74, {1, 9, 2, 2}), n75a = element(75, {1, 1}), n75b = element(75, {2, 2});
    // In "no room" the stream already fills its capacity of 4 and would need 5. In "damaged count"
    // the element claims 99 words but one follows. In "absent code twice" both additions are kept,
    // the second not replacing the first.
    const Case cases[] = {
        {"replaced in place", join({e73, e74, e76}), n74, join({e73, n74, e76}), 100, 0},
        {"absent code twice", join({e73}), join({n75a, n75b}), join({e73, n75a, n75b}), 100, 0},
        {"no room", join({e73, e74}), n74, join({e73, e74}), 4, 1},
        {"damaged count", join({e73}), std::vector<int32_t>{74, 99, 0, 0}, join({e73}), 100, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> stream(static_cast<size_t>(c.capacity) + 1);
        std::memcpy(stream.data(), c.stream.data(), c.stream.size() * 4);
        std::vector<double> add(c.add.size() / 2 + 1);
        std::memcpy(add.data(), c.add.data(), c.add.size() * 4);
        // Goes in and comes out in 8-byte words; the 32-bit size read back is twice this.
        int32_t used = static_cast<int32_t>(c.stream.size() / 2);
        EXPECT_EQ(
            b0MergeAttrStream(stream.data(), c.capacity, &used, add.data(), static_cast<int32_t>(c.add.size() / 2)),
            c.status)
            << c.what;
        if (c.status != 0) continue;
        std::vector<int32_t> got(static_cast<size_t>(2 * used));
        std::memcpy(got.data(), stream.data(), got.size() * 4);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(CellAttributes, NewCellsTakeTheCurrentOrTheLayersAttributes)
{
    attr_.current = element(74, {0, 3});
    attr_.layer = element(73, {4, 0});
    int32_t id = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "L5", -1, &id), 0);
    // The new layer is last in the list, so the layer count is also its number.
    const int32_t n = b0KindBlock(3)->layerCount;
    ASSERT_EQ(b0SetCurrent(3, n, 2), 0);
    int32_t current = 0, other = 0;
    // This pair is the current one and takes the current attributes; the next pair has the same
    // layer but another group and takes the layer's.
    ASSERT_EQ(b0FindOrNewCell(3, 2, id, b0GetGroupId(3, 2), &current), 0);
    ASSERT_EQ(b0FindOrNewCell(3, 2, id, b0GetGroupId(3, 3), &other), 0);
    EXPECT_EQ(stored(current), attr_.current);
    EXPECT_EQ(stored(other), attr_.layer);
    // No current attributes: an empty record, not a failure.
    attr_.current.clear();
    ASSERT_EQ(b0SetCurrent(3, n, 4), 0);
    ASSERT_EQ(b0FindOrNewCell(3, 2, id, b0GetGroupId(3, 4), &current), 0);
    EXPECT_TRUE(stored(current).empty());
    // Relation 17 must still lead to a record, so an empty stream differs from having no
    // attributes record.
    EXPECT_NE(m_a4sf1(current, 17), 0);
}

TEST_F(CellAttributes, MergingKeepsMaterialsOutAndRefusesDamage)
{
    attr_.layer = join({element(73, {1, 0}), element(74, {0, 5})});
    int32_t cell = 0;
    ASSERT_EQ(b0FindOrNewCell(3, 2, b0GetLayerId(3, 3), b0GetGroupId(3, 4), &cell), 0);
    const auto before = stored(cell);
    const auto materials = join({element(77, {1, 1}), element(99, {2, 2})});
    // The length is given in 32-bit words here, 8 for these two elements, whereas
    // b0MergeAttrStream counts 8-byte words.
    EXPECT_EQ(b0MergeCellAttrs(cell, materials.data(), static_cast<int32_t>(materials.size())), 0);
    EXPECT_EQ(stored(cell), before);
    // Code 80 is dropped while 74 goes from {0, 5} to {1, 12}: one call can skip some elements and
    // still merge others.
    const auto change = join({element(80, {1, 1}), element(74, {1, 12})});
    EXPECT_EQ(b0MergeCellAttrs(cell, change.data(), static_cast<int32_t>(change.size())), 0);
    EXPECT_EQ(stored(cell), join({element(73, {1, 0}), element(74, {1, 12})}));
    // The count claims 500 words where one follows; the merge answers 1 and the stored stream
    // keeps its earlier change.
    const std::vector<int32_t> damaged{74, 500, 0, 0};
    EXPECT_EQ(b0MergeCellAttrs(cell, damaged.data(), 4), 1);
    EXPECT_EQ(stored(cell), join({element(73, {1, 0}), element(74, {1, 12})}));
    // The layer's stream comes back.
    b0ResetCellAttrs(cell);
    EXPECT_EQ(stored(cell), attr_.layer);
}

TEST_F(LayerDrawing, DrawingListsAreRebuiltWhenOneIsEmpty)
{
    const LayerGroupBlock& d = *b0KindBlock(2);
    ASSERT_EQ(d.groupCount, 2);
    const int32_t g1 = b0GetGroupId(2, 1), g2 = b0GetGroupId(2, 2);
    int32_t za = 0, zb = 0;
    ASSERT_EQ(b0NewLayer(2, 1, "ZNB", -1, &zb), 0);
    ASSERT_EQ(b0NewLayer(2, 1, "ZNA", -1, &za), 0);
    // Links three cells: ZNB and ZNA with the first group, ZNB again with the second. Each cell is
    // made in its layer, then tied to the group by relations 8 and 7.
    for (const auto& [layer, group] : {std::pair{zb, g1}, std::pair{za, g1}, std::pair{zb, g2}}) {
        int32_t cell = 0;
        ASSERT_EQ(m_a4ci(layer, &cell), 0);
        m_a4l(group, 8, cell, 7);
    }
    const int32_t oldLayers = d.layerList, oldGroups = d.groupList;
    int32_t empty = 0;
    ASSERT_EQ(m_a4cwk(&empty), 0);
    int32_t key[2];
    // Copies exactly the eight characters, without the closing null, which the two words could not
    // hold.
    std::memcpy(key, "ZGROUP  ", 8);
    // Points the group list variable at an empty set, the condition that makes the set-up below
    // rebuild both lists.
    m_a4pvlp(1, 0, key, 2, &empty, 1);
    ASSERT_EQ(B0INITTwin(), 0);
    EXPECT_NE(d.layerList, oldLayers);
    EXPECT_NE(d.groupList, oldGroups);
    EXPECT_NE(d.groupList, empty);
    EXPECT_EQ(d.groupCount, 2);
    ASSERT_EQ(d.layerCount, 2);
    // ZNB has cells in both groups but is listed once, and it stands before ZNA, so the list is
    // not in name order.
    EXPECT_EQ(b0GetLayerId(2, 1), zb);
    EXPECT_EQ(b0GetLayerId(2, 2), za);
    EXPECT_EQ(b0GroupKind(g2), 2);
    EXPECT_EQ(record1Variable("ZGROUP  "), d.groupList);
}

TEST_F(LayerDrawing, WithoutADrawingRootTheDrawingKindStaysEmpty)
{
    int32_t key[2], none = 0;
    std::memcpy(key, "ZUMEN   ", 8);
    m_a4pvlp(1, 0, key, 2, &none, 1);
    LayerGroupBlock& d = *b0KindBlock(2);
    // A marker value: set-up must empty the lists without resetting this field.
    d.firstRow = 7;
    ASSERT_EQ(B0INITTwin(), 0);
    EXPECT_EQ(d.root, 0);
    EXPECT_EQ(d.layerCount + d.groupCount, 0);
    EXPECT_EQ(d.firstRow, 7);
}

TEST_F(LayerDrawing, SheetSetUpKeepsTheCurrentLayerWhenEveryLayerMeansST)
{
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    LayerGroupBlock& s = *b0KindBlock(1);
    ASSERT_EQ(s.layerCount, 2);
    // Not the first layer, so that keeping it can be told from falling back to number 1.
    s.curLayer = 2;
    b0InitSheetSets();
    EXPECT_EQ(s.curLayer, 2);
    EXPECT_EQ(s.curGroup, 1);
    int32_t id = 0;
    // The listed layer becomes number 3, and the same set-up call that kept layer 2 before now
    // makes this one current.
    ASSERT_EQ(b0NewLayer(1, 0, "STPLAN", -1, &id), 0);
    b0InitSheetSets();
    EXPECT_EQ(s.curLayer, 3);
    EXPECT_EQ(b0LayerKind(id), 1);
}

}  // namespace model_cases
