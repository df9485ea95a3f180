// Layer and group state of the three kinds: reset, undo snapshot and
// replay, clean-up of empty cells, layer sets and small accessors.
//
// Invariants
//  - The reset and the replay change the blocks of b0KindBlock only; records
//    are deleted only by the reset (registered auxiliary records of the
//    current database) and by b0CSdel (through the layer module).
//  - A record is asked for relations only when it is a valid record of the
//    current database (the kernel stops on anything else).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/editstate.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

extern "C" {
LayerClassAuxList LayerClassAux{};
}

namespace {

constexpr int32_t kKindOrder[3] = {kKindModel, kKindDrawing, kKindSheet};

int32_t fail(int32_t code) { return azerr = code; }

// Id at position n of a list record, 0 outside 1..count or for a damaged
// list.
int32_t listed(int32_t list, int32_t n, int32_t count)
{
    if (n < 1 || n > count || kv::db::recordType(list) != 11) return 0;
    return m_a4gd(list, n);
}

std::vector<int32_t> listIds(int32_t list, int32_t count)
{
    std::vector<int32_t> ids = kv::db::recordType(list) == 11 ? kv::db::recordWords(list) : std::vector<int32_t>{};
    ids.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()))));
    return ids;
}

int32_t groupName(int32_t kind, int32_t group, char* name, int32_t room, int32_t* len)
{
    *len = 0;
    const LayerGroupBlock& b = *b0KindBlock(kind);
    const std::vector<int32_t> groups = listIds(b.groupList, b.groupCount);
    if (group == 0 || std::find(groups.begin(), groups.end(), group) == groups.end() || !kv::db::validRecord(group))
        return 0;
    const int32_t saved = azerr;
    const int32_t cut = m_a5gnam(group, name, room, len);
    azerr = saved;
    return cut == 1 ? 1 : 0;
}

bool hasDefaultRelation(int32_t id)
{
    switch (kv::db::recordType(id)) {
    case 3: case 4: case 8: case 9: case 10: return true;
    default: return false;
    }
}

// Deletes one registered auxiliary record; false when it cannot be read.
bool deleteAux(int32_t record)
{
    if (!kv::db::validRecord(record)) return false;
    int32_t words[2] = {0, 0}, got = 0;
    if (m_a4gcn(record, 10, 2, words, &got) != 0 || got < 2) return false;
    const int32_t owner = words[0];
    int32_t slot = words[1];
    if (kv::db::validRecord(owner)) {
        const int32_t prefix = m_a4gcsz(owner);
        if (slot > prefix) slot -= prefix;
        int32_t word = 0;
        m_a4bs(owner, record, &word);
        // Only a link that is there, held on the record's side by its
        // default relation, is removed: anything else would stop the kernel.
        if (word != 0 && slot > 0 && hasDefaultRelation(record)) m_a4d(owner, slot, record, 0);
    }
    m_a4finf(record);
    return true;
}

// b0CSdel for one kind.
int32_t cleanKind(int32_t kind)
{
    const LayerGroupBlock& b = *b0KindBlock(kind);
    const std::vector<int32_t> groups = listIds(b.groupList, b.groupCount);
    const std::vector<int32_t> layers = listIds(b.layerList, b.layerCount);
    std::vector<char> marked(layers.size(), 0);
    for (size_t gi = groups.size(); gi-- > 0;) {
        bool used = false;
        for (size_t li = layers.size(); li-- > 0;) {
            const int32_t cell = kv::db::serviceFindCell(kind, layers[li], groups[gi]);
            if (cell == 0) continue;
            int32_t member = 0, n = 0, cursor = 0;
            if (kv::db::validRecord(cell)) m_a4sbh(cell, 4, &member, 1, 1, &n, &cursor);
            if (n > 0) {
                marked[li] = 1;
                used = true;
            } else if (kv::db::serviceDeleteCell(kind, cell) != 0) {
                return fail(1);
            }
        }
        if (!used && kv::db::serviceDeleteGroup(kind, groups[gi]) != 0) return fail(1);
    }
    for (size_t li = 0; li < layers.size(); ++li)
        if (!marked[li] && kv::db::serviceDeleteLayer(kind, layers[li]) != 0) return fail(1);
    return 0;
}

