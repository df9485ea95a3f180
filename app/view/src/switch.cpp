// The window switch and the wheel zoom.
//
// Invariants
//  - At most one "AWXWIDX" is queued until awRefreshWinState runs; further
//    switches meanwhile return without queuing.
//  - pendingKind names the folded kind (4 counted as 3, none as 3) the menus
//    and tool state were last built for.
//  - A switch only ever names an open window 1..100.
#include "view/switch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cmdlang/levels.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "view/glbind.h"
#include "view/planepanel.h"
#include "view/resize.h"
#include "view/strip.h"
#include "view/viewkind.h"
#include "view/viewpanel.h"
#include "view/winaccess.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/frames.h"
#include "menus/menuwin.h"

// Makes another window current and zooms the view under the mouse wheel. AWXWIDX checks the
// request, hands on the maximise state, moves awCurWin and compares the folded kinds of both
// windows. If neither the kind nor the sheet scale differs, it settles the tool state itself
// unless a refresh is still waiting. Otherwise it records the old window in pendingWin and its
// kind in pendingKind, and awRefreshWinState finishes the work, either directly or through the
// queued command. That function reads awCurWin when it runs, so several quick switches end in one
// refresh.
int32_t pendingWin = 0;
int32_t pendingKind = 3;
int32_t immediateRefresh = 0;
int32_t layoutRestoring = 0;
int32_t view3DFlag = 0;

namespace kv::view {
namespace {

// Kept apart from pendingWin because a switch from no window at all queues with pendingWin still
// 0.
bool gQueued = false;

bool isSubView(int32_t n) { return exists(n) && T().parentWin[n - 1] != 0; }

int32_t foldedKind(int32_t n)
{
    if (!exists(n)) return 3;
    const int32_t k = T().kind[n - 1];
    return k == 4 ? 3 : k;
}

// A fraction as often as not (1:50 on a 1/100 sheet): never rounded.
double sheetScale(int32_t n)
{
    const double s = windowOpHooks().sheetDrawScale(n);
    return s == 0 ? 1 : s;
}

void relayoutToFrame(int32_t n)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    myWindowArea(T().frameWnd[n - 1], &x, &y, &w, &h);
    windowOpHooks().resizeWinArea(n, x, y, w, h, 1);
}

// The MDI maximise state follows the user from window to window.
void carryMaximised(int32_t old, int32_t n)
{
    // Becomes 1 only when old is an open top-level window shown maximised and not marked
    // minimised; a sub-view or a closed window passes nothing on.
    int32_t t = 0;
    if (exists(old) && !isSubView(old)) {
        const int o = old - 1;
        t = T().shownMaximised[o];
        if (T().minimised[o]) {
            t = 0;
        } else if (kvui::isIconic(T().frameWnd[o])) {
            T().minimised[o] = 1;
        } else if (t == 1) {
            T().shownMaximised[o] = 0;
            relayoutToFrame(old);
        }
    }
    // The old window has already been put back by now, even during a layout restore;
    // layoutRestoring holds back only the hand-over to n.
    if (n < 1 || t != 1 || layoutRestoring) return;
    const int i = n - 1;
    if (T().shownMaximised[i] == 0) {
        T().shownMaximised[i] = 1;
        T().minimised[i] = 0;
        // Taken before relayoutToFrame resizes the window, since afterwards the size to return to
        // would be gone.
        T().restoreRect[i] = T().clientRect[i];
        kv::view::maximiseFrame(T().frameWnd[i], 1);
        relayoutToFrame(n);
    } else if (T().minimised[i]) {
        T().minimised[i] = 0;
        if (T().redrawCount[i] != 0) {
            int32_t before = 0;
            myGetCursorShape(&before);
            mySetCursorShape(1);
            awSwapRect(n, 0, 0, clientWidth(n), clientHeight(n));
            windowOpHooks().flushPending(n);
            mySetCursorShape(before);
        } else if (T().shownMaximised[i] == 1) {
            kv::view::maximiseFrame(T().frameWnd[i], 1);
            relayoutToFrame(n);
        }
    }
    ajwSendMove(T().canvasWnd[i]);
}

}  // namespace

int32_t mainIsMdi() { return myMainRefs().mdiClient != nullptr ? 1 : 0; }

void maximiseFrame(kvui::Hwnd frame, int32_t on)
{
    if (awWinFillFrame != 0) ajwShowMaximized(frame, on);
    else ajwMaximizeMdi(frame, on);
}

double wheelZoomFactor(int32_t amount)
{
    // With a wheelFactor of 0.8 and a non-negative direction, 240 gives two notches and 1.25
    // squared, 1.5625, while -120 gives 0.8. An amount below 120, such as 40, still counts as one
    // full notch.
    const int32_t notches = std::abs(amount / 120);
    const int32_t signedAmount = awWheelZoomDir < 0 ? -amount : amount;
    const double f = S().wheelFactor();
    const double step = signedAmount < 0 ? f : 1.0 / f;
    return std::pow(step, std::max(notches, 1));
}

