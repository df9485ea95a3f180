// Docking button strips: one side (or every side) laid out when a strip is
// dropped on a dock, dragged by its grip, floated, changed in length, or
// when the main window changed size; the changed windows are then moved or
// resized and each strip's rectangle and grip code recorded in its menu.
//
// Invariants
//  - The side mask holds the sides laid out singly since the last full
//    re-flow; a full re-flow takes and clears it and leaves those sides.
//  - A strip's grip code is its side when its window shows all its cells,
//    minus its side when the dock made it shorter, 0 when it floats.
//  - The work-buffer level is closed on every way out; what was moved
//    before a failure stays where it went.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "menus/dock.h"
#include "menus/strips.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "window/dock.h"
#include "window/tables.h"
#include "../state.h"

namespace kv::menus {
namespace {


// Carries a docking request from a type, point and rectangle through to the windows on the bar.
// bndocks picks the side, describes it with listSide and bxDockRows as signed window numbers
// grouped in rows, lets a dock operation compute a list of changes, and hands that list to
// bnApplyDockLayout, which moves frames and updates menu records. Signs carry meaning throughout:
// in rows a positive entry is a strip and a negative one another window, while in change lists
// positive means moved and negative resized. Sides laid out singly collect in sideMask until a
// type 3 call takes it.
int32_t edgeX() { return kvui::getSystemMetrics(kvui::SM_CXEDGE); }
int32_t edgeY() { return kvui::getSystemMetrics(kvui::SM_CYEDGE); }
int32_t bit(int32_t side) { return 1 << (side - 1); }

int32_t menuShownIn(int32_t window)
{
    int32_t menu = 0;
    return bnMenuOfWindow(window, &menu) >= 0 ? menu : 0;
}

bool isStripWindow(int32_t window)
{
    const int32_t menu = menuShownIn(window);
    return menu != 0 && bnKind(menu) == 5;
}

// The docked windows of a side, non-strips negative; false when the list
// cannot be had.
bool listSide(int32_t side, std::vector<int32_t>* out)
{
    // Status 1 is taken to mean that the buffer is too small, so it grows by 100 places and asks
    // again, up to 100000. azerr is put back after each attempt; the caller reports its own error.
    for (int32_t capacity = 100;; capacity += 100) {
        out->assign(static_cast<size_t>(capacity), 0);
        int32_t count = 0;
        const int32_t saved = azerr;
        const int32_t r = bxDockWindows(side, out->data(), capacity, &count);
        azerr = saved;
        if (r == 1 && capacity < 100000) continue;
        out->resize(static_cast<size_t>(std::max(count, 0)));
        // The listing's own sign is discarded and set anew by kind: strip 12 stays 12, another
        // window 15 becomes -15.
        for (int32_t& w : *out) w = isStripWindow(std::abs(w)) ? std::abs(w) : -std::abs(w);
        return r == 0;
    }
}

// entries holds all rows end to end and counts the length of each. The counts must add up to the
// size of entries, because a row's start is found by summing them.
struct SideRows {
    std::vector<int32_t> entries, counts;
};

// Moves a window placed from the bar's far end behind the strips that
// follow it when less than one outer cell is left behind it.
void anchorFarEndWindows(int32_t side, SideRows& rows)
{
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ajwDockBarRect(side, &bx, &by, &bw, &bh);
    const bool across = side <= 2;
    const int32_t length = across ? bw : bh, edge = across ? edgeX() : edgeY();
    int32_t g = 0, gv = 0;
    bnGetOuterCell(&g, &gv);
    if (!across) g = gv;
    size_t start = 0;
    for (const int32_t count : rows.counts) {
        const size_t end = start + static_cast<size_t>(count);
        for (size_t i = start; i < end; ++i) {
            const int32_t w = rows.entries[i];
            if (w >= 0) continue;
            int32_t dx = 0, dy = 0, dw = 0, dh = 0;
            bxWindowRect(-w, &dx, &dy, &dw, &dh);
            // A window counts as placed from the far end when either defined coordinate is
            // negative; others keep their order.
            if (dx >= 0 && dy >= 0) continue;
            int32_t x = 0, y = 0, rw = 0, rh = 0;
            bxWindowRectScreen(-w, &x, &y, &rw, &rh);
            const int32_t finish = (across ? x + rw : y + rh) + 2 * edge;
            size_t next = i + 1;
            while (next < end && rows.entries[next] > 0) ++next;
            int32_t limit = length - edge;
            if (next < end) {
                int32_t nx = 0, ny = 0, nw = 0, nh = 0;
                bxWindowRectScreen(-rows.entries[next], &nx, &ny, &nw, &nh);
                limit = (across ? nx : ny) - edge;
            }
            // Enough room, or no strip directly behind, leaves the order alone. Otherwise the
            // window goes behind the whole run of strips: {-7, 3, 4, -9} becomes {3, 4, -7, -9},
            // and i is set to 2, the window's new index, so it is not examined twice.
            if (limit - finish >= g || next == i + 1) continue;
            std::rotate(rows.entries.begin() + static_cast<std::ptrdiff_t>(i),
                        rows.entries.begin() + static_cast<std::ptrdiff_t>(i + 1),
                        rows.entries.begin() + static_cast<std::ptrdiff_t>(next));
            i = next - 1;
        }
        start = end;
    }
}

// 1-based place of a window in the row list, 0 when absent.
int32_t placeOf(const SideRows& rows, int32_t window)
{
    for (size_t i = 0; i < rows.entries.size(); ++i)
        if (std::abs(rows.entries[i]) == window) return static_cast<int32_t>(i) + 1;
    return 0;
}

// The row list without the window at a 1-based place (an emptied row goes).
void dropPlace(SideRows& rows, int32_t place)
{
    size_t start = 0;
    for (size_t r = 0; r < rows.counts.size(); ++r) {
        const size_t end = start + static_cast<size_t>(rows.counts[r]);
        // The first row whose end lies past the index holds the window. With counts {2, 1} and
        // place 3, index 2 is not below 2 but is below 3, so the second row drops to zero and is
        // erased.
        if (static_cast<size_t>(place - 1) < end) {
            rows.entries.erase(rows.entries.begin() + (place - 1));
            if (--rows.counts[r] == 0) rows.counts.erase(rows.counts.begin() + static_cast<std::ptrdiff_t>(r));
            return;
        }
        start = end;
    }
}

// Adds the windows of `more` to `list`: an unlisted one is appended, a
// listed moved one becomes resized when `more` has it resized.
void mergeChanges(std::vector<int32_t>& list, const std::vector<int32_t>& more)
{
    // Resized wins over moved whichever list names it: {5} merged with {-5, 6} gives {-5, 6}, and
    // an entry already negative stays so.
    for (const int32_t m : more) {
        auto at = std::find_if(list.begin(), list.end(), [m](int32_t v) { return std::abs(v) == std::abs(m); });
        if (at == list.end()) list.push_back(m);
        else if (m < 0 && *at > 0) *at = m;
    }
}

void applyChanges(int32_t side, const std::vector<int32_t>& changes)
{
    if (!changes.empty()) bnApplyDockLayout(side, changes.data(), static_cast<int32_t>(changes.size()));
}

// Reopens a strip's menu window after its rectangle and grip code changed.
void reopen(int32_t menu)
{
    // An open window is closed first so that the submenu opens afresh; the rectangle and grip code
    // must therefore be set before this call.
    int32_t entry = 0;
    bnWindowIndex(menu, &entry);
    if (entry > 0) bnCloseMenuWindow(entry);
    bnOpenSubmenu(menu, 0, nullptr, 0, &entry);
    bnNoteLayoutChange(menu);
}

}  // namespace

void resetDockState() { menusState().docks.sideMask = 0; }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnDockSideMask(void) { return menusState().docks.sideMask; }

// Brings the frames of one side in line with the window layer. It reads the rectangles itself, so
// an operation must have stored its new definitions before this runs. Zero entries are skipped,
// and a side outside 1 to 4 or a null list does nothing.
KV_EXPORT void bnApplyDockLayout(int32_t side, const int32_t* changes, int32_t count)
{
    if (side < 1 || side > 4 || !changes) return;
    MenuDbScope scope;
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ajwDockBarRect(side, &bx, &by, &bw, &bh);
    const int32_t ex = edgeX(), ey = edgeY();
    bool beyond = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t w = changes[i], n = std::abs(w);
        if (n == 0) continue;
        const int32_t menu = menuShownIn(n);
        Hwnd frame = nullptr;
        bxWindowHandle(n, &frame);
        if (w < 0) {
            int32_t x = 0, y = 0, width = 0, height = 0;
            bxWindowRect(n, &x, &y, &width, &height);
            int32_t style = 0, b1 = 0, b2 = 0;
            if (menu != 0) {
                int32_t mx = 0, my = 0, mw = 0, mh = 0;
                bnMenuExtentLocal(menu, &mx, &my, &mw, &mh);
                // The strip shows all its cells when its extent equals the rectangle it was given.
                // On side 2, a strip of 300 by 24 that got 220 by 24 receives code -2.
                bnSetGripCode(menu, mw == width && mh == height ? side : -side);
                bnSetWindowRect(menu, x, y, width, height);
                bnItemFrameStyle(menu, &style, &b1, &b2);
            }
            if (frame) {
                // Style 4 takes the rectangle as it is. Other frames grow by the edge all round:
                // 10, 4, 200, 24 with edges of 2 is placed at 8, 2 with size 204 by 28.
                if (style == 4) myPlaceFrame(frame, x, y, width, height);
                else myPlaceFrame(frame, x - ex, y - ey, width + 2 * ex, height + 2 * ey);
            }
            if (menu != 0) {
                int32_t entry = 0;
                bnWindowIndex(menu, &entry);
                if (MenuWindowEntry* e = bnMenuWindowEntry(entry)) e->flags = 0;
            }
        } else {
            int32_t x = 0, y = 0, width = 0, height = 0;
            bxWindowRectScreen(n, &x, &y, &width, &height);
            if (frame) ajwMoveFrameTo(frame, x, y);
            if (menu != 0) bnSetWindowRect(menu, x, y, width, height);
            if (side >= 3 ? x + width > bw : y + height > bh) beyond = true;
        }
        if (menu > 0) bnNoteLayoutChange(menu);
    }
    // Only the bar's thickness was tested, its width on sides 3 and 4 and its height on 1 and 2.
    // The docks are laid out again once, after all frames have moved.
    if (beyond) myLayoutDocks();
}

