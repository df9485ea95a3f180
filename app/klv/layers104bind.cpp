// Binds the layer table (sub-window 70), its target window, its input
// handler and the layer command B0MAIN into the tables of their callers,
// and the edit commands' remembered display states, selection, moving list
// and window kinds into the layer table's own table.
#include "layers104bind.h"

#include "db/coordsys.h"
#include "db/modelinit.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "edit/behaviour.h"
#include "edit/editinput.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "edit/services.h"
#include "edit/windows.h"
#include "input/services.h"
#include "layers/services.h"
#include "layers/table.h"
#include "shell/services.h"
#include "view/services.h"

namespace klvstart {

namespace {

// Works on a local copy of the layers' table: entries not named here keep what earlier binders put
// there, and the new ones count once the copy is handed back by the set call at the end.
void bindOwnTable()
{
    LayerServices l = b0LayerServices();
    KV_BIND(l, b0SetRedrawSuspend, b0SetRedrawSuspend);
    KV_BIND(l, b0PendingShowAdd, b0PendingShowAdd);
    KV_BIND(l, b0PendingShowClear, b0PendingShowClear);
    KV_BIND(l, b0PendingShowDropWin, b0PendingShowDropWin);
    KV_BIND(l, b0whrs, b0whrs);
    KV_BIND(l, b0SelClear, b0SelClear);
    KV_BIND(l, b0MovingList, b0MovingList);
    KV_BIND(l, b0LayersByKey, b0LayersByKey);
    KV_BIND(l, b0WinKind3, b0WinKind3);
    KV_BIND(l, b0ResetTableScroll, kv::layers::resetTableScroll);
    b0SetLayerServices(&l);
}

// Treats one table at a time: read it, change the copy, store it before going on to the next. A
// binding added after its table's set call would change the local copy alone.
void bindCallers()
{
    ShellServices shell = shellServices();
    // The driver hands the source window and the event of the pick.
    KV_BIND(shell, B0MAIN, [](int32_t* window, int32_t* event) { return B0MAIN(window, event); });
    // Just the value 1 of shown counts as open; any other value is reported as 0.
    KV_BIND(shell, b0LayerPanelOpen, [] { return b0LayerTableState()->shown == 1 ? int32_t{1} : int32_t{0}; });
    KV_BIND(shell, b0LayerToolbar, [] { b0LayerToolbar(); });
    KV_BIND(shell, b0LayerTableToolbar, b0LayerTableToolbar);
    KV_BIND(shell, cwSetCurrentSheet, cwSetLayerTableTarget);
    setShellServices(&shell);

    InputServices input = aqInputServices();
    // The slot passes a third argument, which B0LPNT does not take, so it is dropped here.
    KV_BIND(input, B0LPNT, [](int32_t* source, int32_t* code, double*) { return B0LPNT(source, code); });
    // The state is returned by value; a lookup that writes nothing gives 0.
    KV_BIND(input, b0DispState, [](int32_t window, int32_t key) {
        int32_t state = 0;
        b0ElemStateInWin(window, key, &state);
        return state;
    });
    aqSetInputServices(&input);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, blankLayerTable, [](int32_t) { kv::layers::blankTableFields(); });
    KV_BIND(figures, setLayerTarget, b0SetTargetMode);
    kv::db::setFigureServices(&figures);

    ViewServices view = awViewServices();
    KV_BIND(view, sheetSetCurrent, cwSetLayerTableTarget);
    KV_BIND(view, sheetFunctionLabel, [](int32_t) { cwShowSheetFunc(); });
    KV_BIND(view, refreshLayerDisplay, b0RedrawDeferred);
    // The current group's coordinate system comes first and the work frame is the fallback. With 0
    // from the group and 12 from the work frame, 12 becomes both the current system and the read
    // frame; with 0 from both, neither is touched.
    KV_BIND(view, showCurrentCs, [] {
        int32_t cs = b0CurGroupCoordSys(0);
        if (cs == 0) a7GetWorkFrame(&cs);
        if (cs == 0) return;
        int32_t previous = 0;
        a7SwapCoordSystem(cs, &previous);
        a7SetReadFrame(cs, 0);
    });
    // Turns the out parameter into a result, 0 if nothing is written.
    KV_BIND(view, awGetScopeAll, [] {
        int32_t mode = 0;
        cwTargetModeBase(&mode);
        return mode;
    });
    KV_BIND(view, dropLayerTarget, cwDropLayerTableTarget);
    awSetViewServices(&view);

    EditServices edit = b0EditServices();
    KV_BIND(edit, b0ShowInWindow, b0ShowInWindow);
    // The single cell goes on as a list of one, through the address of the parameter, which is
    // valid just during the call.
    KV_BIND(edit, b0SetCellDispMode, [](int32_t window, int32_t cell, int32_t, int32_t mode) {
        return b0SetCellStates(window, &cell, 1, mode);
    });
    b0SetEditServices(&edit);
}

}  // namespace

// The layer table's own entries are stored before the callers' tables get the entries that lead
// into it.
void bindLayerTable()
{
    bindOwnTable();
    bindCallers();
}

}  // namespace klvstart
