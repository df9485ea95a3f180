// Deleting layers, groups and cells with everything filed under them, and
// the clean-ups that follow: unused names, coordinate-system entries,
// drawing key-file entries and the element indexes of the view windows.
//
// Invariants
//  - A current layer and group remembered at the start are made current
//    again on every path out, failures included.
//  - A list is only written back whole, after the record it names is gone.
//  - A group stops at the first cell it cannot delete: the cell's figures
//    never end up under no group.
#include "edit/api.h"
#include "layers/deletes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/services.h"
#include "drawgen/api.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "view/table.h"

using namespace kv::layers;

namespace {

// One query in b0dlk returns at most this many entries; a cell holding more is emptied over
// several rounds.
constexpr int32_t kCellBatch = 20000;
constexpr int32_t kWorkListDeleted = 0, kWorkListSheet = 2;

// Whether a named set still has a member.
bool hasMembers(int32_t set)
{
    // An id that is not a named set counts as having no members. One member is asked for, since
    // the count alone decides.
    if (!isNamedSet(set)) return false;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sg(set, &id, 1, &n, &cursor);
    return n > 0;
}

// The key pairs (id, 0) of a window's element index leave every view window.
void dropKeysEverywhere(const int32_t* pairs, int32_t n)
{
    // Windows arrive 100 at a time and the cursor carries the enumeration on. A round that returns
    // no window ends the loop even if the cursor is still set.
    int32_t list[100], got = 0, cursor = 0;
    do {
        awEnumWins14(list, 100, &got, &cursor);
        for (int32_t i = 0; i < std::clamp(got, 0, 100); ++i)
            kv::layers::layerDisplayHooks().aoDelKeys2(list[i], pairs, n);
    } while (cursor != 0 && got > 0);
}

void registerDeleted(int32_t id, int32_t code) { kv::db::serviceWorkListAppend(code, &id, 1); }

// The kind's list (layers or groups) as words, or false without memory.
bool readList(int32_t list, int32_t count, std::vector<int32_t>& words)
{
    try {
        // A negative count is taken as 0. The allocation failure is turned into false so that the
        // extern "C" callers can answer with status 10.
        words.assign(static_cast<size_t>(std::max(count, 0)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (count > 0 && typeOf(list) == 11) {
        int32_t got = 0;
        m_a4gdn(list, 1, count, words.data(), &got);
        // The list record may hold fewer words than the block's count says, so callers compare a
        // position with the size of the result before erasing.
        words.resize(static_cast<size_t>(std::clamp(got, 0, count)));
    } else {
        words.clear();
    }
    return true;
}

void writeList(int32_t list, const std::vector<int32_t>& words)
{
    // The list is reset before the words are written from position 1, so an emptied list needs no
    // write at all. An id that is no list record is left alone.
    if (typeOf(list) != 11) return;
    m_a4pdsz(list, 0);
    if (!words.empty()) m_a4pdn(list, 1, static_cast<int32_t>(words.size()), words.data());
}

// Step 9 of both deletes: the table's first row (column) follows the count.
void followCount(int32_t& first, int32_t count, int32_t visible)
{
    // With 7 entries left and 10 visible, a first row of 5 becomes 1, as everything fits. With 5
    // visible, a first row of 8 becomes 7 and a first row of 3 stays.
    if (first <= 1) return;
    if (count < visible)
        first = 1;
    else if (count < first)
        first = count;
}

// Layers skipped when a new current layer is chosen.
bool skipped(int32_t kind, int32_t layer)
{
    if (kind == kKindSheet) return b0IsSheetSysLayer(layer) != 0;
    return b0IsExcludedLayer(layer) != 0;
}

// Restores a remembered current layer and group when it goes out of scope.
struct CurrentRestore {
    // The destructor reads these values at the moment of return, so a caller may still correct
    // layer and group after the lists have changed.
    int32_t kind = 0, layer = 0, group = 0;
    bool armed = false;
    ~CurrentRestore()
    {
        if (armed) b0SetCurrent(kind, layer, group);
    }
};

// Success also clears azerr, which wipes an error left by a step whose failure was tolerated on
// the way.
int32_t done(int32_t status) { return status == 0 ? (azerr = 0) : kv::fail(status); }

}  // namespace

extern "C" {

// Deletes one cell: its entries through the edit notice, then its tree, then what is filed under
// its id elsewhere. A non-zero wholeSheet leaves out the cwsprm clean-up, a non-zero quiet the
// refresh. Returns 1 for a bad kind or cell, 2 when the notice or the tree delete fails, 3 without
// memory.
int32_t b0dlk(int32_t wholeSheet, int32_t kind, int32_t quiet, int32_t cell)
{
    std::vector<int32_t> entries;
    try {
        // The buffer is claimed before anything is deleted, so running out of memory leaves the
        // cell untouched.
        entries.resize(kCellBatch);
    } catch (const std::bad_alloc&) {
        return kv::fail(3);
    }
    if (cell < 1) return kv::fail(1);
    const int32_t k = kindOf(kind);
    if (k == 0 || typeOf(cell) != 2) return kv::fail(1);

    // The notice deletes what it is told of; a notice that deletes nothing
    // must not loop, the cell's tree takes those entries with it.
    int32_t previousFirst = 0, previousCount = -1;
    for (;;) {
        int32_t n = 0, cursor = 0;
        // The query starts afresh each round, because the entries of the last batch should be
        // gone. With 45000 entries the rounds see 20000, 20000, 5000 and then 0. The second batch
        // has the same count as the first but another first entry, so the loop goes on.
        m_a4sbh(cell, 4, entries.data(), kCellBatch, 1, &n, &cursor);
        n = std::clamp(n, 0, kCellBatch);
        if (n == 0 || (entries[0] == previousFirst && n == previousCount)) break;
        previousFirst = entries[0];
        previousCount = n;
        // The hook switch is off while the notice runs and is put back before the result is looked
        // at, so a failed notice does not leave it off.
        const int32_t hook = services().b0SwapDeleteHookSwitch(0);
        const int32_t r = kv::edit::api().b0ceDeleted(entries.data(), n);
        services().b0SwapDeleteHookSwitch(hook);
        if (r != 0) return kv::fail(2);
        // The notice may have taken the cell itself along; its entries can then no longer be
        // queried.
        if (typeOf(cell) != 2) break;
    }

    // Index keys are (id, 0) pairs. A model cell can have a second one, for the record two steps
    // away along relation 23. It is looked up here because the relations are lost once the tree is
    // deleted.
    int32_t pairs[4] = {cell, 0, 0, 0};
    int32_t pairCount = 1;
    if (k == kKindModel) {
        const int32_t first = firstRelated(cell, 23);
        const int32_t second = first ? firstRelated(first, 23) : 0;
        if (second != 0) {
            pairs[2] = second;
            pairCount = 2;
        }
    }
    // The type is tested again since the cell may have gone with its entries. A failed delete
    // returns before the cell is registered as deleted or its keys are dropped.
    if (typeOf(cell) == 2) {
        if (b4DeleteTree(&cell, 1) != 0) return kv::fail(2);
    }
    registerDeleted(cell, kWorkListDeleted);
    if (wholeSheet == 0) {
        if (k == kKindSheet)
            cwsprmDropSheet(cell);
        else
            cwsprmDropTarget(cell);
    }
    dropKeysEverywhere(pairs, pairCount);
    if (quiet == 0) kv::edit::api().b0LayerCellsRefresh();
    return done(0);
}

int32_t b0DeleteCell(int32_t kind, int32_t quiet, int32_t cell) { return b0dlk(0, kind, quiet, cell); }

// Deletes a layer: its cell in each group, its two named sets if they are empty, its place in the
// list, then redraws. Returns 1 when the layer is unknown or its entry set is not unique, 2 when a
// cell stays, 10 without memory for the list.
int32_t b0dls(int32_t kind, int32_t quiet, int32_t layer)
{
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = block(k);
    if (layer < 1 || !b) return kv::fail(1);
    int32_t position = 0;
    // Positions count from 1; a value below 1 means the layer is not in this kind's list.
    b0glsi(k, layer, &position);
    if (position < 1) return kv::fail(1);

    CurrentRestore restore;
    int32_t found = 0;
    bool foundAfter = false;
    // A quiet delete picks no new current layer. Otherwise the layers after the deleted one are
    // tried first, then those before it: for position 3 of 5 the order is 4, 5, 2, 1. If all are
    // skipped, the last position is taken.
    if (position == b->curLayer && quiet == 0) {
        for (int32_t p = position + 1; p <= b->layerCount && found == 0; ++p)
            if (!skipped(k, b0GetLayerId(k, p))) found = p, foundAfter = true;
        for (int32_t p = position - 1; p >= 1 && found == 0; --p)
            if (!skipped(k, b0GetLayerId(k, p))) found = p;
        restore = {k, found != 0 ? found : b->layerCount, b->curGroup, true};
        b0SetCurrent(k, 0, 0);
    }

    // The entry set is fetched while the layer still has its relations, and anything but exactly
    // one stops the delete before a cell is touched.
    const std::vector<int32_t> entrySets = relatedAll(layer, 7);
    if (entrySets.size() != 1) return kv::fail(1);
    const int32_t entrySet = entrySets[0];

    // Cells go quietly so the view is not refreshed for each one. If one fails, the layer keeps
    // its list place with the cells not yet reached, while those already deleted stay deleted.
    for (int32_t g = 1; g <= b->groupCount; ++g) {
        int32_t cell = 0;
        b0FindCell(k, layer, b0GetGroupId(k, g), &cell);
        if (cell != 0 && b0DeleteCell(k, 1, cell) != 0) return kv::fail(2);
    }

    bool namesGone = false;
    // The two sets go together or not at all: a member left in either keeps both. A set that
    // cannot be deleted is reported, and the layer's removal continues.
    if (!hasMembers(layer) && !hasMembers(entrySet)) {
        for (const int32_t set : {layer, entrySet}) {
            if (b4DeleteNamedSet(set) != 0) azmShowError("a5fs", 10114, set);
        }
        namesGone = true;
    }

    std::vector<int32_t> list;
    if (!readList(b->layerList, b->layerCount, list)) return kv::fail(10);
    // The position counts from 1 and the vector from 0, so position 3 erases index 2. A list
    // shorter than the position is left as it is.
    if (position <= static_cast<int32_t>(list.size())) list.erase(list.begin() + (position - 1));
    b->layerCount = std::max(b->layerCount - 1, 0);
    registerDeleted(layer, kWorkListDeleted);

    // Both tests are true for an empty list. A sheet gets a new layer when only excluded system
    // layers remain, and the new one is appended to them; the other kinds get one only when
    // nothing remains.
    const bool allExcluded = std::all_of(list.begin(), list.end(), [](int32_t id) { return b0IsExcludedLayer(id); });
    const bool allSystem = std::all_of(list.begin(), list.end(), [](int32_t id) { return b0IsSheetSysLayer(id); });
    if (allExcluded && ((k == kKindSheet && allSystem) || (k != kKindSheet && list.empty()))) {
        char name[48] = {};
        int32_t length = 0, made = 0;
        b0UniqueLayerName(k, name, sizeof name, &length);
        if (length > 0 && b0NewLayer(k, 1, name, length, &made) == 0 && made != 0) {
            if (k != kKindSheet) list.clear();
            list.push_back(made);
        }
    }
    writeList(b->layerList, list);
    b->layerCount = static_cast<int32_t>(list.size());
    // Removing a layer before the current one moves the current one up: with position 2 and
    // current 5, it becomes 4.
    if (position < b->curLayer) --b->curLayer;
    // A replacement found after the deleted layer has moved up by one, so found 4 is restored as
    // 3. One found before it keeps its position.
    if (restore.armed && foundAfter) restore.layer = found - 1;

    LayerTableState* table = b0LayerTableState();
    followCount(b->firstRow, b->layerCount, table->rows);
    kv::layers::layerTableHooks().b0ResetTableScroll(2, b->layerCount);

    if (namesGone) {
        cwsprmDropTarget(layer);
        cwsprmDropSheet(layer);
        const int32_t pair[2] = {layer, 0};
        dropKeysEverywhere(pair, 1);
    }

    if (quiet == 0 && !suspended()) {
        if (k == CurDocKind) {
            // Rows above the deleted one have not moved, so drawing starts there, but not above
            // the first shown row. With position 4, 3 layers left and first row 2 it starts at 3.
            // It runs for a full table height, which also covers the row the last layer has
            // vacated.
            const int32_t first = std::max(std::min(position, b->layerCount), std::max(b->firstRow, 1));
            const int32_t lastGroup = b->firstColumn + std::max(table->columns, 0) - 1;
            for (int32_t row = first; row < first + table->rows; ++row) {
                b0DrawLayerHeader(0, row);
                for (int32_t g = std::max(b->firstColumn, 1); g <= lastGroup; ++g) b0DrawCell(0, row, g);
            }
        }
        b0CrossLayerHook(2);
    }
    return done(0);
}

// Deletes a group along the same lines as b0dls, with columns in place of rows. All its cells must
// go first, then the group record, its coordinate-system entry and its list place.
int32_t b0dgk(int32_t kind, int32_t quiet, int32_t group)
{
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = block(k);
    if (group < 1 || !b) return kv::fail(1);
    int32_t position = 0;
    b0ggki(k, group, &position);
    if (position < 1) return kv::fail(1);

    CurrentRestore restore;
    // The group before the deleted one becomes current, so its position needs no correction after
    // the erase. For position 1 it stays 1, which is then the former second group.
    if (position == b->curGroup && quiet == 0) {
        restore = {k, b->curLayer, std::max(position - 1, 1), true};
        b0SetCurrent(k, 0, 0);
    }
    // Read before the group is deleted, because the relation that leads to the entry goes with it.
    const int32_t coordEntry = firstRelated(group, 10);

    // A cell that cannot go keeps its group: its figures stay filed.
    for (;;) {
        // The first remaining cell is taken each time, so no list has to be kept valid while cells
        // vanish. If the same cell comes back after a reported success, the delete stops instead
        // of looping.
        const int32_t cell = firstRelated(group, 8);
        if (cell == 0) break;
        if (b0dlk(k == kKindSheet ? 1 : 0, k, 1, cell) != 0) return kv::fail(2);
        if (firstRelated(group, 8) == cell) return kv::fail(2);
    }

    // Drawing groups also have entries in the key file, which ah3ddl removes together with the
    // record.
    if (k == kKindDrawing) {
        if (ah3ddl(&group, 1) != 0) return kv::fail(2);
    } else {
        if (b4DeleteTree(&group, 1) != 0) return kv::fail(2);
        if (k == kKindSheet) registerDeleted(group, kWorkListSheet);
    }
    // The status is only kept here. The group record is already gone, so the list and table must
    // be brought up to date whatever became of the entry.
    const int32_t coordStatus = b0DropGroupCoordSys(coordEntry);

    std::vector<int32_t> list;
    if (!readList(b->groupList, b->groupCount, list)) return kv::fail(10);
    if (position <= static_cast<int32_t>(list.size())) list.erase(list.begin() + (position - 1));
    // A model gets a fresh group when its last one goes. The other kinds may end up with none.
    if (list.empty() && k == kKindModel) {
        const double values[2] = {5000.0, 0.0};
        int32_t made = 0;
        if (b0NewGroup(k, 1, "GROUP1", 6, values, &made) == 0 && made != 0) list.push_back(made);
    }
    writeList(b->groupList, list);
    b->groupCount = static_cast<int32_t>(list.size());
    if (position < b->curGroup) --b->curGroup;
    // With no group left there is no cell to be current, so layer and group are both restored as
    // 0.
    if (restore.armed && b->groupCount == 0) restore.layer = restore.group = 0;

    LayerTableState* table = b0LayerTableState();
    followCount(b->firstColumn, b->groupCount, table->columns);

    if (quiet == 0 && !suspended()) {
        kv::layers::layerTableHooks().b0ResetTableScroll(3, b->groupCount);
        if (k == CurDocKind) {
            const int32_t first = std::max(std::min(position, b->groupCount), std::max(b->firstColumn, 1));
            const int32_t lastRow = b->firstRow + std::max(table->rows, 0) - 1;
            for (int32_t column = first; column < first + table->columns; ++column) {
                b0DrawGroupHeader(0, column);
                for (int32_t row = std::max(b->firstRow, 1); row <= lastRow; ++row) b0DrawCell(0, row, column);
            }
        }
        b0CrossLayerHook(2);
    }
    // A group without an entry makes b0DropGroupCoordSys fail, which is not an error here. Status
    // 2 is given when an entry existed and could not be dropped; the group is deleted even so.
    return done(coordStatus != 0 && coordEntry != 0 ? 2 : 0);
}

// Entry points with a fixed kind and quiet flag. The argument order of the functions behind them
// is kind, quiet, id.
int32_t b0dlsSheet(int32_t layer) { return b0dls(kKindSheet, 0, layer); }
int32_t b0dlsModel(int32_t layer) { return b0dls(kKindModel, 0, layer); }
int32_t b0dlsModelQuiet(int32_t layer) { return b0dls(kKindModel, 1, layer); }
int32_t b0dlsDrawing(int32_t layer) { return b0dls(kKindDrawing, 0, layer); }
int32_t b0dgkSheet(int32_t group) { return b0dgk(kKindSheet, 0, group); }
int32_t b0dgkModel(int32_t group) { return b0dgk(kKindModel, 0, group); }
int32_t b0dgkModelQuiet(int32_t group) { return b0dgk(kKindModel, 1, group); }
int32_t b0dgkDrawing(int32_t group) { return b0dgk(kKindDrawing, 0, group); }
int32_t b0DeleteCellSheet(int32_t cell) { return b0DeleteCell(kKindSheet, 0, cell); }
int32_t b0DeleteCellSheetQuiet(int32_t cell) { return b0DeleteCell(kKindSheet, 1, cell); }
int32_t b0DeleteCellModel(int32_t cell) { return b0DeleteCell(kKindModel, 0, cell); }
int32_t b0DeleteCellModelQuiet(int32_t cell) { return b0DeleteCell(kKindModel, 1, cell); }
int32_t b0DeleteCellDrawing(int32_t cell) { return b0DeleteCell(kKindDrawing, 0, cell); }

// Deletes records and, where the drawing key file is available, their entries in it. A null or
// empty list is a success. The first failure ends the run, with the records before it already
// deleted.
int32_t ah3ddl(const int32_t* ids, int32_t n)
{
    if (!ids || n < 1) return done(0);
    int32_t keyFile = 0, keyDb = 0, current = 0, previous = 0;
    const bool withKeys = kv::drawgen::api().b0DrawingKeyFile(&keyFile, &keyDb) == 0 && keyFile > 0 && keyDb > 0;
    // The current database is remembered so that Back can switch to it again on each return, early
    // ones included.
    m_a2qvcb(&current);
    struct Back {
        int32_t db;
        ~Back()
        {
            int32_t p = 0;
            int32_t now = 0;
            m_a2qvcb(&now);
            if (db != 0 && now != db) m_a2xvcb(db, &p);
        }
    } back{current};
    if (withKeys && keyDb != current) m_a2xvcb(keyDb, &previous);

    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        // An id that is no longer valid is passed over, so a record already gone does not make the
        // whole call fail.
        if (!valid(id)) continue;
        if (withKeys && m_a4gcc(id) != 2) {
            // The key is the record's name in 10 words, 40 bytes, padded with blanks. An entry has
            // 11 words: the same key, then the record id in entry[10]. The id is needed because
            // several records may share a name.
            int32_t key[10];
            std::memset(key, ' ', sizeof key);
            const std::string name = recordName(id, 40);
            std::memcpy(key, name.data(), name.size());
            int32_t entry[11] = {};
            int32_t st = m_k4fget(keyFile, key, 10, entry);
            // Entries of one name are walked in order until the one that
            // holds the id; a greater key ends the walk with nothing deleted.
            for (int32_t guard = 0; st == 0 && entry[10] != id && guard < 1'000'000; ++guard) {
                st = m_k4fget(keyFile, key, 0, entry);
                if (st == 0 && std::memcmp(entry, key, sizeof key) > 0) st = 11;
            }
            // The key entry goes before its record. Statuses 9 and 11 let the record be deleted
            // without an entry; with any other error the record stays.
            if (st == 0 && entry[10] == id) st = m_k4fdel(keyFile, key, 0, entry);
            if (st != 0 && st != 9 && st != 11) return kv::fail(st);
        }
        int32_t victim = id;
        if (b4DeleteTree(&victim, 1) != 0) return kv::fail(21);
    }
    return done(0);
}

// Returns 2 for an invalid entry or a failed delete, and 1 while the entry is still in use, in
// which case it is kept.
int32_t b0DropGroupCoordSys(int32_t entry)
{
    if (entry < 1 || !valid(entry)) return kv::fail(2);
    const int32_t figure = firstRelated(entry, 5);
    if (figure != 0) {
        int32_t member = 0, n = 0, cursor = 0;
        // One member found under the entry's figure is enough to show that it is in use, so no
        // more are asked for.
        if (typeOf(figure) == 2) m_a4sf(figure, 5, &member, 1, &n, &cursor);
        if (n > 0) return kv::fail(1);
    }
    // The entry can stand on either side of a frame transform, so both sides are cleared before
    // its record is deleted.
    a7DropFrameTransforms(entry, 0);
    a7DropFrameTransforms(0, entry);
    int32_t victim = entry;
    if (b4DeleteTree(&victim, 1) != 0) return kv::fail(2);
    return done(0);
}

}  // extern "C"
