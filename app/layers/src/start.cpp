// The start of the layers and sheets: what kvlayers provides to other
// subsystems' tables (the layer model first), and what its own table takes
// from the view core.
#include "layers/start.h"

#include <algorithm>

#include "db/coordsys.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "db/rangeframe.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "input/services.h"
#include "layers/api.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/gridlights.h"
#include "layers/limitbox.h"
#include "layers/lists.h"
#include "layers/manager.h"
#include "layers/model.h"
#include "layers/panelstate.h"
#include "layers/refile.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "layers/sheetview.h"
#include "layers/table.h"
#include "layers/toolbar.h"
#include "layers/viewedit.h"
#include "layers/viewmask.h"
#include "materials/api.h"
#include "menus/services.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "solid/services.h"
#include "view/defaultlight.h"
#include "view/paperframe.h"
#include "view/projection.h"
#include "view/services.h"
#include "view/sheetbind.h"
#include "view/subview.h"
#include "view/viewcmd.h"
#include "shell/toolrows.h"
#include "view/keyremove.h"
#include "view/winaccess.h"
#include "view/redraw.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"

namespace kv::layers {

namespace {

int32_t sheetNameOf(int32_t sheet, char* name, int32_t capacity)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    if (cwSheetName(sheet, name, capacity, &length) != 0) length = 0;
    azerr = saved;
    return length;
}

// View command 22: the window's own layer table.
int32_t windowLayerTableCommand(int32_t, int32_t n, int32_t* source, int32_t* event, double* point, void* const*,
                                const int32_t*, int32_t)
{
    int32_t window = n;
    const int32_t r = cwWinLayerTable(&window, event, point);
    *source = window;
    return r;
}

int32_t currentNumber(int32_t kind, bool layer)
{
    const LayerGroupBlock* b = b0KindBlock(kind);
    return b ? (layer ? b->curLayer : b->curGroup) : 0;
}

// The layer model in the figure store's table.
void bindFigureStore()
{
    FigureServices f = kv::db::figureServices();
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

// The layer model in the shell's table, with the undo of the layer state.
void bindShellEntries()
{
    ShellServices s = shellServices();
    // The model's set-up after a drawing is made or opened (app/db), which
    // sets up the drawing and sheet kinds through initKindRoots.
    KV_BIND(s, B0INIT, [] {
        B0INIT();
        return int32_t{0};
    });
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
        const LayerGroupBlock* b = b0KindBlock(kind == 0 ? CurDocKind : kind);
        *record = b ? b->layerList : 0;
        *count = b ? b->layerCount : 0;
        return b ? int32_t{0} : int32_t{1};
    });
    KV_BIND(s, cwCurrentSheet, [] {
        int32_t id = 0;
        b0GetCurGroupId(1, &id);
        return id;
    });
    KV_BIND(s, b0UndoLayerStateStart, [] { b0KindStateJournal(); });
    KV_BIND(s, b0UndoLayerStateRecord, [] { b0KindStateJournal(); });
    KV_BIND(s, b0UndoLayerStateReplay,
            [](int32_t direction, const int32_t* words, int32_t n) { b0KindStateReplay(direction, words, n); });
    setShellServices(&s);
}

// What the point input, the solid constructions, the menus' layout restore
// and the shell ask of the layer model: the current model group, the model
// groups by name and their count, the edit-point modes (the layer model's
// input extension values), the layer panels restored from a saved layout,
// a layer's sample in a window and the close-time reset of the current
// layer, group and sheet.
void bindLayerPanels()
{
    InputServices input = aqInputServices();
    KV_BIND(input, b0CurModelGroupId, b0CurModelGroupId);
    KV_BIND(input, b0GetEditPointModes, aqInputExtGet);
    KV_BIND(input, b0SetEditPointModes, aqInputExtSet);
    aqSetInputServices(&input);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, groupCount, b0ModelGroupCount);
    KV_BIND(solid, groupsByName, b0GroupsByName);
    a8SetSolidServices(&solid);

    MenusServices menus = bnMenusServices();
    KV_BIND(menus, restoreLayerPanel, b0RestoreLayerPanel);
    bnSetMenusServices(&menus);

    ShellServices shell = shellServices();
    KV_BIND(shell, cwResetSheetState, cwResetSheetState);
    KV_BIND(shell, b0LayerSample, b0LayerSample);
    setShellServices(&shell);
}

// The layer table's window.
int32_t layerTableTool(int32_t, int32_t*, int32_t*, int32_t, void**, const int32_t*)
{
    b0LayerTableOpen();
    return 0;
}

}  // namespace

