// The start of the edit commands: what kvedit provides to other subsystems'
// tables.
#include "attributes/api.h"
#include "edit/outlines.h"
#include "edit/api.h"
#include "edit/start.h"

#include <algorithm>
#include <string>

#include "db/services.h"
#include "db/sharedmembers.h"
#include "view/winaccess.h"
#include "view/keyset.h"
#include "layers/model.h"
#include "layers/deletes.h"
#include "edit/badnumbers.h"
#include "edit/behaviour.h"
#include "edit/redraw.h"
#include "edit/cells.h"
#include "hlwaz/status.h"
#include "hlwa4/relation.h"
#include "hlwa4/record.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewgeom.h"
#include "layers/sheetview.h"
#include "layers/sheet.h"
#include "edit/windows.h"
#include "edit/outline.h"
#include "edit/notice.h"
#include "edit/attrs.h"
#include "edit/create.h"
#include "edit/editcmd.h"
#include "edit/editdialog.h"
#include "edit/editinput.h"
#include "edit/figchange.h"
#include "edit/refmaint.h"
#include "edit/selection.h"
#include "edit/seltable.h"
#include "edit/services.h"
#include "hlwaz/latebound.h"
#include "input/guides.h"
#include "input/services.h"
#include "layers/services.h"
#include "layers/table.h"
#include "shell/inputbox.h"
#include "shell/services.h"
#include "view/removal.h"
#include "shell/toolrows.h"
#include "view/overlap.h"
#include "view/redraw.h"
#include "view/elembox.h"
#include "view/dispoverlay.h"
#include <map>
#include <vector>