void resetSwitch()
{
    pendingWin = 0;
    pendingKind = 3;
    immediateRefresh = layoutRestoring = view3DFlag = 0;
    gQueued = false;
}

}  // namespace kv::view

using namespace kv::view;

int32_t AWXWIDX(int32_t mode, int32_t n)
{
    if (!exists(n) || n == awCurWin || n == partnerMaster) return 0;
    if (WinRestoreMode && T().propArea[n - 1] < 0) return 0;
    if (mode == 1 && isSubView(n)) return 0;
    // A lifted sub-view goes back first; it may then be the current window.
    if (awResizeWin != 0 && awResizeWin != n) awsdcls(1);
    if (n == awCurWin) return 0;
    const int32_t old = awCurWin;
    // A sub-view on either side forces mode -1, which skips the menu ticks and awtdsp calls below
    // and later negates the recorded window.
    if (isSubView(n) || isSubView(old)) mode = -1;
    awCloseViewPanel(n);
    awClosePlaneRecPanel();
    if (kv::view::mainIsMdi()) carryMaximised(old, n);
    awCurWin = n;
    if (mode != -1) {
        if (exists(old)) awMenuCheckWin(old);
        awMenuCheckWin(n);
        if (exists(old)) awtdsp(old);
        awtdsp(n);
    }
    const int32_t oldKind = foldedKind(old), newKind = foldedKind(n);
    bool changed = oldKind != newKind;
    if (T().kind[n - 1] == 1) {
        const double s = sheetScale(n);
        T().drawScale[n - 1] = s;
        awtdsp(n);
        bwResetInputState(newKind, newKind);
        // Two sheets share a kind but may differ in scale, so going from 1/50 to 1/100 still takes
        // the refresh path.
        if (exists(old) && T().kind[old - 1] == 1 && sheetScale(old) != s) changed = true;
    }
    S().windowChangeHook(old, n);
    if (!changed) {
        // The waiting refresh will do both steps below for whatever window is current by then.
        if (gQueued || pendingWin != 0) return 0;
        if (mode != -1) S().sheetSetCurrent(n);
        bwResetInputState(oldKind, newKind);
        return 0;
    }
    const int32_t record = mode == -1 ? -old : old;
    if (immediateRefresh || winJournalSuspend == 1) {
        pendingWin = record;
        pendingKind = oldKind;
        awRefreshWinState();
        return 0;
    }
    // Only the first switch records its start. Going from kind 1 to 3 and back before the refresh
    // leaves pendingKind at 1, the kind the tools were really built for.
    if (!gQueued) {
        pendingWin = record;
        pendingKind = oldKind;
        gQueued = true;
        acQueueCommandText("AWXWIDX", 7);
    }
    return kv::fail(1);
}

int32_t awActivateWin(int32_t n) { return AWXWIDX(1, n); }

void awRefreshWinState(void)
{
    const int32_t k = foldedKind(awCurWin);
    // A negative record marks a switch with a sub-view, for which the sheet, layer and mode calls
    // are left out.
    if (pendingWin >= 0) {
        S().sheetSetCurrent(awCurWin);
        S().refreshLayerDisplay();
        bnRequestMode(k);
    }
    if (awResizeWin != 0) S().greyFileImports(1);
    if (!(pendingKind == 3 && k == 3)) bwResetInputState(pendingKind, k);
    S().showCurrentCs();
    // Entering kind 3 sets mode 3 and leaving it for a lower kind sets 2; between lower kinds the
    // mode stays untouched.
    if (k > 2) S().setFigDimMode(3);
    else if (pendingKind == 3) S().setFigDimMode(2);
    pendingKind = k;
    pendingWin = 0;
    gQueued = false;
}

int32_t awSetImmediateRefresh(int32_t flag) { return immediateRefresh = flag; }

void awSetView3DFlag(int32_t flag) { view3DFlag = flag; }

void awWheelZoom(int32_t amount, int32_t x, int32_t y)
{
    if (!exists(awCurWin)) return;
    const double factor = wheelZoomFactor(amount);
    if (awResizeWin == 0) {
        windowOpHooks().zoomAt(awCurWin, factor, x, y);
        return;
    }
    // The pointer becomes an offset from the lifted view's upper left corner. The rectangle stores
    // its larger y first, hence the minimum: {100, 350, 400, 50} turns (250, 200) into (150, 150).
    const auto& r = T().clientRect[awResizeWin - 1];
    windowOpHooks().zoomAt(awResizeWin, factor, x - std::min(r[0], r[2]), y - std::min(r[1], r[3]));
}
