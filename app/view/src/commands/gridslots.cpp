// Grid slots, the window that follows a closed one, and the display side of
// closing a window.
#include "view/gridslots.h"

#include "../internal.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/hlremove.h"
#include "view/overlayhooks.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/winindex.h"
#include "window/winops.h"

// Clears a window's grid slots and cached boxes, picks the window that follows a closed one, and
// runs the display side of closing. awCloseWinDisplay ties these together: it switches to the
// window's drawing slot, discards the display, activates the successor awNextCurrentWin finds,
// calls the close hook and switches back. Per-window state sits in the shared table at window
// number minus one, so a number must pass exists before it is used as an index.
int32_t awBoxCacheFullDrop = 1;

namespace kv::view {
namespace {

constexpr int32_t kSlotWords = 11;

// g counts from 0: g = 2 is the third slot, words 22 to 32. Neither argument is checked here.
int32_t* gridSlot(int32_t w, int32_t g) { return T().gridItems[w - 1].data() + g * kSlotWords; }

bool subView(int32_t w) { return T().parentWin[w - 1] > 0; }

bool floating(int32_t w)
{
    const int32_t f = T().func[w - 1];
    return f > 1000 && f < 2000;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

void awForgetGrids(int32_t w)
{
    if (!exists(w)) return;
    T().gridItems[w - 1].fill(0);
}

void awRemoveThirdGrid(int32_t w)
{
    if (!exists(w)) return;
    int32_t* slot = gridSlot(w, 2);
    if (slot[0] == 0) return;
    // The hook gets the slot while it still holds its words, so the fill has to come after.
    tempFigureHooks().aoDrawKeyList(w, slot, kSlotWords);
    std::fill(slot, slot + kSlotWords, 0);
}

void awDropBoxCache(int32_t w, const double* box)
{
    if (!exists(w) || !box) return;
    const auto& e = T().viewExtents[w - 1];
    // Strict on all four sides: a box that only touches the extents does not count as around them.
    const bool around = box[0] < e[0] && box[1] < e[1] && box[2] > e[2] && box[3] > e[3];
    if (!around) {
        aoBoxCacheDrop(w);
        return;
    }
    const bool solid = T().viewOptions[w - 1][kOptDisplay] == 3;
    // The sign carries the choice: for window 5 this passes -5 or 0, while the branch above passes
    // 5.
    aoBoxCacheDrop(solid && awBoxCacheFullDrop != 0 ? 0 : -w);
}

void awDiscardWinDisplay(int32_t w)
{
    if (!exists(w)) return;
    aodelwTwin(w);
    overlayHooks().aodet1(w);
    awForgetGrids(w);
    aleadt(w);
}

int32_t awInitWinIndex(int32_t, int32_t w)
{
    if (exists(w)) tempFigureHooks().aoIdxInitPseudo(w);
    return 0;
}

void awNextCurrentWin(int32_t w, int32_t* out)
{
    if (!out) return;
    *out = 0;
    if (!exists(w)) return;
    // This answer can be w itself, which is why awCloseWinDisplay also tests next != w.
    if (w == std::abs(partnerMaster)) {
        *out = awCurWin;
        return;
    }
    const WindowTable& t = T();
    int32_t minimised = 0;
    // A free window of w's drawing other than w: the first shown one is
    // the answer, the first minimised one is kept for the last resort.
    auto take = [&](int32_t v) {
        if (v == w || !exists(v) || subView(v) || t.drawingSlot[v - 1] != t.drawingSlot[w - 1]) return false;
        if (t.minimised[v - 1] == 0) return true;
        if (minimised == 0) minimised = v;
        return false;
    };
    if (floating(w)) {
        for (int32_t v = 1; v <= kWindows; ++v)
            if (take(v)) {
                *out = v;
                return;
            }
        return;
    }
    // Walks down the z-order from w's frame, so the nearest window behind it wins; without a frame
    // the loop is skipped.
    for (kvui::Hwnd h = t.frameWnd[w - 1] ? kvui::getWindow(t.frameWnd[w - 1], kvui::GW_HWNDNEXT) : nullptr; h;
         h = kvui::getWindow(h, kvui::GW_HWNDNEXT))
        for (int32_t v = 1; v <= kWindows; ++v)
            if (t.frameWnd[v - 1] == h && take(v)) {
                *out = v;
                return;
            }
    // A minimised window is offered only when w was shown maximised; otherwise the answer stays 0.
    if (t.shownMaximised[w - 1] == 1) *out = minimised;
}

void awCloseWinDisplay(int32_t w)
{
    if (!exists(w)) return;
    const int32_t previous = S().switchDrawingSlot(T().drawingSlot[w - 1]);
    awDiscardWinDisplay(w);
    if (viewBusy != 2 && w == awCurWin) {
        int32_t next = 0;
        awNextCurrentWin(w, &next);
        if (next != 0 && next != w) awActivateWin(next);
    }
    S().closeAfterHook(w);
    if (previous != 0) S().switchDrawingSlot(previous);
}
