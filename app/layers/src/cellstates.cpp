// Display states of layer-group cells in view windows: a cell's entry in a
// window's element index carries the display bits 1, 2, 4 and the mark 8;
// setting states on lists of cells, the table's click cycle, and the
// table's target mode.
//
// Invariants
//  - Bit 0x20 of an entry and every bit above the low 16 survive a change.
//  - Comment and sheet-system layers never carry bit 1.
//  - A run of display changes is one undo step "レイヤー表示変更"; a failure
//    inside aborts the open step and leaves earlier steps alone.
//  - A window put into deferred drawing here is taken out of it on every
//    path.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/sheetsettings.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "output/api.h"
#include "internaltable.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/projection.h"
#include "view/register.h"
#include "view/table.h"
#include "window/modal.h"

using namespace kv::layers;

namespace {

constexpr const char* kCaption = "レイヤー表示変更";
// Entries hold the depth as a float's bit pattern inside an int32 word, so new entries take it
// through depthWord; a plain conversion of 0.65 to an integer would store 0.
constexpr float kNewDepth = 0.65f;
// The three display bits together. An existing entry with none of them set is already hidden, so
// setOne leaves it alone on a plain hide.
constexpr int32_t kHidingMask = 7;

int32_t depthWord()
{
    int32_t w = 0;
    std::memcpy(&w, &kNewDepth, 4);
    return w;
}

// Classes 3 and 4 are the ones that may not carry bit 1; callers use the answer to turn 7 into 6
// before an entry is written.
bool plainLayerClass(int32_t cell)
{
    const int32_t k = b0LayerClass(3, cell);
    return k != 3 && k != 4;
}

// The low 16 bits replaced by the new display bits, bit 0x20 kept.
int32_t withFlags(int32_t old, int32_t flags) { return (old & ~0xFFFF) | (old & 0x20) | (flags & 0xFFDF); }

// Every existing cell of every layer and group of the current kind.
std::vector<int32_t> allCells()
{
    std::vector<int32_t> cells;
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    // A kind without a block gives an empty list, which b0SetCellStates then runs through without
    // touching an entry.
    if (!b) return cells;
    for (int32_t i = 1; i <= b->layerCount; ++i) {
        const int32_t layer = b0GetLayerId(k, i);
        if (layer == 0) continue;
        for (int32_t j = 1; j <= b->groupCount; ++j) {
            int32_t cell = 0;
            b0FindCell(k, layer, b0GetGroupId(k, j), &cell);
            if (cell > 0) cells.push_back(cell);
        }
    }
    return cells;
}

// One run of changes in one window: its draw mode, undo step and outcome.
class WindowRun {
public:
    // A draw mode of 0 counts as idle, and an idle window is put into mode 3 for the run. A window
    // already in another mode keeps it unless deferAlways is set. There is no destructor, so each
    // path after construction must reach finish, or the mode and the undo step stay open.
    WindowRun(int32_t window, bool deferAlways) : window_(window)
    {
        int32_t mode = 0;
        awGetDrawMode(window, &mode);
        idle_ = mode == 0;
        deferred_ = deferAlways || idle_;
        if (deferred_) awSetDrawMode(window, 3);
    }
    void openStep()
    {
        // Cells of one run each ask for the step, but only the first request opens it, so one undo
        // covers them all.
        if (stepOpen_) return;
        undo_begin(kCaption);
        stepOpen_ = true;
    }
    // Registers an entry (5 words); false with the status set on failure.
    bool registerEntry(int32_t* entry)
    {
        if (alect3(window_, entry, 1) == 0) return true;
        // The sum ends in 2 for any azerr, for example 5 gives 5002, so it can be neither 0
        // (success) nor 9999 (interrupted).
        status_ = azerr * 1000 + 2;
        return false;
    }
    // Registers a cell's figures in the windows that show its database.
    bool registerFigures(int32_t cell)
    {
        const int32_t r = services().b0hgu2(window_, cell);
        if (r == 0) return true;
        // 9999 is passed on unchanged because inEveryWindow stops on that value alone; other
        // failures shrink to 1 and the remaining windows still get their turn.
        status_ = r == 9999 ? 9999 : 1;
        return false;
    }
    void fail(int32_t status) { status_ = status; }
    // Closes the run. dropMode sends -1 without looking at deferred_, so it belongs with a run
    // built with deferAlways, as both callers that use it do. Without dropMode, an idle window
    // goes back to 0 if something changed and gets -1 otherwise.
    int32_t finish(bool dropMode)
    {
        if (status_ != 0) {
            if (deferred_) awSetDrawMode(window_, idle_ ? 0 : -1);
            if (stepOpen_) undo_abort();
            return kv::fail(status_);
        }
        if (dropMode) {
            awSetDrawMode(window_, -1);
            if (changed) awRedrawWin(window_);
        } else if (deferred_) {
            awSetDrawMode(window_, idle_ && changed ? 0 : -1);
        }
        // repaint stands for changes that did not count as changed, such as clearing bit 1 or 4
        // from an entry whose bit 2 was already off.
        if (repaint) awAddDamageBoxes(window_, 0, nullptr, -1);
        if (stepOpen_) undo_end_merge();
        return 0;
    }
    bool changed = false;
    bool repaint = false;

private:
    int32_t window_;
    bool idle_ = false;
    bool deferred_ = false;
    bool stepOpen_ = false;
    int32_t status_ = 0;
};

// One cell of b0SetCellStates; false stops the run.
bool setOne(WindowRun& run, int32_t window, int32_t cell, int32_t state, int32_t flags)
{
    // The five words of an entry are the cell, the constant 4, the flag bits, the depth bits and
    // 0. A lookup that finds nothing leaves found at 0, and the new entry is built from scratch.
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(window, cell, rec, &found);
    const bool plain = plainLayerClass(cell);
    // State -10 yields flags 5, which lack bit 2, so it has to be named here or it would fall
    // through to the hiding branch.
    const bool showing = (flags & 2) != 0 || state == -10;
    // 99 sets bit 8 and 98 clears it, leaving the display bits as they were. An existing entry is
    // changed without opening an undo step; only a new entry opens one.
    if (state == 98 || state == 99) {
        if (found) {
            rec[2] = state == 99 ? rec[2] | 8 : rec[2] & ~8;
            return run.registerEntry(rec);
        }
        run.openStep();
        int32_t entry[5] = {cell, 4, state == 99 ? 8 : 0, depthWord(), 0};
        return run.registerEntry(entry) && run.registerFigures(cell);
    }
    if (showing) {
        run.openStep();
        if (found) {
            const bool wasHidden = (rec[2] & 2) == 0;
            rec[2] = withFlags(rec[2], flags);
            if (!plain) rec[2] &= ~1;
            if (wasHidden) run.changed = true;
            return run.registerEntry(rec);
        }
        // A new entry for a class 3 or 4 cell becomes 6 as soon as the flags hold bit 1 or 4: both
        // 7 and 5 turn into 6, while 2 passes unchanged.
        const int32_t f = !plain && (flags & 5) != 0 ? 6 : flags;
        int32_t entry[5] = {cell, 4, f, depthWord(), 0};
        run.changed = true;
        return run.registerEntry(entry) && run.registerFigures(cell);
    }
    // State -2 also takes the cell's lists out of the window. aodell gets the entry with its old
    // bits, so it must run before they are cleared. Clearing drops the mark too: low bits 0x2F
    // become 0x20.
    if (state == -2) {
        if (!found) return true;
        run.openStep();
        aodell(window, rec, 1, 3);
        rec[2] = withFlags(rec[2], 0);
        run.changed = true;
        if (alectx(window, rec, 5) == 0) return true;
        run.fail(azerr * 1000 + 2);
        return false;
    }
    if (found) {
        if ((rec[2] & kHidingMask) == 0) return true;
        run.openStep();
        const bool wasShown = (rec[2] & 2) != 0;
        rec[2] = withFlags(rec[2], flags);
        if (wasShown && state != -1) run.changed = true;
        else run.repaint = true;
        return run.registerEntry(rec);
    }
    // A cell without an entry is not displayed, so hiding it needs no work; only state 3 creates
    // an entry, holding just the mark.
    if (state != 3) return true;
    run.openStep();
    int32_t entry[5] = {cell, 4, 8, depthWord(), 0};
    return run.registerEntry(entry) && run.registerFigures(cell);
}

// Runs show(window) in every window a change of cells goes to: those that
// can show the first cell (without a list, every window of the drawing and
// kind with the sheet windows), but the partner master and sheet sub-views,
// under the wait cursor. 9999 (interrupted) stops at once; another non-zero result
// is kept as the result.
template <class Show>
int32_t inEveryWindow(const int32_t* firstCell, Show show)
{
    // The shape found on entry is put back on both ways out, so an early return added here must
    // restore it too.
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    if (cursor != 1) mySetCursorShape(1);
    int32_t result = 0;
    int32_t list[100], n = 0, next = 0;
    do {
        if (firstCell) b0CellWindows(*firstCell, list, 100, &n, &next);
        else awEnumWins(8, list, 100, &n, &next);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            const int32_t w = list[i];
            if ((partnerMaster != 0 && w == partnerMaster) || awSubViewState(w) != 0) continue;
            const int32_t r = show(w);
            if (r == 9999) {
                mySetCursorShape(cursor);
                return r;
            }
            // A failure in one window does not stop the others; if several fail, the last non-zero
            // result is the one returned.
            if (r != 0) result = r;
        }
    } while (next != 0 && n > 0);
    mySetCursorShape(cursor);
    return result;
}

}  // namespace

