// The tiled grid of a window layout, the re-tiling of its frames, the
// shared edge moved by a dragged border, and free windows that follow one
// of them resized.
//
// Invariants
//  - Grid arrays are never written past their capacity: a tiling needing
//    more cells is no grid.
//  - A moved grid line keeps 2 borders + 1 pixel from its neighbours, so
//    no tiled frame is left without width or height.
#include "view/hooks.h"
#include "view/tiling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "../internal.h"
#include "forms/defining.h"
#include "hlwaz/status.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/movewin.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/tables.h"
#include "window/winops.h"
#include "view/switch.h"

namespace kv::view {
namespace {

// View window w has the id kViewBase + w in a grid, so window 3 is 403. Ids outside 401 to 400 +
// kWindows, such as the schedule's 202, belong to sub-windows and must not be used to index the
// view table.
constexpr int32_t kViewBase = 400;
constexpr int32_t kMainSub = 151;
// awRetile gives up above this many cells, while the functions using kGapCapacity accept up to 40.
// A grid of 24 cells can therefore have an edge dragged but is not re-tiled.
constexpr int32_t kRetileCapacity = 20;
constexpr int32_t kMinGap = 9;
constexpr int32_t kGapCapacity = 40;
constexpr int32_t kScheduleSub = 202;

// Whether the schedule window sits in the tiling: open, of a docked frame kind.
bool scheduleDocked()
{
    if (kv::view::panelHooks().panelState(kScheduleSub) == 0) return false;
    // Starts at 1 so that a call which leaves kind unset reads as not docked.
    int32_t kind = 1;
    bxWindowStyle(kScheduleSub, &kind, nullptr, nullptr, nullptr, nullptr);
    return kind < 1;
}

// The tiled view windows (open, framed, not attached and not minimised) and
// a docked schedule window beside them; not the one numbered except.
void listTiled(std::vector<int32_t>& ids, std::vector<int32_t>& rects, int32_t except = 0)
{
    // The two vectors run in parallel: ids[k] owns the four numbers from rects[4 * k].
    ids.clear();
    rects.clear();
    for (int32_t w = 1; w <= kWindows; ++w) {
        if (!exists(w) || !T().frameWnd[w - 1] || T().parentWin[w - 1] > 0 || T().minimised[w - 1] != 0) continue;
        const auto& r = T().clientRect[w - 1];
        // clientRect holds left, bottom, right, top, with y growing downwards. The frame begins
        // one header band above the client top, so with a band of 20, {10, 300, 210, 50} becomes x
        // 10, y 30, width 200, height 270.
        const int32_t top = r[3] - headerBand();
        ids.push_back(kViewBase + w);
        rects.insert(rects.end(), {r[0], top, r[2] - r[0], r[1] - top});
    }
    if (except != kScheduleSub && scheduleDocked()) {
        int32_t r[4] = {};
        kv::view::panelHooks().panelPosition(kScheduleSub, &r[0], &r[1]);
        kv::view::panelHooks().panelSize(kScheduleSub, &r[2], &r[3]);
        ids.push_back(kScheduleSub);
        rects.insert(rects.end(), {r[0], r[1], r[2], r[3]});
    }
}

// Lists the current windows and hands them to awTileGrid. The cells array needs capacity entries,
// and the two line arrays need capacity + 1 because each ends with an outer edge.
int32_t tiledGrid(int32_t* cells, int32_t capacity, int32_t* columnStarts, int32_t* ncols, int32_t* rowStarts,
                  int32_t* nrows, int32_t except)
{
    std::vector<int32_t> ids, rects;
    listTiled(ids, rects, except);
    return awTileGrid(static_cast<int32_t>(ids.size()), ids.data(), rects.data(), capacity, cells, columnStarts, ncols,
                      rowStarts, nrows);
}

// Moves view window w's tiled frame to rect (x, y, width, height).
void placeTiled(int32_t w, const int32_t* x)
{
    if (!exists(w)) return;
    const auto& cr = T().clientRect[w - 1];
    // The header band is taken off the old top so that both rectangles describe the whole frame.
    // The new one is turned from x, y, width, height into left, bottom, right, top: {10, 30, 200,
    // 270} becomes {10, 300, 210, 30}.
    const int32_t old[4] = {cr[0], cr[1], cr[2], cr[3] - headerBand()};
    const int32_t now[4] = {x[0], x[1] + x[3], x[0] + x[2], x[1]};
    awTileWin(w, now, old);
}

// The frame area the table holds for w (from its pixel rectangle).
std::array<int32_t, 4> definedArea(int32_t w)
{
    // This is the area last recorded in the table. While a frame is being dragged it can differ
    // from frameArea, and awDragTileEdge reads the drag from that difference.
    const auto& r = T().clientRect[w - 1];
    const int32_t top = r[3] - headerBand();
    return {r[0], top, r[2] - r[0], r[1] - top};
}

// The frame area (x, y, width, height) view window w's frame has now: its
// outer rectangle in its parent's client pixels, as placing a frame sets it.
std::array<int32_t, 4> frameArea(int32_t w)
{
    const kvui::Hwnd frame = T().frameWnd[w - 1];
    kvui::Rect r;
    // Without a frame or a readable rectangle the table's area stands in, which callers comparing
    // the two then see as no change.
    if (!frame || !kvui::getWindowRect(frame, &r)) return definedArea(w);
    kvui::Point corner{r.left, r.top};
    // The window rectangle is in screen pixels. Just the corner needs converting, as width and
    // height are the same in both systems.
    if (const kvui::Hwnd parent = kvui::getParent(frame)) kvui::screenToClient(parent, &corner);
    return {corner.x, corner.y, r.width(), r.height()};
}


// Moves w's frame to a (x, y, width, height), also when its table rectangle
// is already there, and re-places its view.
void moveFrame(int32_t w, const std::array<int32_t, 4>& a, int32_t mode)
{
    frameHooks().placeFrame(w, T().frameWnd[w - 1], T().canvasWnd[w - 1], a[0], a[1], a[2], a[3], headerBand());
    awMoveWin(w, a[0], a[1], a[2], a[3], mode);
    ajwSendMove(T().canvasWnd[w - 1]);
}

// Stretches the grid lines of one axis to a new extent. The array holds count + 1 entries, the
// last being the outer edge of the last column or row.
void scaleLines(int32_t* s, int32_t count, int32_t extent)
{
    if (count <= 0) return;
    // The old extent is the last edge plus a far margin equal to the near one, s[0]. Lines {4,
    // 300, 596} had an extent of 600, so an extent of 1200 gives f = 2 and the middle line goes to
    // 600.
    const double f = static_cast<double>(extent) / (s[0] + s[count]);
    for (int32_t c = 1; c < count; ++c)
        if (s[c] - s[c - 1] > kMinGap) s[c] = static_cast<int32_t>(std::trunc(s[c] * f));
    // The first line is not scaled, and the last is set to leave the same margin at the far side:
    // 1200 - 4 = 1196 in that example.
    s[count] = extent - s[0];
    // Works back from the fixed last edge, pushing a line that is too close to its successor away
    // from it. With the edge at 100, a line at 95 goes to 91. The first sufficient gap ends the
    // pass.
    for (int32_t c = count - 1; c >= 1; --c) {
        if (s[c + 1] - s[c] > kMinGap) break;
        s[c] = s[c + 1] - kMinGap;
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Turns frames into a grid: each distinct left edge is a column and each distinct top a row. A
// frame's id is positive in its top left cell and negative in the other cells it spans. Window 401
// at full height beside 402 above 403 gives 401, 402 / -401, 403. Ids must not be 0, which marks
// an empty cell. On failure both counts are 0 and the arrays are left untouched.
int32_t awTileGrid(int32_t count, const int32_t* ids, const int32_t* rects, int32_t capacity, int32_t* cells,
                   int32_t* columnStarts, int32_t* ncols, int32_t* rowStarts, int32_t* nrows)
{
    *ncols = *nrows = 0;
    if (count <= 0 || count > capacity) return kv::fail(1);
    std::vector<int32_t> xs, ys;
    int32_t right = 0, bottom = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* r = rects + 4 * k;
        // Edges are matched exactly, so two left edges one pixel apart make two columns.
        if (std::find(xs.begin(), xs.end(), r[0]) == xs.end()) xs.push_back(r[0]);
        if (std::find(ys.begin(), ys.end(), r[1]) == ys.end()) ys.push_back(r[1]);
        // The first frame sets the extent instead of 0, so frames lying wholly at negative
        // coordinates still get their true outer edges.
        right = k == 0 ? r[0] + r[2] : std::max(right, r[0] + r[2]);
        bottom = k == 0 ? r[1] + r[3] : std::max(bottom, r[1] + r[3]);
    }
    const auto nc = static_cast<int32_t>(xs.size()), nr = static_cast<int32_t>(ys.size());
    // The grid's own rule: a tiling needing more cells than there is room
    // for is no grid, never a partial one.
    if (static_cast<int64_t>(nc) * nr > capacity) return kv::fail(1);
    // Sorting turns a position in the list into the column or row number used below, and puts the
    // lines in the rising order that the span arithmetic relies on.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::vector<int32_t> grid(static_cast<size_t>(nc * nr), 0);
    std::vector<int32_t> rightOf;  // the right edge of each frame by id order
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* r = rects + 4 * k;
        const auto c = static_cast<int32_t>(std::find(xs.begin(), xs.end(), r[0]) - xs.begin());
        const auto row = static_cast<int32_t>(std::find(ys.begin(), ys.end(), r[1]) - ys.begin());
        // When two frames share a top left corner, the one listed later takes the cell.
        grid[static_cast<size_t>(row * nc + c)] = ids[k];
    }
    auto rightEdge = [&](int32_t id) {
        for (int32_t k = 0; k < count; ++k)
            if (ids[k] == id) return rects[4 * k] + rects[4 * k + 2];
        return 0;
    };
    // Row by row, left to right, is required: each empty cell is filled from its left and upper
    // neighbours, which must be settled already.
    for (int32_t row = 0; row < nr; ++row)
        for (int32_t c = 0; c < nc; ++c) {
            int32_t& cell = grid[static_cast<size_t>(row * nc + c)];
            if (cell != 0) continue;
            // The neighbour may itself be a filled, negative cell. Taking its absolute value lets
            // one frame spread over several columns.
            const int32_t left = c > 0 ? std::abs(grid[static_cast<size_t>(row * nc + c - 1)]) : 0;
            // The left frame covers this cell only if it really reaches past the column's start. A
            // frame that ends a border's width before that line does not.
            if (left != 0 && xs[static_cast<size_t>(c)] < rightEdge(left)) {
                cell = -left;
            } else if (row > 0 && grid[static_cast<size_t>((row - 1) * nc + c)] != 0) {
                // Otherwise the frame above is taken to reach down here, without a check of its
                // bottom edge.
                cell = -std::abs(grid[static_cast<size_t>((row - 1) * nc + c)]);
            } else {
                // Finished rows have no empty cell, so this is reached in the first row, where
                // nothing above can fill the gap.
                return kv::fail(1);
            }
        }
    std::copy(grid.begin(), grid.end(), cells);
    std::copy(xs.begin(), xs.end(), columnStarts);
    // The closing entry is the outermost frame edge itself, with no border added. This is why
    // awTileCellRect takes no border off the last column or row.
    columnStarts[nc] = right;
    std::copy(ys.begin(), ys.end(), rowStarts);
    rowStarts[nr] = bottom;
    *ncols = nc;
    *nrows = nr;
    return 0;
}

// Gives the frame rectangle (x, y, width, height) of the window in cell (r, c). That must be its
// top left cell, because the span is counted only to the right and downwards from there.
void awTileCellRect(const int32_t* cells, const int32_t* columnStarts, int32_t ncols, const int32_t* rowStarts,
                    int32_t nrows, int32_t r, int32_t c, int32_t bx, int32_t by, int32_t* rect)
{
    const int32_t id = std::abs(cells[r * ncols + c]);
    int32_t r2 = r + 1, c2 = c + 1;
    while (r2 < nrows && std::abs(cells[r2 * ncols + c]) == id) ++r2;
    while (c2 < ncols && std::abs(cells[r * ncols + c2]) == id) ++c2;
    rect[0] = columnStarts[c];
    rect[1] = rowStarts[r];
    // A window ending at an inner line stops two borders short of it. With lines {4, 504, 1000}
    // and a border of 4, the first column is 504 - 4 - 8 = 492 wide and the last 1000 - 504 = 496.
    rect[2] = columnStarts[c2] - columnStarts[c] - (c2 == ncols ? 0 : 2 * bx);
    rect[3] = rowStarts[r2] - rowStarts[r] - (r2 == nrows ? 0 : 2 * by);
}

void awScaleTileLines(int32_t* columnStarts, int32_t ncols, int32_t* rowStarts, int32_t nrows, int32_t width,
                      int32_t height)
{
    scaleLines(columnStarts, ncols, width);
    scaleLines(rowStarts, nrows, height);
}

int32_t awccwi(int32_t* cells, int32_t capacity, int32_t* columnStarts, int32_t* ncols, int32_t* rowStarts,
               int32_t* nrows)
{
    return tiledGrid(cells, capacity, columnStarts, ncols, rowStarts, nrows, 0);
}

// Fits the present grid to the draw area and moves each frame to its cell. The arguments are not
// used, and the result is 0 even when the windows form no grid and stay where they are.
int32_t awRetile(int32_t, int32_t, int32_t, int32_t*)
{
    std::array<int32_t, kRetileCapacity> cells{};
    std::array<int32_t, kRetileCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kRetileCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return 0;
    int32_t area[4];
    awGetDrawArea(area);
    // Left plus right, and bottom plus top, count the margin on both sides, as scaleLines expects.
    // An area from 4 to 996 gives 1000, and the last line lands on 1000 - 4 = 996.
    const int32_t Wc = area[0] + area[2], Hc = area[1] + area[3];
    int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    // A single window needs no scaling: its lines are set directly, one border in from each side.
    if (nc == 1 && nr == 1) {
        // awGetDrawArea has just taken the system's border sizes.
        cols = {bx, Wc - bx};
        rows = {by, Hc - by};
    } else {
        awScaleTileLines(cols.data(), nc, rows.data(), nr, Wc, Hc);
    }
    for (int32_t r = 0; r < nr; ++r)
        for (int32_t c = 0; c < nc; ++c) {
            const int32_t id = cells[static_cast<size_t>(r * nc + c)];
            // Negative cells are parts of a window that is placed from its positive cell.
            if (id <= 0) continue;
            int32_t x[4];
            awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, r, c, bx, by, x);
            if (id == kScheduleSub) kv::view::panelHooks().subWinResize(id, x[0], x[1], x[2], x[3]);
            else placeTiled(id - kViewBase, x);
        }
    return 0;
}

// Gives the space of the window with grid id n to a neighbour. Window n must still be listed as
// tiled when this is called, since its cells are looked up in the current grid. The grid lines
// stay put and only the heir's frame changes. Returns 1 when nothing was done.
int32_t awCloseTileGap(int32_t n)
{
    if (!exists(awCurWin) || awLayoutLock == 0) return 1;
    std::array<int32_t, kGapCapacity> cells{};
    std::array<int32_t, kGapCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kGapCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return 1;
    auto at = [&](int32_t r, int32_t c) -> int32_t& { return cells[static_cast<size_t>(r * nc + c)]; };
    int32_t r = -1, c = -1;
    // The scan goes row by row, so the first match is n's top left cell.
    for (int32_t k = 0; k < nc * nr && r < 0; ++k)
        if (std::abs(cells[static_cast<size_t>(k)]) == n) {
            r = k / nc;
            c = k % nc;
        }
    if (r < 0) return 1;
    int32_t hr = r, hc = c;
    // The heir is the window above, else the one below, else in a single row the right neighbour
    // of the first window or the left neighbour of a later one.
    if (r > 0) {
        hr = r - 1;
    } else if (nr >= 2) {
        hr = r + 1;
    } else if (c == 0 && nc >= 2) {
        hc = c + 1;
    } else if (c > 0) {
        hc = c - 1;
    } else {
        return 1;
    }
    const int32_t heir = std::abs(at(hr, hc));
    // A window spanning the first two rows finds itself as the one below, and then nothing is
    // moved.
    if (heir == 0 || heir == n) return 1;
    // Handing over n's first column and first row is enough, because awTileCellRect measures a
    // span along just those two.
    for (int32_t k = r; k < nr && std::abs(at(k, c)) == n; ++k) at(k, c) = -heir;
    for (int32_t k = c + 1; k < nc && std::abs(at(r, k)) == n; ++k) at(r, k) = -heir;
    // An heir below, or right of the first window of one row, starts where n did.
    if (hr > r || (nr == 1 && hc > c)) {
        // The heir's old start is made negative first, so that exactly one positive cell, the new
        // start, is left for the search below. Closing 402 above 403 turns 402 / 403 into 403 /
        // -403.
        for (int32_t k = 0; k < nc * nr; ++k)
            if (cells[static_cast<size_t>(k)] == heir) cells[static_cast<size_t>(k)] = -heir;
        at(r, c) = heir;
    }
    int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    for (int32_t k = 0; k < nc * nr; ++k)
        if (cells[static_cast<size_t>(k)] == heir) {
            int32_t x[4];
            awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, k / nc, k % nc, bx, by, x);
            if (heir == kScheduleSub) kv::view::panelHooks().subWinResize(heir, x[0], x[1], x[2], x[3]);
            else if (heir > kViewBase) placeTiled(heir - kViewBase, x);
            break;
        }
    return 0;
}

