// Binds the layers, groups and cells: the figure store's layer entries, the
// shell's current-layer entries and the undo of the layer state.
#include "layersbind.h"

#include <algorithm>

#include "db/kindstate.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/services.h"
#include "shell/services.h"
#include "shell/undo.h"

namespace klvstart {

namespace {

// Reads one number from the kind's block: the current layer when layer is true, else the current
// group. A kind without a block gives 0.
int32_t currentNumber(int32_t kind, bool layer)
{
    const LayerGroupBlock* b = b0KindBlock(kind);
    return b ? (layer ? b->curLayer : b->curGroup) : 0;
}

void bindFigureStore()
{
    // f is a local copy of the table: the entries bound below take effect only when
    // setFigureServices hands it back at the end, and those not named here keep what they had.
    FigureServices f = kv::db::figureServices();
    // The store's entries carry no second argument, so the lambdas fix it: 1 for making a group or
    // layer and for deleting a cell, 0 for deleting a group or layer.
    KV_BIND(f, newGroup, [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
        return b0NewGroup(kind, 1, name, length, values, record);
    });
    KV_BIND(f, newLayer, [](int32_t kind, const char* name, int32_t length, int32_t* record) {
        return b0NewLayer(kind, 1, name, length, record);
    });
    KV_BIND(f, layerExcluded, b0IsExcludedModelLayer);
    KV_BIND(f, setCurrentLayerGroup,
            [](int32_t kind, int32_t layer, int32_t group) { b0SetCurrent(kind, layer, group); });
    KV_BIND(f, initKindRoots, [] {
        B0INITTwin();
        b0InitSheetSets();
    });
    // Hands back only the cell number. It starts at 0, so a search that sets nothing reads as cell
    // 0.
    KV_BIND(f, findCell, [](int32_t kind, int32_t layer, int32_t group) {
        int32_t cell = 0;
        b0FindCell(kind, layer, group, &cell);
        return cell;
    });
    KV_BIND(f, currentKind, b0CurKind);
    KV_BIND(f, setCurrentKind, b0SetCurKind);
    KV_BIND(f, currentCell, [] {
        int32_t cell = 0;
        b0ShowCurCell(&cell);
        return cell;
    });
    KV_BIND(f, putCellAttributes, b0MergeCellAttrs);
    KV_BIND(f, journalWords, undo_layer_journal_append);
    // The clean-up of empty cells, groups and layers, and the sheet views'
    // references to what a delete took away.
    KV_BIND(f, deleteCell, [](int32_t kind, int32_t cell) { return b0DeleteCell(kind, 1, cell); });
    KV_BIND(f, deleteGroup, [](int32_t kind, int32_t group) { return b0dgk(kind, 0, group); });
    KV_BIND(f, deleteLayer, [](int32_t kind, int32_t layer) { return b0dls(kind, 0, layer); });
    KV_BIND(f, sheetDeleteNotice, [](const int32_t* ids, int32_t count) { cwsprmDropKer(ids, count); });
    kv::db::setFigureServices(&f);
}

void bindLayerServices()
{
    LayerServices l = b0LayerServices();
    KV_BIND(l, b0ShowCellInWin, ::b0ShowCellInWin);
    b0SetLayerServices(&l);
}

void bindShellEntries()
{
    ShellServices s = shellServices();
    // The model's set-up after a drawing is made or opened (app/db), which
    // sets up the drawing and sheet kinds through initKindRoots.
    KV_BIND(s, B0INIT, [] {
        B0INIT();
        // The entry reports 0 in every case; nothing of B0INIT's outcome passes through it.
        return int32_t{0};
    });
    // The same two routines serve the figure store's currentKind and setCurrentKind, so the shell
    // and the store work on one current kind.
    KV_BIND(s, b1CurDocKind, b0CurKind);
    KV_BIND(s, b0SetLayerKind, b0SetCurKind);
    KV_BIND(s, b0ModelCurGroupSet, b0ModelCurGroupSet);
    KV_BIND(s, b0SetCurLayerGroup, b0SetCurrent);
    KV_BIND(s, b0KindLayerCount, [](int32_t kind) {
        const LayerGroupBlock* b = b0KindBlock(kind);
        return b ? b->layerCount : 0;
    });
    // Block 2 of the screen save, as b1RestoreCurLayers reads it back.
    KV_BIND(s, b0CurrentLayers, [](int32_t* words) {
        // Fills seven words, which the caller must have room for: layer and group of kind 3, the
        // current kind, then the pairs of kinds 2 and 1. With kind 2 current on its layer 5,
        // words[2] is 2 and words[3] is 5. A changed order here would no longer match the reader.
        words[0] = currentNumber(3, true);
        words[1] = currentNumber(3, false);
        words[2] = CurDocKind;
        words[3] = currentNumber(2, true);
        words[4] = currentNumber(2, false);
        words[5] = currentNumber(1, true);
        words[6] = currentNumber(1, false);
    });
    KV_BIND(s, b0GetCurLayerId, [] {
        int32_t id = 0;
        b0GetCurLayerId(0, &id);
        return id;
    });
    KV_BIND(s, b0SetCurLayer, [](int32_t layer) { b0SetCurLayer(0, layer); });
    KV_BIND(s, b0LayerClass, b0LayerClass);
    KV_BIND(s, b0LayerTable, [](int32_t kind, int32_t* record, int32_t* count) {
        // Kind 0 stands for the current one, so with CurDocKind 3 it reads kind 3's block. Both
        // outputs are written even without a block: record 0, count 0 and status 1.
        const LayerGroupBlock* b = b0KindBlock(kind == 0 ? CurDocKind : kind);
        *record = b ? b->layerList : 0;
        *count = b ? b->layerCount : 0;
        return b ? int32_t{0} : int32_t{1};
    });
    KV_BIND(s, cwCurrentSheet, [] {
        int32_t id = 0;
        // The current sheet is the current group of kind 1.
        b0GetCurGroupId(1, &id);
        return id;
    });
    // Start and record share one routine, so the journal gets the kind state as it stands at the
    // moment of either call.
    KV_BIND(s, b0UndoLayerStateStart, [] { b0KindStateJournal(); });
    KV_BIND(s, b0UndoLayerStateRecord, [] { b0KindStateJournal(); });
    KV_BIND(s, b0UndoLayerStateReplay,
            [](int32_t direction, const int32_t* words, int32_t n) { b0KindStateReplay(direction, words, n); });
    setShellServices(&s);
}

}  // namespace

void bindLayers()
{
    // Each of the three fetches, changes and puts back a different table, so none relies on the
    // order of these calls.
    bindFigureStore();
    bindShellEntries();
    bindLayerServices();
}

}  // namespace klvstart