extern "C" {

// States outside 0 to 7, apart from -10, give 0. That covers -1, -2, 98 and 99, which setOne tells
// apart by the state itself.
int32_t b0StateFlags(int32_t state)
{
    if (state == -10) return 5;
    return state >= 0 && state < 8 ? kStateFlags[static_cast<size_t>(state)] : 0;
}

int32_t b0LayerStateOfFig(int32_t window, int32_t cell)
{
    // -2 is answered before the window is looked at, when the cell has no relation-4 record; -1
    // means this window has no entry for it.
    if (firstRelated(cell, 4) == 0) return -2;
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(window, cell, rec, &found);
    return found ? stateOfFlags(rec[2]) : -1;
}

int32_t b0ElemStateInWin(int32_t window, int32_t element, int32_t* state)
{
    *state = 0;
    // A zero window or element answers state 0, not -1, and the return value is 0 in either case.
    if (window == 0 || element == 0) return 0;
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(window, element, rec, &found);
    *state = found ? stateOfFlags(rec[2]) : -1;
    return 0;
}

int32_t b0SetCellStates(int32_t window, const int32_t* cells, int32_t count, int32_t state)
{
    std::vector<int32_t> list;
    // A count of 0 means every cell of the current kind. A negative count, or a null list with a
    // positive count, leaves the list empty.
    if (count == 0) list = allCells();
    else if (count > 0 && cells) list.assign(cells, cells + count);
    const int32_t flags = b0StateFlags(state);
    WindowRun run(window, state == -2);
    const auto n = static_cast<int32_t>(list.size());
    const bool progress = n > 2;
    if (progress) b1ProgressBegin("レイヤーの表示を変更しています...", -1, 1, n, 0);
    int32_t step = 0;
    for (int32_t cell : list) {
        if (cell <= 0) continue;
        // Breaking out, not returning, lets finish abort the step and restore the draw mode.
        if (!setOne(run, window, cell, state, flags)) break;
        if (progress) b1ProgressStep(++step);
    }
    const int32_t r = run.finish(state == -2);
    if (progress) b1ProgressEnd();
    return r;
}

int32_t b0ShowInWindow(int32_t window, const int32_t* cells, int32_t count, int32_t state)
{
    if (window <= 0 && count <= 0) return kv::fail(1);
    if (window > 0) {
        bool everywhere = false;
        if (services().b0WinKind3(window) == 3 && awSubViewState(window) == 0) {
            if (partnerMaster != 0 && window == partnerMaster) {
                // The partner master follows its partner: it shows or hides, never marks.
                if (state >= 99) return kv::fail(1);
                // States from 0 up collapse to two: 0 and 3 become 0, while 1 or 5 becomes 2.
                // Negative states such as -2 pass through as they are.
                if (state >= 0) state = state == 0 || state == 3 ? 0 : 2;
            } else {
                everywhere = LayerTargetMode == 1;
            }
        }
        if (!everywhere) return b0SetCellStates(window, cells, count, state);
    }
    // The first cell alone decides which windows are visited, so the cells of one call should
    // belong to the same windows.
    const int32_t* first = count > 0 ? cells : nullptr;
    const int32_t result = inEveryWindow(first, [&](int32_t w) { return b0SetCellStates(w, cells, count, state); });
    return result == 0 || result == 9999 ? result : kv::fail(result);
}

int32_t b0PartLayersShow(int32_t window, const int32_t* records, int32_t count, int32_t mode)
{
    // Unlike b0SetCellStates, a count of 0 here means nothing to do, not every cell. No undo step
    // is opened by this function.
    if (count < 0 || (count > 0 && !records)) return kv::fail(1);
    if (count == 0) return 0;
    auto enter = [&](int32_t w) {
        WindowRun run(w, true);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t record = records[i];
            if (record <= 0) continue;
            const int32_t flags = mode == 0 ? 0 : plainLayerClass(record) ? b0StateFlags(2) : 6;
            int32_t rec[5] = {}, found = 0;
            aoIdxLookup(w, record, rec, &found);
            if (!found) {
                int32_t entry[5] = {record, 4, flags, depthWord(), 0};
                // A hidden record still gets an entry, with flags 0, but its figures are
                // registered only when it is to be shown.
                if (!run.registerEntry(entry)) break;
                if (flags == 0) continue;
                run.changed = true;
                if (!run.registerFigures(record)) break;
                continue;
            }
            const bool shown = (rec[2] & 2) != 0;
            // Only bit 2 is compared, so an entry at 7 asked to show with 6 stays at 7.
            if (shown == (flags != 0)) continue;
            // Leaving the display takes the record's lists out of the window.
            if (shown) aodell(w, rec, 1, 3);
            rec[2] = withFlags(rec[2], flags);
            run.changed = true;
            if (!run.registerEntry(rec) || (flags != 0 && !run.registerFigures(record))) break;
        }
        return run.finish(true);
    };
    if (window > 0) return enter(window);
    const int32_t result = inEveryWindow(nullptr, enter);
    return result == 0 || result == 9999 ? result : kv::fail(result);
}

