// Layer and group state of the three kinds: reset, snapshot replay, the
// clean-up of empty cells, layer sets and the small accessors.
#include <cstring>
#include <map>
#include <string>

#include "accessdb.h"
#include "db/editstate.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "hlwa4/namedset.h"

namespace kindstate_cases {

using namespace accesstest;

struct LayerDouble {
    std::vector<std::vector<int32_t>> setterCalls;   // kind, layer, group
    std::map<std::pair<int32_t, int32_t>, int32_t> cells;   // (layer, group) -> cell
    std::vector<std::string> deleted;
    std::vector<int32_t> journaled;
    std::map<int32_t, std::vector<double>> boxes;
    int redraws = 0;
};
// The service lambdas capture nothing, so they reach the running fixture's double through this
// pointer. SetUp must set it before a service can be called.
LayerDouble* gLayers = nullptr;

class KindState : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        gLayers = &layers_;
        FigureServices s = shellServices();
        // Besides logging the call, this moves the block's current numbers as a working setter
        // would; the replay test reads curLayer afterwards and would see no change without it.
        s.setCurrentLayerGroup = [](int32_t kind, int32_t layer, int32_t group) {
            gLayers->setterCalls.push_back({kind, layer, group});
            b0KindBlock(kind)->curLayer = layer;
            b0KindBlock(kind)->curGroup = group;
        };
        s.redrawDeferred = [] { ++gLayers->redraws; };
        s.journalWords = [](const int32_t* words, int32_t n) {
            gLayers->journaled.assign(words, words + n);
            return int32_t{0};
        };
        // A pair missing from the map answers 0, meaning no cell at that crossing of layer and
        // group.
        s.findCell = [](int32_t, int32_t layer, int32_t group) {
            const auto it = gLayers->cells.find({layer, group});
            return it == gLayers->cells.end() ? int32_t{0} : it->second;
        };
        // Deletion is only logged. The pair stays in cells, so a second clean-up in the same test
        // meets the same empty cells again.
        s.deleteCell = [](int32_t, int32_t cell) {
            gLayers->deleted.push_back("cell " + std::to_string(cell));
            return int32_t{0};
        };
        s.deleteGroup = [](int32_t, int32_t group) {
            gLayers->deleted.push_back("group " + std::to_string(group));
            return int32_t{0};
        };
        s.deleteLayer = [](int32_t, int32_t layer) {
            gLayers->deleted.push_back("layer " + std::to_string(layer));
            return int32_t{0};
        };
        // An element without an entry gives status 1 and leaves box unwritten. An entry is copied
        // whole, so it needs exactly six values: three minima, then three maxima.
        s.elementBox = [](int32_t element, double* box) {
            const auto it = gLayers->boxes.find(element);
            if (it == gLayers->boxes.end()) return int32_t{1};
            std::copy(it->second.begin(), it->second.end(), box);
            return int32_t{0};
        };
        kv::db::setFigureServices(&s);
        // The blocks and the auxiliary list are global and outlive a test; fresh values keep one
        // test's layers out of the next.
        for (int32_t k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
        LayerClassAux = LayerClassAuxList{};
    }
    void TearDown() override
    {
        gLayers = nullptr;
        for (int32_t k = 1; k <= 3; ++k) *b0KindBlock(k) = LayerGroupBlock{};
        AccessDatabase::TearDown();
    }
    // A kind with its lists of fresh records.
    void kind(int32_t k, int32_t layers, int32_t groups, int32_t curLayer, int32_t curGroup)
    {
        // The counts match the list lengths. curLayer and curGroup are 1-based numbers into those
        // lists, not record ids.
        LayerGroupBlock& b = *b0KindBlock(k);
        b.root = record(2);
        b.layerList = list(layers);
        b.groupList = list(groups);
        b.layerCount = layers;
        b.groupCount = groups;
        b.curLayer = curLayer;
        b.curGroup = curGroup;
    }
    static int32_t list(int32_t n)
    {
        const int32_t l = record(11);
        // Entry n sits in data word n, starting at 1, so a layer or group number can be used
        // directly as the word to read.
        for (int32_t i = 1; i <= n; ++i) m_a4pd(l, i, record(2));
        return l;
    }
    static int32_t id(int32_t list, int32_t n) { return m_a4gd(list, n); }

    LayerDouble layers_;
};

