// Redraw suspension and the remembered layer display.
//
// Invariants
//  - The redraw switch is 0 or 1; -1 and 0 both lift it, only 0 catches up.
//  - PendingLayerShow holds each cell at most once, at most 1000 entries,
//    each with a state from 0 to 100.
//  - The layer-class override names at most 42 bytes.
#include "edit/edithooks.h"
#include "edit/redraw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/modelinit.h"
#include "edit/services.h"
#include "editstate.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/nameoverride.h"
#include "layers/services.h"
#include "shell/hooks.h"
#include "view/table.h"

// Holds back redraws of the layer table while a switch is set, and remembers layer states so that
// a window can be switched back to them. b0lsbx finds the cells whose state differs from the
// wanted one, records them in PendingLayerShow and then changes them. b0PendingShowApply exchanges
// recorded and present states, so repeated calls go back and forth. The redraw functions return at
// once while the switch is set, and setting it to 0 redraws the table.
PendingLayerShowList PendingLayerShow{};

namespace kv::edit {
// Created on first use, so code that runs during static initialisation elsewhere can already call
// it.
EditState& state()
{
    static EditState s;
    return s;
}
int32_t deferredRedrawsForTest() { return state().deferredRedraws; }
}  // namespace kv::edit

namespace {

using kv::edit::state;


bool suspended() { return state().redrawSuspend != 0; }

// The table's scroll bar of a field: range, page, position.
void setScrollBar(int32_t field, int32_t items, int32_t visible, int32_t first)
{
    const LayerTableState* t = b0LayerTableState();
    // Rows and columns count from 1 but the bar's position from 0, so a first row of 1 becomes 0.
    const int32_t record[3] = {b0TableScrollRange(items, visible), visible, std::max(0, first - 1)};
    bxSetScrollBar(t->window, 2, field, record);
}

// Compares the cell alone, not the window: a cell recorded for window 1 is not recorded again for
// window 2.
bool remembered(int32_t cell)
{
    for (int32_t i = 0; i < PendingLayerShow.count; ++i)
        if (PendingLayerShow.entries[i][1] == cell) return true;
    return false;
}

int32_t stateIn(int32_t window, int32_t cell) { return b0LayerServices().b0LayerStateOfFig(window, cell); }

}  // namespace

