// Window numbers, the current window, closing, copying view settings, a
// window's frame and the cascade/multi switch.
//
// Invariants
//  - No free number reads as a failure with number 0, never as window 0.
//  - The switch's undo step is ended or aborted on every exit, and
//    back-buffer drawing it began is ended.
#include "forms/messages.h"
#include "view/hooks.h"
#include "view/winslots.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "../internal.h"
#include "schedule/api.h"
#include "view/tiling.h"
#include "winarea.h"
#include "hlwaz/status.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/movewin.h"
#include "view/props.h"
#include "view/resize.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/winsettings.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "shell/api.h"
#include "view/funcpanel.h"
#include "view/clones.h"
#include "view/winhooks.h"

namespace kv::view {
namespace {

// Hands out window numbers, switches and closes windows, builds their frames, and flips up to four
// windows between a free and a tiled arrangement. The flip in awchgwin uses the other pieces:
// definedRect gives the old rectangle, tiledRect the new one, and awTileWin or awFreeWin changes
// the frame style before handing the new rectangle on. awLayoutCode is the shared state that picks
// the direction, non-zero meaning tiled. Per-window data lies in the table T(), in the row one
// below the window number. Rectangles run left, bottom, right, top with y growing downward, so
// bottom is the larger number.
constexpr int32_t kMostOpen = 40;
constexpr int32_t kSchedule = 202;

// The number goes out through n and the status comes back as the result, so a caller must test the
// result before using n. With limited set, 40 open windows end the search even when slots are
// still free. Nothing is reserved here: a second call made before the window exists can hand out
// the same number.
int32_t findFree(int32_t* n, bool limited, const char* routine)
{
    if (!n) return kv::fail(2);
    *n = 0;
    if (drawingHooks().drawingOpen() == 0) {
        azmShowError(routine, 10035, 1);
        return kv::fail(1);
    }
    if (limited) {
        int32_t open = 0;
        for (int32_t w = 1; w <= kWindows; ++w) open += exists(w) ? 1 : 0;
        if (open >= kMostOpen) {
            azmShowError(routine, 10034, 1);
            return kv::fail(2);
        }
    }
    // The lowest usable number wins: with 1 and 3 open and nothing reserved, the result is 2.
    for (int32_t w = 1; w <= kWindows; ++w)
        if (!exists(w) && S().windowReserved(w) == 0) {
            *n = w;
            return 0;
        }
    // Every number taken: a failure, so that no caller makes a window 0.
    azmShowError(routine, 10034, 1);
    return kv::fail(2);
}

// The defined rectangle of a window's frame {left, bottom, right, top}.
std::array<int32_t, 4> definedRect(int32_t n)
{
    // The stored client area starts below the header band, so the band is taken off the top, the
    // smaller y. A client top of 120 with a band of 20 gives 100.
    const auto& r = T().clientRect[n - 1];
    return {r[0], r[1], r[2], r[3] - headerBand()};
}

// The schedule window taken out of the tiling when it sits in it.
void untileSchedule()
{
    if (kv::view::panelHooks().panelState(kSchedule) == 0) return;
    awCloseTileGap(kSchedule);
    kv::schedule::api().ckOpenWindow();
    kv::schedule::api().ckRefresh();
}

// Holds cursor shape 1 for the life of a scope and puts the earlier shape back on every way out.
// If shape 1 is already set, neither end touches it, so a nested use does not end the outer wait
// early.
struct WaitCursor {
    int32_t before = 0;
    WaitCursor()
    {
        myGetCursorShape(&before);
        if (before != 1) mySetCursorShape(1);
    }
    ~WaitCursor()
    {
        if (before != 1) mySetCursorShape(before);
    }
};

}  // namespace

// Takes the caption and sizing border off a pane and gives them back to a free window. Nothing
// happens for a number without a slot, a window without a frame, or a sub view, which has a
// parent.
void setTiledFrame(int32_t n, bool tiled)
{
    const int i = slotOf(n);
    kvui::Hwnd frame = i >= 0 ? T().frameWnd[i] : nullptr;
    if (!frame || T().parentWin[i] > 0) return;
    const int32_t style = kvui::getWindowLong(frame, kvui::GWL_STYLE);
    const int32_t bits = kvui::WS_CAPTION | kvui::WS_THICKFRAME;
    const int32_t now = tiled ? (style & ~bits) : (style | bits);
    if (now == style) return;
    kvui::setWindowLong(frame, kvui::GWL_STYLE, now);
    // Windows keeps using the old frame metrics after a style change until SWP_FRAMECHANGED makes
    // it work out the non-client area again. The other flags leave position, size, z-order and
    // activation alone.
    kvui::setWindowPos(frame, nullptr, 0, 0, 0, 0,
                       kvui::SWP_NOMOVE | kvui::SWP_NOSIZE | kvui::SWP_NOZORDER | kvui::SWP_NOACTIVATE |
                           kvui::SWP_FRAMECHANGED);
    // The caption and border came or went around the same outer rectangle:
    // the frame goes back round the client area the window is placed at.
    const auto& c = T().clientRect[i];
    // A client area {10, 400, 510, 120} with a band of 20 puts the frame at x 10, y 100, 500 wide
    // and 400 - 120 + 20 = 300 high.
    frameHooks().placeFrame(n, frame, T().canvasWnd[i], c[0], c[3] - headerBand(), c[2] - c[0],
                            c[1] - c[3] + headerBand(), headerBand());
}

// Computes pane k, counted from 0, of the area a. It moves nothing, so setSplitLines and awchgwin
// can both call it and agree on pane 0.
std::array<int32_t, 4> tiledRect(int32_t count, int32_t code, int32_t k, const int32_t* a, int32_t cap)
{
    const int32_t L = a[0], B = a[1], R = a[2], T0 = a[3];
    const int32_t W = R - L, H = B - T0, bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    const int32_t cw = (W - 2 * bx) / 2, ch = (H - 2 * by - cap) / 2;
    switch (count) {
    case 4: {
        // With the area {0, 800, 1000, 0}, borders of 4 and cap 20, cw is 496 and ch is 386. The
        // lower row starts at 8 + 20 + 386 = 414, so pane 3 is {504, 800, 1000, 414} and ends on
        // the area's edges. When a division leaves a remainder, the odd pixel stays unused at the
        // right or bottom.
        const int32_t T2 = T0 + 2 * by + cap + ch;
        const int32_t top = k < 2 ? T0 : T2, left = k % 2 == 0 ? L : L + 2 * bx + cw;
        return {left, top + ch, left + cw, top};
    }
    case 3: {
        // Pane 0 gets three quarters of the width at full height; panes 1 and 2 share the last
        // quarter. In {0, 800, 1000, 0} with borders of 4, q is 248 and hh is 396, which gives {0,
        // 800, 744, 0}, {752, 396, 1000, 0} and {752, 800, 1000, 404}.
        const int32_t q = (W - 2 * bx) / 4, hh = (H - 2 * by) / 2;
        if (k == 0) return {L, T0 + H, L + 3 * q, T0};
        if (k == 1) return {L + 2 * bx + 3 * q, T0 + hh, L + 2 * bx + 4 * q, T0};
        return {L + 2 * bx + 3 * q, B, L + 2 * bx + 4 * q, T0 + 2 * by + hh};
    }
    case 2:
        // Code 3 puts two panes side by side; any other code stacks them.
        if (code == 3) {
            const int32_t left = k == 0 ? L : L + 2 * bx + cw;
            return {left, T0 + H - cap, left + cw, T0};
        }
        if (k == 0) return {L, T0 + ch, L + W, T0};
        return {L, T0 + 2 * by + cap + 2 * ch, L + W, T0 + 2 * by + cap + ch};
    default: return {L, T0 + H - cap, L + W, T0};
    }
}

void setSplitLines(int32_t count, int32_t code, const int32_t* a, int32_t cap)
{
    const auto first = tiledRect(count, code, 0, a, cap);
    // The window count picks the case, and the code matters only for two windows. A single window
    // reaches the default and clears both lines.
    switch (count == 2 ? code : count == 4 ? 1 : count == 3 ? 2 : 5) {
    case 1:
    case 2:
        // Four panes in {0, 800, 1000, 0} with borders of 4 and a caption of 20 give a first pane
        // ending at x 496 and y 386, and those become the split.
        awSplitX = first[2];
        awSplitY = first[1];
        break;
    case 3:
        awSplitX = first[2];
        awSplitY = first[3] + cap;
        break;
    case 4:
        awSplitX = first[2];
        awSplitY = first[3] + cap;
        break;
    default: awSplitX = awSplitY = 0; break;
    }
}

}  // namespace kv::view