// Type 0 docks the strip at the point, 1 floats it, 2 ends a drag that may stay on the side,
// change sides or float, 3 re-flows the sides outside the mask, and 4 lays out the strip's side
// with its place passed as positive. A null point or rectangle is read as zeros. The result is 0
// on success and also when there is nothing to do, such as a type 0 point that hits no dock; an
// unreadable side or a failed operation goes through kv::fail.
KV_EXPORT int32_t bndocks(int32_t menu, int32_t type, const int32_t* point, const int32_t* rect)
{
    if (type < 0 || type > 4) return 0;
    if (menuDb() == 0) return 0;
    MenuDbScope scope;
    kv::WorkLevel level("bndocks");
    int32_t p[2] = {point ? point[0] : 0, point ? point[1] : 0};
    int32_t r[4] = {rect ? rect[0] : 0, rect ? rect[1] : 0, rect ? rect[2] : 0, rect ? rect[3] : 0};
    auto toDock = [&](int32_t s) {
        ajwScreenToDock(s, 1, p, p);
        ajwScreenToDock(s, 1, r, r);
    };
    int32_t side = 0, target = 0, mask = 0;
    if (type == 0) {
        side = ajwDockHitTest(p[0], p[1]);
        if (side == 0) return 0;
        toDock(side);
    } else if (type == 3) {
        // The mask is cleared even when it holds all four sides and the call ends at once. With
        // sides 1 and 3 in it (value 5), the walk visits 2 and then 4. Zeroing menu keeps the
        // strip steps at the end from running.
        mask = menusState().docks.sideMask;
        menusState().docks.sideMask = 0;
        menu = 0;
        for (side = 1; side <= 4 && (mask & bit(side)); ++side) {
        }
        if (side > 4) return 0;
    } else {
        if (menu <= 0) return 0;
        side = std::abs(bnGripCode(menu));
        if (side < 1 || side > 4) return 0;
        if (type == 2) {
            // With no dock under the point, p and r keep their screen coordinates, which the
            // floating branch then uses as the new position.
            target = ajwDockHitTest(p[0], p[1]);
            if (target != 0) toDock(target);
        }
    }
    int32_t window = 0;
    if (menu > 0) bnMenuWindowOf(menu, &window);

    std::vector<int32_t> changes;
    int32_t placed[4] = {r[0], r[1], r[2], r[3]};
    int32_t floatX = 0, floatY = 0;
    bool floated = false, movedInSide = false, inserted = false;
    // The pane's origin is read before the layout changes, while the window still stands at its
    // docked position.
    if (type == 1 && window > 0) {
        Hwnd pane = nullptr;
        bxPaneHandle(window, 1, &pane);
        kvui::Point origin{0, 0};
        if (pane) kvui::clientToScreen(pane, &origin);
        floatX = origin.x;
        floatY = origin.y;
    }
    // One pass handles one side. Another follows for the next side of type 3, or when a dragged
    // strip changes sides and the loop starts over as type 0 on the target.
    for (;;) {
        std::vector<int32_t> listed;
        if (!listSide(side, &listed)) return kv::fail(2);
        SideRows rows;
        std::vector<int32_t> list;
        if (!listed.empty() || type == 0) {
            const int32_t n = static_cast<int32_t>(listed.size());
            rows.entries.assign(listed.size(), 0);
            rows.counts.assign(listed.size(), 0);
            int32_t rowCount = 0;
            if (n > 0 && bxDockRows(side, listed.data(), n, rows.entries.data(), rows.counts.data(), n, &rowCount) != 0)
                return kv::fail(2);
            rows.counts.resize(static_cast<size_t>(rowCount));
            anchorFarEndWindows(side, rows);
            const int32_t place = window > 0 ? placeOf(rows, window) : 0;
            // The operations get no capacity for the change list, so it is sized up front and cut
            // to the reported count by take.
            list.assign(rows.entries.size() + 1, 0);
            int32_t changed = 0;
            auto take = [&](int32_t status) {
                if (status != 0) return false;
                list.resize(static_cast<size_t>(changed));
                return true;
            };
            const int32_t rc = static_cast<int32_t>(rows.counts.size());
            if (type == 0) {
                if (!take(bxDockInsert(side, rows.entries.data(), rows.counts.data(), rc, p, r, placed, list.data(),
                                       &changed)))
                    return kv::fail(3);
                menusState().docks.sideMask |= bit(side);
                inserted = true;
            } else if (type == 1) {
                if (place > 0 &&
                    !take(bxDockRemove(side, rows.entries.data(), rows.counts.data(), rc, -place, list.data(), &changed)))
                    return kv::fail(3);
                if (place == 0) list.clear();
                menusState().docks.sideMask |= bit(side);
                floated = true;
            } else if (type == 2) {
                // Moving within the side is tried first. If that fails, the strip is taken out and
                // docked again, and azerr is restored so that the failed try leaves no error
                // behind.
                const int32_t saved = azerr;
                if (target == side && place > 0 &&
                    bxdockMove(side, rows.entries.data(), rows.counts.data(), rc, place, p, r, list.data(), &changed) ==
                        0) {
                    list.resize(static_cast<size_t>(changed));
                    movedInSide = true;
                } else {
                    azerr = saved;
                    changed = 0;
                    if (place > 0 && !take(bxDockRemove(side, rows.entries.data(), rows.counts.data(), rc, -place,
                                                        list.data(), &changed)))
                        return kv::fail(3);
                    if (place == 0) list.clear();
                    menusState().docks.sideMask |= bit(side);
                    // The strip must leave the row list, or the insert below would count it as its
                    // own neighbour.
                    if (place > 0) dropPlace(rows, place);
                    if (target == 0) {
                        floated = true;
                        floatX = r[0];
                        floatY = r[1];
                    } else if (target != side) {
                        // The old side is settled now because the next pass builds a new list. p
                        // and r already hold the target's coordinates.
                        applyChanges(side, list);
                        side = target;
                        type = 0;
                        continue;
                    } else {
                        std::vector<int32_t> more(rows.entries.size() + 1, 0);
                        int32_t added = 0;
                        if (bxDockInsert(side, rows.entries.data(), rows.counts.data(),
                                         static_cast<int32_t>(rows.counts.size()), p, r, placed, more.data(),
                                         &added) != 0)
                            return kv::fail(3);
                        more.resize(static_cast<size_t>(added));
                        mergeChanges(list, more);
                        menusState().docks.sideMask |= bit(side);
                        inserted = true;
                    }
                }
            } else if (type == 3) {
                if (!take(bxDockReflow(side, rows.entries.data(), rows.counts.data(), rc, list.data(), &changed)))
                    return kv::fail(3);
            } else {
                if (place > 0 &&
                    !take(bxDockRemove(side, rows.entries.data(), rows.counts.data(), rc, place, list.data(), &changed)))
                    return kv::fail(3);
                if (place == 0) list.clear();
                menusState().docks.sideMask |= bit(side);
            }
        } else if (type == 1 || type == 2) {
            floated = true;
            if (type == 2) floatX = r[0], floatY = r[1];
        }
        applyChanges(side, list);
        if (type != 3) break;
        for (++side; side <= 4 && (mask & bit(side)); ++side) {
        }
        if (side > 4) break;
    }

    if (menu <= 0 || movedInSide) return 0;
    if (inserted) {
        bnSetWindowRect(menu, placed[0], placed[1], placed[2], placed[3]);
        // The extent is measured under the positive code, which turns negative only if the strip
        // was given a different size than it needs.
        bnSetGripCode(menu, side);
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtentLocal(menu, &x, &y, &w, &h);
        if (w != placed[2] || h != placed[3]) bnSetGripCode(menu, -side);
        reopen(menu);
    } else if (floated) {
        if (window == 0 && type == 1) {
            int32_t at[2] = {}, w = 0, h = 0;
            bnMenuExtent(menu, &at[0], &at[1], &w, &h);
            ajwDockToScreen(side, 1, at, at);
            floatX = at[0], floatY = at[1];
        }
        // A shortened strip carries a negative code, so the code is made positive for measuring;
        // it becomes 0 once the floating rectangle is recorded.
        bnSetGripCode(menu, side);
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtentLocal(menu, &x, &y, &w, &h);
        bnSetWindowRect(menu, floatX, floatY, w, h);
        bnSetGripCode(menu, 0);
        reopen(menu);
    }
    return 0;
}

KV_EXPORT void bndocksApply(int32_t side, const int32_t* changes, int32_t count)
{
    bnApplyDockLayout(side, changes, count);
}

}  // extern "C"