TEST_F(KindState, ResetClearsTheSheetKindAndTheCountsAndKeepsTheOtherRoots)
{
    kind(kKindModel, 2, 3, 2, 3);
    kind(kKindDrawing, 1, 1, 1, 1);
    kind(kKindSheet, 1, 2, 1, 2);
    // Copies, not references: the reset changes the blocks in place, and the old roots are needed
    // for comparison.
    const LayerGroupBlock model = *b0KindBlock(kKindModel), drawing = *b0KindBlock(kKindDrawing);
    SelectionList.count = 4;
    CreateBaseCount = 2;
    ASSERT_EQ(b0KindStateReset(), 0);
    const LayerGroupBlock& m = *b0KindBlock(kKindModel);
    EXPECT_EQ((std::vector<int32_t>{m.root, m.layerList, m.groupList, m.curLayer, m.curGroup, m.layerCount,
                                    m.groupCount, m.firstRow, m.firstColumn}),
              (std::vector<int32_t>{model.root, model.layerList, model.groupList, 0, 0, 0, 0, 1, 1}));
    const LayerGroupBlock& d = *b0KindBlock(kKindDrawing);
    // Unlike the model, the drawing keeps its current layer and group (1, 1) although its counts
    // drop to 0.
    EXPECT_EQ((std::vector<int32_t>{d.root, d.layerList, d.groupList, d.curLayer, d.curGroup, d.layerCount,
                                    d.groupCount}),
              (std::vector<int32_t>{drawing.root, drawing.layerList, drawing.groupList, 1, 1, 0, 0}));
    const LayerGroupBlock& s = *b0KindBlock(kKindSheet);
    EXPECT_EQ((std::vector<int32_t>{s.root, s.layerList, s.groupList, s.curLayer, s.curGroup, s.layerCount,
                                    s.groupCount, s.firstRow}),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(SelectionList.count, 0);
    EXPECT_EQ(CreateBaseCount, 0);
}

TEST_F(KindState, ResetDeletesTheAuxiliaryRecordsOfThisDrawingOnly)
{
    // An auxiliary record linked to its owner's relation 3; prefix words 10
    // and 11 name the owner and the slot (given past the owner's prefix).
    const int32_t owner = record(2), aux = record(10), other = record(2);
    m_a4l(owner, 3, aux, 0);
    // The slot is stored past the owner's prefix, so relation 3 is written as the prefix size plus
    // 3.
    const int32_t back[2] = {owner, m_a4gcsz(owner) + 3};
    ASSERT_EQ(m_a4pcn(aux, 10, 2, back), 0);
    // Three entries are counted but only the first and last are filled. After the reset just the
    // other database's pair is left, at index 0, so the count is 1.
    LayerClassAux.count = 3;
    LayerClassAux.pairs[0][0] = other;
    LayerClassAux.pairs[0][1] = scratch();   // another database's: stays
    LayerClassAux.pairs[2][0] = aux;
    LayerClassAux.pairs[2][1] = drawing();
    ASSERT_EQ(b0KindStateReset(), 0);
    EXPECT_EQ(m_a4vc(aux), 0);
    EXPECT_EQ(m_a4sf1(owner, 3), 0);
    EXPECT_EQ(LayerClassAux.count, 1);
    EXPECT_EQ(LayerClassAux.pairs[0][0], other);

    // A registered record that is gone cannot be read: 1.
    LayerClassAux.count = 1;
    // aux was deleted by the reset above, so registering it again for this drawing gives an entry
    // whose record no longer exists.
    LayerClassAux.pairs[0][1] = drawing();
    LayerClassAux.pairs[0][0] = aux;
    EXPECT_EQ(b0KindStateReset(), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(KindState, ReplayAppliesTheChosenSnapshotAndCallsNoSetterForAnEqualOne)
{
    kind(kKindModel, 3, 2, 2, 1);
    kind(kKindDrawing, 1, 1, 1, 1);
    kind(kKindSheet, 1, 3, 1, 2);
    ASSERT_EQ(b0KindStateJournal(), 0);
    // Three kinds of six words each: layer count, group count, current layer, current group, then
    // the ids of those two records.
    ASSERT_EQ(layers_.journaled.size(), 18u);
    const LayerGroupBlock& m = *b0KindBlock(kKindModel);
    EXPECT_EQ(std::vector<int32_t>(layers_.journaled.begin(), layers_.journaled.begin() + 6),
              (std::vector<int32_t>{3, 2, 2, 1, id(m.layerList, 2), id(m.groupList, 1)}));

    // Layout of the 38 words: the first snapshot fills words 1-18 and the second words 20-37.
    // Words 0 and 19 stay zero here.
    std::vector<int32_t> record(38, 0);
    std::copy(layers_.journaled.begin(), layers_.journaled.end(), record.begin() + 1);
    std::copy(layers_.journaled.begin(), layers_.journaled.end(), record.begin() + 20);
    EXPECT_EQ(b0KindStateReplay(1, record.data(), 38), 0);
    EXPECT_TRUE(layers_.setterCalls.empty());
    EXPECT_EQ(layers_.redraws, 1);
    // A record two words short is refused with 1 before anything is redrawn, so the counter stays
    // at 1.
    EXPECT_EQ(b0KindStateReplay(1, record.data(), 36), 1);
    EXPECT_EQ(layers_.redraws, 1);

    // Snapshot 1 had the model on layer 3 of 3 and the sheet on sheet 1;
    // applying it (direction 1) over the present state moves the model and
    // keeps the current sheet.
    record[1 + 2] = 3;
    record[1 + 4] = id(m.layerList, 3);
    record[1 + 12 + 3] = 1;
    record[1 + 12 + 5] = id(b0KindBlock(kKindSheet)->groupList, 1);
    EXPECT_EQ(b0KindStateReplay(1, record.data(), 38), 0);
    // Each changed kind is first set to 0, 0 and then to its target. The sheet ends on group 2,
    // the present one, not the snapshot's 1. The drawing is equal and gets no call.
    EXPECT_EQ(layers_.setterCalls, (std::vector<std::vector<int32_t>>{
                                       {kKindModel, 0, 0}, {kKindModel, 3, 1}, {kKindSheet, 0, 0}, {kKindSheet, 1, 2}}));
    // Direction 2 applies the second snapshot: back to layer 2.
    layers_.setterCalls.clear();
    EXPECT_EQ(b0KindStateReplay(2, record.data(), 38), 0);
    EXPECT_EQ(m.curLayer, 2);
    // A count below the current number is a change even with equal numbers.
    layers_.setterCalls.clear();
    record[20 + 0] = 1;   // the second snapshot's model layer count
    record[1 + 0] = 1;
    // The model is on layer 2 while block and snapshot both count one layer. The number 2 lies
    // beyond the count, so the kind is set anew although the current numbers agree.
    b0KindBlock(kKindModel)->layerCount = 1;
    std::copy(record.begin() + 20, record.begin() + 37, record.begin() + 1);
    EXPECT_EQ(b0KindStateReplay(1, record.data(), 38), 0);
    ASSERT_FALSE(layers_.setterCalls.empty());
    EXPECT_EQ(layers_.setterCalls[0], (std::vector<int32_t>{kKindModel, 0, 0}));
}

TEST_F(KindState, CleanUpKeepsUsedLayersAndDeletesEmptyCellsAndGroups)
{
    kind(kKindModel, 2, 2, 1, 1);
    const LayerGroupBlock& m = *b0KindBlock(kKindModel);
    const int32_t l1 = id(m.layerList, 1), l2 = id(m.layerList, 2), g1 = id(m.groupList, 1), g2 = id(m.groupList, 2);
    // Layer 1 has a member in group 1's cell and an empty cell in group 2;
    // group 2's cells are all empty; layer 2 has only an empty cell.
    const int32_t used = record(2), empty12 = record(2), empty21 = record(2), empty22 = record(2);
    // A member in relation 4 is what makes a cell used; the other three cells have none.
    m_a4lh(used, 4, record(2), 1);
    layers_.cells = {{{l1, g1}, used}, {{l1, g2}, empty12}, {{l2, g1}, empty21}, {{l2, g2}, empty22}};
    ASSERT_EQ(b0CSdel(), 0);
    // Order matters: group 2's cells go first, from layer 2 down to layer 1, then group 2 itself.
    // Layer 2 follows only after its last cell, empty21. Layer 1 and group 1 stay because they
    // share the used cell.
    EXPECT_EQ(layers_.deleted,
              (std::vector<std::string>{"cell " + std::to_string(empty22), "cell " + std::to_string(empty12),
                                        "group " + std::to_string(g2), "cell " + std::to_string(empty21),
                                        "layer " + std::to_string(l2)}));
    EXPECT_EQ(layers_.redraws, 1);

    // A deletion the layer module refuses: 1.
    FigureServices s = kv::db::figureServices();
    // Only deleteCell is replaced; the other services keep their doubles. The service's own status
    // 4 is not passed on: the caller gets 1.
    s.deleteCell = [](int32_t, int32_t) { return int32_t{4}; };
    kv::db::setFigureServices(&s);
    EXPECT_EQ(b0CSdel(), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(KindState, LayerSetsComeWithTheirCompanion)
{
    int32_t set = 0;
    // Length -1 takes the name up to its terminator; the later call with length 1 finds the same
    // set.
    ASSERT_EQ(b0NewLayerSet("A", -1, &set), 0);
    int32_t companion = 0;
    ASSERT_EQ(m_a5iqsi("@@A", 3, &companion), 0);
    EXPECT_EQ(m_a4sf1(set, 7), companion);
    EXPECT_EQ(m_a4sf1(companion, 8), set);
    int32_t again = 0;
    // A duplicate name is reported with 10, yet the output still receives the existing set, so a
    // caller can go on with it.
    EXPECT_EQ(b0NewLayerSet("A", 1, &again), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(again, set);

    struct Case {
        std::string name;
        int32_t status;
    };
    // Forty characters is the longest name accepted and 41 gives 1. A leading blank gives 7, which
    // covers the all-blank name too.
    for (const Case& c : {Case{std::string(41, 'x'), 1}, Case{" B", 7}, Case{"   ", 7}, Case{std::string(40, 'y'), 0}}) {
        // Starting from -1 shows that a refused name writes 0 to the output instead of leaving it
        // alone.
        int32_t out = -1;
        EXPECT_EQ(b0NewLayerSet(c.name.c_str(), static_cast<int32_t>(c.name.size()), &out), c.status) << c.name;
        EXPECT_EQ(out != 0, c.status == 0) << c.name;
    }
}

TEST_F(KindState, CellBoxLeavesOutSkippedMembersAndFailsWhenNoneGivesABox)
{
    const int32_t cell = record(2), a = record(2), b = record(2), c = record(2);
    for (const int32_t e : {a, b, c}) m_a4lh(cell, 4, e, 1);
    layers_.boxes[a] = {0, 0, 0, 1, 1, 1};
    layers_.boxes[b] = {-5, 2, -1, 0, 3, 4};   // c has no box
    double box[6];
    ASSERT_EQ(b0CellBox(cell, box, nullptr, 0), 0);
    // The union takes each minimum and maximum separately: x from -5 (b) to 1 (a), y from 0 (a) to
    // 3 (b), z from -1 to 4 (both b). Member c has no box and is passed over without an error.
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-5, 0, -1, 1, 3, 4}));
    const int32_t skipB[1] = {b};
    ASSERT_EQ(b0CellBox(cell, box, skipB, 1), 0);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    const int32_t all[3] = {a, b, c};
    EXPECT_EQ(b0CellBox(cell, box, all, 3), 1);
    EXPECT_EQ(azerr, 1);

    int32_t ids[3], n = 0, cursor = 0;
    b0CellMembersAbove(cell, 0.0, ids, 3, &n, &cursor);
    // b reaches up to 4 but starts at -1 and is left out; a starts exactly at the limit 0 and is
    // listed.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + n), std::vector<int32_t>{a});
}

TEST_F(KindState, GroupFigureNamesAndCounts)
{
    kind(kKindModel, 1, 2, 1, 2);
    const LayerGroupBlock& m = *b0KindBlock(kKindModel);
    const int32_t g2 = id(m.groupList, 2);
    ASSERT_EQ(m_a5pnam(g2, "FLOOR2", 6), 0);
    const int32_t entry = record(2), figure = record(2), cell = record(2);
    // The path to the figure runs from the cell by relation 7 to its group, by 10 to the entry and
    // by 5 to the figure.
    m_a4l(g2, 10, entry, 9);
    m_a4l(entry, 5, figure, 6);
    m_a4l(cell, 7, g2, 8);
    int32_t f = -1;
    EXPECT_EQ(b0GroupCsFigure(cell, &f), 0);
    EXPECT_EQ(f, figure);
    EXPECT_EQ(b0GroupCsFigure(0, &f), 0);   // the current group of the model
    EXPECT_EQ(f, figure);
    // Ambiguity is not an error: the status stays 0 and the caller must test the figure for 0.
    m_a4l(entry, 5, record(2), 6);          // two figures: none
    EXPECT_EQ(b0GroupCsFigure(cell, &f), 0);
    EXPECT_EQ(f, 0);

    char name[8];
    int32_t len = 0;
    EXPECT_EQ(b0ModelGroupName(g2, name, 8, &len), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(len)), "FLOOR2");
    // Six characters do not fit in 4, and the call fails with 1 rather than reporting a shortened
    // name.
    EXPECT_EQ(b0ModelGroupName(g2, name, 4, &len), 1);
    // g2 is in the model's list only, so asking for it as a drawing group succeeds with an empty
    // name.
    EXPECT_EQ(b0DrawingGroupName(g2, name, 8, &len), 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(b0ModelLayerCount(), 1);
    EXPECT_EQ(b0ModelGroupCount(), 2);

    int32_t ids[1], n = 0, cursor = 0;
    // With no room for the one attached cell the result is 2. The next call, with the same cursor
    // and room for one, still delivers it.
    EXPECT_EQ(b0ListAttached(g2, ids, 0, &n, &cursor), 2);
    EXPECT_EQ(b0ListAttached(g2, ids, 1, &n, &cursor), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], cell);
}

}  // namespace kindstate_cases
