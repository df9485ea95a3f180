// Model initialisation of an opened drawing: the variables, the rebuilt
// layer and group lists, the current layer and what is left alone.
#include <string>

#include "accessdb.h"
#include "db/editstate.h"
#include "db/modelinit.h"
#include "hlwa4/namedset.h"
#include "hlwa4/variable.h"

namespace modelinit_cases {

using namespace accesstest;

// What the layer module's doubles saw and answer.
struct LayerDouble {
    std::vector<std::string> made;     // "G:name" / "L:name"
    // Holds the first two values of the latest group request, copied so they can be checked after
    // the service call has returned.
    std::vector<double> groupValues;
    int32_t excludedUpTo = 0;          // layers 1..n are excluded
    bool failGroups = false;
    int rootsSetUp = 0;
    int gridAsked = 0;
};
// The service lambdas capture nothing, so they reach the running test's double through this
// pointer. It is set before the services are installed and is null again after TearDown.
LayerDouble* gLayers = nullptr;

// Data positions count from 1, so size + 1 is the first free one: in a list of two words the id
// goes to position 3. The write's status is handed back as the service's own result.
int32_t appendTo(int32_t list, int32_t id) { return m_a4pd(list, m_a4gdsz(list) + 1, id); }

class ModelInit : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        gLayers = &layers_;
        FigureServices s = shellServices();
        s.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            // A refusal comes before anything is logged, so a failed group leaves `made` empty as
            // well as returning a non-zero status.
            if (gLayers->failGroups || kind != kKindModel) return int32_t{1};
            gLayers->made.push_back("G:" + std::string(name, static_cast<size_t>(length)));
            gLayers->groupValues.assign(values, values + 2);
            m_a4ck(record);
            // The double enters the record in the block's list itself, so the list id must already
            // be in the block when B0INIT asks for a group.
            return appendTo(b0KindBlock(kind)->groupList, *record);
        };
        s.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            gLayers->made.push_back("L:" + std::string(name, static_cast<size_t>(length)));
            // The running count keeps set names apart when two layers are both called LAYER1. In
            // the excluded-layer test the first becomes LAYER12 (second entry of the log) and,
            // after the log is cleared, the next becomes LAYER11.
            const std::string unique = std::string(name, static_cast<size_t>(length)) + std::to_string(gLayers->made.size());
            m_a5cs(unique.c_str(), static_cast<int32_t>(unique.size()), 2, record);
            return appendTo(b0KindBlock(kind)->layerList, *record);
        };
        s.layerExcluded = [](int32_t n) { return int32_t{n <= gLayers->excludedUpTo ? 1 : 0}; };
        s.initKindRoots = [] { ++gLayers->rootsSetUp; };
        s.fieldGrid = [](int32_t window, int32_t pane, int32_t field, int32_t* rows, int32_t* columns) {
            ++gLayers->gridAsked;
            // Folds the three arguments into one number: 70, 1 and 1 give 7000 + 10 + 1 = 7011.
            // The 70 is the value placed in the layer table state below.
            EXPECT_EQ(window * 100 + pane * 10 + field, 7011);
            *rows = 12;
            *columns = 8;
        };
        // The blocks B0INIT works on outlive a test, so they are set afresh with the services. The
        // model block's last two fields start at 7 and 9 instead of 0, so finding 1 there later
        // shows that B0INIT wrote them.
        kv::db::setFigureServices(&s);
        *b0KindBlock(kKindModel) = LayerGroupBlock{0, 0, 0, 0, 0, 0, 0, 7, 9};
        *b0LayerTableState() = LayerTableState{0, 0, 0, 70};
    }
    void TearDown() override
    {
        gLayers = nullptr;
        AccessDatabase::TearDown();
    }
    // Reads a one-word variable and gives 0 when the read fails. The key is two words, so the name
    // must fill exactly eight characters, with blanks at the end.
    static int32_t variable(const char* key8)
    {
        int32_t key[2], value = 0, length = 0;
        std::memcpy(key, key8, 8);
        return m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 ? value : 0;
    }
    static const LayerGroupBlock& model() { return *b0KindBlock(kKindModel); }

    LayerDouble layers_;
};