// Splits the tiled window under the centre of panel a, which is a view id or a sub-window number,
// and places both parts. Returns 1 with nothing moved if there is no such window.
int32_t awMakeRoomForPanel(int32_t a)
{
    const int32_t cur = awCurWin;
    if (!exists(cur)) return 1;
    const kvui::Hwnd curFrame = T().frameWnd[cur - 1];
    // The current window is just a condition here: the one that gives up room is found by position
    // and may be another.
    if (!curFrame || T().minimised[cur - 1] != 0 || !kvui::isWindowVisible(curFrame) || kvui::isIconic(curFrame))
        return 1;
    const bool viewPanel = a > kViewBase && a <= kViewBase + kWindows;
    if (viewPanel && !exists(a - kViewBase)) return 1;
    std::array<int32_t, 4> panel{};
    if (viewPanel) {
        panel = definedArea(a - kViewBase);
    } else {
        kv::view::panelHooks().panelPosition(a, &panel[0], &panel[1]);
        kv::view::panelHooks().panelSize(a, &panel[2], &panel[3]);
    }
    std::array<int32_t, kGapCapacity> cells{};
    std::array<int32_t, kGapCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    // The panel itself is what gets the room, never a cell of the grid.
    if (tiledGrid(cells.data(), kGapCapacity, cols.data(), &nc, rows.data(), &nr, a) != 0) return 1;
    const int32_t px = panel[0] + panel[2] / 2, py = panel[1] + panel[3] / 2;
    auto indexOf = [](const int32_t* starts, int32_t count, int32_t v) {
        for (int32_t k = 0; k < count; ++k)
            if (starts[k] <= v && v < starts[k + 1]) return k;
        return -1;
    };
    const int32_t c = indexOf(cols.data(), nc, px), r = indexOf(rows.data(), nr, py);
    if (c < 0 || r < 0) return 1;
    auto at = [&](int32_t row, int32_t col) -> int32_t& { return cells[static_cast<size_t>(row * nc + col)]; };
    const int32_t id = std::abs(at(r, c));
    const bool scheduleHeir = id == kScheduleSub;
    // The range test also protects the table lookup by id - kViewBase further down.
    if (id == 0 || id == a || (!scheduleHeir && (id <= kViewBase || id > kViewBase + kWindows))) return 1;
    // The span of the window under the panel's centre.
    int32_t r0 = nr, c0 = nc, r2 = -1, c2 = -1;
    for (int32_t k = 0; k < nc * nr; ++k)
        if (std::abs(cells[static_cast<size_t>(k)]) == id) {
            r0 = std::min(r0, k / nc), r2 = std::max(r2, k / nc + 1);
            c0 = std::min(c0, k % nc), c2 = std::max(c2, k % nc + 1);
        }
    const int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    std::array<int32_t, 4> keep{}, give{};
    if (c2 - c0 > 1 || r2 - r0 > 1) {
        // The window keeps the part of its span away from the panel's cell.
        const bool byColumns = c2 - c0 > 1;
        const int32_t lo = byColumns ? c0 : r0, mid = byColumns ? c : r;
        // The split leaves each side at least one cell. For a span of columns 0 to 2, a centre in
        // column 0 gives the panel column 0; in column 1 it gets 1 and 2; in column 2 it gets just
        // 2.
        const int32_t split = mid > lo ? mid : lo + 1;
        const bool panelFirst = mid == lo;
        for (int32_t row = r0; row < r2; ++row)
            for (int32_t col = c0; col < c2; ++col) {
                const int32_t k = byColumns ? col : row;
                // All cells of the span are relabelled before either rectangle is taken, since
                // awTileCellRect finds its extent by comparing neighbouring ids.
                at(row, col) = (k < split) == panelFirst ? -a : -id;
            }
        const int32_t keepFrom = panelFirst ? split : lo, giveFrom = panelFirst ? lo : split;
        at(byColumns ? r0 : keepFrom, byColumns ? keepFrom : c0) = id;
        at(byColumns ? r0 : giveFrom, byColumns ? giveFrom : c0) = a;
        awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, byColumns ? r0 : keepFrom,
                       byColumns ? keepFrom : c0, bx, by, keep.data());
        awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, byColumns ? r0 : giveFrom,
                       byColumns ? giveFrom : c0, bx, by, give.data());
    } else {
        // One cell halved, the window on the half farther from the panel.
        std::array<int32_t, 4> cell{};
        awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, r0, c0, bx, by, cell.data());
        // With several columns the cell is always cut into left and right halves. In a single
        // column the panel's own shape decides.
        const bool sideBySide = nc > 1 || panel[2] > panel[3];
        const int32_t axis = sideBySide ? 0 : 1, border = sideBySide ? bx : by;
        const int32_t size = cell[static_cast<size_t>(axis + 2)], half = size / 2;
        std::array<int32_t, 4> first = cell, second = cell;
        // Each half gives up one border at the cut. A cell at 4 of size 992 with border 4 becomes
        // 4 to 496 and 504 to 996, the same two-border gap as between grid cells.
        first[static_cast<size_t>(axis + 2)] = half - border;
        second[static_cast<size_t>(axis)] = cell[static_cast<size_t>(axis)] + half + border;
        second[static_cast<size_t>(axis + 2)] = size - half - border;
        const bool panelFirst = (sideBySide ? px : py) < cell[static_cast<size_t>(axis)] + half;
        keep = panelFirst ? second : first;
        give = panelFirst ? first : second;
    }
    if (scheduleHeir) kv::view::panelHooks().subWinResize(id, keep[0], keep[1], keep[2], keep[3]);
    else moveFrame(id - kViewBase, keep, 1);
    if (viewPanel) moveFrame(a - kViewBase, give, 1);
    else kv::view::panelHooks().subWinResize(a, give[0], give[1], give[2], give[3]);
    return 0;
}

