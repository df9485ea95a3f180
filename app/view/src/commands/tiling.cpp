// The tiled grid of a window layout and the re-tiling of its frames.
//
// Invariants
//  - Grid arrays are never written past their capacity: a tiling needing
//    more cells is no grid.
#include "view/tiling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "../internal.h"
#include "hlwaz/status.h"
#include "view/layout.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/winslots.h"

namespace kv::view {
namespace {

constexpr int32_t kViewBase = 400;
constexpr int32_t kMainSub = 151;
constexpr int32_t kRetileCapacity = 20;
constexpr int32_t kMinGap = 9;
constexpr int32_t kGapCapacity = 40;

// The tiled view windows: open, framed, not attached and not minimised.
void listTiled(std::vector<int32_t>& ids, std::vector<int32_t>& rects)
{
    ids.clear();
    rects.clear();
    for (int32_t w = 1; w <= kWindows; ++w) {
        if (!exists(w) || !T().frameWnd[w - 1] || T().parentWin[w - 1] > 0 || T().minimised[w - 1] != 0) continue;
        const auto& r = T().clientRect[w - 1];
        const int32_t top = r[3] - headerBand();
        ids.push_back(kViewBase + w);
        rects.insert(rects.end(), {r[0], top, r[2] - r[0], r[1] - top});
    }
}

// Moves view window w's tiled frame to rect (x, y, width, height).
void placeTiled(int32_t w, const int32_t* x)
{
    if (!exists(w)) return;
    const auto& cr = T().clientRect[w - 1];
    const int32_t old[4] = {cr[0], cr[1], cr[2], cr[3] - headerBand()};
    const int32_t now[4] = {x[0], x[1] + x[3], x[0] + x[2], x[1]};
    awTileWin(w, now, old);
}

void scaleLines(int32_t* s, int32_t count, int32_t extent)
{
    if (count <= 0) return;
    const double f = static_cast<double>(extent) / (s[0] + s[count]);
    for (int32_t c = 1; c < count; ++c)
        if (s[c] - s[c - 1] > kMinGap) s[c] = static_cast<int32_t>(std::trunc(s[c] * f));
    s[count] = extent - s[0];
    for (int32_t c = count - 1; c >= 1; --c) {
        if (s[c + 1] - s[c] > kMinGap) break;
        s[c] = s[c + 1] - kMinGap;
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awTileGrid(int32_t count, const int32_t* ids, const int32_t* rects, int32_t capacity, int32_t* cells,
                   int32_t* columnStarts, int32_t* ncols, int32_t* rowStarts, int32_t* nrows)
{
    *ncols = *nrows = 0;
    if (count <= 0 || count > capacity) return kv::fail(1);
    std::vector<int32_t> xs, ys;
    int32_t right = 0, bottom = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* r = rects + 4 * k;
        if (std::find(xs.begin(), xs.end(), r[0]) == xs.end()) xs.push_back(r[0]);
        if (std::find(ys.begin(), ys.end(), r[1]) == ys.end()) ys.push_back(r[1]);
        right = k == 0 ? r[0] + r[2] : std::max(right, r[0] + r[2]);
        bottom = k == 0 ? r[1] + r[3] : std::max(bottom, r[1] + r[3]);
    }
    const auto nc = static_cast<int32_t>(xs.size()), nr = static_cast<int32_t>(ys.size());
    // The grid's own rule: a tiling needing more cells than there is room
    // for is no grid, never a partial one.
    if (static_cast<int64_t>(nc) * nr > capacity) return kv::fail(1);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::vector<int32_t> grid(static_cast<size_t>(nc * nr), 0);
    std::vector<int32_t> rightOf;  // the right edge of each frame by id order
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* r = rects + 4 * k;
        const auto c = static_cast<int32_t>(std::find(xs.begin(), xs.end(), r[0]) - xs.begin());
        const auto row = static_cast<int32_t>(std::find(ys.begin(), ys.end(), r[1]) - ys.begin());
        grid[static_cast<size_t>(row * nc + c)] = ids[k];
    }
    auto rightEdge = [&](int32_t id) {
        for (int32_t k = 0; k < count; ++k)
            if (ids[k] == id) return rects[4 * k] + rects[4 * k + 2];
        return 0;
    };
    for (int32_t row = 0; row < nr; ++row)
        for (int32_t c = 0; c < nc; ++c) {
            int32_t& cell = grid[static_cast<size_t>(row * nc + c)];
            if (cell != 0) continue;
            const int32_t left = c > 0 ? std::abs(grid[static_cast<size_t>(row * nc + c - 1)]) : 0;
            if (left != 0 && xs[static_cast<size_t>(c)] < rightEdge(left)) {
                cell = -left;
            } else if (row > 0 && grid[static_cast<size_t>((row - 1) * nc + c)] != 0) {
                cell = -std::abs(grid[static_cast<size_t>((row - 1) * nc + c)]);
            } else {
                return kv::fail(1);
            }
        }
    std::copy(grid.begin(), grid.end(), cells);
    std::copy(xs.begin(), xs.end(), columnStarts);
    columnStarts[nc] = right;
    std::copy(ys.begin(), ys.end(), rowStarts);
    rowStarts[nr] = bottom;
    *ncols = nc;
    *nrows = nr;
    return 0;
}

void awTileCellRect(const int32_t* cells, const int32_t* columnStarts, int32_t ncols, const int32_t* rowStarts,
                    int32_t nrows, int32_t r, int32_t c, int32_t bx, int32_t by, int32_t* rect)
{
    const int32_t id = std::abs(cells[r * ncols + c]);
    int32_t r2 = r + 1, c2 = c + 1;
    while (r2 < nrows && std::abs(cells[r2 * ncols + c]) == id) ++r2;
    while (c2 < ncols && std::abs(cells[r * ncols + c2]) == id) ++c2;
    rect[0] = columnStarts[c];
    rect[1] = rowStarts[r];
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
    std::vector<int32_t> ids, rects;
    listTiled(ids, rects);
    return awTileGrid(static_cast<int32_t>(ids.size()), ids.data(), rects.data(), capacity, cells, columnStarts,
                      ncols, rowStarts, nrows);
}

int32_t awRetile(int32_t, int32_t, int32_t, int32_t*)
{
    std::array<int32_t, kRetileCapacity> cells{};
    std::array<int32_t, kRetileCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kRetileCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return 0;
    int32_t area[4];
    awGetDrawArea(area);
    const int32_t Wc = area[0] + area[2], Hc = area[1] + area[3];
    int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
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
            if (id <= 0) continue;
            int32_t x[4];
            awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, r, c, bx, by, x);
            placeTiled(id - kViewBase, x);
        }
    return 0;
}