namespace kv::edit {

namespace {

// A resized sub-view's view record was changed in place: every window
// showing it redraws it.
void changeNotice(int32_t n)
{
    if (!kv::view::exists(n)) return;
    int32_t record = kv::view::table().viewRecord[n - 1];
    if (record <= 0) return;
    const int32_t saved = azerr;
    b0ceModified(&record, 1);
    azerr = saved;
}

// The figure change, and the automatic selection of attachments on or off
// (placed by the pick's window).
int32_t editTool(int32_t sub, int32_t* event, int32_t* pick, int32_t, void**, const int32_t*)
{
    switch (sub) {
    case 140: return figureChangeTool(pick, event);
    case 150: return c7NonFiniteTool();
    case 229: {
        int32_t source = pick ? *pick : 0;
        const int32_t r = b0AuxSelWindow(&source, event);
        if (pick) *pick = source;
        return r;
    }
    default: return 0;
    }
}

}  // namespace

namespace {

// The edit inputs move an outline by id alone; a move the overlay cannot
// shift exactly is rebuilt from the stream the outline was added with.
std::map<int32_t, std::vector<double>>& outlines()
{
    static std::map<int32_t, std::vector<double>> kept;
    return kept;
}

}  // namespace

void start()
{
    // What the shell and the layers below take of the edit commands: the
    // redraw switch, the selection list and its pick loop, the layer names
    // and the delete notice.
    EditApi api = kv::edit::api();
    KV_BIND(api, b0SetRedrawSuspend, b0SetRedrawSuspend);
    KV_BIND(api, b0RedrawDeferred, b0RedrawDeferred);
    KV_BIND(api, b0LayerCellsRefresh, b0LayerCellsRefresh);
    KV_BIND(api, b0SelClear, b0SelClear);
    KV_BIND(api, b0SelRemove, b0SelRemove);
    KV_BIND(api, b0SelAddKeys, b0SelAddKeys);
    KV_BIND(api, b0PickLoop, b0PickLoop);
    KV_BIND(api, b0LayerNameOf, b0LayerNameOf);
    KV_BIND(api, b0ceDeleted, b0ceDeleted);
    kv::lateTable<EditApi>().install(&api);

    // The change notices, the redraw switch and the remembered layer
    // display in the shell's table.
    ShellServices notices = shellServices();
    KV_BIND(notices, b0SetPendingName, b0SetPendingName);
    KV_BIND(notices, b0RedrawSuspended, b0RedrawSuspended);
    KV_BIND(notices, b0SetTempAttrs, b0SetTempAttrs);
    setShellServices(&notices);

    FigureServices created = kv::db::figureServices();
    KV_BIND(created, redrawDeferred, b0RedrawDeferred);
    KV_BIND(created, pendingShowClear, b0PendingShowClear);
    KV_BIND(created, elementCreated, [](int32_t element) {
        b0ceCreated(&element, 1);
        b0LayerCellsRefresh();
    });
    KV_BIND(created, attributeValue, arGetAttrValue);
    kv::db::setFigureServices(&created);

    ViewServices redraw = awViewServices();
    KV_BIND(redraw, changeNotice, changeNotice);
    KV_BIND(redraw, setRedrawSuspend, [](int32_t value) {
        const int32_t previous = b0RedrawSuspended();
        b0SetRedrawSuspend(value);
        return previous;
    });
    KV_BIND(redraw, B0SKHJ, [](int32_t n) { B0SKHJ(n); });
    awSetViewServices(&redraw);

    LayerServices cells = b0LayerServices();
    KV_BIND(cells, b0GetRedrawSuspend, b0RedrawSuspended);
    KV_BIND(cells, b0ceCreated, b0ceCreated);
    // The layers hand the entry that files the figure, and the entry takes
    // the links: who shows an attribute value is found from them through
    // the entry's own figure (the cell has none).
    KV_BIND(cells, b0lkzx, b0lkzx);
    KV_BIND(cells, b0RecordAttrs, [](int32_t record, int32_t* buffer, int32_t max, int32_t* words) {
        b0RecordAttrs(record, buffer, max, words);
        return int32_t{0};
    });
    // The layers' moves send their notices through the edit commands, which
    // re-file and redraw (their deletes through the edit commands' table).
    KV_BIND(cells, b0ceRelinkD, b0ceRelinkD);
    KV_BIND(cells, b0ceRelinkS, b0ceRelinkS);
    KV_BIND(cells, b0SwapDeleteHookSwitch, b0SwapDeleteHookSwitch);
    KV_BIND(cells, arGetAttrValueAt, arGetAttrValueAt);
    // A cell is shown in one window by registering its figures under the
    // cell's entry of the window's element index, which the layers enter
    // before they ask; the entry's sub-index is where the figures go.
    KV_BIND(cells, b0hgu2, [](int32_t window, int32_t cell) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(window, cell, entry, &found);
        if (found != 1) return int32_t{1};
        return b0hgu2(&window, 1, entry, 1);
    });
    b0SetLayerServices(&cells);

    // The saved selection and the edit buffer for the shell; the edit,
    // delete and keyword commands (303, 305, 203) and the element creation
    // (301, 302, 304, 306-308).
    ShellServices s = shellServices();
    KV_BIND(s, b0ClearSavedSelection, b0ClearSavedSelection);
    KV_BIND(s, b0SelectionInit, [] { b0SelectionInit(); });
    KV_BIND(s, b0SelectionFree, b0SelectionFree);
    KV_BIND(s, b0FreeEditBuffer, b0FreeEditBuffer);
    KV_BIND(s, B0EDIT, [](int32_t mode, int32_t subMode, int32_t* window, int32_t* event, int32_t*) {
        return B0EDIT(mode, subMode, window, event);
    });
    KV_BIND(s, b0del, b0del);
    KV_BIND(s, B0SUB, B0SUB);
    KV_BIND(s, B0PCRE, B0PCRE);
    setShellServices(&s);

    FigureServices f = kv::db::figureServices();
    KV_BIND(f, clearSavedSelection, b0ClearSavedSelection);
    // The outline standing for an overflowing selection goes with it.
    KV_BIND(f, clearTemporarySelection, b0SelClearTemporary);
    kv::db::setFigureServices(&f);

    InputServices in = aqInputServices();
    KV_BIND(in, b0DropMoving, b0DropMoving);
    aqSetInputServices(&in);

