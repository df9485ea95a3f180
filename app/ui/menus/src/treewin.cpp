// The menu side of tree windows: a tree menu's records and what they open
// shown as rows of an outline list, each row greyed while its item is
// disabled, and the window closed with its rows.
//
// Invariants
//  - A row's colour is 4 exactly while the item it stands for is disabled
//    (after bnGreyTreeRows and every later change through bnSetItemDisabled).
//  - Texts given to the outline list are the snapshot's own labels, which
//    live as long as the list.
#include <algorithm>
#include <list>
#include <vector>

#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menutree.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/treewin.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kNormal = 1, kGreyed = 4;
// The open tree windows in opening order, with the levels and text pointers
// their lists keep by reference (the texts point into the snapshots).
using parts::TreeWindow;

void forget(int32_t window)
{
    menusState().treewin.windows.remove_if([window](const TreeWindow& t) { return t.window == window; });
}

struct Rows {
    int32_t slot = 0, count = 0;
    const BnTreeSnap* snap = nullptr;
};

bool rowsOf(int32_t window, Rows* rows)
{
    BnTreeSnap* snap = nullptr;
    const int32_t saved = azerr;
    if (bnTreeSnapFind(window, &snap) != 0 || !snap) {
        azerr = saved;
        return false;
    }
    rows->snap = snap;
    rows->count = bnTreeSnapRows(snap, &rows->slot);
    return true;
}

// Closes a tree window and releases its list and rows.
void release(int32_t window, BnTreeSnap* snap)
{
    int32_t slot = 0;
    bnTreeSnapRows(snap, &slot);
    bxCloseWindow(window);
    olDestroy(slot);
    bnTreeSnapFree(snap);
    forget(window);
}

void rowPair(const Rows& rows, int32_t r, int32_t* depth, int32_t* menu, int32_t* item)
{
    const char* label = nullptr;
    bnTreeSnapRow(rows.snap, r, depth, menu, item, &label);
}

}  // namespace

void noteTreeRowState(int32_t menu, int32_t item, int32_t flag)
{
    std::vector<int32_t> windows;
    for (const TreeWindow& t : menusState().treewin.windows) windows.push_back(t.window);
    for (const int32_t window : windows) {
        const int32_t saved = azerr;
        bnSetTreeRowState(window, menu, item, flag);
        azerr = saved;
    }
}

void resetTreeWindows() { menusState().treewin.windows.clear(); }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnOpenTreeWindow(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const int32_t* records, int32_t count, const char* title)
{
    FlatTree w;
    if (!records || count <= 0 || w.flatten(records, count) != 0 || w.count <= 0) return kv::fail(1);
    const int32_t n = window > 0 ? window : -window;
    if (n <= 0 || n > kBxWindows) return kv::fail(2);
    if (window <= 0) {
        int32_t fx = 0, fy = 0, fw = 0, fh = 0;
        bxWindowRect(n, &fx, &fy, &fw, &fh);
        x = fx, y = fy;
    }
    width = std::max(width, 100);
    height = std::max(height, 100);
    // A window made again takes its rows anew: its old list goes first.
    if (BnTreeSnap* old = nullptr; bnTreeSnapFind(n, &old) == 0 && old) release(n, old);
    azerr = 0;
    BnTreeSnap* snap = nullptr;
    if (bnTreeWindowLayout(n, dock, x, y, &width, &height, title, w.count, w.depths.data(), w.labels.data(),
                           w.commands.data(), w.items.data(), &snap) != 0 ||
        !snap)
        return kv::fail(2);
    int32_t slot = 0;
    const int32_t rows = bnTreeSnapRows(snap, &slot);
    TreeWindow& t = menusState().treewin.windows.emplace_back();
    t.window = n;
    t.levels.resize(static_cast<size_t>(rows));
    t.texts.resize(static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        int32_t command = 0, item = 0;
        bnTreeSnapRow(snap, r, &t.levels[static_cast<size_t>(r)], &command, &item, &t.texts[static_cast<size_t>(r)]);
    }
    if (olSetRows(slot, rows, t.levels.data()) != 0) return kv::fail(3);
    if (olAddColumn(slot, 1, t.texts.data(), 0) != 0) return kv::fail(4);
    if (bnGreyTreeRows(n) != 0) return kv::fail(4);
    if (olShow(slot) != 0) return kv::fail(5);
    return 0;
}

KV_EXPORT int32_t bnGreyTreeRows(int32_t window)
{
    Rows rows;
    if (!rowsOf(window, &rows)) return kv::fail(1);
    MenuDbScope scope;
    for (int32_t r = 0; r < rows.count; ++r) {
        int32_t depth = 0, menu = 0, item = 0;
        rowPair(rows, r, &depth, &menu, &item);
        if (item > 0 && bnItemIsDisabled(item)) olSetRowColor(rows.slot, r, kGreyed);
    }
    return 0;
}

KV_EXPORT int32_t bnSetTreeRowState(int32_t window, int32_t menu, int32_t item, int32_t flag)
{
    Rows rows;
    if (!rowsOf(window, &rows)) return kv::fail(1);
    const int32_t colour = flag ? kGreyed : kNormal;
    for (int32_t r = 0; r < rows.count; ++r) {
        int32_t depth = 0, m = 0, it = 0;
        rowPair(rows, r, &depth, &m, &it);
        if (m != menu || it != item) continue;
        if (m != 0 && it != 0) {
            olSetRowColor(rows.slot, r, colour);
            return 0;
        }
        // A row of no item stands for what lies under it.
        for (int32_t k = r + 1; k < rows.count; ++k) {
            int32_t d = 0, km = 0, ki = 0;
            rowPair(rows, k, &d, &km, &ki);
            if (d <= depth) break;
            olSetRowColor(rows.slot, k, colour);
        }
        return 0;
    }
    return kv::fail(2);
}

KV_EXPORT int32_t bnCloseTreeWindow(int32_t window)
{
    BnTreeSnap* snap = nullptr;
    const int32_t saved = azerr;
    if (bnTreeSnapFind(window, &snap) != 0 || !snap) {
        azerr = saved;
        return kv::fail(1);
    }
    release(window, snap);
    bxDeleteWindowDef(window);
    return 0;
}

}  // extern "C"