int32_t awCloseTileGap(int32_t n)
{
    if (!exists(awCurWin) || awLayoutLock == 0) return 1;
    std::array<int32_t, kGapCapacity> cells{};
    std::array<int32_t, kGapCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kGapCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return 1;
    auto at = [&](int32_t r, int32_t c) -> int32_t& { return cells[static_cast<size_t>(r * nc + c)]; };
    int32_t r = -1, c = -1;
    for (int32_t k = 0; k < nc * nr && r < 0; ++k)
        if (std::abs(cells[static_cast<size_t>(k)]) == n) {
            r = k / nc;
            c = k % nc;
        }
    if (r < 0) return 1;
    int32_t hr = r, hc = c;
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
    if (heir == 0 || heir == n) return 1;
    for (int32_t k = r; k < nr && std::abs(at(k, c)) == n; ++k) at(k, c) = -heir;
    for (int32_t k = c + 1; k < nc && std::abs(at(r, k)) == n; ++k) at(r, k) = -heir;
    // An heir below, or right of the first window of one row, starts where n did.
    if (hr > r || (nr == 1 && hc > c)) {
        for (int32_t k = 0; k < nc * nr; ++k)
            if (cells[static_cast<size_t>(k)] == heir) cells[static_cast<size_t>(k)] = -heir;
        at(r, c) = heir;
    }
    int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    for (int32_t k = 0; k < nc * nr; ++k)
        if (cells[static_cast<size_t>(k)] == heir) {
            int32_t x[4];
            awTileCellRect(cells.data(), cols.data(), nc, rows.data(), nr, k / nc, k % nc, bx, by, x);
            if (heir > kViewBase) placeTiled(heir - kViewBase, x);
            break;
        }
    return 0;
}

int32_t awMainFrameResized(int32_t n, int32_t* event)
{
    if (n != kMainSub || !event || (*event != 11 && *event != 12)) return 1;
    if (exists(awCurWin) && awLayoutLock != 0) awRetile(n, 0, 0, nullptr);
    awUpdateClientRect();
    *event = -1;
    return 0;
}

void awDragTileEdge(int32_t* n, int32_t* event)
{
    if (!n || !event) return;
    awMainFrameResized(*n, event);
}