int32_t b0CellToggleInWin(int32_t window, int32_t cell, int32_t, int32_t* state)
{
    WindowRun run(window, false);
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(window, cell, rec, &found);
    const bool plain = plainLayerClass(cell);
    run.openStep();
    bool ok = true;
    int32_t flags = 0;
    if (found) {
        flags = cycleFlags(rec[2] & 0xF);
        // Keeps the mark while forcing the display bits to 6: 7 becomes 6, and 15 becomes 14.
        if (!plain && (flags & 5) != 0) flags = 6 | (flags & 8);
        if (((rec[2] ^ flags) & 2) != 0) run.changed = true;
        rec[2] = withFlags(rec[2], flags);
        ok = run.registerEntry(rec);
    } else {
        flags = plain ? 7 : 6;
        int32_t entry[5] = {cell, 4, flags, depthWord(), 0};
        run.changed = true;
        ok = run.registerEntry(entry) && run.registerFigures(cell);
    }
    if (state) *state = ok ? stateOfFlags(flags) : -1;
    return run.finish(false);
}

int32_t b0CellToggle(int32_t window, int32_t cell, int32_t direction, int32_t* state)
{
    if (cell <= 0) return kv::fail(1);
    const bool everywhere =
        window == 0 || (services().b0WinKind3(window) == 3 && awSubViewState(window) == 0 && LayerTargetMode == 1);
    if (!everywhere) {
        const int32_t winKind = services().b0WinKind3(window);
        // A single window accepts only cells whose owner kind matches its own; the run over all
        // windows relies on b0CellWindows for the choice.
        if (winKind != b0ElemOwnerInfo(cell)) return kv::fail(1);
        return b0CellToggleInWin(window, cell, direction, state);
    }
    // Each window steps on from its own entry, so windows that differed before may still differ;
    // state ends up with the answer of the last window visited.
    return inEveryWindow(&cell, [&](int32_t w) { return b0CellToggleInWin(w, cell, direction, state); });
}

