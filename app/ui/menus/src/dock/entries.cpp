// The toolkit's entry points of the dock operations: a side is read from the
// open sub-windows (positions, definitions, natural sizes), the bar length
// and edges from the window layer, and changed definitions are written back.
#include <algorithm>
#include <cstdlib>

#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "menus/dock.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "window/dock.h"
#include "../state.h"

namespace kv::menus::dock {
namespace {


// Runs the dock operations on a snapshot of one side. Each operation turns the caller's flat
// arrays into Rows with rowsOf, loads the listed windows into a Side with loadSide, lets insert,
// move, remove or refit work on that copy, and has store write back what changed. The snapshot is
// rebuilt on every call, so changes to the windows between two calls are picked up. An operation
// that fails returns before store, which leaves the definitions alone and the change count at 0.
Side loadSide(int32_t side, const int32_t* entries, int32_t n)
{
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ajwDockBarRect(side, &bx, &by, &bw, &bh);
    int32_t minH = 0, minV = 0;
    bnGetOuterCell(&minH, &minV);
    Side s(side, side <= 2 ? bw : bh, kvui::getSystemMetrics(kvui::SM_CXEDGE),
           kvui::getSystemMetrics(kvui::SM_CYEDGE), minH, minV);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t w = std::abs(entries[i]);
        // Zeros and repeats are skipped: from {5, -5, 0} one window is loaded, and the sign of its
        // first mention counts.
        if (w == 0 || s.windows.count(w)) continue;
        Window& win = s.windows[w];
        bxWindowRectScreen(w, &win.rect.x, &win.rect.y, &win.rect.width, &win.rect.height);
        bxWindowRect(w, &win.defined.x, &win.defined.y, &win.defined.width, &win.defined.height);
        int32_t nx = 0, ny = 0;
        // Only positive entries, the strips, have a natural size read; the others keep their
        // defaults.
        if (entries[i] > 0) bnWindowNaturalRect(w, &nx, &ny, &win.naturalWidth, &win.naturalHeight);
    }
    return s;
}

// rowWindows must hold as many numbers as the counts add up to. A negative count is read as an
// empty row: {2, -1, 3} becomes {2, 0, 3}, and five numbers are copied.
Rows rowsOf(const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount)
{
    Rows rows;
    int32_t total = 0;
    for (int32_t r = 0; r < std::max(rowCount, 0); ++r) {
        const int32_t c = std::max(rowCounts[r], 0);
        rows.counts.push_back(c);
        total += c;
    }
    rows.entries.assign(rowWindows, rowWindows + total);
    return rows;
}

// out needs room for the whole change list, as no capacity is passed. The definitions are written
// before the caller sees the list, so bnApplyDockLayout can read the new rectangles.
void store(const Side& s, const Changes& changes, int32_t* out, int32_t* count)
{
    for (const auto& [n, w] : s.windows) {
        if (w.changed) bxDefineWindow(n, w.defined.x, w.defined.y, w.defined.width, w.defined.height);
    }
    std::copy(changes.list().begin(), changes.list().end(), out);
    *count = static_cast<int32_t>(changes.list().size());
}

}  // namespace
}  // namespace kv::menus::dock

using namespace kv::menus::dock;

