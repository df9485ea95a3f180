// Model initialisation of an opened drawing.
//
// Invariants
//  - The model block's lists and counts describe records of the current
//    database: a list record is a work record and its count its data size.
//  - Nothing that exists is replaced: a variable is written only when it is
//    missing or names a record of the wrong type (a damaged variable).
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "db/editstate.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kVariables = 1;        // record 1 holds the named variables
constexpr int32_t kMembers = 8;          // model root -> groups, group -> members
constexpr int32_t kLayerTableWindow = 70;
constexpr int32_t kBatch = 1000;

LayerGroupBlock gBlocks[3] = {
    {0, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 1}};
LayerTableState gTable{0, 0, 0, kLayerTableWindow};

// The record a variable names when it is of the wanted type, else 0.
int32_t variableRecord(const std::array<int32_t, 2>& key, int32_t type)
{
    int32_t id = 0, length = 0;
    const int32_t saved = azerr;
    const int32_t found = m_a4gvlp(kVariables, 0, key.data(), 2, &id, 1, &length);
    azerr = saved;
    return found == 0 && length >= 1 && kv::db::recordType(id) == type ? id : 0;
}

// The record of a variable, made (of type) and stored when missing; 0 when
// it cannot be made.
int32_t variableOrNew(const std::array<int32_t, 2>& key, int32_t type, bool* made)
{
    *made = false;
    if (const int32_t id = variableRecord(key, type)) return id;
    int32_t id = 0;
    const int32_t saved = azerr;
    if (m_a4cinf(type, &id) != 0 || id == 0) {
        azerr = saved;
        return 0;
    }
    m_a4pvlp(kVariables, 0, key.data(), 2, &id, 1);
    *made = true;
    return id;
}

// Every record a reaches through relation rel, in stored order.
std::vector<int32_t> related(int32_t a, int32_t rel)
{
    std::vector<int32_t> out;
    int32_t batch[kBatch];
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, rel, batch, kBatch, &n, &cursor);
        out.insert(out.end(), batch, batch + std::clamp(n, 0, kBatch));
    } while (cursor != 0);
    return out;
}

int32_t put(int32_t list, int32_t i, int32_t value) { return m_a4pd(list, i, value); }

// Rebuilds both lists from the model's groups and their members' layers;
// false when a step failed (what was done stays).
bool rebuildLists(LayerGroupBlock& model)
{
    std::vector<int32_t> groups = related(model.root, kMembers);
    m_a4pdsz(model.groupList, 0);
    model.groupCount = 0;
    if (groups.empty()) {
        const double values[2] = {5000.0, 0.0};
        int32_t group = 0;
        if (kv::db::serviceNewGroup(kKindModel, "GROUP1", 6, values, &group) != 0 || group == 0) return false;
        groups.push_back(group);
        m_a4pdsz(model.groupList, 0);   // the layer module may have appended it already
    }
    if (m_a4pdn(model.groupList, 1, static_cast<int32_t>(groups.size()), groups.data()) != 0) return false;
    model.groupCount = static_cast<int32_t>(groups.size());

    std::vector<int32_t> layers;
    for (const int32_t group : groups) {
        // A damaged list entry is passed over: asking the kernel for the
        // relations of a record that has none would stop the program.
        if (kv::db::recordType(group) != 2) continue;
        int32_t member = 0, n = 0, cursor = 0;
        do {
            m_a4sf(group, kMembers, &member, 1, &n, &cursor);
            if (n < 1) break;
            int32_t layer = 0;
            m_a4ss(member, &layer);
            // A member outside any set has no layer to list.
            if (layer != 0 && std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        } while (cursor != 0);
    }
    m_a4pdsz(model.layerList, 0);
    model.layerCount = 0;
    if (layers.empty()) {
        int32_t layer = 0;
        if (kv::db::serviceNewLayer(kKindModel, "LAYER1", 6, &layer) != 0 || layer == 0) return false;
        layers.push_back(layer);
        m_a4pdsz(model.layerList, 0);
    }
    if (m_a4pdn(model.layerList, 1, static_cast<int32_t>(layers.size()), layers.data()) != 0) return false;
    model.layerCount = static_cast<int32_t>(layers.size());
    return true;
}

bool initialise()
{
    LayerGroupBlock& model = gBlocks[kKindModel - 1];
    model.layerList = model.groupList = 0;
    model.layerCount = model.groupCount = 0;
    if (gTable.rows == 0 || gTable.columns == 0)
        kv::db::serviceFieldGrid(gTable.window, 1, 1, &gTable.rows, &gTable.columns);
    if (!kv::db::validRecord(kVariables)) return false;

    bool made = false;
    model.root = variableOrNew(kv::db::variableKey("MODEL   "), 2, &made);
    if (model.root == 0) return false;
    model.layerList = variableOrNew(kv::db::variableKey("LAYER   "), 11, &made);
    if (model.layerList == 0) return false;
    model.layerCount = made ? 0 : m_a4gdsz(model.layerList);
    model.groupList = variableOrNew(kv::db::variableKey("GROUP   "), 11, &made);
    if (model.groupList == 0) return false;
    model.groupCount = made ? 0 : m_a4gdsz(model.groupList);

    if ((model.layerCount < 1 || model.groupCount < 1) && !rebuildLists(model)) return false;

    int32_t current = 0;
    for (int32_t n = 1; n <= model.layerCount && current == 0; ++n)
        if (kv::db::serviceLayerExcluded(n) == 0) current = n;
    if (current == 0) {
        int32_t layer = 0;
        if (kv::db::serviceNewLayer(kKindModel, "LAYER1", 6, &layer) != 0 || layer == 0) return false;
        // The layer module may have appended it already.
        const int32_t size = m_a4gdsz(model.layerList);
        if (size < 1 || m_a4gd(model.layerList, size) != layer) {
            if (put(model.layerList, size + 1, layer) != 0) return false;
        }
        model.layerCount = m_a4gdsz(model.layerList);
        current = model.layerCount;
    }

    model.firstRow = 1;
    model.firstColumn = 1;
    kv::db::serviceSetCurrentLayerGroup(kKindModel, current, 1);
    kv::db::serviceInitKindRoots();
    FigureAttrCache.count = 0;
    SelectionList.count = 0;
    return true;
}

}  // namespace

extern "C" {

LayerGroupBlock* b0KindBlock(int32_t kind) { return kind >= 1 && kind <= 3 ? &gBlocks[kind - 1] : nullptr; }

LayerTableState* b0LayerTableState(void) { return &gTable; }

void B0INIT(void)
{
    try {
        initialise();
    } catch (const std::bad_alloc&) {
        // No scratch memory: ends where it is, as a failing step does.
    }
}

}  // extern "C"