    // What the layers and sheets take of the edit commands: the attribute
    // items, the cells and their windows, and the selection the layer
    // manager picks figures into.
    LayerServices l = b0LayerServices();
    KV_BIND(l, b0ceModified, b0ceModified);
    KV_BIND(l, b0CellElements, b0CellElements);
    KV_BIND(l, b0EntryGroup, b0EntryGroup);
    KV_BIND(l, b0ListModelCells, b0ListModelCells);
    KV_BIND(l, b0GetNewWinScope, b0GetNewWinScope);
    KV_BIND(l, b0SelInBox, [](int32_t window, const double* points, int32_t* out, int32_t capacity) {
        int32_t count = 0;
        b0SelInBox(window, points, out, capacity, &count);
        return count;
    });
    KV_BIND(l, b0SelAddNums, b0SelAddNums);
    KV_BIND(l, b0SelRemoveNum, b0SelRemoveNum);
    KV_BIND(l, b0PickHighlightClear, b0PickHighlightClear);
    KV_BIND(l, b0PickInBox, b0PickInBox);
    KV_BIND(l, b0bget, b0bget);
    // The layer table's remembered display states, selection, moving list
    // and window kinds.
    KV_BIND(l, b0PendingShowAdd, b0PendingShowAdd);
    KV_BIND(l, b0PendingShowClear, b0PendingShowClear);
    KV_BIND(l, b0PendingShowDropWin, b0PendingShowDropWin);
    KV_BIND(l, b0whrs, b0whrs);
    KV_BIND(l, b0MovingList, b0MovingList);
    KV_BIND(l, b0LayersByKey, b0LayersByKey);
    KV_BIND(l, b0WinKind3, b0WinKind3);
    b0SetLayerServices(&l);

    // The attribute value of a view's record, read from its attribute set,
    // never made here.
    ViewServices view = awViewServices();
    KV_BIND(view, arGetAttrValue, [](int32_t record, int32_t item, void* value, int32_t capacity, int32_t* length) {
        *length = 0;
        int32_t set = 0;
        const int32_t saved = azerr;
        int32_t ids[20], got = 0, cursor = 0;
        m_a4sf(record, 6, ids, 20, &got, &cursor);
        for (int32_t i = 0; i < std::clamp(got, 0, 20) && set == 0; ++i)
            if (m_a4vc(ids[i]) && m_a4gcc(ids[i]) == 10 && m_a4gci1(ids[i]) == 3) set = ids[i];
        azerr = saved;
        if (set == 0) return int32_t{1};
        return arGetAttrValue(set, item, 1, value, capacity, length);
    });
    // The layer display's deferred redraw.
    KV_BIND(view, refreshLayerDisplay, b0RedrawDeferred);
    // The window's cells the view core registers.
    KV_BIND(view, registerCells, b0hgu2);
    awSetViewServices(&view);

    for (const int32_t sub : {140, 150, 229}) kv::shell::registerTool(sub, editTool);
}

int32_t figureChangeTool(int32_t* pick, int32_t* event)
{
    int32_t source = pick ? *pick : 0, code = event ? *event : 0;
    const int32_t r = c7FigChange(&source, &code);
    if (pick) *pick = source;
    if (event) *event = code;
    return r;
}

}  // namespace kv::edit

int32_t b0OutlineAdd(const double* stream, int32_t words, int32_t* id)
{
    const int32_t st = aoOverlayAdd(stream, words, id);
    if (st == 0 && *id != 0 && stream && words > 0) kv::edit::outlines()[*id].assign(stream, stream + words);
    return st;
}

void b0OutlineErase(int32_t id)
{
    kv::edit::outlines().erase(id);
    aoOverlayErase(id);
}

void b0OutlineMoveAnew(int32_t id, const double* vector)
{
    const auto it = kv::edit::outlines().find(id);
    if (it == kv::edit::outlines().end() || it->second.empty()) return;
    aordp2(it->second.data(), static_cast<int32_t>(it->second.size()), id, vector);
}

void b0OutlineFree(int32_t id)
{
    kv::edit::outlines().erase(id);
    aoimgc(id);
}
