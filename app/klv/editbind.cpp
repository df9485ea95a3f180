// Binds the edit commands: their change notices, redraw switch and
// remembered layer display in the others' tables.
#include "editbind.h"

#include "db/services.h"
#include "edit/attrs.h"
#include "edit/cells.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "edit/windows.h"
#include "layers/deletes.h"
#include "layers/model.h"
#include "layers/services.h"
#include "shape/crossings.h"
#include "shape/services.h"
#include "shell/services.h"
#include "view/keyset.h"
#include "view/services.h"

namespace klvstart {

void bindEdit()
{
    ShellServices s = shellServices();
    KV_BIND(s, b0ceDeleted, b0ceDeleted);
    KV_BIND(s, b0LayerCellsRefresh, b0LayerCellsRefresh);
    KV_BIND(s, b0SetPendingName, b0SetPendingName);
    KV_BIND(s, b0RedrawDeferred, b0RedrawDeferred);
    KV_BIND(s, b0RedrawSuspended, b0RedrawSuspended);
    KV_BIND(s, b0SetRedrawSuspend, b0SetRedrawSuspend);
    KV_BIND(s, b0SetTempAttrs, b0SetTempAttrs);
    setShellServices(&s);

    FigureServices f = kv::db::figureServices();
    KV_BIND(f, redrawDeferred, b0RedrawDeferred);
    KV_BIND(f, pendingShowClear, b0PendingShowClear);
    KV_BIND(f, elementCreated, [](int32_t element) {
        b0ceCreated(&element, 1);
        b0LayerCellsRefresh();
    });
    KV_BIND(f, attributeValue, arGetAttrValue);
    kv::db::setFigureServices(&f);

    ViewServices v = awViewServices();
    KV_BIND(v, setRedrawSuspend, [](int32_t value) {
        const int32_t previous = b0RedrawSuspended();
        b0SetRedrawSuspend(value);
        return previous;
    });
    KV_BIND(v, B0SKHJ, [](int32_t n) { B0SKHJ(n); });
    awSetViewServices(&v);

    LayerServices l = b0LayerServices();
    KV_BIND(l, b0GetRedrawSuspend, b0RedrawSuspended);
    KV_BIND(l, b0RedrawDeferred, b0RedrawDeferred);
    KV_BIND(l, b0LayerCellsRefresh, b0LayerCellsRefresh);
    KV_BIND(l, b0ceCreated, b0ceCreated);
    // The layers hand the entry that files the figure; its cell takes the
    // links.
    KV_BIND(l, b0lkzx,
            [](int32_t mode, int32_t entry, int32_t figure) { return b0lkzx(mode, b0EntryCell(entry), figure); });
    KV_BIND(l, b0RecordAttrs, [](int32_t record, int32_t* buffer, int32_t max, int32_t* words) {
        b0RecordAttrs(record, buffer, max, words);
        return int32_t{0};
    });
    // The layers' deletes and moves send their notices through the edit
    // commands, which delete, re-file and redraw.
    KV_BIND(l, b0ceDeleted, b0ceDeleted);
    KV_BIND(l, b0ceRelinkD, b0ceRelinkD);
    KV_BIND(l, b0ceRelinkS, b0ceRelinkS);
    KV_BIND(l, b0SwapDeleteHookSwitch, b0SwapDeleteHookSwitch);
    KV_BIND(l, arGetAttrValueAt, arGetAttrValueAt);
    // A cell is shown in one window by registering its figures under the
    // cell's entry of the window's element index, which the layers enter
    // before they ask; the entry's sub-index is where the figures go.
    KV_BIND(l, b0hgu2, [](int32_t window, int32_t cell) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(window, cell, entry, &found);
        if (found != 1) return int32_t{1};
        return b0hgu2(&window, 1, entry, 1);
    });
    b0SetLayerServices(&l);

    EditServices e = b0EditServices();
    // The sheet views forget deleted figures (the mode is the sheet
    // clean-up's own and not needed here).
    KV_BIND(e, cwsprm, [](const int32_t* figures, int32_t count, int32_t) { cwsprmDropKer(figures, count); });
    b0SetEditServices(&e);

    // The curve edits' crossing search reaches the crossing computation
    // through its table, where tests put a recording double.
    ShapeServices shape = b0ShapeServices();
    KV_BIND(shape, b0gcrs, b0gcrs);
    b0SetShapeServices(&shape);
}

}  // namespace klvstart