extern "C" {

// The outer size of a strip with a single cell: the cell plus the grip and the far end, in each
// direction. Zero marks a value not worked out yet; it is computed once and kept in the menu
// state.
KV_EXPORT void bnGetOuterCell(int32_t* width, int32_t* height)
{
    if (kv::menus::menusState().entries.outerWidth == 0) kv::menus::menusState().entries.outerWidth = kStripCellWidth + kStripGrip + kStripFarEnd;
    if (kv::menus::menusState().entries.outerHeight == 0) kv::menus::menusState().entries.outerHeight = kStripCellHeight + kStripGrip + kStripFarEnd;
    *width = kv::menus::menusState().entries.outerWidth;
    *height = kv::menus::menusState().entries.outerHeight;
}

KV_EXPORT void bnDockMinLengths(int32_t* minH, int32_t* minV) { bnGetOuterCell(minH, minV); }

KV_EXPORT int32_t bxdockList(int32_t side, int32_t* out, int32_t capacity, int32_t* count)
{
    const WindowPool& pool = bxWindowPool();
    // The count is held between 0 and kBxOpenMost, so a value outside that range is not followed
    // into the stack.
    const int32_t height = std::clamp(pool.openCount, 0, kBxOpenMost);
    return listSide(side, pool.openStack.data(), height, [](int32_t n) { return bxDockSide(n); }, out, capacity,
                    count);
}

KV_EXPORT int32_t bxdockRows(int32_t side, const int32_t* windows, int32_t n, int32_t* outWindows,
                             int32_t* outCounts, int32_t capacity, int32_t* rows)
{
    *rows = 0;
    // A negative count would make an invalid iterator range for the vector below, so it is read as
    // none.
    n = std::max(n, 0);
    const Side s = loadSide(side, windows, n);
    Rows out;
    const int32_t status = groupRows(s, std::vector<int32_t>(windows, windows + n), capacity, &out);
    // The row count is already 0 here, so a failed grouping reports no rows and leaves both output
    // arrays untouched.
    if (status != 0) return status;
    std::copy(out.entries.begin(), out.entries.end(), outWindows);
    std::copy(out.counts.begin(), out.counts.end(), outCounts);
    *rows = static_cast<int32_t>(out.counts.size());
    return 0;
}

// pointer holds x and y, dropRect x, y, width and height, in the side's coordinates as bndocks
// converts them. The dropped window's place comes back in result, for the caller to record, and
// result is not written on failure.
KV_EXPORT int32_t bxdockInsert(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               const int32_t* pointer, const int32_t* dropRect, int32_t* result, int32_t* changes,
                               int32_t* changeCount)
{
    *changeCount = 0;
    const Rows rows = rowsOf(rowWindows, rowCounts, rowCount);
    Side s = loadSide(side, rows.entries.data(), static_cast<int32_t>(rows.entries.size()));
    Changes list;
    Rect out;
    const Rect drop{dropRect[0], dropRect[1], dropRect[2], dropRect[3]};
    const int32_t status = insert(s, rows, pointer[0], pointer[1], drop, &out, &list);
    if (status != 0) return status;
    result[0] = out.x, result[1] = out.y, result[2] = out.width, result[3] = out.height;
    store(s, list, changes, changeCount);
    return 0;
}

// index is the window's 1-based place counted through all rows. A nonzero status means nothing was
// stored, which lets bndocks fall back on remove and insert.
KV_EXPORT int32_t bxdockMove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                             int32_t index, const int32_t* pointer, const int32_t* dropRect, int32_t* changes,
                             int32_t* changeCount)
{
    *changeCount = 0;
    const Rows rows = rowsOf(rowWindows, rowCounts, rowCount);
    Side s = loadSide(side, rows.entries.data(), static_cast<int32_t>(rows.entries.size()));
    Changes list;
    const Rect drop{dropRect[0], dropRect[1], dropRect[2], dropRect[3]};
    const int32_t status = move(s, rows, index, pointer[0], pointer[1], drop, &list);
    if (status != 0) return status;
    store(s, list, changes, changeCount);
    return 0;
}

// index keeps its sign on the way to remove: bndocks passes a negative place for types 1 and 2 and
// a positive one for type 4. The status is always 0.
KV_EXPORT int32_t bxdockRemove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t index, int32_t* changes, int32_t* changeCount)
{
    *changeCount = 0;
    const Rows rows = rowsOf(rowWindows, rowCounts, rowCount);
    Side s = loadSide(side, rows.entries.data(), static_cast<int32_t>(rows.entries.size()));
    Changes list;
    remove(s, rows, index, &list);
    store(s, list, changes, changeCount);
    return 0;
}

// Works on the whole side without an index and, like the removal, always returns 0.
KV_EXPORT int32_t bxdockRefit(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                              int32_t* changes, int32_t* changeCount)
{
    *changeCount = 0;
    const Rows rows = rowsOf(rowWindows, rowCounts, rowCount);
    Side s = loadSide(side, rows.entries.data(), static_cast<int32_t>(rows.entries.size()));
    Changes list;
    refit(s, rows, &list);
    store(s, list, changes, changeCount);
    return 0;
}

// The entry points from here on pass their arguments unchanged to the functions above; bxdock is
// the one for a move.
KV_EXPORT int32_t bxDockWindows(int32_t side, int32_t* out, int32_t capacity, int32_t* count)
{
    return bxdockList(side, out, capacity, count);
}

KV_EXPORT int32_t bxDockRows(int32_t side, const int32_t* windows, int32_t n, int32_t* outWindows,
                             int32_t* outCounts, int32_t capacity, int32_t* rows)
{
    return bxdockRows(side, windows, n, outWindows, outCounts, capacity, rows);
}

KV_EXPORT int32_t bxDockInsert(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               const int32_t* pointer, const int32_t* dropRect, int32_t* result, int32_t* changes,
                               int32_t* changeCount)
{
    return bxdockInsert(side, rowWindows, rowCounts, rowCount, pointer, dropRect, result, changes, changeCount);
}

KV_EXPORT int32_t bxdock(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                         int32_t index, const int32_t* pointer, const int32_t* dropRect, int32_t* changes,
                         int32_t* changeCount)
{
    return bxdockMove(side, rowWindows, rowCounts, rowCount, index, pointer, dropRect, changes, changeCount);
}

KV_EXPORT int32_t bxDockRemove(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t index, int32_t* changes, int32_t* changeCount)
{
    return bxdockRemove(side, rowWindows, rowCounts, rowCount, index, changes, changeCount);
}

KV_EXPORT int32_t bxDockReflow(int32_t side, const int32_t* rowWindows, const int32_t* rowCounts, int32_t rowCount,
                               int32_t* changes, int32_t* changeCount)
{
    return bxdockRefit(side, rowWindows, rowCounts, rowCount, changes, changeCount);
}
}