using namespace kv::view;

int32_t awgwid(int32_t* n) { return findFree(n, true, "awgwid"); }
int32_t awgwid2(int32_t* n) { return findFree(n, false, "awgwid2"); }

int32_t awSwitchToWin(int32_t n)
{
    if (n == awCurWin) return 0;
    const int32_t r = awActivateWin(n);
    // A failure is left in azerr as well as returned; a success does not clear an older azerr.
    if (r != 0) azerr = r;
    return r;
}

void awCloseWinPlain(int32_t n) { awwwdd(n); }

void awwwdd(int32_t n)
{
    // 0 stands for no partner, so without the test on n a call with 0 would match an unset pair.
    if (n != 0 && (n == partnerMaster || n == awPartnerPair[0])) {
        partnerMaster = awPartnerWin = 0;
        awPartnerPair[0] = awPartnerPair[1] = 0;
    }
    kv::view::panelHooks().panelClose(28);
    {
        // The inner block ends the wait cursor before the strip item is pressed.
        const WaitCursor cursor;
        const int i = slotOf(n);
        // A sub view whose state reads 0 is deleted as a synonym. Anything else, a number without
        // a slot included, goes to awDeleteWin.
        if (i >= 0 && T().parentWin[i] > 0 && askSubViewState(n) == 0) awDeleteSynonymWin(n);
        else awDeleteWin(n);
    }
    awPressStripItem(0, 0);
}