TEST_F(ModelInit, ANewDrawingGetsItsVariablesAFirstGroupAndAFirstLayer)
{
    // Both counts start above zero so that the zeros checked below can only come from B0INIT.
    SelectionList.count = 5;
    FigureAttrCache.count = 3;
    B0INIT();
    const int32_t root = variable("MODEL   "), layerList = variable("LAYER   "), groupList = variable("GROUP   ");
    // The root is a record of type 2 and the two lists are of type 11; the last test relies on a
    // root of another type being refused.
    EXPECT_EQ(m_a4gcc(root), 2);
    EXPECT_EQ(m_a4gcc(layerList), 11);
    EXPECT_EQ(m_a4gcc(groupList), 11);
    EXPECT_EQ(layers_.made, (std::vector<std::string>{"G:GROUP1", "L:LAYER1"}));
    EXPECT_EQ(layers_.groupValues, (std::vector<double>{5000.0, 0.0}));
    // Each list holds the one record once, though the layer module appended it too.
    EXPECT_EQ(data(groupList).size(), 1u);
    EXPECT_EQ(data(layerList).size(), 1u);
    const LayerGroupBlock& m = model();
    EXPECT_EQ((std::vector<int32_t>{m.root, m.layerList, m.groupList, m.layerCount, m.groupCount, m.curLayer,
                                    m.curGroup, m.firstRow, m.firstColumn}),
              (std::vector<int32_t>{root, layerList, groupList, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(layers_.rootsSetUp, 1);
    EXPECT_EQ(SelectionList.count, 0);
    EXPECT_EQ(FigureAttrCache.count, 0);
    EXPECT_EQ(b0LayerTableState()->rows, 12);
    EXPECT_EQ(b0LayerTableState()->columns, 8);

    // Opened again: the lists are kept as they are and nothing new is made;
    // the table's counts, set already, are not read again.
    const std::vector<int32_t> groupsBefore = data(groupList), layersBefore = data(layerList);
    layers_.made.clear();
    // Clearing the current layer makes the second run choose it again; layer 1 is not excluded, so
    // the answer is 1.
    b0KindBlock(kKindModel)->curLayer = 0;
    B0INIT();
    EXPECT_TRUE(layers_.made.empty());
    EXPECT_EQ(data(groupList), groupsBefore);
    EXPECT_EQ(data(layerList), layersBefore);
    EXPECT_EQ(variable("MODEL   "), root);
    EXPECT_EQ(model().curLayer, 1);
    EXPECT_EQ(layers_.gridAsked, 1);
    // The kind roots are set up on each completed run, unlike the grid, which was asked for once.
    EXPECT_EQ(layers_.rootsSetUp, 2);
}

TEST_F(ModelInit, AnEmptyLayerListIsRebuiltFromTheMembersOfTheModelsGroups)
{
    int32_t root = 0, g1 = 0, g2 = 0, lista = 0;
    m_a4ck(&root);
    m_a4ck(&g1);
    m_a4ck(&g2);
    m_a4cwk(&lista);   // an empty layer list
    int32_t key[2];
    std::memcpy(key, "MODEL   ", 8);
    m_a4pvlp(1, 0, key, 2, &root, 1);
    std::memcpy(key, "LAYER   ", 8);
    m_a4pvlp(1, 0, key, 2, &lista, 1);
    // No GROUP variable is stored here, so the group list has to come from these links. It keeps
    // their order: g1, then g2.
    m_a4l(root, 8, g1, 7);
    m_a4l(root, 8, g2, 7);
    int32_t a = 0, b = 0, c = 0;
    m_a5cs("A", 1, 2, &a);
    m_a5cs("B", 1, 2, &b);
    m_a5cs("C", 1, 2, &c);
    // Group 1 has members on layers B and A, group 2 on A and C; a member
    // outside every set has no layer to give.
    auto member = [&](int32_t group, int32_t set) {
        int32_t m = 0;
        if (set != 0) m_a4ci(set, &m);
        else m_a4ck(&m);
        m_a4l(group, 8, m, 7);
    };
    // The members are met in the order B, A, none, A, C. Each layer enters the list where it is
    // first seen, so the result is B, A, C and the second A adds nothing.
    member(g1, b);
    member(g1, a);
    member(g1, 0);
    member(g2, a);
    member(g2, c);
    layers_.excludedUpTo = 1;   // B is excluded: A becomes current
    B0INIT();
    EXPECT_TRUE(layers_.made.empty());
    EXPECT_EQ(model().layerList, lista);
    EXPECT_EQ(data(lista), (std::vector<int32_t>{b, a, c}));
    EXPECT_EQ(data(model().groupList), (std::vector<int32_t>{g1, g2}));
    EXPECT_EQ(model().groupCount, 2);
    EXPECT_EQ(model().layerCount, 3);
    // The current layer is a position in the rebuilt list, not a record id: A stands second,
    // behind the excluded B.
    EXPECT_EQ(model().curLayer, 2);
    EXPECT_EQ(model().curGroup, 1);
}

TEST_F(ModelInit, EveryLayerExcludedAddsAnotherFirstLayer)
{
    B0INIT();
    layers_.made.clear();
    // Layer 1 is the only one the first run made, so no layer is left to be current. The layer
    // added now gets number 2, which is past the limit, and so becomes the current one.
    layers_.excludedUpTo = 1;
    B0INIT();
    EXPECT_EQ(layers_.made, (std::vector<std::string>{"L:LAYER1"}));
    EXPECT_EQ(model().layerCount, 2);
    EXPECT_EQ(data(variable("LAYER   ")).size(), 2u);
    EXPECT_EQ(model().curLayer, 2);
}

TEST_F(ModelInit, AGroupThatCannotBeMadeEndsItWhereItIs)
{
    layers_.failGroups = true;
    B0INIT();
    // The root variable is stored before the group is requested, so it survives the failure. The
    // layer and the kind roots come later and are never reached.
    EXPECT_NE(variable("MODEL   "), 0);
    EXPECT_EQ(model().groupCount, 0);
    EXPECT_EQ(model().layerCount, 0);
    EXPECT_EQ(model().curLayer, 0);
    EXPECT_EQ(layers_.rootsSetUp, 0);
    EXPECT_TRUE(layers_.made.empty());
}

TEST_F(ModelInit, AVariableNamingARecordOfTheWrongTypeIsReplaced)
{
    int32_t wrong = 0, key[2];
    // This is the kind of record that serves as a layer list elsewhere in these tests, so it
    // exists and can be read but has the wrong type for a root.
    m_a4cwk(&wrong);
    std::memcpy(key, "MODEL   ", 8);
    m_a4pvlp(1, 0, key, 2, &wrong, 1);
    B0INIT();
    EXPECT_NE(variable("MODEL   "), wrong);
    EXPECT_EQ(m_a4gcc(variable("MODEL   ")), 2);
    EXPECT_EQ(model().layerCount, 1);
}

}  // namespace modelinit_cases