bool widenBox(int32_t member, double* box)
{
    double b[6];
    if (kv::db::serviceElementBox(member, b) != 0) return false;
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], b[i]);
        box[i + 3] = std::max(box[i + 3], b[i + 3]);
    }
    return true;
}

}  // namespace

extern "C" {

void b0DrawingStateReset(void)
{
    LayerGroupBlock& d = *b0KindBlock(kKindDrawing);
    d.firstRow = d.firstColumn = 1;
    d.layerCount = d.groupCount = 0;
}

void b0SheetStateReset(void)
{
    LayerGroupBlock& s = *b0KindBlock(kKindSheet);
    s = LayerGroupBlock{0, 0, 0, 0, 0, 0, 0, 1, 1};
}

void b0LayerTableClear(void)
{
    const LayerTableState& t = *b0LayerTableState();
    if (t.shown) kv::db::serviceBlankLayerTable(t.window);
}

int32_t b0KindStateReset(void)
{
    b0DrawingStateReset();
    b0SheetStateReset();
    LayerGroupBlock& m = *b0KindBlock(kKindModel);
    m.firstRow = m.firstColumn = 1;
    m.curGroup = m.curLayer = m.groupCount = m.layerCount = 0;
    b0LayerTableClear();
    kv::db::serviceLayerToolbarSync();

    const int32_t db = kv::db::activeDatabase();
    const int32_t count = std::clamp(LayerClassAux.count, 0, 100);
    for (int32_t i = count; i-- > 0;) {
        int32_t* entry = LayerClassAux.pairs[i];
        if (entry[0] == 0 || entry[1] != db) continue;
        if (!deleteAux(entry[0])) return fail(1);
        entry[0] = entry[1] = 0;
    }
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i)
        if (LayerClassAux.pairs[i][0] != 0 || LayerClassAux.pairs[i][1] != 0) used = i + 1;
    LayerClassAux.count = used;
    SelectionList.count = 0;
    CreateBaseCount = 0;
    return 0;
}

void b0KindStateSnapshot(int32_t* words)
{
    for (int k = 0; k < 3; ++k) {
        const LayerGroupBlock& b = *b0KindBlock(kKindOrder[k]);
        int32_t* w = words + 6 * k;
        w[0] = b.layerCount;
        w[1] = b.groupCount;
        w[2] = b.curLayer;
        w[3] = b.curGroup;
        w[4] = listed(b.layerList, b.curLayer, b.layerCount);
        w[5] = listed(b.groupList, b.curGroup, b.groupCount);
    }
}

int32_t b0KindStateJournal(void)
{
    int32_t words[kKindSnapshotWords];
    b0KindStateSnapshot(words);
    return kv::db::serviceJournalWords(words, kKindSnapshotWords);
}

int32_t b0KindStateReplay(int32_t direction, const int32_t* words, int32_t n)
{
    if (n != kKindJournalWords) return 1;
    const int32_t* p = direction == 1 ? words + 1 : words + 20;
    const int32_t* q = direction == 1 ? words + 20 : words + 1;
    for (int k = 0; k < 3; ++k) {
        const int32_t kind = kKindOrder[k];
        LayerGroupBlock& b = *b0KindBlock(kind);
        const int32_t* pk = p + 6 * k;
        const int32_t* qk = q + 6 * k;
        if (qk[0] != pk[0]) b.layerCount = pk[0];
        if (qk[1] != pk[1]) b.groupCount = pk[1];
        const bool changed = qk[2] != pk[2] || qk[3] != pk[3] || qk[4] != pk[4] || qk[5] != pk[5] ||
                             b.layerCount < b.curLayer || b.groupCount < b.curGroup;
        if (!changed) continue;
        const int32_t keptSheet = b.curGroup;
        kv::db::serviceSetCurrentLayerGroup(kind, 0, 0);
        kv::db::serviceSetCurrentLayerGroup(kind, pk[2], kind == kKindSheet ? keptSheet : pk[3]);
    }
    kv::db::serviceRedrawDeferred();
    kv::db::servicePendingShowClear();
    return 0;
}

int32_t b0CSdel(void)
{
    try {
        for (const int32_t kind : {kKindSheet, kKindDrawing, kKindModel})
            if (const int32_t s = cleanKind(kind); s != 0) return s;
    } catch (const std::bad_alloc&) {
        return fail(10);
    }
    kv::db::serviceRedrawDeferred();
    return 0;
}