// Works on the table alone. Frames, rectangles, parent and work plane stay b's own, and nothing is
// redrawn here. A closed window on either side, or a copy onto itself, does nothing.
void awCopyWinSettings(int32_t a, int32_t b)
{
    if (!exists(a) || !exists(b) || a == b) return;
    WindowTable& t = T();
    const int i = a - 1, j = b - 1;
    t.func[j] = t.func[i];
    t.perspDistance[j] = t.perspDistance[i];
    t.viewScale[j] = t.viewScale[i];
    t.drawScaleRatio[j] = t.drawScaleRatio[i];
    t.kind[j] = t.kind[i];
    t.planHeight[j] = t.planHeight[i];
    t.styleByte[j] = t.styleByte[i];
    t.viewOptions[j] = t.viewOptions[i];
    t.renderSwitches[j] = t.renderSwitches[i];
    t.viewExtents[j] = t.viewExtents[i];
    t.viewFrame[j] = t.viewFrame[i];
    t.viewTarget[j] = t.viewTarget[i];
    t.depthRange[j] = t.depthRange[i];
}

int32_t awCreateWinFrame(int32_t n, const int32_t* rect)
{
    const int i = slotOf(n);
    if (i < 0 || !rect) return kv::fail(1);
    WindowTable& t = T();
    // The two corners may come in either order: {500, 400, 100, 50} gives x 100, y 50, width 400
    // and height 350.
    const int32_t x = std::min(rect[0], rect[2]), y = std::min(rect[1], rect[3]);
    const int32_t width = std::abs(rect[2] - rect[0]), height = std::abs(rect[3] - rect[1]);
    const bool master = n == std::abs(partnerMaster);
    const bool offscreen = awGetOffscreenOutput() != 0;
    // In an MDI main window a maximised current window goes back to normal size before the new
    // frame opens, since Windows hands the maximised state on to the MDI child activated next.
    if (!master && kv::view::mainIsMdi() != 0 && !offscreen && exists(awCurWin) &&
        t.shownMaximised[awCurWin - 1] != 0) {
        kvui::Hwnd current = t.frameWnd[awCurWin - 1];
        if (awWinFillFrame != 0) ajwShowMaximized(current, 0);
        else ajwMaximizeMdi(current, 0);
    }
    kvui::Hwnd frame = nullptr, canvas = nullptr;
    // A failed open returns before the table is written, so no handle is stored for a frame that
    // was not made.
    if (frameHooks().openFrame(n, x, y, width, height, &frame, &canvas) != 0 || !frame) return kv::fail(1);
    t.frameWnd[i] = frame;
    t.canvasWnd[i] = canvas;
    // A partner overview floats without boxes; a locked arrangement (a
    // docked partner for its master) takes no resizing.
    const bool floating = t.func[i] > 1000 && t.func[i] < 2000;
    if (floating || (master ? awPartnerDocked != 0 : awLayoutLock != 0) || awResizeWin != 0)
        ajwSetFrameBoxesOf(frame, 0);
    if (t.shownMaximised[i] != 0 && !offscreen) {
        if (kv::view::mainIsMdi() == 0 || awWinFillFrame == 1) ajwShowMaximized(frame, 1);
        else ajwMaximizeMdi(frame, 1);
    }
    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
    // The frame may differ from what was asked for, for instance after being maximised, so its
    // area is read back and that is what gets placed. The requested size stands in when a reading
    // is not positive.
    myWindowArea(frame, &fx, &fy, &fw, &fh);
    awPlaceWinRect(n, fx, fy, fw > 0 ? fw : width, fh > 0 ? fh : height, 2);
    return 0;
}