void b0SetTargetMode(int32_t mode)
{
    const int32_t base = mode & 1;
    // Only the low bit of the request counts, and a current mode of 2 or more keeps its offset:
    // from 3, a request for 0 gives 2.
    const int32_t next = LayerTargetMode >= 2 ? base + 2 : base;
    // The windows are worked on only when the mode changes to an odd value and the table has a
    // target; switching to an even one just stores the mode.
    if ((next == 1 || next == 3) && next != LayerTargetMode && LayerTableTarget != 0) {
        std::vector<int32_t> windows;
        int32_t source = LayerTableTarget;
        int32_t list[100], n = 0, cursor = 0;
        if (CurDocKind == kKindModel) {
            awEnumWins8(list, 100, &n, &cursor);
            windows.assign(list, list + std::clamp(n, 0, 100));
        } else {
            do {
                awEnumWins(4, list, 100, &n, &cursor);
                for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
                    int32_t kind = 0;
                    awGetWinKind(list[i], &kind);
                    if (kind > 2) windows.push_back(list[i]);
                }
            } while (cursor != 0 && n > 0);
            // Outside the model kind the first window collected replaces the table's target as the
            // source.
            if (!windows.empty()) source = windows.front();
        }
        if (windows.size() >= 2) {
            int32_t shape = 0;
            myGetCursorShape(&shape);
            mySetCursorShape(1);
            awSetDrawModeCur(3);
            services().b0whrs(source, windows.data(), static_cast<int32_t>(windows.size()));
            for (int32_t w : windows)
                if (w != LayerTableTarget) kv::output::api().awGridRedraw(w);
            // Pairs with the 3 set before b0whrs; a return placed between them would leave the
            // drawing mode and the wait cursor in place.
            awSetDrawModeCur(-1);
            mySetCursorShape(shape);
            awRedrawAllA();
        }
    }
    LayerTargetMode = next;
    cwShowSheetFunc();
    if (next < 2) tableSwitchText(next);
}

void b0SetLayerTarget(int32_t mode) { b0SetTargetMode(mode); }

}  // extern "C"