namespace {

// The ids leave the key index of every view window of the current drawing,
// and each window's sheet-view parameters are stored again without them.
void keyIndexRemove(const int32_t* ids, int32_t n)
{
    if (ids == nullptr || n <= 0) return;
    int32_t batch[10], count = 0, cursor = 0;
    // 100 windows at most: the walk cannot run on.
    for (int round = 0; round < 20; ++round) {
        awEnumWins14(batch, 10, &count, &cursor);
        for (int32_t k = 0; k < count && k < 10; ++k) {
            aledst0(batch[k], ids, n, 1);
            cwResolveWinSheet(0, batch[k]);
        }
        if (cursor == 0) break;
    }
}

}  // namespace

void start()
{
    // The layer model: new layers and groups, the current kind, layer and
    // group, cells, the kinds' set-up and B0INIT after an open.
    bindFigureStore();
    bindShellEntries();
    bindLayerPanels();
    // A window's kind-2 box from its view record is the automatic box of the
    // sheet views: one switch keeps both.
    ViewServices limits = awViewServices();
    KV_BIND(limits, viewLimitOn, []() -> int32_t { return AutoLimitBoxOn != 0 ? 1 : 0; });
    awSetViewServices(&limits);
    kv::view::registerCommand(22, windowLayerTableCommand);
    // The sheet records, names and lists; the sheet command for the main
    // driver's command 807. The parts-library slots of the frame database
    // and the view and mask routines stay on their defaults until their
    // subsystems land.
    LayersApi api = kv::layers::api();
    KV_BIND(api, cwReadSheetView, cwReadSheetView);
    kv::lateTable<LayersApi>().install(&api);
    ShellServices shell = shellServices();
    KV_BIND(shell, cwSheetByName, [](const char* name, int32_t length) {
        int32_t sheet = 0;
        const int32_t saved = azerr;
        cwgSheetNametoKer(name, length, &sheet);
        azerr = saved;
        return sheet;
    });
    KV_BIND(shell, b0SheetName, [](int32_t sheet, char* buffer, int32_t capacity, int32_t* length) {
        *length = sheetNameOf(sheet, buffer, capacity);
        return int32_t{0};
    });
    KV_BIND(shell, b0SheetNumbers, [](int32_t* numbers, int32_t capacity, int32_t* count) {
        *count = 0;
        int32_t got = 0, cursor = 0;
        do {
            if (*count >= capacity) break;
            b0GroupListNext(1, numbers + *count, capacity - *count, &got, &cursor);
            *count += std::max(0, got);
        } while (cursor != 0 && got > 0);
        return int32_t{0};
    });
    KV_BIND(shell, b0NewSheetLayer, [] {
        char name[48];
        int32_t length = 0, layer = 0;
        const int32_t saved = azerr;
        if (b0UniqueLayerName(1, name, sizeof name, &length) == 0 && length > 0 &&
            b0NewLayer(1, 0, name, length, &layer) == 0 && layer > 0)
            b0SetCurLayer(1, layer);
        azerr = saved;
    });
    KV_BIND(shell, cwSheetRangeFrame, [](int32_t sheet, double* frame) {
        int32_t m = 0;
        cwSheetRangeFrame(sheet, frame, &m);
    });
    KV_BIND(shell, CWMAIN, [](int32_t* window, int32_t* event) { return CWMAIN(window, event); });
    setShellServices(&shell);

    // The paper sizes, the sheets and the views placed on them with their
    // records, boxes and synonym windows; the sheet list; the grid-axis
    // redraw and the window lights.
    ViewServices view = awViewServices();
    KV_BIND(view, cwEnumSheets, [](int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor) {
        return b0GroupListNext(1, list, capacity, count, cursor);
    });
    KV_BIND(view, sheetName, sheetNameOf);
    KV_BIND(view, cwSheetMemberViews, [](int32_t sheet, int32_t* list, int32_t capacity) {
        int32_t count = 0, got = 0, cursor = 0;
        do {
            if (count >= capacity) break;
            cwSheetViews(sheet, list + count, capacity - count, &got, &cursor);
            count += got;
        } while (cursor != 0 && got > 0);
        return count;
    });
    KV_BIND(view, sheetDrawScale49011, [](int32_t sheet) {
        double scale = 1;
        const int32_t saved = azerr;
        if (cwGetDrawScale(sheet, &scale) != 0) scale = 1;
        azerr = saved;
        return scale;
    });

    // A window bound to a stored view keeps the view's record up to date.
    KV_BIND(view, cwsprm, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsprmTwin(v, n);
        azerr = saved;
    });
    KV_BIND(view, storeSheetView, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsprmTwin(v, n);
        azerr = saved;
    });
    KV_BIND(view, refreshSheetItem, [](int32_t, int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwUpdateViewFrame(v);
        azerr = saved;
    });
    KV_BIND(view, detachSheetViews, [](int32_t n) {
        const int32_t saved = azerr;
        cwResolveViewWin(0, n);
        int32_t list[100], count = 0, cursor = 0;
        do {
            awEnumSubViews(n, list, 100, &count, &cursor);
            for (int32_t k = 0; k < std::clamp(count, 0, 100); ++k)
                if (awGetViewRecord(list[k]) > 0) cwResolveWinSheet(0, list[k]);
        } while (cursor != 0 && count > 0);
        azerr = saved;
    });
    KV_BIND(view, deleteSheetView, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsydel(v);
        azerr = saved;
    });
    KV_BIND(view, greyFileImports, [](int32_t grey) { cwFileMenuState(grey); });
    KV_BIND(view, cwAddMemberSubView, [](int32_t member, int32_t n) {
        int32_t window = 0;
        return cwOpenSynonymWinPlain(n, member, &window);
    });
    KV_BIND(view, sheetViewName, cwSheetName);
    KV_BIND(view, cwReleaseSheetWin, [](int32_t sheet) {
        const int32_t saved = azerr;
        cwReleaseSheetWin(sheet);
        azerr = saved;
    });
    KV_BIND(view, cwSheetListWindow, cwSheetListWindow);
    KV_BIND(view, b0RedrawCellFigures, cwRedrawGridAxes);
    KV_BIND(view, setupLights, awSetupLights);
    // A drawing without light sources keeps the default lights.
    KV_BIND(view, reapplyLights, [] {
        if (kv::materials::api().lightCount() > 0) awPlaceLights();
        else awApplyDefaultLights();
    });
    awSetViewServices(&view);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, layerToolbarSync, b0LayerToolbarSync);
    kv::db::setFigureServices(&figures);

    // The layer table (sub-window 70), its target window, its input handler
    // and the layer command B0MAIN in the tables of their callers; the
    // driver hands B0MAIN the source window and the event of the pick.
    ShellServices table = shellServices();
    KV_BIND(table, B0MAIN, [](int32_t* window, int32_t* event) { return B0MAIN(window, event); });
    KV_BIND(table, b0LayerPanelOpen, [] { return b0LayerTableState()->shown == 1 ? int32_t{1} : int32_t{0}; });
    KV_BIND(table, b0LayerToolbar, [] { b0LayerToolbar(); });
    KV_BIND(table, b0LayerTableToolbar, b0LayerTableToolbar);
    KV_BIND(table, cwSetCurrentSheet, cwSetLayerTableTarget);
    setShellServices(&table);

    InputServices input = aqInputServices();
    KV_BIND(input, B0LPNT, [](int32_t* source, int32_t* code, double*) { return B0LPNT(source, code); });
    KV_BIND(input, b0DispState, [](int32_t window, int32_t key) {
        int32_t state = 0;
        b0ElemStateInWin(window, key, &state);
        return state;
    });
    aqSetInputServices(&input);

    FigureServices blank = kv::db::figureServices();
    KV_BIND(blank, blankLayerTable, [](int32_t) { kv::layers::blankTableFields(); });
    KV_BIND(blank, setLayerTarget, b0SetTargetMode);
    kv::db::setFigureServices(&blank);

    ViewServices target = awViewServices();
    KV_BIND(target, sheetSetCurrent, cwSetLayerTableTarget);
    KV_BIND(target, sheetFunctionLabel, [](int32_t) { cwShowSheetFunc(); });
    KV_BIND(target, showCurrentCs, [] {
        int32_t cs = b0CurGroupCoordSys(0);
        if (cs == 0) a7GetWorkFrame(&cs);
        if (cs == 0) return;
        int32_t previous = 0;
        a7SwapCoordSystem(cs, &previous);
        a7SetReadFrame(cs, 0);
    });
    KV_BIND(target, awGetScopeAll, [] {
        int32_t mode = 0;
        cwTargetModeBase(&mode);
        return mode;
    });
    KV_BIND(target, dropLayerTarget, cwDropLayerTableTarget);
    // The layer class of the display conversion.
    KV_BIND(target, layerClass, b0LayerClass);
    // A sheet's drawing scale from the drawing-scale dialog.
    KV_BIND(target, cwSetSheetDrawScale, cwSetSheetDrawScale);
    awSetViewServices(&target);
    kv::shell::registerTool(232, layerTableTool);
    // The redisplay after a curve-tolerance change walks the model's groups.
    ShellServices groups = shellServices();
    KV_BIND(groups, b0TopEntries, [](int32_t* cursor, int32_t* records, int32_t room, int32_t* n) {
        return b0ModelLayerNew(records, room, n, cursor);
    });
    setShellServices(&groups);
    // The figure store's attribute values and key-index removal.
    FigureServices store = kv::db::figureServices();
    KV_BIND(store, setAttributeValue, b0CellSetOp);
    KV_BIND(store, keyIndexRemove, keyIndexRemove);
    kv::db::setFigureServices(&store);
}

}  // namespace kv::layers