// Answers size events of the main window. Returning 1 leaves the event to the caller, as for any
// other window and for event 13, which is passed to the hook first. Returning 0 means it was dealt
// with here.
int32_t awMainFrameResized(int32_t n, int32_t* event)
{
    if (n != kMainSub || !event) return 1;
    if (*event == 13) {
        S().masterResizeHook(13);
        return 1;
    }
    if (*event != 11 && *event != 12) return 1;
    myLayoutDocks();
    const int32_t cur = awCurWin;
    // exists(cur) comes first in both tests because cur indexes the table.
    const bool locked = exists(cur) && awLayoutLock != 0;
    const bool maximised = exists(cur) && T().shownMaximised[cur - 1] != 0;
    if (locked) {
        if (awLayoutCode != 0 || awWinFillFrame == 0) {
            int32_t other = n;
            awRetile(n, 0, 0, &other);
        } else if (maximised) {
            kv::view::maximiseFrame(T().frameWnd[cur - 1], 1);
            // Read after maximiseFrame, so the table receives the rectangle the frame really got.
            const auto a = frameArea(cur);
            awMoveWin(cur, a[0], a[1], a[2], a[3], 4);
            ajwSendMove(T().canvasWnd[cur - 1]);
        }
    }
    ajwRebuildStatusBar();
    awUpdateClientRect();
    // The hook must see the original event, so it runs before the event is overwritten with -1.
    S().masterResizeHook(*event);
    // Every listed frame is a view window, so re-tiling never hands a
    // resized sub-window back to the caller.
    if (locked || !maximised) *event = -1;
    return 0;
}