int32_t awRefreshWinMenus(int32_t n)
{
    if (!exists(n)) return 0;
    awUpdatePopups(n);
    awtdsp(n);
    // The title refresh may change azerr; putting it back means a title failure shows in the
    // return value alone.
    const int32_t saved = azerr;
    const int32_t r = awRefreshWinTitle(n);
    azerr = saved;
    return r;
}

int32_t awTileWin(int32_t n, const int32_t* r, const int32_t* o)
{
    if (n <= 0) return 2;
    // setTiledFrame places the frame round the client area still in the table, so it runs first
    // and awMakePane has the last word on position.
    setTiledFrame(n, true);
    awMakePane(n, r, o);
    return 0;
}

int32_t awFreeWin(int32_t n, const int32_t* r, const int32_t* o)
{
    setTiledFrame(n, false);
    awMakeFreeWin(n, r, o);
    awRefreshWinMenus(n);
    return 0;
}

// Checks that return early come before the drawing mode and the undo step are opened, so those
// returns have nothing to undo. From there on, each exit sets the drawing mode back to 0.
int32_t awchgwin(void)
{
    if (awResizeWin != 0) awEndSubViewResize();
    int32_t code = awLayoutCode;
    // One entry more than the limit makes an overflow visible: a count of 41 is refused instead of
    // being cut to 40.
    std::vector<int32_t> list(kMostOpen + 1);
    int32_t count = 0, cursor = 0;
    awEnumWins13(list.data(), kMostOpen + 1, &count, &cursor);
    if (count > kMostOpen) return kv::fail(3);
    if (count < 1 || count > 4) {
        azmShowError("awchgwin", 21022, 1);
        return kv::fail(1);
    }
    if (!exists(awCurWin)) return kv::fail(2);
    list.resize(static_cast<size_t>(count));
    if (code == 0) code = count == 4 ? 1 : count == 3 ? 2 : count == 2 ? 3 : 5;
    const bool journal = winJournalSuspend == 0;
    awSetDrawModeSet(0, 1);
    bool open = false;
    // A window that refuses leaves nothing half-done behind: the step goes.
    const auto refuse = [&] {
        if (open) kv::shell::api().undoAbort();
        awSetDrawModeSet(0, 0);
        return kv::fail(3);
    };
    if (awLayoutCode != 0) {
        awSetArrangeLock(0);
        // The flag is set only when the undo step really began, so a step that was suspended or
        // failed to start is neither ended nor aborted later.
        if (journal) open = kv::shell::api().undoBegin("ｶｽｹｰﾄﾞ/ﾏﾙﾁ切替") == 0;
        untileSchedule();
        const int32_t cap = awChildCaption;
        for (const int32_t w : list) {
            const auto old = definedRect(w);
            const int32_t x = old[0], y = old[3], width = old[2] - old[0], height = old[1] - old[3];
            // A free window needs room for its caption, so the top moves down by cap while the
            // other edges stay: {0, 386, 496, 0} with cap 20 becomes {0, 386, 496, 20}.
            const std::array<int32_t, 4> now{x, y + height, x + width, y + cap};
            int32_t payload[9];
            std::copy(old.begin(), old.end(), payload);
            std::copy(now.begin(), now.end(), payload + 4);
            // The payload holds the old rectangle in 0 to 3, the new one in 4 to 7 and the layout
            // code in 8. Record 13 stands for freeing and 12 for tiling, and both are written
            // before the window changes.
            payload[8] = code;
            if (journal) awRec(13, w, payload);
            if (awFreeWin(w, now.data(), old.data()) != 0) return refuse();
        }
        if (open) kv::shell::api().undoEnd();
        awLayoutCode = 0;
    } else {
        std::vector<std::array<int32_t, 4>> old;
        for (const int32_t w : list) {
            T().minimised[w - 1] = 0;
            // Old rectangles are collected before any window moves, because the two-window choice
            // and the records both need the starting places.
            old.push_back(definedRect(w));
        }
        awSetArrangeLock(1);
        // Two windows are split along the axis on which they already lie further apart. Lefts 0
        // and 500 with tops 0 and 30 compare as 500 > 30 and give code 3, side by side; a tie
        // gives 4.
        if (count == 2) code = std::abs(old[0][0] - old[1][0]) > std::abs(old[0][3] - old[1][3]) ? 3 : 4;
        const auto at = std::find(list.begin(), list.end(), awCurWin);
        // The current window takes pane 0, the large one when there are three. Both lists are
        // swapped in step so that each old rectangle stays with its window.
        if (at != list.end() && at != list.begin()) {
            const auto k = at - list.begin();
            std::swap(list[0], list[static_cast<size_t>(k)]);
            std::swap(old[0], old[static_cast<size_t>(k)]);
        }
        int32_t area[4];
        awGetDrawArea(area);
        if (journal) open = kv::shell::api().undoBegin("ｶｽｹｰﾄﾞ/ﾏﾙﾁ切替") == 0;
        setSplitLines(count, code, area, awChildCaption);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t w = list[static_cast<size_t>(k)];
            const auto now = tiledRect(count, code, k, area, awChildCaption);
            int32_t payload[9];
            std::copy(old[static_cast<size_t>(k)].begin(), old[static_cast<size_t>(k)].end(), payload);
            std::copy(now.begin(), now.end(), payload + 4);
            payload[8] = code;
            if (journal) awRec(12, w, payload);
            if (awTileWin(w, now.data(), old[static_cast<size_t>(k)].data()) != 0) return refuse();
        }
        if (open) kv::shell::api().undoEnd();
        awLayoutCode = code;
    }
    awSetDrawModeSet(0, 0);
    const int32_t current = awCurWin;
    if (exists(current)) {
        if (kvui::Hwnd frame = T().frameWnd[current - 1]) ajwActivateFrame(frame);
        awAddDamageBoxes(current, 0, nullptr, 0);
        awRefreshAfterView(current, 0);
    }
    return 0;
}