int32_t b0NewLayerSet(const char* name, int32_t len, int32_t* set)
{
    *set = 0;
    if (len < 0) len = static_cast<int32_t>(std::strlen(name));
    if (len > 40) return fail(1);
    if (len == 0 || name[0] == ' ' || std::all_of(name, name + len, [](char c) { return c == ' '; }))
        return fail(7);
    int32_t existing = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi(name, len, &existing) == 0 && existing != 0) {
        *set = existing;
        return fail(10);
    }
    azerr = saved;
    char companion[42] = "@@";
    std::memcpy(companion + 2, name, static_cast<size_t>(len));
    int32_t a = 0, b = 0;
    m_a5cs(name, len, 2, &a);
    if (a == 0) return fail(1);
    m_a5cs(companion, len + 2, 2, &b);
    if (b == 0) {
        m_a5ds0(a);
        return fail(1);
    }
    m_a4l(a, 7, b, 8);
    *set = a;
    return 0;
}

int32_t b0GroupCsFigure(int32_t a, int32_t* f)
{
    *f = 0;
    int32_t g = 0;
    if (a == 0) {
        const LayerGroupBlock* b = b0KindBlock(kv::db::serviceCurrentKind());
        if (b != nullptr) g = listed(b->groupList, b->curGroup, b->groupCount);
    } else {
        g = kv::db::singleRelated(a, 7);
    }
    *f = kv::db::groupCsFigure(g);
    return 0;
}

int32_t b0ListAttached(int32_t a, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor)
{
    if (room < 1) return fail(2);
    *n = 0;
    if (!kv::db::validRecord(a)) {
        *cursor = 0;
        return 0;
    }
    m_a4sf(a, 8, ids, room, n, cursor);
    return 0;
}

int32_t b0CellBox(int32_t cell, double* box, const int32_t* skip, int32_t count)
{
    for (int i = 0; i < 3; ++i) {
        box[i] = azdmax;
        box[i + 3] = azdmin;
    }
    if (kv::db::validRecord(cell)) {
        int32_t batch[100], n = 0, cursor = 0;
        do {
            m_a4sbh(cell, 4, batch, 100, 1, &n, &cursor);
            for (int32_t i = std::min(n, 100); i-- > 0;) {
                if (skip != nullptr && std::find(skip, skip + std::max(count, 0), batch[i]) != skip + std::max(count, 0))
                    continue;
                widenBox(batch[i], box);
            }
        } while (cursor != 0 && n > 0);
    }
    if (box[0] == azdmax) return fail(1);
    return 0;
}

void b0CellMembersAbove(int32_t cell, double z, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor)
{
    *n = 0;
    if (!kv::db::validRecord(cell) || room < 1) {
        *cursor = 0;
        return;
    }
    int32_t got = 0;
    m_a4sbh(cell, 4, ids, room, 1, &got, cursor);
    for (int32_t i = 0; i < std::min(got, room); ++i) {
        double b[6];
        if (kv::db::serviceElementBox(ids[i], b) == 0 && b[2] >= z) ids[(*n)++] = ids[i];
    }
}

int32_t b0SheetGroupName(int32_t group, char* name, int32_t room, int32_t* len)
{
    return groupName(kKindSheet, group, name, room, len);
}
int32_t b0DrawingGroupName(int32_t group, char* name, int32_t room, int32_t* len)
{
    return groupName(kKindDrawing, group, name, room, len);
}
int32_t b0ModelGroupName(int32_t group, char* name, int32_t room, int32_t* len)
{
    return groupName(kKindModel, group, name, room, len);
}

int32_t b0ModelLayerCount(void) { return b0KindBlock(kKindModel)->layerCount; }
int32_t b0ModelGroupCount(void) { return b0KindBlock(kKindModel)->groupCount; }

void cwSheetMenuClear(const char* name) { kv::db::serviceClearCommandItems(name); }

void cwSheetMenus(void)
{
    cwSheetMenuClear("シート削除");
    cwSheetMenuClear("シート編集");
    cwSheetMenuClear("OPEN");
}

}  // extern "C"