// Turns the dragged border of a tiled window into a moved grid line and re-places the windows
// along it. Setting *event to -1 marks the event as used up; on the early returns after the main
// window check it keeps its value.
void awDragTileEdge(int32_t* n, int32_t* event)
{
    if (!n || !event) return;
    if (*event == 11) awFitToHost();
    if (awMainFrameResized(*n, event) == 0) return;
    if (*event != 11 || !exists(awCurWin) || awLayoutLock == 0 || awResizeWin != 0) return;
    const int32_t w = *n - kViewBase;
    if (w < 1 || w > kWindows || !exists(w)) return;
    std::array<int32_t, kGapCapacity> cells{};
    std::array<int32_t, kGapCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kGapCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return;
    int32_t r = -1, c = -1;
    for (int32_t k = 0; k < nc * nr && r < 0; ++k)
        if (cells[static_cast<size_t>(k)] == *n) {
            r = k / nc;
            c = k % nc;
        }
    if (r < 0) return;
    const int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    // The table still has the area from before the drag and the frame already has the new one, so
    // their difference tells which edge was pulled.
    const auto defined = definedArea(w), actual = frameArea(w);
    auto at = [&](int32_t row, int32_t col) { return std::abs(cells[static_cast<size_t>(row * nc + col)]); };
    // The line a dragged edge moves and its new place: the left (top) edge
    // moves its own line, the right (bottom) edge the first line past the frame.
    auto moved = [&](int32_t pos, int32_t size, int32_t newPos, int32_t newSize, int32_t origin, int32_t count,
                     const int32_t* starts, int32_t border, bool columns, int32_t* value) -> int32_t {
        // Position is tested before size because pulling the left or top edge changes both.
        if (newPos != pos) {
            *value = newPos;
            return origin;
        }
        // 0 stands for no change. It is also the number of the outer first line, and both are
        // treated alike below.
        if (newSize == size) return 0;
        int32_t next = origin + 1;
        while (next < count && at(columns ? r : next, columns ? next : c) == *n) ++next;
        *value = next == count ? starts[count] : newPos + newSize + 2 * border;
        return next;
    };
    int32_t colValue = 0, rowValue = 0;
    const int32_t colLine = moved(defined[0], defined[2], actual[0], actual[2], c, nc, cols.data(), bx, true, &colValue);
    const int32_t rowLine = moved(defined[1], defined[3], actual[1], actual[3], r, nr, rows.data(), by, false, &rowValue);
    std::array<int32_t, 4> result = actual;
    // The outer edges of the grid do not move, so on this axis the window returns to its recorded
    // place.
    if (colLine == 0 || colLine == nc) {
        result[0] = defined[0];
        result[2] = defined[2];
    }
    if (rowLine == 0 || rowLine == nr) {
        result[1] = defined[1];
        result[3] = defined[3];
    }
    // No inner line was moved, yet the frame on screen may be off its place, so it is put back.
    if (result == defined) {
        moveFrame(w, defined, 1);
    } else {
        auto clampLine = [](int32_t* starts, int32_t line, int32_t count, int32_t value, int32_t border) {
            if (line <= 0 || line >= count) return;
            const int32_t gap = 2 * border + 1;
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires. With lines {4, 504, 1000} and border 4, a drag to 998 stops at
            // 1000 - 9 = 991.
            starts[line] = std::clamp(value, starts[line - 1] + gap, std::max(starts[line - 1] + gap, starts[line + 1] - gap));
        };
        clampLine(cols.data(), colLine, nc, colValue, bx);
        clampLine(rows.data(), rowLine, nr, rowValue, by);
        std::array<int32_t, 4> own = defined;
        for (int32_t k = 0; k < nc * nr; ++k) {
            const int32_t id = cells[static_cast<size_t>(k)];
            if (id <= 0) continue;
            std::array<int32_t, 4> x{};
            awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, k / nc, k % nc, bx, by, x.data());
            if (id == *n) {
                own = x;
            } else if (id > kViewBase && id <= kViewBase + kWindows && x != definedArea(id - kViewBase)) {
                moveFrame(id - kViewBase, x, 1);
            }
        }
        // The dragged window is placed after its neighbours, and also when its area is unchanged,
        // because its frame has left the recorded place.
        moveFrame(w, own, 1);
    }
    if (kvui::Hwnd frame = T().frameWnd[w - 1]) ajwActivateFrame(frame);
    *event = -1;
}