extern "C" {

void b0SetRedrawSuspend(int32_t value)
{
    if (value == -1) {
        state().redrawSuspend = 0;
        return;
    }
    if (value == 0) {
        if (!suspended()) return;
        // Has to be cleared before the call below, which returns at once while the switch is set.
        state().redrawSuspend = 0;
        b0RedrawDeferred();
        return;
    }
    // Suspensions do not nest: any other value stores 1, and a single 0 lifts however many were
    // made.
    state().redrawSuspend = 1;
}

int32_t b0GetRedrawSuspend(int32_t* out)
{
    if (out) *out = state().redrawSuspend;
    return state().redrawSuspend;
}

int32_t b0RedrawSuspended(void) { return state().redrawSuspend; }

// Adds room beyond the items once they fill the page: 10 items with 4 visible give 13, with 1
// visible 11. Three items with 4 visible stay at 3.
int32_t b0TableScrollRange(int32_t items, int32_t visible)
{
    if (items < visible) return items;
    return items + visible - 1 + (visible == 1 ? 1 : 0);
}

void b0RedrawDeferred(void)
{
    if (suspended()) return;
    ++state().deferredRedraws;
    const LayerTableState* t = b0LayerTableState();
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (t->shown && b) {
        setScrollBar(2, b->layerCount, t->rows, b->firstRow);
        // Limits the page to rows that exist: first row 5 with 10 rows showing would reach 14, but
        // 12 layers end it at 12.
        const int32_t lastRow = std::min(b->layerCount, b->firstRow + t->rows - 1);
        if (t->window == kv::layers::kTableWindow) {
            setScrollBar(3, b->groupCount, t->columns, b->firstColumn);
            const int32_t lastColumn = std::min(b->groupCount, b->firstColumn + t->columns - 1);
            for (int32_t j = b->firstColumn; j <= lastColumn; ++j) b0DrawGroupHeader(0, j);
            for (int32_t i = b->firstRow; i <= lastRow; ++i) {
                b0DrawLayerHeader(0, i);
                for (int32_t j = b->firstColumn; j <= lastColumn; ++j) b0DrawCell(0, i, j);
            }
        } else {
            // In any other window the table is a single column, that of the current group.
            for (int32_t i = b->firstRow; i <= lastRow; ++i) {
                b0DrawLayerHeader(0, i);
                b0DrawCell(0, i, b->curGroup);
            }
        }
    }
    hook_Disp_CrossLayer_After();
}

void b0LayerCellsRefresh(void)
{
    // A call made while suspended is dropped without a note of it.
    if (suspended()) return;
    ++state().cellRefreshes;
    const LayerTableState* t = b0LayerTableState();
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (t->shown && b)
        b0RedrawTableRange(b->firstRow, b->firstRow + t->rows - 1, b->firstColumn, b->firstColumn + t->columns - 1);
    hook_Disp_CrossLayer_After();
}

int32_t b0lsbx(int32_t window, const int32_t* keep, int32_t count, int32_t wanted)
{
    kv::WorkLevel level("b0lsbx");
    const int32_t kind = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(kind);
    if (!b) return kv::fail(101);
    std::vector<int32_t> cells;
    cells.reserve(static_cast<size_t>(std::max(0, b->layerCount)) * static_cast<size_t>(std::max(0, b->groupCount)));
    for (int32_t i = 1; i <= b->layerCount; ++i) {
        for (int32_t j = 1; j <= b->groupCount; ++j) {
            int32_t cell = 0;
            b0FindCell(kind, b0GetLayerId(kind, i), b0GetGroupId(kind, j), &cell);
            if (cell <= 0) continue;
            if (keep && std::find(keep, keep + std::max(0, count), cell) != keep + std::max(0, count)) continue;
            // A state of -2 leaves the cell out. Positive states fold to 0, so with 0 wanted a
            // cell at 40 is left alone, while with -1 wanted it is collected.
            int32_t s = stateIn(window, cell);
            if (s == -2) continue;
            if (s > 0) s = 0;
            if (s != wanted) cells.push_back(cell);
        }
    }
    // With nothing to change, the remembered list survives as it was.
    if (cells.empty()) return 0;
    b0PendingShowClear();
    const auto n = static_cast<int32_t>(cells.size());
    // Must come before the display call, because it records the states the cells have at that
    // moment. The list was emptied first, as cells already in it would be skipped and keep an
    // older state.
    b0PendingShowAdd(window, cells.data(), n);
    const int32_t r = kv::edit::editDisplayHooks().b0ShowInWindow(window, cells.data(), n, wanted);
    return r == 0 ? 0 : kv::fail(r);
}

void b0PendingShowAdd(int32_t window, const int32_t* cells, int32_t count)
{
    // Once the list is full, the remaining cells are passed over without a status.
    for (int32_t i = 0; i < count && PendingLayerShow.count < kPendingShowCapacity; ++i) {
        if (remembered(cells[i])) continue;
        const int32_t s = stateIn(window, cells[i]);
        if (s < 0 || s > 100) continue;
        auto& e = PendingLayerShow.entries[PendingLayerShow.count++];
        e[0] = window;
        e[1] = cells[i];
        e[2] = s;
    }
}

// With an entry for cell 7 at 60 and the cell now at 20, the window gets 60 and the list then
// holds 20, so the next call reverses it. The present states are read before the first change is
// made. A cell whose present state lies outside 0 to 100 is still set, but drops off the list.
void b0PendingShowApply(void)
{
    std::vector<std::array<int32_t, 3>> present;
    for (int32_t i = 0; i < PendingLayerShow.count; ++i) {
        const auto& e = PendingLayerShow.entries[i];
        const int32_t s = stateIn(e[0], e[1]);
        if (s >= 0 && s <= 100) present.push_back({e[0], e[1], s});
    }
    for (int32_t i = 0; i < PendingLayerShow.count; ++i) {
        const auto& e = PendingLayerShow.entries[i];
        kv::edit::editDisplayHooks().b0ShowInWindow(e[0], &e[1], 1, e[2]);
    }
    b0PendingShowClear();
    b0LayerCellsRefresh();
    // There is at most one new entry per old one, so the refill stays within capacity as long as
    // the refresh adds none.
    for (const auto& p : present) {
        auto& e = PendingLayerShow.entries[PendingLayerShow.count++];
        e[0] = p[0];
        e[1] = p[1];
        e[2] = p[2];
    }
}

void b0PendingShowClear(void) { PendingLayerShow.count = 0; }

void b0PendingShowDropWin(int32_t window)
{
    for (int32_t i = 0; i < PendingLayerShow.count;) {
        if (PendingLayerShow.entries[i][0] == window) {
            // The last entry fills the gap and the index stays put, so the moved entry is tested
            // too. The order of the list is not kept.
            const int32_t last = --PendingLayerShow.count;
            std::memcpy(PendingLayerShow.entries[i], PendingLayerShow.entries[last], sizeof PendingLayerShow.entries[i]);
        } else {
            ++i;
        }
    }
}

int32_t b0WinKind3(int32_t window)
{
    if (window < 1) return 0;
    int32_t kind = 0;
    awGetWinKind(window, &kind);
    if (kind < 1) return 0;
    // Kinds above 3 count as 3, so 5 gives 3.
    return std::min(kind, 3);
}

// Returns the previous value so that a caller can put it back afterwards.
int32_t b0SetDeleteHookSwitch(int32_t value)
{
    const int32_t previous = state().deleteHookSwitch;
    state().deleteHookSwitch = value;
    return previous;
}

int32_t b0SwapDeleteHookSwitch(int32_t value) { return b0SetDeleteHookSwitch(value); }

int32_t b0DeleteHookSwitch(void) { return state().deleteHookSwitch; }

int32_t b0DeleteHookActive(void)
{
    // Needs both the switch and an installed hook; the switch alone gives 0.
    return state().deleteHookSwitch != 0 && b1HookInstalled("Mono_Delete_Before") ? 1 : 0;
}

// The override is the layers' own, so that b0NameClass consults it.
void b0SetPendingName(int32_t flag, const char* name, int32_t length, int32_t klass)
{
    b0SetNameClassOverride(flag, name, length, klass);
}

int32_t b0PendingNameClass(const char* name, int32_t length) { return b0NameClassOverride(name, length); }

}  // extern "C"
