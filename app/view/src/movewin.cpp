// Window resize, pending display and draw-mode sets.
//
// Invariants
//  - A draw mode begun here is ended on every way out.
#include "view/movewin.h"

#include <algorithm>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "view/background.h"
#include "view/boxcache.h"
#include "view/hooks.h"
#include "view/dispoverlay.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/overlayhooks.h"
#include "view/projection.h"
#include "view/strip.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "view/windowophooks.h"
#include "window/glstate.h"
#include "window/winops.h"
#include "view/winhooks.h"
#include "view/winslots.h"

namespace kv::view {
namespace {

// A value of 1 makes awFollowExtents keep the picture's centre; with other values the extents
// follow the window's edges.
int32_t gResizeMode = 0;
constexpr int32_t kMinSubViewWidth = 50, kMinSubViewHeight = 50;
constexpr int32_t kGridSlotWords = 11 * 7;
// Two record lists for each window, indexed by n - 1. awPutGridSlot fills them and awGridFlush
// draws and empties them.
std::array<std::array<std::vector<int32_t>, 2>, kWindows> gGridSlots;

// The caller has already checked n, which indexes redrawCount directly.
void repaint(int32_t n)
{
    // A nonzero alias makes that slot current for the repaint; the previous slot is put back
    // afterwards.
    const int32_t alias = S().currentSlotAlias();
    const int32_t previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    {
        // The inner scope ends the draw mode before the slot is switched back and the overlay is
        // added again.
        Drawing drawing(n);
        aoBoxCacheDrop(n);
        displayListHooks().repaint(n);
    }
    if (alias != 0) S().switchDrawingSlot(previous);
    aoOverlayReAdd(n);
    highlightHooks().aohlsw(n, 0);
    ++T().redrawCount[n - 1];
}

// The window's damage boxes repainted from its lists; 1 when it needs a
// whole repaint instead.
int32_t repaintDamage(int32_t w)
{
    const float* boxes = nullptr;
    const int32_t words = awDamageState(w, &boxes);
    if (words <= 0 || !boxes) return 1;
    return aopstb(w, boxes, words, nullptr, 0);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Modes as used below: 3 updates the stored geometry without drawing, 2 stops a resize before the
// repaint, 1 repaints even after a plain move, and 1 or 4 repaints when the rectangle is
// unchanged.
void awMoveWin(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode)
{
    if (!exists(n)) return;
    const int i = n - 1;
    WindowTable& t = T();
    if (awResizeWin == n) {
        const int32_t oldLeft = t.clientRect[i][0];
        // When the left edge is being dragged, x is shifted so that the right edge stays put. With
        // an old left of 100, x = 130 and w = 30 become x = 110 and w = 50, and the right edge
        // remains 160.
        if (w < kMinSubViewWidth) {
            if (x != oldLeft) x += w - kMinSubViewWidth;
            w = kMinSubViewWidth;
        }
        if (h - headerBand() < kMinSubViewHeight) {
            const int32_t oldTop = t.clientRect[i][3] - headerBand();
            if (y != oldTop) y += h - headerBand() - kMinSubViewHeight;
            h = kMinSubViewHeight + headerBand();
        }
        frameHooks().placeFrame(n, t.frameWnd[i], t.canvasWnd[i], x, y, w, h, headerBand());
    }
    // Order is left, bottom, right, top, with y growing downwards; the header band is left out at
    // the top.
    const std::array<int32_t, 4> now{x, y + h, x + w, y + headerBand()};
    // This has to be a copy, because clientRect is overwritten before awFollowExtents compares old
    // and new.
    const std::array<int32_t, 4> old = t.clientRect[i];
    const bool changed = now != old;
    const bool resized = now[2] - now[0] != old[2] - old[0] || now[1] - now[3] != old[1] - old[3];
    if (changed) {
        stripMenuHooks().popupTips(n, 0);
        t.clientRect[i] = now;
        awFollowExtents(n, old.data(), now.data(), t.viewExtents[i].data());
        awBuildProjection(n);
        awSetDeviceFactors(n);
        // The projection was built before the recentring, so a result of 0 calls for building it
        // again.
        if (S().keepTargetCentred() == 1 && t.viewOptions[i][1] == 3 && awRecentreOnPicture(n) == 0)
            awBuildProjection(n);
        for (int32_t k = 1; k <= kWindows; ++k) {
            if (!exists(k) || t.parentWin[k - 1] != n) continue;
            if (t.subViewState[k - 1] != 0) awPlaceSubView(n, k);
            else awCopyWinSettings(n, k);
        }
        {
            // Setting the background must not alter the error status the caller sees.
            const int32_t saved = azerr;
            awSetBackground(n);
            azerr = saved;
        }
        if (mode == 3) return;
        if (resized) {
            if (t.parentWin[i] <= 0)
                frameHooks().placeFrame(n, t.frameWnd[i], t.canvasWnd[i], x, y, w, h, headerBand());
            if (awGlWin == n) awSelectGL(0, 0);
            if (mode == 2) return;
            awSelectGL(n, 0);
            awtdsp(n);
            stripMenuHooks().popupTips(n, 1);
        } else if (mode != 1) {
            // A plain move keeps the size, so reloading the matrices is enough and no repaint
            // follows.
            awLoadViewMatrices(n);
            return;
        }
    } else if (mode != 1 && mode != 4) {
        return;
    }
    repaint(n);
}

void awResizeWinArea(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode)
{
    awMoveWin(n, x, y, w, h, mode);
}

// Fits the extents E (left, bottom, right, top) to the new rectangle N at an unchanged view scale.
// c is extent units per pixel: at c = 0.5, a window 200 pixels wide gets W = 100.
void awFollowExtents(int32_t n, const int32_t* O, const int32_t* N, double* E)
{
    const int i = slotOf(n);
    if (i < 0 || !(T().viewScale[i] > 0)) return;
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    const double c = mx / T().viewScale[i];
    const double W = (N[2] - N[0]) * c, H = (N[1] - N[3]) * c;
    // The centre stays fixed: E from 0 to 80 with W = 100 becomes -10 to 90.
    if (gResizeMode == 1) {
        E[0] = (E[0] + E[2] - W) / 2;
        E[1] = (E[1] + E[3] - H) / 2;
        E[2] = E[0] + W;
        E[3] = E[1] + H;
        return;
    }
    if (ajwDragFullWindows() != 0) {
        E[2] = E[0] + W;
        E[1] = E[3] - H;
        return;
    }
    // The edge that did not move keeps its extent. If both moved, the left extent shifts by the
    // left edge's travel.
    if (N[0] == O[0]) {
        E[2] = E[0] + W;
    } else if (N[2] == O[2]) {
        E[0] = E[2] - W;
    } else {
        E[0] -= (O[0] - N[0]) * c;
        E[2] = E[0] + W;
    }
    if (N[1] != O[1]) {
        if (N[3] == O[3]) {
            E[1] = E[3] - H;
            return;
        }
        // Pixel y grows downwards and extents grow upwards, hence the subtraction.
        E[1] -= (N[1] - O[1]) * c;
    }
    E[3] = E[1] + H;
}

int32_t awSetResizeMode(int32_t mode, int32_t* previous)
{
    const int32_t was = gResizeMode;
    gResizeMode = mode;
    if (previous) *previous = was;
    return was;
}

// A negative n selects the same branch for window -n but skips the full repaints and the deferred
// list calls. Fails with 1 if the window does not exist or has nothing pending.
int32_t awFlushPending(int32_t n)
{
    const bool check = n < 0;
    const int32_t w = std::abs(n);
    if (!exists(w)) return kv::fail(1);
    const int32_t state = awDamageState(w, nullptr);
    const int32_t* pairs = nullptr;
    const int32_t deferred = awDeferredLists(w, &pairs);
    Drawing drawing(w);
    if (T().kind[w - 1] == 4 && state == -99) {
        if (!check) {
            displayListHooks().aordw(w);
            displayListHooks().repaint(w);
            for (int32_t k = 1; k <= kWindows; ++k)
                if (k != w && exists(k) && T().kind[k - 1] >= 3) awAddDamageBoxes(k, 0, nullptr, 0);
        }
    } else if ((state < 0 && state != -2) || (state > 0 && repaintDamage(w) != 0)) {
        if (!check) displayListHooks().repaint(w);
    } else if (deferred > 0) {
        if (!check) {
            // The deferred words are list and context pairs, and the context is selected only when
            // it changes. For window 2, the pairs (7,2), (8,2), (9,5) select twice: 0 for its own
            // context, then 5.
            int32_t context = -1;
            for (int32_t k = 0; k + 1 < deferred; k += 2) {
                if (pairs[k + 1] != context) {
                    context = pairs[k + 1];
                    awSelectGL(w, context == w ? 0 : context);
                }
                ajwCallLists(&pairs[k], 1);
            }
        }
    } else if (state <= 0) {
        return kv::fail(1);
    }
    awAddDamageBoxes(w, 0, nullptr, 0);
    return 0;
}

void awSetDrawModeSet(int32_t filter, int32_t mode)
{
    int32_t list[kWindows], count = 0, cursor = 0;
    awEnumWins(filter, list, kWindows, &count, &cursor);
    std::array<bool, kWindows + 1> done{};
    for (int32_t k = 0; k < count; ++k) {
        int32_t w = list[k];
        const int32_t p = T().parentWin[w - 1];
        // A sub-view stands for its parent of kind 1, so two sub-views of one parent set its mode
        // once.
        if (p > 0 && exists(p) && T().kind[p - 1] == 1) w = p;
        if (done[static_cast<size_t>(w)]) continue;
        done[static_cast<size_t>(w)] = true;
        awSetDrawMode(w, mode);
    }
}

void awPutGridSlot(int32_t n, int32_t which, const int32_t* records, int32_t words)
{
    if (slotOf(n) < 0 || which < 0 || which > 1) return;
    auto& slot = gGridSlots[static_cast<size_t>(n - 1)][static_cast<size_t>(which)];
    // Replaces what the slot held, cut at 77 words; a count of zero or less leaves it empty, and
    // the flush skips it.
    slot.assign(records, records + std::clamp(words, 0, kGridSlotWords));
}

void awGridFlush(int32_t n)
{
    if (!exists(n) || T().parentWin[n - 1] > 0) return;
    for (auto& slot : gGridSlots[static_cast<size_t>(n - 1)]) {
        if (slot.empty()) continue;
        tempFigureHooks().aoDrawKeyList(n, slot.data(), static_cast<int32_t>(slot.size()));
        // Emptied once drawn, so a second flush does not draw the same records again.
        slot.clear();
    }
}

void awSetSheetDrawScale(double value)
{
    // Written as !(value > 0) so that NaN is refused along with zero and negatives.
    if (!exists(awCurWin) || !(value > 0)) return;
    T().drawScale[awCurWin - 1] = value;
    awtdsp(awCurWin);
    S().sheetSetCurrent(awCurWin);
}

namespace kv::view {
void resetMoveWin()
{
    gResizeMode = 0;
    for (auto& w : gGridSlots)
        for (auto& s : w) s.clear();
}
}  // namespace kv::view