// After free window w was resized, moves the others of a two by two or one plus two arrangement to
// fit it, then records w's own new area. If the windows form no such arrangement, w alone is
// updated.
void awFollowResizedWin(int32_t w)
{
    if (!exists(w) || !T().frameWnd[w - 1] || T().parentWin[w - 1] > 0) return;
    const auto now = frameArea(w);
    // A copy, so the comparisons below keep using the area from before the resize.
    const auto old = T().clientRect[w - 1];  // left, bottom, right, top
    std::vector<int32_t> group{w};
    std::array<int32_t, 4> box = old;
    constexpr int32_t kNear = 5, kMost = 4;
    bool follow = true;
    for (int32_t k = 1; k <= kWindows && follow; ++k) {
        if (k == w || !exists(k) || !T().frameWnd[k - 1] || T().parentWin[k - 1] > 0) continue;
        // One minimised window, or a fifth window, stops the others from following.
        if (T().minimised[k - 1] != 0 || static_cast<int32_t>(group.size()) == kMost) {
            follow = false;
            break;
        }
        const auto& q = T().clientRect[k - 1];
        if (awLayoutCode == 0)
            for (const int32_t m : group) {
                const auto& p = m == w ? old : T().clientRect[m - 1];
                // In layout 0 any two windows must be more than 5 pixels apart on at least one
                // axis. A right edge at 496 and a left edge at 504 pass; 496 and 500 do not if the
                // windows also meet vertically.
                if (q[0] <= p[2] + kNear && q[2] >= p[0] - kNear && q[3] <= p[1] + kNear && q[1] >= p[3] - kNear) {
                    follow = false;
                    break;
                }
            }
        if (!follow) break;
        group.push_back(k);
        box = {std::min(box[0], q[0]), std::max(box[1], q[1]), std::max(box[2], q[2]), std::min(box[3], q[3])};
    }
    int32_t handling = 0;  // 4 or 3 windows, 0 only w
    if (follow) {
        if (awLayoutCode == 1) {
            handling = 4;
        } else if (awLayoutCode == 2) {
            handling = 3;
        } else if (group.size() == 4) {
            int32_t area[4];
            awGetDrawArea(area);
            // The box is made of client rectangles, whose tops lie below the caption, so the
            // area's top is lowered to match before comparing.
            area[3] += awWinCaptionHeight;
            bool fits = true;
            for (int k = 0; k < 4; ++k) fits = fits && std::abs(area[k] - box[static_cast<size_t>(k)]) <= kNear;
            if (fits) handling = 4;
        }
    }
    if (handling != 0) {
        const int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0), cap = awChildCaption;
        // Columns and rows as (start, size) in frame areas.
        int32_t left[2], right[2], top[2], bottom[2];
        // If w was in the left column, its new area defines that column and the right one takes
        // the rest up to the old outer edge. With w at 4, 592 wide, border 4 and outer edge 1000,
        // the right column starts at 604 and is 396 wide.
        if (old[0] == box[0]) {
            left[0] = now[0];
            left[1] = now[2];
            right[0] = now[0] + now[2] + 2 * bx;
            right[1] = box[2] - right[0];
        } else {
            left[0] = box[0];
            left[1] = now[0] - box[0] - 2 * bx;
            right[0] = now[0];
            right[1] = now[2];
        }
        // Rows work the same way, but the caption lies between them too. With w in the top row at
        // y 30, height 270, caption 20 and border 4, the bottom row starts at 30 + 270 + 20 + 8 =
        // 328.
        if (old[1] == box[1]) {
            bottom[0] = now[1];
            bottom[1] = now[3];
            // box[3] is a client top, so the frame starts one caption higher.
            top[0] = box[3] - awWinCaptionHeight;
            top[1] = now[1] - top[0] - cap - 2 * by;
        } else {
            top[0] = now[1];
            top[1] = now[3];
            bottom[0] = now[1] + now[3] + cap + 2 * by;
            bottom[1] = box[1] - bottom[0];
        }
        const bool wLeft = old[0] == box[0];
        for (const int32_t m : group) {
            if (m == w) continue;
            const auto& q = T().clientRect[m - 1];
            const auto def = definedArea(m);
            const bool mLeft = q[0] == box[0];
            std::array<int32_t, 4> a{mLeft ? left[0] : right[0], 0, mLeft ? left[1] : right[1], 0};
            if (handling == 4) {
                const bool mBottom = q[1] == box[1];
                a[1] = mBottom ? bottom[0] : top[0];
                a[3] = mBottom ? bottom[1] : top[1];
            } else if (mLeft || wLeft) {
                // The large left window, and the right ones beside it, keep their rows.
                a[1] = def[1];
                a[3] = def[3];
            } else {
                // Here w and m are both in the right column, so m takes the row that w's resize
                // left for it.
                const bool mTop = q[3] == box[3];
                a[1] = mTop ? top[0] : bottom[0];
                a[3] = mTop ? top[1] : bottom[1];
            }
            // A follower squeezed to caption height or less, or to a width of 108 or less, is
            // moved with mode 3 instead of 1.
            const int32_t mode = a[3] <= awWinCaptionHeight || a[2] <= 108 ? 3 : 1;
            moveFrame(m, a, mode);
        }
    }
    // The frame of w already stands at its new place, so unlike the followers it needs no
    // placeFrame, just the table entry and the move message.
    awMoveWin(w, now[0], now[1], now[2], now[3], 1);
    ajwSendMove(T().canvasWnd[w - 1]);
    if (kvui::Hwnd frame = T().frameWnd[w - 1]) ajwActivateFrame(frame);
}
